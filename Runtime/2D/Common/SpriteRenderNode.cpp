/*
 * Turns sprite renderers into render nodes and draws those nodes alone, merged into dynamic
 * batches, or instanced. Preparation gives a node a record with the colour, flips, mask
 * interaction and one reference each on the mesh payload and the device buffers, so the draws read
 * the node and not the renderer; the node's release callback hands the references back. Single and
 * batched draws write vertices from the payload's own data with colour and mirroring baked in,
 * while instanced draws bind the device buffers. Registration has to come before drawing, because
 * it also looks up the shader property IDs that the list draw sets.
 */
#include "Runtime/2D/Common/SpriteRenderNode.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "Runtime/2D/Common/SpriteRenderData.h"
#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Graphics/Mesh/RenderNodeQueuePrepare.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Camera/RenderHelpers.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/InstancedNodeDrawing.h"
#include "Runtime/GfxDevice/TransformBatchVertices.h"
#include "Runtime/Graphics/Mesh/MeshRendererBatching.h"
#include "Runtime/GfxDevice/MeshTopology.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/RendererFlags.h"
#include "Runtime/Graphics/Mesh/RendererTypes.h"
#include "Runtime/2D/SpriteFrame/SpriteGeometry.h"
#include "Runtime/2D/SpriteRenderer/SpriteRenderer.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/FastPropertyName.h"

static_assert(offsetof(SpriteRenderNodeData, color) == offsetof(InstancedSpriteData, color) &&
                  offsetof(SpriteRenderNodeData, flipX) == offsetof(InstancedSpriteData, flipX) &&
                  offsetof(SpriteRenderNodeData, flipY) == offsetof(InstancedSpriteData, flipY),
              "the instanced fill reads a sprite node's colour and flips at the start of its record");
// AttachSpriteNodeData fills the record by position, so a field added here needs its place in that
// initializer too.
static_assert(sizeof(SpriteRenderNodeData) == 40);
// Registration and the preparation loop go by kRendererSprite; the assert keeps code that uses the
// other name on the same value.
static_assert(kRendererSprite == kSpriteRendererType);

