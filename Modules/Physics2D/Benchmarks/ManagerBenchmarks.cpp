// The 2D physics manager beside its anchors: a fixed step of 500 awake boxes
// on a static edge, 100 of them moved by script each step, against the solver
// world stepping the same scene alone (goal: the manager adds at most 20%);
// and 2,000 touching pairs through ProcessContactPairs to receivers that
// handle nothing, against a std::unordered_map doing one find and update per
// pair (goal: within 2x).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Modules/Physics2D/Solver/Shapes.h"
#include "Modules/Physics2D/Tests/Physics2DTestSupport.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Misc/RuntimeSetup.h"

namespace
{
constexpr float kStep = 0.02f;
// With 500 boxes a full round takes five steps; with fewer than 100 boxes one step would move some
// of them twice.
constexpr int kMovedPerStep = 100;
// The boxes are one unit wide, which leaves a gap of 0.5 between neighbours, so each touches only
// the ground.
constexpr float kSpacing = 1.5f;
// Half the box height plus 0.02, so a box starts just above the edge at y = 0 and drops onto it.
constexpr float kRestHeight = 0.52f;

// Centres the row around x = 0: for 500 boxes, index 0 lies at -375 and index 499 at 373.5. Both
// scenes place and move their boxes through this function, which keeps them alike.
float BoxX(int index, int count)
{
    return (static_cast<float>(index) - 0.5f * static_cast<float>(count)) * kSpacing;
}

// Boxes that never sleep resting on one edge, as scene objects under the manager.
class ManagerBoxes : public Physics2DSceneFixture
{
public:
    explicit ManagerBoxes(int count)
    {
        settings->SetGravity(Vector2f(0.0f, -9.81f));
        GameObject& ground = Make(Vector3f(0.0f, 0.0f, 0.0f));
        EdgeCollider2D& edge = Add<EdgeCollider2D>(ground);
        // Two extra spacings make the edge outreach the row: for 500 boxes it ends at -376.5,
        // while the first box's left side is at -375.5.
        const float half = 0.5f * static_cast<float>(count + 2) * kSpacing;
        edge.m_Points[0] = Vector2f(-half, 0.0f);
        edge.m_Points[1] = Vector2f(half, 0.0f);
        ground.Activate();
        for (int i = 0; i < count; ++i)
        {
            GameObject& box = Make(Vector3f(BoxX(i, count), kRestHeight, 0.0f));
            Add<Rigidbody2D>(box).m_SleepingMode = 0;
            Add<BoxCollider2D>(box);
            box.Activate();
            // Kept so that the timed step does not have to look the transforms up.
            m_Transforms.push_back(static_cast<Transform*>(box.QueryTransform()));
        }
        // Falling 0.02 takes about four steps of 0.02 s, so ten steps let the boxes land and their
        // contacts exist before anything is timed.
        for (int i = 0; i < 10; ++i)
            GetPhysicsManager2D().Simulate(kStep);
    }

    void Step(int step)
    {
        // Moving comes first, so that the simulation step has changed transforms to take in.
        MoveSome(step);
        GetPhysicsManager2D().Simulate(kStep);
    }

private:
    void MoveSome(int step)
    {
        const int count = static_cast<int>(m_Transforms.size());
        for (int k = 0; k < kMovedPerStep; ++k)
        {
            // The moved window wraps around the row: of 500 boxes, step 0 moves 0 to 99, step 4
            // moves 400 to 499, and step 5 starts again at 0.
            const int index = (step * kMovedPerStep + k) % count;
            // The sign follows the parity of the step. A round of 500 boxes is five steps, an odd
            // number, so a box nudged by -0.001 at step 0 gets +0.001 at step 5 and its target
            // differs on each visit. The nudge is added to the fixed place from BoxX, so it does
            // not build up.
            const float nudge = (step & 1) != 0 ? 0.001f : -0.001f;
            m_Transforms[index]->SetPosition(Vector3f(BoxX(index, count) + nudge, kRestHeight, 0.0f));
        }
    }

