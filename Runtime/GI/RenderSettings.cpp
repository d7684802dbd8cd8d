/*
 * Holds a scene's fog, ambient, halo, flare, skybox and reflection settings and pushes them into
 * global shader state. ApplySettings does the full push when the settings are loaded or the active
 * scene changes, while SetupAmbient uploads the ambient colours before each camera renders. The
 * stored ambient probe stays untouched, and m_AmbientProbeInUse is derived from it, the mode and
 * the colours. Free functions reach the current object through GetRenderSettings, where an
 * override wins over the manager slot. The class steps also set up and tear down the render loops
 * and managers that rendering needs.
 */
#include "Runtime/GI/RenderSettings.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/DeferredShadingRenderLoop.h"
#include "Runtime/Camera/PrePassRenderLoop.h"
#include "Runtime/Camera/RenderLoopServices.h"
#include "Runtime/Camera/DepthPasses.h"
#include "Runtime/Camera/MotionVectorRenderLoop.h"
#include "Runtime/Camera/ForwardRenderLoop.h"
#include "Runtime/Camera/PerObjectShaderParameters.h"
#include "Runtime/Camera/ReflectionProbeManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GI/Enlighten/Light.h"
#include "Runtime/GI/Enlighten/LightCulling.h"
#include "Runtime/GI/SkyboxDrawing.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/RenderTexture/CustomRenderTextureManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/Serialization/PPtr.h"
#include "Runtime/Serialization/TransferFlags.h"
#include "Runtime/Shaders/Materials/Material.h"

constinit ClassTypeRecord RenderSettings::s_ClassTypeRecord{.base = &LevelGameManager::s_ClassTypeRecord,
                                                            .factory = &ObjectFactory<RenderSettings>,
                                                            .className = "RenderSettings",
                                                            .persistentTypeID = 104,
                                                            .size = sizeof(RenderSettings)};

namespace
{
constexpr const char* kDefaultSpotCookieName = "Soft.psd";
// 1/sqrt(ln 2) and 1/ln 2 turn powers of e into powers of 2. A shader computing 2^-(x * x) with x
// = density * 1.2011224 * distance gets exp(-(density * distance)^2), the curve of
// ComputeExp2FogFactor.
constexpr float kInverseSqrtLn2 = 1.2011224f;
constexpr float kInverseLn2 = 1.442695f;
// Added to the fog mode to give the index of its keyword.
constexpr int kFogKeywordBase = 16;
// Each constant is the newest stored version that still needs the named upgrade step in
// TransferFields.
constexpr int16_t kLastVersionWithSingleAmbient = 1;
constexpr int16_t kLastVersionWithFlatEquator = 4;
constexpr int16_t kLastVersionWithLinearIntensities = 5;
constexpr int16_t kLastVersionWithUnscaledColors = 6;
constexpr int16_t kLastVersionWithMixedShadowColor = 7;

// Not owned; while set it takes the place of the settings in the manager slot.
RenderSettings* s_Override = nullptr;

ColorRGBAf GammaToLinear(const ColorRGBAf& color)
{
    // Alpha is not a colour value and passes through unchanged.
    return ColorRGBAf(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b), color.a);
}

// The colour as the shaders take it: converted to linear in a linear project.
ColorRGBAf ForActiveColorSpace(const ColorRGBAf& color)
{
    return GetActiveColorSpace() == kLinearColorSpace ? GammaToLinear(color) : color;
}

Vector4f ToVector(const ColorRGBAf& color)
{
    return Vector4f(color.r, color.g, color.b, color.a);
}

int32_t DefaultSpotCookieID()
{
    BuiltinResourceManager* resources = GetBuiltinResourceManager();
    // Without the resource manager the id is 0, which Resolve treats as no texture.
    return resources != nullptr ? resources->FindInstanceID(Texture2D::s_ClassTypeRecord, kDefaultSpotCookieName) : 0;
}

template<typename T>
T* Resolve(int32_t instanceID)
{
    Object* object = instanceID != 0 ? ResolvePPtr(instanceID) : nullptr;
    // The type test makes an id that names some other kind of object count as null, so the cast
    // cannot go wrong.
    return object != nullptr && object->IsDerivedFrom(T::s_ClassTypeRecord) ? static_cast<T*>(object) : nullptr;
}

