#pragma once

#include <atomic>

#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Allocator/PointerIndex.h"
#include "Runtime/Core/Allocator/ThreadCacheSlots.h"
#include "Runtime/Core/Threads/Mutex.h"

// The general heap: system blocks with a size header, every live block
// recorded in a pointer index so that ownership queries are exact.
//
// Each thread keeps a small cache of the blocks it released, sorted by size
// class; an allocation of that class takes one back without touching the
// system heap, the index or the mutex. A cached block keeps its index bit and
// its header says it is released, so ownership answers stay exact. The
// statistics are kept per thread as well and summed when asked for.
class FenraDefaultAllocator final : public BaseAllocator
{
public:
    explicit FenraDefaultAllocator(const char* name);
    ~FenraDefaultAllocator() override;

    void* Allocate(size_t size, size_t align) override;
    void* Reallocate(void* ptr, size_t size, size_t align) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool TryReallocate(void* ptr, size_t size, size_t align, void*& moved) override;
    bool Contains(const void* ptr) override;
    size_t GetPtrSize(const void* ptr) override;

    size_t GetAllocatedMemorySize() const override;
    size_t GetReservedMemorySize() const override;
    size_t GetPeakAllocatedMemorySize() const override;
    size_t GetBookkeepingMemorySize() const override;
    int GetNumberOfAllocations() const override;

    // Returns the calling thread's cached blocks to the system.
    void ThreadCleanup() override;
    // Samples the peak.
    void FrameMaintenance(bool cleanup) override;

    // Bytes added to the statistics for each block's header and padding.
    static constexpr size_t kBlockOverhead = 23;
    // Blocks up to this size are cached by the thread that releases them.
    static constexpr size_t kMaxCachedSize = 1024;

    struct ThreadCache;

private:
    ThreadCache* CacheOfCallingThread();
    void* AllocateFromSystem(size_t size, size_t align, ThreadCache* cache);
    void* TakeFromCache(ThreadCache& cache, size_t size);
    // Resizes a block known to be recorded and live; null when no memory is had.
    void* ResizeRecorded(void* ptr, size_t size, size_t align, ThreadCache* cache);
    // Caches or frees a block known to be recorded and live.
    bool ReleaseRecorded(void* ptr, size_t size, ThreadCache* cache);
    bool ReleaseToSystem(void* ptr, size_t size, ThreadCache* cache);
    void ReturnCachedBlocks(ThreadCache& cache);
    // Inserts a block start into the index (under the mutex).
    bool Record(void* ptr);
    void CountShared(int64_t bytes, int64_t allocations);
    CountTotals SumTotals() const;

    mutable Mutex m_Mutex;
    PointerIndex m_Index;
    ThreadCacheList<ThreadCache> m_Caches;
};
