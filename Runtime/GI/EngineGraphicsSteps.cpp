#include "Runtime/Misc/EngineGraphicsCalls.h"

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/FrameTimingManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/GI/MetaPass.h"
#include "Runtime/GI/RenderSettings.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/QualitySettings/QualitySettings.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Graphics/SplashScreenDrawing.h"
#include "Runtime/Misc/InputManager.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/Shaders/Runtime/Shader.h"
#include "Runtime/Shaders/Runtime/ShaderTimeValues.h"

// What the player's managers ask of the graphics side
// (Runtime/Misc/EngineGraphicsCalls.h), the start-up's steps in the order it takes them.

static_assert(kFramePresentedLate == kGfxPresentLate && kFramePresentedAtEndOfFrame == kGfxPresentAtEndOfFrame);

namespace
{
// The two screen steps of the player loop.
void UpdateScreenMouseInside()
{
    ScreenManager* screen = GetScreenManager();
    const InputManager* input = GetInputManagerPtr();
    if (screen != nullptr && input != nullptr)
        screen->UpdateMouseInside(input->GetMousePosition());
}

void ApplyScreenResolutionRequest()
{
    if (ScreenManager* screen = GetScreenManager())
        screen->UpdateResolution();
}

void WarmUpPreloadedShaders()
{
    if (GraphicsSettings* settings = GetGraphicsSettingsPtr())
        settings->WarmUpPreloadedShaders();
}

void InitializeGraphicsManagers()
{
    InitializeScreenManager();
    InitializeRenderBufferManager();
    PlayerLoopSubsystemCalls& loopCalls = GetPlayerLoopSubsystemCalls();
    loopCalls.updateScreen = &UpdateScreenMouseInside;
    loopCalls.applyScreenChanges = &ApplyScreenResolutionRequest;
    loopCalls.shaderEndFrame = &Shader::ProcessPendingShaderChanges;
    loopCalls.asyncUploadStep = &ScheduleAsyncUploadStep;
    loopCalls.drawSplashScreen = &DrawSplashScreen;
}

void CreateFrameState()
{
    CreateFrameTimingManager();
    CreateGlobalPassApplyContext();
}

void InitializeGraphicsResources()
{
    if (GraphicsSettings* settings = GetGraphicsSettingsPtr())
    {
        GlobalCallbacks::Get().beforeFirstSceneLoad.RegisterOnce(&WarmUpPreloadedShaders);
        settings->SelectActiveTier(0);
    }
    StaticVertexFormat::ResolveAll();
    InitializeShaderGlobals();
    Shader::GetErrorShader();
}

core::string CheckGPUSupported()
{
    return GetGraphicsCaps().CheckGPUSupported();
}

void ResetShaderTime()
{
    UpdateShaderTimeValues(-1.0f);
}

void FinishFramesBeforeObjectsCleanup()
{
    ReleaseGeometryJobFencesBeforeJobSystemsGo();
    if (IsGfxDeviceCreated())
        GetGfxDevice().FinishCommands();
    Material::ClearBuiltPropertiesOfAllMaterials();
    CleanupRenderBufferManager();
}

void UnloadShaders()
{
    ResetSplashScreen();
    Shader::UnloadDefaultShaders();
}

void DestroyFrameState()
{
    DestroyGlobalPassApplyContext();
    DestroyFrameTimingManager();
}

void ClearVertexFormats()
{
    StaticVertexFormat::ClearAll();
    GetMeshVertexFormatManager().ClearDeclarations();
    GlobalCallbacks::Get().beforeFirstSceneLoad.Unregister(&WarmUpPreloadedShaders);
}

void InvalidateDeviceState()
{
    if (IsGfxDeviceCreated())
        GetGfxDevice().InvalidateState();
}

void ApplyQualityLevel()
{
    if (QualitySettings* quality = GetQualitySettingsPtr())
        quality->ApplyCurrentLevel();
}

int PropertyNameToID(const char* name)
{
    return FastPropertyName::GetID(name);
}

void ScreenPauseChanged(bool fullyPaused)
{
    if (ScreenManager* screen = GetScreenManager())
    {
        if (fullyPaused)
            screen->SetIsMouseInside(false);
        screen->SetActive(!fullyPaused);
    }
}

void ReleaseScreenOnQuit()
{
    if (ScreenManager* screen = GetScreenManager())
    {
        screen->SetShowCursor(true);
        screen->SetIsMouseInside(false);
        screen->SetLockCursor(0);
        screen->SetActive(false);
    }
}
bool IsRealDeviceCreated()
{
    return IsGfxDeviceCreated() && IsRealGfxDeviceCreated();
}

void BeforePluginEvent()
{
    GetRealGfxDevice().BeforePluginEvent();
}

void AfterPluginEvent()
{
    GetRealGfxDevice().AfterPluginEvent();
}

// The player loop's frame on the device.
bool IsDeviceValid()
{
    return GetGfxDevice().IsValidState();
}

bool RecoverDevice()
{
    GfxDevice& device = GetGfxDevice();
    return device.HandleInvalidState() && device.IsValidState();
}

int PresentationMode()
{
    return GetGfxDevice().CanBeginFrame();
}

bool IsInsideFrame()
{
    return GetGfxDevice().IsInsideFrame();
}

void BeginFrame()
{
    GetGfxDevice().BeginFrame();
}

void EndFrame()
{
    GetGfxDevice().EndFrame();
}

void SetActiveDisplay(int displayIndex)
{
    GetGfxDevice().SetActiveDisplay(displayIndex);
}

void EndGeometryFrame()
{
    GfxDevice& device = GetGfxDevice();
    device.EndGeometryJobFrame();
    if (device.StepsGeometryFramesItself())
        device.DynamicVBOFrameStep(DynamicVBO::AdvanceMainThreadFrame());
}

bool SwapSRGBWrite(bool enabled)
{
    GfxDevice& device = GetGfxDevice();
    const bool previous = device.GetSRGBWrite();
    device.SetSRGBWrite(enabled);
    return previous;
}

void PresentDeviceFrame()
{
    GfxDevice& device = GetGfxDevice();
    device.SetInvertProjectionMatrix(false);
    device.PresentFrameForward(-1);
}

void ResetFrameStats()
{
    GetGfxDevice().ResetFrameStats();
}

// The class steps of the per-scene lighting managers.
void InitializeLightingClasses()
{
    RenderSettings::InitializeClass();
    LightmapSettings::InitializeClass();
    InstallMetaPassDrawing(true);
}

void CleanupLightingClasses()
{
    InstallMetaPassDrawing(false);
    LightmapSettings::CleanupClass();
    RenderSettings::CleanupClass();
}

void StorePreviousCameraMatrices()
{
    RenderManager* renderManager = GetRenderManagerPtr();
    if (renderManager != nullptr && renderManager->AnyCameraNeedsMotionVectors())
        renderManager->StorePreviousMatrices();
}
} // namespace

