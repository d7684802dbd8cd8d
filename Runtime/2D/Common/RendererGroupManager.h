#pragma once

// Renderer groups make every renderer below them sort as one unit. The
// manager keeps the registered groups, writes one sort record per top-level
// group each frame for the cameras, and is told when a renderer's sorting
// changes. No component of this build registers a group, so the list stays
// empty and every renderer keeps the link "none"; the step and the hooks run
// all the same.

#include <cstdint>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Core/Containers/DynamicArray.h"

class BaseRenderer;
class Transform;

// A camera's copy of the sort records: a group's world position and its sort key.
using RendererGroupSortRecord = SortingGroupRecord;

inline constexpr uint32_t kNoRendererGroup = 0xFFFFF;

// Node of the manager's update list; unlinked when it points at itself.
struct RendererGroupListNode
{
    RendererGroupListNode* previous = this;
    RendererGroupListNode* next = this;

    bool IsLinked() const { return next != this; }
    void Unlink();
    void InsertBefore(RendererGroupListNode& position);
};

// What the manager reads of a group.
struct RendererGroup
{
    bool enabled = false;
    bool active = false;
    bool dirty = false;
    // The group's position in the manager's list; kNoRendererGroup while unregistered.
    uint32_t index = kNoRendererGroup;
    uint32_t parentIndex = kNoRendererGroup;
    // The group that owns this one (itself for a group of its own).
    RendererGroup* owner = nullptr;
    // Two signed 16-bit halves.
    uint32_t sortValue = 0;
    RendererGroupListNode updateNode;
    Transform* transform = nullptr;
    void (*update)(RendererGroup& group) = nullptr;
};

// Low half + 32768 in the high 16 bits, high half + 32768 in the low 16 bits.
uint32_t ComputeRendererGroupSortKey(uint32_t sortValue);

class RendererGroupManager
{
public:
    // The module's initialise and cleanup steps; they fill and clear the sprites slot of the player loop.
    static void Create();
    static void Destroy();
    static RendererGroupManager* Get();
    static void PlayerLoopStep();

    void Update();
    void CopySortRecords(dynamic_array<RendererGroupSortRecord>& destination) const;
    void OnRendererChanged(BaseRenderer& renderer);
    // Nothing for kNoRendererGroup or an index past the list.
    void MarkDirty(uint32_t groupIndex);

    size_t GetGroupCount() const { return m_Groups.size(); }
    const dynamic_array<RendererGroupSortRecord>& GetSortRecords() const { return m_SortRecords; }

    RendererGroupManager();
    ~RendererGroupManager();
    RendererGroupManager(const RendererGroupManager&) = delete;
    RendererGroupManager& operator=(const RendererGroupManager&) = delete;

private:
    void MarkGroupDirty(RendererGroup& group);

    dynamic_array<RendererGroup*> m_Groups;
    dynamic_array<RendererGroupSortRecord> m_SortRecords;
    RendererGroupListNode m_UpdateList;
};

void ClearRendererGroupLinks(BaseRenderer& renderer);
// No group component class exists in this build: always null.
RendererGroup* FindEnclosingRendererGroup(BaseRenderer& renderer);
