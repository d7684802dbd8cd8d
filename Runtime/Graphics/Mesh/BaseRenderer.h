#pragma once

// The render side that every renderer kind shares: what the renderer scene,
// culling and render-node flattening read of a renderer. Renderer components
// (Runtime/Graphics/Mesh) and the transient renderers of immediate draw
// requests derive from it; the render loops only ever see the render nodes
// flattened from it (RenderNode.h).

#include <cstdint>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Graphics/Mesh/RendererFlags.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"

struct PageCursor;
struct RenderNode;
class ShaderPropertySheet;
class SharedMaterialData;

// What the renderer updater computes from the renderer's transform.
struct RendererTransformInfo
{
    Matrix4x4f worldMatrix;
    // The world matrix of the previous frame (motion vectors).
    Matrix4x4f previousWorldMatrix;
    AABB worldBounds;
    AABB localBounds;
    // Bit 2: odd negative scale (kTransformTypeOddNegativeScale).
    uint32_t transformType;
};

// "m_StaticBatchInfo": the renderer's sub-meshes in a static batch; count 0 = not batched.
struct StaticBatchInfo
{
    uint16_t firstSubMesh = 0;
    uint16_t subMeshCount = 0;
};

// What a flatten call is handed: the node to fill and the page memory its
// per-node data comes from.
struct RenderNodeFlattenArguments
{
    BaseRenderer* renderer;
    // The cross-fade value of the renderer's LOD level this frame; 0 = not fading.
    float lodFade;
    int nodeIndex;
    PageCursor* pageCursor;
};

inline constexpr uint32_t kDefaultSortingValue = 0x80008000;
inline constexpr uint32_t kNoSortingGroup = 0xFFFFF;
inline constexpr uint32_t kDefaultSortingGroupWord = kNoSortingGroup << 12;
inline constexpr uint16_t kNoLightmap = 0xFFFF;

class BaseRenderer
{
public:
    explicit BaseRenderer(int rendererType);
    // Drops the custom properties.
    virtual ~BaseRenderer();
    BaseRenderer(const BaseRenderer&) = delete;
    BaseRenderer& operator=(const BaseRenderer&) = delete;

    // Fills nodes[arguments.nodeIndex] and answers its index, or -1 when the
    // renderer adds no node. Default: FlattenToRenderNode.
    virtual int Flatten(RenderNode* nodes, const RenderNodeFlattenArguments& arguments);
    // The renderer type's culling-finished callbacks for this renderer alone,
    // with the current camera's culling parameters.
    virtual void RunPreRenderCallbacks();
    // Sets and clears the visible flag.
    virtual void BecameVisible();
    virtual void BecameInvisible();
    virtual int GetLayer() const = 0;
    virtual int GetMaterialCount() const = 0;
    // The material's instance id; 0 for none.
    virtual int32_t GetMaterial(int index) const = 0;
    virtual int GetSubsetIndex(int materialIndex) const { return materialIndex; }
    // The batch mesh's instance id while statically batched.
    virtual int32_t GetStaticBatchMeshID() const { return 0; }
    virtual void CopyWorldMatrix() { m_TransformInfo.previousWorldMatrix = m_TransformInfo.worldMatrix; }
    // Bits 12-31 of the sorting group word; kNoSortingGroup for none.
    virtual uint32_t GetSortingGroupIndex() const { return m_SortingGroupWord >> 12; }
    virtual void SetSortingGroupIndex(uint32_t index);
    // Bits 0-11 of the sorting group word.
    virtual uint32_t GetSortingGroupOrder() const { return m_SortingGroupWord & 0xFFF; }
    virtual void SetSortingGroupOrder(uint32_t order);
    // The sorting value in the high half, the sorting group word in the low half.
    virtual uint64_t GetSortingPair() const { return uint64_t(m_SortingValue) << 32 | m_SortingGroupWord; }
    virtual void SetSortingPair(uint64_t pair);
    // The instance id of a Renderer object; 0 for renderers that are not objects.
    virtual int32_t GetRendererInstanceID() const { return 0; }
    // Called when the renderer scene applies a queued addition: joins the
    // scene again if the renderer still belongs there. Default: joins it.
    virtual void RefreshSceneState();

    // The flattening every renderer kind shares: basic, lighting and material
    // data, with no type data and no draw functions.
    int FlattenToRenderNode(RenderNode* nodes, const RenderNodeFlattenArguments& arguments);
    void FlattenBasicData(RenderNode& node, float lodFade) const;
    // Reflection anchor, probe volume and light-probe sample; updates the light-probe hint.
    void FlattenLightingData(RenderNode& node);
    // Each material's shared data with a reference taken; built when missing.
    // A missing material gives the default material's data and queue -1.
    void FlattenSharedMaterialData(PageCursor& pageCursor, RenderNode& node) const;
    // The job-safe form: builds nothing and loads nothing. False, with every
    // reference it took dropped, when a material is not loaded or not built;
    // the renderer is then flattened on the main thread.
    bool TryFlattenSharedMaterialData(PageCursor& pageCursor, RenderNode& node,
                                      SharedMaterialData* defaultMaterial) const;