void InstallEngineGraphicsCalls(EngineGraphicsCalls& calls)
{
    calls.afterClassesInitialized = &InitializeLightingClasses;
    calls.afterModulesInitialized = &InitializeGraphicsManagers;
    calls.afterClassesPostInitialized = &RenderSettings::PostInitializeClass;
    calls.beforeJobSystems = &CreateFrameState;
    calls.afterBuiltinResources = &InitializeGraphicsResources;
    calls.checkGPUSupported = &CheckGPUSupported;
    calls.afterGlobalManagersLoaded = &ResetShaderTime;
    calls.beforeObjectsCleanup = &FinishFramesBeforeObjectsCleanup;
    calls.afterClassesCleanedUp = &CleanupLightingClasses;
    calls.afterBatchDeleteStopped = &CleanupScreenManager;
    calls.beforeBuiltinResourcesUnload = &UnloadShaders;
    calls.afterBuiltinResourcesUnload = &DestroyFrameState;
    calls.afterDeferredReleasesDrained = &ClearVertexFormats;
    calls.beforeSceneObjectsUnload = &ReleaseGeometryJobFencesNow;
    calls.afterSceneChangeCleanup = &InvalidateDeviceState;
    calls.afterSceneChange = &ApplyQualityLevel;
    calls.afterQuitAccepted = &ReleaseScreenOnQuit;
    calls.propertyNameToID = &PropertyNameToID;
    calls.isDeviceCreated = &IsGfxDeviceCreated;
    calls.screenPauseChanged = &ScreenPauseChanged;
    calls.isRealDeviceCreated = &IsRealDeviceCreated;
    calls.beforePluginEvent = &BeforePluginEvent;
    calls.afterPluginEvent = &AfterPluginEvent;
    calls.isDeviceValid = &IsDeviceValid;
    calls.recoverDevice = &RecoverDevice;
    calls.presentationMode = &PresentationMode;
    calls.isInsideFrame = &IsInsideFrame;
    calls.beginFrame = &BeginFrame;
    calls.endFrame = &EndFrame;
    calls.setActiveDisplay = &SetActiveDisplay;
    calls.endGeometryFrame = &EndGeometryFrame;
    calls.swapSRGBWrite = &SwapSRGBWrite;
    calls.presentFrame = &PresentDeviceFrame;
    calls.resetFrameStats = &ResetFrameStats;
    calls.storePreviousCameraMatrices = &StorePreviousCameraMatrices;
}
