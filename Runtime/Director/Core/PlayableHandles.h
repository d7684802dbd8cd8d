#pragma once

// Versioned handles of graphs, playables and outputs. A handle names a slot
// and the slot's version when the handle was given out; releasing a slot
// bumps its version, so every earlier handle reads as invalid afterwards.
// Slots are recycled through one lock-free pool per handle kind.

#include <cstdint>

#include "Runtime/Core/Threads/LockFreeStack.h"

struct alignas(16) HandleSlot
{
    LockFreeNode link;
    uint32_t version;
    void* target;
};

enum HandleKind : int
{
    kPlayableHandleKind = 0,
    kGraphHandleKind = 1,
    kOutputHandleKind = 2,
    kHandleKindCount = 3,
};

inline constexpr uint32_t kNewSlotVersion = 10;
inline constexpr uint32_t kPrefilledPlayableSlotVersion = 11;
inline constexpr int kPrefilledPlayableSlots = 128;

template<typename T, HandleKind Kind>
struct VersionedHandle
{
    HandleSlot* slot = nullptr;
    uint32_t version = 0;

    bool IsValid() const { return slot != nullptr && slot->version == version; }
    // The object, or null for an invalid handle.
    T* Resolve() const { return IsValid() ? static_cast<T*>(slot->target) : nullptr; }
    bool operator==(const VersionedHandle&) const = default;
};

class Playable;
class PlayableGraph;
class PlayableOutput;
using HPlayable = VersionedHandle<Playable, kPlayableHandleKind>;
using HPlayableGraph = VersionedHandle<PlayableGraph, kGraphHandleKind>;
using HPlayableOutput = VersionedHandle<PlayableOutput, kOutputHandleKind>;

inline constexpr HPlayable kNullPlayableHandle{nullptr, 10};
inline constexpr HPlayableGraph kNullGraphHandle{nullptr, 69};

// The three slot pools; made with the director manager and freed with it.
void CreateHandleSlotPools();
void DestroyHandleSlotPools();

// The object's slot (made on the first request) pointing at the object, and its current version.
uint32_t AcquireHandleSlot(HandleKind kind, HandleSlot*& slot, void* object);
// Invalidates every handle of the slot and returns it to its pool; the pointer becomes null.
void ReleaseHandleSlot(HandleKind kind, HandleSlot*& slot);

template<HandleKind Kind, typename T>
VersionedHandle<T, Kind> MakeHandle(HandleSlot*& slot, T* object)
{
    const uint32_t version = AcquireHandleSlot(Kind, slot, object);
    return {slot, version};
}