template<typename T, typename TransferFunction>
void TransferReference(TransferFunction& transfer, int32_t& instanceID, const char* name)
{
    // The settings keep plain ids, so a typed reference is made for the transfer. Its id is copied
    // back because reading or remapping may have changed it.
    PPtr<T> reference(instanceID);
    transfer.Transfer(reference, name);
    instanceID = reference.GetInstanceID();
}

void SetBuiltinVector4(const char* name, const Vector4f& value)
{
    // Needs a graphics device; the callers test for one first.
    SetBuiltinVectorByName(GetGfxDevice().GetBuiltinParamValues(), name, value);
}

int PowerOfTwoNearest(int value)
{
    int power = 1;
    // Finds the smallest power of two not below the value; the bound stops the shift before it
    // overflows an int.
    while (power < value && power < (1 << 30))
        power <<= 1;
    // Picks the closer neighbour, the larger on a tie: 90 lies between 64 and 128 and gives 64,
    // while 96 gives 128. Zero gives 0, which CheckConsistency then raises to its minimum.
    return (value - power / 2) < (power - value) ? power / 2 : power;
}

void ApplyActiveRenderSettings(SceneHandle, SceneHandle)
{
    // The scene handles are not needed, since the current settings are looked up afresh.
    if (RenderSettings* settings = GetRenderSettings())
        settings->ApplySettings();
}

void SetupAmbientBeforeCameraRender(Camera&)
{
    // Repeated for each camera because these values live in device-wide builtins.
    if (const RenderSettings* settings = GetRenderSettings())
        settings->SetupAmbient();
}

// What a camera's clear and skybox pass ask of the render settings.
class Skyboxes final : public SkyboxService
{
public:
    Material* SkyboxMaterial(Camera&) override
    {
        const RenderSettings* settings = GetRenderSettings();
        return settings != nullptr ? settings->GetSkyboxMaterial() : nullptr;
    }

    // The leading :: selects the free function; without it the member would call itself without
    // end.
    void DrawSkybox(Camera& camera, Material& material) override { ::DrawSkybox(camera, material); }
};

Skyboxes s_Skyboxes;
}  // namespace

RenderSettings::RenderSettings(MemLabelId label, ObjectCreationMode mode) : LevelGameManager(label, mode)
{
    // Both probes start from zero, as accumulation adds to whatever they hold.
    m_AmbientProbe.Clear();
    m_AmbientProbeInUse.Clear();
}

RenderSettings::~RenderSettings()
{
    // Keeps GetRenderSettings from returning a destroyed object.
    if (s_Override == this)
        s_Override = nullptr;
}

// Sets fields only, so nothing reaches the shaders until ApplySettings runs. The skybox, the sun,
// the ambient probe and the generated reflection are left as they are.
void RenderSettings::ResetToDefaults()
{
    m_Fog = false;
    m_FogColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    m_FogMode = kFogExp2;
    m_FogDensity = 0.01f;
    m_LinearFogStart = 0.0f;
    m_LinearFogEnd = 300.0f;
    m_AmbientSkyColor = ColorRGBAf(0.212f, 0.227f, 0.259f, 1.0f);
    m_AmbientEquatorColor = ColorRGBAf(0.114f, 0.125f, 0.133f, 1.0f);
    m_AmbientGroundColor = ColorRGBAf(0.047f, 0.043f, 0.035f, 1.0f);
    m_AmbientIntensity = 1.0f;
    m_AmbientMode = kAmbientSkybox;
    m_SubtractiveShadowColor = ColorRGBAf(0.42f, 0.478f, 0.627f, 1.0f);
    m_HaloStrength = 0.5f;
    m_FlareStrength = 1.0f;
    m_FlareFadeSpeed = 3.0f;
    m_HaloTexture = 0;
    m_SpotCookie = DefaultSpotCookieID();
    m_DefaultReflectionMode = 0;
    m_DefaultReflectionResolution = 128;
    m_ReflectionBounces = 1;
    m_ReflectionIntensity = 1.0f;
    m_CustomReflection = 0;
    m_IndirectSpecularColor = ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f);
}