namespace
{
// Bit n stands for shader channel n, the layout shared by a pass's channel mask and
// VertexData::GetChannelMask.
constexpr uint32_t kNormalBit = 1u << kShaderChannelNormal;
constexpr uint32_t kTangentBit = 1u << kShaderChannelTangent;
constexpr uint32_t kTexCoord0Bit = 1u << kShaderChannelTexCoord0;
// The stencil reference the mask interactions test against: a mask writes 1.
constexpr int kSpriteMaskStencilRef = 1;
// Drawn by the node's own callbacks and batchable, dynamically or instanced.
constexpr uint32_t kPreparedSpriteDrawFlags = kRenderNodeBatchable | kRenderNodeInstancingWanted;

// Both stay -1 until InitSpriteShaderPropertyIDs has run.
int s_RendererColorID = -1;
int s_FlipID = -1;

// Null when the node carries no record. The cast holds only for nodes whose typeData was set by
// AttachSpriteNodeData.
const SpriteRenderNodeData* RecordOf(const RenderNodeQueue& queue, int nodeIndex)
{
    return static_cast<const SpriteRenderNodeData*>(queue.GetNode(nodeIndex).typeData);
}

// Where a sprite's vertices come from and how the vertex writer treats them:
// the position, the first texture coordinate as the extra dwords (zeros when
// absent), the colour written, mirrored by the flips, and normals and
// tangents generated when the pass reads them and the mesh lacks them.
struct SpriteVertexSource
{
    // What the vertex writer reads in a single draw; a batch uses it only to work out the vertex
    // size.
    BatchVertexSource source{};
    // The mesh's streams and channel layout, which a batch hands to the device for each node.
    DynamicBatchVertices vertices{};
    uint32_t flags = 0;
    uint32_t color = 0;
};

// Fills out with raw pointers into the payload's vertex data and takes no reference, so they last
// only while the payload is held and unchanged. A call that succeeds assigns every part of out,
// which lets DrawSpriteBatch reuse one object for node after node. Without a position channel it
// returns false and leaves out as it was.
bool GetSpriteVertexSource(const SpriteRenderNodeData& data, uint32_t channels, SpriteVertexSource& out)
{
    const VertexData& vertexData = data.meshData->vertexData;
    int positionStride = 0, uvStride = 0;
    const uint8_t* positions = vertexData.GetChannelPointer(kShaderChannelVertex, 0, positionStride);
    if (positions == nullptr)
        return false;
    // The braces leave the extra fields at their defaults, so texture coordinates from a
    // previously described node do not linger.
    out.source = {positions, uint32_t(positionStride)};
    out.flags = kBatchFlat2D | kBatchWriteColor;
    if (const uint8_t* uvs = vertexData.GetChannelPointer(kShaderChannelTexCoord0, 0, uvStride))
    {
        out.source.extra = uvs;
        out.source.extraStride = uint32_t(uvStride);
        // Two dwords, one u and v pair.
        out.source.extraBytes = 8;
    }
    else
    {
        out.flags |= kBatchWriteZeros;
    }
    const uint32_t available = vertexData.GetChannelMask();
    // Only what the pass reads and the mesh lacks is generated: if the pass wants normals and
    // tangents and the mesh has normals alone, just the tangent flag is set.
    if ((channels & kNormalBit) && !(available & kNormalBit))
        out.flags |= kBatchGenerateNormal;
    if ((channels & kTangentBit) && !(available & kTangentBit))
        out.flags |= kBatchGenerateTangent;
    if (data.flipX)
        out.flags |= kBatchMirrorX;
    if (data.flipY)
        out.flags |= kBatchMirrorY;
    out.color = ColorToVertexColor32(data.color).GetUInt32();
    for (int stream = 0; stream < kMaxVertexStreams; ++stream)
    {
        const StreamInfo& info = vertexData.GetStream(stream);
        // A stride of 0 marks an unused stream. It gets a null pointer, since adding its offset to
        // the data would give an address that looks usable.
        out.vertices.streams[stream] = info.stride != 0 ? vertexData.GetData() + info.offset : nullptr;
        out.vertices.strides[stream] = info.stride;
    }
    out.vertices.channels = vertexData.GetChannels();
    return true;
}

// An interaction of 0 changes nothing, so a lone unmasked sprite draws with whatever stencil state
// is already set.
void SetMaskStencil(GfxDevice& device, int maskInteraction)
{
    if (maskInteraction != 0)
        device.SetStencilState(GetSpriteMaskStencilState(maskInteraction), kSpriteMaskStencilRef);
}

// A list's unmasked sprites after a masked one go back to the state without a stencil test.
void SetListMaskStencil(GfxDevice& device, int maskInteraction, bool& maskSet)
{
    // For interactions 0, 1, 0 the first sprite keeps the state it finds, the second sets the
    // masked state, and the third sets the state for 0 explicitly. Once maskSet is true it stays
    // so for the rest of the list.
    if (maskInteraction != 0)
        maskSet = true;
    else if (maskSet)
        device.SetStencilState(GetSpriteMaskStencilState(0), 0);
    SetMaskStencil(device, maskInteraction);
}

// The formats of the colour and texture-coordinate channels of the mask match.
bool BatchFormatsMatch(const VertexChannelsLayout& a, const VertexChannelsLayout& b, uint32_t channels)
{
    // Channels outside this range are not compared here; DrawSpriteNodes separately checks that
    // both meshes have the same ones of the pass's channels.
    for (int channel = kShaderChannelColor; channel <= kShaderChannelTexCoord3; ++channel)
    {
        if ((channels & (1u << channel)) == 0)
            continue;
        if (a.channels[channel].format != b.channels[channel].format ||
            a.channels[channel].dimension != b.channels[channel].dimension)
            return false;
    }
    return true;
}

// These limits apply to the first sprite of a run; later ones are measured by the running totals.
// The value count is vertices times channels, so a quad of 4 vertices with 3 channels counts as
// 12. Indices must be 2 bytes wide because DrawSpriteBatch reads them as uint16_t.
bool CanStartBatch(const SharedMeshData& mesh, uint32_t channelCount)
{
    const uint32_t vertices = mesh.vertexData.GetVertexCount();
    const uint32_t indices = mesh.GetIndexCount();
    return vertices <= kSpriteBatchStartVertices && indices != 0 && vertices * channelCount <= kSpriteBatchStartValues &&
           indices < kSpriteBatchMaxIndices && mesh.GetIndexSize() == 2;
}

// Needs a node with a record, as it reads the mask interaction unchecked. The object matrix is set
// before the callback because DrawSpriteNode writes its vertices untransformed.
void DrawNodeAlone(GfxDevice& device, const RenderNodeQueue& queue, int nodeIndex, const RenderNodeDrawArguments& pass,
                   bool& maskSet)
{
    const RenderNode& node = queue.GetNode(nodeIndex);
    SetListMaskStencil(device, static_cast<const SpriteRenderNodeData*>(node.typeData)->maskInteraction, maskSet);
    SetupObjectMatrix(device, node.worldMatrix, node.transformType);
    RenderNodeDrawArguments arguments = pass;
    // The array runs parallel to the whole node list, so its first entry need not belong to this
    // node.
    arguments.subMeshIndices = nullptr;
    node.singleDraw(queue, nodeIndex, &arguments);
}

// The renderers' warning for a payload that cannot be drawn; zero vertices pass silently.
bool IsDrawablePayload(const SpriteRenderer& renderer, const SharedMeshData& payload)
{
    // Exactly one sub-mesh is required because the batch draws subMeshes[0] while the single draw
    // copies the whole index buffer; with more than one, the two paths would draw different
    // triangles.
    if (payload.subMeshes.size() != 1 || payload.GetIndexCount() == 0)
    {
        WarningStringWithInstanceID("Incomplete mesh data in Sprite. Please reimport or recreate the Sprite.",
                                    renderer.GetInstanceID());
        return false;
    }
    return payload.vertexData.GetVertexCount() != 0;
}

// Handles consecutive sprite entries and stops at the first of another type without stepping past
// it, so that entry is still current for the caller. An entry counts as prepared only when it
// reaches CommitNode; the earlier exits have to give back whatever references were taken by then.
void PrepareSpriteNodeRun(RenderNodeQueuePrepareThreadContext& context, bool mainThread)
{
    for (; context.HasEntry(); context.Next())
    {
        if (context.GetEntryRendererType() != kRendererSprite)
            return;
        const SceneNode& sceneNode = context.GetSceneNode();
        auto& renderer = static_cast<SpriteRenderer&>(static_cast<Renderer&>(context.GetRenderer()));
        // AttachSpriteNodeData dereferences the cached sprite, so entries without one must be
        // dropped here.
        if (sceneNode.IsRemovalPending() || renderer.GetCachedSprite() == nullptr)
            continue;
        // On a job a failed preparation defers the entry; on the main thread the same failure
        // drops it.
        if (!mainThread && !renderer.PrepareRenderData(true))
        {
            context.DeferEntry();
            continue;
        }
        if (mainThread && !renderer.PrepareRenderData(false))
            continue;
        const SpriteRenderData* renderData = renderer.GetRenderData();
        if (renderData == nullptr)
            continue;
        // This reference is released on each failing path below until AttachSpriteNodeData takes
        // it over.
        SharedMeshData* payload = renderData->AcquireSharedMeshData();
        if (!IsDrawablePayload(renderer, *payload))
        {
            payload->Release();
            continue;
        }
        // Flattening has to come before the attach step, which edits the flags already held in the
        // node.
        if (!context.FlattenRendererData(mainThread))
        {
            payload->Release();
            continue;
        }
        RenderNode& node = context.nodes[context.nextNode];
        if (!AttachSpriteNodeData(renderer, *renderData, payload, node, context.pageCursor, kPreparedSpriteDrawFlags))
        {
            // The payload reference is already gone, released by the failed attach, so only the
            // custom properties are left to give back.
            if (node.customProperties != nullptr)
                node.customProperties->Release();
            continue;
        }
        context.CommitNode();
    }
}
} // namespace

