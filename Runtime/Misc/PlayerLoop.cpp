/*
 * Runs a player frame by walking three constant orders of slot indices through a table of function
 * pointers. RegisterPlayerLoopCallbacks puts the core phases into the slots that are still empty,
 * and many of these phases only forward to an optional entry of the subsystem table.
 * RenderAllDisplays can leave its device frame open, in which case PlayerLoopPresent closes it and
 * hands over to PresentFrame. The flags on rendered and presented frames are shared by these
 * functions and carry a late-presented frame over into the next pass of the loop.
 */
#include "Runtime/Misc/PlayerLoop.h"

#include <cstdint>

#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/Core/Jobs/BackgroundJobQueue.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/DeferredRelease.h"
#include "Runtime/Misc/EngineGraphicsService.h"
#include "Runtime/Misc/GUIEventQueue.h"
#include "Runtime/Misc/InputManager.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Utilities/CommandLine.h"

namespace
{
constinit PlayerLoopCallbacks s_Callbacks = {};
// Thirteen is the ten single hooks plus the three entries of beforeRender. A hook added to the
// struct has to raise this number.
static_assert(sizeof(PlayerLoopCallbacks) == (kPlayerLoopSlotCount + 13) * sizeof(void*),
              "the slots and the hooks are one block of pointers");
constinit PlayerLoopSubsystemCalls s_SubsystemCalls = {};
constinit PresentFrameHook s_PresentFrameHook = nullptr;
constinit FixedStepQuery s_FixedStepQuery = nullptr;

// The frame order, by slot index, around the fixed-step run.
constexpr uint8_t kSlotsBeforeFixedStep[] = {
    0,  1,  3,  2,  4,  5,  6,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
    20, 21, 22, 23, 24, 25, 26, 27, 36, 28, 29, 30, 31, 32, 33, 34, 35, 37,
};
// Slot 51 runs second in every fixed step, ahead of 39 to 50.
constexpr uint8_t kFixedStepSlots[] = {38, 51, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50};
// The position in the list decides when a slot runs, not its index: 60 comes before 56, and 79
// only after 92.
constexpr uint8_t kSlotsAfterFixedStep[] = {
    52, 53, 54, 55, 60, 56, 57, 58,  59, 61,  63, 62,  64, 65,  66,  67,  68,  69,  70,  71,  72,
    73, 74, 75, 80, 81, 82, 113, 76, 77, 78,  83, 84,  85, 86,  87,  88,  89,  90,  91,  92,  79,
    93, 94, 114, 95, 96, 97, 98, 99, 100, 112, 102, 103, 115, 104, 105, 106, 107, 108, 109, 110, 111,
};
// This proves only the total, 37 + 14 + 63 = 114. A slot listed twice in place of another would
// still pass. Indices 7 and 101 are in none of the three orders, so CallSlots never reaches them.
static_assert(sizeof(kSlotsBeforeFixedStep) + sizeof(kFixedStepSlots) + sizeof(kSlotsAfterFixedStep) ==
              kPlayerLoopCalledSlotCount);

// Frame flags; per process, back to their first values when the runtime is cleaned up.
bool s_InsidePlayerLoop = false;
// Sampled once at the start of the frame, so every phase of that frame gets the same answer even
// if play mode changes midway.
bool s_WorldPlayingThisFrame = false;
bool s_RenderingEnabledForFrame = true;
// True while a drawn frame has not yet been presented. RenderAllDisplays and
// RenderFrameOutsidePlayerLoop set it, PresentFrame clears it.
bool s_RenderedFramePending = true;
// True only until the first PresentRenderedFrame after start or clean-up; nothing sets it again
// during play.
bool s_PresentPending = true;
bool s_GuiInputResetLatch = false;

// Has to repeat the initial values above. A flag added there but not here would carry its last
// value into a runtime started again in the same process.
void ResetFrameFlags(void*)
{
    s_InsidePlayerLoop = false;
    s_WorldPlayingThisFrame = false;
    s_RenderingEnabledForFrame = true;
    s_RenderedFramePending = true;
    s_PresentPending = true;
    s_GuiInputResetLatch = false;
}
// No initialise function is needed, because the static initialisers already give the first values.
RegisterRuntimeInitializeAndCleanup s_ResetFrameFlags(nullptr, &ResetFrameFlags);

// Clears the in-player-loop flag however the frame ends.
struct InsidePlayerLoopScope
{
    InsidePlayerLoopScope() { s_InsidePlayerLoop = true; }
    ~InsidePlayerLoopScope() { s_InsidePlayerLoop = false; }
};

// The slot is loaded at its call, so a phase may fill or empty later slots.
template<size_t Count>
void CallSlots(const uint8_t (&order)[Count])
{
    for (uint8_t slot : order)
    {
        if (PlayerLoopFunction function = s_Callbacks.slots[slot])
            function();
    }
}

void CallHook(PlayerLoopFunction hook)
{
    if (hook != nullptr)
        hook();
}

void CallDisplayHook(PlayerLoopDisplayFunction hook, int displayIndex)
{
    if (hook != nullptr)
        hook(displayIndex);
}

void RunDelayedCalls(int32_t modeMask)
{
    if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
        manager->Update(modeMask);
}

void InvokeManaged(ScriptingMethodPtr method)
{
    ScriptingInvocation invocation(method);
    invocation.Invoke();
}

EngineGraphicsService& Graphics()
{
    return GetEngineGraphics();
}

bool IsDeviceCreated()
{
    return Graphics().IsDeviceCreated();
}

bool RendersWithDevice()
{
    return GetPlayerLoopFrameFlag() && !IsBatchMode() && IsDeviceCreated();
}

// Batch mode passes this test and a lost device fails it; RendersWithDevice is the other way round
// on both points.
bool RendersWithValidDevice()
{
    return GetPlayerLoopFrameFlag() && IsDeviceCreated() && Graphics().IsDeviceValid();
}

// Core phases ----------------------------------------------------------

void PlayerLoopNoOp() {}

void PlayerLoopTimeUpdate()
{
    // Called before the clock moves on, so camera requests are handled with the time of the
    // previous frame.
    CallHook(s_SubsystemCalls.processCameraRequests);
    if (TimeManager* time = GetTimeManagerPtr())
        time->Update();
    // Motion vectors compare this frame's view-projections with the last frame's.
    Graphics().StorePreviousCameraMatrices();
}

bool StepFixedTimeOfTimeManager()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr && time->StepFixedTime();
}