void RenderSettings::CheckConsistency()
{
    m_FogDensity = std::clamp(m_FogDensity, 0.0f, 1.0f);
    m_HaloStrength = std::clamp(m_HaloStrength, 0.0f, 1.0f);
    // Rounded first, then clamped. Both limits are powers of two, so the result stays one: 300
    // becomes 256 and 5000 becomes 2048.
    m_DefaultReflectionResolution = std::clamp(PowerOfTwoNearest(m_DefaultReflectionResolution), 16, 2048);
    // Keeps the linear range open for the division in ApplyFog: start 50 and end 50 become 50 and
    // 50.01.
    if (m_LinearFogEnd < m_LinearFogStart + 0.01f)
        m_LinearFogEnd = m_LinearFogStart + 0.01f;
    m_ReflectionBounces = std::clamp(m_ReflectionBounces, 1, 5);
}

void RenderSettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    LevelGameManager::AwakeAfterLoad(mode);
    const bool loadedOrMade = mode == kAwakeAfterCreation || mode == kAwakeAfterLoad;
    // Several scenes may each load their own settings, but only the object in the manager slot may
    // write the global state. Others get their turn through the active scene callback.
    if (loadedOrMade && GetGameManagerAt(kRenderSettingsSlot) == this)
        ApplySettings();
}

// Applying ------------------------------------------------------------------------------------------

void RenderSettings::ApplySettings()
{
    if (gGlobalPassApplyContext != nullptr)
    {
        ShaderPropertySheet& globals = gGlobalPassApplyContext->properties;
        // The ids are looked up on the first call and kept, as they do not depend on the settings.
        static const int lightTextureB0 = FastPropertyName::GetID("_LightTextureB0");
        static const int lightTexture0 = FastPropertyName::GetID("_LightTexture0");
        static const int shadowMap = FastPropertyName::GetID("_ShadowMapTexture");
        static const int lightAsQuad = FastPropertyName::GetID("_LightAsQuad");
        static const int lightPos = FastPropertyName::GetID("_LightPos");
        static const int lightDir = FastPropertyName::GetID("_LightDir");
        static const int lightColor = FastPropertyName::GetID("_LightColor");
        static const int lightmapHDR = FastPropertyName::GetID("fenra_Lightmap_HDR");
        static const int dynamicLightmapHDR = FastPropertyName::GetID("fenra_DynamicLightmap_HDR");
        const Texture2D* attenuation = GetAttenuationTexture();
        const Texture2D* white = GetWhiteTexture();
        if (attenuation != nullptr)
            globals.SetTexture(lightTextureB0, attenuation->GetTextureID(), kTexDim2D, 0);
        // White fills the light cookie and shadow map slots until a light sets its own.
        if (white != nullptr)
        {
            globals.SetTexture(lightTexture0, white->GetTextureID(), kTexDim2D, 0);
            globals.SetTexture(shadowMap, white->GetTextureID(), kTexDim2D, 0);
        }
        globals.SetFloat(lightAsQuad, 0, 0.0f);
        globals.SetVector(lightPos, Vector4f(0, 0, 0, 1), 0);
        globals.SetVector(lightDir, Vector4f(0, 0, 1, 0), 0);
        globals.SetVector(lightColor, Vector4f(0, 0, 0, 0), 0);
        globals.SetVector(lightmapHDR, Vector4f(0, 0, 0, 0), 0);
        globals.SetVector(dynamicLightmapHDR, Vector4f(0, 0, 0, 0), 0);
    }
    // Only objects in memory count: a cookie that is not loaded is replaced,
    // never read from disk here, where the main thread would wait on a loading thread.
    if (m_SpotCookie == 0 || Object::FindLiveObject(m_SpotCookie) == nullptr)
        m_SpotCookie = DefaultSpotCookieID();
    // Fills the probe in use; the specular colour at the end reads the stored probe instead and
    // does not depend on this step.
    UpdateAmbientProbe();
    ApplyFog();
    ApplyHaloTexture();
    // Kind 0 refreshes both the halo and the flare of each light.
    UpdateAllLightHalosAndFlares(0);
    if (ReflectionProbeManager* probes = GetReflectionProbeManagerPtr())
        probes->SetDefaultReflection(m_DefaultReflectionMode == 0 ? m_GeneratedSkyboxReflection : m_CustomReflection,
                                     m_ReflectionIntensity);
    UpdateIndirectSpecularColor();
}

