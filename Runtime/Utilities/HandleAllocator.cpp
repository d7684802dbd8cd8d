/*
 * Uses one array for both live handles and a free list linked by index; Allocate takes the head or
 * appends an entry, and Free puts one back.
 */
#include "Runtime/Utilities/HandleAllocator.h"

namespace
{
constexpr uint32_t kGenerationMask = 0xFF000000u;
constexpr uint32_t kGenerationStep = 0x01000000u;
}

HandleAllocator::HandleAllocator(MemLabelId label) : m_Entries(label)
{
    Reset();
}

void HandleAllocator::Reset()
{
    m_Entries.clear();
    // Entry 0 is reserved, so that no handle is 0.
    m_Entries.push_back(kIndexMask);
    m_FreeHead = 1;
}

uint32_t HandleAllocator::Allocate()
{
    if (m_FreeHead == m_Entries.size())
        m_Entries.push_back((uint32_t(m_Entries.size()) + 1) & kIndexMask);
    const uint32_t index = m_FreeHead;
    uint32_t& entry = m_Entries[index];
    m_FreeHead = entry & kIndexMask;
    // The first handle is 0x01000001; freed and allocated again, index 1 gives 0x02000001. The
    // 8-bit generation wraps to 0 after 255.
    entry = ((entry & kGenerationMask) + kGenerationStep) | index;
    return entry;
}

void HandleAllocator::Free(uint32_t handle)
{
    // A stale or unknown handle would corrupt the free list.
    if (!IsLive(handle))
        return;
    const uint32_t index = handle & kIndexMask;
    uint32_t& entry = m_Entries[index];
    entry = (entry & kGenerationMask) | m_FreeHead;
    m_FreeHead = index;
}

bool HandleAllocator::IsLive(uint32_t handle) const
{
    const uint32_t index = handle & kIndexMask;
    // A free entry never matches, since its low bits hold another index.
    return index != 0 && index < m_Entries.size() && m_Entries[index] == handle;
}
