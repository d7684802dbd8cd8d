#pragma once

#include "Runtime/Core/Containers/String.h"

// What the player's managers ask of the graphics side: the steps of the
// engine's start-up, scene changes and shutdown, at the points where the
// start-up (PlayerStartup.cpp) takes them, the device's part of the player
// loop's frame (PlayerLoop.cpp) and a property name's id. The player's
// managers sit below the graphics device: the graphics side implements this
// service (EngineGraphicsSteps, Runtime/GI/EngineGraphicsSteps.cpp) and
// installs it in the service registry on the first call of GetEngineGraphics.
// The methods here do nothing: they answer while no graphics side is installed.
class EngineGraphicsService
{
public:
    static constexpr const char* kServiceName = "EngineGraphicsService";

    virtual ~EngineGraphicsService() = default;

    // InitializeEngine: after the classes initialized, after the modules
    // initialized, after the classes post-initialized.
    virtual void AfterClassesInitialized() {}
    virtual void AfterModulesInitialized() {}
    virtual void AfterClassesPostInitialized() {}
    // InitializeEngineGraphics: before the job systems start, after the
    // built-in resources initialized.
    virtual void BeforeJobSystems() {}
    virtual void AfterBuiltinResources() {}
    // PlayerInitEngineGraphics: why the GPU cannot run the player (empty when
    // it can); the first step once the remaining global managers loaded.
    virtual core::string CheckGPUSupported() { return core::string(); }
    virtual void AfterGlobalManagersLoaded() {}
    // CleanupEngine: before the objects are cleaned up, after the classes
    // cleaned up, after the batch-delete thread stopped.
    virtual void BeforeObjectsCleanup() {}
    virtual void AfterClassesCleanedUp() {}
    virtual void AfterBatchDeleteStopped() {}
    // CleanupEngineGraphics: around the built-in resources' unload, after the
    // deferred releases drained.
    virtual void BeforeBuiltinResourcesUnload() {}
    virtual void AfterBuiltinResourcesUnload() {}
    virtual void AfterDeferredReleasesDrained() {}
    // UnloadSceneObjects first; ResetAfterSceneChange after the scene-change
    // clean-up callbacks and at its end.
    virtual void BeforeSceneObjectsUnload() {}
    virtual void AfterSceneChangeCleanup() {}
    virtual void AfterSceneChange() {}
    // PrepareQuit, once the quit is accepted and the network managers quit.
    virtual void AfterQuitAccepted() {}
    // A shader property name's id ("<noninit>" reads as -1); -1 without a graphics side.
    virtual int PropertyNameToID(const char* /*name*/) { return -1; }
    // Whether the graphics device exists.
    virtual bool IsDeviceCreated() { return false; }
    // The screen follows the player's pause state (fully paused or not).
    virtual void ScreenPauseChanged(bool /*fullyPaused*/) {}

    // The native plug-ins' render events, each bracketed on the real device
    // (NativePluginCallbacks.cpp).
    virtual bool IsRealDeviceCreated() { return false; }
    virtual void BeforePluginEvent() {}
    virtual void AfterPluginEvent() {}

    // The player loop's frame, called while IsDeviceCreated answers true.
    virtual bool IsDeviceValid() { return true; }
    // Handles a lost device; true when it is valid again.
    virtual bool RecoverDevice() { return true; }
    // The device's presentation mode (kFramePresentedLate, kFramePresentedAtEndOfFrame).
    virtual int PresentationMode() { return 0; }
    virtual bool IsInsideFrame() { return false; }
    virtual void BeginFrame() {}
    virtual void EndFrame() {}
    virtual void SetActiveDisplay(int /*displayIndex*/) {}
    // Ends the frame's geometry jobs and steps the dynamic vertex buffer.
    virtual void EndGeometryFrame() {}
    // Sets the sRGB write and answers the setting it replaced.
    virtual bool SwapSRGBWrite(bool enabled) { return enabled; }
    virtual void PresentFrame() {}
    virtual void ResetFrameStats() {}
    // Keeps the cameras' view-projections for the next frame's motion vectors.
    virtual void StorePreviousCameraMatrices() {}
};

// The device's presentation modes the player loop tells apart: the rendered
// frame shown at the start of the next frame, or at the end of its own.
constexpr int kFramePresentedLate = 0;
constexpr int kFramePresentedAtEndOfFrame = 1;

// The installed graphics side; the first call installs it (InstallEngineGraphicsService).
EngineGraphicsService& GetEngineGraphics();

// Installs the graphics side's implementation in the service registry; defined
// with it (Runtime/GI/EngineGraphicsSteps.cpp).
void InstallEngineGraphicsService();
