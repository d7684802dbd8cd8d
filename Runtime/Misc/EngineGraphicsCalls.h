#pragma once

#include "Runtime/Core/Containers/String.h"

// What the player's managers ask of the graphics side: the steps of the
// engine's start-up, scene changes and shutdown, at the points where the
// start-up (PlayerStartup.cpp) takes them, and a property name's id. The player's
// managers sit below the graphics device: the graphics side fills the table
// (InstallEngineGraphicsCalls, defined with it) on its first use, and a step
// whose entry is null is skipped.
struct EngineGraphicsCalls
{
    // InitializeEngine: after the classes initialized, after the modules
    // initialized, after the classes post-initialized.
    void (*afterClassesInitialized)() = nullptr;
    void (*afterModulesInitialized)() = nullptr;
    void (*afterClassesPostInitialized)() = nullptr;
    // InitializeEngineGraphics: before the job systems start, after the
    // built-in resources initialized.
    void (*beforeJobSystems)() = nullptr;
    void (*afterBuiltinResources)() = nullptr;
    // PlayerInitEngineGraphics: why the GPU cannot run the player (empty when
    // it can); the first step once the remaining global managers loaded.
    core::string (*checkGPUSupported)() = nullptr;
    void (*afterGlobalManagersLoaded)() = nullptr;
    // CleanupEngine: before the objects are cleaned up, after the classes
    // cleaned up, after the batch-delete thread stopped.
    void (*beforeObjectsCleanup)() = nullptr;
    void (*afterClassesCleanedUp)() = nullptr;
    void (*afterBatchDeleteStopped)() = nullptr;
    // CleanupEngineGraphics: around the built-in resources' unload, after the
    // deferred releases drained.
    void (*beforeBuiltinResourcesUnload)() = nullptr;
    void (*afterBuiltinResourcesUnload)() = nullptr;
    void (*afterDeferredReleasesDrained)() = nullptr;
    // UnloadSceneObjects first; ResetAfterSceneChange after the scene-change
    // clean-up callbacks and at its end.
    void (*beforeSceneObjectsUnload)() = nullptr;
    void (*afterSceneChangeCleanup)() = nullptr;
    void (*afterSceneChange)() = nullptr;
    // PrepareQuit, once the quit is accepted and the network managers quit.
    void (*afterQuitAccepted)() = nullptr;
    // A shader property name's id ("<noninit>" reads as -1).
    int (*propertyNameToID)(const char* name) = nullptr;
    // Whether the graphics device exists.
    bool (*isDeviceCreated)() = nullptr;
    // The screen follows the player's pause state (fully paused or not).
    void (*screenPauseChanged)(bool fullyPaused) = nullptr;

    // The native plug-ins' render events, each bracketed on the real device
    // (NativePluginCallbacks.cpp).
    bool (*isRealDeviceCreated)() = nullptr;
    void (*beforePluginEvent)() = nullptr;
    void (*afterPluginEvent)() = nullptr;

    // The player loop's frame (PlayerLoop.cpp), called while isDeviceCreated
    // answers true.
    bool (*isDeviceValid)() = nullptr;
    // Handles a lost device; true when it is valid again.
    bool (*recoverDevice)() = nullptr;
    // The device's presentation mode (kFramePresentedLate, kFramePresentedAtEndOfFrame).
    int (*presentationMode)() = nullptr;
    bool (*isInsideFrame)() = nullptr;
    void (*beginFrame)() = nullptr;
    void (*endFrame)() = nullptr;
    void (*setActiveDisplay)(int displayIndex) = nullptr;
    // Ends the frame's geometry jobs and steps the dynamic vertex buffer.
    void (*endGeometryFrame)() = nullptr;
    // Sets the sRGB write and answers the setting it replaced.
    bool (*swapSRGBWrite)(bool enabled) = nullptr;
    void (*presentFrame)() = nullptr;
    void (*resetFrameStats)() = nullptr;
    // Keeps the cameras' view-projections for the next frame's motion vectors.
    void (*storePreviousCameraMatrices)() = nullptr;
};

// The device's presentation modes the player loop tells apart: the rendered
// frame shown at the start of the next frame, or at the end of its own.
constexpr int kFramePresentedLate = 0;
constexpr int kFramePresentedAtEndOfFrame = 1;

const EngineGraphicsCalls& GetEngineGraphicsCalls();

// Fills the table with the graphics side's steps; defined with them
// (Runtime/GI/EngineGraphicsSteps.cpp).
void InstallEngineGraphicsCalls(EngineGraphicsCalls& calls);
