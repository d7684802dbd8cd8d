#pragma once

// The forward loop's shadows: while the loop builds its passes, the bounds
// of each light's shadow receivers are collected (the main shadowed light
// and the additional shadowed pixel lights); before the loop's jobs each
// light's map is taken from the camera's shadow cache or rendered from its
// culled casters (a cascaded directional map becomes the screen-space mask)
// and stored in the cache; the jobs then give each receiving object its
// light's shadow values and keywords. The cameras reach it as their
// ForwardShadowsService (InstallLightingServices).

#include "Runtime/Camera/LightingServices.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/MinMaxAABB.h"
#include "Runtime/Math/Vector4.h"

class RenderTexture;
struct CachedShadowMap;
struct ShadowCasterSet;

struct ShadowedLightRecord
{
    const ActiveLight* light = nullptr;
    MinMaxAABB receivers;
    const CachedShadowMap* cached = nullptr;
    const ShadowCasterSet* casters = nullptr;
    // The map the lighting passes read (the screen-space mask for a cascaded
    // directional light); owned by the camera's shadow cache.
    RenderTexture* shadowMap = nullptr;
    bool screenSpace = false;
    Matrix4x4f worldToShadow[4];
    int32_t cascadeCount = 1;
    float splitDistances[5] = {};
    Vector4f splitSpheres[4];
};

bool ForwardShadowsReceive(const ForwardShadows& shadows, const RenderNode& node);
// The record of the light (main or additional), or null.
const ShadowedLightRecord* FindShadowedLight(const ForwardShadows& shadows, const ActiveLight* light);

// The cameras' ForwardShadowsService over the functions above (installed by InstallLightingServices).
ForwardShadowsService& ForwardShadowsImplementation();
