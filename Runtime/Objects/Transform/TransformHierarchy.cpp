/*
 * Stores each tree of transforms in one block of parallel arrays, a slot per transform, and keeps
 * the arrays and the Transform objects in agreement. nextIndex and prevIndex thread the used slots
 * in depth-first pre-order from slot 0, while the free slots form a second chain from firstFree. A
 * block is filled from the objects or copied from another block; after a copy, the transforms must
 * be repointed before the old block goes. The functions that link and unlink chains touch only the
 * links, so parentIndex, subtreeSize and the layout version are left to their callers.
 */
#include "Runtime/Objects/Transform/TransformHierarchy.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"
#include "Runtime/Objects/Transform/TransformHierarchyChangeDispatch.h"

namespace
{
// The alignment must be a power of two. Offset 13 aligned to 8 gives 20 & ~7, which is 16.
size_t AlignUp(size_t offset, size_t alignment)
{
    return (offset + alignment - 1) & ~(alignment - 1);
}

// Reserves count elements of T at the next suitably aligned offset.
template<typename T>
size_t Reserve(size_t& offset, uint32_t count)
{
    // From offset 20, three 8-byte elements start at 24 and leave the offset at 48.
    size_t start = AlignUp(offset, alignof(T));
    offset = start + sizeof(T) * count;
    return start;
}

template<typename T>
T* At(char* block, size_t offset)
{
    return reinterpret_cast<T*>(block + offset);
}

Transform* FindRoot(Transform& transform)
{
    Transform* root = &transform;
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    return root;
}

// A transform without a hierarchy gives -1, which is what kNoTransformSlot converts to.
int32_t SlotOf(const Transform* transform)
{
    return static_cast<int32_t>(transform->GetTransformAccess().index);
}

// Whether the child array's entry is a child the tree walks: loaded data that
// skipped the consistency check may hold a null entry or a Transform whose
// father is another, even this one's own ancestor, and walking it would never end.
bool IsLinkedChild(const Transform& parent, const Transform* child)
{
    return child != nullptr && child->GetParent() == &parent;
}

// The transforms of the tree below and with transform, through linked children.
uint32_t CountTree(const Transform& transform)
{
    // The result becomes the capacity of the block that BuildSlots fills, so both must pick
    // children by the same IsLinkedChild test, or slots would run past the arrays.
    uint32_t count = 1;
    for (size_t i = 0; i < transform.GetChildCount(); ++i)
        if (IsLinkedChild(transform, transform.GetChild(i)))
            count += CountTree(*transform.GetChild(i));
    return count;
}

// Assigns slots in depth-first pre-order from next onward; returns the next free slot.
uint32_t BuildSlots(TransformHierarchy& hierarchy, Transform& transform, int32_t parentSlot, uint32_t next)
{
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    // Slots are numbered in the order they are visited, so the successor of slot i is i + 1. That
    // is how CreateTransformHierarchy links a new block, which is why no links are written here.
    const uint32_t slot = next++;
    // Read before SetTransformAccess replaces it, since it is the only way to the old slot's data.
    const TransformAccess old = transform.GetTransformAccess();
    hierarchy.transforms[slot] = &transform;
    hierarchy.parentIndex[slot] = parentSlot;
    transform.SetTransformAccess(TransformAccess{&hierarchy, slot});
    if (old.hierarchy != nullptr)
    {
        // The block copied from keeps its slots, no longer the transform's.
        if (old.hierarchy != &hierarchy)
            ChangeTransformHierarchyLayout(*old.hierarchy);
        // The old block holds the live pose and the bits not yet gathered, so both are taken from
        // there and not from the object's own fields.
        const TransformHierarchy& from = *old.hierarchy;
        hierarchy.poses[slot] = from.poses[old.index];
        hierarchy.transformType[slot] = from.transformType[old.index];
        hierarchy.changedSystems[slot] = from.changedSystems[old.index];
        hierarchy.interestedSystems[slot] = from.interestedSystems[old.index];
        NoteInterestWritten(hierarchy);
        NoteChangesCleared(hierarchy);
        hierarchy.hierarchySystems[slot] = from.hierarchySystems[old.index];
        hierarchy.renderers[slot] = from.renderers[old.index];
    }
    else
    {
        // A transform that had no block starts from the local values stored in the object.
        TransformPose& pose = hierarchy.poses[slot];
        pose.localPosition = ToVector4(transform.m_LocalPosition);
        pose.localRotation = transform.m_LocalRotation;
        pose.localScale = ToVector4(transform.m_LocalScale);
        UpdateTransformType(hierarchy, slot);
        const uint64_t deprecated = dispatch.GetDeprecatedSystemMask();
        // The deprecated system alone sees a new transform as changed. Interest of
        // class-registered systems is added by ApplyClassInterest below, which reads
        // transforms[slot] and so needs it set by now.
        hierarchy.changedSystems[slot] = deprecated;
        hierarchy.interestedSystems[slot] = deprecated;
        NoteInterestWritten(hierarchy);
        NoteChangesCleared(hierarchy);
        hierarchy.hierarchySystems[slot] = 0;
        hierarchy.renderers[slot] = nullptr;
        dispatch.ApplyClassInterest(hierarchy, slot);
    }
    GetTransformHierarchyChangeDispatch().ApplyClassInterest(hierarchy, slot);
    hierarchy.pendingSystems |= hierarchy.changedSystems[slot];
    for (size_t i = 0; i < transform.GetChildCount(); ++i)
        if (IsLinkedChild(transform, transform.GetChild(i)))
            next = BuildSlots(hierarchy, *transform.GetChild(i), static_cast<int32_t>(slot), next);
    // Known only once the children have their slots. For a root with children A and B, where A has
    // one child, A takes slot 1 and returns 3, giving it size 2; the root returns 4 and gets size
    // 4.
    hierarchy.subtreeSize[slot] = next - slot;
    return next;
}

// Copies one slot except for its links and parentIndex, because slot numbers differ between the
// blocks. The filters and extraChanged apply in clone mode only.
void CopySlot(const TransformHierarchy& source, uint32_t s, TransformHierarchy& destination, uint32_t d,
              uint64_t systemFilter, uint64_t extraChanged, uint32_t hierarchySystemFilter, bool cloneMode)
{
    destination.poses[d] = source.poses[s];
    destination.transformType[d] = source.transformType[s];
    destination.subtreeSize[d] = source.subtreeSize[s];
    destination.transforms[d] = source.transforms[s];
    if (cloneMode)
    {
        const uint64_t interested = systemFilter & source.interestedSystems[s];
        destination.interestedSystems[d] = interested;
        // With filter 0b111, interest 0b011, changed 0b100 and extraChanged 0b010, the clone gets
        // interest 0b011 and changed 0b010: a change counts only for a system that is interested.
        destination.changedSystems[d] = interested & (extraChanged | source.changedSystems[s]);
        destination.hierarchySystems[d] = hierarchySystemFilter & source.hierarchySystems[s];
        // The clone's renderer is another object: its watch fills the slot.
        destination.renderers[d] = nullptr;
    }
    else
    {
        destination.interestedSystems[d] = source.interestedSystems[s];
        destination.changedSystems[d] = source.interestedSystems[s] & source.changedSystems[s];
        destination.hierarchySystems[d] = source.hierarchySystems[s];
        destination.renderers[d] = source.renderers[s];
    }
    NoteInterestWritten(destination);
    NoteChangesCleared(destination);
    // Collected here so that queueing the destination afterwards finds the bits that came with the
    // slots.
    destination.pendingSystems |= destination.changedSystems[d];
}

// Replaces the tree's hierarchy by a copy into a new block of the capacity.
void RebuildInto(Transform& root, uint32_t newCapacity)
{
    TransformHierarchy* old = root.GetTransformAccess().hierarchy;
    TransformHierarchy* rebuilt = CreateTransformHierarchy(newCapacity, root.GetMemoryLabel());
    // Copies from the root into an unused block, so the slots come out numbered in thread order
    // and the root is in slot 0 again. The zero filters have no effect because cloneMode is false.
    CopySubtreeToNewHierarchy(*old, 0, *rebuilt, 0, 0, 0, false);
    // Must precede the destruction below, or the transforms would point into freed memory.
    RepointTransforms(*rebuilt, 0);
    DestroyTransformHierarchy(old);
    // Destroying the old block took it off the dirty list, so the new one has to be queued for the
    // pending bits it inherited.
    GetTransformChangeDispatch().QueueHierarchy(*rebuilt);
    GetTransformHierarchyChangeDispatch().DispatchSelfAndAllChildren(*rebuilt, 0, kHierarchyEventRebuilt);
}
}