// Chooses one of three sources for the probe in use: the stored probe scaled by intensity, the
// stored probe as it is, or one built from the ambient colours. The result is in linear light
// whatever the project's colour space.
void RenderSettings::UpdateAmbientProbe()
{
    const bool hasSkybox = GetSkyboxMaterial() != nullptr;
    if (m_AmbientMode == kAmbientSkybox && hasSkybox)
    {
        m_AmbientProbeInUse.Clear();
        // AddWeighted adds to what is there, hence the Clear before it. The intensity is a gamma
        // value and is made linear to serve as the weight; 1 stays 1.
        m_AmbientProbeInUse.AddWeighted(m_AmbientProbe, GammaToLinearSpace(m_AmbientIntensity));
        return;
    }
    if (m_AmbientMode == kAmbientCustom)
    {
        m_AmbientProbeInUse = m_AmbientProbe;
        return;
    }
    const ColorRGBAf sky = GammaToLinear(m_AmbientSkyColor);
    // Skybox mode arrives here only when there is no skybox, and then falls back to the sky colour
    // alone.
    const bool flat = m_AmbientMode == kAmbientFlat || m_AmbientMode == kAmbientSkybox;
    const ColorRGBAf equator = flat ? sky : GammaToLinear(m_AmbientEquatorColor);
    const ColorRGBAf ground = flat ? sky : GammaToLinear(m_AmbientGroundColor);
    m_AmbientProbeInUse.Clear();
    // The equator colour is the base on all sides, and lights from above and below add the
    // differences. For a channel with sky 0.5 and equator 0.2, the upper light adds 0.3. In flat
    // mode both differences are zero and only the base remains. The intensity plays no part, as
    // the colours already contain it; old files are scaled when read.
    m_AmbientProbeInUse.AddAmbient(equator);
    m_AmbientProbeInUse.AddDirectionalLight(Vector3f(0, 1, 0), sky - equator);
    m_AmbientProbeInUse.AddDirectionalLight(Vector3f(0, -1, 0), ground - equator);
}

// Writes the fog values to the device and the fog keyword to the pass context, each only where it
// exists. With fog off the values are still written, with zero density and parameters, so that
// those of an earlier scene do not linger.
void RenderSettings::ApplyFog() const
{
    const bool active = m_Fog && m_FogMode != 0;
    const int mode = active ? m_FogMode : 0;
    float start = 10000.0f, end = 20000.0f, density = 0.0f;
    Vector4f params(0, 0, 0, 0);
    if (active)
    {
        start = m_LinearFogStart;
        end = m_LinearFogEnd;
        density = m_FogDensity;
        float inverse = 0.0f;
        if (m_FogMode == kFogLinear)
        {
            const float range = end - start;
            // A range too small to divide by gives 0 instead of a huge or infinite factor.
            inverse = std::fabs(range) > 0.0001f ? 1.0f / range : 0.0f;
        }
        // For linear fog z * distance + w equals (end - distance) / (end - start). With start 0
        // and end 300, distance 150 gives -0.5 + 1 = 0.5, and distance 300 gives 0. The other
        // modes leave z and w at 0 and use the scaled densities in x and y.
        params = Vector4f(density * kInverseSqrtLn2, density * kInverseLn2, m_FogMode == kFogLinear ? -inverse : 0.0f,
                          m_FogMode == kFogLinear ? end * inverse : 0.0f);
    }
    if (IsGfxDeviceCreated())
    {
        SetBuiltinVector4("fenra_FogStart", Vector4f(start, start, start, start));
        SetBuiltinVector4("fenra_FogEnd", Vector4f(end, end, end, end));
        SetBuiltinVector4("fenra_FogDensity", Vector4f(density, density, density, density));
        SetBuiltinVector4("fenra_FogParams", params);
        SetBuiltinVector4("fenra_FogColor", ToVector(ForActiveColorSpace(m_FogColor)));
    }
    if (gGlobalPassApplyContext != nullptr)
    {
        ShaderKeywordSet& keywords = gGlobalPassApplyContext->keywords;
        // All the fog keywords are cleared first, so that changing mode never leaves two enabled.
        for (int fog = kFogLinear; fog <= kFogExp2; ++fog)
            keywords.Disable(kFogKeywordBase + fog);
        // A mode outside the known range enables no keyword, which is the same as fog off for
        // keyword selection.
        if (mode >= kFogLinear && mode <= kFogExp2)
            keywords.Enable(kFogKeywordBase + mode);
    }
}

