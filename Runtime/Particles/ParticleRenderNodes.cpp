/*
 * Carries particle renderers from the scene into draw calls and keeps their bounds current.
 * Flattening walks a run of queue entries, fills a render node for each renderer it accepts, and
 * attaches a page-allocated block with the geometry record along with the draw functions. When the
 * queue draws, those functions resolve a sub-material per node and pass the run to
 * RenderParticlesBatch, which gathers vertex ranges and issues at most two chunk draws, trails
 * before particles. Separately, transform visits recompute the world matrix and the world and
 * local bounds. The registration function connects these paths to the renderer type and schedules
 * the geometry jobs from its culling callbacks.
 */
#include "Runtime/Particles/ParticleRenderNodes.h"

#include "Runtime/Particles/ParticleTrailGeometry.h"

#include <cmath>

#include "Runtime/2D/SpriteRenderer/SpriteRenderer.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Graphics/Mesh/RenderNodeQueuePrepare.h"
#include "Runtime/Graphics/Mesh/RendererTypes.h"
#include "Runtime/Graphics/Mesh/RendererUpdater.h"
#include "Runtime/Graphics/Mesh/LineRenderer/LineRendererPipeline.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Particles/ParticleGeometryJobs.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"

namespace
{
constexpr uint32_t kTrailChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
constexpr uint32_t kLitTrailChannels = kTrailChannels | (1u << kShaderChannelNormal) | (1u << kShaderChannelTangent);

// Index 0 is the unlit trail format and index 1 the lit one, which adds normal and tangent.
// RenderParticlesBatch chooses between them by the record's trailLightingData, so registration and
// drawing must keep the same order.
StaticVertexFormat& TrailFormat(bool lit)
{
    // Constructed on the first call, so the registration object below gets finished formats even
    // though it runs during static initialisation.
    static StaticVertexFormat formats[2];
    return formats[lit ? 1 : 0];
}

const struct TrailFormatRegistration
{
    TrailFormatRegistration()
    {
        StaticVertexFormat::Register(TrailFormat(false), kTrailChannels);
        StaticVertexFormat::Register(TrailFormat(true), kLitTrailChannels);
    }
} s_TrailFormatRegistration;

// One draw function per geometry (mesh or quads) and mask interaction: the batch key groups nodes of one of them.
template<int MaskInteraction>
void DrawParticleNodes(const RenderNodeQueue& queue, const int* nodeIndices, int count, void* context)
{
    const auto* arguments = static_cast<const RenderNodeDrawArguments*>(context);
    // Runs of up to 64 nodes resolve their sub-materials on the stack. Longer runs take temp
    // memory, and the pointer comparison at the end frees it in that case alone.
    constexpr int kStackItems = 64;
    int stackSubMaterials[kStackItems] = {};
    int* subMaterials = count <= kStackItems ? stackSubMaterials
                                             : static_cast<int*>(FENRA_MALLOC(kMemTempAlloc, sizeof(int) * size_t(count)));
    // A batch may bring one sub-mesh index per node; without that array all its nodes share a
    // single index.
    for (int i = 0; i < count; ++i)
        subMaterials[i] = arguments->subMeshIndices != nullptr ? arguments->subMeshIndices[i] : arguments->subMeshIndex;
    RenderParticlesBatch(queue, nodeIndices, subMaterials, count, arguments->channels, MaskInteraction);
    if (subMaterials != stackSubMaterials)
        FENRA_FREE(kMemTempAlloc, subMaterials);
}

// Treats one node as a batch of one, so single and batched draws share the same path and state
// handling.
template<int MaskInteraction>
void DrawParticleNode(const RenderNodeQueue& queue, int nodeIndex, void* context)
{
    DrawParticleNodes<MaskInteraction>(queue, &nodeIndex, 1, context);
}

// The draw callbacks receive no mask argument, so the interaction is fixed as a template argument
// and selected by table position. Position and template value must therefore stay equal.
constexpr RenderNodeSingleDraw kSingleDraws[3] = {&DrawParticleNode<0>, &DrawParticleNode<1>, &DrawParticleNode<2>};
constexpr RenderNodeBatchDraw kBatchDraws[3] = {&DrawParticleNodes<0>, &DrawParticleNodes<1>, &DrawParticleNodes<2>};

// Consumes entries until the run ends. An entry of another renderer type returns before Next(), so
// it stays current for the caller, while each continue still advances past the skipped renderer.
void FlattenRun(RenderNodeQueuePrepareThreadContext& context, bool mainThread)
{
    for (; context.HasEntry(); context.Next())
    {
        if (context.GetEntryRendererType() != kRendererParticleSystem)
            return;
        if (context.GetSceneNode().IsRemovalPending())
            continue;
        if (!context.FlattenRendererData(mainThread))
            continue;
        const auto& renderer = static_cast<const ParticleSystemRenderer&>(static_cast<Renderer&>(context.GetRenderer()));
        RenderNode& node = context.nodes[context.nextNode];
        if (!AttachParticleNodeData(renderer, node, context.pageCursor))
        {
            // The node will not be committed, so the reference it holds on its custom properties
            // has to be dropped here or it would leak.
            if (node.customProperties != nullptr)
                node.customProperties->Release();
            continue;
        }
        context.CommitNode();
    }
}

// Gets from a transform slot to the renderer on its game object. The result is null when the slot
// has no transform or the transform no game object, and callers must check it.
ParticleSystemRenderer* RendererOf(const TransformAccess& access)
{
    const Transform* transform = access.hierarchy->transforms[access.index];
    GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
    return gameObject != nullptr ? static_cast<ParticleSystemRenderer*>(
                                       gameObject->QueryComponentByType(ParticleSystemRenderer::s_ClassTypeRecord))
                                 : nullptr;
}

Vector3f Abs(const Vector3f& v)
{
    return Vector3f(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z));
}

