#pragma once

// One call of PlayerLoop is one frame of the player, run by the platform
// layer once per display tick on the main thread. The frame is the table of
// phase slots (PlayerLoopSlots.h) called in a fixed order, with the run of
// fixed-step slots repeated while the time manager has a fixed step due.
// Beside the slots the table holds hooks that modules set and that particular
// core phases call. Slots and hooks are written only during engine
// initialisation and module shutdown, so they are read without locks.

#include "Runtime/Misc/PlayerLoopSlots.h"

using PlayerLoopFunction = void (*)();
using PlayerLoopDisplayFunction = void (*)(int displayIndex);

struct PlayerLoopCallbacks
{
    PlayerLoopFunction slots[kPlayerLoopSlotCount];

    PlayerLoopFunction canvasWillRender;
    PlayerLoopFunction canvasBatchRebuild;
    PlayerLoopFunction overlayCanvasesPass1;
    PlayerLoopFunction overlayCanvasesPass2;
    PlayerLoopDisplayFunction displayOverlayCanvases;
    PlayerLoopDisplayFunction displayImmediateModeGui;
    PlayerLoopFunction beforeRender[3];
    PlayerLoopFunction managedBeforeRender;
    PlayerLoopFunction endOfFrame;
    PlayerLoopFunction textCacheRelease;
    PlayerLoopFunction spareHook;
};

// The process's table: all empty until engine initialisation fills it.
PlayerLoopCallbacks& GetPlayerLoopCallbacks();

// What the core phases ask of subsystems that this library cannot call
// directly (they sit above it or are not built yet). Each subsystem installs
// its entries when it starts; a phase whose entry is empty does nothing.
struct PlayerLoopSubsystemCalls
{
    PlayerLoopFunction processCameraRequests;           // cameras with a pending request, before the time update
    PlayerLoopFunction asyncUploadStep;                 // the device's asynchronous texture upload step
    PlayerLoopFunction updateScreen;                    // the screen manager's update
    PlayerLoopFunction updatePreloading;                // the preload manager's main-thread integration
    PlayerLoopFunction updateReflectionProbes;          // the reflection probes' per-frame refresh
    PlayerLoopFunction releaseTemporaryRenderTextures;  // those not used in the last 15 frames
    PlayerLoopFunction deliverApplicationEvents;        // the platform's pending application events
    PlayerLoopFunction updateProceduralMaterials;       // the procedural-material queue step
    PlayerLoopFunction updateCustomRenderTextures;      // the custom render textures' update
    PlayerLoopFunction resetRenderCaches;               // per-frame renderer bookkeeping
    PlayerLoopFunction deliverPluginMessages;           // messages of native plug-ins
    PlayerLoopFunction renderBatchMode;                 // the batch-mode render step
    PlayerLoopFunction reflectionProbesEndFrame;        // the reflection probes' end-of-frame step
    PlayerLoopFunction applyScreenChanges;              // a pending resolution request
    PlayerLoopFunction shaderEndFrame;                  // the shader module's end-of-frame step
    PlayerLoopFunction renderOffscreenCameras;          // RenderAllDisplays: cameras into textures
    PlayerLoopFunction activateBackBuffer;              // RenderAllDisplays: bind the back buffer
    PlayerLoopDisplayFunction selectDisplay;            // RenderAllDisplays: the screen manager's display
    PlayerLoopDisplayFunction renderCameras;            // RenderAllDisplays: one display's cameras
    PlayerLoopFunction drawSplashScreen;                // RenderDisplayGui: while a splash screen shows
};

// The process's entries: all empty until the subsystems install theirs.
PlayerLoopSubsystemCalls& GetPlayerLoopSubsystemCalls();

// Called with 1 before and 0 after the device presents; unset in this build.
using PresentFrameHook = void (*)(int beforePresent);
void SetPresentFrameHook(PresentFrameHook hook);

// Enters the next fixed step when one is due and answers whether it did; the
// frame repeats the fixed-step slots while it answers true. The time
// manager's StepFixedTime is installed by RegisterPlayerLoopCallbacks unless
// another query is; without a query no fixed step runs.
using FixedStepQuery = bool (*)();
void SetFixedStepQuery(FixedStepQuery query);

void PlayerLoop();
// Writes the core's slots and the managed before-render hook; runs after
// every module has filled its own slots and never overwrites them.
void RegisterPlayerLoopCallbacks();

bool IsInsidePlayerLoop();
bool IsWorldPlayingThisFrame();
// Whether the current frame renders.
bool GetPlayerLoopFrameFlag();
// The platform's frame function stores whether the next frame renders.
void SetRenderingEnabledForFrame(bool enabled);

// Renders every active display; presents at the end when asked.
void RenderAllDisplays(bool present);
void RenderDisplayGui(int displayIndex);
// Presents the rendered frame as the presentation mode asks (see PlayerLoop.cpp).
void PresentRenderedFrame(int presentationMode);
void PresentFrame();
// A frame drawn while the player loop does not run (the platform layer's movie over the paused engine),
// in a device frame of its own and presented as the loop presents its frames: a late-presenting device
// first shows the frame it still holds, and this one at the next frame.
void RenderFrameOutsidePlayerLoop(void (*draw)(void* context), void* context);
// The end-of-frame delayed calls, then the end-of-frame hook when asked.
void RunEndOfFrameCalls(bool runHook);
// The camera rendering calls it before the first camera of a frame renders.
void CallCanvasWillRenderHooks();
// The loading thread's idle wait.
void SleepForLoadingThread();
