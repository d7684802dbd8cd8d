#include "Runtime/Core/Allocator/SystemHeapPages.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace
{
constexpr uintptr_t kHugePageSize = uintptr_t(2) << 20;
// Each growth of the heap takes this much beyond the request, so that whole huge pages lie inside it.
constexpr int kGrowthPadding = 16 << 20;
// Blocks below this size come from the heap (the largest mapping threshold the system heap would adapt to by
// itself; setting the padding stops that adaptation).
constexpr int kOwnMappingSize = 32 << 20;

// The end of what BackAhead backed.
std::atomic<uintptr_t> s_BackedEnd{0};
std::atomic<uintptr_t> s_AdvisedBegin{0};
std::atomic<uintptr_t> s_AdvisedEnd{0};
std::atomic<bool> s_Unsupported{false};

uintptr_t HeapTop()
{
    // The current break, as the system heap last moved it (no system call).
    return reinterpret_cast<uintptr_t>(sbrk(0));
}
}

namespace system_heap_pages
{
void AdviseGrowth()
{
    if (s_Unsupported.load(std::memory_order_relaxed))
        return;
    const uintptr_t top = HeapTop();
    uintptr_t end = s_AdvisedEnd.load(std::memory_order_relaxed);
    if (top <= end)
        return;
    if (end == 0)
    {
        // The first call: the heap grows in large steps from here on, and keeps what it grew by.
        mallopt(M_TOP_PAD, kGrowthPadding);
        mallopt(M_MMAP_THRESHOLD, kOwnMappingSize);
        mallopt(M_TRIM_THRESHOLD, int(2 * system_heap_pages::kStartReserve));
        const uintptr_t begin = top & ~(kHugePageSize - 1);
        if (!s_AdvisedEnd.compare_exchange_strong(end, begin))
            return;
        s_AdvisedBegin.store(begin, std::memory_order_relaxed);
        end = begin;
    }
    // One thread marks each stretch.
    if (!s_AdvisedEnd.compare_exchange_strong(end, top))
        return;
    if (madvise(reinterpret_cast<void*>(end), top - end, MADV_HUGEPAGE) != 0 && errno == EINVAL)
        s_Unsupported.store(true, std::memory_order_relaxed);
}

// Before main: the heap grows by the first stretch at once, which is marked while only its first block's header
// is touched, and kept as the heap's free top (the trim threshold lies above it). The libraries' and the engine's
// allocations of the first frames then fill it in whole huge pages.
__attribute__((constructor(101))) void ReserveMarkedHeap()
{
    AdviseGrowth();
    const uintptr_t before = HeapTop();
    mallopt(M_TOP_PAD, int(kStartReserve));
    // More than the heap holds free at start-up, and served from the heap, not a mapping of its own (volatile: the
    // block is taken for the growth alone, which the compiler must not drop with it).
    void* volatile first = malloc(kOwnMappingSize / 2);
    mallopt(M_TOP_PAD, kGrowthPadding);
    // A heap that does not grow by the break (a sanitizer's own) has nothing to mark, now or later.
    if (HeapTop() == before)
        s_Unsupported.store(true, std::memory_order_relaxed);
    AdviseGrowth();
    free(first);
}

size_t BackAhead(size_t headroom)
{
    if (s_Unsupported.load(std::memory_order_relaxed) || s_AdvisedEnd.load(std::memory_order_relaxed) == 0)
        return 0;
    constexpr uintptr_t kPageSize = 4096;
    // The heap's free top lies above its highest block in use, up to the break.
    const uintptr_t top = HeapTop();
    const uintptr_t inUse = top - mallinfo2().keepcost;
    const uintptr_t from = std::max(inUse & ~(kPageSize - 1), s_BackedEnd.load(std::memory_order_relaxed));
    const uintptr_t to = std::min(top & ~(kPageSize - 1), (inUse + headroom + kHugePageSize - 1) & ~(kHugePageSize - 1));
    if (to <= from)
        return 0;
    if (madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE) != 0)
        return 0;
    uintptr_t backed = s_BackedEnd.load(std::memory_order_relaxed);
    while (backed < to && !s_BackedEnd.compare_exchange_weak(backed, to, std::memory_order_relaxed))
    {
    }
    return to - from;
}

void GetAdvisedRange(uintptr_t& begin, uintptr_t& end)
{
    const bool unsupported = s_Unsupported.load(std::memory_order_relaxed);
    begin = unsupported ? 0 : s_AdvisedBegin.load(std::memory_order_relaxed);
    end = unsupported ? 0 : s_AdvisedEnd.load(std::memory_order_relaxed);
}
}
