/*
 * Describes benchmark scenes as plain data, builds them in the solver's world, and runs and
 * measures a simulation through the shared interface. The order of a description's body list ties
 * it all together: joints, poses and measurements refer to bodies by index, so a simulation must
 * create one body per entry in that order. Measuring starts from a freshly built simulation, takes
 * penetration after each step and reads the remaining figures at the end. A hash of the poses lets
 * two runs be compared exactly.
 */
#include "Modules/Physics2D/Benchmarks/SolverScenes.h"

#include <cmath>
#include <cstring>
#include <ctime>
#include <random>

#include "Modules/Physics2D/Solver/World.h"

// Row 0 is the widest with as many boxes as there are rows, and each later row has one fewer: 10
// rows make 55 boxes plus the ground. Box sizes stay at SceneBody's defaults, while the spacing is
// for boxes one unit on a side.
SceneDescription MakePyramidScene(int rows)
{
    SceneDescription scene;
    SceneBody ground;
    ground.dynamic = false;
    // Centre -0.5 with half height 0.5 puts the ground's top at y = 0.
    ground.y = -0.5;
    ground.halfWidth = 40.0;
    ground.halfHeight = 0.5;
    scene.bodies.push_back(ground);
    // Rows start where they rest: both skins apart, less the linear slop the solver leaves.
    const double gap = 2.0 * scene.skin - 0.005;
    for (int row = 0; row < rows; ++row)
    {
        int count = rows - row;
        // With a skin of 0.01 the gap is 0.015, so row 0 is centred at 0.515 and row 1 at 1.53.
        double y = 0.5 + gap + row * (1.0 + gap);
        // Centres the row on x = 0: three boxes stand at -1.05, 0 and 1.05.
        double x0 = -0.5 * (count - 1) * 1.05;
        for (int i = 0; i < count; ++i)
        {
            SceneBody box;
            box.x = x0 + i * 1.05;
            box.y = y;
            scene.bodies.push_back(box);
        }
    }
    return scene;
}

// The chain starts stretched out level and swings down from its first joint. Body 0 is the fixed
// anchor, so link i is body i + 1.
SceneDescription MakeChainScene(int links)
{
    SceneDescription scene;
    const double height = 30.0;
    // A straight hanging chain of unit links ends at this height. Measuring potential energy from
    // here keeps the starting energy well above zero, which the relative drift divides by.
    scene.energyFloorY = height - links;
    SceneBody anchor;
    anchor.dynamic = false;
    anchor.y = height;
    anchor.hasFixture = false;
    scene.bodies.push_back(anchor);
    for (int i = 0; i < links; ++i)
    {
        SceneBody link;
        link.x = 0.5 + i;
        link.y = height;
        link.halfWidth = 0.5;
        link.halfHeight = 0.125;
        scene.bodies.push_back(link);
        // Joint i ties body i, the anchor or the previous link, to link i at the link's left end,
        // x = i.
        scene.joints.push_back({i, i + 1, static_cast<double>(i), height});
    }
    return scene;
}

SceneDescription MakeCirclesScene(int count, uint32_t seed)
{
    SceneDescription scene;
    const double halfWidth = 6.0;
    auto wall = [&](double x, double y, double hw, double hh) {
        SceneBody body;
        body.dynamic = false;
        body.x = x;
        body.y = y;
        body.halfWidth = hw;
        body.halfHeight = hh;
        scene.bodies.push_back(body);
    };
    // The floor's top is at 0 and the side walls' inner faces are at -6 and 6, matching the
    // container limits below. The top is open, hence the huge upper limit.
    wall(0.0, -0.5, halfWidth + 1.0, 0.5);
    wall(-halfWidth - 0.5, 20.0, 0.5, 20.0);
    wall(halfWidth + 0.5, 20.0, 0.5, 20.0);
    scene.containerMinX = -halfWidth;
    scene.containerMaxX = halfWidth;
    scene.containerMinY = 0.0;
    scene.containerMaxY = 1e9;

    // One seed repeats the same scene with the same standard library; the standard does not fix
    // the distribution's exact output.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> jitter(-0.05, 0.05);
    const int columns = 18;
    for (int i = 0; i < count; ++i)
    {
        SceneBody circle;
        circle.shape = SceneBody::kCircle;
        circle.radius = 0.25;
        // Neighbours are 0.6 apart and jitter can bring them 0.1 closer, which leaves 0.5, the
        // diameter, so they do not start overlapped. The draw for x comes before the one for y;
        // swapping them would change the scene a seed gives.
        circle.x = -halfWidth + 0.6 + (i % columns) * 0.6 + jitter(random);
        // Integer division gives the row: circle 20 is in column 2 of row 1, near (-4.2, 1.6).
        circle.y = 1.0 + (i / columns) * 0.6 + jitter(random);
        scene.bodies.push_back(circle);
    }
    return scene;
}

