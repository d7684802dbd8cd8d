/*
 * Turns the consecutive items of one pass into as few device draws as their meshes allow, keeping
 * the item order. With an instancing layout the whole batch goes to the instanced path, which
 * calls SetupInstancedMesh for its geometry. Otherwise RenderMeshBatch resolves an item through
 * Prepare and tries to grow a run from the items right after it, and the item that ends a run
 * starts the next one. The tests that admit an item matter to the draw helpers, which take the
 * matrix, declaration, topology or formats of a run from its first node and don't check the
 * others.
 */
#include "Runtime/Graphics/Mesh/MeshRendererBatching.h"

#include <algorithm>
#include <bit>

#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxGeometryJobs.h"
#include "Runtime/Graphics/Mesh/InstancedNodeDrawing.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"
#include "Runtime/GfxDevice/MeshTopology.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"

namespace
{
// Bits 2 to 6 of a channel mask, the same channels that VertexFormatsMatch walks.
constexpr uint32_t kColorAndTexCoordBits = 0x7C;

// A node's mesh prepared for the pass.
struct PreparedNode
{
    const RenderNode* node = nullptr;
    // Borrowed from the node, with no reference taken, so a prepared node must not outlive the
    // queue's hold on its data.
    const MeshRenderingData* mesh = nullptr;
    MeshVertexStreams streams;
    // What the device draws use; the dynamic batch copies from subMesh instead.
    MeshDrawRange range;
    const SubMesh* subMesh = nullptr;
    uint32_t availableChannels = 0;
};

// Resolves an item into streams, range and sub-mesh. On false, out may be partly filled, so
// callers read it only after true.
bool Prepare(const RenderNodeQueue& queue, const MeshBatchItem& item, uint32_t channels, PreparedNode& out)
{
    out.node = &queue.GetNode(item.nodeIndex);
    out.mesh = static_cast<const MeshRenderingData*>(out.node->typeData);
    if (out.mesh == nullptr || !PrepareMeshDraw(*out.mesh, channels, item.subMeshIndex, out.streams, out.range, false))
        return false;
    const auto& subMeshes = out.mesh->sharedData->subMeshes;
    // Clamped the same way as in PrepareMeshDraw, so range and subMesh describe the same entry.
    // That call has already refused an empty list, so size() - 1 can't wrap.
    out.subMesh = &subMeshes[std::clamp<size_t>(size_t(std::max(item.subMeshIndex, 0)), 0, subMeshes.size() - 1)];
    // A channel counts as available if either the main mesh or the additional streams provide it.
    out.availableChannels = out.mesh->sharedData->vertexData.GetChannelMask() |
                            (out.mesh->additionalSharedData != nullptr
                                 ? out.mesh->additionalSharedData->vertexData.GetChannelMask()
                                 : 0);
    return true;
}

// The index cost of the first mesh of a run. A strip counts one index more here and each later
// strip three more, so strips of 10 and 8 indices cost 11 + 11 = 22.
uint32_t IndexCountWithStrip(const PreparedNode& prepared)
{
    return prepared.range.indexCount + (prepared.range.topology == kPrimitiveTriangleStrip ? 1 : 0);
}

// Null when no stream was built. RenderMeshBatch compares the result to keep a static run on one
// buffer, and refuses dynamic batching on null.
GfxBuffer* FirstVertexBuffer(const PreparedNode& prepared)
{
    return prepared.streams.streamCount > 0 ? prepared.streams.streams[0].buffer : nullptr;
}

// The fallback for a node that joins no run. It applies the node's own properties, which the
// batched draws don't do.
void DrawOne(GfxDevice& device, const PreparedNode& prepared, uint32_t channels)
{
    device.SetWorldMatrixAndType(prepared.node->worldMatrix, int(prepared.node->transformType));
    if (prepared.node->customProperties != nullptr)
        device.ApplyShaderPrograms(prepared.node->customProperties);
    DrawMeshRange(device, prepared.streams, prepared.range, uint32_t(prepared.mesh->sharedData->GetIndexSize()),
                  channels);
}

// The sub-meshes of a static-batch run as ranges, neighbours of triangles or quads merged.
void DrawStaticBatchRanges(GfxDevice& device, const PreparedNode* run, int count, uint32_t channels)
{
    dynamic_array<DrawBuffersRange> ranges(kMemTempAlloc);
    // Room for the worst case, where no range merges with the one before it.
    ranges.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
    {
        const MeshDrawRange& r = run[i].range;
        if (!ranges.empty())
        {
            DrawBuffersRange& last = ranges.back();
            // Strips stay separate, since joining two would form extra triangles across the seam.
            const bool mergeable = r.topology == int(last.topology) &&
                                   (r.topology == kPrimitiveTriangles || r.topology == kPrimitiveQuads);
            // Ranges join only when their indices touch, counted at two bytes each: after 6
            // indices from byte 100, the next range must start at byte 112.
            if (mergeable && r.firstByte == last.firstIndexByte + last.indexCount * 2)
            {
                // The end is taken before firstVertex moves, because the old count is relative to
                // the old start. Vertices 10 to 13 joined with 4 to 11 give end 14, start 4 and
                // count 10.
                const uint32_t end = std::max(last.firstVertex + last.vertexCount, r.firstVertex + r.vertexCount);
                last.firstVertex = std::min(last.firstVertex, r.firstVertex);
                last.vertexCount = end - last.firstVertex;
                last.indexCount += r.indexCount;
                continue;
            }
        }
        ranges.push_back({uint32_t(r.topology), r.firstByte, r.indexCount, int32_t(r.baseVertex), r.firstVertex,
                          r.vertexCount, 1, 0});
    }
    const PreparedNode& first = run[0];
    // One matrix and one set of streams serve the whole run, as RenderMeshBatch admits only nodes
    // with the same mesh ID and first vertex buffer.
    device.SetWorldMatrixAndType(first.node->worldMatrix, int(first.node->transformType));
    device.DrawBuffersWithTopology(first.streams.indexBuffer, uint32_t(first.mesh->sharedData->GetIndexSize()),
                                   first.streams.streams, first.streams.streamCount, ranges.data(),
                                   int(ranges.size()), first.streams.declaration, channels);
}

// The bytes of one vertex of the copied channels.
uint32_t CopiedVertexStride(const VertexData& vertices, uint32_t copyMask)
{
    uint32_t stride = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if ((copyMask & (1u << channel)) != 0 && vertices.HasChannel(channel))
        {
            const ChannelInfo& info = vertices.GetChannel(channel);
            stride += uint32_t(GetVertexFormatSize(info.format)) * info.dimension;
        }
    }
    return stride;
}

