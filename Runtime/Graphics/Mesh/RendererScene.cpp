#include "Runtime/Graphics/Mesh/RendererScene.h"

#include <algorithm>

#include "Runtime/Graphics/Mesh/BaseRenderer.h"
#include "Runtime/Graphics/Mesh/IntermediateRenderers.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Objects/BaseObject.h"

namespace
{
RendererScene* s_RendererScene = nullptr;

void NotifySceneOfVisibleRenderers(const VisibleNodeList* lists, const CullingOutput&)
{
    if (s_RendererScene == nullptr)
        return;
    const VisibleNodeList& staticList = lists[kVisibleStaticScene];
    const VisibleNodeList& dynamicList = lists[kVisibleDynamicScene];
    s_RendererScene->NotifyBecameVisible(staticList.indices, staticList.count, dynamicList.indices,
                                         dynamicList.count);
}

// The player loop's end-of-frame step.
void EndFrameOfRendererScene()
{
    if (s_RendererScene == nullptr)
        return;
    if (s_RendererScene->IsEndFrameVisibilityEnabled())
        s_RendererScene->EndFrameVisibility();
    else
        s_RendererScene->ApplyPendingChanges();
}

// Locks the scene for the scope.
class SceneLock
{
public:
    explicit SceneLock(RendererScene& scene) : m_Scene(scene) { m_Scene.SetLocked(true); }
    ~SceneLock() { m_Scene.SetLocked(false); }
    SceneLock(const SceneLock&) = delete;
    SceneLock& operator=(const SceneLock&) = delete;

private:
    RendererScene& m_Scene;
};
} // namespace

SceneNode MakeEmptySceneNode()
{
    SceneNode node{};
    node.sceneCullingMask = kDefaultSceneCullingMask;
    node.occlusionIndex = -1;
    node.rendererByte = 1;
    return node;
}

RendererScene* GetRendererScenePtr()
{
    return s_RendererScene;
}

void CreateRendererScene()
{
    if (s_RendererScene != nullptr)
        return;
    s_RendererScene = FENRA_NEW(RendererScene, kMemRenderer)();
    GlobalCallbacks::Get().cullingFinished.Register(&NotifySceneOfVisibleRenderers);
    GetPlayerLoopCallbacks().endOfFrame = &EndFrameOfRendererScene;
}

void DestroyRendererScene()
{
    if (s_RendererScene == nullptr)
        return;
    if (GetPlayerLoopCallbacks().endOfFrame == &EndFrameOfRendererScene)
        GetPlayerLoopCallbacks().endOfFrame = nullptr;
    GlobalCallbacks::Get().cullingFinished.Unregister(&NotifySceneOfVisibleRenderers);
    FENRA_DELETE(s_RendererScene, kMemRenderer);
    s_RendererScene = nullptr;
}

RendererScene::RendererScene()
    : m_GlobalIntermediateRenderers(kMemRenderer), m_PendingAdditions(kMemRenderer), m_PendingRemovals(kMemRenderer),
      m_Nodes(kMemDynamicArray), m_Bounds(kMemDynamicArray), m_StateBytes(kMemRenderer)
{
}

RendererScene::~RendererScene()
{
    ClearIntermediateRenderers(0);
}

void RendererScene::ClearIntermediateRenderers(int from)
{
    TruncateRendererList(m_GlobalIntermediateRenderers, from);
}

// Registration -----------------------------------------------------------------------------

int RendererScene::AppendNode(BaseRenderer* renderer)
{
    const int handle = GetNodeCount();
    SceneNode node = MakeEmptySceneNode();
    node.renderer = renderer;
    node.layer = renderer->GetLayer();
    m_Nodes.push_back(node);
    m_Bounds.push_back(renderer->GetTransformInfo().worldBounds);
    m_StateBytes.push_back(0);
    return handle;
}

bool RendererScene::IsRemovalQueued(const BaseRenderer* renderer) const
{
    for (int32_t handle : m_PendingRemovals)
    {
        if (m_Nodes[handle].renderer == renderer)
            return true;
    }
    return false;
}

