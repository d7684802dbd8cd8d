/*
 * Hands out and takes back the slots behind the handles, falling back to the heap whenever a
 * kind's pool is empty or does not exist. A slot keeps its version while pooled, so its next owner
 * continues the numbering and old handles stay invalid.
 */
#include "Runtime/Director/Core/PlayableHandles.h"

#include "Runtime/Core/Allocator/Memory.h"

namespace
{
constinit LockFreeStack* s_SlotPools[kHandleKindCount] = {};

HandleSlot* NewSlot(uint32_t version)
{
    auto* slot = static_cast<HandleSlot*>(FENRA_MALLOC_ALIGNED(kMemDirector, sizeof(HandleSlot), 16));
    slot->link.next = nullptr;
    slot->version = version;
    slot->target = nullptr;
    return slot;
}
}

void CreateHandleSlotPools()
{
    for (LockFreeStack*& pool : s_SlotPools)
    {
        if (pool == nullptr)
            pool = LockFreeStack::Create();
    }
    for (int i = 0; i < kPrefilledPlayableSlots; ++i)
        s_SlotPools[kPlayableHandleKind]->Push(&NewSlot(kPrefilledPlayableSlotVersion)->link);
}

void DestroyHandleSlotPools()
{
    for (LockFreeStack*& pool : s_SlotPools)
    {
        if (pool == nullptr)
            continue;
        // Frees only the slots lying in the pool. One still held by an object is freed by
        // ReleaseHandleSlot, which finds no pool by then.
        while (LockFreeNode* node = pool->Pop())
            FENRA_FREE(kMemDirector, reinterpret_cast<HandleSlot*>(node));
        LockFreeStack::Destroy(pool);
        pool = nullptr;
    }
}

uint32_t AcquireHandleSlot(HandleKind kind, HandleSlot*& slot, void* object)
{
    if (slot == nullptr)
    {
        LockFreeNode* node = s_SlotPools[kind] != nullptr ? s_SlotPools[kind]->Pop() : nullptr;
        slot = node != nullptr ? reinterpret_cast<HandleSlot*>(node) : NewSlot(kNewSlotVersion);
    }
    slot->target = object;
    return slot->version;
}

void ReleaseHandleSlot(HandleKind kind, HandleSlot*& slot)
{
    if (slot == nullptr)
        return;
    // Both writes precede the push, after which another thread may pop the slot. A handle given
    // out at version 10 fails once the slot reads 11.
    slot->target = nullptr;
    slot->version += 1;
    if (s_SlotPools[kind] != nullptr)
        s_SlotPools[kind]->Push(&slot->link);
    else
        FENRA_FREE(kMemDirector, slot);
    slot = nullptr;
}