// Registration -----------------------------------------------------------------------------------

void InitSpriteShaderPropertyIDs()
{
    s_RendererColorID = FastPropertyName::GetID("_RendererColor");
    s_FlipID = FastPropertyName::GetID("_Flip");
}

int GetRendererColorPropertyID()
{
    return s_RendererColorID;
}

int GetFlipPropertyID()
{
    return s_FlipID;
}

void RegisterSpriteRenderCallbacks()
{
    // The IDs are looked up before the callbacks are in place, so a node prepared through them
    // cannot be drawn with IDs of -1.
    InitSpriteShaderPropertyIDs();
    RegisterRendererTypeCallbacks(kRendererSprite, &PrepareSpriteNodes, &PrepareSpriteNodesJob);
}

void UnregisterSpriteRenderCallbacks()
{
    // Null callbacks take the place of both preparation functions; the property IDs keep their
    // values.
    RegisterRendererTypeCallbacks(kRendererSprite, nullptr, nullptr);
}

// Preparation ------------------------------------------------------------------------------------

void PrepareSpriteNodes(RenderNodeQueuePrepareThreadContext& context)
{
    PrepareSpriteNodeRun(context, true);
}

void PrepareSpriteNodesJob(RenderNodeQueuePrepareThreadContext& context)
{
    PrepareSpriteNodeRun(context, false);
}

