#pragma once

// The render settings: the class steps run with the other classes' steps at
// engine start and clean-up (they start and end the rendering singletons the
// registration carries: the custom render-texture manager, the built-in
// textures), and the fog and ambient values of the active scene, which the
// scene installs and the drawing code and scripts read. Main thread.

#include "Runtime/Math/Color.h"

class RenderSettings
{
public:
    // Makes the custom render-texture manager and the reflection probe
    // manager and installs the forward render loop.
    static void InitializeClass();
    // Makes the built-in textures once the graphics device exists (at once,
    // or when the engine's graphics start).
    static void PostInitializeClass();
    // Forgets the built-in textures, removes the forward loop and destroys the managers.
    static void CleanupClass();

    bool GetUseFog() const { return m_Fog; }
    void SetUseFog(bool fog) { m_Fog = fog; }
    const ColorRGBAf& GetFogColor() const { return m_FogColor; }
    void SetFogColor(const ColorRGBAf& color) { m_FogColor = color; }
    float GetFogDensity() const { return m_FogDensity; }
    void SetFogDensity(float density) { m_FogDensity = density; }
    const ColorRGBAf& GetAmbientSkyColor() const { return m_AmbientSkyColor; }
    void SetAmbientSkyColor(const ColorRGBAf& color) { m_AmbientSkyColor = color; }

    // Strengths of the lights' halos and lens flares, and the flares' fade speed.
    float GetHaloStrength() const { return m_HaloStrength; }
    float GetFlareStrength() const { return m_FlareStrength; }
    float GetFlareFadeSpeed() const { return m_FlareFadeSpeed; }

    // The density drawing uses: the fog density while fog is on, else 0.
    float GetActiveFogDensity() const { return m_Fog ? m_FogDensity : 0.0f; }

    // Push the fog (colour and density) or the ambient sky colour to the
    // device's built-in shader values; nothing before the device exists.
    void ApplyFog() const;
    void ApplyAmbient() const;

private:
    bool m_Fog = false;
    ColorRGBAf m_FogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float m_FogDensity = 0.01f;
    ColorRGBAf m_AmbientSkyColor{0.212f, 0.227f, 0.259f, 1.0f};
    float m_HaloStrength = 0.5f;
    float m_FlareStrength = 1.0f;
    float m_FlareFadeSpeed = 3.0f;
};

// The active scene's render settings; null while no scene supplies them.
RenderSettings* GetRenderSettings();
// Not owned; null: none.
void SetRenderSettings(RenderSettings* settings);
