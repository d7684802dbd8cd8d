#pragma once

// Hands out 32-bit handles: a 24-bit index with an 8-bit generation above it.
// Freed indices are reused first, each time with the next generation, so a
// stale handle no longer matches its entry. Not thread-safe.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"

class HandleAllocator
{
public:
    static constexpr uint32_t kIndexMask = 0x00FFFFFFu;

    explicit HandleAllocator(MemLabelId label);

    uint32_t Allocate();
    // The index's entry goes to the head of the free list, keeping its
    // generation; a handle that is not live is ignored.
    void Free(uint32_t handle);
    // Whether the handle is the one its index currently holds (allocated, not freed since).
    bool IsLive(uint32_t handle) const;
    // Back to the state after construction.
    void Reset();

    size_t GetEntryCount() const { return m_Entries.size(); }

private:
    // An allocated entry holds its own index, a free one the next free index.
    dynamic_array<uint32_t> m_Entries;
    uint32_t m_FreeHead = 1;
};