// Takes over the caller's payload reference whatever the outcome: it goes into the record, or is
// released when no page memory is left. The caller must therefore not release it after a false
// return. The reference on the buffer set is acquired only once the record exists, so the failing
// path has none to undo.
bool AttachSpriteNodeData(const SpriteRenderer& renderer, const SpriteRenderData& renderData, SharedMeshData* payload,
                          RenderNode& node, PageCursor& pageCursor, uint32_t drawFlags)
{
    auto* data = static_cast<SpriteRenderNodeData*>(pageCursor.Allocate(int(sizeof(SpriteRenderNodeData))));
    if (data == nullptr)
    {
        payload->Release();
        return false;
    }
    node.meshId = renderer.GetCachedSprite()->GetSpriteID();
    // Sprites take no probes.
    const uint32_t flags = (uint32_t(node.flagWord) | uint32_t(node.flagByte) << 16) &
                           ~uint32_t(kRendererFlagReflectionProbeUsageMask | kRendererFlagLightProbeUsageMask);
    // Splits the joined flags again, bits 0 to 15 into the word and bits 16 to 23 into the byte. A
    // word of 0x1234 and a byte of 0x56 were joined as 0x561234 before the probe bits were
    // cleared.
    node.flagWord = uint16_t(flags);
    node.flagByte = uint8_t(flags >> 16);
    node.lightProbeProxyVolumeIndex = -1;
    node.reflectionAnchorProbe = -1;
    node.reflectionAnchorImportance = -1;
    *data = {renderer.GetColor(),         uint8_t(renderer.GetFlipX()), uint8_t(renderer.GetFlipY()),
             renderer.GetMaskInteraction(), renderData.AcquireMeshBuffers(), payload};
    node.typeData = data;
    node.singleDraw = &DrawSpriteNode;
    node.batchDraw = &DrawSpriteNodes;
    node.customDraw = nullptr;
    node.release = &ReleaseSpriteNodeData;
    node.drawFlags = drawFlags;
    node.typeSortWord = 0;
    return true;
}

// Draws ------------------------------------------------------------------------------------------

