#pragma once

// The deferred shading path of a camera render: the opaque list drawn into
// a G-buffer of four (five with a shadow mask) render targets that share the
// camera target's depth, then every visible light drawn over it into the
// lighting target, and a final pass that turns the lighting target into the
// camera's pixels when the camera does not render in high range. Objects
// without a deferred pass (or lightmapped ones the G-buffer cannot hold) go
// back to the dispatch, which draws them forward. Installed into the
// dispatch's RenderLoopCalls at start-up. Main thread.

#include <cstdint>

#include "Runtime/Camera/DeferredPathHelpers.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/GfxDevice/GfxGeometryJobs.h"
#include "Runtime/Math/AABB.h"

struct DeferredRenderLoop : AsyncCommandArg
{
    explicit DeferredRenderLoop(RenderLoopContext& loopContext);

    RenderLoopContext& context;
    RenderObjectList entries;
    // Bit 0: the entry went to the forward list.
    dynamic_array<uint8_t> forwardFlags;
    dynamic_array<int32_t> order;
    RenderObjectList* forwardList = nullptr;
    Vector3f receiverMin;
    Vector3f receiverMax;
    bool receiversFound = false;
    LayerStencilTable layers;
    // Bit 0: the reflections pass runs; bit 1: dynamic batching.
    uint8_t flags = 0;
    // 0 no shadow mask, 1 a fifth target, 2 lightmapped objects drawn forward.
    int32_t shadowmaskMode = 0;
    bool subtractiveLight = false;
    bool distanceSort = true;
    uint32_t excludedLayers = 0;
};

// Whether entry a draws before entry b in the G-buffer.
bool CompareDeferredNodes(const DeferredRenderLoop& loop, const RenderObjectEntry& a, const RenderObjectEntry& b);
// Sorts the order array, then moves to the forward list what the G-buffer cannot draw and builds the layer table.
void SortDeferredNodes(DeferredRenderLoop& loop);
void ClassifyDeferredNodes(DeferredRenderLoop& loop);

void DoDeferredShadingRenderLoop(RenderLoopContext& context, RenderObjectList& objects, DeferredPathOutput& output);

// Installs the loop as the dispatch's deferred shading hook (false removes it).
void InstallDeferredShadingRenderLoop(bool installed);
