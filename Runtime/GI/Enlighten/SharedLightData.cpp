/*
 * Builds, copies, checks and frees a light's record, and works out the values that follow from its
 * settings. CheckConsistency brings the stored settings into range, and RefreshDerivedData relies
 * on those ranges when it turns them into the final colour, spot terms, shader record and area
 * range. The matrices, the cookie data and the falloff reference each have their own refresh, fed
 * by the Transform, the cookie's instance ID and the GI module. A record starts with one
 * reference, and the Release that drops the last one frees it.
 */
#include "Runtime/GI/Enlighten/SharedLightData.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GI/Enlighten/LightShaderConstants.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/Modules/IEnlighten.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Serialization/PPtr.h"

namespace
{
constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

// The record keeps the cookie as an instance ID, so the texture is looked up at each use and
// callers have to expect null.
Texture* ResolveCookie(int32_t instanceID)
{
    return PPtr<Texture>(instanceID).Resolve();
}
}

SharedLightData::SharedLightData(MemLabelId label) : memLabel(label), commandBuffers(label, kLightEventCount) {}

// refCount is left out of the list on purpose of its default: the copy starts at 1, whatever the
// source's count. A field added to the record must be added here too, or a clone silently gets its
// default.
SharedLightData::SharedLightData(const SharedLightData& source)
    : memLabel(source.memLabel), ownerID(source.ownerID), m_Color(source.m_Color), m_CullingMask(source.m_CullingMask),
      m_Type(source.m_Type), m_Intensity(source.m_Intensity), m_Range(source.m_Range), m_AreaSize(source.m_AreaSize),
      m_SpotAngle(source.m_SpotAngle), m_CookieSize(source.m_CookieSize), spotCotangent(source.spotCotangent),
      spotInverseCosine(source.spotInverseCosine), m_RenderMode(source.m_RenderMode),
      m_BakingOutput(source.m_BakingOutput), m_Lightmapping(source.m_Lightmapping), hasCookie(source.hasCookie),
      m_DrawHalo(source.m_DrawHalo), m_Cookie(source.m_Cookie), cookieData(source.cookieData),
      m_ColorTemperature(source.m_ColorTemperature), m_UseColorTemperature(source.m_UseColorTemperature),
      m_Shadows(source.m_Shadows), shaderRecord(source.shaderRecord), finalColor(source.finalColor),
      areaRange(source.areaRange), commandBuffers(source.memLabel, source.commandBuffers),
      lightToWorld(source.lightToWorld), worldToLight(source.worldToLight), m_BounceIntensity(source.m_BounceIntensity),
      falloffTable(source.falloffTable)
{
}

SharedLightData* SharedLightData::Create(MemLabelId label)
{
    // The label goes in twice: once for the allocation, once to be stored in the record so that
    // Release can free under the same label.
    return FENRA_NEW_ALIGNED(SharedLightData, label, 16)(label);
}

SharedLightData* SharedLightData::Clone(const SharedLightData& source)
{
    return FENRA_NEW_ALIGNED(SharedLightData, source.memLabel, 16)(source);
}

void SharedLightData::Release()
{
    // fetch_sub gives the count before the subtraction: 2 becomes 1 and the record stays, 1
    // becomes 0 and it is freed. The acquire-release order lets the freeing thread see what other
    // threads wrote before they let go.
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) - 1 > 0)
        return;
    FENRA_DELETE(this, memLabel);
}

void SharedLightData::Reset()
{
    m_Shadows = ShadowSettings();
    m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    m_AreaSize = Vector2f(1.0f, 1.0f);
    m_Intensity = 1.0f;
    m_Range = 10.0f;
    // The terms of the 30 degree default below: the cotangent of 15 degrees and one over its
    // cosine. They must change together with m_SpotAngle.
    spotCotangent = 3.732051f;
    spotInverseCosine = 1.035276f;
    m_SpotAngle = 30.0f;
    m_CookieSize = 10.0f;
    m_RenderMode = kLightRenderModeAuto;
    m_Lightmapping = kLightmapRealtime;
    hasCookie = false;
    m_DrawHalo = false;
    m_CullingMask.m_Bits = ~0u;
    m_Type = kLightPoint;
    m_ColorTemperature = 6570.0f;
    m_UseColorTemperature = false;
    finalColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    // ComputeAreaLightRange of intensity 1 and a 1 x 1 area: sqrt(199) x 0.5.
    areaRange = 7.053368f;
    m_BounceIntensity = 1.0f;
    cookieData = TextureReference();
    RefreshFalloffReference();
}

