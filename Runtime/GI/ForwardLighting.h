#pragma once

// What the forward render loop asks of the lighting side per object: the
// frame's lighting snapshot, the object's light block and the base pass's
// light values. Lights, shadows, lightmaps and light probes are not built
// yet: the block of every object holds the ambient probe (or zero) and no
// light, and the base pass clears every light value.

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

// The block's vertex lights and main light into the device built-ins and
// the context's keywords; without them every value is cleared and
// "VERTEXLIGHT_ON" is off.
void SetupForwardBaseLights(const ForwardLightBlock& block, GfxDevice& device, PassApplyContext& context);

// Fills the cameras' lighting calls with the functions above and the render
// settings' fog (the module's start; tests of the render loops), and empties them.
void InstallLightingCalls();
void RemoveLightingCalls();