namespace
{
class SolverSceneSimulation : public SceneSimulation
{
public:
    explicit SolverSceneSimulation(const SceneDescription& scene)
        : m_Scene(scene)
        , m_World(b2Vector2D(0.0f, static_cast<float>(scene.gravityY)))
    {
        // The tunables live outside the world, so building another scene with other values changes
        // them for this simulation too. Finish one run before building the next.
        b2SolverTunables& tunables = GetSolverTunables();
        tunables.defaultContactOffset = static_cast<float>(scene.skin);
        tunables.timeToSleep = static_cast<float>(scene.sleepTime);
        tunables.linearSleepTolerance = static_cast<float>(scene.linearSleepTolerance);
        tunables.angularSleepTolerance = static_cast<float>(scene.angularSleepToleranceDegrees) * 0.017453292f;

        for (const SceneBody& body : scene.bodies)
        {
            b2BodyDef2D definition;
            definition.type = body.dynamic ? kDynamicBody : kStaticBody;
            definition.position = {static_cast<float>(body.x), static_cast<float>(body.y)};
            definition.angle = static_cast<float>(body.angle);
            definition.allowSleep = scene.allowSleep;
            b2Body2D* solverBody = m_World.CreateBody(definition);
            m_Bodies.push_back(solverBody);
            if (!body.hasFixture)
                continue;

            b2FixtureDef2D fixture;
            fixture.friction = static_cast<float>(scene.friction);
            fixture.restitution = static_cast<float>(scene.restitution);
            fixture.density = static_cast<float>(scene.density);
            // Both shapes are declared outside the branches because the fixture definition holds a
            // pointer that must stay valid until CreateFixture.
            b2PolygonShape box;
            b2CircleShape circle;
            if (body.shape == SceneBody::kBox)
            {
                box.SetAsBox(static_cast<float>(body.halfWidth), static_cast<float>(body.halfHeight));
                fixture.shape = &box;
            }
            else
            {
                circle.m_Radius = static_cast<float>(body.radius);
                fixture.shape = &circle;
            }
            solverBody->CreateFixture(fixture, true);
        }
        for (const SceneJoint& joint : scene.joints)
        {
            b2RevoluteJointDef definition;
            definition.bodyA = m_Bodies[joint.bodyA];
            definition.bodyB = m_Bodies[joint.bodyB];
            b2Vector2D anchor(static_cast<float>(joint.anchorX), static_cast<float>(joint.anchorY));
            // The world anchor is turned into each body's local space through its present
            // transform, so bodies must be placed first. A link centred at x = 2.5 with its joint
            // at x = 2 gets a local anchor of -0.5.
            definition.localAnchorA = InverseApply(definition.bodyA->GetTransform(), anchor);
            definition.localAnchorB = InverseApply(definition.bodyB->GetTransform(), anchor);
            definition.collideConnected = false;
            m_World.CreateJoint(definition);
        }
    }

    void Step() override
    {
        m_World.Step(static_cast<float>(m_Scene.dt), m_Scene.velocityIterations, m_Scene.positionIterations);
    }

