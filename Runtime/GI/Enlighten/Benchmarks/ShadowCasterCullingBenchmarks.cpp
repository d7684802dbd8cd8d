// The shadow caster culling of 10,000 nodes for a directional light (the
// caster planes four at a time, then the caster test) beside a plain loop of
// the same bounds-against-planes tests (goal: within 2x).
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Camera/CameraConversions.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Geometry/PlaneCulling.h"
#include "Runtime/GI/Enlighten/ShadowCasterCulling.h"
#include "Runtime/GI/Enlighten/SharedLightData.h"
#include "Runtime/Graphics/Mesh/RendererScene.h"

namespace
{
constexpr int kCasterCount = 10000;

// Input shared by both sides of the pair: nodes[i] and bounds[i] describe the same renderer, so
// the two vectors must keep the same length and order. Only the first planeCount entries of planes
// are read.
struct CasterScene
{
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;
    Plane planes[kMaxShadowCasterPlanes];
    int planeCount = 0;
    ShadowCullData cull;
};

// The scene is built by the lambda on the first call and kept for the rest of the run, so repeated
// benchmark runs cull the same data.
CasterScene& GetCasterScene()
{
    static CasterScene scene = [] {
        CasterScene made;
        Matrix4x4f projection, view, worldToClip, clipToWorld;
        projection.SetPerspective(60.0f, 1.5f, 0.3f, 60.0f);
        // The projection looks down negative z, so flipping z makes the camera at the origin look
        // along positive z.
        view.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        worldToClip = projection * view;
        InvertMatrix4x4(worldToClip, clipToWorld);
        Plane frustum[6];
        ExtractProjectionPlanes(worldToClip, frustum);
        const bool none[6] = {};
        made.planeCount = CalculateShadowCasterCullingPlanes(false, frustum, clipToWorld, Vector3f(0, 0, 0),
                                                             kLightDirectional, Normalize(Vector3f(0.3f, -1.0f, 0.2f)),
                                                             made.planes, none, 1.0f, 1.0f);
        // A field of renderers around the camera, about half of them casting into the view.
        uint32_t seed = 12345u;
        // A linear congruential generator with a fixed seed, so every run gets the same sequence.
        // The shift leaves 24 bits, which a float holds exactly, and the result lies in [0, 1): a
        // seed of 256 gives 1/16777216.
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return float(seed >> 8) / float(1u << 24);
        };
        // Stand-in renderer pointers: the caster test only asks that one is set.
        static int dummy = 0;
        for (int i = 0; i < kCasterCount; ++i)
        {
            SceneNode node = MakeEmptySceneNode();
            node.renderer = reinterpret_cast<BaseRenderer*>(&dummy);
            node.flags = 1u << kSceneNodeCastShadowsShift;
            made.nodes.push_back(node);
            // With next() in [0, 1) the three coordinates span -80 to 80, -10 to 30 and -40 to 80.
            made.bounds.emplace_back(Vector3f(next() * 160.0f - 80.0f, next() * 40.0f - 10.0f, next() * 120.0f - 40.0f),
                                     Vector3f(1.0f, 1.0f, 1.0f));
        }
        return made;
    }();
    return scene;
}

void CullShadowCastersBesidePlaneTests(benchmark::State& state)
{
    CasterScene& scene = GetCasterScene();
    const ShadowCasterContext context{&scene.cull, false, ~0u};
    dynamic_array<int32_t> kept(kMemTempAlloc);
    // Room for every caster is reserved up front, so the timed code does not pay for growing the
    // list.
    kept.reserve(kCasterCount);
    std::vector<int32_t> plain;
    plain.reserve(kCasterCount);
    RunBenchmarkPair(
        state, kCasterCount,
        [&] {
            kept.clear();
            CullCasterNodes(context, scene.planes, scene.planeCount, scene.nodes.data(), scene.bounds.data(),
                            kCasterCount, kept);
            benchmark::DoNotOptimize(kept.data());
        },
        [&] {
            plain.clear();
            // The plain side tests the bounds alone and never looks at the nodes, so it is the
            // bare cost of the plane tests.
            for (int i = 0; i < kCasterCount; ++i)
            {
                if (TestPlanesAABB(scene.bounds[size_t(i)], scene.planes, scene.planeCount))
                    plain.push_back(i);
            }
            // Keeps the compiler from dropping the loop because its result is otherwise unused.
            benchmark::DoNotOptimize(plain.data());
        });
}
FENRA_BENCHMARK_PAIR(CullShadowCastersBesidePlaneTests)->Unit(benchmark::kMicrosecond);
}
