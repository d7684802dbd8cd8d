#pragma once

// What the forward render loop asks of the lighting side per object: the
// frame's lighting snapshot, the object's light block built from its node's
// light list, and the light values of its base, additive and vertex-lit
// passes. The blocks of probe-lit objects add their light-probe SH and take
// their lights' baked occlusion; shadows and lightmaps are not built yet.

#include "Runtime/Camera/LightingServices.h"
#include "Runtime/Math/AABB.h"

struct SharedLightData;

// Before a frame's cameras render: moved lights get their new placement.
void PrepareFrameLighting();

// The ambient probe the render settings use (zero without render settings).
LightingEnvironment CaptureLightingEnvironment();

// Folds a light into the 27 SH coefficients with a weight: directional
// lights by their direction, others from the object's centre, attenuated at
// the farther of their distance and the object's size.
void AddLightToSH(const AABB& objectBounds, const SharedLightData& light, float* sh, float weight);

// The intensity factors of the block's main light and of each of its lights:
// the light's baked occlusion at the node's probes plus the bias, held to
// [0, 1]; 1 for a light without a baked id.
void ComputeLightOcclusions(ForwardLightBlock& block, const LightingEnvironment* environment, const RenderNode& node,
                            float occlusionBias);

// Appends the block of an object from its sorted light list (without the
// lights excluded from lightmapped objects when asked, unless vertex-lit):
// the main directional light, up to pixelLightLimit pixel lights (important lights
// always), up to four vertex lights and the rest folded into the SH, with
// the cross-fades where the pixel and the vertex budgets run out; up to
// eight vertex lights for a vertex-lit object.
void BuildForwardLightBlock(dynamic_array<uint8_t>& buffer, const ObjectLightPair* list, int count,
                            const ActiveLights* lights, const RenderNode& node, bool dropExcludedLights,
                            uint32_t objectFlags, int pixelLightLimit, const SphericalHarmonicsL2& ambient,
                            float occlusionBias, const LightingEnvironment* environment = nullptr);

// The block of the node from the environment's node lists and pixel light
// count; a lightmapped object drops the lights excluded from it.

void AppendForwardLightBlock(dynamic_array<uint8_t>& buffer, const LightingEnvironment& environment,
                             uint32_t objectFlags, const RenderNode& node, uint32_t nodeIndex);

// Same main light, light counts and lights in order, and factors and fades
// within 1e-6 (the SH and the lighting mode are not compared).
bool ForwardLightBlocksEqual(const ForwardLightBlock& a, const ForwardLightBlock& b);

// The block's first four vertex lights ("VERTEXLIGHT_ON" while it has any)
// and its main light into the device built-ins and the context's keywords
// and light texture; without a main light its colour and direction are cleared.
void SetupForwardBaseLights(const ForwardLightBlock& block, GfxDevice& device, PassApplyContext& context);

// The block's pixel light of that index (its factor, times the last light's
// fade for the last) for an additive pass, with the scissor on its screen
// rectangle unless it is directional; an index outside the block does nothing.
void SetupForwardAddLightOfBlock(const ForwardLightBlock& block, int lightIndex, GfxDevice& device,
                                 PassApplyContext& context);

// The node's lightmap keywords and textures, and for a base pass the main
// light's shadow mask.
void SetupObjectLightingState(const ForwardLightBlock* baseBlock, const RenderNode& node, PassApplyContext& context);

// Up to eight of the block's vertex lights in view space for a vertex-lit
// pass; a null block clears the eight lights.
void SetupVertexLights(const ForwardLightBlock* block, GfxDevice& device, PassApplyContext& context);

// Installs the cameras' lighting services (Runtime/Camera/LightingServices.h):
// the forward lighting of the functions above with the render settings' fog,
// the forward shadows, the deferred lighting and reflections (the module's
// start; tests of the render loops), and removes them.
void InstallLightingServices();
void RemoveLightingServices();