void ChangeTransformHierarchyLayout(TransformHierarchy& hierarchy)
{
    // One counter serves all hierarchies, so a version seen on one block does not come back on
    // another, even one allocated at the same address. Relaxed order is enough for handing out
    // distinct numbers.
    static std::atomic<uint64_t> s_LastLayoutVersion{0};
    hierarchy.layoutVersion = s_LastLayoutVersion.fetch_add(1, std::memory_order_relaxed) + 1;
}

TransformHierarchy* CreateTransformHierarchy(uint32_t capacity, MemLabelId label)
{
    // Ending the free chain below writes to slot capacity - 1, so at least one slot must exist.
    if (capacity < 1)
        capacity = 1;
    // The block and its poses start on a cache line: a pose batch reads the header's first two lines alone.
    constexpr size_t kLine = 64;
    size_t offset = (sizeof(TransformHierarchy) + kLine - 1) & ~(kLine - 1);
    // The offsets are worked out first to learn the total size; a single allocation then holds
    // header and arrays, and a single free releases them.
    const size_t poses = Reserve<TransformPose>(offset, capacity);
    const size_t parents = Reserve<int32_t>(offset, capacity);
    const size_t subtrees = Reserve<uint32_t>(offset, capacity);
    const size_t transforms = Reserve<Transform*>(offset, capacity);
    const size_t types = Reserve<uint32_t>(offset, capacity);
    const size_t changed = Reserve<uint64_t>(offset, capacity);
    const size_t interested = Reserve<uint64_t>(offset, capacity);
    const size_t hierarchySystems = Reserve<uint32_t>(offset, capacity);
    const size_t renderers = Reserve<Renderer*>(offset, capacity);
    const size_t next = Reserve<int32_t>(offset, capacity);
    const size_t prev = Reserve<int32_t>(offset, capacity);

    char* block = static_cast<char*>(FENRA_MALLOC_ALIGNED(label, offset, kLine));
    TransformHierarchy* hierarchy = new (block) TransformHierarchy{};
    hierarchy->capacity = capacity;
    hierarchy->poses = At<TransformPose>(block, poses);
    hierarchy->parentIndex = At<int32_t>(block, parents);
    hierarchy->subtreeSize = At<uint32_t>(block, subtrees);
    hierarchy->transforms = At<Transform*>(block, transforms);
    hierarchy->transformType = At<uint32_t>(block, types);
    hierarchy->changedSystems = At<uint64_t>(block, changed);
    hierarchy->interestedSystems = At<uint64_t>(block, interested);
    hierarchy->hierarchySystems = At<uint32_t>(block, hierarchySystems);
    hierarchy->renderers = At<Renderer*>(block, renderers);
    hierarchy->nextIndex = At<int32_t>(block, next);
    hierarchy->prevIndex = At<int32_t>(block, prev);
    hierarchy->memoryLabel = label;
    // Slots are written before they are read; clear the masks so that a stale bit never leaks.
    std::memset(hierarchy->transforms, 0, sizeof(Transform*) * capacity);
    std::memset(hierarchy->changedSystems, 0, sizeof(uint64_t) * capacity);
    std::memset(hierarchy->interestedSystems, 0, sizeof(uint64_t) * capacity);
    std::memset(hierarchy->hierarchySystems, 0, sizeof(uint32_t) * capacity);
    std::memset(hierarchy->renderers, 0, sizeof(Renderer*) * capacity);

    // All slots start out as one free chain. For capacity 3, next becomes 1, 2, -1 and prev -1, 0,
    // 1.
    for (uint32_t i = 0; i < capacity; ++i)
    {
        hierarchy->nextIndex[i] = static_cast<int32_t>(i) + 1;
        hierarchy->prevIndex[i] = static_cast<int32_t>(i) - 1;
    }
    hierarchy->nextIndex[capacity - 1] = -1;
    hierarchy->firstFree = 0;
    hierarchy->dirtyListSlot = TransformHierarchy::kNotInDirtyList;
    hierarchy->pendingSystems = 0;
    ChangeTransformHierarchyLayout(*hierarchy);
    GetTransformChangeDispatch().CopyInterestMasksInto(*hierarchy);
    return hierarchy;
}

