#include "Runtime/GI/RenderSettings.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/RenderTexture/CustomRenderTextureManager.h"

void RenderSettings::InitializeClass()
{
    CustomRenderTextureManager::Create();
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
    CustomRenderTextureManager::Destroy();
}