void PlayerLoopAsyncUploadStep()
{
    CallHook(s_SubsystemCalls.asyncUploadStep);
}

void PlayerLoopRunMainThreadJobCallbacks()
{
    if (BackgroundJobQueue* queue = GetBackgroundJobQueueIfExists())
        queue->ExecuteMainThreadJobs();
}

void PlayerLoopUpdateScreen()
{
    if (!IsBatchMode())
        CallHook(s_SubsystemCalls.updateScreen);
}

void PlayerLoopPresentLateFrame()
{
    if (IsBatchMode() || !IsDeviceCreated())
        return;
    // Shows the frame drawn in an earlier pass. If nothing was drawn since the last present, the
    // flag is false and the same frame is not presented twice.
    if (Graphics().PresentationMode() == kFramePresentedLate && s_RenderedFramePending)
        PresentFrame();
}

// Late-presenting devices have their statistics reset here and the end-of-frame mode in
// PlayerLoopResetFrameStatsLate. The two modes exclude each other, so only one of the two phases
// acts while the mode stays the same.
void PlayerLoopResetFrameStatsEarly()
{
    if (IsDeviceCreated() && Graphics().PresentationMode() == kFramePresentedLate)
        Graphics().ResetFrameStats();
}

void PlayerLoopUpdatePreloading()
{
    CallHook(s_SubsystemCalls.updatePreloading);
}

void PlayerLoopUpdateReflectionProbes()
{
    if (GetPlayerLoopFrameFlag())
        CallHook(s_SubsystemCalls.updateReflectionProbes);
}

void PlayerLoopReleaseTemporaryTextures()
{
    CallHook(s_SubsystemCalls.releaseTemporaryRenderTextures);
    CallHook(s_Callbacks.textCacheRelease);
}

