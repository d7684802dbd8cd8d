#pragma once

// Local poses written into one hierarchy by slot, with the change systems
// marked once for all of them. The slots a caller writes are found once for a
// hierarchy's layout (TransformPoseRig), together with every slot below them,
// parents first. Each setter stores a value that differs and gathers the
// change kinds of its slot; Mark then goes over the rig's slots once, marking
// each for its own kinds and its parents' (the caller then queues the
// hierarchy, as with the setters that take a mask). A rig of leaves has no
// kinds to pass down: each slot is marked as it is written. The kinds are
// gathered in the rig, so that a batch made every frame allocates nothing.
// The rig keeps its rotations' list, and reads its values as one run when
// they are one, so that a batch of every rotation walks them in step. Where
// the run's slots are a span of one interest word, the rig keeps that word and
// the change bits every slot of the span holds, while the hierarchy's counts
// stay, so that marking the run reads neither line again.

#include <cstdint>
#include <initializer_list>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Objects/Transform/TransformRotationStore.h"

// A value a caller writes into a hierarchy's slot, by the value's index in the caller's own arrays.
struct TransformPoseSlot
{
    uint32_t slot;
    uint32_t value;
};

// The slots a caller's batches write in one hierarchy, with every slot below them, listed parents first.
class TransformPoseRig
{
public:
    // The rig of every slot of the lists (repeats allowed); rotations are those SetLocalRotations writes.
    void Find(const TransformHierarchy& hierarchy, const dynamic_array<TransformPoseSlot>& rotations,
              std::initializer_list<const dynamic_array<TransformPoseSlot>*> others = {});
    // Found for the hierarchy as its layout stands; any change of slots needs Find again.
    bool IsFoundFor(const TransformHierarchy& hierarchy) const
    {
        return m_Hierarchy == &hierarchy && m_LayoutVersion == hierarchy.layoutVersion;
    }
    // The run of the rotations when they are values 0 to valueCount - 1 in order, each to its own slot of the
    // hierarchy the rig is found for; count zero otherwise.
    TransformRotationRun RotationRunOf(TransformHierarchy& hierarchy, uint32_t valueCount) const
    {
        if (m_RotationRun.firstValue != 0 || m_RotationRun.count != valueCount || valueCount == 0)
            return {};
        return {reinterpret_cast<char*>(hierarchy.poses), m_RotationOffsets.data(), valueCount,
                m_RotationRun.firstSlot, m_Found};
    }

private:
    friend class TransformPoseBatch;
    void FindRotationRun();
    void FindSpanInterest(const TransformHierarchy& hierarchy);
    bool HasOneSpanInterest(const TransformHierarchy& hierarchy)
    {
        if (m_SpanInterestCount != hierarchy.interestCount)
            FindSpanInterest(hierarchy);
        return m_SpanInterestOne;
    }
    // What a batch reads each time comes first, together.
    const TransformHierarchy* m_Hierarchy = nullptr;
    uint64_t m_LayoutVersion = 0;
    // When the rotations' values run in order to distinct slots, at most kMaxRunCount: value firstValue + i goes to
    // the pose at byte m_RotationOffsets[i] of the hierarchy's poses (count zero when they do not), and the slots
    // are every one of [firstSlot, firstSlot + count) unless firstSlot is kNoSpan.
    static constexpr uint32_t kMaxRunCount = TransformRotationRun::kMostRotations;
    struct Run
    {
        static constexpr uint32_t kNoSpan = TransformRotationRun::kNoSpan;
        uint32_t firstValue = 0;
        uint32_t count = 0;
        uint32_t firstSlot = kNoSpan;
    } m_RotationRun;
    // No slot of the rig lies below another (so each is a leaf): a write marks its own slot alone, at once.
    bool m_Leaves = true;
    // This find's own number (TransformRotationRun::foundBy).
    uint64_t m_Found = 0;
    // Whether every slot of the run's span has one interest word, m_SpanInterest; found for the hierarchy's interest
    // count m_SpanInterestCount, and again when the count moves.
    bool m_SpanInterestOne = false;
    uint64_t m_SpanInterestCount = 0;
    uint64_t m_SpanInterest = 0;
    // Bits every change word of the span held while the hierarchy's clear count was m_SpanHeldCount.
    uint64_t m_SpanHeldCount = 0;
    uint64_t m_SpanHeld = 0;
    dynamic_array<uint32_t> m_RotationOffsets{kMemTransform};
    // Per slot of the hierarchy; every own kind is zero between batches.
    dynamic_array<TransformRigSlotKinds> m_Kinds{kMemTransform};
    dynamic_array<TransformRigSlot> m_Slots{kMemTransform};
    dynamic_array<TransformPoseSlot> m_Rotations{kMemTransform};
};

