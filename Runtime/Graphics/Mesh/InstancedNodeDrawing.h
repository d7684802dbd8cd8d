#pragma once

// Instanced draws of batches of render nodes: runs of one geometry and
// sub-mesh, their per-instance buffers filled from the nodes by jobs the
// node queue and the device wait for.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/GfxDevice/InstancedDrawing.h"
#include "Runtime/GfxDevice/InstancingUtilities.h"

class GfxDevice;
class RenderNodeQueue;
class ShaderPropertySheet;

struct InstanceNodeRef
{
    int32_t nodeIndex;
    int32_t subMeshIndex;
};

// What sprite renderers put at the start of their nodes' type data.
struct InstancedSpriteData
{
    float color[4];
    uint8_t flipX;
    uint8_t flipY;
};
inline constexpr int kSpriteRendererType = 3;

void FillInstanceDataFromNodes(const InstancePropertyEntry* entries, int entryCount, void* const* data, uint32_t first,
                               uint32_t count, const ShaderPropertySheet* defaultSheet, const RenderNodeQueue& queue,
                               const InstanceNodeRef* instances);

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