// The inverse world rotation of the slot: the local rotations composed up to the root, mirrored where a parent's scale is negative.
Matrix4x4f InverseWorldRotation(const TransformHierarchy& hierarchy, uint32_t slot)
{
    Quaternionf rotation = Quaternionf::identity;
    for (int32_t index = int32_t(slot); index >= 0; index = hierarchy.parentIndex[size_t(index)])
    {
        Quaternionf local = hierarchy.poses[size_t(index)].localRotation;
        const int32_t parent = hierarchy.parentIndex[size_t(index)];
        if (parent >= 0)
        {
            const Vector4f& scale = hierarchy.poses[size_t(parent)].localScale;
            if (scale.x < 0.0f || scale.y < 0.0f || scale.z < 0.0f)
            {
                // Mirroring through a negative axis flips the other two components of the rotation axis.
                if (scale.x < 0.0f)
                    local = Quaternionf(local.x, -local.y, -local.z, local.w);
                if (scale.y < 0.0f)
                    local = Quaternionf(-local.x, local.y, -local.z, local.w);
                if (scale.z < 0.0f)
                    local = Quaternionf(-local.x, -local.y, local.z, local.w);
            }
        }
        // The walk climbs from the slot to the root, whose parentIndex is negative, so each
        // ancestor is multiplied on from the left.
        rotation = local * rotation;
    }
    Matrix4x4f inverse;
    // The matrix holds rotation alone: vectors put through it change direction but keep their
    // world-space length.
    inverse.SetTranslationRotation(Vector3f::zero, Inverse(rotation));
    return inverse;
}
} // namespace

// Class hooks --------------------------------------------------------------------------------

void RegisterParticleRendererPipeline()
{
    RegisterRendererTypeCallbacks(kRendererParticleSystem, &FlattenParticleRenderNodes, &FlattenParticleRenderNodesStrict);
    GetRendererUpdater().RegisterRendererType(kRendererParticleSystem, &UpdateParticleRendererTransforms,
                                              &RendererUpdater::DefaultBeginBatch, &RendererUpdater::DefaultBeginSingle,
                                              &RendererUpdater::DefaultEnd);
    GetRendererCullingCallbacks(kRendererParticleSystem)->RegisterOnce(&ScheduleParticleGeometryJobs);
}

void UnregisterParticleRendererPipeline()
{
    GetRendererCullingCallbacks(kRendererParticleSystem)->Unregister(&ScheduleParticleGeometryJobs);
}

// Render nodes ---------------------------------------------------------------------------------

