#pragma once

// The GPU copy of a mesh: an index buffer and up to four vertex streams with
// the vertex format of the channel layout they were uploaded from.
// Reference-counted so that render-side holders can keep drawing it while
// the mesh re-uploads into a private copy.

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GfxGeometryJobs.h"

class MeshVertexFormat;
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

// Equal when every field, the id included, is.
bool operator==(const GfxBufferDesc& a, const GfxBufferDesc& b);