int RendererScene::AddRenderer(BaseRenderer* renderer)
{
    if (!IsLocked())
        return AppendNode(renderer);
    PendingAddition* entry = nullptr;
    for (PendingAddition& pending : m_PendingAdditions)
    {
        if (pending.renderer == renderer)
            entry = &pending;
    }
    if (entry == nullptr)
        entry = &m_PendingAdditions.emplace_back(PendingAddition{renderer, false});
    // A renderer whose old slot is still to be removed joins after that removal.
    entry->addBeforeRemovals = !IsRemovalQueued(renderer);
    return -1;
}

BaseRenderer* RendererScene::RemoveRenderer(int handle)
{
    if (handle < 0 || handle >= GetNodeCount())
    {
        ErrorString("Invalid SceneHandle");
        return nullptr;
    }
    BaseRenderer* renderer = m_Nodes[handle].renderer;
    if (!IsLocked())
    {
        RemoveNow(handle);
        return renderer;
    }
    CancelPendingAddition(renderer);
    m_Nodes[handle].flags |= kSceneNodeRemovalPending;
    if (std::find(m_PendingRemovals.begin(), m_PendingRemovals.end(), handle) == m_PendingRemovals.end())
        m_PendingRemovals.push_back(handle);
    return renderer;
}

void RendererScene::RemoveNow(int handle)
{
    if (handle < m_StaticCount)
    {
        m_Nodes[handle].renderer = nullptr;
        m_Nodes[handle].flags &= ~kSceneNodeRemovalPending;
        m_StateBytes[handle] = 0;
        return;
    }
    const int last = GetNodeCount() - 1;
    if (handle != last)
    {
        m_Nodes[handle] = m_Nodes[last];
        m_Bounds[handle] = m_Bounds[last];
        m_StateBytes[handle] = m_StateBytes[last];
        if (BaseRenderer* moved = m_Nodes[handle].renderer)
            moved->SetSceneHandle(handle);
    }
    m_Nodes.resize_uninitialized(last);
    m_Bounds.resize_uninitialized(last);
    m_StateBytes.resize_uninitialized(last);
}

void RendererScene::CancelPendingAddition(BaseRenderer* renderer)
{
    for (PendingAddition& pending : m_PendingAdditions)
    {
        if (pending.renderer == renderer)
            pending.renderer = nullptr;
    }
}

void RendererScene::SetLocked(bool locked)
{
    if (locked)
        ++m_LockCount;
    else if (m_LockCount > 0)
        --m_LockCount;
}

void RendererScene::ApplyPendingChanges()
{
    if (IsLocked())
        return;
    dynamic_array<PendingAddition> additions(std::move(m_PendingAdditions));
    dynamic_array<int32_t> removals(std::move(m_PendingRemovals));
    m_PendingAdditions.clear();
    m_PendingRemovals.clear();

    for (const PendingAddition& pending : additions)
    {
        if (pending.addBeforeRemovals && pending.renderer != nullptr)
            pending.renderer->RefreshSceneState();
    }
    // From the highest handle down, so that the node moved into a hole is never one still to go.
    std::sort(removals.begin(), removals.end());
    for (size_t index = removals.size(); index-- > 0;)
        RemoveNow(removals[index]);
    for (const PendingAddition& pending : additions)
    {
        if (!pending.addBeforeRemovals && pending.renderer != nullptr)
            pending.renderer->RefreshSceneState();
    }
}

void RendererScene::UpdateOcclusionData()
{
    ApplyPendingChanges();
}

void RendererScene::SwapNodes(int a, int b)
{
    std::swap(m_Nodes[a], m_Nodes[b]);
    std::swap(m_Bounds[a], m_Bounds[b]);
    std::swap(m_StateBytes[a], m_StateBytes[b]);
    for (int handle : {a, b})
    {
        if (BaseRenderer* renderer = m_Nodes[handle].renderer)
            renderer->SetSceneHandle(handle);
    }
}