void DestroyTransformHierarchy(TransformHierarchy* hierarchy)
{
    if (hierarchy == nullptr)
        return;
    // The dirty list holds a plain pointer to the block, so the entry has to go before the memory
    // does.
    if (hierarchy->dirtyListSlot != TransformHierarchy::kNotInDirtyList)
        GetTransformChangeDispatch().RemoveFromDirtyList(*hierarchy);
    // The label lives inside the block and is needed after the destructor has run.
    const MemLabelId label = hierarchy->memoryLabel;
    hierarchy->~TransformHierarchy();
    FENRA_FREE(label, hierarchy);
}

// Hands the values back to the Transform objects and drops the block. A later
// BuildTransformHierarchy finds null accesses and starts from the objects' own fields.
void DestroyTransformHierarchyKeepValues(Transform& transform)
{
    TransformHierarchy* hierarchy = transform.GetTransformAccess().hierarchy;
    if (hierarchy == nullptr)
        return;
    int32_t slot = 0;
    for (uint32_t i = 0; i < hierarchy->subtreeSize[0]; ++i, slot = hierarchy->nextIndex[slot])
    {
        Transform* owner = hierarchy->transforms[slot];
        // Has to run while the transform still refers to its slot, hence before its access is
        // reset.
        owner->SyncSerializedPose();
        owner->SetTransformAccess(kNullTransformAccess);
    }
    DestroyTransformHierarchy(hierarchy);
}

