/*
 * Hands out and takes back generation-tagged slot IDs through a free list threaded through the
 * slot words themselves. Allocate pops the head and Release pushes onto it, so the slot freed last
 * is reused first. The list ends at the index equal to the slot count, and reaching it means that
 * a slot must be added.
 */
#include "Runtime/Utilities/VersionedIDAllocator.h"

#include "Runtime/Core/Initialization/RuntimeStatic.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Sentinel slot 0: index bits all set, generation 0, so that no ID matches it.
constexpr uint32_t kReservedSlotWord = VersionedIDAllocator::kIndexMask;

inline uint32_t Generation(uint32_t word)
{
    return word >> VersionedIDAllocator::kGenerationShift;
}
}

VersionedIDAllocator::VersionedIDAllocator(MemLabelId label) : m_Slots(label), m_FreeHead(1)
{
    m_Slots.push_back(kReservedSlotWord);
}

VersionedIDAllocator::~VersionedIDAllocator()
{
    m_Slots.clear_dealloc();
    m_FreeHead = -1;
}

uint32_t VersionedIDAllocator::Allocate()
{
    uint32_t index = static_cast<uint32_t>(m_FreeHead);
    if (index == m_Slots.size())
    {
        if (index >= kMaxSlotCount)
        {
            ErrorString(FormatString("VersionedIDAllocator: all %u IDs are in use.", kMaxSlotCount - 1));
            return 0;
        }
        // The new slot links to the index after it, so popping it leaves the head at the new slot
        // count.
        m_Slots.push_back(index + 1);
    }
    uint32_t word = m_Slots[index];
    m_FreeHead = static_cast<int32_t>(word & kIndexMask);
    // The generation rises on allocation: the first ID is 0x01000001. After 255 it wraps to 0, but
    // the ID stays nonzero because the index is.
    uint32_t id = index | ((Generation(word) + 1) & 0xFF) << kGenerationShift;
    m_Slots[index] = id;
    return id;
}

bool VersionedIDAllocator::IsValid(uint32_t id) const
{
    uint32_t index = id & kIndexMask;
    return index != 0 && index < m_Slots.size() && m_Slots[index] == id;
}

void VersionedIDAllocator::Release(uint32_t id)
{
    if (!IsValid(id))
    {
        ErrorString(FormatString("VersionedIDAllocator: ID 0x%08x is not valid and cannot be released.", id));
        return;
    }
    FreeSlot(id & kIndexMask);
}

void VersionedIDAllocator::ReleaseIndex(uint32_t index)
{
    // Only a slot in use holds its own index, so a second release is refused before it could link
    // the slot to itself.
    if (index == 0 || index >= m_Slots.size() || (m_Slots[index] & kIndexMask) != index)
    {
        ErrorString(FormatString("VersionedIDAllocator: index %u is not in use and cannot be released.", index));
        return;
    }
    FreeSlot(index);
}

void VersionedIDAllocator::FreeSlot(uint32_t index)
{
    // Replacing the index bits with the link also makes the released ID invalid at once, as the
    // word no longer equals it.
    m_Slots[index] = (m_Slots[index] & ~kIndexMask) | static_cast<uint32_t>(m_FreeHead);
    m_FreeHead = static_cast<int32_t>(index);
}

void VersionedIDAllocator::ReleaseAll()
{
    for (uint32_t index = 1; index < m_Slots.size(); ++index)
    {
        if ((m_Slots[index] & kIndexMask) == index)
            FreeSlot(index);
    }
}

namespace
{
RuntimeStatic<VersionedIDAllocator> gSpriteIDGenerator(kMemResource, "Sprite", "SpriteIDGenerator",
                                                       kRuntimeStaticCreateOnRuntimeInitialize, 0);
}

VersionedIDAllocator& GetSpriteIDGenerator()
{
    return gSpriteIDGenerator.Get();
}
