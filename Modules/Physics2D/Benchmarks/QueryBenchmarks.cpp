// Raycast with limit 1: 500 downward rays onto an edge chain of 2,000
// vertices (a rolling terrain strip, as the game's surface scans meet it),
// beside the peer's first-hit segment query on the same chain. Goal: the
// ratio stays at most 1.5.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Modules/Physics2D/Benchmarks/PeerPhysics.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/Tests/Physics2DTestSupport.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"

namespace
{
constexpr int kChainVertices = 2000;
constexpr int kRays = 500;
// 1,999 edges over 400 units make each about 0.2 wide, while the rays stand 0.8 apart, so
// neighbouring rays meet different edges.
constexpr float kChainLength = 400.0f;

float TerrainHeight(float x)
{
    // The height stays within 3.5 of zero, well inside the rays' span from 10 down to -10.
    return 3.0f * std::sin(x * 0.05f) + 0.5f * std::sin(x * 0.7f);
}

void BM_RaycastOntoEdgeChainVsPeer(benchmark::State& state)
{
    Physics2DSceneFixture scene;
    std::vector<Vector2f> points;
    std::vector<PeerVector> peerPoints;
    for (int i = 0; i < kChainVertices; ++i)
    {
        const float x = kChainLength * float(i) / float(kChainVertices - 1);
        points.emplace_back(x, TerrainHeight(x));
        // The float values are widened to double, not recomputed, so both chains have the same
        // vertices.
        peerPoints.push_back(PeerVector{x, TerrainHeight(x)});
    }
    GameObject& ground = scene.Make(Vector3f(0.0f, 0.0f, 0.0f));
    scene.Add<EdgeCollider2D>(ground).SetPointsFromScript(points.data(), points.size());
    ground.Activate();

    PeerSegmentChain peer(peerPoints.data(), kChainVertices);
    const ContactFilter2D filter;
    RaycastHit2D hit;
    auto castRays = [&] {
        int hits = 0;
        for (int i = 0; i < kRays; ++i)
        {
            // The half step keeps rays off the chain's ends: the first falls at x = 0.4, the last
            // at 399.6.
            const float x = kChainLength * (float(i) + 0.5f) / float(kRays);
            // Starting at 10 with length 20, the ray ends at -10, as the peer's does.
            hits += GetPhysicsQuery2D()->Raycast(Vector2f(x, 10.0f), Vector2f(0.0f, -1.0f), 20.0f, filter, &hit, 1);
        }
        return hits;
    };
    auto castPeerRays = [&] {
        int hits = 0;
        for (int i = 0; i < kRays; ++i)
        {
            const double x = kChainLength * (i + 0.5) / kRays;
            hits += peer.FirstHit(PeerVector{x, 10.0}, PeerVector{x, -10.0}) >= 0.0 ? 1 : 0;
        }
        return hits;
    };
    // A ray that missed would cost a different amount of work, so both sides are checked before
    // timing starts.
    if (castRays() != kRays || castPeerRays() != kRays)
        state.SkipWithError("every ray should hit the chain");
    RunBenchmarkPair(
        state, kRays, [&] { benchmark::DoNotOptimize(castRays()); }, [&] { benchmark::DoNotOptimize(castPeerRays()); });
}
}

FENRA_BENCHMARK_PAIR(BM_RaycastOntoEdgeChainVsPeer);
