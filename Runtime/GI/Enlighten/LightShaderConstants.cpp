/*
 * Turns a light's cached data into what shaders read: a stored record, a world-to-light matrix,
 * keywords and named built-in constants. ComputeLightShaderRecord has to run before
 * SetLightColorAndCookie, which takes its colour from the record. SetupForwardAddLight joins
 * matrix, keywords, colour and cookie for one light, while SetVertexLightConstants works from its
 * own entries and picks at most one keyword for the whole set. Both clear the same five keywords
 * first, so within one context the later call decides them.
 */
#include "Runtime/GI/Enlighten/LightShaderConstants.h"

#include <cmath>

#include "Runtime/Camera/PerObjectShaderParameters.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GI/Enlighten/ObjectLightingState.h"
#include "Runtime/GI/Enlighten/SharedLightData.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/ColorUtility.h"

namespace
{
constexpr int kVertexLightCount = 8;

Vector4f ToVector(const ColorRGBAf& color)
{
    return Vector4f(color.r, color.g, color.b, color.a);
}

// The literals are joined at compile time, so no name is formatted per draw, and index i means the
// same light in all four arrays.
#define FENRA_EIGHT_NAMES(prefix) \
    {prefix "0", prefix "1", prefix "2", prefix "3", prefix "4", prefix "5", prefix "6", prefix "7"}
constexpr const char* kVertexLightColors[kVertexLightCount] = FENRA_EIGHT_NAMES("fenra_LightColor");
constexpr const char* kVertexLightPositions[kVertexLightCount] = FENRA_EIGHT_NAMES("fenra_LightPosition");
constexpr const char* kVertexLightSpotDirections[kVertexLightCount] = FENRA_EIGHT_NAMES("fenra_SpotDirection");
constexpr const char* kVertexLightAttenuations[kVertexLightCount] = FENRA_EIGHT_NAMES("fenra_LightAtten");
#undef FENRA_EIGHT_NAMES
}

void ComputeLightShaderRecord(SharedLightData& light)
{
    LightShaderRecord& record = light.shaderRecord;
    ColorRGBAf color = light.finalColor;
    // The final colour is converted per channel for gamma rendering; alpha is not a colour channel
    // and passes through unchanged.
    if (GetActiveColorSpace() == kGammaColorSpace)
    {
        color.r = LinearToGammaSpace(color.r);
        color.g = LinearToGammaSpace(color.g);
        color.b = LinearToGammaSpace(color.b);
    }
    record.color = color;
    record.range = light.GetRange();
    record.type = light.m_Type;
    const Vector3f position = light.GetPosition();
    const Vector3f forward = light.GetForward();
    switch (light.m_Type)
    {
    case kLightSpot:
        record.position = Vector4f(position.x, position.y, position.z, 1.0f);
        record.spotDirection = Vector4f(forward.x, forward.y, forward.z, 0.0f);
        // Times the squared distance, this gives the 25 d^2 / r^2 term of the falloff law: range
        // 10 stores 0.25, which at distance 10 makes 25.
        record.attenuation = 25.0f / (record.range * record.range);
        record.spotAngle = light.m_SpotAngle;
        break;
    case kLightDirectional:
        // The position slot carries the forward axis with its sign kept and w = 0, where spot and
        // point lights store a place with w = 1. The angle of -1 stands for no cone.
        record.position = Vector4f(forward.x, forward.y, forward.z, 0.0f);
        record.spotDirection = Vector4f(1.0f, 0.0f, 0.0f, 0.0f);
        record.attenuation = 0.0f;
        record.spotAngle = -1.0f;
        break;
    case kLightPoint:
        record.position = Vector4f(position.x, position.y, position.z, 1.0f);
        record.spotDirection = Vector4f(1.0f, 0.0f, 0.0f, 0.0f);
        record.attenuation = 25.0f / (record.range * record.range);
        record.spotAngle = -1.0f;
        break;
    // An area light gets only colour, range and type; the other fields keep what the record held
    // before.
    case kLightArea:
        break;
    default:
        ErrorStringWithInstanceID("Unsupported light type", light.ownerID);
        break;
    }
}