bool AttachParticleNodeData(const ParticleSystemRenderer& renderer, RenderNode& node, PageCursor& pageCursor)
{
    // When the pages are exhausted the node is still untouched, and the false result tells the
    // caller not to commit it.
    auto* data = static_cast<ParticleRenderNodeData*>(pageCursor.Allocate(int(sizeof(ParticleRenderNodeData))));
    if (data == nullptr)
        return false;
    new (data) ParticleRenderNodeData{renderer.GetGeometryRecord(), renderer.GetRenderMode()};
    const bool mesh = renderer.GetRenderMode() == kParticleRenderModeMesh;
    // Keeps the table lookups below in range: a stored 5 becomes 2, a stored -1 becomes 0.
    const int mask = std::clamp(renderer.GetMaskInteraction(), 0, 2);
    node.typeData = data;
    node.singleDraw = kSingleDraws[mask];
    node.batchDraw = kBatchDraws[mask];
    node.customDraw = nullptr;
    node.release = nullptr;
    // Meshes with index format 1 use 4-byte indices and are kept out of batches; quads and other
    // meshes use 2-byte indices and may share one.
    node.drawFlags = mesh && data->record.budget.indexFormat == 1 ? 0u : kRenderNodeBatchable;
    // A batched draw takes its vertex declarations from the first node it draws, so nodes that
    // differ in stream layout or trail lighting need differing values here.
    node.drawCompatibility = renderer.GetStreams().layoutHash ^ renderer.GetTrailLightingWord();
    node.sortingDistanceBias = renderer.GetSortingFudge();
    return true;
}

void FlattenParticleRenderNodes(RenderNodeQueuePrepareThreadContext& context)
{
    FlattenRun(context, true);
}

void FlattenParticleRenderNodesStrict(RenderNodeQueuePrepareThreadContext& context)
{
    FlattenRun(context, false);
}

// Draws ------------------------------------------------------------------------------------------

void RenderParticlesBatch(const RenderNodeQueue& queue, const int* nodeIndices, const int* subMaterials, int count,
                          uint32_t channels, int maskInteraction)
{
    if (count <= 0)
        return;
    GfxDevice& device = GetGfxDevice();
    // No object matrix is applied to the vertices, which lets one draw cover the ranges of several
    // renderers.
    device.SetWorldMatrix(Matrix4x4f::identity);
    // The early return above comes before this change, so each path that sets the mask state also
    // reaches the reset at the end.
    if (maskInteraction != kMaskInteractionNone)
        device.SetStencilState(GetSpriteMaskStencilState(maskInteraction), 1);

    dynamic_array<DynamicVBOChunkRange> ranges(kMemTempAlloc);
    // Trails first, from the first node's trail chunk.
    const ParticleRenderNodeData* first = nullptr;
    for (int i = 0; i < count; ++i)
    {
        const auto* data = static_cast<const ParticleRenderNodeData*>(queue.GetNode(nodeIndices[i]).typeData);
        // Sub-material 1 selects trails. Nodes without particles or trail vertices add no range
        // and cannot become the first node, whose chunk and format serve the whole draw.
        if (subMaterials[i] != 1 || data == nullptr || data->record.particleCount == 0 || data->record.trailVertexCount == 0)
            continue;
        first = first != nullptr ? first : data;
        const uint32_t stride = data->record.trailLightingData ? kLitTrailVertexStride : kTrailVertexStride;
        // Offsets are stored in bytes and ranges count in vertices, hence the division. The two
        // zeros are the index offset and index count, as trails bring no indices.
        ranges.push_back({stride, data->record.trailVertexOffset / stride, data->record.trailVertexCount, 2, 0, 0});
    }
    if (first != nullptr)
    {
        const StaticVertexFormat& format = TrailFormat(first->record.trailLightingData);
        if (format.format != nullptr)
            device.GetDynamicVBO().DrawChunk(first->record.trailChunk, channels, format.channelMask,
                                             format.format->GetVertexDeclaration(channels, nullptr, kVertexDefaultData16),
                                             ranges.data(), int(ranges.size()));
    }

    // The array is reused for the particle pass, so the trail ranges must be gone before new ones
    // are added.
    ranges.clear();
    first = nullptr;
    for (int i = 0; i < count; ++i)
    {
        const RenderNode& node = queue.GetNode(nodeIndices[i]);
        const auto* data = static_cast<const ParticleRenderNodeData*>(node.typeData);
        if (subMaterials[i] == 1 || data == nullptr || data->record.particleCount == 0)
            continue;
        const ParticleGeometryRecord& record = data->record;
        const bool mesh = data->renderMode == kParticleRenderModeMesh;
        // A mesh without indices has nothing to draw. Render mode None suppresses the particles
        // only, since the trails were handled in the pass above.
        if (mesh ? record.budget.indexTotal == 0 : data->renderMode == kParticleRenderModeNone)
            continue;
        // Must come before the division by the stride below.
        if (record.vertexStride == 0)
            continue;
        first = first != nullptr ? first : data;
        if (node.customProperties != nullptr)
            device.ApplyShaderPrograms(node.customProperties);
        const uint32_t stride = record.vertexStride;
        // With the 36-byte standard vertex, a byte offset of 720 gives first vertex 20.
        const uint32_t firstVertex = record.vertexOffset / stride;
        if (mesh)
        {
            ranges.push_back({stride, firstVertex, record.budget.vertexTotal, record.budget.indexFormat == 1 ? 4u : 2u,
                              record.indexOffset, record.budget.indexTotal});
            continue;
        }
        // Splits large systems because 2-byte indices reach at most 65536 vertices, or 16384
        // quads. With a limit of 1000, for example, 2500 particles would give ranges of 1000, 1000
        // and 500 quads, starting 0, 4000 and 8000 vertices after firstVertex. Each range reuses
        // the same index offset, as its indices count from its own first vertex.
        for (uint32_t done = 0; done < record.particleCount; done += kMaxQuadsPerDrawRange)
        {
            const uint32_t quads = std::min(kMaxQuadsPerDrawRange, record.particleCount - done);
            ranges.push_back({stride, firstVertex + 4 * done, 4 * quads, 2, record.indexOffset, 6 * quads});
        }
    }
    if (first != nullptr && first->record.vertexFormat != nullptr)
    {
        MeshVertexFormat* format = first->record.vertexFormat;
        device.GetDynamicVBO().DrawChunk(first->record.chunk, channels, format->GetChannelMask(),
                                         format->GetVertexDeclaration(channels, nullptr, kVertexDefaultData16),
                                         ranges.data(), int(ranges.size()));
    }
    if (maskInteraction != kMaskInteractionNone)
        device.SetStencilState(GetSpriteMaskStencilState(kMaskInteractionNone), 0);
}