void PlayerLoopProcessInput()
{
    if (!IsWorldPlayingThisFrame())
        return;
    if (InputManager* input = GetInputManagerPtr())
        input->InputUpdate();
}

void PlayerLoopDelayedCallsEarly()
{
    RunDelayedCalls(kDelayedCallEarlyInFrame);
}

void PlayerLoopDeliverApplicationEvents()
{
    CallHook(s_SubsystemCalls.deliverApplicationEvents);
}

void PlayerLoopFixedUpdateScripts()
{
    if (IsWorldPlayingThisFrame())
        GetFixedBehaviourManager().Update();
}

void PlayerLoopFixedDelayedCalls()
{
    if (IsWorldPlayingThisFrame())
        RunDelayedCalls(kDelayedCallFixedStep);
}

void PlayerLoopExecuteSynchronizationContextTasks()
{
    InvokeManaged(GetCoreScriptingClasses()->fenraSynchronizationContextExecuteTasks);
}

// The immediate-mode GUI phase may clear the flag; the clean-up compares against this value.
void PlayerLoopLatchGuiInputReset()
{
    InputManager* input = GetInputManagerPtr();
    s_GuiInputResetLatch = input != nullptr && input->GetResetGUIInput();
}

void PlayerLoopSendMouseEvents()
{
    if (!IsWorldPlayingThisFrame())
        return;
    BuildSettings* settings = GetBuildSettingsIfExists();
    // Missing build settings count as "not used", which spares the managed call when no script
    // handles mouse events.
    if (settings == nullptr || !settings->GetValues().usesOnMouseEvents)
        return;
    ScriptingInvocation invocation(GetCoreScriptingClasses()->sendMouseEventsDoSendMouseEvents);
    invocation.AddInt(1);
    invocation.Invoke();
}

// Makes no play-mode test of its own, unlike the fixed-step phase, so the behaviour manager is
// updated in every frame that reaches this slot.
void PlayerLoopUpdateScripts()
{
    GetBehaviourManager().Update();
}

void PlayerLoopDelayedCallsAfterUpdate()
{
    RunDelayedCalls(kDelayedCallAfterUpdate);
}

void UpdateNetworkManagerAt(int slot)
{
    if (!IsWorldPlayingThisFrame())
        return;
    // An empty slot is skipped. The cast is unchecked and relies on the objects in the manager
    // slots being GameManagers.
    if (Object* manager = GetGameManagerAt(slot))
        static_cast<GameManager*>(manager)->FrameUpdate();
}

void PlayerLoopNetworkUpdate()
{
    UpdateNetworkManagerAt(kNetworkManagerSlot);
}

void PlayerLoopMasterServerUpdate()
{
    UpdateNetworkManagerAt(kMasterServerInterfaceSlot);
}

void PlayerLoopLateUpdateScripts()
{
    GetLateBehaviourManager().Update();
    // UI elements moved by scripts take their anchored positions from the moves.
    UpdateAllRectTransformsFromTransformChanges();
}

void PlayerLoopBeforeRenderHooks()
{
    // The three native hooks run in array order and the managed one last, so managed handlers see
    // what the native hooks have changed.
    for (PlayerLoopFunction hook : s_Callbacks.beforeRender)
        CallHook(hook);
    CallHook(s_Callbacks.managedBeforeRender);
}

void PlayerLoopCanvasWillRender()
{
    CallCanvasWillRenderHooks();
}

void PlayerLoopDelayedCallsLate()
{
    // The same mode mask as in PlayerLoopDelayedCallsAfterUpdate, so calls of that mode get two
    // passes in a frame.
    RunDelayedCalls(kDelayedCallAfterUpdate);
}

void PlayerLoopUpdateProceduralMaterials()
{
    CallHook(s_SubsystemCalls.updateProceduralMaterials);
}

void PlayerLoopUpdateCustomRenderTextures()
{
    if (RendersWithValidDevice())
        CallHook(s_SubsystemCalls.updateCustomRenderTextures);
}

void PlayerLoopResetRenderCaches()
{
    CallHook(s_SubsystemCalls.resetRenderCaches);
}

void PlayerLoopDeliverPluginMessages()
{
    CallHook(s_SubsystemCalls.deliverPluginMessages);
}

