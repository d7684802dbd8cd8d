#pragma once

// The renderer scene: the flat registry of every renderer that can be drawn.
// Each registered renderer owns one slot, its scene handle; parallel arrays
// indexed by handle hold a small scene node, the world bounds and a
// visibility state byte, which culling jobs read directly. While the scene is
// locked (jobs read it, scripts run during a render) additions and removals
// are queued and the arrays keep their size and order; the queue is applied
// when it is unlocked again.
//
// Handles below the static count (the objects of baked occlusion data) never
// move and are emptied, not removed; handles from there on are dense. This
// system has no occlusion module, so the static count stays 0 unless a
// static part is rebuilt from a list of renderer ids. Main thread only, but
// for the reads of jobs while the scene is locked.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/AABB.h"

class BaseRenderer;

enum SceneNodeFlags : uint32_t
{
    // Index of the renderer's LOD group within its manager; 0 = none.
    kSceneNodeLODGroupIndexMask = 0x0FFFFFFF,
    // The game object has a behaviour that receives "OnWillRenderObject".
    kSceneNodeWillRender = 1u << 28,
    // Queued for removal while the scene was locked; never drawn.
    kSceneNodeRemovalPending = 1u << 29,
    // The renderer's shadow-casting mode.
    kSceneNodeCastShadowsShift = 30,
    kSceneNodeCastShadowsMask = 3u << kSceneNodeCastShadowsShift,
};

struct SceneNode
{
    // Bit mask of the scenes the renderer belongs to; new nodes get bit 63 only.
    uint64_t sceneCullingMask;
    // Null for an empty slot.
    BaseRenderer* renderer;
    int32_t layer;
    // The renderer's index in the baked occlusion data, -1 for none.
    int32_t occlusionIndex;
    // The LOD group manager whose group holds the renderer.
    uint16_t lodGroupManagerIndex;
    // A copy of the renderer's dynamic-occludee bit.
    uint8_t rendererByte;
    // Bit per LOD level that lists the renderer; 0 = in no LOD group.
    uint8_t lodMask;
    uint32_t flags;

    uint32_t GetLODGroupIndex() const { return flags & kSceneNodeLODGroupIndexMask; }
    bool HasWillRenderCallback() const { return (flags & kSceneNodeWillRender) != 0; }
    bool IsRemovalPending() const { return (flags & kSceneNodeRemovalPending) != 0; }
    int GetCastShadows() const { return int(flags >> kSceneNodeCastShadowsShift); }
};

inline constexpr uint64_t kDefaultSceneCullingMask = uint64_t(1) << 63;

// A fresh node: scene mask bit 63, no renderer, layer 0, no occlusion index,
// renderer byte 1, everything else 0.
SceneNode MakeEmptySceneNode();

enum SceneNodeStateBits : uint8_t
{
    kSceneNodeVisibleThisFrame = 1 << 0,
    kSceneNodeVisibleLastFrame = 1 << 1,
    kSceneNodeBecameVisibleReported = 1 << 2,
};

// Renderers culled as a list: scene nodes and their world bounds, as the scene holds them.
struct RendererList
{
    dynamic_array<SceneNode> nodes;
    dynamic_array<AABB> bounds;

    explicit RendererList(MemLabelId label) : nodes(label), bounds(label) {}
    int size() const { return static_cast<int>(nodes.size()); }
};

// The five visible-index lists of one culling, in this order.
enum VisibleListKind : int
{
    // Scene handles below the static count.
    kVisibleStaticScene = 0,
    // Scene handles relative to the static count.
    kVisibleDynamicScene = 1,
    kVisibleGlobalIntermediate = 2,
    kVisibleCameraIntermediate = 3,
    // Filled by the optional culling module; empty in this system.
    kVisibleCullingModule = 4,
    kVisibleListCount = 5,
};

// One visible-index list: indices into the nodes of the list it was culled from.
struct VisibleNodeList
{
    const SceneNode* nodes = nullptr;
    const int32_t* indices = nullptr;
    int count = 0;
};

class RendererScene
{
public:
    RendererScene();
    // Destroys the global intermediate renderers.
    ~RendererScene();
    RendererScene(const RendererScene&) = delete;
    RendererScene& operator=(const RendererScene&) = delete;