void RenderSettings::ApplyHaloTexture() const
{
    if (gGlobalPassApplyContext == nullptr)
        return;
    static const int haloFalloff = FastPropertyName::GetID("_HaloFalloff");
    const Texture2D* texture = Resolve<Texture2D>(m_HaloTexture);
    // Covers an unset id as well as one that does not name a 2D texture. If there is no builtin
    // texture either, the property keeps its last value.
    if (texture == nullptr)
        texture = GetHaloTexture();
    if (texture != nullptr)
        gGlobalPassApplyContext->properties.SetTexture(haloFalloff, texture->GetTextureID(), kTexDim2D, 0);
}

void RenderSettings::UpdateIndirectSpecularColor()
{
    // Without a skybox there is nothing to reflect, so the colour is black.
    if (GetSkyboxMaterial() == nullptr)
    {
        m_IndirectSpecularColor = ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f);
        return;
    }
    // Coefficients 0, 9 and 18 are the first of the red, green and blue sets. They come from the
    // stored probe, so the ambient intensity has no effect here, and alpha carries the reflection
    // intensity itself.
    ColorRGBAf color(m_AmbientProbe.coefficients[0] * m_ReflectionIntensity,
                     m_AmbientProbe.coefficients[9] * m_ReflectionIntensity,
                     m_AmbientProbe.coefficients[18] * m_ReflectionIntensity, m_ReflectionIntensity);
    // Converted here because SetupAmbient uploads this colour without the conversion it gives the
    // others.
    if (GetActiveColorSpace() != kLinearColorSpace)
    {
        color.r = LinearToGammaSpace(color.r);
        color.g = LinearToGammaSpace(color.g);
        color.b = LinearToGammaSpace(color.b);
    }
    m_IndirectSpecularColor = color;
}

// Kind 0 sets up halos and flares, 1 halos only and 2 flares only; other values do nothing.
void RenderSettings::UpdateAllLightHalosAndFlares(int kind)
{
    const LightManager* manager = GetLightManager();
    if (manager == nullptr || kind < 0 || kind > 2)
        return;
    for (Light* light = manager->First(); light != nullptr; light = manager->Next(*light))
    {
        if (kind != 2)
            light->SetupHalo();
        if (kind != 1)
            light->SetupFlare();
    }
}

void RenderSettings::SetupAmbient() const
{
    if (!IsGfxDeviceCreated())
        return;
    // The three ambient colours go up whatever the ambient mode is; the mode shapes only the
    // probe.
    const ColorRGBAf sky = ForActiveColorSpace(m_AmbientSkyColor);
    // This property takes half the sky colour, while fenra_AmbientSky takes it whole.
    SetBuiltinVector4("glstate_lightmodel_ambient", ToVector(sky * 0.5f));
    SetBuiltinVector4("fenra_AmbientSky", ToVector(sky));
    SetBuiltinVector4("fenra_AmbientEquator", ToVector(ForActiveColorSpace(m_AmbientEquatorColor)));
    SetBuiltinVector4("fenra_AmbientGround", ToVector(ForActiveColorSpace(m_AmbientGroundColor)));
    // Already in the active colour space, so a second conversion would darken or brighten it.
    SetBuiltinVector4("fenra_IndirectSpecColor", ToVector(m_IndirectSpecularColor));
    SetBuiltinVector4("fenra_ShadowColor", ToVector(ForActiveColorSpace(m_SubtractiveShadowColor)));
    // The ambient probe holds linear light in either colour space: the lit shaders take it back to gamma for
    // a gamma-space target.
    if (gGlobalPassApplyContext != nullptr)
    {
        static const int gammaColorSpace = FastPropertyName::GetID("fenra_GammaColorSpace");
        gGlobalPassApplyContext->properties.SetFloat(gammaColorSpace, 0,
                                                     GetActiveColorSpace() == kLinearColorSpace ? 0.0f : 1.0f);
    }
}