void PlayerLoopOverlayCanvasHooks()
{
    // Pass 2 is called before pass 1; the numbers in the names are not the call order.
    CallHook(s_Callbacks.overlayCanvasesPass2);
    CallHook(s_Callbacks.overlayCanvasesPass1);
}

void PlayerLoopRender()
{
    // Passing false leaves the device frame open, so end-of-frame calls can still draw into it
    // before PlayerLoopPresent closes it.
    if (GetPlayerLoopFrameFlag() && !IsBatchMode())
        RenderAllDisplays(false);
}

void PlayerLoopRenderBatchMode()
{
    // The opposite batch-mode test to PlayerLoopRender, so at most one of the two phases renders
    // in a frame.
    if (GetPlayerLoopFrameFlag() && IsBatchMode())
        CallHook(s_SubsystemCalls.renderBatchMode);
}

void PlayerLoopEndOfFrameCalls()
{
    // When the frame does not render, its end-of-frame calls are not run here and keep waiting for
    // a later frame.
    if (GetPlayerLoopFrameFlag())
        RunEndOfFrameCalls(true);
}

void PlayerLoopPresent()
{
    if (!RendersWithDevice())
        return;
    EngineGraphicsService& graphics = Graphics();
    // A lost device rendered nothing this frame, so there is nothing to show.
    if (!graphics.IsDeviceValid())
        return;
    int mode = graphics.PresentationMode();
    // The frame is open only if something began it. EndFrame without a matching BeginFrame must be
    // avoided, and an open frame has to be closed before it is presented.
    if (graphics.IsInsideFrame())
        graphics.EndFrame();
    PresentRenderedFrame(mode);
}

void PlayerLoopReflectionProbesEndFrame()
{
    CallHook(s_SubsystemCalls.reflectionProbesEndFrame);
}

void PlayerLoopAfterPresentHook()
{
    if (!GetPlayerLoopFrameFlag())
        return;
    // Calls one slot of the table from inside another phase, which adds the rendering test that
    // CallSlots does not make.
    CallHook(s_Callbacks.slots[kPlayerLoopAfterPresent]);
}

void PlayerLoopApplyScreenChanges()
{
    CallHook(s_SubsystemCalls.applyScreenChanges);
}

void PlayerLoopResetInputFrame()
{
    // Not tied to play mode, so per-frame input is cleared even in frames where
    // PlayerLoopProcessInput did nothing.
    if (InputManager* input = GetInputManagerPtr())
        input->ClearFrameInput();
}

void PlayerLoopClearGuiEvents()
{
    GetGUIEventQueue().Clear();
}

void PlayerLoopShaderEndFrame()
{
    CallHook(s_SubsystemCalls.shaderEndFrame);
}

void PlayerLoopResetGuiInput()
{
    InputManager* input = GetInputManagerPtr();
    // Resets the axes only if the flag was raised after PlayerLoopLatchGuiInputReset sampled it.
    // Latch false and flag true resets them; latch true and flag still true does nothing.
    if (input != nullptr && input->GetResetGUIInput() && !s_GuiInputResetLatch)
        input->ResetInputAxes();
}

void PlayerLoopProcessDeferredReleases()
{
    ProcessDeferredReleases();
}

void PlayerLoopMemoryMaintenance()
{
    // Finalized managed wrappers release their native records before the allocators tidy up.
    ScriptingGCRunPendingFinalizers();
    GetMemoryManager().FrameMaintenance(false);
}

void PlayerLoopResetFrameStatsLate()
{
    if (IsDeviceCreated() && Graphics().PresentationMode() == kFramePresentedAtEndOfFrame)
        Graphics().ResetFrameStats();
}

void InvokeManagedBeforeRender()
{
    InvokeManaged(GetCoreScriptingClasses()->applicationInvokeOnBeforeRender);
}

struct CorePhase
{
    PlayerLoopSlot slot;
    PlayerLoopFunction function;
};

