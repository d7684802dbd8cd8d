#pragma once

// The wind of trees: a per-tree simulation whose direction and strength
// follow the wind zones with smooth transitions, with random gusts and
// oscillation phases that advance with the wind's strength, giving fifteen
// four-float shader vectors; and the manager that feeds the zones' wind into
// every tree's simulation once per frame. Trees enter the manager from their
// renderers.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

// The outputs, in the order of the shader vectors that carry them.
enum TreeWindOutput
{
    kTreeWindVector,
    kTreeWindGlobal,
    kTreeWindBranch,
    kTreeWindBranchTwitch,
    kTreeWindBranchWhip,
    kTreeWindBranchAnchor,
    kTreeWindBranchAdherences,
    kTreeWindTurbulences,
    kTreeWindLeaf1Ripple,
    kTreeWindLeaf1Tumble,
    kTreeWindLeaf1Twitch,
    kTreeWindLeaf2Ripple,
    kTreeWindLeaf2Tumble,
    kTreeWindLeaf2Twitch,
    kTreeWindFrondRipple,
    kTreeWindOutputCount
};

// The shader property names of the outputs, in their order.
extern const char* const kTreeWindOutputNames[kTreeWindOutputCount];

// A curve of the wind: ten samples at strengths 0, 1/9, ..., 1.
using TreeWindCurve = float[10];
// The curve at the combined strength c, blended between neighbouring samples.
float SampleTreeWindCurve(const TreeWindCurve& curve, float c);

struct SpeedTreeWind
{
    // Parameters, set by the tree's owner.
    float strengthResponse = 0.0f;
    float directionResponse = 0.0f;
    float anchorOffset = 0.0f;
    float anchorDistanceScale = 0.0f;
    // The speeds of the ten oscillation phases.
    TreeWindCurve frequency[10] = {};
    // S1 to S14 and C1 to C19 (scalars[0] is S1, curves[0] is C1): read only for the outputs.
    float scalars[14] = {};
    TreeWindCurve curves[19] = {};
    float gustFrequency = 0.0f;
    float gustStrengthMin = 0.0f;
    float gustStrengthMax = 0.0f;
    float gustDurationMin = 0.0f;
    float gustDurationMax = 0.0f;
    float gustRiseScalar = 0.0f;
    float gustFallScalar = 0.0f;
    Vector3f anchorBase = Vector3f::zero;
    float treeScale = 1.0f;
    // The second and third adherences are multiplied by the tree's scale.
    bool scaleAdherence2 = false;
    bool scaleAdherence3 = false;
    // Whether the manager advances it enabled (the owner switches the tree's wind off with it).
    bool enabled = true;

    // State.
    float strength = 0.0f;
    Vector3f direction = Vector3f(1.0f, 0.0f, 0.0f);
    double lastTime = -1.0;
    bool gusting = false;
    float gust = 0.0f;
    double gustTarget = 0.0, gustRiseEnd = 0.0, gustFallEnd = 0.0, gustStart = 0.0, gustStartValue = 0.0, gustHoldEnd = 0.0;
    float strengthTarget = 0.0f;
    double strengthStart = 0.0, strengthEnd = 0.0;
    float strengthFrom = 0.0f;
    Vector3f directionTarget = Vector3f(1.0f, 0.0f, 0.0f);
    Vector3f directionMid = Vector3f(1.0f, 0.0f, 0.0f);
    double directionStart = 0.0, directionEnd = 0.0;
    Vector3f directionFrom = Vector3f(1.0f, 0.0f, 0.0f);
    float phaseDelta[10] = {};
    float phase[10] = {};

    Vector4f outputs[kTreeWindOutputCount] = {};

    // One simulation step to time (seconds).
    void Advance(bool advanceEnabled, double time);
    // A new target of direction and strength, reached over the response times.
    void SetDirectionAndStrength(const Vector3f& newDirection, float newStrength);
    void SetLastTime(double time) { lastTime = time; }
    void UpdateGust(double time, double dt);
    Vector3f ComputeBranchAnchor() const;
};

// A tree with its own wind, which adds the spherical zones around its bounds.
struct SpeedTreeLocalWind
{
    AABB bounds;
    SpeedTreeWind wind;
    bool dirty = false;
};

class SpeedTreeWindManager
{
public:
    struct Entry
    {
        SpeedTreeWind* wind;
        bool dirty;
    };

    SpeedTreeWindManager();

    // Every tree's wind for this frame: dirty ones driven by the zones and advanced, the others only timed.
    void Update(float time);
    // The directional zones' wind, computed once per time.
    Vector3f GetGlobalWind();

    dynamic_array<Entry> winds;
    dynamic_array<SpeedTreeLocalWind*> localWinds;

private:
    Vector3f m_GlobalWind = Vector3f::zero;
    float m_GlobalWindTime = -1.0f;
    float m_LastTime = 0.0f;
};

// Null before the runtime initialises and after its cleanup.
SpeedTreeWindManager* GetSpeedTreeWindManagerPtr();
// The player-loop phase: the manager's update at the time manager's current time.
void TreeWindUpdate();
// The content hashes of the two property sheets of the wind's outputs, all zero: the full and the reduced set.
uint32_t GetTreeWindSheetHash(bool reduced);