bool CalculateWorldToLightMatrix(const SharedLightData& light, Matrix4x4f& worldToLight)
{
    Matrix4x4f scale;
    switch (light.m_Type)
    {
    case kLightPoint:
    {
        // Scaling by the inverse range puts the edge of the light at length 1: with range 10, a
        // point 5 units away along an unscaled light axis lands at 0.5.
        const float inverseRange = 1.0f / light.m_Range;
        scale.SetScale(Vector3f(inverseRange, inverseRange, inverseRange));
        worldToLight = scale * light.worldToLight;
        return true;
    }
    case kLightDirectional:
    {
        if (!light.hasCookie)
            return false;
        const float inverseSize = 1.0f / light.m_CookieSize;
        Matrix4x4f translate;
        translate.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        scale.SetScale(Vector3f(inverseSize, inverseSize, 0.0f));
        // The rightmost matrix applies first: into light space, then the scale, then the shift by
        // half. With cookie size 10, x from -5 to 5 becomes 0 to 1, and z is flattened to 0.
        worldToLight = translate * scale * light.worldToLight;
        return true;
    }
    case kLightSpot:
    {
        const float inverseRange = 1.0f / light.GetRange();
        scale.SetScale(Vector3f(inverseRange, inverseRange, inverseRange));
        Matrix4x4f projection = Matrix4x4f::identity;
        // The last row becomes (0, 0, 2 / cotangent, 0), so w grows with depth and the divide by w
        // forms the cone. With cotangent 2, w equals the scaled z, and a point at x = 0.5, z = 1
        // projects to 0.5.
        projection.Get(3, 2) = 2.0f / light.spotCotangent;
        projection.Get(3, 3) = 0.0f;
        worldToLight = projection * scale * light.worldToLight;
        return true;
    }
    default:
        return false;
    }
}

void SetLightKeywords(const SharedLightData& light, ShaderKeywordSet& keywords)
{
    // The loop depends on the five light keywords having consecutive values, 0 to 4. The vertex
    // light keyword, 21, lies outside and is not touched.
    for (int keyword = kLightKeywordSpot; keyword <= kLightKeywordPointCookie; ++keyword)
        keywords.Disable(keyword);
    switch (light.m_Type)
    {
    // Spot lights need no separate cookie keyword, because SetLightColorAndCookie binds a texture
    // for them either way, their own or the default.
    case kLightSpot:
        keywords.Enable(kLightKeywordSpot);
        break;
    case kLightDirectional:
        keywords.Enable(light.hasCookie ? kLightKeywordDirectionalCookie : kLightKeywordDirectional);
        break;
    case kLightPoint:
        keywords.Enable(light.hasCookie ? kLightKeywordPointCookie : kLightKeywordPoint);
        break;
    default:
        break;
    }
}

void SetLightColorAndCookie(const SharedLightData& light, GfxDevice& device, PassApplyContext& context,
                            const TextureReference* cookie, const TextureReference& defaultSpotCookie,
                            const TextureReference& defaultPointTexture, float fade)
{
    // The static keeps the property id, so the name is looked up on the first call only.
    static const int s_LightTexture = FastPropertyName::GetID("_LightTexture0");
    const ColorRGBAf& color = light.shaderRecord.color;
    SetBuiltinVectorByName(device.GetBuiltinParamValues(), "_LightColor0",
                           Vector4f(color.r * fade, color.g * fade, color.b * fade, color.a * fade));
    // Both the light's flag and a passed texture are required; with either one missing, spot and
    // point lights fall back to their default texture.
    const bool ownCookie = light.hasCookie && cookie != nullptr;
    const TextureReference* texture = nullptr;
    switch (light.m_Type)
    {
    case kLightSpot:
        texture = ownCookie ? cookie : &defaultSpotCookie;
        break;
    case kLightDirectional:
        // Directional lights have no default texture, so without a cookie of their own the
        // property is left alone.
        texture = ownCookie ? cookie : nullptr;
        break;
    case kLightPoint:
        texture = ownCookie ? cookie : &defaultPointTexture;
        break;
    default:
        break;
    }
    if (texture != nullptr)
        context.properties.SetTexture(s_LightTexture, texture->textureID, texture->dimension, 0);
}

void SetupForwardAddLight(const SharedLightData& light, GfxDevice& device, PassApplyContext& context,
                          const TextureReference* cookie, const TextureReference& defaultSpotCookie,
                          const TextureReference& defaultPointTexture, float fade)
{
    BuiltinParamValues& builtins = device.GetBuiltinParamValues();
    const Vector3f position = light.GetPosition();
    const Vector3f forward = light.GetForward();
    // A directional light gives the direction towards itself with w = 0: one shining along (0, -1,
    // 0) stores (0, 1, 0, 0). Other lights store their position with w = 1.
    SetBuiltinVectorByName(builtins, "_WorldSpaceLightPos0",
                           light.m_Type == kLightDirectional ? Vector4f(-forward.x, -forward.y, -forward.z, 0.0f)
                                                             : Vector4f(position.x, position.y, position.z, 1.0f));
    Matrix4x4f worldToLight;
    // When no matrix is produced, the constant keeps its earlier value, which suits the plain
    // directional keyword since no light-space lookup is set up for it.
    if (CalculateWorldToLightMatrix(light, worldToLight))
        SetBuiltinMatrixByName(builtins, "fenra_WorldToLight", worldToLight);
    SetLightKeywords(light, context.keywords);
    SetLightColorAndCookie(light, device, context, cookie, defaultSpotCookie, defaultPointTexture, fade);
}

