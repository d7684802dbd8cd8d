#pragma once

// Render nodes: what the render loops, the node batcher and the instanced
// draws read of a renderer, flattened once per frame into a queue. The
// queue keeps its nodes alive until every job handed its fence has ended.

#include <cstdint>

#include "Runtime/Core/Allocator/PageAllocator.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Objects/Transform/TransformType.h"

class BaseRenderer;
class RenderNodeQueue;
class ShaderPropertySheet;
class SharedMaterialData;
struct InstanceDataLayout;

enum RenderNodeKind : uint32_t
{
    kRenderNodeRenderer = 0,
    // Drawn only through its single-draw function.
    kRenderNodeCallback = 1,
};

enum RenderNodeDrawFlags : uint32_t
{
    kRenderNodeBatchable = 1u << 0,
    kRenderNodeInstancingWanted = 1u << 1,
    kRenderNodeProceduralInstancing = 1u << 2,
};

struct RenderNodeMaterial
{
    SharedMaterialData* material;
    // -1: the shader's queue.
    int32_t customRenderQueue;
};

// Probe weights and the tetrahedron the light-probe lookup found.
struct RenderNodeLightProbeSample
{
    float weights[4];
    int32_t tetrahedron;
};

using RenderNodeSingleDraw = void (*)(const RenderNodeQueue& queue, int nodeIndex, void* context);
using RenderNodeCustomDraw = void (*)(const RenderNodeQueue& queue, int nodeIndex, void* context);
using RenderNodeBatchDraw = void (*)(const RenderNodeQueue& queue, const int* nodeIndices, int count, void* context);
using RenderNodeRelease = void (*)(RenderNodeQueue& queue, int nodeIndex);

struct RenderNode
{
    Matrix4x4f worldMatrix;
    Matrix4x4f previousWorldMatrix;
    AABB worldBounds;
    AABB localBounds;
    uint32_t transformType;
    uint16_t staticBatchFirstSubMesh;
    // 0: not statically batched.
    uint16_t staticBatchSubMeshCount;
    uint32_t sortingValue;
    uint32_t sortingGroupWord;
    // One reference held by the node.
    ShaderPropertySheet* customProperties;
    float lightmapScaleOffset[4];
    float realtimeLightmapScaleOffset[4];
    uint16_t lightmapIndex;
    uint16_t realtimeLightmapIndex;
    int32_t lightProbeHint;
    // Bits 0-5 the renderer type (1 mesh, 2 skinned, 3 sprite, ...).
    uint16_t flagWord;
    uint8_t flagByte;
    uint32_t nodeKind;
    // Renderer nodes: the layer; callback nodes: the render queue they draw at.
    int32_t layerOrQueue;
    int32_t materialCount;
    // The drawn mesh or sprite geometry; 0 when the renderer type sets none.
    uint32_t meshId;
    // 0: not fading; the sign is the direction.
    float lodFade;
    uint8_t lodMask;
    float sortingDistanceBias;
    uint32_t customPropertiesHash;
    uint32_t customPropertiesLayoutHash;
    int16_t lightProbeProxyVolumeIndex;
    uint16_t typeSortWord;
    int16_t reflectionAnchorProbe;
    int16_t reflectionAnchorImportance;
    AABB reflectionLookupBounds;
    RenderNodeLightProbeSample lightProbeSample;
    RenderNodeMaterial* materials;
    // A renderer-type record in the queue's page memory.
    void* typeData;
    RenderNodeSingleDraw singleDraw;
    RenderNodeCustomDraw customDraw;
    RenderNodeBatchDraw batchDraw;
    RenderNodeRelease release;
    uint32_t drawFlags;
    uint32_t drawCompatibility;
    int32_t rendererInstanceID;
    BaseRenderer* renderer;

    int GetRendererType() const { return flagWord & 0x3F; }
    bool IsMirrored() const { return (transformType & kTransformTypeOddNegativeScale) != 0; }
    // The static lightmap index in the low half, the realtime one in the high half (batch keys compare it).
    uint32_t LightmapIndices() const { return uint32_t(lightmapIndex) | uint32_t(realtimeLightmapIndex) << 16; }
};

class RenderNodeQueue
{
public:
    explicit RenderNodeQueue(MemLabelId label);
    // Waits for the pending jobs, releases every node (its release function,
    // custom properties and materials), then the memory.
    ~RenderNodeQueue();
    RenderNodeQueue(const RenderNodeQueue&) = delete;
    RenderNodeQueue& operator=(const RenderNodeQueue&) = delete;

    dynamic_array<RenderNode>& GetNodes() { return m_Nodes; }
    const dynamic_array<RenderNode>& GetNodes() const { return m_Nodes; }
    const RenderNode& GetNode(int index) const { return m_Nodes[index]; }
    PageAllocator& GetPageMemory() { return m_PageMemory; }

    // A job that reads the queue's nodes; the queue waits for it before releasing them.
    void AddJobFence(const JobFence& fence)
    {
        if (!fence.IsEmpty())
            m_JobFences.push_back(fence);
    }
    void WaitForJobs();
    int GetPendingJobCount() const { return static_cast<int>(m_JobFences.size()); }

    // Filled by PrepareRenderNodes: the nodes its jobs wrote, then the ones
    // the main thread added after them (deferred renderers, projectors).
    int jobNodeCount = 0;
    int extraNodeCount = 0;

private:
    dynamic_array<RenderNode> m_Nodes;
    PageAllocator m_PageMemory;
    dynamic_array<JobFence> m_JobFences;
};

// What the render loops hand a node's single-draw and batch-draw functions as their context.
struct RenderNodeDrawArguments
{
    // The shader channels the pass reads.
    uint32_t channels;
    int subMeshIndex;
    // Batch draws: the sub-mesh of each node (null: subMeshIndex for all).
    const int* subMeshIndices;
    // The pass allows dynamic batching.
    bool dynamicBatching;
    // Batch draws: the pass's instanced layout when the batch is drawn instanced, else null.
    const InstanceDataLayout* instancing = nullptr;
};
