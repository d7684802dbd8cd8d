#pragma once

// The forward render loop: draws one list of render objects (the opaque or
// the transparent list) for a camera. Per object it picks the sub-shader
// and the passes to run and builds the object's light block; the passes are
// sorted on a job and drawn by device jobs through a NodeDrawBatcher each,
// with the camera's callback nodes at their queue positions and the camera
// events around the list. Installed into the dispatch's RenderLoopCalls at
// start-up. Main thread.

#include <cstdint>

#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Camera/LightingServices.h"
#include "Runtime/GfxDevice/GfxGeometryJobs.h"
#include "Runtime/Shaders/Runtime/GrabPass.h"

class GloamtexPass;
class SharedMaterialData;

enum ForwardPassFlags : uint32_t
{
    kForwardPassIndexMask = 0xFF,
    kForwardPassTypeShift = 8,
    kForwardPassTypeMask = 0xFFu << kForwardPassTypeShift,
    kForwardPassFirstOfObject = 1u << 24,
    kForwardPassObjectHasSeveral = 1u << 25,
    kForwardPassGrabbed = 1u << 26,
    kForwardPassLightmappedOrProbeMode = 1u << 27,
};

struct ForwardPassEntry
{
    GloamtexPass* pass;
    uint32_t objectIndex;
    uint32_t flags;

    int GetPassIndex() const { return int(flags & kForwardPassIndexMask); }
    int GetPassType() const { return int((flags & kForwardPassTypeMask) >> kForwardPassTypeShift); }
};

enum ForwardLoopFlags : uint8_t
{
    kForwardLoopShadowedLight = 1u << 0,
    kForwardLoopDynamicBatching = 1u << 1,
    kForwardLoopInstancing = 1u << 2,
    kForwardLoopShadowsEnabled = 1u << 3,
    kForwardLoopGrabPass = 1u << 4,
};

// Everything the loop's jobs read; in temporary job memory, reference counted.
struct ForwardShaderRenderLoop : AsyncCommandArg
{
    explicit ForwardShaderRenderLoop(RenderLoopContext& loopContext);
    ~ForwardShaderRenderLoop() override;

    RenderLoopContext& context;
    RenderObjectList objects;
    dynamic_array<uint32_t> lightBlockOffsets;
    dynamic_array<uint8_t> lightBlocks;
    dynamic_array<ForwardPassEntry> passes;
    // Prepared while the list is built; the jobs' pass applications copy into them.
    mutable GrabTextureMap grabs;
    LightingEnvironment lighting;
    // The render nodes' light lists the blocks are built from.
    ObjectLightLists objectLights;
    // The loop's shadowed lights; null when no light casts shadows.
    ForwardShadows* shadows = nullptr;
    uint8_t loopFlags = 0;

    const ForwardLightBlock& GetLightBlock(uint32_t objectIndex) const
    {
        return *reinterpret_cast<const ForwardLightBlock*>(lightBlocks.data() + lightBlockOffsets[objectIndex]);
    }
};

// True when the forward loop runs a pass of this type for the object.
bool ForwardPassFilter(bool softVegetationEnabled, uint32_t passFlags, int passType, bool lightmapped, bool vertexLit,
                       bool hasPixelLights, const SharedMaterialData& material);

// The two pass orders: whether a goes before b.
bool ForwardOpaquePassLess(const ForwardShaderRenderLoop& loop, const ForwardPassEntry& a, const ForwardPassEntry& b,
                           bool coarseFrontToBack);
bool ForwardTransparentPassLess(const ForwardShaderRenderLoop& loop, const ForwardPassEntry& a,
                                const ForwardPassEntry& b);
// Sorts the loop's pass list on a job; the fence ends with the sort.
JobFence SortForwardPasses(ForwardShaderRenderLoop& loop, bool opaque, bool coarseFrontToBack);

// Builds the loop's object copy, light blocks and pass list; writes each
// object's chosen sub-shader back into the caller's list.
void BuildForwardPasses(ForwardShaderRenderLoop& loop, RenderObjectList& objects, int renderingPath);

// The job count and the pass range of each job.
struct ForwardJobRange
{
    uint32_t first;
    uint32_t end;
};
void ComputeForwardJobRanges(uint32_t passCount, int parallelJobs, bool grabPass, int minPassesPerJob,
                             dynamic_array<ForwardJobRange>& out);

void DoForwardShaderRenderLoop(RenderLoopContext& context, RenderObjectList& objects, bool opaque,
                               bool deferredFallback, bool clearCamera, uint32_t setupFlags);

// Installs the loop as the dispatch's forward hook (false removes it).
void InstallForwardRenderLoop(bool installed);
