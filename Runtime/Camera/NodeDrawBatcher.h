#pragma once

// How render-loop jobs draw render nodes: the job begins a node with its
// material pass, then adds nodes; consecutive nodes of one pass, material
// state and node draw functions are collected and handed to the node
// type's batch draw at once (dynamic batching or instancing), the others
// drawn alone through the single draw. One batcher per job, on its stack.

#include <cstdint>

#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/GfxDevice/InstancingUtilities.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"

class GfxDevice;
class GloamtexPass;
class GloamtexSubProgram;
class GrabTextureMap;
class Shader;
class SharedMaterialData;
struct PassApplyContext;

// The draw state jobs compare before each node; a non-zero comparison
// flushes the batch.
struct BatchKey
{
    enum Flags : uint32_t
    {
        kSubShaderMask = 0x7FFF,
        kOddNegativeScale = 1u << 15,
        kLODFading = 0x10000,
        kLODFadeNegative = 0x20000,
        kReceivesShadows = 1u << 18,
    };

    const SharedMaterialData* material = nullptr;
    // Follows from material and pass: not compared.
    const Shader* shader = nullptr;
    const GloamtexPass* pass = nullptr;
    uint32_t flags = 0xFFFFFFFFu;
    uint32_t lightmapIndices = 0;
    // The baked, then the realtime lightmap scale and offset: renderers at different places of one lightmap
    // never share a draw.
    float lightmapScaleOffsets[8] = {1, 1, 0, 0, 1, 1, 0, 0};
    int32_t stencilRef = 0;

    // 0 when equal, else the code of the first difference: material 3, pass
    // 4, flags 5 (odd negative scale), 6 (bit 18) or 1, lightmap indices or
    // scale and offsets 14.
    static int Compare(const BatchKey& current, const BatchKey& next);
    // Then stencil reference bits 0-3 8, other stencil bits 1.
    static int CompareWithStencil(const BatchKey& current, const BatchKey& next);
};

class NodeDrawBatcher
{
public:
    // "DisableBatching" values of a sub-shader.
    enum DisableBatching : uint32_t
    {
        kBatchingAllowed = 0,
        kBatchingDisabled = 1,
        kBatchingDisabledWhileLODFading = 2,
    };

    NodeDrawBatcher(const RenderNodeQueue& nodes, bool dynamicBatchingAllowed, bool instancingAllowed);
    ~NodeDrawBatcher();
    NodeDrawBatcher(const NodeDrawBatcher&) = delete;
    NodeDrawBatcher& operator=(const NodeDrawBatcher&) = delete;

    // Applies the pass for the nodes that follow; a pass that fails makes
    // them draw nothing until the next BeginNode.
    void BeginNode(PassApplyContext& context, const SharedMaterialData& material, Shader& shader, GloamtexPass& pass,
                   int passIndex, uint32_t nodeDrawFlags, bool noBatching, uint32_t disableBatching,
                   GrabTextureMap* grabs);
    void AddNode(int nodeIndex, int subMeshIndex);
    // Draws the pending batch.
    void Flush();
    // Applies the pass with its whole state and draws the node at once.
    void DrawNodeNow(PassApplyContext& context, const SharedMaterialData& material, Shader& shader, GloamtexPass& pass,
                     int passIndex, int nodeIndex, int subMeshIndex, bool useCustomDraw, GrabTextureMap* grabs);

    bool HasPendingDraws() const { return !m_BatchNodes.empty(); }
    bool HasPass() const { return m_CurrentPass >= 0; }
    bool IsInstancingOn() const { return (m_InstancingFlags & kInstancingOn) != 0; }
    bool InstancingAcceptsProperties() const { return (m_InstancingFlags & kInstancingAcceptsProperties) != 0; }
    uint32_t GetPropertiesHash() const { return m_PropertiesHash; }
    uint32_t GetPropertiesLayoutHash() const { return m_PropertiesLayoutHash; }
    GfxDevice& GetDevice() const { return m_Device; }
    // Per-draw properties, applied before the next draw.
    DynamicPropertySheet& GetPerDrawSheet() { return m_PerDrawSheet; }
    void MarkPerDrawPending() { m_PerDrawPending = true; }

private:
    enum InstancingFlags : uint8_t
    {
        kInstancingOn = 1u << 0,
        kInstancingAcceptsProperties = 1u << 4,
    };
    enum PassFlags : uint32_t
    {
        kPassCanBatch = 1u << 0,
        kPassNoBatching = 1u << 1,
        kPassDisableBatchingShift = 2,
    };

    void ApplyPerDrawProperties();
    void Submit();
    void ApplyPass(PassApplyContext& context, const SharedMaterialData& material, Shader& shader, GloamtexPass& pass,
                   int passIndex, uint32_t nodeDrawFlags, GrabTextureMap* grabs);

    GfxDevice& m_Device;
    const RenderNodeQueue& m_Nodes;
    DynamicPropertySheet m_PerDrawSheet;
    bool m_PerDrawPending = false;
    // The pending batch: node indices and their sub-meshes.
    dynamic_array<int> m_BatchNodes;
    dynamic_array<int> m_BatchSubMeshes;
    bool m_DynamicBatchingAllowed;
    bool m_InstancingSupported;
    RenderNodeSingleDraw m_SingleDraw = nullptr;
    RenderNodeBatchDraw m_BatchDraw = nullptr;
    uint32_t m_DrawFlags = 0;
    uint32_t m_DrawCompatibility = 0;
    int32_t m_CurrentPass = -1;
    uint32_t m_VertexChannels = 0;
    uint32_t m_PassFlags = 0;
    uint32_t m_PropertiesHash = 0;
    GloamtexSubProgram* m_InstancedPrograms[kInstancingProgramTableCount] = {};
    InstanceDataLayout m_InstanceLayout;
    uint8_t m_InstancingFlags = 0;
    uint32_t m_PropertiesLayoutHash = 0;
};

// "fenra_WorldTransformParams".w: -1 for odd negative scale, else 1.
void SetWorldTransformSign(GfxDevice& device, bool oddNegativeScale);

// 0 when the node may join the batcher's current batch: with instancing on,
// the node's custom-properties layout is the batch's and the instancing
// state takes its properties (or they hash alike); without, its custom
// properties hash as the batch's do. 1 otherwise.
int NodeBatchCompatibility(const NodeDrawBatcher& batcher, const RenderNode& node, uint32_t nodeDrawFlags);