// Setters and getters -------------------------------------------------------------------------------

void RenderSettings::SetFogEnabled(bool fog)
{
    m_Fog = fog;
    // Only the fog part is pushed, since nothing else depends on it; the same holds for the other
    // fog setters.
    ApplyFog();
}

void RenderSettings::SetFogColor(const ColorRGBAf& color)
{
    m_FogColor = color;
    ApplyFog();
}

void RenderSettings::SetFogDensity(float density)
{
    // Taken as given: the limit of 0 to 1 is applied in CheckConsistency, not here.
    m_FogDensity = density;
    ApplyFog();
}

void RenderSettings::SetAmbientSkyColor(const ColorRGBAf& color)
{
    m_AmbientSkyColor = color;
    // Only the probe is rebuilt now. The colour itself reaches the shaders when SetupAmbient runs
    // before the next camera.
    UpdateAmbientProbe();
}

Texture2D* RenderSettings::GetDefaultSpotCookie() const
{
    return Resolve<Texture2D>(m_SpotCookie);
}

Material* RenderSettings::GetSkyboxMaterial() const
{
    return Resolve<Material>(m_SkyboxMaterial);
}

Light* RenderSettings::GetSun() const
{
    // An unset sun, or an id that no longer names a light, falls back to the main directional
    // light, which may itself be null.
    if (Light* sun = Resolve<Light>(m_Sun))
        return sun;
    return FindMainDirectionalLight();
}

float ComputeExp2FogFactor(float density, float distance)
{
    // Density 0.01 at distance 100 gives 1, and so a fog share of 1 - 1/e, about 0.63. At distance
    // 0 the share is 0, and it approaches 1 far away.
    const float amount = density * distance;
    return 1.0f - std::exp(-(amount * amount));
}

// Stored form ---------------------------------------------------------------------------------------