// The result points into the mesh's vertex data and owns nothing, so the data must stay alive
// while the device reads it. An unused stream, with stride 0, gets a null pointer.
DynamicBatchVertices BatchVerticesOf(const VertexData& vertices)
{
    DynamicBatchVertices result{};
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const StreamInfo& stream = vertices.GetStream(s);
        result.streams[s] = stream.stride != 0 ? vertices.GetData() + stream.offset : nullptr;
        result.strides[s] = stream.stride;
    }
    result.channels = vertices.GetChannels();
    return result;
}

void DrawDynamicBatch(GfxDevice& device, const PreparedNode* run, int count, uint32_t channels, uint32_t gapless,
                      uint32_t vertexTotal, uint32_t indexTotal)
{
    const PreparedNode& first = run[0];
    const VertexData& firstVertices = first.mesh->sharedData->vertexData;
    // Bit 0 is copied in any case, bits 1 and 7 only if the pass asks for them and the first mesh
    // has them. Gap channels are copied if the mesh has them: a pass mask of 0x29 becomes 0x39
    // when gapless, and a mesh without bit 4 brings it back to 0x29.
    const uint32_t copyMask = (gapless & first.availableChannels) | 1u | (channels & 0x82u & first.availableChannels);
    VertexDeclaration* batched = device.GetVertexDeclaration(GetBatchedVertexLayout(firstVertices.GetChannels(), copyMask));
    // When the device can't open a batch, each node is drawn alone and EndDynamicBatching must not
    // be called.
    if (!device.BeginDynamicBatching(channels, copyMask, CopiedVertexStride(firstVertices, copyMask), batched,
                                     vertexTotal, indexTotal, first.range.topology))
    {
        for (int i = 0; i < count; ++i)
            DrawOne(device, run[i], channels);
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        SharedMeshData& data = *run[i].mesh->sharedData;
        // Reading the indices as 16-bit relies on CanDynamicBatch, which admits only an index size
        // of 2.
        const uint16_t* indices = reinterpret_cast<const uint16_t*>(data.indexBuffer.data() + run[i].subMesh->firstByte);
        // This reference is handed on to ReleaseSharedRenderData below, so the device decides when
        // to drop it and the copied-from pointers don't hang on the node's own reference.
        data.AddRef();
        device.DynamicBatchMesh(run[i].node->worldMatrix, BatchVerticesOf(data.vertexData), run[i].subMesh->firstVertex,
                                run[i].subMesh->vertexCount, indices, run[i].subMesh->indexCount);
        device.ReleaseSharedRenderData(&data);
    }
    device.EndDynamicBatching(int(first.node->transformType));
}
} // namespace

