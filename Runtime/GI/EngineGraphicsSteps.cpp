/*
 * Connects the player's start-up, frame, scene-change and shutdown steps to the graphics
 * subsystems through one stateless service object placed in the service registry. Start-up steps
 * create managers and install callbacks, and shutdown steps take them down again, largely in
 * reverse order. Two kinds of access run through the code: managers fetched as pointers are tested
 * for null, while the frame calls use the device reference directly and count on the caller having
 * found a device first. The screen steps reach the player loop as plain function pointers, not
 * through the service.
 */
#include "Runtime/Misc/EngineGraphicsService.h"

#include "Runtime/Core/Services/ServiceRegistry.h"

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
// (Runtime/Misc/EngineGraphicsService.h), the start-up's steps in the order it takes them.

static_assert(kFramePresentedLate == kGfxPresentLate && kFramePresentedAtEndOfFrame == kGfxPresentAtEndOfFrame);

namespace
{
// The two screen steps of the player loop.
void UpdateScreenMouseInside()
{
    // Either manager may be absent, in which case the mouse-inside state simply stays as it was.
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
    // Looked up again when the callback runs, because the settings present at registration may be
    // gone by then.
    if (GraphicsSettings* settings = GetGraphicsSettingsPtr())
        settings->WarmUpPreloadedShaders();
}

class EngineGraphicsSteps final : public EngineGraphicsService
{
public:
    void AfterClassesInitialized() override
    {
        RenderSettings::InitializeClass();
        LightmapSettings::InitializeClass();
        // Installed after both settings classes and removed before them in AfterClassesCleanedUp,
        // so it is never installed without them.
        InstallMetaPassDrawing(true);
    }

    void AfterModulesInitialized() override
    {
        InitializeScreenManager();
        InitializeRenderBufferManager();
        // The loop calls these through function pointers, so each target must be a free or static
        // function; the two screen steps look up their managers on every call.
        PlayerLoopSubsystemCalls& loopCalls = GetPlayerLoopSubsystemCalls();
        loopCalls.updateScreen = &UpdateScreenMouseInside;
        loopCalls.applyScreenChanges = &ApplyScreenResolutionRequest;
        loopCalls.shaderEndFrame = &Shader::ProcessPendingShaderChanges;
        loopCalls.asyncUploadStep = &ScheduleAsyncUploadStep;
        loopCalls.drawSplashScreen = &DrawSplashScreen;
    }

    void AfterClassesPostInitialized() override { RenderSettings::PostInitializeClass(); }

    void BeforeJobSystems() override
    {
        // AfterBuiltinResourcesUnload destroys these two in the opposite order.
        CreateFrameTimingManager();
        CreateGlobalPassApplyContext();
    }

    void AfterBuiltinResources() override
    {
        if (GraphicsSettings* settings = GetGraphicsSettingsPtr())
        {
            // The registration stores the function's address; AfterDeferredReleasesDrained takes
            // it out again at shutdown.
            GlobalCallbacks::Get().beforeFirstSceneLoad.RegisterOnce(&WarmUpPreloadedShaders);
            settings->SelectActiveTier(0);
        }
        StaticVertexFormat::ResolveAll();
        InitializeShaderGlobals();
        Shader::GetErrorShader();
    }

    core::string CheckGPUSupported() override
    {
        return GetGraphicsCaps().CheckGPUSupported();
    }

    void AfterGlobalManagersLoaded() override
    {
        UpdateShaderTimeValues(-1.0f);
    }

    void BeforeObjectsCleanup() override
    {
        // The order matters: the geometry fences go while the job systems still exist, then the
        // device finishes its queued commands, and only then are the materials' built properties
        // and the render buffers dropped, which those commands may still use.
        ReleaseGeometryJobFencesBeforeJobSystemsGo();
        // GetGfxDevice returns a reference and can't report a missing device, so existence is
        // tested first; shutdown can get here without one.
        if (IsGfxDeviceCreated())
            GetGfxDevice().FinishCommands();
        Material::ClearBuiltPropertiesOfAllMaterials();
        CleanupRenderBufferManager();
    }

    void AfterClassesCleanedUp() override
    {
        // The reverse of AfterClassesInitialized.
        InstallMetaPassDrawing(false);
        LightmapSettings::CleanupClass();
        RenderSettings::CleanupClass();
    }

    void AfterBatchDeleteStopped() override { CleanupScreenManager(); }

    void BeforeBuiltinResourcesUnload() override
    {
        ResetSplashScreen();
        Shader::UnloadDefaultShaders();
    }

    void AfterBuiltinResourcesUnload() override
    {
        DestroyGlobalPassApplyContext();
        DestroyFrameTimingManager();
    }

    void AfterDeferredReleasesDrained() override
    {
        StaticVertexFormat::ClearAll();
        GetMeshVertexFormatManager().ClearDeclarations();
        // Matches the registration in AfterBuiltinResources, which is made only when graphics
        // settings exist.
        GlobalCallbacks::Get().beforeFirstSceneLoad.Unregister(&WarmUpPreloadedShaders);
    }

