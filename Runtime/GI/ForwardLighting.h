#pragma once

// What the forward render loop asks of the lighting side per object: the
// frame's lighting snapshot, the object's light block and the base and
// additive passes' light values. Shadows, lightmaps, light probes and the
// per-object light lists are not built yet: a block holds the ambient probe
// (or zero), the camera's main light and, as pixel lights, its other lights in view.

#include "Runtime/Camera/LightingCalls.h"

// From the render settings: their ambient probe (zero while the render settings keep none).
LightingEnvironment CaptureLightingEnvironment();

// Appends the object's block: SH from the ambient probe for lighting modes 0
// and 1, zero for 4 and 6; no main light, no per-pixel or vertex lights.
void AppendForwardLightBlock(dynamic_array<uint8_t>& buffer, const LightingEnvironment& environment,
                             uint32_t objectFlags);

// Same main light, light counts and lights in order, and factors and fades
// within 1e-6 (the SH and the lighting mode are not compared).
bool ForwardLightBlocksEqual(const ForwardLightBlock& a, const ForwardLightBlock& b);

// The block's main light into the device built-ins and the context's
// keywords and light texture; without it the light colour and direction are
// cleared. "VERTEXLIGHT_ON" is off (no block carries vertex lights yet).
void SetupForwardBaseLights(const ForwardLightBlock& block, GfxDevice& device, PassApplyContext& context);

// The block's pixel light of that index (its factor, times the last light's
// fade for the last) for an additive pass; an index outside the block does nothing.
void SetupForwardAddLightOfBlock(const ForwardLightBlock& block, int lightIndex, GfxDevice& device,
                                 PassApplyContext& context);

// Fills the cameras' lighting calls with the functions above and the render
// settings' fog (the module's start; tests of the render loops), and empties them.
void InstallLightingCalls();
void RemoveLightingCalls();