    // The new handle; -1 while locked (the renderer is queued and gets its
    // handle through RefreshSceneState when the queue is applied).
    int AddRenderer(BaseRenderer* renderer);
    // The renderer that held the slot; null with "Invalid SceneHandle" for a
    // handle outside [0, node count).
    BaseRenderer* RemoveRenderer(int handle);
    // A renderer destroyed while its addition is queued is never added.
    void CancelPendingAddition(BaseRenderer* renderer);

    // Counted: every lock needs its unlock.
    void SetLocked(bool locked);
    bool IsLocked() const { return m_LockCount > 0; }
    // Queued additions marked to go first, then the removals from the highest
    // handle down, then the other additions. Nothing while locked.
    void ApplyPendingChanges();
    // Applies the pending changes, then rebuilds the static part when the
    // occlusion data changed (never in this system: it has no occlusion module).
    void UpdateOcclusionData();
    // Reorders the scene so that the renderer with instance id
    // rendererIDs[i] sits at static handle i (an empty slot where none lives);
    // the rest follow dense. Removes empty dynamic slots first.
    void RebuildStaticPart(const int32_t* rendererIDs, int count);

    // Culling-finished callback (GlobalCallbacks list 42): marks the listed
    // nodes visible and tells each renderer that was not visible before.
    void NotifyBecameVisible(const int32_t* staticVisible, int staticCount, const int32_t* dynamicVisible,
                             int dynamicCount);
    // Once per frame: tells the renderers no longer seen, ages every state
    // byte by one frame, then applies the pending changes.
    void EndFrameVisibility();
    // Catches up the previous-frame matrix of every renderer moved in frame.
    void UpdatePreviousMatrices(int32_t frame);

    // The end-of-frame visibility step runs only while this is on (default).
    void SetEndFrameVisibilityEnabled(bool enabled) { m_EndFrameVisibilityEnabled = enabled; }
    bool IsEndFrameVisibilityEnabled() const { return m_EndFrameVisibilityEnabled; }

    // For culling and the renderers' registration.
    int GetNodeCount() const { return static_cast<int>(m_Nodes.size()); }
    int GetStaticCount() const { return m_StaticCount; }
    int GetDynamicCount() const { return GetNodeCount() - m_StaticCount; }
    const SceneNode* GetNodes() const { return m_Nodes.data(); }
    const AABB* GetBounds() const { return m_Bounds.data(); }
    const SceneNode* GetFirstDynamicNode() const { return m_Nodes.data() + m_StaticCount; }
    const AABB* GetFirstDynamicBounds() const { return m_Bounds.data() + m_StaticCount; }
    SceneNode& GetNode(int handle) { return m_Nodes[handle]; }
    AABB& GetWritableBounds(int handle) { return m_Bounds[handle]; }
    AABB* GetWritableBounds() { return m_Bounds.data(); }
    uint8_t GetStateByte(int handle) const { return m_StateBytes[handle]; }

    // Immediate draw requests that every camera draws.
    RendererList& GetGlobalIntermediateRenderers() { return m_GlobalIntermediateRenderers; }
    // Destroys the global intermediate renderers from index from on.
    void ClearIntermediateRenderers(int from);

private:
    struct PendingAddition
    {
        BaseRenderer* renderer;
        // Added before the queued removals are applied.
        bool addBeforeRemovals;
    };

    int AppendNode(BaseRenderer* renderer);
    void RemoveNow(int handle);
    void SwapNodes(int a, int b);
    bool IsRemovalQueued(const BaseRenderer* renderer) const;

    RendererList m_GlobalIntermediateRenderers;
    dynamic_array<PendingAddition> m_PendingAdditions;
    dynamic_array<int32_t> m_PendingRemovals;
    dynamic_array<SceneNode> m_Nodes;
    dynamic_array<AABB> m_Bounds;
    dynamic_array<uint8_t> m_StateBytes;
    int m_StaticCount = 0;
    int32_t m_LockCount = 0;
    bool m_EndFrameVisibilityEnabled = true;
};

// Made and destroyed with the rendering module; null outside its life.
RendererScene* GetRendererScenePtr();
inline RendererScene& GetRendererScene()
{
    return *GetRendererScenePtr();
}
void CreateRendererScene();
void DestroyRendererScene();
