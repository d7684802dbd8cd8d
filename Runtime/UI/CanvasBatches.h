#pragma once

// What a canvas's jobs make of its instruction list and its renderers draw:
// batches (one per material run, or a marker where a nested canvas draws),
// draws (one per texture, clip and vertex-count run, each with its property
// sheet), the canvas bounds and the device buffers the geometry is written
// into. Filled by the batch job; read on the main thread after waiting for it.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GfxGeometryJobs.h"
#include "Runtime/Math/MinMaxAABB.h"

class MeshVertexFormat;
class ShaderPropertySheet;
struct VertexDeclaration;

namespace UI
{
// Bits of a canvas's m_AdditionalShaderChannelsFlag: the extra channels of its vertex stream.
enum AdditionalCanvasShaderChannels : int32_t
{
    kCanvasChannelTexCoord1 = 1,
    kCanvasChannelTexCoord2 = 2,
    kCanvasChannelTexCoord3 = 4,
    kCanvasChannelNormal = 8,
    kCanvasChannelTangent = 16,
};

struct UIBatch
{
    uint8_t nestedCanvas = 0;
    int32_t materialID = 0;
    int32_t firstDraw = 0;
    int32_t drawCount = 0;
};

struct UIDraw
{
    // One reference; reused while this draw is its only holder.
    ShaderPropertySheet* properties = nullptr;
    // Topology -1: never used. Indices are relative to the base vertex.
    DrawBuffersRange range{uint32_t(-1), 0, 0, 0, 0, 0, 0, 0};
};

// The vertex and index buffers of one canvas, shared with the renderers
// drawing them; the last holder releases them through the device.
struct CanvasGeometryBuffers : GfxSharedRecord
{
    explicit CanvasGeometryBuffers(MemLabelId memLabel) : GfxSharedRecord(memLabel) {}
    ~CanvasGeometryBuffers() override;
    GfxBuffer* vertexBuffer = nullptr;
    GfxBuffer* indexBuffer = nullptr;
    uint32_t vertexBytes = 0;
    uint32_t indexBytes = 0;
};

struct CanvasBatches
{
    CanvasBatches();
    ~CanvasBatches();
    CanvasBatches(const CanvasBatches&) = delete;
    CanvasBatches& operator=(const CanvasBatches&) = delete;

    dynamic_array<UIBatch> batches;
    dynamic_array<UIDraw> draws;
    int32_t usedDrawCount = 0;
    MinMaxAABB bounds;
    CanvasGeometryBuffers* geometry = nullptr;
    MeshVertexFormat* vertexFormat = nullptr;
    VertexDeclaration* vertexDeclaration = nullptr;
    uint32_t channelMask = 0;
    uint32_t stride = 0;
    JobFence batchJob;
    uint32_t geometryFence = 0;
};
}