// The slot in each row selects the place in the table, so the order of the rows has no effect on
// the frame; the three index lists above decide that. The no-op rows keep their slots filled when
// no module has claimed them.
constexpr CorePhase kCorePhases[] = {
    {kPlayerLoopTimeUpdate, &PlayerLoopTimeUpdate},
    {kPlayerLoopAsyncUploadStep, &PlayerLoopAsyncUploadStep},
    {kPlayerLoopNoOp8, &PlayerLoopNoOp},
    {kPlayerLoopRunMainThreadJobCallbacks, &PlayerLoopRunMainThreadJobCallbacks},
    {kPlayerLoopUpdateScreen, &PlayerLoopUpdateScreen},
    {kPlayerLoopNoOp15, &PlayerLoopNoOp},
    {kPlayerLoopPresentLateFrame, &PlayerLoopPresentLateFrame},
    {kPlayerLoopResetFrameStatsEarly, &PlayerLoopResetFrameStatsEarly},
    {kPlayerLoopUpdatePreloading, &PlayerLoopUpdatePreloading},
    {kPlayerLoopUpdateReflectionProbes, &PlayerLoopUpdateReflectionProbes},
    {kPlayerLoopReleaseTemporaryTextures, &PlayerLoopReleaseTemporaryTextures},
    {kPlayerLoopProcessInput, &PlayerLoopProcessInput},
    {kPlayerLoopDelayedCallsEarly, &PlayerLoopDelayedCallsEarly},
    {kPlayerLoopDeliverApplicationEvents, &PlayerLoopDeliverApplicationEvents},
    {kPlayerLoopNoOp38, &PlayerLoopNoOp},
    {kPlayerLoopFixedUpdateScripts, &PlayerLoopFixedUpdateScripts},
    {kPlayerLoopFixedDelayedCalls, &PlayerLoopFixedDelayedCalls},
    {kPlayerLoopExecuteSynchronizationContextTasks, &PlayerLoopExecuteSynchronizationContextTasks},
    {kPlayerLoopLatchGuiInputReset, &PlayerLoopLatchGuiInputReset},
    {kPlayerLoopSendMouseEvents, &PlayerLoopSendMouseEvents},
    {kPlayerLoopUpdateScripts, &PlayerLoopUpdateScripts},
    {kPlayerLoopDelayedCallsAfterUpdate, &PlayerLoopDelayedCallsAfterUpdate},
    {kPlayerLoopNetworkUpdate, &PlayerLoopNetworkUpdate},
    {kPlayerLoopMasterServerUpdate, &PlayerLoopMasterServerUpdate},
    {kPlayerLoopLateUpdateScripts, &PlayerLoopLateUpdateScripts},
    {kPlayerLoopBeforeRenderHooks, &PlayerLoopBeforeRenderHooks},
    {kPlayerLoopCanvasWillRender, &PlayerLoopCanvasWillRender},
    {kPlayerLoopDelayedCallsLate, &PlayerLoopDelayedCallsLate},
    {kPlayerLoopUpdateProceduralMaterials, &PlayerLoopUpdateProceduralMaterials},
    {kPlayerLoopUpdateCustomRenderTextures, &PlayerLoopUpdateCustomRenderTextures},
    {kPlayerLoopResetRenderCaches, &PlayerLoopResetRenderCaches},
    {kPlayerLoopDeliverPluginMessages, &PlayerLoopDeliverPluginMessages},
    {kPlayerLoopOverlayCanvasHooks, &PlayerLoopOverlayCanvasHooks},
    {kPlayerLoopRender, &PlayerLoopRender},
    {kPlayerLoopRenderBatchMode, &PlayerLoopRenderBatchMode},
    {kPlayerLoopEndOfFrameCalls, &PlayerLoopEndOfFrameCalls},
    {kPlayerLoopPresent, &PlayerLoopPresent},
    {kPlayerLoopReflectionProbesEndFrame, &PlayerLoopReflectionProbesEndFrame},
    {kPlayerLoopAfterPresentHook, &PlayerLoopAfterPresentHook},
    {kPlayerLoopApplyScreenChanges, &PlayerLoopApplyScreenChanges},
    {kPlayerLoopResetInputFrame, &PlayerLoopResetInputFrame},
    {kPlayerLoopProcessDeferredReleases, &PlayerLoopProcessDeferredReleases},
    {kPlayerLoopClearGuiEvents, &PlayerLoopClearGuiEvents},
    {kPlayerLoopShaderEndFrame, &PlayerLoopShaderEndFrame},
    {kPlayerLoopResetGuiInput, &PlayerLoopResetGuiInput},
    {kPlayerLoopMemoryMaintenance, &PlayerLoopMemoryMaintenance},
    {kPlayerLoopResetFrameStatsLate, &PlayerLoopResetFrameStatsLate},
};
// Catches an added or dropped row, but not two rows that name the same slot.
static_assert(sizeof(kCorePhases) / sizeof(kCorePhases[0]) == 47, "the core fills 47 slots");
}