void DrawSpriteNode(const RenderNodeQueue& queue, int nodeIndex, void* context)
{
    // The context must be a RenderNodeDrawArguments. Nodes without a record, geometry or positions
    // draw nothing, as does a failed chunk request.
    const uint32_t channels = static_cast<const RenderNodeDrawArguments*>(context)->channels;
    const RenderNode& node = queue.GetNode(nodeIndex);
    const auto* data = static_cast<const SpriteRenderNodeData*>(node.typeData);
    if (data == nullptr || data->meshData == nullptr)
        return;
    const SharedMeshData& mesh = *data->meshData;
    const uint32_t vertexCount = mesh.vertexData.GetVertexCount();
    const uint32_t indexCount = mesh.GetIndexCount();
    SpriteVertexSource vertices;
    if (vertexCount == 0 || indexCount == 0 || !GetSpriteVertexSource(*data, channels, vertices))
        return;
    MeshVertexFormat* format = GetSpriteVertexFormats(channels);
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    // The vertex size comes from the same source and flags that TransformBatchVertices gets below;
    // if the two differed, the writer would step through the chunk at the wrong stride.
    if (!vbo.GetChunk16(GetBatchVertexSize(vertices.source, vertices.flags), vertexCount, indexCount,
                        kPrimitiveTriangles, chunk))
        return;
    auto* indices = static_cast<uint16_t*>(chunk.indexPointer);
    // The chunk holds 16-bit indices, so a 32-bit mesh is narrowed index by index, which keeps
    // values up to 65535 unchanged.
    if (mesh.GetIndexSize() == 2)
        std::memcpy(indices, mesh.indexBuffer.data(), size_t(indexCount) * 2);
    else
        for (uint32_t i = 0; i < indexCount; ++i)
            indices[i] = uint16_t(reinterpret_cast<const uint32_t*>(mesh.indexBuffer.data())[i]);
    // The identity matrix leaves positions in the sprite's own space, to be placed by the object
    // matrix set before this call. Mirroring and colour are written into the vertices here.
    TransformBatchVertices(static_cast<uint8_t*>(chunk.vertexPointer), Matrix4x4f::identity, vertexCount,
                           vertices.source, vertices.flags, vertices.color);
    // The chunk is handed back with the counts written before it is drawn.
    vbo.ReleaseChunk(chunk, vertexCount, indexCount);
    if (node.customProperties != nullptr)
        device.ApplyShaderPrograms(node.customProperties);
    SetMaskStencil(device, data->maskInteraction);
    vbo.DrawChunk(chunk, channels, format->GetChannelMask(),
                  format->GetVertexDeclaration(channels, nullptr, kVertexDefaultData16), nullptr, 0);
}

