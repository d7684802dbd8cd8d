#pragma once

// Instanced draws over an InstanceDataLayout: batches of render nodes, the
// arrays of a command buffer's property sheet, and the shader warm-up's one
// neutral instance. Per-instance buffers are filled by jobs the device waits for.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/InstancingUtilities.h"

class FixedBlockPool;
class GfxDevice;
struct VertexDeclaration;

// What a renderer type's draw setup hands back for one node and sub-mesh.
struct InstancedDrawSetup
{
    static constexpr int kMaxStreams = 4;
    GfxBuffer* indexBuffer = nullptr;
    uint32_t indexStride = 0;
    VertexStreamSource streams[kMaxStreams] = {};
    int streamCount = 0;
    DrawBuffersRange range = {};
    VertexDeclaration* declaration = nullptr;
    uint32_t channelMask = 0;
};

inline constexpr uint32_t kInstancedSetupDraw = 1u << 0;
// Returns flags; kInstancedSetupDraw means the run is drawn.
using InstancedDrawSetupFunction = uint32_t (*)(void* rendererDrawData, int passArgument, int subMeshIndex,
                                                InstancedDrawSetup& out);

struct InstanceBatchRun
{
    uint32_t start;
    uint32_t length;
    // The run's first instance inside the fill it is drawn from.
    uint32_t baseInstance;
    bool needsSetup;
};

// Runs of one geometry and sub-mesh, each within maxInstances of its fill.
void SplitInstanceRuns(const RenderNodeQueue& queue, const InstanceNodeRef* instances, uint32_t count,
                       uint32_t maxInstances, dynamic_array<InstanceBatchRun>& runs);

void DrawInstancedNodeBatch(GfxDevice& device, const InstanceDataLayout& layout, RenderNodeQueue& queue,
                            const InstanceNodeRef* instances, uint32_t count, int passArgument,
                            InstancedDrawSetupFunction setup);
// Draws the sheet's "fenra_ObjectToWorldArray" instances of one sub-mesh range.
void DrawInstancedFromSheet(GfxDevice& device, const InstanceDataLayout& layout, ShaderPropertySheet& arraySheet,
                            const InstancedDrawSetup& mesh);
// One neutral instance for the shader warm-up; false unless the layout is run-time sized.
bool FillWarmUpInstance(GfxDevice& device, const InstanceDataLayout& layout);

// The two intermediate-renderer block pools (360-byte blocks), made at
// run-time initialisation and destroyed at clean-up; null outside that span.
enum IntermediateRendererPool
{
    kInstancedMeshIntermediateRendererPool = 0,
    kIndirectMeshIntermediateRendererPool = 1,
    kIntermediateRendererPoolCount = 2,
};
FixedBlockPool* GetIntermediateRendererPool(IntermediateRendererPool pool);
