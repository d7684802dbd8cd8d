#pragma once

#include <atomic>

#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Allocator/PointerIndex.h"
#include "Runtime/Core/Allocator/ThreadCacheSlots.h"
#include "Runtime/Core/Threads/Mutex.h"

// Blocks straight from the system heap (malloc, aligned malloc, realloc and
// free), behind the global allocation operators. Every live block is
// recorded, so ownership is exact and no other allocator's pointer is ever
// given to free(). Sizes and statistics are the system's usable sizes.
//
// Each thread keeps a small cache of the small blocks it released, by the
// system's usable size; an allocation of that size takes one back without
// the system heap or the mutex. A cached block keeps its place in the index
// but not its bit (PointerIndex::Unmark), so it answers as not owned. The
// statistics are kept per thread as well and summed when asked for; the
// peak is the larger of the current total and the one sampled each frame.
class IphoneNewLabelAllocator final : public BaseAllocator
{
public:
    explicit IphoneNewLabelAllocator(const char* name);
    ~IphoneNewLabelAllocator() override;

    void* Allocate(size_t size, size_t align) override;
    void* Reallocate(void* ptr, size_t size, size_t align) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    // The system's size of the block (at least the size asked for); 0 for a foreign pointer.
    size_t GetPtrSize(const void* ptr) override;

    size_t GetAllocatedMemorySize() const override;
    // The live blocks and those the threads keep cached.
    size_t GetReservedMemorySize() const override;
    size_t GetPeakAllocatedMemorySize() const override;
    int GetNumberOfAllocations() const override;

    // Returns the calling thread's cached blocks to the system.
    void ThreadCleanup() override;
    // Samples the peak.
    void FrameMaintenance(bool cleanup) override;

    // Requests up to this size are served from the thread caches.
    static constexpr size_t kMaxCachedSize = 1024;

    struct ThreadCache;

private:
    ThreadCache* CacheOfCallingThread();
    bool Register(void* ptr, ThreadCache* cache);
    bool Unregister(void* ptr, ThreadCache* cache);
    // Counts a block taken (positive) or returned (negative) in the calling
    // thread's totals, or in the shared ones (under the mutex) without a cache.
    void Count(ThreadCache* cache, int64_t bytes, int64_t allocations);
    void ReturnCachedBlocks(ThreadCache& cache);
    // A release of a block some thread keeps cached (released already) is
    // logged and absorbed, so that the cache never hands out freed memory.
    bool AbsorbsSecondRelease(void* ptr) const;
    CountTotals SumTotals() const;

    mutable Mutex m_Mutex;
    PointerIndex m_Index;
    ThreadCacheList<ThreadCache> m_Caches;
};