void RendererScene::RebuildStaticPart(const int32_t* rendererIDs, int count)
{
    // Forget the previous static part: no occlusion indices, no empty slots.
    for (SceneNode& node : m_Nodes)
        node.occlusionIndex = -1;
    m_StaticCount = 0;
    for (int handle = GetNodeCount() - 1; handle >= 0; --handle)
    {
        if (m_Nodes[handle].renderer == nullptr)
            RemoveNow(handle);
    }

    // The live renderers by instance id.
    struct RendererHandle
    {
        int32_t instanceID;
        int handle;
        bool operator<(const RendererHandle& other) const { return instanceID < other.instanceID; }
    };
    dynamic_array<RendererHandle> byID(kMemTempAlloc);
    for (int handle = 0; handle < GetNodeCount(); ++handle)
    {
        const int32_t id = m_Nodes[handle].renderer->GetRendererInstanceID();
        if (id != 0)
            byID.push_back({id, handle});
    }
    std::sort(byID.begin(), byID.end());

    for (int index = 0; index < count; ++index)
    {
        const RendererHandle* found = std::lower_bound(byID.begin(), byID.end(), RendererHandle{rendererIDs[index], 0});
        int handle = -1;
        if (rendererIDs[index] != 0 && found != byID.end() && found->instanceID == rendererIDs[index] &&
            m_Nodes[found->handle].occlusionIndex == -1)
            handle = found->handle;
        if (handle == -1)
        {
            handle = GetNodeCount();
            m_Nodes.push_back(MakeEmptySceneNode());
            m_Bounds.push_back(AABB::zero);
            m_StateBytes.push_back(0);
        }
        m_Nodes[handle].occlusionIndex = index;
    }

    // Every node with occlusion index i moves to handle i.
    for (int handle = 0; handle < GetNodeCount(); ++handle)
    {
        while (m_Nodes[handle].occlusionIndex != -1 && m_Nodes[handle].occlusionIndex != handle)
            SwapNodes(handle, m_Nodes[handle].occlusionIndex);
    }
    m_StaticCount = count;
}

// Visibility ---------------------------------------------------------------------------------

void RendererScene::NotifyBecameVisible(const int32_t* staticVisible, int staticCount, const int32_t* dynamicVisible,
                                        int dynamicCount)
{
    const int nodeCount = GetNodeCount();
    for (int index = 0; index < staticCount; ++index)
    {
        if (staticVisible[index] >= 0 && staticVisible[index] < m_StaticCount)
            m_StateBytes[staticVisible[index]] |= kSceneNodeVisibleThisFrame;
    }
    for (int index = 0; index < dynamicCount; ++index)
    {
        const int handle = m_StaticCount + dynamicVisible[index];
        if (dynamicVisible[index] >= 0 && handle < nodeCount)
            m_StateBytes[handle] |= kSceneNodeVisibleThisFrame;
    }

    SceneLock lock(*this);
    for (int handle = 0; handle < nodeCount; ++handle)
    {
        const SceneNode& node = m_Nodes[handle];
        if (m_StateBytes[handle] != kSceneNodeVisibleThisFrame || node.renderer == nullptr || node.IsRemovalPending())
            continue;
        node.renderer->BecameVisible();
        m_StateBytes[handle] |= kSceneNodeBecameVisibleReported;
    }
}

void RendererScene::EndFrameVisibility()
{
    {
        SceneLock lock(*this);
        for (int handle = 0; handle < GetNodeCount(); ++handle)
        {
            const SceneNode& node = m_Nodes[handle];
            if (m_StateBytes[handle] == kSceneNodeVisibleLastFrame && node.renderer != nullptr &&
                !node.IsRemovalPending())
                node.renderer->BecameInvisible();
        }
    }
    for (uint8_t& state : m_StateBytes)
        state = uint8_t((state & kSceneNodeVisibleThisFrame) << 1);
    ApplyPendingChanges();
}

void RendererScene::UpdatePreviousMatrices(int32_t frame)
{
    for (const SceneNode& node : m_Nodes)
    {
        if (node.renderer != nullptr && node.renderer->GetLastMovedFrame() == frame)
            node.renderer->CopyWorldMatrix();
    }
}
