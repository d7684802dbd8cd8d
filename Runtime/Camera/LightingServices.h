#pragma once

// What the cameras' render loops ask of the lighting subsystem, which sits
// above them: the frame's lighting snapshot, each object's forward light
// block and the base pass's light values, the shadows, the deferred lights
// and reflections, and the render settings' fog. The lighting module
// implements the four services below and installs them in the service
// registry at its start (GIModuleInitialize, through InstallLightingServices).

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Camera/LightProbeCells.h"
#include "Runtime/Core/Services/ServiceRegistry.h"
#include "Runtime/Utilities/SphericalHarmonicsL2.h"

class GfxDevice;
class RenderTexture;
struct DeferredLightList;
struct DeferredLightingSetup;
struct MinMaxAABB;
struct PassApplyContext;
struct ProbeVolumeRecord;

class CullResults;
class RenderNodeQueue;
struct RenderLoopContext;
struct RenderNode;

// A light of the camera's active-light set and the set (the lighting module's).
struct ActiveLight;
struct ActiveLights;
// One forward loop's shadowed lights, their receivers and shadow maps (the lighting module's).
struct ForwardShadows;

// One light of a render node's list: its index among the camera's active
// lights and its importance at the node.
struct ObjectLightPair
{
    int32_t lightIndex;
    float importance;
};

// The camera's per-node light lists, most important first: per node the
// index of its first pair (kOffScreenLights set when off-screen lights were
// added), then one end entry (the pair count).
struct ObjectLightLists
{
    static constexpr uint32_t kOffScreenLights = 1u << 31;

    dynamic_array<uint32_t> offsets{kMemTempJobAlloc};
    dynamic_array<ObjectLightPair> pairs{kMemTempJobAlloc};
};

// The frame's lighting snapshot, taken once per camera render: the ambient
// probe, the scene's light probes and the culled lights.
struct LightingEnvironment
{
    // Bit 0: the scene has light probes; bit 1: they also have cells.
    enum : uint32_t
    {
        kHasLightProbes = 1u << 0,
        kHasLightProbeCells = 1u << 1,
    };
    uint32_t flags = 0;
    SphericalHarmonicsL2 ambientProbe{};
    // The weight of the realtime probe coefficients.
    float realtimeWeight = 0.0f;
    // The probes' positions, hull rays and cells (null arrays without light probes).
    LightProbeGeometry probes;
    // Per probe: its baked SH, its baked light occlusion and its realtime SH (each may be absent).
    const SphericalHarmonicsL2* bakedCoefficients = nullptr;
    int32_t bakedCount = 0;
    const LightProbeOcclusion* bakedOcclusion = nullptr;
    int32_t occlusionCount = 0;
    const SphericalHarmonicsL2* realtimeCoefficients = nullptr;
    int32_t realtimeCount = 0;
    // The camera's active lights; null while none were culled.
    const ActiveLights* activeLights = nullptr;
    // The render nodes' light lists; null: the objects get no lights but the main one.
    const ObjectLightLists* objectLights = nullptr;
    // The quality level's pixel light count (0 on the vertex-lit path).
    int pixelLightCount = 0;
};

// Per-object flags the loop hands the block builder.
enum ForwardObjectFlags : uint32_t
{
    kForwardObjectLightmapped = 1u << 0,
    kForwardObjectVertexLit = 1u << 1,
    kForwardObjectLightingModeShift = 2,
    kForwardObjectLightingModeMask = 7u << 2,
    kForwardObjectNoForwardAdd = 1u << 5,
    kForwardObjectOnlyDirectional = 1u << 6,
};

// One object's lights, as stored in the loop's block buffer; the light
// pointers (per-pixel, then vertex) and one intensity factor per light follow it.
struct ForwardLightBlock
{
    float sh[3 * SphericalHarmonicsL2::kCoefficientCount];
    int32_t lightingMode;
    const ActiveLight* mainLight;
    float mainLightFactor;
    int32_t pixelLightCount;
    int32_t vertexLightCount;
    float lastPixelLightFade;
    float lastVertexLightFade;

