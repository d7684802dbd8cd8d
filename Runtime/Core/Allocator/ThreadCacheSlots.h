#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Runtime/Core/Threads/Mutex.h"

// Every thread's table of the caches it keeps for allocators: an allocator
// that caches released blocks per thread takes a slot of the table at
// construction and finds the calling thread's cache in that slot. An entry
// whose identifier is not its allocator's belongs to a destroyed allocator.
namespace thread_cache_slots
{
constexpr int kSlotCount = 16;

struct Entry
{
    uint32_t allocatorIdentifier;
    void* cache;
};

extern thread_local constinit Entry t_Entries[kSlotCount];

// A free slot, or -1 when every one is taken.
int Take();
void Release(int slot);

// The calling thread's cache of the allocator in slot, or null.
inline void* Find(int slot, uint32_t allocatorIdentifier)
{
    if (slot < 0)
        return nullptr;
    const Entry& entry = t_Entries[slot];
    return entry.allocatorIdentifier == allocatorIdentifier ? entry.cache : nullptr;
}

inline void Set(int slot, uint32_t allocatorIdentifier, void* cache)
{
    t_Entries[slot] = Entry{allocatorIdentifier, cache};
}

// Blocks a thread keeps of one size at most: 8 KB of them, 4 to 64 blocks.
inline int BinLimit(size_t blockBytes)
{
    size_t limit = 8 * 1024 / blockBytes;
    return limit < 4 ? 4 : limit > 64 ? 64 : static_cast<int>(limit);
}

// Adds to a counter that only its own thread writes; other threads just read it.
template<typename Counter, typename Value>
inline void AddRelaxed(Counter& counter, Value delta)
{
    counter.store(counter.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
}
}

// Bytes and blocks summed over an allocator's threads.
struct CountTotals
{
    int64_t bytes;
    int64_t allocations;
};

// Bytes and blocks one thread took minus those it released: written by that
// thread only, read by any.
struct ThreadCounts
{
    std::atomic<int64_t> bytes;
    std::atomic<int64_t> allocations;

    void Add(int64_t deltaBytes, int64_t deltaAllocations)
    {
        thread_cache_slots::AddRelaxed(bytes, deltaBytes);
        thread_cache_slots::AddRelaxed(allocations, deltaAllocations);
    }
    CountTotals Read() const { return {bytes.load(std::memory_order_relaxed), allocations.load(std::memory_order_relaxed)}; }
};

// The caches of one allocator, one for each thread that used it, linked
// through their `next` member and counting in their `counts` member. The
// allocator's mutex guards the list.
template<typename Cache>
class ThreadCacheList
{
public:
    ThreadCacheList() : m_Slot(thread_cache_slots::Take()) {}
    ~ThreadCacheList() { thread_cache_slots::Release(m_Slot); }
    ThreadCacheList(const ThreadCacheList&) = delete;
    ThreadCacheList& operator=(const ThreadCacheList&) = delete;

    // The calling thread's cache, made zero-filled on its first call (its
    // bytes added to bookkeeping under mutex); null when none can be had.
    [[gnu::always_inline]] Cache* OfCallingThread(uint32_t allocatorIdentifier, Mutex& mutex, uint64_t& bookkeeping)
    {
        if (void* cache = thread_cache_slots::Find(m_Slot, allocatorIdentifier))
            return static_cast<Cache*>(cache);
        return m_Slot >= 0 ? Create(allocatorIdentifier, mutex, bookkeeping) : nullptr;
    }

    // Takes the calling thread's cache out of the list (under the mutex); null when it has none.
    Cache* DetachCallingThread(uint32_t allocatorIdentifier)
    {
        auto* cache = static_cast<Cache*>(thread_cache_slots::Find(m_Slot, allocatorIdentifier));
        if (cache == nullptr)
            return nullptr;
        thread_cache_slots::Set(m_Slot, 0, nullptr);
        for (Cache** link = &m_Head; *link != nullptr; link = &(*link)->next)
        {
            if (*link == cache)
            {
                *link = cache->next;
                break;
            }
        }
        return cache;
    }

    // Takes any cache out of the list (under the mutex), for the allocator's destruction.
    Cache* DetachAny()
    {
        Cache* cache = m_Head;
        if (cache != nullptr)
            m_Head = cache->next;
        return cache;
    }

    // Every cache, under the mutex.
    const Cache* First() const { return m_Head; }

    // The shared totals plus every thread's counts (under the mutex).
    CountTotals SumCounts(CountTotals shared) const
    {
        for (const Cache* cache = m_Head; cache != nullptr; cache = cache->next)
        {
            const CountTotals counted = cache->counts.Read();
            shared.bytes += counted.bytes;
            shared.allocations += counted.allocations;
        }
        return shared;
    }

private:
    [[gnu::noinline]] Cache* Create(uint32_t allocatorIdentifier, Mutex& mutex, uint64_t& bookkeeping)
    {
        auto* cache = static_cast<Cache*>(calloc(1, sizeof(Cache)));
        if (cache == nullptr)
            return nullptr;
        mutex.Lock();
        cache->next = m_Head;
        m_Head = cache;
        bookkeeping += sizeof(Cache);
        mutex.Unlock();
        thread_cache_slots::Set(m_Slot, allocatorIdentifier, cache);
        return cache;
    }

    int m_Slot;
    Cache* m_Head = nullptr;
};
