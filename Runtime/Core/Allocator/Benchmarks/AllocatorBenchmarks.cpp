// Allocation and release through the memory manager and its allocators,
// against the system heap.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "Runtime/Core/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Threads/CurrentThread.h"

namespace
{
constexpr int kBatch = 64;
constexpr size_t kSmallSizes[kBatch] = {16, 24, 32, 48, 64, 96, 128, 200, 16, 32, 64, 256, 40, 80, 120, 160,
                                        16, 24, 32, 48, 64, 96, 128, 200, 16, 32, 64, 256, 40, 80, 120, 160,
                                        16, 24, 32, 48, 64, 96, 128, 200, 16, 32, 64, 256, 40, 80, 120, 160,
                                        16, 24, 32, 48, 64, 96, 128, 200, 16, 32, 64, 256, 40, 80, 120, 160};

// The process-wide manager with its allocators installed, and a temporary
// block for the calling thread.
MemoryManager& PreparedManager()
{
    static bool installed = [] {
        CurrentThread::SetAsMainThread();
        GetMemoryManager().InitializeMainThread();
        return true;
    }();
    (void)installed;
    GetMemoryManager().ThreadInitialize(256 * 1024);
    return GetMemoryManager();
}

void ReleaseThread()
{
    if (!CurrentThread::IsMainThread())
        GetMemoryManager().ThreadCleanup();
}

// A batch of small blocks taken, then released in order.
void BM_ManagerAllocateFree(benchmark::State& state)
{
    MemoryManager& manager = PreparedManager();
    MemLabelId label{static_cast<int32_t>(state.range(0))};
    void* blocks[kBatch];
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
            blocks[i] = manager.Allocate(kSmallSizes[i], 16, label, kAllocateOptionNone, __FILE__, __LINE__);
        for (int i = 0; i < kBatch; ++i)
            manager.Deallocate(blocks[i], label);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    ReleaseThread();
}
BENCHMARK(BM_ManagerAllocateFree)->ArgName("label")->Arg(kMemDefaultId)->Arg(kMemNewDeleteId)->Threads(1)->Threads(4);

void BM_SystemMallocFree(benchmark::State& state)
{
    void* blocks[kBatch];
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
            blocks[i] = malloc(kSmallSizes[i]);
        for (int i = 0; i < kBatch; ++i)
            free(blocks[i]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_SystemMallocFree)->Threads(1)->Threads(4);

// One temporary block taken and released, the common pattern of scratch memory.
void BM_TempAllocPair(benchmark::State& state)
{
    MemoryManager& manager = PreparedManager();
    for (auto _ : state)
    {
        void* ptr = manager.Allocate(static_cast<size_t>(state.range(0)), 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
        benchmark::DoNotOptimize(ptr);
        manager.Deallocate(ptr, kMemTempAlloc);
    }
    state.SetItemsProcessed(state.iterations());
    ReleaseThread();
}
BENCHMARK(BM_TempAllocPair)->Arg(64)->Arg(4096)->Threads(1)->Threads(4);

void BM_JobTempAllocPair(benchmark::State& state)
{
    MemoryManager& manager = PreparedManager();
    for (auto _ : state)
    {
        void* ptr = manager.Allocate(static_cast<size_t>(state.range(0)), 16, kMemTempJobAlloc, kAllocateOptionNone, __FILE__, __LINE__);
        benchmark::DoNotOptimize(ptr);
        manager.Deallocate(ptr, kMemTempJobAlloc);
    }
    state.SetItemsProcessed(state.iterations());
    ReleaseThread();
}
BENCHMARK(BM_JobTempAllocPair)->Arg(64)->Threads(1)->Threads(4);

void BM_SystemMallocPair(benchmark::State& state)
{
    for (auto _ : state)
    {
        void* ptr = malloc(static_cast<size_t>(state.range(0)));
        benchmark::DoNotOptimize(ptr);
        free(ptr);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SystemMallocPair)->Arg(64)->Arg(4096)->Threads(1)->Threads(4);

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