PlayerLoopCallbacks& GetPlayerLoopCallbacks()
{
    return s_Callbacks;
}

PlayerLoopSubsystemCalls& GetPlayerLoopSubsystemCalls()
{
    return s_SubsystemCalls;
}

void SetPresentFrameHook(PresentFrameHook hook)
{
    s_PresentFrameHook = hook;
}

void SetFixedStepQuery(FixedStepQuery query)
{
    s_FixedStepQuery = query;
}

void PlayerLoop()
{
    // Returns before the scope object exists. Its destructor would otherwise clear the flag while
    // the outer frame is still running.
    if (s_InsidePlayerLoop)
    {
        ErrorString("An abnormal situation has occurred: the PlayerLoop internal function has been called "
                    "recursively. Please contact Customer Support with a sample project so that we can reproduce "
                    "the problem and troubleshoot it.");
        return;
    }
    InsidePlayerLoopScope inside;
    s_WorldPlayingThisFrame = IsPlayModeActive();

    CallSlots(kSlotsBeforeFixedStep);
    // The query both advances the time and gives the answer, so it is asked once per pass: with
    // two steps due it answers true, true, false and the fixed slots run twice. The loop has no
    // limit of its own, so the query must come to false or the frame never ends.
    while (s_FixedStepQuery != nullptr && s_FixedStepQuery())
        CallSlots(kFixedStepSlots);
    CallSlots(kSlotsAfterFixedStep);
}

void RegisterPlayerLoopCallbacks()
{
    for (const CorePhase& phase : kCorePhases)
    {
        // Only null entries are written, so a second call changes nothing, and a module that wants
        // to replace a core phase has to fill the slot before this runs.
        if (s_Callbacks.slots[phase.slot] == nullptr)
            s_Callbacks.slots[phase.slot] = phase.function;
    }
    if (s_Callbacks.managedBeforeRender == nullptr)
        s_Callbacks.managedBeforeRender = &InvokeManagedBeforeRender;
    if (s_FixedStepQuery == nullptr)
        s_FixedStepQuery = &StepFixedTimeOfTimeManager;
}

bool IsInsidePlayerLoop()
{
    return s_InsidePlayerLoop;
}

bool IsWorldPlayingThisFrame()
{
    return s_WorldPlayingThisFrame;
}

bool GetPlayerLoopFrameFlag()
{
    return s_RenderingEnabledForFrame;
}

void SetRenderingEnabledForFrame(bool enabled)
{
    // Stays in force until the next call or the runtime's clean-up; the end of a frame does not
    // reset it.
    s_RenderingEnabledForFrame = enabled;
}

void RenderAllDisplays(bool present)
{
    if (!IsDeviceCreated())
        return;
    EngineGraphicsService& graphics = Graphics();
    // One recovery attempt per frame: a device that claims to recover but stays lost must not hang the frame.
    if (!graphics.IsDeviceValid() && !graphics.RecoverDevice())
    {
        FENRA_REPORT_LOG("Skipped rendering frame because GfxDevice is in invalid state (device lost)", kLogModeLog,
                         0);
        // Leaves s_RenderedFramePending as it was, so a skipped frame is not taken for a newly
        // drawn one.
        return;
    }

    CallHook(s_SubsystemCalls.renderOffscreenCameras);
    // The offscreen cameras draw into textures, so the back buffer has to be bound before the
    // display's own cameras render.
    CallHook(s_SubsystemCalls.activateBackBuffer);
    // The offscreen work may already have opened the device frame, and a second BeginFrame must
    // not be nested in it.
    if (!graphics.IsInsideFrame())
        graphics.BeginFrame();

    // The main display is the only one on this platform.
    const int displayIndex = 0;
    CallDisplayHook(s_SubsystemCalls.selectDisplay, displayIndex);
    graphics.SetActiveDisplay(displayIndex);
    // Cameras come first, then the overlay canvases, then the GUI and the splash screen, so each
    // later layer is drawn over the earlier ones.
    CallDisplayHook(s_SubsystemCalls.renderCameras, displayIndex);
    CallDisplayHook(s_Callbacks.displayOverlayCanvases, displayIndex);
    RenderDisplayGui(displayIndex);

    graphics.EndGeometryFrame();
    // Drawing that follows this function, such as that of an end-of-frame call, starts with the
    // back buffer bound.
    CallHook(s_SubsystemCalls.activateBackBuffer);
    s_RenderedFramePending = true;

    if (present)
    {
        graphics.EndFrame();
        PresentFrame();
    }
    CallDisplayHook(s_SubsystemCalls.selectDisplay, 0);
}

