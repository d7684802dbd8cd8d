#pragma once

// Instanced draws over an InstanceDataLayout: the arrays of a command
// buffer's property sheet and the shader warm-up's one neutral instance, with
// the upload and draw steps the renderers' batches of render nodes
// (Runtime/Graphics/Mesh/InstancedNodeDrawing.h) share. Per-instance buffers
// are filled by jobs the device waits for.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Jobs/JobTypes.h"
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

// What a fill job copies of the layout and of the draw's buffer blocks.
struct InstanceFillCopies
{
    InstanceFillCopies(const InstanceDataLayout& layout, void* const* buffers, uint32_t firstInstance, uint32_t instanceCount);

    dynamic_array<InstancePropertyEntry> entries{kMemTempJobAlloc};
    dynamic_array<void*> data{kMemTempJobAlloc};
    uint32_t first = 0;
    uint32_t count = 0;
    const ShaderPropertySheet* defaultSheet = nullptr;
};

// The per-draw state of one instanced draw call.
struct InstanceUpload
{
    explicit InstanceUpload(const InstanceDataLayout& layout);

    void Prepare(const InstanceDataLayout& layout, GfxDevice& device, uint32_t count);
    // The blocks go to the buffers of the identities the draw binds, the resized ones when run-time sized.
    void Submit(GfxDevice& device, JobFence& fence);
    // Re-points the per-instance buffers to the layout's own and clears the run-time array size.
    void Restore(const InstanceDataLayout& layout, GfxDevice& device);

    dynamic_array<void*> data;
    dynamic_array<int> sizes;
    dynamic_array<uint64_t> identities{kMemTempAlloc};
};

// One draw of the setup's range with instanceCount instances.
void DrawInstancedSetup(GfxDevice& device, const InstancedDrawSetup& setup, uint32_t instanceCount);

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
