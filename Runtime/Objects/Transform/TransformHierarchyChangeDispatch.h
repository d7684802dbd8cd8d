#pragma once

// Calls hierarchy-change systems at once when the tree around a transform
// changes. A transform opts in to a system through its bit in the per-slot
// hierarchySystems mask; each interested system is called once per event with
// all its transforms. Main thread only.

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Allocator/MemoryLabels.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Objects/Transform/TransformAccess.h"

class Transform;
struct ClassTypeRecord;

// What happened; a system hears an event when its kinds AND the event's kind are not 0.
enum TransformHierarchyEventKind : uint32_t
{
    // The hierarchy block was rebuilt: the root and its subtree.
    kHierarchyEventRebuilt = 1,
    // The children of a transform changed: the transform and its ancestors.
    kHierarchyEventChildrenChanged = 2,
    // The parent changed within one block: the transform and its subtree.
    kHierarchyEventParentChanged = 4,
    // The parent changed and the transform moved to another block.
    kHierarchyEventParentChangedOtherBlock = 5,
    // The transform and its subtree are about to be destroyed.
    kHierarchyEventWillDestroy = 8,
    // The Transform object of a GameObject was replaced: that one transform.
    kHierarchyEventTransformReplaced = 16,
};

class TransformHierarchyChangeDispatch
{
public:
    static constexpr int kMaxSystems = 31;

    using Callback = void (*)(const TransformAccess* accesses, size_t count);

    explicit TransformHierarchyChangeDispatch(MemLabelId label);
    ~TransformHierarchyChangeDispatch();
    TransformHierarchyChangeDispatch(const TransformHierarchyChangeDispatch&) = delete;
    TransformHierarchyChangeDispatch& operator=(const TransformHierarchyChangeDispatch&) = delete;

    // The id (0 to 30) of a new system, or -1 when all are taken.
    int RegisterSystem(const char* name, uint32_t eventKinds, Callback callback);
    // The same; when a hierarchy is built, the system's bit is set for the
    // transforms of the class (or a class derived from it) and cleared for others.
    int RegisterSystemForClass(const char* name, uint32_t eventKinds, Callback callback, const ClassTypeRecord& classRecord);
    // Frees the system and sets the id to -1; -1 is ignored.
    void UnregisterSystem(int& systemId);

    // An id outside 0..30, such as -1, does nothing / is never interested.
    static void SetSystemInterested(TransformHierarchy& hierarchy, uint32_t slot, int systemId, bool interested);
    static bool IsSystemInterested(const TransformHierarchy& hierarchy, uint32_t slot, int systemId);
    // Sets the bits of the class-registered systems for the slot's transform.
    void ApplyClassInterest(TransformHierarchy& hierarchy, uint32_t slot) const;

    // The transforms reported are taken before the first call: a callback
    // that moves transforms to other slots or blocks leaves the later systems
    // the transforms' current places.
    void DispatchSelfAndAllChildren(const TransformHierarchy& hierarchy, uint32_t slot, uint32_t kind);
    // slot -1 reports nothing.
    void DispatchSelfAndParents(const TransformHierarchy& hierarchy, int32_t slot, uint32_t kind);
    void DispatchSelf(const TransformHierarchy& hierarchy, uint32_t slot, uint32_t kind);

private:
    struct System
    {
        uint32_t eventKinds;
        Callback callback;
        const ClassTypeRecord* classRecord;
    };

    void DispatchToSystems(Transform* const* transforms, size_t count, uint32_t kind, TransformAccess* scratch);

    MemLabelId m_Label;
    uint32_t m_UsedSystems = 0;
    // The systems registered for a class.
    uint32_t m_ClassSystems = 0;
    System m_Systems[kMaxSystems] = {};
    core::string* m_Names;
};

// Made by a runtime initializer; exists for the whole run.
TransformHierarchyChangeDispatch& GetTransformHierarchyChangeDispatch();