    void BeforeSceneObjectsUnload() override { ReleaseGeometryJobFencesNow(); }

    void AfterSceneChangeCleanup() override
    {
        if (IsGfxDeviceCreated())
            GetGfxDevice().InvalidateState();
    }

    void AfterSceneChange() override
    {
        if (QualitySettings* quality = GetQualitySettingsPtr())
            quality->ApplyCurrentLevel();
    }

    void AfterQuitAccepted() override
    {
        if (ScreenManager* screen = GetScreenManager())
        {
            // The cursor is made visible and the mouse counted as outside before the screen is
            // made inactive, so quitting doesn't leave the user with a hidden cursor.
            screen->SetShowCursor(true);
            screen->SetIsMouseInside(false);
            screen->SetLockCursor(0);
            screen->SetActive(false);
        }
    }

    int PropertyNameToID(const char* name) override
    {
        return FastPropertyName::GetID(name);
    }

    bool IsDeviceCreated() override { return IsGfxDeviceCreated(); }

    void ScreenPauseChanged(bool fullyPaused) override
    {
        if (ScreenManager* screen = GetScreenManager())
        {
            // Only pausing touches the mouse state. On resume the screen just becomes active
            // again, and UpdateScreenMouseInside works the state out from the mouse position.
            if (fullyPaused)
                screen->SetIsMouseInside(false);
            screen->SetActive(!fullyPaused);
        }
    }

    bool IsRealDeviceCreated() override
    {
        // The second test runs only once a device exists.
        return IsGfxDeviceCreated() && IsRealGfxDeviceCreated();
    }

    void BeforePluginEvent() override
    {
        // Plugin events go to the real device, not to the one GetGfxDevice returns, so the caller
        // needs a true IsRealDeviceCreated first.
        GetRealGfxDevice().BeforePluginEvent();
    }

    void AfterPluginEvent() override
    {
        GetRealGfxDevice().AfterPluginEvent();
    }

    bool IsDeviceValid() override
    {
        return GetGfxDevice().IsValidState();
    }

    bool RecoverDevice() override
    {
        GfxDevice& device = GetGfxDevice();
        // Recovery counts only if the handler reports success and the device is valid afterwards;
        // after a failed handler the state isn't queried.
        return device.HandleInvalidState() && device.IsValidState();
    }

    int PresentationMode() override
    {
        // The device's value is passed on unconverted; the static_assert above stops the build if
        // the late or end-of-frame constants of the two sides drift apart.
        return GetGfxDevice().CanBeginFrame();
    }

    bool IsInsideFrame() override
    {
        return GetGfxDevice().IsInsideFrame();
    }

    void BeginFrame() override
    {
        GetGfxDevice().BeginFrame();
    }

    void EndFrame() override
    {
        GetGfxDevice().EndFrame();
    }

    void SetActiveDisplay(int displayIndex) override
    {
        GetGfxDevice().SetActiveDisplay(displayIndex);
    }

    void EndGeometryFrame() override
    {
        GfxDevice& device = GetGfxDevice();
        device.EndGeometryJobFrame();
        // The main thread's dynamic geometry frame is advanced inside the argument, so here it
        // moves on only for devices that step geometry frames themselves; for the others neither
        // call happens.
        if (device.StepsGeometryFramesItself())
            device.DynamicVBOFrameStep(DynamicVBO::AdvanceMainThreadFrame());
    }

    bool SwapSRGBWrite(bool enabled) override
    {
        GfxDevice& device = GetGfxDevice();
        // Read before the write so that the caller can restore it: keep the result of
        // SwapSRGBWrite(false), draw, then pass that result back in.
        const bool previous = device.GetSRGBWrite();
        device.SetSRGBWrite(enabled);
        return previous;
    }

    void PresentFrame() override
    {
        GfxDevice& device = GetGfxDevice();
        // An inverted projection left over from earlier rendering must not carry into the present,
        // so it is switched off first.
        device.SetInvertProjectionMatrix(false);
        device.PresentFrameForward(-1);
    }

    void ResetFrameStats() override
    {
        GetGfxDevice().ResetFrameStats();
    }

    void StorePreviousCameraMatrices() override
    {
        RenderManager* renderManager = GetRenderManagerPtr();
        // The matrices are stored only if some camera needs motion vectors, which compare the
        // current frame with the previous one; otherwise the step costs one query.
        if (renderManager != nullptr && renderManager->AnyCameraNeedsMotionVectors())
            renderManager->StorePreviousMatrices();
    }
};
} // namespace

void InstallEngineGraphicsService()
{
    // Static storage keeps the service alive after this function returns, and a repeated call
    // installs the same object.
    static EngineGraphicsSteps s_Steps;
    ServiceRegistry::Install<EngineGraphicsService>(s_Steps);
}