    int GetLightCount() const { return pixelLightCount + vertexLightCount; }
    const ActiveLight* const* GetLights() const { return reinterpret_cast<const ActiveLight* const*>(this + 1); }
    const float* GetLightFactors() const { return reinterpret_cast<const float*>(GetLights() + GetLightCount()); }
    // Rounded up to the block's alignment, so that the next block in the buffer is aligned too.
    size_t GetByteSize() const
    {
        const size_t bytes = sizeof(ForwardLightBlock) + size_t(GetLightCount()) * (sizeof(const ActiveLight*) + sizeof(float));
        return (bytes + alignof(ForwardLightBlock) - 1) & ~(alignof(ForwardLightBlock) - 1);
    }
};

// While the lighting module is absent (tools, and tests of the cameras alone)
// each service answers its do-nothing methods: no lighting, no shadows, no
// deferred lights.

// The forward lighting (Runtime/GI/ForwardLighting.cpp).
class ForwardLightingService
{
public:
    static constexpr const char* kServiceName = "ForwardLightingService";
    static constexpr bool kMayBeAbsent = true;

    virtual ~ForwardLightingService() = default;

    // The render preparation of a frame, before its cameras render: lights
    // whose Transform moved get their new placement.
    virtual void PrepareFrame() {}
    virtual LightingEnvironment CaptureLightingEnvironment() { return LightingEnvironment(); }
    // Fills the node lists of the queue's nodes that need one on jobs; the fence ends with them.
    virtual void ScheduleObjectLightLists(int /*renderingPath*/, const RenderNodeQueue& /*nodes*/,
                                          const ActiveLights& /*lights*/, ObjectLightLists& /*output*/,
                                          JobFence& /*fence*/)
    {
    }
    // Appends one object's block (from its node's light list) to the loop's block buffer; without
    // lighting a block of no lights.
    virtual void AppendForwardLightBlock(dynamic_array<uint8_t>& buffer, const LightingEnvironment& /*environment*/,
                                         uint32_t /*objectFlags*/, const RenderNode& /*node*/, uint32_t /*nodeIndex*/)
    {
        const size_t offset = buffer.size();
        buffer.resize_fill(offset + sizeof(ForwardLightBlock), 0);
    }
    virtual bool ForwardLightBlocksEqual(const ForwardLightBlock& /*a*/, const ForwardLightBlock& /*b*/) { return true; }
    virtual void SetupForwardBaseLights(const ForwardLightBlock& /*block*/, GfxDevice& /*device*/,
                                        PassApplyContext& /*context*/)
    {
    }
    // The block's per-pixel light of that index into the device built-ins and the context.
    virtual void SetupForwardAddLight(const ForwardLightBlock& /*block*/, int /*lightIndex*/, GfxDevice& /*device*/,
                                      PassApplyContext& /*context*/)
    {
    }
    // A new state of a pass other than the additive one: the node's lightmap
    // keywords and textures and, for a base pass (block given), its main
    // light's shadow mask (cleared without a main light).
    virtual void SetupObjectLightingState(const ForwardLightBlock* /*baseBlock*/, const RenderNode& /*node*/,
                                          PassApplyContext& /*context*/)
    {
    }
    // The lightmap settings' global values (their decode vectors) and the
    // render settings' ambient colours, before a pass that reads the lightmaps.
    virtual void SetupLightingGlobals(PassApplyContext& /*context*/) {}
    // Vertex-lit passes: up to eight of the block's lights; null (other
    // passes without lights): the eight-light values cleared.
    virtual void SetupVertexLights(const ForwardLightBlock* /*block*/, GfxDevice& /*device*/,
                                   PassApplyContext& /*context*/)
    {
    }
    // The render data of the light-probe proxy volume of that index; null for none.
    virtual const ProbeVolumeRecord* ProbeVolumeRenderData(int /*volumeIndex*/) { return nullptr; }
    // The fog density of the active render settings; 0 without them.
    virtual float ActiveFogDensity() { return 0.0f; }
};

