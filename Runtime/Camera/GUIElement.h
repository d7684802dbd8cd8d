#pragma once

// Screen-space GUI elements: the base component of elements a camera's
// GUILayer draws, and the one engine-wide manager that holds every enabled
// element's instance id. Enabling and disabling go through the manager's
// pending list, so they take effect at the next layer render. Main thread.

#include <cstdint>
#include <set>

#include "Runtime/Core/Allocator/MemoryLabels.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Utilities/FixedBlockPool.h"

struct PassApplyContext;

class GUIElement : public Behaviour
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    GUIElement(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    // Queue the instance id for addition to (removal from) the manager.
    void AddToManager() override;
    void RemoveFromManager() override;

    virtual void RenderGUIElement(const Rectf& cameraPixelRect, PassApplyContext& globalProperties) = 0;
    virtual Rectf GetScreenRect(const Rectf& cameraPixelRect) = 0;

    // Whether the element's screen rectangle contains the point (half-open on the far sides).
    bool HitTest(const Vector2f& point, const Rectf& cameraPixelRect);
    // The local position z of the element's transform (0 without one); draw and hit order.
    float GetDepth() const;
};

// The ordered set of enabled elements' ids, its tree nodes in the manager's
// own "mempoolalloc" pool, and the changes queued for it.
class GUIElementManager
{
public:
    using ElementSet = std::set<int32_t, std::less<int32_t>, FixedBlockPoolAllocator<int32_t>>;

    void QueueAdd(int32_t instanceID) { m_Pending.push_back({true, instanceID}); }
    void QueueRemove(int32_t instanceID) { m_Pending.push_back({false, instanceID}); }
    // Applies the queued changes in call order and empties the queue.
    void ApplyPendingChanges();
    const ElementSet& GetElementIDs() const { return m_Elements; }
    const FixedBlockPool& GetNodePool() const { return m_NodePool; }

private:
    struct PendingChange
    {
        bool add;
        int32_t instanceID;
    };
    // Set nodes are a few pointers and the id: one block each, 32 KB a page.
    FixedBlockPool m_NodePool{kMemPoolAlloc, false, "mempoolalloc", 64, 32 * 1024, 16};
    ElementSet m_Elements{FixedBlockPoolAllocator<int32_t>(m_NodePool)};
    dynamic_array<PendingChange> m_Pending{kMemRenderer};
};

// Created at the GUI layer class's start-up and destroyed at its clean-up; null outside.
GUIElementManager* GetGUIElementManager();
void InitializeGUIElementManager();
void CleanupGUIElementManager();

class ClassTypeRegistry;
void RegisterClass_GUIElement(ClassTypeRegistry& registry);
