#pragma once

// The per-scene manager of a scene's environment lighting (class 104,
// version 8, manager slot 25): fog, ambient light and the ambient probe, the
// skybox material, the halo and lens-flare strengths, the default spot
// cookie, the default reflection and the sun. It turns them into the
// device's built-in vectors, global shader properties and the fog keyword
// when applied (loaded into the active scene, the active scene changed, a
// setter called) and writes the ambient vectors before every camera render.
// Its class steps also start and end the rendering singletons (the custom
// render-texture and reflection probe managers, the forward loop, the
// built-in textures). Main thread.

#include "Runtime/Math/Color.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Utilities/SphericalHarmonicsL2.h"

class ClassTypeRegistry;
class Light;
class Material;
class Texture2D;

enum FogMode : int32_t
{
    kFogLinear = 1,
    kFogExp = 2,
    kFogExp2 = 3,
};

enum AmbientMode : int32_t
{
    kAmbientSkybox = 0,
    kAmbientThreeColor = 1,
    kAmbientFlat = 3,
    kAmbientCustom = 4,
};

class RenderSettings : public LevelGameManager
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    static constexpr int16_t kVersion = 8;

    // The defaults of the fields; references none.
    explicit RenderSettings(MemLabelId label = kMemBaseObject, ObjectCreationMode mode = kCreateObjectDefault);
    ~RenderSettings() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    FENRA_DECLARE_OBJECT_TRANSFERS;

    // Makes the custom render-texture manager and the reflection probe
    // manager, installs the forward render loop and the skybox calls and
    // listens for the active scene and camera renders.
    static void InitializeClass();
    // Makes the built-in textures once the graphics device exists (at once,
    // or when the engine's graphics start).
    static void PostInitializeClass();
    // Undoes InitializeClass and forgets the built-in textures.
    static void CleanupClass();

    // Everything into the shaders: neutral light globals, the spot cookie,
    // the ambient probe, fog, halo texture, the lights' halos and flares,
    // the default reflection and the indirect specular colour.
    void ApplySettings();
    // The per-camera ambient vectors.
    void SetupAmbient() const;
    void UpdateAmbientProbe();
    void ApplyFog() const;
    void ApplyHaloTexture() const;
    void UpdateIndirectSpecularColor();
    // Kind 0: every listed light's halo, then its flare; 1 only halos; 2 only flares.
    static void UpdateAllLightHalosAndFlares(int kind);

    bool GetUseFog() const { return m_Fog; }
    void SetFogEnabled(bool fog);
    int GetFogMode() const { return m_FogMode; }
    const ColorRGBAf& GetFogColor() const { return m_FogColor; }
    void SetFogColor(const ColorRGBAf& color);
    float GetFogDensity() const { return m_FogDensity; }
    // Not clamped.
    void SetFogDensity(float density);
    const ColorRGBAf& GetAmbientSkyColor() const { return m_AmbientSkyColor; }
    // The probe in use follows at once, the ambient vectors at the next camera render.
    void SetAmbientSkyColor(const ColorRGBAf& color);
    const ColorRGBAf& GetAmbientEquatorColor() const { return m_AmbientEquatorColor; }
    const ColorRGBAf& GetAmbientGroundColor() const { return m_AmbientGroundColor; }
    int GetAmbientMode() const { return m_AmbientMode; }
    float GetAmbientIntensity() const { return m_AmbientIntensity; }
    const SphericalHarmonicsL2& GetAmbientProbeInUse() const { return m_AmbientProbeInUse; }
    const ColorRGBAf& GetIndirectSpecularColor() const { return m_IndirectSpecularColor; }
    float GetHaloStrength() const { return m_HaloStrength; }
    float GetFlareStrength() const { return m_FlareStrength; }
    float GetFlareFadeSpeed() const { return m_FlareFadeSpeed; }
    // These three are repaired only by CheckConsistency.
    int GetReflectionBounces() const { return m_ReflectionBounces; }
    void SetReflectionBounces(int bounces) { m_ReflectionBounces = bounces; }
    int GetDefaultReflectionResolution() const { return m_DefaultReflectionResolution; }
    void SetDefaultReflectionResolution(int resolution) { m_DefaultReflectionResolution = resolution; }
    float GetLinearFogEnd() const { return m_LinearFogEnd; }
    void SetLinearFogRange(float start, float end)
    {
        m_LinearFogStart = start;
        m_LinearFogEnd = end;
    }
    // The density drawing uses: the fog density while fog is on, else 0.
    float GetActiveFogDensity() const { return m_Fog ? m_FogDensity : 0.0f; }

    Texture2D* GetDefaultSpotCookie() const;
    Material* GetSkyboxMaterial() const;
    // The sun when set, else the main directional light of the light manager.
    Light* GetSun() const;

private:
    bool m_Fog = false;
    ColorRGBAf m_FogColor{0.5f, 0.5f, 0.5f, 1.0f};
    int32_t m_FogMode = kFogExp2;
    float m_FogDensity = 0.01f;
    float m_LinearFogStart = 0.0f;
    float m_LinearFogEnd = 300.0f;
    ColorRGBAf m_AmbientSkyColor{0.212f, 0.227f, 0.259f, 1.0f};
    ColorRGBAf m_AmbientEquatorColor{0.114f, 0.125f, 0.133f, 1.0f};
    ColorRGBAf m_AmbientGroundColor{0.047f, 0.043f, 0.035f, 1.0f};
    float m_AmbientIntensity = 1.0f;
    int32_t m_AmbientMode = kAmbientSkybox;
    ColorRGBAf m_SubtractiveShadowColor{0.42f, 0.478f, 0.627f, 1.0f};
    int32_t m_SkyboxMaterial = 0;
    float m_HaloStrength = 0.5f;
    float m_FlareStrength = 1.0f;
    float m_FlareFadeSpeed = 3.0f;
    int32_t m_HaloTexture = 0;
    int32_t m_SpotCookie = 0;
    int32_t m_DefaultReflectionMode = 0;
    int32_t m_DefaultReflectionResolution = 128;
    int32_t m_ReflectionBounces = 1;
    float m_ReflectionIntensity = 1.0f;
    int32_t m_CustomReflection = 0;
    SphericalHarmonicsL2 m_AmbientProbe{};
    int32_t m_GeneratedSkyboxReflection = 0;
    int32_t m_Sun = 0;
    ColorRGBAf m_IndirectSpecularColor{0.0f, 0.0f, 0.0f, 1.0f};
    SphericalHarmonicsL2 m_AmbientProbeInUse{};
};

// 1 - exp(-(density x distance)^2).
float ComputeExp2FogFactor(float density, float distance);

// The active scene's render settings (the manager at slot 25), or the ones a
// test put in their place; null while neither exists.
RenderSettings* GetRenderSettings();
// Put in place of the scene's (not owned; null: the scene's again).
void SetRenderSettings(RenderSettings* settings);

void RegisterClass_RenderSettings(ClassTypeRegistry& registry);