// The new capacity must hold the whole tree, because the copy takes free slots without checking
// for the end of the chain. The block is replaced, so hierarchy pointers and slots read before the
// call are stale after it.
void ResizeTransformHierarchy(Transform& transform, uint32_t newCapacity)
{
    const TransformHierarchy* hierarchy = transform.GetTransformAccess().hierarchy;
    if (hierarchy == nullptr || newCapacity == hierarchy->capacity)
        return;
    RebuildInto(*FindRoot(transform), newCapacity);
}

void EnsureTransformHierarchyCapacity(Transform& transform, uint32_t extraCount)
{
    const TransformHierarchy* hierarchy = transform.GetTransformAccess().hierarchy;
    if (hierarchy == nullptr)
        return;
    const uint32_t needed = hierarchy->subtreeSize[0] + extraCount;
    // Doubling leaves room for later additions, so that not each one copies the block: 6 used and
    // 3 extra exceed a capacity of 8 and give 18.
    if (needed > hierarchy->capacity)
        ResizeTransformHierarchy(transform, needed * 2);
}

void BuildTransformHierarchy(Transform& transform)
{
    Transform& root = *FindRoot(transform);
    // Has to be read now, since BuildSlots points the root at the new block.
    TransformHierarchy* old = root.GetTransformAccess().hierarchy;
    const uint32_t count = CountTree(root);
    TransformHierarchy* hierarchy = CreateTransformHierarchy(count, root.GetMemoryLabel());
    // The capacity equals the number of transforms, so no slot is left over for the free chain.
    hierarchy->firstFree = -1;
    BuildSlots(*hierarchy, root, -1, 0);
    GetTransformChangeDispatch().QueueHierarchy(*hierarchy);
    // Only the root's own block goes: transforms of other blocks were copied from, not owned.
    if (old != hierarchy)
        DestroyTransformHierarchy(old);
    GetTransformHierarchyChangeDispatch().DispatchSelfAndAllChildren(*hierarchy, 0, kHierarchyEventRebuilt);
}

// Takes slots from the front of the free chain and keeps their links, which already put the copy
// in thread order. With free slots 5, 2, 7 and a subtree of 2, firstOut is 5, lastOut is 2 and
// firstFree becomes 7. The destination needs at least as many free slots as the subtree has
// transforms. The result is a detached chain, ready for LinkChainAfter.
void CopySubtreeToFreeSlots(const TransformHierarchy& source, uint32_t sourceSlot, TransformHierarchy& destination,
                            uint32_t& firstOut, uint32_t& lastOut, uint64_t systemFilter, uint64_t extraChanged,
                            uint32_t hierarchySystemFilter, bool cloneMode)
{
    const uint32_t count = source.subtreeSize[sourceSlot];
    int32_t s = static_cast<int32_t>(sourceSlot);
    int32_t d = destination.firstFree;
    firstOut = static_cast<uint32_t>(d);
    int32_t last = d;
    for (uint32_t i = 0; i < count; ++i)
    {
        CopySlot(source, static_cast<uint32_t>(s), destination, static_cast<uint32_t>(d), systemFilter, extraChanged,
                 hierarchySystemFilter, cloneMode);
        // Remembered before advancing, because d ends on the first slot that was not taken, or on
        // -1.
        last = d;
        s = source.nextIndex[s];
        d = destination.nextIndex[d];
    }
    lastOut = static_cast<uint32_t>(last);
    destination.firstFree = d;
    if (d != -1)
        destination.prevIndex[d] = -1;
    // Cuts the copy off from the remaining free slots; the link had to stay until d was read from
    // it.
    destination.nextIndex[last] = -1;
}