void SharedLightData::CheckConsistency()
{
    if (Texture* cookie = ResolveCookie(m_Cookie))
    {
        const bool isCubemap = cookie->IsDerivedFrom(Cubemap::s_ClassTypeRecord);
        // Point lights take cubemaps and the other types take anything but: a cubemap on a spot
        // light (true against false) is dropped, a flat texture on a directional light (false
        // against false) stays.
        if (isCubemap != (m_Type == kLightPoint))
            m_Cookie = 0;
        else if (m_Type == kLightSpot && cookie->GetDataWidth() != cookie->GetDataHeight())
        {
            ErrorStringWithInstanceID("Spotlight cookies must be square (width and height must be equal)", ownerID);
            m_Cookie = 0;
        }
    }
    m_Type = std::clamp(m_Type, int32_t(kLightSpot), int32_t(kLightArea));
    if (m_Lightmapping != kLightmapMixed && m_Lightmapping != kLightmapBaked && m_Lightmapping != kLightmapRealtime)
        m_Lightmapping = kLightmapRealtime;
    // Has to follow the type clamp, so that a type of 7, clamped to area, is baked as well.
    if (m_Type == kLightArea)
        m_Lightmapping = kLightmapBaked;
    m_Range = std::max(m_Range, 0.0f);
    m_Intensity = std::max(m_Intensity, 0.0f);
    m_AreaSize.x = std::max(m_AreaSize.x, 0.0f);
    m_AreaSize.y = std::max(m_AreaSize.y, 0.0f);
    // Keeps the half angle between 0.5 and 89.5 degrees, where neither the sine nor the cosine
    // that RefreshDerivedData divides by is zero.
    m_SpotAngle = std::clamp(m_SpotAngle, 1.0f, 179.0f);
    m_CookieSize = std::max(m_CookieSize, 0.0f);
    m_Shadows.m_Bias = std::clamp(m_Shadows.m_Bias, 0.0f, 10.0f);
    m_Shadows.m_NormalBias = std::clamp(m_Shadows.m_NormalBias, 0.0f, 3.0f);
    // The lower limit is a hundredth of the range, at most 0.1: range 5 gives 0.05, range 50 gives
    // 0.1. It needs m_Range already clamped above.
    m_Shadows.m_NearPlane = std::clamp(m_Shadows.m_NearPlane, std::min(0.01f * m_Range, 0.1f), 10.0f);
    m_Shadows.m_Strength = std::clamp(m_Shadows.m_Strength, 0.0f, 1.0f);
    m_BounceIntensity = std::max(m_BounceIntensity, 0.0f);
}

// With linear intensity the colour is converted first and then scaled, and only this branch
// applies the colour temperature. Otherwise the intensity scales the gamma colour before the
// conversion. Alpha is scaled but not converted in both.
void SharedLightData::ComputeFinalColor(bool linearIntensity)
{
    const float intensity = m_Intensity;
    if (linearIntensity)
    {
        const ColorRGBAf filter = m_UseColorTemperature ? ColorTemperatureToRGB(m_ColorTemperature) : ColorRGBAf::white;
        finalColor = ColorRGBAf(GammaToLinearSpace(m_Color.r) * filter.r * intensity,
                                GammaToLinearSpace(m_Color.g) * filter.g * intensity,
                                GammaToLinearSpace(m_Color.b) * filter.b * intensity, m_Color.a * filter.a * intensity);
    }
    else
    {
        finalColor = ColorRGBAf(GammaToLinearSpace(m_Color.r * intensity), GammaToLinearSpace(m_Color.g * intensity),
                                GammaToLinearSpace(m_Color.b * intensity), m_Color.a * intensity);
    }
}

float ComputeAreaLightRange(float intensity, const Vector2f& size)
{
    // This is x squared in intensity / (1 + x^2) = 0.005.
    const float root = intensity / 0.005f - 1.0f;
    return root > 0.0f ? std::sqrt(root) * std::max(size.x, size.y) * 0.5f : 0.0f;
}

void SharedLightData::RefreshDerivedData()
{
    const GraphicsSettings* settings = GetGraphicsSettingsPtr();
    ComputeFinalColor(settings != nullptr && settings->GetLightsUseLinearIntensity());
    const float halfAngle = m_SpotAngle * 0.5f * kDegreesToRadians;
    // A 90 degree spot gives a cotangent of 1 and an inverse cosine of about 1.414.
    spotCotangent = std::cos(halfAngle) / std::sin(halfAngle);
    spotInverseCosine = 1.0f / std::cos(halfAngle);
    // Gets the whole record, so it comes after the colour and spot terms; earlier it would be
    // handed the old ones.
    ComputeLightShaderRecord(*this);
    areaRange = ComputeAreaLightRange(m_Intensity, m_AreaSize);
}

void SharedLightData::UpdateMatrices(const Transform& transform)
{
    lightToWorld = transform.GetObjectToWorldMatrixNoScale();
    worldToLight = transform.GetWorldToLocalMatrixNoScale();
}

void SharedLightData::UpdateCookieData()
{
    cookieData = TextureReference();
    FillTextureReference(cookieData, ResolveCookie(m_Cookie), false);
}

void SharedLightData::RefreshFalloffReference()
{
    IEnlighten* gi = GetIEnlighten();
    falloffTable.Assign(gi != nullptr ? gi->GetLightFalloffTable() : nullptr);
}