// Walks the list in order and, from each position, takes the longest run that can share a batch.
// With mask interactions 0, 0, 1 and otherwise matching small meshes, the first two sprites merge
// and the third starts its own run. The instanced route returns before any of this.
void DrawSpriteNodes(const RenderNodeQueue& queue, const int* nodeIndices, int count, void* context)
{
    const auto& pass = *static_cast<const RenderNodeDrawArguments*>(context);
    if (count <= 0)
        return;
    GfxDevice& device = GetGfxDevice();
    if (pass.instancing != nullptr)
    {
        dynamic_array<InstanceNodeRef> instances(kMemTempAlloc);
        instances.resize_uninitialized(size_t(count));
        for (int i = 0; i < count; ++i)
            instances[i] = {nodeIndices[i], pass.subMeshIndices != nullptr ? pass.subMeshIndices[i] : pass.subMeshIndex};
        // The instance fill jobs hand their fences to the queue, which waits for them before it goes.
        DrawInstancedNodeBatch(device, *pass.instancing, const_cast<RenderNodeQueue&>(queue), instances.data(),
                               uint32_t(count), int(pass.channels), &GetSpriteNodeInstancingData);
        return;
    }
    // The merging loop does not compare custom properties, so the caller has to pass a list whose
    // nodes share them.
    if (const ShaderPropertySheet* properties = queue.GetNode(nodeIndices[0]).customProperties)
        device.ApplyShaderProgramsForward(properties);
    // Colour and mirroring are in the vertices.
    ShaderPropertySheet neutral(kMemTempAlloc);
    // White and a flip of 1, 1 leave whatever they multiply unchanged, so the baked colour and
    // mirroring do not take effect twice. The instanced route skips this, as it reads both from
    // the node records.
    neutral.ReserveProperties(2);
    neutral.SetVector(s_RendererColorID, Vector4f(1.0f, 1.0f, 1.0f, 1.0f), 0);
    neutral.SetVector(s_FlipID, Vector4f(1.0f, 1.0f, 0.0f, 0.0f), 0);
    device.ApplyShaderPrograms(&neutral);

    // Used only for the size estimate and the format comparison; the draws themselves get
    // pass.channels.
    const uint32_t batchChannels = FillTexCoordChannelGaps(pass.channels);
    const uint32_t channelCount = uint32_t(std::popcount(batchChannels));
    bool maskSet = false;
    int i = 0;
    while (i < count)
    {
        const SpriteRenderNodeData* first = RecordOf(queue, nodeIndices[i]);
        if (first == nullptr || first->meshData == nullptr)
        {
            ++i;
            continue;
        }
        if (!pass.dynamicBatching || !CanStartBatch(*first->meshData, channelCount))
        {
            DrawNodeAlone(device, queue, nodeIndices[i], pass, maskSet);
            ++i;
            continue;
        }
        const VertexData& reference = first->meshData->vertexData;
        uint32_t vertexTotal = reference.GetVertexCount();
        uint32_t indexTotal = first->meshData->GetIndexCount();
        int next = i + 1;
        // The first candidate that does not fit ends the run instead of being skipped, which keeps
        // the sprites in list order.
        for (; next < count; ++next)
        {
            const SpriteRenderNodeData* candidate = RecordOf(queue, nodeIndices[next]);
            if (candidate == nullptr || candidate->meshData == nullptr ||
                candidate->maskInteraction != first->maskInteraction || candidate->meshData->GetIndexSize() != 2)
                break;
            const VertexData& vertices = candidate->meshData->vertexData;
            // The sums replace the totals only after the candidate has passed, so the totals
            // describe exactly the nodes from i to next - 1. A quad with 4 vertices and 6 indices
            // joining another gives 8 and 12.
            const uint32_t vertexSum = vertexTotal + vertices.GetVertexCount();
            const uint32_t indexSum = indexTotal + candidate->meshData->GetIndexCount();
            // The last test demands that the meshes have, and lack, the same channels of the pass,
            // because the batch takes its vertex size from the first node's flags alone.
            if (vertexSum > kSpriteBatchMaxVertices || indexSum > kSpriteBatchMaxIndices ||
                !BatchFormatsMatch(vertices.GetChannels(), reference.GetChannels(), batchChannels) ||
                (vertices.GetChannelMask() & pass.channels) != (reference.GetChannelMask() & pass.channels))
                break;
            vertexTotal = vertexSum;
            indexTotal = indexSum;
        }
        SetListMaskStencil(device, first->maskInteraction, maskSet);
        const bool drawn = vertexTotal != 0 && indexTotal != 0 &&
                           DrawSpriteBatch(queue, nodeIndices + i, next - i, pass.channels, vertexTotal, indexTotal);
        // A batch that could not begin has drawn nothing, so its nodes can be drawn one by one
        // without appearing twice.
        if (!drawn)
            for (int n = i; n < next; ++n)
                DrawNodeAlone(device, queue, nodeIndices[n], pass, maskSet);
        // next is at least i + 1, so the walk moves forward even when the run holds a single
        // sprite.
        i = next;
    }
}

// The totals must be the sums over exactly these nodes, as they size the batch. The caller has
// already checked that the records and meshes exist, that indices are 16-bit and that the formats
// agree; none of that is repeated here. False is returned only before the batch has begun.
bool DrawSpriteBatch(const RenderNodeQueue& queue, const int* nodeIndices, int count, uint32_t channels,
                     uint32_t vertexTotal, uint32_t indexTotal)
{
    if (count <= 0)
        return false;
    const SpriteRenderNodeData& first = *RecordOf(queue, nodeIndices[0]);
    SpriteVertexSource vertices;
    if (!GetSpriteVertexSource(first, channels, vertices))
        return false;
    MeshVertexFormat* format = GetSpriteVertexFormats(channels);
    GfxDevice& device = GetGfxDevice();
    if (!device.BeginDynamicBatching(channels, format->GetChannelMask(),
                                     GetBatchVertexSize(vertices.source, vertices.flags),
                                     format->GetVertexDeclaration(channels, nullptr, kVertexDefaultData16),
                                     vertexTotal, indexTotal, kPrimitiveTriangles))
        return false;
    for (int i = 0; i < count; ++i)
    {
        const RenderNode& node = queue.GetNode(nodeIndices[i]);
        const auto& data = *static_cast<const SpriteRenderNodeData*>(node.typeData);
        if (!GetSpriteVertexSource(data, channels, vertices))
            continue;
        SharedMeshData& mesh = *data.meshData;
        const SubMesh& subMesh = mesh.subMeshes[0];
        // firstByte counts bytes, so it is added before the cast: a sub-mesh starting at 16-bit
        // index 3 has a firstByte of 6.
        const auto* indices = reinterpret_cast<const uint16_t*>(mesh.indexBuffer.data() + subMesh.firstByte);
        // A render thread reads the vertices and indices when it draws the
        // batch: the device lets go of this reference only after that.
        mesh.AddRef();
        device.DynamicBatchMesh(node.worldMatrix, vertices.vertices, 0, mesh.vertexData.GetVertexCount(), indices,
                                mesh.GetAvailableIndexCount(subMesh), vertices.flags, vertices.color);
        device.ReleaseSharedRenderData(&mesh);
    }
    device.EndDynamicBatching(int(queue.GetNode(nodeIndices[0]).transformType));
    return true;
}