void SetVertexLightConstants(int count, const VertexLightEntry* lights, GfxDevice& device, PassApplyContext& context)
{
    BuiltinParamValues& builtins = device.GetBuiltinParamValues();
    // The view matrix is read from the device's current values, so it must be set before this
    // call.
    const Matrix4x4f& view = builtins.matrices[kShaderMatView];
    // Out-of-range counts are clamped to the eight slots: -1 becomes 0 and 12 becomes 8.
    count = count < 0 ? 0 : count > kVertexLightCount ? kVertexLightCount : count;
    bool anySpot = false;
    bool anyLocal = false;
    for (int i = 0; i < count; ++i)
    {
        const VertexLightEntry& light = lights[i];
        SetBuiltinVectorByName(builtins, kVertexLightColors[i], ToVector(light.color));
        const bool directional = light.type == kLightDirectional;
        anyLocal = anyLocal || !directional;
        if (directional)
        {
            // A direction is rotated by the view without its translation, then negated to point
            // towards the light. The entry's position therefore has to hold the direction in which
            // the light travels.
            const Vector3f direction = view.MultiplyVector3(Vector3f(light.position.x, light.position.y, light.position.z));
            SetBuiltinVectorByName(builtins, kVertexLightPositions[i],
                                   Vector4f(-direction.x, -direction.y, -direction.z, 0.0f));
        }
        else
        {
            const Vector3f position = view.MultiplyPoint3(Vector3f(light.position.x, light.position.y, light.position.z));
            SetBuiltinVectorByName(builtins, kVertexLightPositions[i],
                                   Vector4f(position.x, position.y, position.z, 1.0f));
        }
        const float rangeSquared = light.range * light.range;
        if (light.spotAngle > 0.0f)
        {
            anySpot = true;
            const Vector3f forward = view.MultiplyVector3(Vector3f(light.forward.x, light.forward.y, light.forward.z));
            SetBuiltinVectorByName(builtins, kVertexLightSpotDirections[i],
                                   Vector4f(-forward.x, -forward.y, -forward.z, 0.0f));
            // The angle is the full cone in degrees, so the outer cosine is of half of it and the
            // inner of a quarter. An angle of 120 gives outer 0.5, inner about 0.866 and a scale
            // of about 2.73. For a tiny angle both cosines can round to the same value, and the
            // scale of 1 then avoids a division by zero.
            const float radians = light.spotAngle / 360.0f * 2.0f * 3.14159265358979f;
            const float outer = std::cos(radians / 2.0f);
            const float inner = std::cos(radians / 4.0f);
            SetBuiltinVectorByName(builtins, kVertexLightAttenuations[i],
                                   Vector4f(outer, inner == outer ? 1.0f : 1.0f / (inner - outer),
                                            25.0f / rangeSquared, rangeSquared));
        }
        else
        {
            SetBuiltinVectorByName(builtins, kVertexLightSpotDirections[i], Vector4f(0.0f, 0.0f, 1.0f, 0.0f));
            // No cosine is below -1, so with this outer limit no direction falls outside the cone.
            SetBuiltinVectorByName(builtins, kVertexLightAttenuations[i],
                                   Vector4f(-1.0f, 1.0f, 25.0f / rangeSquared, rangeSquared));
        }
    }
    // Unused slots go black, so a draw with fewer lights does not inherit colours from an earlier
    // one. Their spot direction and attenuation are not rewritten.
    for (int i = count; i < kVertexLightCount; ++i)
    {
        SetBuiltinVectorByName(builtins, kVertexLightColors[i], Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
        SetBuiltinVectorByName(builtins, kVertexLightPositions[i], Vector4f(0.0f, 0.0f, 1.0f, 0.0f));
    }
    SetBuiltinVectorByName(builtins, "fenra_VertexLightParams", Vector4f(float(count), 0.0f, 1.0f, 0.0f));
    for (int keyword = kLightKeywordSpot; keyword <= kLightKeywordPointCookie; ++keyword)
        context.keywords.Disable(keyword);
    // One keyword serves all slots, so a single spot light selects the spot variant for the whole
    // set. With directional lights only, or none, all five stay off.
    if (anySpot)
        context.keywords.Enable(kLightKeywordSpot);
    else if (anyLocal)
        context.keywords.Enable(kLightKeywordPoint);
}

// Spot lights need a range and an angle of at least 0.001, while a point light passes from 1e-8. A
// NaN range or angle fails the comparison and counts as not effective.
bool IsLightEffective(const SharedLightData& light)
{
    switch (light.m_Type)
    {
    case kLightPoint:
        return light.m_Range >= 1e-8f;
    case kLightSpot:
        return light.m_Range >= 0.001f && light.m_SpotAngle >= 0.001f;
    default:
        return true;
    }
}

// The baked type is tested before the mode, so the mode matters for mixed lights only: mixed with
// mode 1 gives 1, mixed with mode 2 gives 0.
int GetLightBakeState(const SharedLightData& light)
{
    const auto [type, mode] = GetLightmapBakeTypeAndMode(light);
    if (type == kLightmapBaked)
        return 2;
    if (type == kLightmapMixed && mode == 1)
        return 1;
    return 0;
}
