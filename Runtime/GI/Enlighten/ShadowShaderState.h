#pragma once

// The shader state of shadows: whether shadows are on at all, soft or hard,
// the shadow keywords, the cascade and fade vectors, and the screen-space
// shadow mask a directional light's cascaded map is turned into (one
// full-screen pass of the built-in screen-space shadows shader over the
// camera's depth) for the lighting passes to sample.

#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

class Camera;
class RenderNodeQueue;
class RenderTexture;
struct PassApplyContext;
struct ShadowCullData;
struct SharedLightData;

// The shadow facts of the graphics caps (the device layer keeps no flags of
// their own for them).
struct ShadowCaps
{
    bool softShadows;
    bool forbidsSoftShadows;
    bool filteredCompare;
    bool doubleBias;
};
ShadowCaps GetShadowCaps();

bool UseSoftShadows(bool lightSoft, bool buildSoft, int qualityShadows, float shadowDistance);

// Keyword bits of the shadow keywords (5 to 10); 5 to 7 are exclusive.
enum ShadowKeyword : int
{
    kShadowKeywordDepth = 5,
    kShadowKeywordScreen = 6,
    kShadowKeywordCube = 7,
    kShadowKeywordSoft = 8,
    kShadowKeywordSplitSpheres = 9,
    kShadowKeywordSingleCascade = 10,
};
void SetShadowKeywords(PassApplyContext& context, int lightType, int shadowType, int projectionMode, bool screenSpace,
                       bool softAllowed);
void ClearShadowKeywords(PassApplyContext& context);

void SetCascadeShaderParams(const Matrix4x4f (&worldToShadow)[4], int cascadeCount, const float (&splitDistances)[5],
                            const Vector4f (&splitSpheres)[4], PassApplyContext& context);

// `_LightShadowData` of the strength, the shadow range and the fade distance.
Vector4f CalculateShadowFadeParams(float farPlane, float strength, float range, float fadeDistance);
// "fenra_ShadowFadeCenterAndType", with the range and the fade distance.
Vector4f GetShadowFadeCenterAndType(const ShadowCullData& cull, float& range, float& fadeDistance);

// The mask texture (from the temporary pool, the caller's to release), or
// null when the built-in shader is disabled or missing (logged once). The
// shadow map goes back to the pool unless the camera renders stereo.
RenderTexture* RenderScreenSpaceShadowMask(Camera& camera, SharedLightData& light, RenderTexture* shadowMap,
                                           int shadowType, int projectionMode, PassApplyContext& context,
                                           RenderNodeQueue& nodes, uint32_t renderTextureFlags);
// Forgets the engine-wide mask material (at shutdown).
void CleanupScreenSpaceShadows();
