/*
 * Hands out slots of the per-thread cache table through one shared bit mask; Release ignores a
 * negative slot, so the result of a failed Take can be passed to it.
 */
#include "Runtime/Core/Allocator/ThreadCacheSlots.h"

#include <atomic>

namespace thread_cache_slots
{
thread_local constinit Entry t_Entries[kSlotCount] = {};

namespace
{
std::atomic<uint32_t> s_TakenSlots{0};
}

int Take()
{
    uint32_t taken = s_TakenSlots.load(std::memory_order_relaxed);
    for (;;)
    {
        if (taken == (uint32_t(1) << kSlotCount) - 1)
            return -1;
        // With slots 0 and 2 taken, this picks 1.
        int slot = __builtin_ctz(~taken);
        if (s_TakenSlots.compare_exchange_weak(taken, taken | (uint32_t(1) << slot), std::memory_order_acq_rel))
            return slot;
    }
}

void Release(int slot)
{
    if (slot >= 0)
        s_TakenSlots.fetch_and(~(uint32_t(1) << slot), std::memory_order_acq_rel);
}
}