// The geometry callback of DrawInstancedNodeBatch. When it returns 0, out has not been touched.
uint32_t SetupInstancedMesh(void* typeData, int channels, int subMeshIndex, InstancedDrawSetup& out)
{
    const auto* mesh = static_cast<const MeshRenderingData*>(typeData);
    MeshVertexStreams streams;
    MeshDrawRange range;
    if (mesh == nullptr || !PrepareMeshDraw(*mesh, uint32_t(channels), subMeshIndex, streams, range, false))
        return 0;
    out.indexBuffer = streams.indexBuffer;
    out.indexStride = uint32_t(mesh->sharedData->GetIndexSize());
    // The setup has a fixed number of stream slots, and streams beyond them are dropped.
    out.streamCount = std::min(streams.streamCount, int32_t(InstancedDrawSetup::kMaxStreams));
    for (int i = 0; i < out.streamCount; ++i)
        out.streams[i] = streams.streams[i];
    out.range = {uint32_t(range.topology), range.firstByte, range.indexCount, int32_t(range.baseVertex),
                 range.firstVertex, range.vertexCount, 1, 0};
    out.declaration = streams.declaration;
    out.channelMask = uint32_t(channels);
    return kInstancedSetupDraw;
}

uint32_t FillTexCoordChannelGaps(uint32_t channels)
{
    const uint32_t bits = channels & kColorAndTexCoordBits;
    // Must leave here on zero: high would be -1 and low 32, and both shifts below would be
    // undefined.
    if (bits == 0)
        return channels;
    const int low = std::countr_zero(bits);
    const int high = 31 - std::countl_zero(bits);
    // All bits up to high, minus those below low. For bits 3 and 5 this is 0x3F & ~0x07 = 0x38,
    // which adds bit 4.
    const uint32_t span = ((2u << high) - 1u) & ~((1u << low) - 1u);
    return channels | span;
}

bool CanDynamicBatch(const MeshRenderingData& mesh, uint32_t channels, uint32_t vertexCount, bool subMeshFlag)
{
    const VertexData& vertices = mesh.sharedData->vertexData;
    // Counts one value per vertex for each channel in the mask, whether or not the mesh has it.
    // With 3 channels a mesh may have the full 300 vertices (900 values), with 4 only 225.
    const uint32_t values = vertexCount * uint32_t(std::popcount(channels));
    // 32-bit indices cannot be copied into the batch's 16-bit index chunk.
    return vertexCount <= kMaxDynamicBatchMeshVertices && vertices.GetData() != nullptr &&
           values <= kMaxDynamicBatchMeshValues && !subMeshFlag && mesh.sharedData->GetIndexSize() == 2;
}

// Needed because a batch has one declaration, built from the first mesh's layout. Both format and
// dimension must agree; channels outside the colour and texture-coordinate range are not compared.
bool VertexFormatsMatch(const MeshRenderingData& mesh, uint32_t channels, const VertexChannelsLayout& reference)
{
    const VertexChannelsLayout& own = mesh.sharedData->vertexData.GetChannels();
    for (int channel = kShaderChannelColor; channel <= kShaderChannelTexCoord3; ++channel)
    {
        if ((channels & (1u << channel)) == 0)
            continue;
        if (own.channels[channel].format != reference.channels[channel].format ||
            own.channels[channel].dimension != reference.channels[channel].dimension)
            return false;
    }
    return true;
}