namespace
{
// The vertex streams and the first sub-mesh's range of a sprite's mesh for a draw of the requested channels;
// false when the mesh cannot draw.
bool FillSpriteDrawBuffers(const SharedMeshData& mesh, const SpriteMeshBuffers& buffers, int channels,
                           MeshVertexStreams& streams, MeshDrawRange& range)
{
    // An empty buffer set is turned away here. The mesh and buffers must belong together, since
    // the counts and channel mask come from one and the streams from the other; the node record
    // takes both from the same render data.
    if (buffers.vertexFormat == nullptr || mesh.vertexData.GetVertexCount() == 0 || buffers.indexBuffer == nullptr ||
        mesh.subMeshes.empty())
        return false;
    const MeshStreamSource source{&buffers, mesh.vertexData.GetChannelMask(), mesh.vertexData.GetVertexCount()};
    if (!BuildMeshVertexStreams(source, uint32_t(channels), streams, false, false))
        return false;
    range = GetSubMeshDrawRange(mesh, 0, false);
    return true;
}
} // namespace

// Returns 0 with out untouched when the node cannot be drawn, and kInstancedSetupDraw once out is
// filled. The sub-mesh index is ignored because preparation lets through only meshes with a single
// sub-mesh.
uint32_t GetSpriteNodeInstancingData(void* typeData, int channels, int /*subMeshIndex*/, InstancedDrawSetup& out)
{
    const auto* data = static_cast<const SpriteRenderNodeData*>(typeData);
    if (data == nullptr || data->meshData == nullptr || data->meshBuffers == nullptr)
        return 0;
    const SharedMeshData& mesh = *data->meshData;
    MeshVertexStreams streams;
    MeshDrawRange range;
    if (!FillSpriteDrawBuffers(mesh, *data->meshBuffers, channels, streams, range))
        return 0;
    out.indexBuffer = streams.indexBuffer;
    out.indexStride = uint32_t(mesh.GetIndexSize());
    // Capped at the size of the setup's array, so the copy below cannot write past its end.
    out.streamCount = std::min(int(streams.streamCount), InstancedDrawSetup::kMaxStreams);
    for (int i = 0; i < out.streamCount; ++i)
        out.streams[i] = streams.streams[i];
    out.range = {uint32_t(range.topology), range.firstByte, range.indexCount, int32_t(range.baseVertex),
                 range.firstVertex, range.vertexCount, 1, 0};
    out.declaration = streams.declaration;
    out.channelMask = uint32_t(channels);
    return kInstancedSetupDraw;
}

// Gives back the two references taken during preparation, which may be the last ones if the sprite
// has since changed or died. Clearing the pointers makes a second call harmless and lets the draws
// recognise the node as empty. The record itself is not freed here, as it came from the page
// cursor.
void ReleaseSpriteNodeData(RenderNodeQueue& queue, int nodeIndex)
{
    auto* data = static_cast<SpriteRenderNodeData*>(queue.GetNodes()[nodeIndex].typeData);
    if (data == nullptr)
        return;
    if (data->meshData != nullptr)
        data->meshData->Release();
    if (data->meshBuffers != nullptr)
        data->meshBuffers->Release();
    data->meshData = nullptr;
    data->meshBuffers = nullptr;
}
