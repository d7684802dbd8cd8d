/*
 * Holds what a render node needs to draw a mesh, and issues the draws. SetupMeshRenderingData
 * takes references on the mesh's shared data and buffers, and ReleaseMeshNode gives them back when
 * the node is done. In between, PrepareMeshDraw turns the record into vertex streams and an index
 * range, and DrawMeshRange passes these to the device. The functions that take a Mesh skip the
 * record and ask the mesh for its streams directly.
 */
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"

#include <algorithm>

#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"

namespace
{
constexpr int kHullStage = 4;
constexpr int kDomainStage = 5;

// Clears the pointer as well, so releasing a record twice does nothing the second time.
template<typename Record>
void ReleaseReference(Record*& record)
{
    if (record != nullptr)
        record->Release();
    record = nullptr;
}
}  // namespace

// Overwrites the record without releasing it, so it must hold no references yet. The skinned
// buffers are only borrowed: ReleaseMeshRenderingData doesn't touch them.
void SetupMeshRenderingData(MeshRenderingData& record, const Mesh& mesh, const Mesh* additionalMesh,
                            int32_t rendererInstanceID, GfxBuffer* skinnedBuffer, GfxBuffer* previousSkinnedBuffer)
{
    record.sharedData = mesh.AcquireSharedMeshData();
    record.buffers = mesh.AcquireMeshBuffers();
    record.additionalSharedData = additionalMesh != nullptr ? additionalMesh->AcquireSharedMeshData() : nullptr;
    record.additionalBuffers = additionalMesh != nullptr ? additionalMesh->AcquireMeshBuffers() : nullptr;
    record.rendererInstanceID = rendererInstanceID;
    record.skinnedBuffer = skinnedBuffer;
    record.previousSkinnedBuffer = previousSkinnedBuffer;
}

void ReleaseMeshRenderingData(MeshRenderingData& record)
{
    ReleaseReference(record.sharedData);
    ReleaseReference(record.additionalSharedData);
    ReleaseReference(record.buffers);
    ReleaseReference(record.additionalBuffers);
}

bool BuildMeshVertexStreams(const MeshRenderingData& record, uint32_t wantedChannels, MeshVertexStreams& out,
                            bool keepExisting, bool withPreviousPositions)
{
    MeshStreamSource source;
    source.buffers = record.buffers;
    // Without shared data the source keeps its default channel mask and vertex count.
    if (record.sharedData != nullptr)
    {
        source.channelMask = record.sharedData->vertexData.GetChannelMask();
        source.vertexCount = record.sharedData->vertexData.GetVertexCount();
    }
    source.additionalBuffers = record.additionalBuffers;
    if (record.additionalSharedData != nullptr)
        source.additionalChannelMask = record.additionalSharedData->vertexData.GetChannelMask();
    source.skinnedBuffer = record.skinnedBuffer;
    source.previousSkinnedBuffer = record.previousSkinnedBuffer;
    return BuildMeshVertexStreams(source, wantedChannels, out, keepExisting, withPreviousPositions);
}

bool PrepareMeshDraw(const MeshRenderingData& record, uint32_t wantedChannels, int subMeshIndex,
                     MeshVertexStreams& streams, MeshDrawRange& range, bool keepExisting)
{
    // An empty sub-mesh list must be refused here, or last would be -1 and the clamp below would
    // have crossed bounds.
    if (!BuildMeshVertexStreams(record, wantedChannels, streams, keepExisting, false) ||
        record.sharedData->subMeshes.empty())
        return false;
    const int last = int(record.sharedData->subMeshes.size()) - 1;
    // An index out of range picks the nearest sub-mesh: of three, 7 gives the last and -1 the
    // first.
    range = GetSubMeshDrawRange(*record.sharedData, uint32_t(std::clamp(subMeshIndex, 0, last)),
                                IsTessellationActive(GetGfxDevice()));
    return true;
}

// Either stage is enough. The answer depends on the shaders active now, so they must be set before
// a range is prepared.
bool IsTessellationActive(const GfxDevice& device)
{
    return device.IsShaderStageActive(kHullStage) || device.IsShaderStageActive(kDomainStage);
}