    int GetRendererType() const { return m_Flags.GetRendererType(); }
    RendererFlags GetFlags() const { return m_Flags; }
    void SetFlags(RendererFlags flags) { m_Flags = flags; }
    bool IsVisible() const { return m_Flags.Has(kRendererFlagVisible); }

    // The renderer's slot in the renderer scene, -1 while it is in none; the scene keeps it current.
    int GetSceneHandle() const { return m_SceneHandle; }
    void SetSceneHandle(int handle) { m_SceneHandle = handle; }

    const RendererTransformInfo& GetTransformInfo() const { return m_TransformInfo; }
    RendererTransformInfo& GetWritableTransformInfo() { return m_TransformInfo; }
    int32_t GetLastMovedFrame() const { return m_LastMovedFrame; }
    void SetLastMovedFrame(int32_t frame) { m_LastMovedFrame = frame; }

    StaticBatchInfo GetStaticBatchInfo() const { return m_StaticBatchInfo; }
    uint32_t GetSortingValue() const { return m_SortingValue; }
    uint32_t GetSortingGroupWord() const { return m_SortingGroupWord; }
    ShaderPropertySheet* GetCustomProperties() const { return m_CustomProperties; }
    // Takes a reference to the sheet (null clears) and drops the old one.
    void SetCustomProperties(ShaderPropertySheet* properties);
    uint16_t GetLightmapIndex() const { return m_LightmapIndex; }
    // "m_LightmapTilingOffset": x, y scale, z, w offset.
    const float* GetLightmapScaleOffset() const { return m_LightmapScaleOffset; }
    uint16_t GetRealtimeLightmapIndex() const { return m_RealtimeLightmapIndex; }
    // The baked index in the low half of the word, the realtime one in the high half.
    uint32_t GetLightmapIndexWord() const { return uint32_t(m_LightmapIndex) | uint32_t(m_RealtimeLightmapIndex) << 16; }
    void SetLightmapIndexWord(uint32_t word)
    {
        m_LightmapIndex = uint16_t(word & 0xFFFF);
        m_RealtimeLightmapIndex = uint16_t(word >> 16);
    }
    int32_t GetLightProbeHint() const { return m_LightProbeHint; }
    int32_t GetProbeAnchor() const { return m_ProbeAnchor; }
    int32_t GetLightProbeVolumeOverride() const { return m_LightProbeVolumeOverride; }

protected:
    int32_t m_LastMovedFrame = -1;
    RendererTransformInfo m_TransformInfo;
    StaticBatchInfo m_StaticBatchInfo;
    uint32_t m_SortingValue = kDefaultSortingValue;
    uint32_t m_SortingGroupWord = kDefaultSortingGroupWord;
    // One reference held.
    ShaderPropertySheet* m_CustomProperties = nullptr;
    // "m_LightmapTilingOffset", "m_LightmapTilingOffsetDynamic"
    float m_LightmapScaleOffset[4] = {1, 1, 0, 0};
    float m_RealtimeLightmapScaleOffset[4] = {1, 1, 0, 0};
    // "m_LightmapIndex", "m_LightmapIndexDynamic"
    uint16_t m_LightmapIndex = kNoLightmap;
    uint16_t m_RealtimeLightmapIndex = kNoLightmap;
    // The last light-probe tetrahedron found (or the explicit probe entry).
    int32_t m_LightProbeHint = -1;
    RendererFlags m_Flags;
    // "m_LightProbeVolumeOverride" (a game object) and "m_ProbeAnchor" (a transform), instance ids.
    int32_t m_LightProbeVolumeOverride = 0;
    int32_t m_ProbeAnchor = 0;
    int32_t m_SceneHandle = -1;
};

// No type data, draw functions, draw flags or compatibility word: what a
// renderer type sets after the shared flattening.
void ClearNodeDrawData(RenderNode& node);

// For renderer types that never use probes (sprites): clears the node's
// reflection- and light-probe usage, no proxy volume, no anchor probe.
void ClearNodeProbeUsage(RenderNode& node);

// Runs a renderer type's culling-finished list for some renderers with the
// current camera's culling parameters and world-to-camera matrix (identity
// without a current camera). The culling code installs it; until then
// RunPreRenderCallbacks runs nothing.
using CurrentCameraCullingCallbacksRunner = void (*)(RendererCullingCallbacks& callbacks,
                                                     BaseRenderer* const* renderers, int count);
void SetCurrentCameraCullingCallbacksRunner(CurrentCameraCullingCallbacksRunner runner);