    ScenePose GetPose(int index) const override
    {
        const b2Body2D* body = m_Bodies[index];
        // The pose of the body origin; velocities of the centre of mass.
        return {body->GetPosition().x, body->GetPosition().y, body->GetAngle(), body->m_LinearVelocity.x, body->m_LinearVelocity.y,
            body->m_AngularVelocity};
    }

    bool IsAsleep(int index) const override { return !m_Bodies[index]->IsAwake(); }

    int TouchingContactCount() const override
    {
        int count = 0;
        for (b2Contact* contact = m_World.GetContactList(); contact != nullptr; contact = contact->GetNext())
            count += contact->IsTouching() ? 1 : 0;
        return count;
    }

    double MaxPenetration() const override
    {
        double deepest = 0.0;
        for (b2Contact* contact = m_World.GetContactList(); contact != nullptr; contact = contact->GetNext())
        {
            // The list also holds contacts whose shapes are not touching; these are left out.
            if (!contact->IsTouching())
                continue;
            const b2ContactManifold& manifold = contact->GetManifold();
            b2WorldContactPoints points;
            // Uses the bodies' present transforms, so the separations are those left after the
            // step has moved them.
            BuildWorldContactPoints(&points, manifold, contact->GetFixtureA()->GetBody()->GetTransform(), manifold.radiusA,
                contact->GetFixtureB()->GetBody()->GetTransform(), manifold.radiusB);
            for (int i = 0; i < manifold.pointCount; ++i)
                deepest = std::fmax(deepest, -static_cast<double>(points.separations[i]));
        }
        return deepest;
    }

private:
    SceneDescription m_Scene;
    b2World2D m_World;
    std::vector<b2Body2D*> m_Bodies;
};

// Uses the same area formulas as the peer's scene, so energy is reckoned with equal masses for
// both engines.
double BodyMass(const SceneBody& body, double density)
{
    if (body.shape == SceneBody::kCircle)
        return density * 3.141592653589793 * body.radius * body.radius;
    return density * 4.0 * body.halfWidth * body.halfHeight;
}

// Inertia about the centre. For a box it is mass times (width² + height²) / 12, where width² is 4
// times the half width squared.
double BodyInertia(const SceneBody& body, double density)
{
    double mass = BodyMass(body, density);
    if (body.shape == SceneBody::kCircle)
        return 0.5 * mass * body.radius * body.radius;
    return mass * (4.0 * body.halfWidth * body.halfWidth + 4.0 * body.halfHeight * body.halfHeight) / 12.0;
}

// The calling thread's processor time: a loaded machine's preemptions do not count.
int64_t ThreadNanoseconds()
{
    timespec time;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// What one reading of that clock costs (a system call), taken off every timed step.
int64_t ThreadClockReadingCost()
{
    static const int64_t cost = [] {
        constexpr int kReadings = 1000;
        int64_t start = ThreadNanoseconds();
        for (int i = 0; i < kReadings; ++i)
            ThreadNanoseconds();
        // The span from the first reading to the last covers the 1,000 in the loop and the closing
        // one, hence the added 1.
        return (ThreadNanoseconds() - start) / (kReadings + 1);
    }();
    return cost;
}

double TotalEnergy(const SceneSimulation& simulation, const SceneDescription& scene)
{
    double energy = 0.0;
    for (size_t i = 0; i < scene.bodies.size(); ++i)
    {
        const SceneBody& body = scene.bodies[i];
        if (!body.dynamic)
            continue;
        ScenePose pose = simulation.GetPose(static_cast<int>(i));
        double mass = BodyMass(body, scene.density);
        energy += 0.5 * mass * (pose.vx * pose.vx + pose.vy * pose.vy) + 0.5 * BodyInertia(body, scene.density) * pose.w * pose.w;
        // Gravity is negative downwards, so subtracting adds height energy: mass 1, gravity -10
        // and 2 units above the floor give +20.
        energy -= mass * scene.gravityY * (pose.y - scene.energyFloorY);
    }
    return energy;
}
}

std::unique_ptr<SceneSimulation> BuildSolverScene(const SceneDescription& scene)
{
    return std::make_unique<SolverSceneSimulation>(scene);
}

// The simulation must be built from this same scene and not yet stepped, since displacement is
// measured from the description's positions.
SceneQuality RunAndMeasure(SceneSimulation& simulation, const SceneDescription& scene, int steps)
{
    double startEnergy = TotalEnergy(simulation, scene);

    SceneQuality quality;
    int64_t stepNanoseconds = 0;
    const int64_t readingCost = ThreadClockReadingCost();
    for (int i = 0; i < steps; ++i)
    {
        int64_t start = ThreadNanoseconds();
        simulation.Step();
        // Only the step lies between the two readings; the penetration scan comes after and is not
        // timed.
        stepNanoseconds += ThreadNanoseconds() - start - readingCost;
        quality.maxPenetration = std::fmax(quality.maxPenetration, simulation.MaxPenetration());
    }
    quality.stepSeconds = static_cast<double>(stepNanoseconds) * 1e-9;

    // One waking dynamic body makes this false; a scene without dynamic bodies keeps it true.
    quality.allAsleep = true;
    for (size_t i = 0; i < scene.bodies.size(); ++i)
    {
        const SceneBody& body = scene.bodies[i];
        if (!body.dynamic)
            continue;
        ScenePose pose = simulation.GetPose(static_cast<int>(i));
        quality.maxDisplacement = std::fmax(quality.maxDisplacement, std::hypot(pose.x - body.x, pose.y - body.y));
        quality.allAsleep = quality.allAsleep && simulation.IsAsleep(static_cast<int>(i));
        // Tests the body's position, not its edges.
        if (pose.x < scene.containerMinX || pose.x > scene.containerMaxX || pose.y < scene.containerMinY || pose.y > scene.containerMaxY)
            ++quality.escaped;
    }
    if (!scene.joints.empty())
    {
        // The first link's end at the anchor, against the anchor itself.
        const SceneJoint& joint = scene.joints.front();
        ScenePose link = simulation.GetPose(joint.bodyB);
        const SceneBody& start = scene.bodies[joint.bodyB];
        // Plain subtraction gives the link's local offset, which holds for a link that starts
        // unrotated.
        double localX = joint.anchorX - start.x, localY = joint.anchorY - start.y;
        double c = std::cos(link.angle), s = std::sin(link.angle);
        // Rotates the offset and adds the link's position. A first link hanging straight down at
        // (0, 29.5), turned by -90 degrees, carries (-0.5, 0) to (0, 30), so the gap is 0.
        double worldX = link.x + c * localX - s * localY, worldY = link.y + s * localX + c * localY;
        quality.anchorGap = std::hypot(worldX - joint.anchorX, worldY - joint.anchorY);
    }
    // A fraction of the starting energy, negative when a positive start has lost some; a zero
    // start gives 0 instead of a division by zero.
    quality.energyDrift = startEnergy != 0.0 ? (TotalEnergy(simulation, scene) - startEnergy) / startEnergy : 0.0;
    quality.contacts = simulation.TouchingContactCount();
    return quality;
}

// Mixes the exact bits of each pose in body order, so the smallest difference in a position or
// angle counts, even 0.0 against -0.0. Velocities are not included.
uint64_t PoseHash(const SceneSimulation& simulation, const SceneDescription& scene)
{
    uint64_t hash = 1469598103934665603ull;
    for (size_t i = 0; i < scene.bodies.size(); ++i)
    {
        ScenePose pose = simulation.GetPose(static_cast<int>(i));
        for (double value : {pose.x, pose.y, pose.angle})
        {
            uint64_t bits;
            // Copying the bytes reads the double's bits without breaking the aliasing rules.
            std::memcpy(&bits, &value, sizeof(bits));
            hash = (hash ^ bits) * 1099511628211ull;
        }
    }
    return hash;
}
