#include "Runtime/GI/RenderSettings.h"

#include "Runtime/Camera/ForwardRenderLoop.h"
#include "Runtime/Camera/ReflectionProbeManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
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
