// Allocation and release through the memory manager's labels, each paired
// with the system heap in the same run.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "Runtime/Core/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"

namespace
{
constexpr int kBatch = 64;
// Batches per timed call.
constexpr int kRounds = 16;
constexpr size_t kSmallSizes[kBatch] = {16, 24, 32, 48, 64, 96, 128, 200, 16, 32, 64, 256, 40, 80, 120, 160,
                                        16, 24, 32, 48, 64, 96, 128, 200, 16, 32, 64, 256, 40, 80, 120, 160,
                                        16, 24, 32, 48, 64, 96, 128, 200, 16, 32, 64, 256, 40, 80, 120, 160,
                                        16, 24, 32, 48, 64, 96, 128, 200, 16, 32, 64, 256, 40, 80, 120, 160};

// The sizes of a batch: the mixed table, or every block of one size.
struct BatchSizes
{
    size_t sizes[kBatch];
    explicit BatchSizes(size_t fixedSize)
    {
        for (int i = 0; i < kBatch; ++i)
            sizes[i] = fixedSize != 0 ? fixedSize : kSmallSizes[i];
    }
};

void SystemBatches(const BatchSizes& batch)
{
    for (int round = 0; round < kRounds; ++round)
    {
        void* blocks[kBatch];
        for (int i = 0; i < kBatch; ++i)
            blocks[i] = malloc(batch.sizes[i]);
        benchmark::DoNotOptimize(blocks);
        for (int i = 0; i < kBatch; ++i)
            free(blocks[i]);
    }
}

// A batch of small blocks taken, then released in order: 16-256 B mixed
// (size 0), or all 64 B. Goal at 64 B, default label: <= 1.1x malloc at one
// thread, <= 1.5x at four; with mixed sizes the default and string labels
// <= 2x. The new/delete label: <= 1.5x at 64 B, and <= 3.5x with mixed sizes.
// The labels serve the system heap's own blocks and keep an exact record of
// them (no foreign pointer ever reaches free(), a second release is caught),
// which malloc does not. At 64 B the batch reuses a few blocks whose record
// stays in cache; mixed sizes spread the 64 blocks over the heap, and each
// release first reads a record line of its own. On the new/delete label a
// block that its thread caches clears its bit in the record and sets it again
// when taken back: two atomic bit changes per pair.
void BM_LabelledAllocateFreeVsMalloc(benchmark::State& state)
{
    BenchmarkThreadMemory thread;
    MemLabelId label{static_cast<int32_t>(state.range(0))};
    const BatchSizes batch(static_cast<size_t>(state.range(1)));
    RunBenchmarkPair(
        state, kRounds * kBatch,
        [label, &batch] {
            for (int round = 0; round < kRounds; ++round)
            {
                void* blocks[kBatch];
                for (int i = 0; i < kBatch; ++i)
                    blocks[i] = FENRA_MALLOC(label, batch.sizes[i]);
                benchmark::DoNotOptimize(blocks);
                for (int i = 0; i < kBatch; ++i)
                    FENRA_FREE(label, blocks[i]);
            }
        },
        [&batch] { SystemBatches(batch); });
}
FENRA_BENCHMARK_PAIR(BM_LabelledAllocateFreeVsMalloc)
    ->ArgNames({"label", "size"})
    ->ArgsProduct({{kMemDefaultId, kMemStringId, kMemNewDeleteId}, {0, 64}})
    ->Threads(1)
    ->Threads(4);

constexpr int kPairsPerCall = 4096;

template<typename Pair>
void RepeatPairs(Pair pair)
{
    for (int i = 0; i < kPairsPerCall; ++i)
        pair();
}

void SystemPair(size_t size)
{
    void* ptr = malloc(size);
    benchmark::DoNotOptimize(ptr);
    free(ptr);
}

// One block of a label taken and released at once, again and again.
void RunLabelledPairVsMalloc(benchmark::State& state, MemLabelId label)
{
    BenchmarkThreadMemory thread;
    size_t size = static_cast<size_t>(state.range(0));
    RunBenchmarkPair(
        state, kPairsPerCall,
        [size, label] {
            RepeatPairs([size, label] {
                void* ptr = FENRA_MALLOC(label, size);
                benchmark::DoNotOptimize(ptr);
                FENRA_FREE(label, ptr);
            });
        },
        [size] { RepeatPairs([size] { SystemPair(size); }); });
}

// Temporary memory, the common pattern of scratch memory.
// Goal: <= 0.3x malloc.
void BM_TempAllocPairVsMalloc(benchmark::State& state)
{
    RunLabelledPairVsMalloc(state, kMemTempAlloc);
}
FENRA_BENCHMARK_PAIR(BM_TempAllocPairVsMalloc)->Arg(64)->Arg(4096)->Threads(1)->Threads(4);

// Job memory taken and released by several threads at once.
// Goal: <= 2x malloc at four threads.
void BM_JobTempAllocPairVsMalloc(benchmark::State& state)
{
    RunLabelledPairVsMalloc(state, kMemTempJobAlloc);
}
FENRA_BENCHMARK_PAIR(BM_JobTempAllocPairVsMalloc)->Arg(64)->Threads(1)->Threads(4);

// The TLSF pool heap on its own, with and without its lock.
void BM_TlsfAllocateFree(benchmark::State& state)
{
    DynamicHeapAllocator heap(1024 * 1024, 0, state.range(0) != 0, "ALLOC_BENCHMARK");
    // Keeps the pool alive between batches, as a heap in use is.
    void* resident = heap.Allocate(64, 16);
    void* blocks[kBatch];
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
            blocks[i] = heap.Allocate(kSmallSizes[i], 16);
        for (int i = 0; i < kBatch; ++i)
            heap.Deallocate(blocks[i]);
        benchmark::ClobberMemory();
    }
    heap.Deallocate(resident);
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_TlsfAllocateFree)->ArgName("locking")->Arg(0)->Arg(1);
}