class TransformPoseBatch
{
public:
    // The rig must be found for the hierarchy; only its slots are written.
    TransformPoseBatch(TransformHierarchy& hierarchy, TransformPoseRig& rig)
        : m_Hierarchy(hierarchy), m_Rig(rig), m_Poses(hierarchy.poses),
          m_RotationKinds(hierarchy.positionInterest | hierarchy.rotationInterest),
          m_Gathered{hierarchy.changedSystems, hierarchy.interestedSystems, rig.m_Kinds.data(), rig.m_Leaves}
    {
    }

    void SetLocalPosition(uint32_t slot, const Vector3f& position);
    // Stored as Transform::SetLocalRotation stores it.
    void SetLocalRotation(uint32_t slot, const Quaternionf& rotation) { StoreRotation(m_Gathered, slot, rotation); }
    // SetLocalRotation of each value of the rig's rotations whose flag is set (values: x, y, z and w of each), four
    // at a time, with the same results bit for bit.
    void SetLocalRotations(const float* values, const bool* written);
    // What SetLocalRotations leaves to mark after it stored every rotation of the rig's run, where the run's
    // rotations were stored already: bit i set for each rotation i stored (RotationRunOf).
    void MarkRotationRunStored(uint64_t stored);
    void SetLocalScale(uint32_t slot, const Vector3f& scale);
    void Mark()
    {
        if (m_Gathered.changed && !m_Gathered.leaves)
            MarkRig();
        m_Hierarchy.pendingSystems |= m_Gathered.pending;
        m_Gathered.pending = 0;
        m_Gathered.changed = false;
    }

    // Off, SetLocalRotations stores each rotation as SetLocalRotation does (the tests compare both ways).
    static void SetFourAtATime(bool enabled);
    // Off, the marks of a run over a span read each slot's interest and change words even where the rig kept what
    // the span's words hold.
    static void SetSpanWordsKeptAllowed(bool allowed);

private:
    // Where the change kinds of stored values go. A batch of many values works on a local copy, which stays in
    // registers: the stores of values could alias the members.
    struct Gathered
    {
        uint64_t* changedSystems;
        const uint64_t* interestedSystems;
        TransformRigSlotKinds* kinds;
        bool leaves;
        bool changed = false;
        // The bits marked at once.
        uint64_t pending = 0;

        // The change kinds of a value stored at the slot: marked at once on a rig of leaves, else gathered for Mark.
        void Add(uint32_t slot, uint64_t slotKinds)
        {
            if (leaves)
                pending |= MarkSlot(changedSystems, interestedSystems, slot, slotKinds);
            else
                kinds[slot].own |= slotKinds;
            changed = true;
        }
    };

    void StoreRotation(Gathered& gathered, uint32_t slot, const Quaternionf& rotation)
    {
        const Quaternionf normalized = StoredRotation(rotation);
        Quaternionf& stored = m_Poses[slot].localRotation;
        if (stored == normalized)
            return;
        stored = normalized;
        gathered.Add(slot, m_RotationKinds);
    }

    // Store the rig's rotations and gather their change kinds: each written one of its list, or every one of its run
    // (values at the run's first).
    void StorePairs(const float* values, const bool* written);
    void StoreRun(const float* values);
    // Marks each slot of the rig for its gathered kinds and its parents'.
    void MarkRig();
    // Marks every slot of the run's span, each of the rig's one span interest, by marks (taken from that interest);
    // the bits set.
    uint64_t MarkSpanOfOneInterest(uint64_t marks);

    TransformHierarchy& m_Hierarchy;
    TransformPoseRig& m_Rig;
    // The hierarchy's poses and the change kinds a rotation marks, read once for a rig's every bone.
    TransformPose* m_Poses;
    uint64_t m_RotationKinds;
    Gathered m_Gathered;
};
