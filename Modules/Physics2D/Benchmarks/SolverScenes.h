#pragma once

// Scene descriptions built by two adapters (the solver's and the peer's), so
// that both simulate the same bodies and their results can be compared.

#include <cstdint>
#include <memory>
#include <vector>

struct SceneBody
{
    enum Shape
    {
        kBox,
        kCircle,
    };
    Shape shape = kBox;
    bool dynamic = true;
    double x = 0.0, y = 0.0, angle = 0.0;
    double halfWidth = 0.5, halfHeight = 0.5;
    double radius = 0.25;
    bool hasFixture = true;
};

// A revolute joint at a world anchor.
struct SceneJoint
{
    int bodyA = 0;
    int bodyB = 0;
    double anchorX = 0.0, anchorY = 0.0;
};

struct SceneDescription
{
    std::vector<SceneBody> bodies;
    std::vector<SceneJoint> joints;
    double gravityY = -9.81;
    double dt = 1.0 / 60.0;
    int velocityIterations = 8;
    int positionIterations = 3;
    double friction = 0.4;
    double restitution = 0.0;
    double density = 1.0;
    // The boxes' rounding radius (the solver's polygon skin, the peer's box radius) and the
    // overlap both sides leave uncorrected.
    double skin = 0.01;
    double linearSlop = 0.005;
    bool allowSleep = true;
    double sleepTime = 0.5;
    double linearSleepTolerance = 0.01;
    double angularSleepToleranceDegrees = 2.0;
    // Inside this box, bodies count as contained.
    double containerMinX = -1e9, containerMaxX = 1e9, containerMinY = -1e9, containerMaxY = 1e9;
    // The height of zero potential energy: the lowest the bodies' centres can come to rest.
    double energyFloorY = 0.0;
};

SceneDescription MakePyramidScene(int rows);
SceneDescription MakeChainScene(int links);
SceneDescription MakeCirclesScene(int count, uint32_t seed);

struct ScenePose
{
    double x, y, angle, vx, vy, w;
};

class SceneSimulation
{
public:
    virtual ~SceneSimulation() = default;
    virtual void Step() = 0;
    virtual ScenePose GetPose(int body) const = 0;
    virtual bool IsAsleep(int body) const = 0;
    virtual int TouchingContactCount() const = 0;
    // The deepest overlap among touching contacts, beyond the skin.
    virtual double MaxPenetration() const = 0;
};

std::unique_ptr<SceneSimulation> BuildSolverScene(const SceneDescription& scene);

struct SceneQuality
{
    double stepSeconds = 0.0;      // processor time spent in Step alone
    double maxDisplacement = 0.0;  // dynamic bodies from their start
    bool allAsleep = false;
    double maxPenetration = 0.0;
    double anchorGap = 0.0;        // first joint's anchors apart (chain)
    double energyDrift = 0.0;      // (end - start) / start of kinetic plus potential energy
    int escaped = 0;               // dynamic bodies outside the container
    int contacts = 0;              // touching contacts, each pair of shapes once
};

// Runs steps and measures; pass the scene it was built from. Only the steps are timed:
// the probes between them are not.
SceneQuality RunAndMeasure(SceneSimulation& simulation, const SceneDescription& scene, int steps);
// A hash of every body's pose bits.
uint64_t PoseHash(const SceneSimulation& simulation, const SceneDescription& scene);
