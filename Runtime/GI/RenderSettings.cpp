#include "Runtime/GI/RenderSettings.h"

#include "Runtime/Camera/ForwardRenderLoop.h"
#include "Runtime/Camera/PerObjectShaderParameters.h"
#include "Runtime/Camera/ReflectionProbeManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/RenderTexture/CustomRenderTextureManager.h"

void RenderSettings::InitializeClass()
{
    CustomRenderTextureManager::Create();
    ReflectionProbeManager::Create();
    InstallForwardRenderLoop(true);
}

void RenderSettings::PostInitializeClass()
{
    if (IsGfxDeviceCreated())
        InitializeBuiltinTextures();
    else
        GlobalCallbacks::Get().initializedEngineGraphics.RegisterOnce(&InitializeBuiltinTextures);
}

void RenderSettings::CleanupClass()
{
    GlobalCallbacks::Get().initializedEngineGraphics.Unregister(&InitializeBuiltinTextures);
    CleanupBuiltinTextures();
    InstallForwardRenderLoop(false);
    ReflectionProbeManager::Destroy();
    CustomRenderTextureManager::Destroy();
}

namespace
{
RenderSettings* s_ActiveRenderSettings = nullptr;
}

void RenderSettings::ApplyFog() const
{
    if (!IsGfxDeviceCreated())
        return;
    BuiltinParamValues& builtins = GetGfxDevice().GetBuiltinParamValues();
    SetBuiltinVectorByName(builtins, "fenra_FogColor",
                           Vector4f(m_FogColor.r, m_FogColor.g, m_FogColor.b, m_FogColor.a));
    const float density = GetActiveFogDensity();
    SetBuiltinVectorByName(builtins, "fenra_FogDensity", Vector4f(density, density, density, density));
}

void RenderSettings::ApplyAmbient() const
{
    if (!IsGfxDeviceCreated())
        return;
    SetBuiltinVectorByName(GetGfxDevice().GetBuiltinParamValues(), "fenra_AmbientSky",
                           Vector4f(m_AmbientSkyColor.r, m_AmbientSkyColor.g, m_AmbientSkyColor.b,
                                    m_AmbientSkyColor.a));
}

RenderSettings* GetRenderSettings()
{
    return s_ActiveRenderSettings;
}

void SetRenderSettings(RenderSettings* settings)
{
    s_ActiveRenderSettings = settings;
}