void CopySubtreeToNewHierarchy(const TransformHierarchy& source, uint32_t sourceSlot, TransformHierarchy& destination,
                               uint64_t systemFilter, uint64_t extraChanged, uint32_t hierarchySystemFilter,
                               bool cloneMode)
{
    // In an unused block the copy starts at slot 0, so the ends of the chain need not be returned.
    uint32_t first = 0;
    uint32_t last = 0;
    CopySubtreeToFreeSlots(source, sourceSlot, destination, first, last, systemFilter, extraChanged,
                           hierarchySystemFilter, cloneMode);
}

// Inserting 5, 6 after 1 in 0, 1, 2 gives 0, 1, 5, 6, 2. To keep pre-order, afterSlot must be the
// end of the subtree that goes before the chain; for a new last child that is its parent's last
// descendant.
void LinkChainAfter(TransformHierarchy& hierarchy, int32_t afterSlot, int32_t first, int32_t last)
{
    const int32_t q = hierarchy.nextIndex[afterSlot];
    hierarchy.nextIndex[afterSlot] = first;
    hierarchy.prevIndex[first] = afterSlot;
    hierarchy.nextIndex[last] = q;
    if (q != -1)
        hierarchy.prevIndex[q] = last;
}

// first to last must be a whole subtree in thread order, or the sizes would no longer match the
// links. Both ends are closed with -1, as LinkChainAfter and ReleaseChain expect.
void UnlinkChain(TransformHierarchy& hierarchy, int32_t first, int32_t last)
{
    const int32_t p = hierarchy.prevIndex[first];
    const int32_t q = hierarchy.nextIndex[last];
    if (p != -1)
        hierarchy.nextIndex[p] = q;
    if (q != -1)
        hierarchy.prevIndex[q] = p;
    hierarchy.prevIndex[first] = -1;
    hierarchy.nextIndex[last] = -1;
}

// Puts the chain in front of the free ones: releasing 3, 4 when 7 is free gives 3, 4, 7. It must
// be unlinked first, since its old neighbours are not updated here.
void ReleaseChain(TransformHierarchy& hierarchy, int32_t first, int32_t last)
{
    ChangeTransformHierarchyLayout(hierarchy);
    const int32_t oldFree = hierarchy.firstFree;
    hierarchy.nextIndex[last] = oldFree;
    if (oldFree != -1)
        hierarchy.prevIndex[oldFree] = last;
    hierarchy.prevIndex[first] = -1;
    hierarchy.firstFree = first;
}

// Updates the slot and all its ancestors, so moving a subtree out starts at its parent: taking out
// 2 transforms turns sizes 3 and 6 into 1 and 4. It must run while parentIndex still leads to the
// old ancestors. A slot of -1 does nothing.
void AddToSubtreeSizes(TransformHierarchy& hierarchy, int32_t slot, int32_t delta)
{
    for (; slot != -1; slot = hierarchy.parentIndex[slot])
        hierarchy.subtreeSize[slot] = static_cast<uint32_t>(static_cast<int32_t>(hierarchy.subtreeSize[slot]) + delta);
}

// Relies on subtreeSize[firstSlot], which the copy has already filled in.
void RepointTransforms(TransformHierarchy& hierarchy, uint32_t firstSlot)
{
    ChangeTransformHierarchyLayout(hierarchy);
    const uint32_t count = hierarchy.subtreeSize[firstSlot];
    int32_t slot = static_cast<int32_t>(firstSlot);
    for (uint32_t i = 0; i < count; ++i, slot = hierarchy.nextIndex[slot])
    {
        Transform* transform = hierarchy.transforms[slot];
        transform->SetTransformAccess(TransformAccess{&hierarchy, static_cast<uint32_t>(slot)});
        const Transform* father = transform->GetParent();
        // Pre-order visits a father before its children, so his access already names the new slot.
        // When firstSlot is not 0, its father must already be in this hierarchy. Slot 0 is the
        // root and gets -1 in any case.
        hierarchy.parentIndex[slot] = (slot == 0 || father == nullptr) ? -1 : SlotOf(father);
    }
}

