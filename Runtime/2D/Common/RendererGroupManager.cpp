#include "Runtime/2D/Common/RendererGroupManager.h"

#include "Runtime/Graphics/Mesh/BaseRenderer.h"
#include "Runtime/Graphics/Mesh/CullingServices.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Objects/Transform/Transform.h"

namespace
{
RendererGroupManager* s_Manager = nullptr;

// What the camera culling and the renderers, below, ask of the groups; installed while the manager exists.
class RendererGroupSorting final : public RendererGroupSortingService
{
public:
    void CopySortingGroups(CullResults& results) override { s_Manager->CopySortRecords(results.GetSortingGroups()); }

    void RendererSortingChanged(BaseRenderer& renderer) override { s_Manager->OnRendererChanged(renderer); }
};

RendererGroupSorting s_RendererGroupSorting;

void CreateManager(void*)
{
    RendererGroupManager::Create();
}

void DestroyManager(void*)
{
    RendererGroupManager::Destroy();
}

const RegisterRuntimeInitializeAndCleanup s_ManagerInitializer(&CreateManager, &DestroyManager);
} // namespace

void RendererGroupListNode::Unlink()
{
    previous->next = next;
    next->previous = previous;
    previous = next = this;
}

void RendererGroupListNode::InsertBefore(RendererGroupListNode& position)
{
    previous = position.previous;
    next = &position;
    position.previous->next = this;
    position.previous = this;
}

uint32_t ComputeRendererGroupSortKey(uint32_t sortValue)
{
    const uint32_t low = (sortValue + 0x8000u) & 0xFFFFu;
    const uint32_t high = ((sortValue >> 16) + 0x8000u) & 0xFFFFu;
    return low << 16 | high;
}

RendererGroupManager::RendererGroupManager() : m_Groups(kMemDynamicArray), m_SortRecords(kMemDynamicArray) {}

RendererGroupManager::~RendererGroupManager()
{
    while (m_UpdateList.next != &m_UpdateList)
        m_UpdateList.next->Unlink();
}

void RendererGroupManager::Create()
{
    if (s_Manager != nullptr)
        return;
    s_Manager = FENRA_NEW_ALIGNED(RendererGroupManager, kMemManager, 16)();
    GetPlayerLoopCallbacks().slots[kPlayerLoopSpriteUpdate] = &RendererGroupManager::PlayerLoopStep;
    ServiceRegistry::Install<RendererGroupSortingService>(s_RendererGroupSorting);
}

void RendererGroupManager::Destroy()
{
    if (s_Manager == nullptr)
        return;
    PlayerLoopFunction& slot = GetPlayerLoopCallbacks().slots[kPlayerLoopSpriteUpdate];
    if (slot == &RendererGroupManager::PlayerLoopStep)
        slot = nullptr;
    ServiceRegistry::Uninstall<RendererGroupSortingService>(s_RendererGroupSorting);
    FENRA_DELETE(s_Manager, kMemManager);
    s_Manager = nullptr;
}

RendererGroupManager* RendererGroupManager::Get()
{
    return s_Manager;
}

void RendererGroupManager::PlayerLoopStep()
{
    if (s_Manager != nullptr)
        s_Manager->Update();
}

void RendererGroupManager::Update()
{
    if (m_Groups.empty())
        return;
    for (RendererGroupListNode* node = m_UpdateList.next; node != &m_UpdateList;)
    {
        RendererGroupListNode* next = node->next;
        RendererGroup& group = *reinterpret_cast<RendererGroup*>(reinterpret_cast<char*>(node) -
                                                                 offsetof(RendererGroup, updateNode));
        if (group.update != nullptr)
            group.update(group);
        node = next;
    }
    m_SortRecords.resize_fill(m_Groups.size());
    for (size_t i = 0; i < m_Groups.size(); ++i)
    {
        const RendererGroup& group = *m_Groups[i];
        if (group.parentIndex != kNoRendererGroup)
            continue;
        const Vector3f position = group.transform != nullptr ? group.transform->GetPosition() : Vector3f(0, 0, 0);
        m_SortRecords[i] = {position, ComputeRendererGroupSortKey(group.sortValue)};
    }
}

void RendererGroupManager::CopySortRecords(dynamic_array<RendererGroupSortRecord>& destination) const
{
    destination.assign(m_SortRecords.begin(), m_SortRecords.end());
}

void RendererGroupManager::MarkGroupDirty(RendererGroup& group)
{
    group.dirty = true;
    if (group.owner == nullptr || group.owner->index == kNoRendererGroup)
        return;
    // To the end of the list; a node already last stays.
    if (m_UpdateList.previous == &group.updateNode)
        return;
    if (group.updateNode.IsLinked())
        group.updateNode.Unlink();
    group.updateNode.InsertBefore(m_UpdateList);
}

void RendererGroupManager::MarkDirty(uint32_t groupIndex)
{
    if (groupIndex == kNoRendererGroup || groupIndex >= m_Groups.size())
        return;
    MarkGroupDirty(*m_Groups[groupIndex]);
}

void RendererGroupManager::OnRendererChanged(BaseRenderer& renderer)
{
    const uint32_t index = renderer.GetSortingGroupIndex();
    if (index != kNoRendererGroup)
    {
        MarkDirty(index);
        return;
    }
    if (RendererGroup* group = FindEnclosingRendererGroup(renderer))
        MarkGroupDirty(*group);
    else
        ClearRendererGroupLinks(renderer);
}

void ClearRendererGroupLinks(BaseRenderer& renderer)
{
    renderer.SetSortingGroupIndex(kNoRendererGroup);
}

RendererGroup* FindEnclosingRendererGroup(BaseRenderer&)
{
    return nullptr;
}
