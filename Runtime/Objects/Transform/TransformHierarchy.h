#pragma once

// One block of parallel arrays, indexed by slot, holding the poses, the tree
// links and the change bits of every transform under one root.
//
// Slot 0 is the root. The used slots form a chain through nextIndex and
// prevIndex in depth-first pre-order, so the subtree of slot s is the
// subtreeSize[s] chain entries from s. The free slots form a second chain
// through the same arrays, headed by firstFree.

#include <cstdint>

#include "Runtime/Core/Allocator/MemoryLabels.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Objects/Transform/TransformAccess.h"
#include "Runtime/Objects/Transform/TransformType.h"

class Renderer;
class Transform;

// A local pose as three float4 values; the fourth components of position and scale have no meaning.
struct alignas(16) TransformPose
{
    Vector4f localPosition;
    Quaternionf localRotation;
    Vector4f localScale;
};
static_assert(sizeof(TransformPose) == 48);

struct TransformHierarchy
{
    uint32_t capacity;
    int32_t firstFree;
    TransformPose* poses;
    int32_t* parentIndex;
    uint32_t* subtreeSize;
    Transform** transforms;
    // Position in the change dispatch's dirty list; kNotInDirtyList, or kDirtyListDeciding while gathering.
    int32_t dirtyListSlot;
    // Change bits set in this hierarchy and not yet gathered.
    uint64_t pendingSystems;
    // The change dispatch's interest masks of the position, rotation and scale kinds.
    uint64_t positionInterest;
    uint64_t rotationInterest;
    uint64_t scaleInterest;
    uint64_t* changedSystems;
    uint64_t* interestedSystems;
    // Move at every write of an interest word (NoteInterestWritten) and at every clear of a change bit
    // (NoteChangesCleared): a reader that kept what the words hold may keep it while the count stays.
    uint64_t interestCount;
    uint64_t changeClearCount;
    // Changes whenever a slot is given to another transform or freed; drawn from one process-wide sequence, so
    // that no two hierarchies, not even one made where another was freed, ever hold the same value. A reader
    // that cached which slot a transform has may keep it while the value stays.
    uint64_t layoutVersion;
    uint32_t* hierarchySystems;
    // The renderer the renderer updater watches at the slot, or null (none, or
    // not yet known after an instantiation copy): its visits need no
    // component lookup. Moves with the slot; a watcher clears it when it stops.
    Renderer** renderers;
    uint32_t* transformType;
    int32_t* nextIndex;
    int32_t* prevIndex;
    MemLabelId memoryLabel;

    static constexpr int32_t kNotInDirtyList = -1;
    static constexpr int32_t kDirtyListDeciding = -2;
};

inline void NoteInterestWritten(TransformHierarchy& hierarchy)
{
    ++hierarchy.interestCount;
}

inline void NoteChangesCleared(TransformHierarchy& hierarchy)
{
    ++hierarchy.changeClearCount;
}

// Lifetime ----------------------------------------------------------------

// Gives the hierarchy a layout version no hierarchy has had.
void ChangeTransformHierarchyLayout(TransformHierarchy& hierarchy);

// A block of capacity (at least 1) free slots.
TransformHierarchy* CreateTransformHierarchy(uint32_t capacity, MemLabelId label);
// Leaves the dirty list and frees the block; null is ignored.
void DestroyTransformHierarchy(TransformHierarchy* hierarchy);
// Writes every pose back into its Transform's serialized fields, clears the
// Transforms' accesses and destroys the hierarchy of the transform.
void DestroyTransformHierarchyKeepValues(Transform& transform);
// Rebuilds the hierarchy of the transform's root with another capacity.
void ResizeTransformHierarchy(Transform& transform, uint32_t newCapacity);
// Grows the hierarchy to twice the needed count when extraCount more transforms would not fit.
void EnsureTransformHierarchyCapacity(Transform& transform, uint32_t extraCount);
// Gives the whole tree of the transform's root a new hierarchy of its exact size.
void BuildTransformHierarchy(Transform& transform);

// Copies -------------------------------------------------------------------

// Copies the subtree of sourceSlot into free slots of destination, in
// depth-first order; returns the first and last slots taken. Parent indices
// are left to RepointTransforms. cloneMode: a copy made by instantiation, whose
// change interests are filtered.
void CopySubtreeToFreeSlots(const TransformHierarchy& source, uint32_t sourceSlot, TransformHierarchy& destination,
                            uint32_t& firstOut, uint32_t& lastOut, uint64_t systemFilter, uint64_t extraChanged,
                            uint32_t hierarchySystemFilter, bool cloneMode);
// The same into a hierarchy just created: slots 0 to n-1.
void CopySubtreeToNewHierarchy(const TransformHierarchy& source, uint32_t sourceSlot, TransformHierarchy& destination,
                               uint64_t systemFilter, uint64_t extraChanged, uint32_t hierarchySystemFilter,
                               bool cloneMode);

// Chains ---------------------------------------------------------------------

void LinkChainAfter(TransformHierarchy& hierarchy, int32_t afterSlot, int32_t first, int32_t last);
void UnlinkChain(TransformHierarchy& hierarchy, int32_t first, int32_t last);
// Puts the chain at the head of the free list; the slots keep their stale contents.
void ReleaseChain(TransformHierarchy& hierarchy, int32_t first, int32_t last);
// Adds delta to the subtree size of the slot and of every ancestor.
void AddToSubtreeSizes(TransformHierarchy& hierarchy, int32_t slot, int32_t delta);
// Points each Transform of the subtree of firstSlot at its slot and writes its parent index.
void RepointTransforms(TransformHierarchy& hierarchy, uint32_t firstSlot);
// After a clone-mode copy: each clone in the chain from firstSlot to its end
// gets its access, its father and its children, mapped from the sources'.
void RepointClonedTransforms(TransformHierarchy& hierarchy, Transform* const* sources,
                             const int32_t* cloneSlotOfSourceSlot, uint32_t firstSlot);
// The slot of the transform's last descendant in depth-first order (its own slot without children).
uint32_t GetLastDescendant(const Transform& transform);

// Transform types --------------------------------------------------------------

uint32_t CalculateTransformType(const Vector4f& localScale);

// A position or scale as a slot stores it (w is 0).
inline Vector4f ToVector4(const Vector3f& v)
{
    return Vector4f(v.x, v.y, v.z, 0.0f);
}
uint32_t CalculateTransformType(const TransformHierarchy& hierarchy, uint32_t slot);
void UpdateTransformType(TransformHierarchy& hierarchy, uint32_t slot);
// The type of the slot combined with those of all its ancestors.
uint32_t CalculateGlobalTransformType(const TransformHierarchy& hierarchy, uint32_t slot);