template<typename TransferFunction>
void RenderSettings::TransferFields(TransferFunction& transfer)
{
    constexpr bool kConverting = std::is_same_v<TransferFunction, ConvertingReadTransfer>;
    // Tested at compile time, so transfers without a version call simply leave it out.
    if constexpr (requires { transfer.SetVersion(kVersion); })
        transfer.SetVersion(kVersion);
    // Call order is the stored layout. The bool is padded so that the colour after it starts
    // aligned.
    transfer.Transfer(m_Fog, "m_Fog", kAlignBytesFlag);
    transfer.Transfer(m_FogColor, "m_FogColor");
    transfer.Transfer(m_FogMode, "m_FogMode");
    transfer.Transfer(m_FogDensity, "m_FogDensity");
    transfer.Transfer(m_LinearFogStart, "m_LinearFogStart");
    transfer.Transfer(m_LinearFogEnd, "m_LinearFogEnd");
    transfer.Transfer(m_AmbientSkyColor, "m_AmbientSkyColor");
    transfer.Transfer(m_AmbientEquatorColor, "m_AmbientEquatorColor");
    transfer.Transfer(m_AmbientGroundColor, "m_AmbientGroundColor");
    transfer.Transfer(m_AmbientIntensity, "m_AmbientIntensity");
    transfer.Transfer(m_AmbientMode, "m_AmbientMode", kAlignBytesFlag);
    transfer.Transfer(m_SubtractiveShadowColor, "m_SubtractiveShadowColor");
    TransferReference<Material>(transfer, m_SkyboxMaterial, "m_SkyboxMaterial");
    transfer.Transfer(m_HaloStrength, "m_HaloStrength");
    transfer.Transfer(m_FlareStrength, "m_FlareStrength");
    transfer.Transfer(m_FlareFadeSpeed, "m_FlareFadeSpeed");
    TransferReference<Texture2D>(transfer, m_HaloTexture, "m_HaloTexture");
    TransferReference<Texture2D>(transfer, m_SpotCookie, "m_SpotCookie");
    transfer.Transfer(m_DefaultReflectionMode, "m_DefaultReflectionMode");
    transfer.Transfer(m_DefaultReflectionResolution, "m_DefaultReflectionResolution");
    transfer.Transfer(m_ReflectionBounces, "m_ReflectionBounces");
    transfer.Transfer(m_ReflectionIntensity, "m_ReflectionIntensity");
    TransferReference<Cubemap>(transfer, m_CustomReflection, "m_CustomReflection");
    transfer.Transfer(m_AmbientProbe, "m_AmbientProbe");
    TransferReference<Cubemap>(transfer, m_GeneratedSkyboxReflection, "m_GeneratedSkyboxReflection");
    TransferReference<Light>(transfer, m_Sun, "m_Sun");
    transfer.Transfer(m_IndirectSpecularColor, "m_IndirectSpecularColor");
    // Upgrades older data after all the current fields are in. The steps run from oldest to newest
    // and build on each other, so their order matters: data of version 1 passes through every one
    // of them.
    if constexpr (kConverting)
    {
        if (transfer.IsVersionAtMost(kLastVersionWithSingleAmbient))
        {
            // The one ambient colour of the old form fills all three, and flat mode makes them act
            // as one.
            transfer.TransferIfPresent(m_AmbientSkyColor, "m_AmbientLight");
            m_AmbientEquatorColor = m_AmbientSkyColor;
            m_AmbientGroundColor = m_AmbientSkyColor;
            m_AmbientMode = kAmbientFlat;
        }
        // Flat mode uses the sky colour alone, so the equator is brought into line with it.
        if (transfer.IsVersionAtMost(kLastVersionWithFlatEquator) && m_AmbientMode == kAmbientFlat)
            m_AmbientEquatorColor = m_AmbientSkyColor;
        if (transfer.IsVersionAtMost(kLastVersionWithLinearIntensities))
        {
            // These intensities were stored as linear values, while UpdateAmbientProbe expects
            // gamma and converts back. Three-colour mode and gamma projects keep the ambient value
            // unchanged.
            if (m_AmbientMode != kAmbientThreeColor && GetActiveColorSpace() == kLinearColorSpace)
                m_AmbientIntensity = LinearToGammaSpace(m_AmbientIntensity);
            m_ReflectionIntensity = LinearToGammaSpace(m_ReflectionIntensity);
        }
        if (transfer.IsVersionAtMost(kLastVersionWithUnscaledColors))
        {
            // Must follow the intensity conversion above, because the colours take in the
            // converted value. Afterwards they are used without the intensity, as newer data
            // expects.
            m_AmbientSkyColor = m_AmbientSkyColor * m_AmbientIntensity;
            m_AmbientEquatorColor = m_AmbientEquatorColor * m_AmbientIntensity;
            m_AmbientGroundColor = m_AmbientGroundColor * m_AmbientIntensity;
        }
        if (transfer.IsVersionAtMost(kLastVersionWithMixedShadowColor))
            transfer.TransferIfPresent(m_SubtractiveShadowColor, "m_MixedShadowColor");
    }
}

void RenderSettings::TransferStreamWrite(StreamWriteTransfer& transfer)
{
    // The base class's fields come first in each transfer, so writing, reading and the type tree
    // agree on the layout.
    LevelGameManager::TransferStreamWrite(transfer);
    TransferFields(transfer);
}

void RenderSettings::TransferStreamRead(StreamReadTransfer& transfer)
{
    LevelGameManager::TransferStreamRead(transfer);
    TransferFields(transfer);
}

void RenderSettings::TransferTypeTree(TypeTreeBuildTransfer& transfer)
{
    LevelGameManager::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void RenderSettings::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    LevelGameManager::TransferConvertingRead(transfer);
    TransferFields(transfer);
}

