#pragma once

// Tells change systems (renderers, physics, layout...) which transforms moved
// since they last looked. Each system owns one bit of a 64-bit mask; pose and
// tree operations set the bits of the interested systems for the changed
// transform's subtree in the hierarchy's per-slot masks; a system gathers and
// clears its bits later, on the job workers. Hierarchies holding pending bits
// sit in a dirty list, so that gathering never visits clean ones.
//
// Registration, marking and queueing are main-thread only; batch callbacks of
// a gathering may run on several workers at once.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/IntHashMap.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Objects/Transform/TransformAccess.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"

struct ClassTypeRecord;
class Transform;

// Registration flags: bit i asks for the changes of interest kind i.
enum TransformChangeInterestFlags : uint32_t
{
    kTransformInterestPosition = 1 << 0,
    kTransformInterestRotation = 1 << 1,
    kTransformInterestScale = 1 << 2,
    // Marked only by the system's owner.
    kTransformInterestOwner = 1 << 3,
    kTransformInterestParent = 1 << 4,
    kTransformInterestSiblingOrder = 1 << 5,
    // Marked when a pose setter's caller passes this kind's mask (animation).
    kTransformInterestAnimation = 1 << 6,
    kTransformInterestPositionRotationScale = 7,
};

// A slot of a rig of transforms written together: its parent's slot when the parent is in the rig, else -1.
struct TransformRigSlot
{
    uint32_t slot;
    int32_t parent;
};

// The change kinds gathered for a slot of a rig, and those with its parents' taken in.
struct TransformRigSlotKinds
{
    uint64_t own;
    uint64_t withParents;
};

// Marks one slot by mask AND its interest; the bits set, for the hierarchy's pending bits.
[[gnu::always_inline]] inline uint64_t MarkSlot(uint64_t* changedSystems, const uint64_t* interestedSystems,
                                                uint32_t slot, uint64_t mask)
{
    const uint64_t bits = mask & interestedSystems[slot];
    changedSystems[slot] |= bits;
    return bits;
}

// MarkSlot of every slot of [first, first + count), four at a time; the bits set.
[[gnu::always_inline]] inline uint64_t MarkSlots(uint64_t* changedSystems, const uint64_t* interestedSystems,
                                                 uint32_t first, uint32_t count, uint64_t mask)
{
    typedef uint64_t TwoMasks __attribute__((vector_size(16)));
    const TwoMasks masks = {mask, mask};
    TwoMasks bits = {0, 0};
    uint64_t* changed = changedSystems + first;
    const uint64_t* interested = interestedSystems + first;
    uint64_t* const end = changed + count;
    const auto markTwo = [&](size_t at) {
        TwoMasks interest, marks;
        std::memcpy(&interest, interested + at, sizeof(interest));
        std::memcpy(&marks, changed + at, sizeof(marks));
        const TwoMasks marked = masks & interest;
        marks |= marked;
        std::memcpy(changed + at, &marks, sizeof(marks));
        bits |= marked;
    };
    for (; end - changed >= 4; changed += 4, interested += 4)
    {
        markTwo(0);
        markTwo(2);
    }
    uint64_t pending = bits[0] | bits[1];
    for (; changed != end; ++changed, ++interested)
        pending |= MarkSlot(changed, interested, 0, mask);
    return pending;
}

class TransformChangeDispatch
{
public:
    static constexpr int kMaxSystems = 64;
    static constexpr int kInterestKindCount = 7;
    // Entries handed to a batch callback at a time.
    static constexpr int kBatchSize = 32;
    static constexpr const char* kHasChangedDeprecatedSystemName = "gHasChangedDeprecatedSystem";

    // Receives up to kBatchSize gathered transforms with the bits cleared for each.
    using BatchCallback = void (*)(void* userData, int jobIndex, const TransformAccess* accesses, const uint64_t* masks,
                                   int count);
    using DoneCallback = void (*)(void* userData);

    explicit TransformChangeDispatch(MemLabelId label);
    ~TransformChangeDispatch();
    TransformChangeDispatch(const TransformChangeDispatch&) = delete;
    TransformChangeDispatch& operator=(const TransformChangeDispatch&) = delete;

    // Systems ---------------------------------------------------------------

    // The id (0 to 63) of a new system, or -1 when all are taken.
    int RegisterSystem(const char* name, uint32_t interestFlags);
    // The system is also interested in every Transform of the class or a class
    // derived from it, or whose GameObject carries a component of those classes.
    int RegisterSystemForClass(const char* name, const ClassTypeRecord& classRecord, uint32_t interestFlags);
    // Frees the system and sets the id to -1; -1 is ignored.
    void UnregisterSystem(int& systemId);
    const char* GetSystemName(int systemId) const;
    // OR of the systems registered for the flagged kinds.
    uint64_t CombineInterestMasks(uint32_t interestFlags) const;
    uint64_t GetDeprecatedSystemMask() const { return m_DeprecatedSystemMask; }