// Transform visits ---------------------------------------------------------------------------------

void UpdateParticleRendererTransforms(RendererUpdateContext* context, int, const TransformAccess* accesses,
                                      const uint64_t*, int count)
{
    for (int i = 0; i < count; ++i)
    {
        ParticleSystemRenderer* renderer = RendererOf(accesses[i]);
        if (renderer == nullptr)
            continue;
        const TransformHierarchy& hierarchy = *accesses[i].hierarchy;
        const uint32_t slot = accesses[i].index;
        RendererTransformInfo& info = renderer->GetWritableTransformInfo();
        const Matrix4x4f world = ComposeRendererWorldMatrix(hierarchy, slot);
        const ParticleSystem* system = renderer->GetParticleSystem();
        if (system == nullptr)
        {
            // Without a system the bounds collapse to a point at the transform's position.
            info.worldBounds = AABB(world.GetPosition(), Vector3f::zero);
            info.localBounds = AABB(Vector3f::zero, Vector3f::zero);
        }
        else
        {
            Vector3f centre, extent;
            system->GetWorldBounds(centre, extent);
            info.worldBounds = AABB(centre, extent);
            // Hierarchy scaling undoes the full world matrix, scale included. The other modes undo
            // rotation only, so their local bounds stay in world-sized units.
            const Matrix4x4f inverse = system->GetMainSettings().scalingMode == kScalingModeHierarchy
                                           ? InvertAffineRobust(world)
                                           : InverseWorldRotation(hierarchy, slot);
            // The position is subtracted first because MultiplyVector3 applies no translation.
            const Vector3f offset = centre - world.GetPosition();
            // Summing the absolute axes, each scaled by its extent, gives the box that encloses
            // the turned box. A quarter turn about z takes extents (1, 2, 3) to (2, 1, 3).
            info.localBounds = AABB(inverse.MultiplyVector3(offset), Abs(inverse.GetAxisX()) * extent.x +
                                                                         Abs(inverse.GetAxisY()) * extent.y +
                                                                         Abs(inverse.GetAxisZ()) * extent.z);
        }
        // The scene holds its own copy of the bounds, which must change together with the
        // renderer's.
        context->SceneBoundsOf(renderer->GetSceneHandle()) = info.worldBounds;
        info.transformType = CalculateGlobalTransformType(hierarchy, slot);
        StoreRendererWorldMatrix(*renderer, world, context->frameStamp);
    }
}
