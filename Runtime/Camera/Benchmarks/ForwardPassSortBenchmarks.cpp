// The forward loop's pass sort of 10,000 passes in both orders beside
// std::sort with the same comparator over the same shuffled list (goal:
// within 1.15x).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "Runtime/Camera/ForwardRenderLoop.h"
#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Misc/RuntimeSetup.h"

namespace
{
// Builds one list of passes with random sort keys and times how long it takes to sort, once
// through SortForwardPasses and once through std::sort. PassScene owns the nodes, the context and
// the loop whose objects the comparators look up; it is made on first use and kept for the
// process. SortPasses starts both sides from the same unsorted list, and its flag picks the opaque
// or the transparent order.
constexpr int kPassCount = 10000;

struct PassScene
{
    RenderNodeQueue queue{kMemDefault};
    RenderLoopContext context;
    ForwardShaderRenderLoop* loop = nullptr;
    std::vector<ForwardPassEntry> shuffled;

    PassScene()
    {
        InitializeRuntime();
        // The fixed seed gives the same keys in every run, so timings from different runs are for
        // the same list.
        std::mt19937 random(11);
        context.nodes = &queue;
        loop = FENRA_NEW(ForwardShaderRenderLoop, kMemTempJobAlloc)(context);
        for (int i = 0; i < kPassCount; ++i)
        {
            RenderNode node{};
            node.lightmapIndex = uint16_t(random() % 4);
            node.meshId = uint32_t(random() % 64);
            queue.GetNodes().push_back(node);
            RenderObjectEntry entry{};
            entry.nodeIndex = uint32_t(i);
            // With only 3 queues, 16 material keys and 64 meshes over 10,000 objects, many keys
            // tie and the comparators must look further.
            entry.renderQueue = int16_t(2000 + random() % 3);
            entry.materialSortKey = uint32_t(random() % 16);
            entry.sortDistance = -float(random() % 5000);
            entry.meshKey = node.meshId << 16;
            entry.sortingGroupWord = 0xFFFFFu << 12;
            loop->objects.push_back(entry);
            // Here i is the position of the object just added to the loop, so both lists must grow
            // in step.
            shuffled.push_back({nullptr, uint32_t(i), kForwardPassFirstOfObject});
        }
    }
};

PassScene& GetPassScene()
{
    static PassScene* s_Scene = new PassScene();
    return *s_Scene;
}

void SortPasses(benchmark::State& state, bool opaque)
{
    PassScene& scene = GetPassScene();
    ForwardShaderRenderLoop& loop = *scene.loop;
    std::vector<ForwardPassEntry> anchor;
    RunBenchmarkPair(
        state, kPassCount,
        [&] {
            // The sort changes the list in place; without a new copy, later iterations would get a
            // sorted one. The other side pays for the same copy.
            loop.passes.assign(scene.shuffled.data(), scene.shuffled.data() + scene.shuffled.size());
            JobFence fence = SortForwardPasses(loop, opaque, false);
            // The list must not be read before the fence is done, as jobs may still be sorting it.
            WaitForJob(fence);
            benchmark::DoNotOptimize(loop.passes.data());
        },
        [&] {
            anchor.assign(scene.shuffled.begin(), scene.shuffled.end());
            if (opaque)
                std::sort(anchor.begin(), anchor.end(), [&loop](const ForwardPassEntry& a, const ForwardPassEntry& b) {
                    return ForwardOpaquePassLess(loop, a, b, false);
                });
            else
                std::sort(anchor.begin(), anchor.end(), [&loop](const ForwardPassEntry& a, const ForwardPassEntry& b) {
                    return ForwardTransparentPassLess(loop, a, b);
                });
            benchmark::DoNotOptimize(anchor.data());
        });
}

void SortForwardOpaquePassesBesideStdSort(benchmark::State& state)
{
    SortPasses(state, true);
}
void SortForwardTransparentPassesBesideStdSort(benchmark::State& state)
{
    SortPasses(state, false);
}
FENRA_BENCHMARK_PAIR(SortForwardOpaquePassesBesideStdSort)->Unit(benchmark::kMicrosecond);
FENRA_BENCHMARK_PAIR(SortForwardTransparentPassesBesideStdSort)->Unit(benchmark::kMicrosecond);
}
