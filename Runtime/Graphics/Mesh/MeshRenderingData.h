#pragma once

// What a render node that draws a mesh holds as its type data, and the node
// functions over it: the streams and range of one sub-mesh, the draw and the
// release. Shared by mesh and skinned mesh renderers and command buffers.

#include <cstdint>

#include "Runtime/Graphics/Mesh/MeshBuffers.h"

class GfxBuffer;
class GfxDevice;
class Mesh;
class RenderNodeQueue;
struct Matrix4x4f;
struct SharedMeshData;

// Filled with counted references to the meshes' data and buffers.
struct MeshRenderingData
{
    SharedMeshData* sharedData;
    SharedMeshData* additionalSharedData;
    MeshBuffers* buffers;
    MeshBuffers* additionalBuffers;
    int32_t rendererInstanceID;
    GfxBuffer* skinnedBuffer;
    GfxBuffer* previousSkinnedBuffer;
};

void SetupMeshRenderingData(MeshRenderingData& record, const Mesh& mesh, const Mesh* additionalMesh,
                            int32_t rendererInstanceID, GfxBuffer* skinnedBuffer, GfxBuffer* previousSkinnedBuffer);
// Drops the references; any thread.
void ReleaseMeshRenderingData(MeshRenderingData& record);

bool BuildMeshVertexStreams(const MeshRenderingData& record, uint32_t wantedChannels, MeshVertexStreams& out,
                            bool keepExisting, bool withPreviousPositions);
// The streams and the range of the sub-mesh (limited to the last); false
// without vertices or sub-meshes.
bool PrepareMeshDraw(const MeshRenderingData& record, uint32_t wantedChannels, int subMeshIndex,
                     MeshVertexStreams& streams, MeshDrawRange& range, bool keepExisting);

// A hull or domain program is bound: sub-meshes are drawn as patches.
bool IsTessellationActive(const GfxDevice& device);
// One instance of the range; nothing for a range without indices.
void DrawMeshRange(GfxDevice& device, const MeshVertexStreams& streams, const MeshDrawRange& range,
                   uint32_t indexSize, uint32_t channels);

// The node's sub-mesh with its per-renderer properties; false when nothing was drawn.
bool DrawMeshNode(const RenderNodeQueue& queue, int nodeIndex, uint32_t wantedChannels, int subMeshIndex);
void ReleaseMeshNode(RenderNodeQueue& queue, int nodeIndex);

// Mesh draws for the channels the applied pass reads. The sub-mesh index is
// limited to the last sub-mesh; a sub-mesh without indices draws nothing.
void DrawMeshSubMesh(Mesh& mesh, int subMeshIndex, uint32_t channels);
// With the object matrix (restored afterwards); index -1 draws every sub-mesh in order.
void DrawMeshWithMatrix(Mesh& mesh, int subMeshIndex, const Matrix4x4f& matrix, uint32_t transformType,
                        uint32_t channels);
// The GUI text mesh: its sub-mesh 0.
void DrawMeshImmediate(Mesh& mesh, uint32_t channels);
