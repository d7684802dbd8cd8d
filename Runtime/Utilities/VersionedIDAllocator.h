#pragma once

// 32-bit IDs for resources referred to by number: the low 24 bits are a slot
// index, the high 8 bits the slot's generation, which changes on every reuse
// so that a stale ID of a released resource is no longer valid. Slot 0 is
// never handed out, so the ID 0 means "none".
//
// Each slot word holds, in its low 24 bits, the slot's own index while in
// use, or the next free slot while free; its high 8 bits hold the
// generation. An ID is valid when its slot's word equals it exactly.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"

class VersionedIDAllocator
{
public:
    static constexpr uint32_t kIndexMask = 0x00FFFFFF;
    static constexpr int kGenerationShift = 24;
    // Slot indices 0..16,777,214: every index keeps room for its successor.
    static constexpr uint32_t kMaxSlotCount = kIndexMask;

    explicit VersionedIDAllocator(MemLabelId label = kMemUtility);
    ~VersionedIDAllocator();
    VersionedIDAllocator(const VersionedIDAllocator&) = delete;
    VersionedIDAllocator& operator=(const VersionedIDAllocator&) = delete;

    // A new ID; 0 with an error when every slot is in use.
    uint32_t Allocate();
    uint32_t AllocateIndex() { return Allocate() & kIndexMask; }
    // Return a slot to the free list, keeping its generation. An ID that is
    // not valid, or an index not in use, is refused with an error.
    void Release(uint32_t id);
    void ReleaseIndex(uint32_t index);
    bool IsValid(uint32_t id) const;
    // Every slot in use goes to the free list, the highest ending up first.
    void ReleaseAll();

    size_t GetSlotCount() const { return m_Slots.size(); }

private:
    void FreeSlot(uint32_t index);

    dynamic_array<uint32_t> m_Slots;
    int32_t m_FreeHead;
};

// The process-wide allocator of sprite render data IDs.
VersionedIDAllocator& GetSpriteIDGenerator();