// A forward loop's shadows (Runtime/GI/ForwardShadows.cpp): made when the loop
// starts (null: no light casts shadows), given each object's block, rendered
// before the loop's jobs (answering whether a shadowed light exists), read by
// the jobs and released after them.
class ForwardShadowsService
{
public:
    static constexpr const char* kServiceName = "ForwardShadowsService";
    static constexpr bool kMayBeAbsent = true;

    virtual ~ForwardShadowsService() = default;

    virtual ForwardShadows* BeginForwardShadows(RenderLoopContext& /*context*/, bool /*opaque*/) { return nullptr; }
    virtual void CollectShadowReceivers(ForwardShadows& /*shadows*/, const ForwardLightBlock& /*block*/,
                                        const RenderNode& /*node*/, bool /*forwardAddShadows*/)
    {
    }
    virtual bool RenderShadowMaps(ForwardShadows& /*shadows*/, uint32_t /*setupFlags*/) { return false; }
    // The node receives shadows in this loop.
    virtual bool ReceivesShadows(const ForwardShadows& /*shadows*/, const RenderNode& /*node*/) { return false; }
    // The light's shadow values and keywords for the pass; false (keywords cleared) when it has no map.
    virtual bool ApplyLightShadows(const ForwardShadows& /*shadows*/, const ActiveLight* /*light*/,
                                   GfxDevice& /*device*/, PassApplyContext& /*context*/)
    {
        return false;
    }
    virtual void EndForwardShadows(ForwardShadows* /*shadows*/) {}
    // The shadow keywords of a directional light's hard shadows with that
    // projection, as the camera's depth pass draws its casters.
    virtual void SetShadowCasterKeywords(PassApplyContext& /*context*/, int /*shadowProjection*/) {}
    // A directional light of the cull casts screen-space shadows: the camera needs its depth texture.
    virtual bool ScreenSpaceShadowsNeedDepth(const CullResults& /*results*/) { return false; }
};

// The deferred paths' lighting (Runtime/GI/DeferredLighting.cpp): the layers
// some light excludes, whether the main light is mixed with subtractive
// lighting, the render settings' ambient colour, the camera's light list (each
// shadowed light's shadow-map job started for the receivers' box; released by
// the loop) and the light passes over it.
class DeferredLightingService
{
public:
    static constexpr const char* kServiceName = "DeferredLightingService";
    static constexpr bool kMayBeAbsent = true;

    virtual ~DeferredLightingService() = default;

    virtual uint32_t DeferredExcludedLayers(const ActiveLights* /*lights*/) { return 0u; }
    virtual bool DeferredSubtractiveMainLight(const ActiveLights* /*lights*/) { return false; }
    // Leaves the colour as given without render settings.
    virtual void DeferredAmbientColor(float /*color*/[4]) {}
    // Null without lights to draw.
    virtual DeferredLightList* BuildDeferredLightList(RenderLoopContext& /*context*/, const MinMaxAABB& /*receivers*/)
    {
        return nullptr;
    }
    virtual void ReleaseDeferredLightList(DeferredLightList* /*list*/) {}
    virtual void RenderDeferredLights(const DeferredLightingSetup& /*setup*/, const DeferredLightList& /*list*/) {}
    // The light pre-pass's lights into its light buffer (a 16 x 16 one cleared
    // to no light when no light drew); null without the pre-pass lighting material.
    virtual RenderTexture* RenderPrePassLights(const DeferredLightingSetup& /*setup*/, const DeferredLightList& /*list*/)
    {
        return nullptr;
    }
};

// The deferred reflections (Runtime/GI/DeferredReflections.cpp): the buffer of
// the probes (null when none could be made), then its composite.
class DeferredReflectionsService
{
public:
    static constexpr const char* kServiceName = "DeferredReflectionsService";
    static constexpr bool kMayBeAbsent = true;

    virtual ~DeferredReflectionsService() = default;

    virtual RenderTexture* RenderDeferredReflections(const DeferredLightingSetup& /*setup*/,
                                                     RenderTexture* /*cameraTarget*/)
    {
        return nullptr;
    }
    virtual void CompositeDeferredReflections(const DeferredLightingSetup& /*setup*/, RenderTexture* /*reflections*/) {}
};