    std::vector<Transform*> m_Transforms;
};

// The same scene in a solver world of its own, moved the same way.
class SolverBoxes
{
public:
    explicit SolverBoxes(int count) : m_World(b2Vector2D(0.0f, -9.81f))
    {
        b2BodyDef2D groundDefinition;
        b2Body2D* ground = m_World.CreateBody(groundDefinition);
        b2ChainShape edge;
        const float half = 0.5f * static_cast<float>(count + 2) * kSpacing;
        const b2Vector2D ends[2] = {b2Vector2D(-half, 0.0f), b2Vector2D(half, 0.0f)};
        // Two vertices make a chain of a single segment, matching the manager scene's edge.
        edge.SetChainVertices(ends, 2);
        b2FixtureDef2D edgeFixture;
        edgeFixture.shape = &edge;
        ground->CreateFixture(edgeFixture, true);
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        for (int i = 0; i < count; ++i)
        {
            b2BodyDef2D definition;
            definition.type = kDynamicBody;
            definition.allowSleep = false;
            definition.position = b2Vector2D(BoxX(i, count), kRestHeight);
            b2Body2D* body = m_World.CreateBody(definition);
            b2FixtureDef2D fixture;
            fixture.shape = &box;
            fixture.density = 1.0f;
            fixture.friction = 0.4f;
            body->CreateFixture(fixture, true);
            m_Bodies.push_back(body);
        }
        // The same ten settling steps as in the manager scene, with 8 velocity and 3 position
        // iterations, as in the timed Step.
        for (int i = 0; i < 10; ++i)
            m_World.Step(kStep, 8, 3);
    }

    void Step(int step)
    {
        const int count = static_cast<int>(m_Bodies.size());
        for (int k = 0; k < kMovedPerStep; ++k)
        {
            const int index = (step * kMovedPerStep + k) % count;
            const float nudge = (step & 1) != 0 ? 0.001f : -0.001f;
            m_Bodies[index]->SetPositionAndAngle(b2Vector2D(BoxX(index, count) + nudge, kRestHeight), 0.0f);
        }
        m_World.Step(kStep, 8, 3);
    }

private:
    b2World2D m_World;
    // The world creates and owns the bodies; these pointers are good only as long as m_World
    // lives.
    std::vector<b2Body2D*> m_Bodies;
};

// Goal: ratio at most 1.2.
void SimulateBesideSolverStep(benchmark::State& state)
{
    constexpr int kBoxes = 500;
    ManagerBoxes manager(kBoxes);
    SolverBoxes solver(kBoxes);
    // Each side has its own counter, so both go through the same sequence of moved boxes however
    // their calls are interleaved.
    int managerStep = 0, solverStep = 0;
    RunBenchmarkPair(state, 1, [&] { manager.Step(managerStep++); }, [&] { solver.Step(solverStep++); });
}

// Goal: ratio at most 2.
void ProcessContactPairsBesideUnorderedMap(benchmark::State& state)
{
    constexpr int kPairs = 2000;
    // Each box rests on the ground edge alone, so 2,000 boxes give 2,000 touching pairs.
    ManagerBoxes manager(kPairs);
    std::unordered_map<uint64_t, int32_t, std::hash<uint64_t>, std::equal_to<uint64_t>,
                       SystemHeapAllocator<std::pair<const uint64_t, int32_t>>>
        pairs;
    // The multiplier spreads the keys out. The product is computed in 64 bits and stays far below
    // overflow for i under 2,000, so the keys are distinct and the find below always succeeds.
    for (uint64_t i = 0; i < kPairs; ++i)
        pairs.emplace(i * 2654435761u, kPairStay);
    RunBenchmarkPair(
        state, kPairs, [] { GetPhysicsManager2D().ProcessContactPairs(nullptr, true); },
        [&] {
            for (uint64_t i = 0; i < kPairs; ++i)
            {
                auto found = pairs.find(i * 2654435761u);
                // The values start as kPairStay and remain so; the test and the store stand for
                // the per-pair state update.
                found->second = found->second == kPairStay ? kPairStay : kPairEnter;
                benchmark::DoNotOptimize(found->second);
            }
        });
}
}

FENRA_BENCHMARK_PAIR(SimulateBesideSolverStep)->Iterations(200);
FENRA_BENCHMARK_PAIR(ProcessContactPairsBesideUnorderedMap)->Iterations(500);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The scenes are built inside the benchmark functions, so the runtime must be up before they
    // run and is taken down only after they have finished.
    InitializeRuntime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CleanupRuntime();
    return 0;
}
