// Narrow-phase and broad-phase operations of the solver beside the peer's
// nearest operations (Peer_ prefix).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <vector>

#include "Modules/Physics2D/Benchmarks/PeerPhysics.h"
#include "Modules/Physics2D/Solver/BroadPhase.h"
#include "Modules/Physics2D/Solver/Collision.h"
#include "Modules/Physics2D/Solver/SolverMemory.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"

namespace
{
// The angle is in radians.
b2Transform2D MakeTransform(float x, float y, float angle)
{
    b2Transform2D transform;
    transform.Set({x, y}, angle);
    return transform;
}

// Takes half extents, so 0.5 and 0.5 make a unit box.
b2PolygonShape MakeBox(float halfWidth, float halfHeight)
{
    b2PolygonShape box;
    box.SetAsBox(halfWidth, halfHeight);
    return box;
}

void ManifoldPolygonPolygonThin(benchmark::State& state)
{
    b2PolygonShape box = MakeBox(0.5f, 0.5f);
    b2Transform2D xfA = MakeTransform(0.0f, 0.0f, 0.0f);
    // Unturned, the boxes would overlap by 0.01 in height. The turn of 0.05 lowers box B's corner
    // to about 0.466, which is some 0.034 below A's top at 0.5: a shallow overlap that still needs
    // a full manifold.
    b2Transform2D xfB = MakeTransform(0.2f, 0.99f, 0.05f);
    b2ContactManifold manifold;
    for (auto _ : state)
    {
        ManifoldPolygonPolygon(&manifold, box, xfA, box, xfB);
        benchmark::DoNotOptimize(manifold);
    }
}
BENCHMARK(ManifoldPolygonPolygonThin);

void Peer_CollideBoxBox(benchmark::State& state)
{
    PeerShapeQueries peer;
    // The same two boxes as in ManifoldPolygonPolygonThin, given as half extents, centre and
    // angle, in double precision.
    peer.SetBoxPair({0.5, 0.5}, {0.0, 0.0}, 0.0, {0.5, 0.5}, {0.2, 0.99}, 0.05, 0.0);
    for (auto _ : state)
        benchmark::DoNotOptimize(peer.CollidePair());
}
BENCHMARK(Peer_CollideBoxBox);

void ManifoldEdgePolygonThin(benchmark::State& state)
{
    b2EdgeShape edge;
    edge.Set({-2.0f, 0.0f}, {2.0f, 0.0f});
    // Neighbouring vertices on either side of the segment: the ground rises away to the left and
    // falls away to the right. They take part in the collision only when the two flags below are
    // set, which makes this the fuller form of the edge routine.
    edge.m_Vertex0 = {-3.0f, 0.2f};
    edge.m_Vertex3 = {3.0f, -0.1f};
    edge.m_HasVertex0 = edge.m_HasVertex3 = true;
    b2PolygonShape box = MakeBox(0.5f, 0.5f);
    b2Transform2D xfA = MakeTransform(0.0f, 0.0f, 0.0f);
    // Unturned, the box would clear the edge by 0.005; the turn of 0.02 brings its lowest corner
    // about 0.005 below the edge, so there is a contact to build.
    b2Transform2D xfB = MakeTransform(0.3f, 0.505f, 0.02f);
    b2ContactManifold manifold;
    for (auto _ : state)
    {
        ManifoldEdgePolygon(&manifold, edge, xfA, box, xfB);
        benchmark::DoNotOptimize(manifold);
    }
}
BENCHMARK(ManifoldEdgePolygonThin);

void Peer_CollideSegmentBox(benchmark::State& state)
{
    PeerShapeQueries peer;
    // Neither the neighbouring vertices nor the 0.02 turn is passed here, so this side answers the
    // simpler question of a plain segment against a box.
    peer.SetSegmentAndBox({-2.0, 0.0}, {2.0, 0.0}, 0.0, {0.5, 0.5}, {0.3, 0.505}, 0.0);
    for (auto _ : state)
        benchmark::DoNotOptimize(peer.CollidePair());
}
BENCHMARK(Peer_CollideSegmentBox);

void ComputeClosestPointsBoxes(benchmark::State& state)
{
    b2PolygonShape box = MakeBox(0.5f, 0.5f);
    b2SupportProxy proxyA, proxyB;
    SetSupportProxy(&proxyA, box, 0);
    SetSupportProxy(&proxyB, box, 0);
    b2ClosestPointsInput input;
    input.proxyA = &proxyA;
    input.proxyB = &proxyB;
    // The turned box reaches about 0.655 to its left, to x = 1.045, while the other ends at 0.5.
    // The boxes are therefore well apart and the search has a real distance to find.
    input.transformB = MakeTransform(1.7f, 0.6f, 0.4f);
    input.useRadii = true;
    b2ClosestPointsOutput output;
    for (auto _ : state)
    {
        // A new cache for each call, so that the result of the previous search cannot give this
        // one a head start.
        b2ClosestPointsCache cache;
        ComputeClosestPoints(&output, &cache, input);
        benchmark::DoNotOptimize(output);
    }
}
BENCHMARK(ComputeClosestPointsBoxes);

// The peer's box-box routine on separated boxes runs its closest-points search.
void Peer_CollideSeparatedBoxes(benchmark::State& state)
{
    PeerShapeQueries peer;
    // Centre and turn match the pair in ComputeClosestPointsBoxes.
    peer.SetBoxPair({0.5, 0.5}, {0.0, 0.0}, 0.0, {0.5, 0.5}, {1.7, 0.6}, 0.4, 0.0);
    for (auto _ : state)
        benchmark::DoNotOptimize(peer.CollidePair());
}
BENCHMARK(Peer_CollideSeparatedBoxes);

// One question on both sides in one run: where a circle of radius 0.25 swept
// from (-5, 0.3) to (5, 0.3) first touches a 0.1 x 4 box. The solver answers
// it as its circle cast does, with the time of impact of the sweep (which also
// handles turning shapes); the peer, which has no time of impact, with its
// thick segment query. Both fractions are printed.
constexpr int kSweepsPerCall = 1000;

// The expected answer can be worked out by hand: the wall's left face is at x = -0.05, so the
// circle touches when its centre is at -0.3, which is 4.7 of the 10 units travelled, a fraction of
// 0.47. At y = 0.3 the circle meets the flat face, well away from the wall's ends at 2 and -2.
// Both printed fractions should lie near this value.
void CircleSweepAgainstBoxBesidePeer(benchmark::State& state)
{
    b2PolygonShape wall = MakeBox(0.05f, 2.0f);
    b2CircleShape circle;
    circle.m_Radius = 0.25f;
    b2SupportProxy proxyA, proxyB;
    SetSupportProxy(&proxyA, wall, 0);
    SetSupportProxy(&proxyB, circle, 0);
    b2TimeOfImpactInput input;
    input.proxyA = &proxyA;
    input.proxyB = &proxyB;
    // c0 is the centre at the start of the sweep and c the centre at its end; the returned t is a
    // fraction of the way between them.
    input.sweepB.c0 = {-5.0f, 0.3f};
    input.sweepB.c = {5.0f, 0.3f};
    b2TimeOfImpactOutput output;
    PeerShapeQueries peer;
    // The setter takes two boxes but only the wall matters here, so the second is put at (50, 50),
    // far from the circle's path.
    peer.SetBoxPair({0.05, 2.0}, {0.0, 0.0}, 0.0, {0.5, 0.5}, {50.0, 50.0}, 0.0, 0.0);
    double peerFraction = 0.0;
    RunBenchmarkPair(
        state, kSweepsPerCall,
        [&] {
            for (int i = 0; i < kSweepsPerCall; ++i)
            {
                ComputeTimeOfImpact(&output, input);
                benchmark::DoNotOptimize(output);
            }
        },
        [&] {
            for (int i = 0; i < kSweepsPerCall; ++i)
                benchmark::DoNotOptimize(peerFraction = peer.SweepCircle({-5.0, 0.3}, {5.0, 0.3}, 0.25));
        });
    state.counters["fraction"] = output.t;
    state.counters["peer_fraction"] = peerFraction;
}
FENRA_BENCHMARK_PAIR(CircleSweepAgainstBoxBesidePeer);

// 10,000 unit boxes drifting in a 200 × 200 field, bouncing off its sides.
// Every tree runs kWarmUpSteps unmeasured steps first, so that the measured
// steps see proxies that no longer move in step with one another.
constexpr int kWarmUpSteps = 300;

// Shared scene of the tree benchmarks. Each benchmark builds its own copy, and the fixed seed
// gives both sides the same boxes and the same motion. A position is a box's lower corner, and the
// index i names the same box in both vectors.
struct MovingBoxes
{
    static constexpr int kCount = 10000;
    static constexpr float kField = 200.0f;
    static constexpr float kDt = 1.0f / 60.0f;
    std::vector<b2Vector2D> positions;
    std::vector<b2Vector2D> velocities;