void RenderMeshBatch(const RenderNodeQueue& queue, const MeshBatchItem* items, int count, const MeshBatchPass& pass,
                     uint32_t channels)
{
    GfxDevice& device = GetGfxDevice();
    // Has to come before items[0] is read below.
    if (count <= 0)
        return;
    if (pass.instancing != nullptr)
    {
        dynamic_array<InstanceNodeRef> instances(kMemTempAlloc);
        instances.resize_uninitialized(size_t(count));
        for (int i = 0; i < count; ++i)
            instances[i] = {items[i].nodeIndex, items[i].subMeshIndex};
        // The instance fill jobs hand their fences to the queue, which waits for them before it goes.
        DrawInstancedNodeBatch(device, *pass.instancing, const_cast<RenderNodeQueue&>(queue), instances.data(),
                               uint32_t(count), int(channels), &SetupInstancedMesh);
        return;
    }
    // Applied once ahead of the loop, as the batched paths set no properties themselves.
    if (const ShaderPropertySheet* properties = queue.GetNode(items[0].nodeIndex).customProperties)
        device.ApplyShaderProgramsForward(properties);
    // Only the dynamic-batch tests and the copy use the widened mask; streams and draws keep the
    // pass's own channels.
    const uint32_t gapless = FillTexCoordChannelGaps(channels);
    dynamic_array<PreparedNode> run(kMemTempAlloc);
    int i = 0;
    while (i < count)
    {
        PreparedNode first;
        // An item without usable geometry is skipped and the rest of the batch goes on.
        if (!Prepare(queue, items[i], channels, first))
        {
            ++i;
            continue;
        }
        const int topology = first.range.topology;
        run.clear();
        run.push_back(first);
        int next = i + 1;
        if (first.node->staticBatchSubMeshCount != 0)
        {
            uint32_t indices = IndexCountWithStrip(first);
            for (; next < count; ++next)
            {
                PreparedNode candidate;
                // The node tests come first, so streams aren't built for an item that can't join.
                // The candidate's fields may be read only after Prepare has succeeded.
                if (queue.GetNode(items[next].nodeIndex).staticBatchSubMeshCount == 0 ||
                    queue.GetNode(items[next].nodeIndex).meshId != first.node->meshId ||
                    !Prepare(queue, items[next], channels, candidate) || candidate.range.topology != topology ||
                    FirstVertexBuffer(candidate) != FirstVertexBuffer(first) ||
                    (candidate.availableChannels & channels) != (first.availableChannels & channels))
                    break;
                const uint32_t added = candidate.range.indexCount + (topology == kPrimitiveTriangleStrip ? 3 : 0);
                // The limit itself is still allowed; the item that would pass it opens the next
                // run.
                if (indices + added > kMaxStaticBatchIndices)
                    break;
                indices += added;
                run.push_back(candidate);
            }
            DrawStaticBatchRanges(device, run.data(), int(run.size()), channels);
            // At least one item further on, since next starts at i + 1, so the loop always
            // advances.
            i = next;
            continue;
        }
        const uint32_t firstIndices = IndexCountWithStrip(first);
        const bool unbatchable = (first.node->drawFlags & kRenderNodeBatchable) == 0;
        // Meshes with additional streams are left out because the copy reads only the main mesh's
        // vertex data.
        if (FirstVertexBuffer(first) != nullptr && first.mesh->additionalSharedData == nullptr &&
            topology != kPrimitiveLineStrip && firstIndices < kMaxDynamicBatchIndices && pass.dynamicBatching &&
            !unbatchable && CanDynamicBatch(*first.mesh, gapless, first.subMesh->vertexCount, false))
        {
            uint32_t vertexTotal = first.subMesh->vertexCount;
            uint32_t indexTotal = firstIndices;
            const VertexChannelsLayout& reference = first.mesh->sharedData->vertexData.GetChannels();
            for (; next < count; ++next)
            {
                const RenderNode& node = queue.GetNode(items[next].nodeIndex);
                PreparedNode candidate;
                // Static-batch nodes end the run, as they are grouped by the branch above.
                if (node.staticBatchSubMeshCount != 0 || (node.drawFlags & kRenderNodeBatchable) == 0 ||
                    !Prepare(queue, items[next], channels, candidate) || candidate.mesh->additionalSharedData != nullptr ||
                    candidate.range.topology != topology ||
                    !CanDynamicBatch(*candidate.mesh, gapless, candidate.subMesh->vertexCount, false))
                    break;
                const uint32_t addedIndices =
                    candidate.range.indexCount + (topology == kPrimitiveTriangleStrip ? 3 : 0);
                // The vertex cap keeps the merged mesh within 16-bit indices: 65400 vertices plus
                // 200 more would be 65600, so the run stops. The available channels must match
                // because the copy mask comes from the first mesh alone.
                if (vertexTotal + candidate.subMesh->vertexCount > kMaxDynamicBatchVertices ||
                    indexTotal + addedIndices > kMaxDynamicBatchIndices ||
                    !VertexFormatsMatch(*candidate.mesh, gapless, reference) ||
                    (candidate.availableChannels & gapless) != (first.availableChannels & gapless))
                    break;
                vertexTotal += candidate.subMesh->vertexCount;
                indexTotal += addedIndices;
                run.push_back(candidate);
            }
            // A lone mesh gains nothing from copying, and empty totals leave nothing to batch.
            // Then only the first item is drawn below, and the others are tried again as starts of
            // their own.
            if (run.size() > 1 && vertexTotal != 0 && indexTotal != 0)
            {
                DrawDynamicBatch(device, run.data(), int(run.size()), channels, gapless, vertexTotal, indexTotal);
                i = next;
                continue;
            }
        }
        DrawOne(device, first, channels);
        ++i;
    }
}