void DrawMeshRange(GfxDevice& device, const MeshVertexStreams& streams, const MeshDrawRange& range,
                   uint32_t indexSize, uint32_t channels)
{
    // An empty range or a missing index buffer is skipped silently.
    if (range.indexCount == 0 || streams.indexBuffer == nullptr)
        return;
    const DrawBuffersRange draw = {uint32_t(range.topology), range.firstByte,  range.indexCount,
                                   int32_t(range.baseVertex), range.firstVertex, range.vertexCount,
                                   1,                         0};
    device.DrawBuffersWithTopology(streams.indexBuffer, indexSize, streams.streams, streams.streamCount, &draw, 1,
                                   streams.declaration, channels);
}

bool DrawMeshNode(const RenderNodeQueue& queue, int nodeIndex, uint32_t wantedChannels, int subMeshIndex)
{
    const RenderNode& node = queue.GetNode(nodeIndex);
    const auto* record = static_cast<const MeshRenderingData*>(node.typeData);
    MeshVertexStreams streams;
    MeshDrawRange range;
    // Repeats the tests of DrawMeshRange so that false means nothing was drawn, and so that the
    // node's properties aren't applied for nothing.
    if (record == nullptr || !PrepareMeshDraw(*record, wantedChannels, subMeshIndex, streams, range, false) ||
        range.indexCount == 0 || streams.indexBuffer == nullptr)
        return false;
    GfxDevice& device = GetGfxDevice();
    if (node.customProperties != nullptr)
        device.ApplyShaderPrograms(node.customProperties);
    DrawMeshRange(device, streams, range, uint32_t(record->sharedData->GetIndexSize()), wantedChannels);
    return true;
}

void ReleaseMeshNode(RenderNodeQueue& queue, int nodeIndex)
{
    RenderNode& node = queue.GetNodes()[nodeIndex];
    // Only the references go; the record's memory and the node's pointer to it stay.
    if (node.typeData != nullptr)
        ReleaseMeshRenderingData(*static_cast<MeshRenderingData*>(node.typeData));
}

void DrawMeshSubMesh(Mesh& mesh, int subMeshIndex, uint32_t channels)
{
    if (!IsGfxDeviceCreated() || mesh.GetSubMeshCount() == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    MeshVertexStreams streams;
    if (!mesh.GetVertexBuffers(streams, channels, nullptr, 0))
        return;
    // The count was checked above, so the upper bound is at least 0. Here -1 means the first
    // sub-mesh, unlike in DrawMeshWithMatrix.
    const uint32_t subMesh = uint32_t(std::clamp(subMeshIndex, 0, int(mesh.GetSubMeshCount()) - 1));
    DrawMeshRange(device, streams, mesh.GetSubMeshDrawRange(subMesh, IsTessellationActive(device)),
                  uint32_t(mesh.GetSharedData().GetIndexSize()), channels);
}

void DrawMeshWithMatrix(Mesh& mesh, int subMeshIndex, const Matrix4x4f& matrix, uint32_t transformType,
                        uint32_t channels)
{
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    // Saved so that the caller's world matrix can be put back after the draw.
    const Matrix4x4f world = device.GetWorldMatrix();
    device.SetWorldMatrixAndType(matrix, int(transformType));
    // -1 draws every sub-mesh and must be caught here, since DrawMeshSubMesh would clamp it to 0.
    if (subMeshIndex == -1)
    {
        for (uint32_t subMesh = 0; subMesh < mesh.GetSubMeshCount(); ++subMesh)
            DrawMeshSubMesh(mesh, int(subMesh), channels);
    }
    else
        DrawMeshSubMesh(mesh, subMeshIndex, channels);
    device.SetWorldMatrix(world);
}

// Draws only the first sub-mesh, with the world matrix the device already has.
void DrawMeshImmediate(Mesh& mesh, uint32_t channels)
{
    // Only the Metal-class devices copy the mesh into a dynamic chunk; this build has none.
    if (mesh.GetIndexCount() != 0)
        DrawMeshSubMesh(mesh, 0, channels);
}