    MovingBoxes()
    {
        std::mt19937 random(42);
        std::uniform_real_distribution<float> place(0.0f, kField);
        std::uniform_real_distribution<float> speed(-3.0f, 3.0f);
        for (int i = 0; i < kCount; ++i)
        {
            // Braced lists are evaluated from left to right, so the draws are made in a fixed
            // order, x before y.
            positions.push_back({place(random), place(random)});
            velocities.push_back({speed(random), speed(random)});
        }
    }
    // Moves box i by one time step and returns the displacement just made, at most 0.05 along
    // either axis (3 / 60).
    b2Vector2D Step(int i)
    {
        b2Vector2D d = kDt * velocities[i];
        positions[i] += d;
        // Only the velocity is reversed and the position is not clamped: a corner may end a step
        // slightly outside, and the next step then heads back inward. The displacement returned
        // was computed before the reversal, so it still describes the move that was made.
        if (positions[i].x < 0.0f || positions[i].x > kField)
            velocities[i].x = -velocities[i].x;
        if (positions[i].y < 0.0f || positions[i].y > kField)
            velocities[i].y = -velocities[i].y;
        return d;
    }
    // The bounce looks at the lower corner alone, so a box near the upper sides reaches up to
    // about one unit beyond the field.
    b2Bounds2D Box(int i) const { return {positions[i], positions[i] + b2Vector2D(1.0f, 1.0f)}; }
};

void TreeMoveProxies(benchmark::State& state)
{
    MovingBoxes boxes;
    b2BroadPhase2D broadPhase;
    std::vector<int32_t> ids;
    // Box i's proxy is stored at ids[i], which the step relies on.
    for (int i = 0; i < MovingBoxes::kCount; ++i)
        ids.push_back(broadPhase.CreateProxy2D(boxes.Box(i), nullptr));
    auto step = [&] {
        for (int i = 0; i < MovingBoxes::kCount; ++i)
        {
            // Step has to run before Box is read, because Box is built from the moved position.
            b2Vector2D d = boxes.Step(i);
            broadPhase.MoveProxy2D(ids[i], boxes.Box(i), d);
        }
        // Nothing here queries the moved proxies, so their list is emptied after each step and
        // does not carry over into the next.
        broadPhase.ClearMoved();
    };
    for (int i = 0; i < kWarmUpSteps; ++i)
        step();
    for (auto _ : state)
        step();
}
BENCHMARK(TreeMoveProxies)->Unit(benchmark::kMicrosecond);

void Peer_TreeMoveProxies(benchmark::State& state)
{
    MovingBoxes boxes;
    PeerBoxTree tree(MovingBoxes::kCount);
    auto update = [&](int i) {
        b2Bounds2D box = boxes.Box(i);
        tree.SetBox(i, {box.lowerBound.x, box.lowerBound.y}, {box.upperBound.x, box.upperBound.y},
            {boxes.velocities[i].x, boxes.velocities[i].y});
    };
    // Gives each box its first bounds, so that the first Reindex works on a filled tree.
    for (int i = 0; i < MovingBoxes::kCount; ++i)
        update(i);
    auto step = [&] {
        for (int i = 0; i < MovingBoxes::kCount; ++i)
        {
            // The returned displacement is dropped, since this tree is given the velocity instead.
            // After a bounce that is already the reversed one.
            boxes.Step(i);
            update(i);
        }
        // Once per step, after the last box has been set, so that the rebuild sees the whole
        // step's movement.
        tree.Reindex();
    };
    for (int i = 0; i < kWarmUpSteps; ++i)
        step();
    for (auto _ : state)
        step();
}
BENCHMARK(Peer_TreeMoveProxies)->Unit(benchmark::kMicrosecond);

// Moves, then the pair update: a query per moved proxy, sorted and
// de-duplicated into the new pairs, which join the pairs kept from earlier
// steps whose fat boxes still overlap (as the contact list keeps them). The
// count is every overlapping pair, as the peer's reindex query reports them.
void TreeMovesAndPairQueries(benchmark::State& state)
{
    MovingBoxes boxes;
    b2BroadPhase2D broadPhase;
    std::vector<int32_t> ids;
    for (int i = 0; i < MovingBoxes::kCount; ++i)
        ids.push_back(broadPhase.CreateProxy2D(boxes.Box(i), nullptr));
    // Orders pairs by A and then by B: (2, 9) comes before (3, 1), which comes before (3, 4). The
    // sort and the merge must share this order, and it places equal pairs side by side, where
    // unique can find them.
    auto before = [](const b2ProxyPair& a, const b2ProxyPair& b) {
        return a.proxyIdA < b.proxyIdA || (a.proxyIdA == b.proxyIdA && a.proxyIdB < b.proxyIdB);
    };
    auto same = [](const b2ProxyPair& a, const b2ProxyPair& b) {
        return a.proxyIdA == b.proxyIdA && a.proxyIdB == b.proxyIdB;
    };
    // Both vectors outlive the steps and trade places at the end of each, so their storage is
    // reused and allocation soon stops weighing on the timing. Between steps, kept is sorted and
    // free of duplicates.
    std::vector<b2ProxyPair> kept, merged;
    int64_t pairs = 0;
    // The first step's pair update, unmeasured, queries every created proxy.
    auto step = [&] {
        // The moves are finished before the first query; otherwise a query could miss a box that
        // was still to move into reach.
        for (int i = 0; i < MovingBoxes::kCount; ++i)
        {
            b2Vector2D d = boxes.Step(i);
            broadPhase.MoveProxy2D(ids[i], boxes.Box(i), d);
        }
        // Drops the pairs recorded in the previous step; those still wanted are already in kept.
        broadPhase.ClearPairs();
        for (int m = 0; m < broadPhase.GetMovedCount(); ++m)
        {
            int32_t query = broadPhase.GetMovedProxies()[m];
            // The query callback receives only the proxy that was found, so the other half of the
            // pair has to be set beforehand.
            broadPhase.SetQueryProxy(query);
            broadPhase.Query(broadPhase.GetFatBounds(query), [&](int32_t proxy) { return broadPhase.RecordPair2D(proxy); });
        }
        // Only after the queries, which walk this very list.
        broadPhase.ClearMoved();
        b2ProxyPair* begin = broadPhase.GetPairs();
        b2ProxyPair* end = begin + broadPhase.GetPairCount();
        std::sort(begin, end, before);
        // When two overlapping proxies have both moved, each one's query finds the other and the
        // pair is recorded twice. Sorting has brought the copies together, and end now marks the
        // shortened range.
        end = std::unique(begin, end, same);
        // remove_if keeps the order of what remains, so kept is still sorted for the merge without
        // another sort.
        kept.erase(std::remove_if(kept.begin(), kept.end(),
                                  [&](const b2ProxyPair& pair) {
                                      return !broadPhase.FatBoundsOverlap(pair.proxyIdA, pair.proxyIdB);
                                  }),
                   kept.end());
        merged.clear();
        std::merge(kept.begin(), kept.end(), begin, end, std::back_inserter(merged), before);
        // A pair that was kept and is also found again this step comes from both inputs. The merge
        // leaves the two copies adjacent, and one is removed here.
        merged.erase(std::unique(merged.begin(), merged.end(), same), merged.end());
        kept.swap(merged);
        return static_cast<int64_t>(kept.size());
    };
    for (int i = 0; i < kWarmUpSteps; ++i)
        step();
    // The counts returned during the warm-up are ignored; only measured steps add to the sum.
    for (auto _ : state)
        pairs += step();
    // kAvgIterations divides the sum by the number of iterations, so the counter shows the average
    // number of pairs per step.
    state.counters["pairs"] = benchmark::Counter(static_cast<double>(pairs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(TreeMovesAndPairQueries)->Unit(benchmark::kMicrosecond);

void Peer_TreeMovesAndPairQueries(benchmark::State& state)
{
    MovingBoxes boxes;
    PeerBoxTree tree(MovingBoxes::kCount);
    auto update = [&](int i) {
        b2Bounds2D box = boxes.Box(i);
        tree.SetBox(i, {box.lowerBound.x, box.lowerBound.y}, {box.upperBound.x, box.upperBound.y},
            {boxes.velocities[i].x, boxes.velocities[i].y});
    };
    for (int i = 0; i < MovingBoxes::kCount; ++i)
        update(i);
    int64_t pairs = 0;
    auto step = [&] {
        for (int i = 0; i < MovingBoxes::kCount; ++i)
        {
            boxes.Step(i);
            update(i);
        }
        // Rebuilding and counting are one call here, set against the solver side's queries, sort
        // and merge. The loop before it must have set each box, as the count is taken from the
        // rebuilt tree.
        return tree.ReindexAndCountPairs();
    };
    for (int i = 0; i < kWarmUpSteps; ++i)
        step();
    for (auto _ : state)
        pairs += step();
    // Averaged in the same way as the solver side's counter, so the two can be read next to each
    // other.
    state.counters["pairs"] = benchmark::Counter(static_cast<double>(pairs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(Peer_TreeMovesAndPairQueries)->Unit(benchmark::kMicrosecond);
}
