#pragma once

// The per-light shader state: the light's shader record, its world-to-light
// matrix, its keywords, colour and cookie, the additive pass's light values
// and the eight vertex-lit lights, and the two light tests that culling uses.

#include <cstdint>

#include "Runtime/GI/Enlighten/TextureReference.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

class GfxDevice;
class ShaderKeywordSet;
struct PassApplyContext;
struct SharedLightData;

// One light of the vertex-lit set-up, in world space.
struct VertexLightEntry
{
    Vector4f position;
    Vector4f forward;
    ColorRGBAf color;
    float range;
    float attenuation;
    float spotAngle;
    int32_t type;
};

// Fills the light's shader record from its type, matrices, final colour and range.
void ComputeLightShaderRecord(SharedLightData& light);

// False for a directional light without a cookie and for an area light (nothing is written then).
bool CalculateWorldToLightMatrix(const SharedLightData& light, Matrix4x4f& worldToLight);

// Clears the five light keywords, then sets the one of the light's type and cookie.
void SetLightKeywords(const SharedLightData& light, ShaderKeywordSet& keywords);

// "_LightColor0" = record colour x fade, and "_LightTexture0" = the cookie or the default of the light's type.
void SetLightColorAndCookie(const SharedLightData& light, GfxDevice& device, PassApplyContext& context,
                            const TextureReference* cookie, const TextureReference& defaultSpotCookie,
                            const TextureReference& defaultPointTexture, float fade);

// The one light of an additive pass.
void SetupForwardAddLight(const SharedLightData& light, GfxDevice& device, PassApplyContext& context,
                          const TextureReference* cookie, const TextureReference& defaultSpotCookie,
                          const TextureReference& defaultPointTexture, float fade);

// Up to eight lights in view space (the device's view matrix); count 0 clears them.
void SetVertexLightConstants(int count, const VertexLightEntry* lights, GfxDevice& device, PassApplyContext& context);

// Whether a light of its range and angle can light anything.
bool IsLightEffective(const SharedLightData& light);

// 2 fully baked (area lights too), 1 mixed with subtractive lighting, else 0.
int GetLightBakeState(const SharedLightData& light);

// The built-in keyword bits of the lights.
enum LightKeyword
{
    kLightKeywordSpot = 0,
    kLightKeywordDirectional = 1,
    kLightKeywordDirectionalCookie = 2,
    kLightKeywordPoint = 3,
    kLightKeywordPointCookie = 4,
    kLightKeywordVertexLight = 21,
};