// transforms must already hold the clones, and parentIndex their parents' slots. sources is
// indexed by clone slot, cloneSlotOfSourceSlot by source slot.
void RepointClonedTransforms(TransformHierarchy& hierarchy, Transform* const* sources,
                             const int32_t* cloneSlotOfSourceSlot, uint32_t firstSlot)
{
    ChangeTransformHierarchyLayout(hierarchy);
    // Runs to the end of the chain and not by subtree size, so it must be called before the chain
    // is linked into a tree, or it would go on into the slots that follow.
    for (int32_t slot = static_cast<int32_t>(firstSlot); slot != -1; slot = hierarchy.nextIndex[slot])
    {
        Transform* clone = hierarchy.transforms[slot];
        clone->SetTransformAccess(TransformAccess{&hierarchy, static_cast<uint32_t>(slot)});
        const int32_t parent = hierarchy.parentIndex[slot];
        clone->SetFatherInternal(parent == -1 ? nullptr : hierarchy.transforms[parent]);
        const Transform* source = sources[slot];
        dynamic_array<Transform*>& children = clone->GetChildrenInternal();
        children.resize_uninitialized(source->GetChildCount());
        // Keeps the order of the source's children: a source child in slot 4 with
        // cloneSlotOfSourceSlot[4] equal to 1 becomes the clone in transforms[1].
        for (size_t i = 0; i < source->GetChildCount(); ++i)
            children[i] = hierarchy.transforms[cloneSlotOfSourceSlot[SlotOf(source->GetChild(i))]];
    }
}

// Following the last child down ends at the final slot of the subtree in pre-order, which closes
// the chain for UnlinkChain or serves as afterSlot for LinkChainAfter. A transform without
// children gives its own slot.
uint32_t GetLastDescendant(const Transform& transform)
{
    const Transform* last = &transform;
    while (last->GetChildCount() > 0)
        last = last->GetChild(last->GetChildCount() - 1);
    return last->GetTransformAccess().index;
}

uint32_t CalculateTransformType(const Vector4f& scale)
{
    constexpr float kEpsilon = 1e-4f;
    // True for one or three negative axes: (-1, 1, 1) mirrors, while the two signs of (-1, -1, 1)
    // cancel out. signbit also counts -0.0 as negative.
    const bool oddNegative = std::signbit(scale.x) != (std::signbit(scale.y) != std::signbit(scale.z));
    // Tested first, so even (-1, -1, -1) is reported as non-uniform along with the odd sign.
    if (oddNegative)
        return kTransformTypeOddNegativeScale | kTransformTypeNonUniformScale;
    const bool nonUniform = std::fabs(scale.x - scale.y) > kEpsilon || std::fabs(scale.y - scale.z) > kEpsilon ||
                            std::fabs(scale.z - scale.x) > kEpsilon;
    if (nonUniform)
        return kTransformTypeNonUniformScale;
    // The three axes agree within kEpsilon here, so (2, 2, 2) is uniform and (1, 1, 1) falls
    // through to identity.
    if (std::fabs(scale.x - 1.0f) > kEpsilon && std::fabs(scale.y - 1.0f) > kEpsilon &&
        std::fabs(scale.z - 1.0f) > kEpsilon)
        return kTransformTypeUniformScale;
    return kTransformTypeIdentity;
}

uint32_t CalculateTransformType(const TransformHierarchy& hierarchy, uint32_t slot)
{
    return CalculateTransformType(hierarchy.poses[slot].localScale);
}

// transformType caches the kind of the local scale. It must be refreshed after localScale is
// written, or CalculateGlobalTransformType keeps working with the old kind.
void UpdateTransformType(TransformHierarchy& hierarchy, uint32_t slot)
{
    hierarchy.transformType[slot] = CalculateTransformType(hierarchy, slot);
}

uint32_t CalculateGlobalTransformType(const TransformHierarchy& hierarchy, uint32_t slot)
{
    uint32_t type = hierarchy.transformType[slot];
    for (int32_t parent = hierarchy.parentIndex[slot]; parent != -1; parent = hierarchy.parentIndex[parent])
    {
        const uint32_t t = hierarchy.transformType[parent];
        // Signs combine by XOR, because a mirrored child under a mirrored parent is not mirrored
        // in the world. The scale flags combine by OR, since an ancestor's scaling stays in
        // effect.
        const uint32_t negative = (type ^ t) & kTransformTypeOddNegativeScale;
        type = negative | ((type | t) & (kTransformTypeUniformScale | kTransformTypeNonUniformScale));
    }
    // Done after the walk, so that the result names at most one kind of scale: a uniform child
    // under a non-uniform parent comes out as non-uniform only.
    if (type & kTransformTypeNonUniformScale)
        type &= ~kTransformTypeUniformScale;
    return type;
}
