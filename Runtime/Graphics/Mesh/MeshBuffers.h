#pragma once

// The GPU copy of a mesh: an index buffer and up to four vertex streams with
// the vertex format of the channel layout they were uploaded from.
// Reference-counted so that render-side holders can keep drawing it while
// the mesh re-uploads into a private copy.

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GfxGeometryJobs.h"

class MeshVertexFormat;
struct SharedMeshData;
struct VertexDeclaration;

// CreateBuffer and UpdateBuffer flag: the data stays valid until the device
// has consumed it, so a threaded device may keep the pointer instead of copying.
inline constexpr uint32_t kMeshBufferDataStaysValid = 1u;

struct MeshBuffers : GfxSharedRecord
{
    explicit MeshBuffers(MemLabelId memLabel) : GfxSharedRecord(memLabel) {}

    // Deletes every buffer and forgets the vertex format.
    void ReleaseAll();
    void ReleaseIndexBuffer();
    void ReleaseStream(int stream);
    // Updates the index buffer in place when its description is unchanged and
    // its usage dynamic; else recreates it.
    void SetIndexBuffer(const GfxBufferDesc& desc, const void* data, bool dataStaysValid);

    GfxBuffer* indexBuffer = nullptr;
    VertexStreamSource vertexStreams[kMaxVertexStreams] = {};
    MeshVertexFormat* vertexFormat = nullptr;
};

// What a draw of a mesh binds.
struct MeshVertexStreams
{
    GfxBuffer* indexBuffer = nullptr;
    int32_t streamCount = 0;
    VertexStreamSource streams[kMaxVertexStreams] = {};
    VertexDeclaration* declaration = nullptr;
};

// The index range one sub-mesh is drawn with.
struct MeshDrawRange
{
    int32_t topology = 0;
    uint32_t firstByte = 0;
    uint32_t indexCount = 0;
    uint32_t baseVertex = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t reserved[2] = {};
};

// What a draw binds its streams from: a mesh's buffers, those of a mesh that
// adds streams to it, and skinned positions that replace its first stream.
struct MeshStreamSource
{
    const MeshBuffers* buffers = nullptr;
    uint32_t channelMask = 0;
    uint32_t vertexCount = 0;
    const MeshBuffers* additionalBuffers = nullptr;
    uint32_t additionalChannelMask = 0;
    GfxBuffer* skinnedBuffer = nullptr;
    // Last frame's skinned positions, bound as channel 1 for motion vectors.
    GfxBuffer* previousSkinnedBuffer = nullptr;
};

// The streams of a draw that reads wantedChannels: the mesh's, the skinned
// replacement, the additional mesh's, the previous positions when asked, and
// one default stream for wanted channels that none has. keepExisting appends
// to out's streams and keeps its index buffer and declaration. False (out
// cleared) without a vertex format or vertices, and when nothing is bound.
bool BuildMeshVertexStreams(const MeshStreamSource& source, uint32_t wantedChannels, MeshVertexStreams& out,
                            bool keepExisting, bool withPreviousPositions);

// The range of the sub-mesh (which must exist); quads, and triangle strips
// while a tessellation stage is active, use their converted triangle list.
MeshDrawRange GetSubMeshDrawRange(const SharedMeshData& data, uint32_t subMesh, bool tessellationActive);

// Equal when every field, the id included, is.
bool operator==(const GfxBufferDesc& a, const GfxBufferDesc& b);
// GPU skinning runs on compute: the device skins on the GPU and has compute
// shaders (transform feedback reads plain vertex buffers).
bool SkinsWithCompute();
