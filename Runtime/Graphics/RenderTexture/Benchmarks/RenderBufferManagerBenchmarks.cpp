// The temporary pool's search against its anchor.
// Goal: GetTempBuffer matching the last of 200 free entries (and giving the
// texture back) within 1.5x of std::find_if over a std::vector of those
// descriptors (taking the match out and putting it back at the end).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Misc/RuntimeSetup.h"
#include "Runtime/Objects/ClassTypeRegistry.h"

namespace
{
// With 200 entries the wanted one lies last, so both searches walk the whole set. The 20 rounds
// per call are the same on both sides of the pair.
constexpr int kFreeEntries = 200;
constexpr int kRoundsPerCall = 20;

RenderTextureDescriptor Describe(int index)
{
    RenderTextureDescriptor description;
    // Width alone tells the entries apart: index 0 gives 16 and index 199 gives 215, so a request
    // can match a single entry.
    description.width = 16 + index;
    description.height = 16;
    description.colorFormat = 0;
    return description;
}

bool SameRequest(const RenderTextureDescriptor& a, const RenderTextureDescriptor& b)
{
    // The XOR leaves the bits in which the flags differ and the mask drops those outside 0x554, so
    // descriptors that differ only there still match.
    return a.width == b.width && a.height == b.height && a.antiAliasing == b.antiAliasing &&
           a.volumeDepth == b.volumeDepth && a.bindMS == b.bindMS && a.colorFormat == b.colorFormat &&
           a.depthFormat == b.depthFormat && a.dimension == b.dimension && a.vrUsage == b.vrUsage &&
           a.memoryless == b.memoryless && ((a.flags ^ b.flags) & 0x554u) == 0;
}

void BM_GetTempBufferLastOf200VsFindIf(benchmark::State& state)
{
    // The initialiser of a function-local static runs once per process, so repeated calls of the
    // benchmark do not register the classes again.
    static const bool s_ClassesRegistered = [] {
        InitializeRuntime();
        RegisterAllClasses();
        GetClassTypeRegistry().AssignRuntimeTypeIndices();
        return true;
    }();
    (void)s_ClassesRegistered;

    RenderBufferManager pool;
    std::vector<RenderTexture*> textures;
    for (int i = 0; i < kFreeEntries; ++i)
    {
        RenderTextureDescriptor description = Describe(i);
        textures.push_back(pool.GetTempBuffer(description));
    }
    // Released in the order they were taken, so the pool enters the measurement with every texture
    // free.
    for (RenderTexture* texture : textures)
        pool.ReleaseTempBuffer(texture);
    std::vector<RenderTextureDescriptor, SystemHeapAllocator<RenderTextureDescriptor>> anchorList;
    for (int i = 0; i < kFreeEntries; ++i)
        anchorList.push_back(Describe(i));
    const RenderTextureDescriptor last = Describe(kFreeEntries - 1);

    RunBenchmarkPair(
        state, kRoundsPerCall,
        [&] {
            for (int round = 0; round < kRoundsPerCall; ++round)
            {
                // A fresh copy each round keeps the shared descriptor out of reach of the call.
                RenderTextureDescriptor request = last;
                RenderTexture* texture = pool.GetTempBuffer(request);
                benchmark::DoNotOptimize(texture);
                pool.ReleaseTempBuffer(texture);
            }
        },
        [&] {
            for (int round = 0; round < kRoundsPerCall; ++round)
            {
                const RenderTextureDescriptor request = last;
                // Always finds a match, because each round puts the taken entry back.
                auto found = std::find_if(anchorList.begin(), anchorList.end(),
                                          [&](const RenderTextureDescriptor& entry) { return SameRequest(entry, request); });
                benchmark::DoNotOptimize(found);
                // Copied out before the erase, which invalidates the iterator. The entry returns
                // to the end, so the next round again compares 200 entries.
                const RenderTextureDescriptor taken = *found;
                anchorList.erase(found);
                anchorList.push_back(taken);
            }
        });
    pool.DestroyAll();
}
}  // namespace

FENRA_BENCHMARK_PAIR(BM_GetTempBufferLastOf200VsFindIf);