void RenderFrameOutsidePlayerLoop(void (*draw)(void* context), void* context)
{
    if (!IsDeviceCreated() || IsBatchMode())
        return;
    EngineGraphicsService& graphics = Graphics();
    // Gives up on a lost device at once; the recovery attempt is left to RenderAllDisplays.
    if (!graphics.IsDeviceValid())
        return;
    const int mode = graphics.PresentationMode();
    // The frame still held has to be shown before a new one is drawn, or it would be replaced
    // without ever having been presented.
    if (mode == kFramePresentedLate && s_RenderedFramePending)
        PresentFrame();
    if (!graphics.IsInsideFrame())
        graphics.BeginFrame();
    // The function is called without a null test, so callers must pass a valid one.
    draw(context);
    graphics.EndGeometryFrame();
    graphics.EndFrame();
    // Set before the present below, because PresentFrame clears it. With a late-presenting device
    // it stays true, and PlayerLoopPresentLateFrame or the next call here shows the frame.
    s_RenderedFramePending = true;
    if (mode == kFramePresentedAtEndOfFrame)
        PresentFrame();
}

void RenderDisplayGui(int displayIndex)
{
    EngineGraphicsService& graphics = Graphics();
    // The GUI and splash screen are drawn with sRGB writing off. The swap returns the old setting,
    // which is put back afterwards so that later rendering is not affected.
    const bool sRGBWrite = graphics.SwapSRGBWrite(false);
    CallDisplayHook(s_Callbacks.displayImmediateModeGui, displayIndex);
    CallHook(s_SubsystemCalls.drawSplashScreen);
    graphics.SwapSRGBWrite(sRGBWrite);
}

void PresentRenderedFrame(int presentationMode)
{
    // End-of-frame mode presents on each call. Late mode presents only on the first call, because
    // s_PresentPending is then cleared, and leaves later frames to PlayerLoopPresentLateFrame. Any
    // other mode presents nothing here.
    if (presentationMode == kFramePresentedAtEndOfFrame || (presentationMode == kFramePresentedLate && s_PresentPending))
        PresentFrame();
    s_PresentPending = false;
}

// RenderAllDisplays and PlayerLoopPresent end the device frame before they come here. The hook is
// read again after the present, so one that is removed in between does not get the closing call.
void PresentFrame()
{
    if (s_PresentFrameHook != nullptr)
        s_PresentFrameHook(1);
    Graphics().PresentFrame();
    s_RenderedFramePending = false;
    if (s_PresentFrameHook != nullptr)
        s_PresentFrameHook(0);
}

void RunEndOfFrameCalls(bool runHook)
{
    // Delayed calls run before the hook, and they run even when the caller asks for no hook.
    RunDelayedCalls(kDelayedCallEndOfFrame);
    if (runHook)
        CallHook(s_Callbacks.endOfFrame);
}

void CallCanvasWillRenderHooks()
{
    // The will-render hook goes first, so canvas changes made in it come before the batches are
    // rebuilt.
    CallHook(s_Callbacks.canvasWillRender);
    CallHook(s_Callbacks.canvasBatchRebuild);
}

void SleepForLoadingThread()
{
    Thread::Sleep(0.01);
}