void RenderSettings::TransferPPtrRemap(PPtrRemapTransfer& transfer)
{
    LevelGameManager::TransferPPtrRemap(transfer);
    // Visits just the reference fields, the same six that TransferFields handles. A new reference
    // must be added in both places, or its id would not be remapped.
    TransferReference<Material>(transfer, m_SkyboxMaterial, "m_SkyboxMaterial");
    TransferReference<Texture2D>(transfer, m_HaloTexture, "m_HaloTexture");
    TransferReference<Texture2D>(transfer, m_SpotCookie, "m_SpotCookie");
    TransferReference<Cubemap>(transfer, m_CustomReflection, "m_CustomReflection");
    TransferReference<Cubemap>(transfer, m_GeneratedSkyboxReflection, "m_GeneratedSkyboxReflection");
    TransferReference<Light>(transfer, m_Sun, "m_Sun");
}

// Class steps ---------------------------------------------------------------------------------------

void RenderSettings::InitializeClass()
{
    // The old names lead to the ones TransferFields asks for. The first rename ends at
    // m_AmbientLight, which is read only in the upgrade step for the oldest data.
    RegisterFieldRename("RenderSettings", "m_Ambient", "m_AmbientLight");
    RegisterFieldRename("RenderSettings", "m_AmbientSkyboxAmount", "m_AmbientIntensity");
    ReflectionProbeManager::Create();
    CustomRenderTextureManager::Create();
    InstallForwardRenderLoop(true);
    InstallDeferredShadingRenderLoop(true);
    InstallPrePassRenderLoop(true);
    InstallDepthPasses(true);
    InstallMotionVectorRenderLoop(true);
    ServiceRegistry::Install<SkyboxService>(s_Skyboxes);
    // Registered after the managers, loops and skybox service are in place, since these callbacks
    // start work that uses them.
    GlobalCallbacks::Get().activeSceneChanged.Register(&ApplyActiveRenderSettings);
    GlobalCallbacks::Get().beforeCameraRender.Register(&SetupAmbientBeforeCameraRender);
}

void RenderSettings::PostInitializeClass()
{
    // The textures need a device. Without one yet, creation waits for the graphics start-up event
    // and runs once.
    if (IsGfxDeviceCreated())
        InitializeBuiltinTextures();
    else
        GlobalCallbacks::Get().initializedEngineGraphics.RegisterOnce(&InitializeBuiltinTextures);
}

void RenderSettings::CleanupClass()
{
    // Callbacks go first, so that no scene change or camera render calls into parts already torn
    // down.
    GlobalCallbacks::Get().beforeCameraRender.Unregister(&SetupAmbientBeforeCameraRender);
    GlobalCallbacks::Get().activeSceneChanged.Unregister(&ApplyActiveRenderSettings);
    // The one-time callback may still be waiting if graphics never started.
    GlobalCallbacks::Get().initializedEngineGraphics.Unregister(&InitializeBuiltinTextures);
    ServiceRegistry::Uninstall<SkyboxService>(s_Skyboxes);
    CleanupSkyboxBuffers();
    InstallForwardRenderLoop(false);
    InstallDeferredShadingRenderLoop(false);
    InstallPrePassRenderLoop(false);
    InstallDepthPasses(false);
    InstallMotionVectorRenderLoop(false);
    ReflectionProbeManager::Destroy();
    CustomRenderTextureManager::Destroy();
    CleanupBuiltinTextures();
}

RenderSettings* GetRenderSettings()
{
    if (s_Override != nullptr)
        return s_Override;
    Object* manager = GetGameManagerAt(kRenderSettingsSlot);
    // The slot holds a plain Object, so its type is checked before the cast; an empty slot gives
    // null.
    return manager != nullptr && manager->IsDerivedFrom(RenderSettings::s_ClassTypeRecord)
               ? static_cast<RenderSettings*>(manager)
               : nullptr;
}

void SetRenderSettings(RenderSettings* settings)
{
    // Null returns control to the manager slot. Only the pointer changes, so the caller must run
    // ApplySettings for the new values to reach the shaders.
    s_Override = settings;
}

void RegisterClass_RenderSettings(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&RenderSettings::s_ClassTypeRecord});
}
