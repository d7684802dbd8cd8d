#pragma once

// What the forward render loop asks of the lighting side per object: the
// frame's lighting snapshot, the object's light block and the base pass's
// light values. Lights, shadows, lightmaps and light probes are not built
// yet: the block of every object holds the ambient probe (or zero) and no
// light, and the base pass clears every light value.

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Utilities/SphericalHarmonicsL2.h"

class GfxDevice;
struct Matrix4x4f;
struct PassApplyContext;

// A light of the camera's active-light set; none exists yet.
struct ActiveLight;

// The frame's lighting snapshot.
struct LightingEnvironment
{
    // Bit 0: light-probe proxy volumes are in use.
    uint32_t flags = 0;
    SphericalHarmonicsL2 ambientProbe{};
};

// From the render settings: their ambient probe (zero while the render settings keep none).
LightingEnvironment CaptureLightingEnvironment();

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
    size_t GetByteSize() const
    {
        return sizeof(ForwardLightBlock) + size_t(GetLightCount()) * (sizeof(const ActiveLight*) + sizeof(float));
    }
};

// Appends the object's block: SH from the ambient probe for lighting modes 0
// and 1, zero for 4 and 6; no main light, no per-pixel or vertex lights.
void AppendForwardLightBlock(dynamic_array<uint8_t>& buffer, const LightingEnvironment& environment,
                             uint32_t objectFlags);

// Same main light, light counts and lights in order, and factors and fades
// within 1e-6 (the SH and the lighting mode are not compared).
bool ForwardLightBlocksEqual(const ForwardLightBlock& a, const ForwardLightBlock& b);

// The block's vertex lights and main light into the device built-ins and
// the context's keywords; without them every value is cleared and
// "VERTEXLIGHT_ON" is off.
void SetupForwardBaseLights(const ForwardLightBlock& block, GfxDevice& device, PassApplyContext& context);

// The device world matrix of a node (the front face flips for odd negative scale).
void SetupObjectMatrix(GfxDevice& device, const Matrix4x4f& matrix, uint32_t transformType);

class NodeDrawBatcher;
struct RenderNode;

// 0 when the node may join the batcher's current batch: with instancing on,
// the node's custom-properties layout is the batch's and the instancing
// state takes its properties (or they hash alike); without, its custom
// properties hash as the batch's do. 1 otherwise.
int NodeBatchCompatibility(const NodeDrawBatcher& batcher, const RenderNode& node, uint32_t nodeDrawFlags);
