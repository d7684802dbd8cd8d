#pragma once

// Per render node, the camera's active lights that touch it, most important
// first: range jobs test the lights against their nodes and sort each node's
// hits, and a combine job packs every list into one array with an offset per
// node (Runtime/Camera/LightingServices.h holds the output record).

#include <cstdint>

#include "Runtime/Camera/LightingServices.h"
#include "Runtime/Math/AABB.h"

struct ActiveLight;
struct ActiveLights;

// Render mode 0 (automatic) adds 0, 1 (important) 1000, 2 (not important) -1000.
float GetLightImportanceBias(int renderMode);

// Scores the light at the node's centre and appends it: its luminance, times
// 16 for a shadowed directional light, else times 1 / (25 d^2 / r^2 + 1),
// plus the render mode's bias.
void AddLightToObject(const ActiveLights& lights, const Vector3f& nodeCentre, int lightIndex,
                      dynamic_array<ObjectLightPair>& pairs);

// True when the spot light cannot touch the node: baked for a lightmapped
// node, outside the light's mask, bounds apart, or the node's local box
// outside the spot's frustum.
bool IsSpotLightOutsideObject(const ActiveLight& light, uint32_t layerBit, bool lightmapped, const RenderNode& node);

// Does nothing without nodes or lights; else the jobs fill the output, and
// the fence ends with the combine job.
void ScheduleObjectLightLists(int renderingPath, const RenderNodeQueue& nodes, const ActiveLights& lights,
                              ObjectLightLists& output, JobFence& fence);