    // Interest of one transform (an id outside 0..63, such as -1, does nothing / is never interested).
    void SetSystemInterested(TransformHierarchy& hierarchy, uint32_t slot, int systemId, bool interested) const;
    static bool IsSystemInterested(const TransformHierarchy& hierarchy, uint32_t slot, int systemId);
    // Replaces the class-based part of the slot's interest by what its
    // Transform's class and the other components of its game object ask for.
    void ApplyClassInterest(TransformHierarchy& hierarchy, uint32_t slot) const;
    // Adds the interest of systems registered for the class of a component just added.
    void AddClassInterest(TransformHierarchy& hierarchy, uint32_t slot, uint32_t runtimeTypeIndex) const;
    // Whether a system registered for the class (or a base) of this runtime type index.
    bool HasClassInterest(uint32_t runtimeTypeIndex) const;

    // Marking ---------------------------------------------------------------

    // Sets mask AND each transform's interest in the subtree of slot, then queues the hierarchy.
    void MarkSubtree(TransformHierarchy& hierarchy, uint32_t slot, uint64_t mask);
    // The same; the caller queues the hierarchy.
    void MarkSubtreeWithoutQueue(TransformHierarchy& hierarchy, uint32_t slot, uint64_t mask);
    // Marks each slot of a rig, listed parents first, by its own kinds and by its parents' (kinds indexed by
    // slot; every own kind is zero again after), in one pass; the caller queues the hierarchy.
    void MarkRigWithoutQueue(TransformHierarchy& hierarchy, const TransformRigSlot* slots, size_t count,
                             TransformRigSlotKinds* kinds);
    // Lists a hierarchy with pending bits (other than the has-changed flag's) for gathering.
    void QueueHierarchy(TransformHierarchy& hierarchy)
    {
        m_PendingSystems |= hierarchy.pendingSystems;
        if (hierarchy.dirtyListSlot == TransformHierarchy::kNotInDirtyList &&
            (hierarchy.pendingSystems & ~m_DeprecatedSystemMask) != 0)
            AddToDirtyList(hierarchy);
    }
    void QueueTransformHierarchy(const Transform& transform);

    // Gathering -------------------------------------------------------------

    // Clears the mask's bits in every dirty hierarchy, handing the changed
    // transforms to batchCallback; doneCallback runs on this thread at the end,
    // also when nothing was pending.
    void VisitChangedTransforms(uint64_t systemMask, BatchCallback batchCallback, void* userData,
                                DoneCallback doneCallback);
    size_t GetAndClearChangedTransforms(int systemId, dynamic_array<TransformAccess>& changed);
    size_t GetChangedTransformsForSystems(uint64_t systemMask, dynamic_array<TransformAccess>& changed,
                                          dynamic_array<uint64_t>& masks);
    // Whether any transform had a pending bit of the mask; the bits are cleared.
    bool ClearChangesForSystems(uint64_t systemMask);

    // For the hierarchy storage -----------------------------------------------

    void CopyInterestMasksInto(TransformHierarchy& hierarchy) const;
    void RemoveFromDirtyList(TransformHierarchy& hierarchy);
    size_t GetDirtyListSize() const { return m_DirtyList.size(); }
    uint64_t GetPendingSystems() const { return m_PendingSystems; }

private:
    struct GatherHeader;
    struct GatherJob;
    // Gathers over fewer transforms run on the calling thread: waking the workers costs more than the walk.
    static constexpr size_t kMinSlotsForGatherJobs = 2048;
    static void GatherJobRun(void* job);
    // The transforms of the listed hierarchies, the most a gather walks.
    size_t CountDirtySlots() const;
    void CompactDirtyList(GatherJob* jobs, int jobCount);
    uint64_t ClassInterestOf(uint32_t runtimeTypeIndex) const;
    void AddToDirtyList(TransformHierarchy& hierarchy);

    MemLabelId m_Label;
    uint64_t m_PendingSystems = 0;
    dynamic_array<TransformHierarchy*> m_DirtyList;
    uint64_t m_InterestMasks[kInterestKindCount] = {};
    uint64_t m_RegisteredSystems = 0;
    core::string* m_SystemNames;
    uint64_t m_ClassInterestSystems = 0;
    IntHashMap<uint64_t> m_ClassInterest;
    uint64_t m_DeprecatedSystemMask = 0;
};

// Made by a runtime initializer; exists for the whole run.
TransformChangeDispatch& GetTransformChangeDispatch();
