/*
 * Runs whole frames of PlayerLoop and checks what they call and in which order. The first tests
 * fill the slot table with recorders and compare g_CalledSlots with three order lists: the part
 * before the fixed steps, the block repeated for each due step, and the part after. The later ones
 * register the core's own phases and observe them through a fake graphics device or recording
 * subsystem calls. The callback tables are global and restored by the fixture, while the
 * fixed-step query, rendering flag and batch mode are reset separately.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/Tests/PlayerLoopTestSupport.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Tests/Support/FakeGfxDevice.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// The frame order without the fixed-step run.
const std::vector<int> kFrameOrderBeforeFixedStep = {
    0,  1,  3,  2,  4,  5,  6,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
    20, 21, 22, 23, 24, 25, 26, 27, 36, 28, 29, 30, 31, 32, 33, 34, 35, 37,
};
// Slot 51 runs second, straight after 38, although its number is the highest of the block.
const std::vector<int> kFixedStepOrder = {38, 51, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50};
// Numbers do not give the position: 60 runs before 56, 113 follows 82, and 79 waits until after
// 92. Slot 101 is left out on purpose, as 7 is in the first list.
const std::vector<int> kFrameOrderAfterFixedStep = {
    52, 53, 54, 55, 60, 56, 57, 58,  59, 61,  63, 62,  64, 65,  66,  67,  68,  69,  70,  71,  72,
    73, 74, 75, 80, 81, 82, 113, 76, 77, 78,  83, 84,  85, 86,  87,  88,  89,  90,  91,  92,  79,
    93, 94, 114, 95, 96, 97, 98, 99, 100, 112, 102, 103, 115, 104, 105, 106, 107, 108, 109, 110, 111,
};

// Takes pointers because an initializer list of vectors would copy each part before it is joined.
std::vector<int> Concatenate(std::initializer_list<const std::vector<int>*> parts)
{
    std::vector<int> all;
    for (const std::vector<int>* part : parts)
        all.insert(all.end(), part->begin(), part->end());
    return all;
}

// Each test starts with empty tables and an empty g_CalledSlots, and the previous tables return
// when the member is destroyed.
class PlayerLoopTest : public testing::Test
{
protected:
    ScopedPlayerLoopTable table;
};
}

TEST_F(PlayerLoopTest, CallsEverySlotOnceInFrameOrderAndNeverSlotsSevenAndOneHundredOne)
{
    table.FillWithRecorders();
    PlayerLoop();
    // No fixed step is due in this frame, so it makes 37 + 63 = 100 calls and none from
    // kFixedStepOrder.
    EXPECT_EQ(Concatenate({&kFrameOrderBeforeFixedStep, &kFrameOrderAfterFixedStep}), g_CalledSlots);
    EXPECT_FALSE(IsInsidePlayerLoop());

    // With the fixed-step run, every slot but 7 and 101 appears exactly once.
    std::vector<int> all = Concatenate({&kFrameOrderBeforeFixedStep, &kFixedStepOrder, &kFrameOrderAfterFixedStep});
    // The three lists hold 37 + 14 + 63 = 114 slots. The total alone would miss one slot listed
    // twice in place of another, which is why the loop below also counts each slot.
    ASSERT_EQ(static_cast<size_t>(kPlayerLoopCalledSlotCount), all.size());
    std::vector<int> seen(kPlayerLoopSlotCount, 0);
    for (int slot : all)
        ++seen[slot];
    // The conditional binds more loosely than ||, so 0 is expected for either of the two uncalled
    // slots and 1 for the rest.
    for (int slot = 0; slot < kPlayerLoopSlotCount; ++slot)
        EXPECT_EQ(slot == 7 || slot == kPlayerLoopAfterPresent ? 0 : 1, seen[slot]) << "slot " << slot;
}

namespace
{
int s_FixedStepsDue = 0;
// Answers true once per due step and uses that step up. With 3 due it gives true, true, true, then
// false, leaving nothing over for the next frame.
bool StepWhileDue()
{
    if (s_FixedStepsDue == 0)
        return false;
    --s_FixedStepsDue;
    return true;
}
}

TEST_F(PlayerLoopTest, TheFixedStepSlotsRunOnceForEachDueStepInTheirOrder)
{
    table.FillWithRecorders();
    // The scoped table does not save the query, so the test clears it by hand at its end.
    SetFixedStepQuery(&StepWhileDue);
    for (int due : {0, 1, 3})
    {
        g_CalledSlots.clear();
        s_FixedStepsDue = due;
        PlayerLoop();
        // The steps repeat as a block: with 3 due, the 14 slots run through in order three times,
        // giving 37 + 42 + 63 = 142 calls, rather than each slot running three times in a row.
        std::vector<int> expected = kFrameOrderBeforeFixedStep;
        for (int step = 0; step < due; ++step)
            expected.insert(expected.end(), kFixedStepOrder.begin(), kFixedStepOrder.end());
        expected.insert(expected.end(), kFrameOrderAfterFixedStep.begin(), kFrameOrderAfterFixedStep.end());
        EXPECT_EQ(expected, g_CalledSlots) << due << " fixed steps";
    }
    SetFixedStepQuery(nullptr);
}

namespace
{
// Installed as the time-update phase, so it edits the table while a frame is already under way.
void FillUpdateScriptsAndEmptyLateUpdate()
{
    GetPlayerLoopCallbacks().slots[kPlayerLoopUpdateScripts] = GetSlotRecorder(kPlayerLoopUpdateScripts);
    GetPlayerLoopCallbacks().slots[kPlayerLoopLateUpdateScripts] = nullptr;
}
}

TEST_F(PlayerLoopTest, SlotsChangedDuringTheFrameTakeEffectAtTheirNextPosition)
{
    // At the start of the frame the update slot is empty and the late-update slot is filled; this
    // phase reverses both. The expected result holds the first and lacks the second, so the loop
    // has to read a slot when it reaches it and not work from a copy made at the start. The
    // input-reset recorder shows that the frame went on past the emptied slot.
    GetPlayerLoopCallbacks().slots[kPlayerLoopTimeUpdate] = &FillUpdateScriptsAndEmptyLateUpdate;
    GetPlayerLoopCallbacks().slots[kPlayerLoopLateUpdateScripts] = GetSlotRecorder(kPlayerLoopLateUpdateScripts);
    GetPlayerLoopCallbacks().slots[kPlayerLoopResetInputFrame] = GetSlotRecorder(kPlayerLoopResetInputFrame);
    PlayerLoop();
    EXPECT_EQ((std::vector<int>{kPlayerLoopUpdateScripts, kPlayerLoopResetInputFrame}), g_CalledSlots);
}

namespace
{
bool s_WasInsideDuringPhase = false;
// The -1 is pushed before the nested call, so slots run by an inner frame would show up right
// behind it.
void RecordInsideAndCallPlayerLoop()
{
    s_WasInsideDuringPhase = IsInsidePlayerLoop();
    g_CalledSlots.push_back(-1);
    PlayerLoop();
}
void ThrowFromPhase()
{
    throw std::runtime_error("phase failed");
}
}

TEST_F(PlayerLoopTest, ARecursiveFrameIsRefusedWithAnErrorAndTheOuterFrameGoesOn)
{
    table.FillWithRecorders();
    GetPlayerLoopCallbacks().slots[kPlayerLoopUpdateScripts] = &RecordInsideAndCallPlayerLoop;
    LogCapture log("PlayerLoop internal function");
    PlayerLoop();

    EXPECT_TRUE(s_WasInsideDuringPhase);
    ASSERT_EQ(1u, log.GetEntries().size());
    EXPECT_EQ("An abnormal situation has occurred: the PlayerLoop internal function has been called recursively. "
              "Please contact Customer Support with a sample project so that we can reproduce the problem and "
              "troubleshoot it.",
              log.GetEntries()[0].message);
    EXPECT_EQ(kLogTypeError, log.GetEntries()[0].logType);

    // The inner call ran nothing: each slot still appears once.
    std::vector<int> expected = Concatenate({&kFrameOrderBeforeFixedStep, &kFrameOrderAfterFixedStep});
    // The replaced update recorder leaves -1 where its index would stand, so the expected order
    // gets the same marker.
    for (int& slot : expected)
        if (slot == kPlayerLoopUpdateScripts)
            slot = -1;
    EXPECT_EQ(expected, g_CalledSlots);
    EXPECT_FALSE(IsInsidePlayerLoop());
}

TEST_F(PlayerLoopTest, APhaseThatThrowsLeavesTheLoopFreeForTheNextFrame)
{
    GetPlayerLoopCallbacks().slots[kPlayerLoopUpdateScripts] = &ThrowFromPhase;
    EXPECT_THROW(PlayerLoop(), std::runtime_error);
    // The inside flag has to be cleared while the exception unwinds; otherwise the next call would
    // be refused as recursive.
    EXPECT_FALSE(IsInsidePlayerLoop());

    // This also overwrites the throwing function, so the second frame can run through all its 100
    // calls.
    table.FillWithRecorders();
    LogCapture log("PlayerLoop internal function");
    PlayerLoop();
    EXPECT_TRUE(log.GetEntries().empty());
    EXPECT_EQ(kFrameOrderBeforeFixedStep.size() + kFrameOrderAfterFixedStep.size(), g_CalledSlots.size());
}

TEST_F(PlayerLoopTest, TheCoreRegistrationKeepsModuleSlotsAndFillsItsOwn)
{
    PlayerLoopFunction moduleUpdate = GetSlotRecorder(kPlayerLoopUpdateScripts);
    // Set before the core registers, to show that registration leaves a slot it does not own
    // untouched.
    GetPlayerLoopCallbacks().slots[kPlayerLoopUpdateScripts] = moduleUpdate;
    RegisterPlayerLoopCallbacks();

    const PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    EXPECT_EQ(moduleUpdate, callbacks.slots[kPlayerLoopUpdateScripts]);
    for (int slot : {kPlayerLoopNoOp8, kPlayerLoopNoOp15, kPlayerLoopNoOp38, kPlayerLoopPresent,
                     kPlayerLoopProcessDeferredReleases, kPlayerLoopMemoryMaintenance})
        EXPECT_NE(nullptr, callbacks.slots[slot]) << "slot " << slot;
    // Module phases stay empty until their modules fill them.
    for (int slot : {kPlayerLoopAudioUpdate, kPlayerLoopPhysicsFixedUpdate, kPlayerLoopCanvasUpdate,
                     kPlayerLoopAfterPresent})
        EXPECT_EQ(nullptr, callbacks.slots[slot]) << "slot " << slot;
    EXPECT_NE(nullptr, callbacks.managedBeforeRender);
}

TEST_F(PlayerLoopTest, TheCoreFillsExactlyItsFortySevenSlots)
{
    RegisterPlayerLoopCallbacks();
    // The fixture emptied the table, so a filled slot can only come from the registration. When
    // the core gains or loses a slot, this list and the count of 47 have to change together.
    const std::vector<int> coreSlots = {0,  1,  8,  12, 13, 15, 16, 17, 20,  21,  22,  25,  28,  30,  38,  41,
                                        48, 49, 54, 56, 61, 63, 69, 70, 74,  75,  77,  82,  85,  86,  87,  90,
                                        94, 95, 96, 97, 99, 100, 102, 103, 104, 105, 106, 109, 111, 112, 115};
    ASSERT_EQ(coreSlots.size(), 47u);
    std::vector<int> filled;
    for (int slot = 0; slot < kPlayerLoopSlotCount; ++slot)
        if (GetPlayerLoopCallbacks().slots[slot] != nullptr)
            filled.push_back(slot);
    EXPECT_EQ(filled, coreSlots);
}

// Presentation ------------------------------------------------------------

namespace
{
// Points at the fake device's own call list, so hooks and device calls land in one sequence and
// their relative order can be checked. The hooks are plain functions and need a global to reach
// it.
std::vector<std::string>* s_HookCalls = nullptr;
void RecordEndOfFrameHook() { s_HookCalls->push_back("end of frame"); }
void RecordDisplayGui(int displayIndex) { s_HookCalls->push_back("gui " + std::to_string(displayIndex)); }

// The core phases on a fresh runtime, so the frame flags have their first values.
class PlayerLoopPresentationTest : public PlayerLoopTest
{
protected:
    void SetUp() override
    {
        // Cleanup comes first to drop what an earlier test left behind, and the initializers then
        // build the state anew. The callbacks are registered afterwards, into the table that the
        // base fixture has already emptied.
        RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
        RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
        CreateBehaviourManagers();
        RegisterPlayerLoopCallbacks();
        s_HookCalls = &device.calls;
        GetPlayerLoopCallbacks().endOfFrame = &RecordEndOfFrameHook;
    }
    // These flags outlive the fixture and are not part of the saved tables. The pointer is cleared
    // while the device it points into still exists.
    void TearDown() override
    {
        SetRenderingEnabledForFrame(true);
        SetBatchMode(false);
        s_HookCalls = nullptr;
    }

    // Clears the list first and returns a copy, so each result covers exactly one frame and two
    // frames can be compared.
    std::vector<std::string> RunFrame()
    {
        device.calls.clear();
        PlayerLoop();
        return device.calls;
    }

    // As a member of the derived fixture it is built after the table and destroyed before it.
    FakeGfxDevice device;
};

using Calls = std::vector<std::string>;
}

TEST_F(PlayerLoopPresentationTest, PresentAtEndOfFrameRendersAndPresentsEachFrame)
{
    device.presentationMode = kGfxPresentAtEndOfFrame;
    GetPlayerLoopCallbacks().displayImmediateModeGui = &RecordDisplayGui;
    // The GUI hook follows its display, and the end-of-frame hook still runs inside the device
    // frame, before "end". The same list is expected twice, so the first frame is no special case
    // in this mode.
    Calls frame = {"begin", "display 0", "gui 0", "buffers", "end of frame", "end", "present", "stats"};
    EXPECT_EQ(frame, RunFrame());
    EXPECT_EQ(frame, RunFrame());
    EXPECT_TRUE(device.sRGBWrite);
}

TEST_F(PlayerLoopPresentationTest, EachRenderedFrameStepsTheDynamicVertexBuffer)
{
    device.presentationMode = kGfxPresentAtEndOfFrame;
    DynamicVBOChunkHandle handle;
    device.GetDynamicVBO().GetChunk(12, 4, 0, 0, 0, handle);
    ASSERT_TRUE(DynamicVBO::IsHandleValid(handle));
    // Read after the chunk is acquired, so the one step that the rendered frame adds is what
    // invalidates the handle. The second frame does not render, and the stamp stays at stamp + 1
    // rather than reaching stamp + 2.
    const uint32_t stamp = DynamicVBO::GetCurrentStamp(0);
    RunFrame();
    EXPECT_EQ(DynamicVBO::GetCurrentStamp(0), stamp + 1);
    EXPECT_FALSE(DynamicVBO::IsHandleValid(handle)) << "chunks live for the frame they were acquired in";
    SetRenderingEnabledForFrame(false);
    RunFrame();
    EXPECT_EQ(DynamicVBO::GetCurrentStamp(0), stamp + 1) << "a frame that renders nothing keeps the stamp";
}

TEST_F(PlayerLoopPresentationTest, PresentLateShowsTheFirstFrameAtOnceAndLaterFramesAtTheNextFrameStart)
{
    device.presentationMode = kGfxPresentLate;
    // With this off, the expected calls have no "buffers" entry, unlike those of the tests that
    // leave the field alone.
    device.stepsGeometryFramesItself = false;
    Calls render = {"begin", "display 0", "end of frame", "end"};

    // The first frame starts with a frame pending, and presents at its own present phase.
    Calls first = {"present", "stats"};
    first.insert(first.end(), render.begin(), render.end());
    first.push_back("present");
    EXPECT_EQ(first, RunFrame());

    // Its present cleared the pending frame; the second frame's is shown at the third's start.
    Calls second = {"stats"};
    second.insert(second.end(), render.begin(), render.end());
    EXPECT_EQ(second, RunFrame());
    // From the third frame on, each frame begins by presenting the one before it, so the third and
    // fourth look the same. The statistics come before rendering here, whereas the end-of-frame
    // mode takes them after the present.
    Calls later = {"present", "stats"};
    later.insert(later.end(), render.begin(), render.end());
    EXPECT_EQ(later, RunFrame());
    EXPECT_EQ(later, RunFrame());
}

TEST_F(PlayerLoopPresentationTest, AnUnknownPresentationModePresentsNothing)
{
    // The mode does not decide whether a frame is rendered: the drawing calls remain, and just
    // "present" and "stats" drop out.
    device.presentationMode = 7;
    EXPECT_EQ((Calls{"begin", "display 0", "buffers", "end of frame", "end"}), RunFrame());
}

TEST_F(PlayerLoopPresentationTest, AFrameWithoutRenderingOrInBatchModeNeitherRendersNorPresents)
{
    SetRenderingEnabledForFrame(false);
    // Turning rendering off also skips the end-of-frame hook, which batch mode below still runs.
    EXPECT_EQ(Calls{"stats"}, RunFrame());

    SetRenderingEnabledForFrame(true);
    SetBatchMode(true);
    EXPECT_EQ((Calls{"end of frame", "stats"}), RunFrame());
}

TEST_F(PlayerLoopPresentationTest, ALostDeviceSkipsRenderingUnlessItRecovers)
{
    // The fake device does not recover yet, so the frame opens no device frame, logs one plain
    // message and still runs the hook and the statistics.
    device.valid = false;
    LogCapture log("Skipped rendering frame");
    EXPECT_EQ((Calls{"end of frame", "stats"}), RunFrame());
    ASSERT_EQ(1u, log.GetEntries().size());
    EXPECT_EQ("Skipped rendering frame because GfxDevice is in invalid state (device lost)",
              log.GetEntries()[0].message);
    EXPECT_EQ(kLogTypeLog, log.GetEntries()[0].logType);

    // The test leaves valid at false, so it is the recovery during the frame that brings back the
    // full sequence. The entry count stays at 1 because no second skip is logged.
    device.recovers = true;
    EXPECT_EQ((Calls{"begin", "display 0", "buffers", "end of frame", "end", "present", "stats"}), RunFrame());
    EXPECT_EQ(1u, log.GetEntries().size());
}

// Subsystem calls of the core phases ---------------------------------------

namespace
{
std::vector<std::string> s_SubsystemCalls;

// Wraps a string literal so that it can be a template argument, which a bare literal cannot be.
// The array has to stay public for the type to be allowed there.
template<size_t N>
struct CallName
{
    // N counts the terminating null, so the copy can be read as a C string.
    constexpr CallName(const char (&text)[N]) { std::copy_n(text, N, name); }
    char name[N];
};

// The subsystem hooks take no argument that could carry a name, so each text yields a function of
// its own.
template<CallName Name>
void RecordCall()
{
    s_SubsystemCalls.push_back(Name.name);
}

// The index is part of the entry, as in "cameras 0", so a call for the wrong display changes the
// recorded text.
template<CallName Name>
void RecordDisplayCall(int displayIndex)
{
    s_SubsystemCalls.push_back(std::string(Name.name) + " " + std::to_string(displayIndex));
}

// Nothing is undone here: the scoped table of the fixture puts the previous subsystem calls back.
void InstallRecordingSubsystemCalls()
{
    PlayerLoopSubsystemCalls& calls = GetPlayerLoopSubsystemCalls();
    calls.processCameraRequests = &RecordCall<"camera requests">;
    calls.asyncUploadStep = &RecordCall<"upload">;
    calls.updateScreen = &RecordCall<"screen">;
    calls.updatePreloading = &RecordCall<"preloading">;
    calls.updateReflectionProbes = &RecordCall<"probes">;
    calls.releaseTemporaryRenderTextures = &RecordCall<"temporary textures">;
    calls.deliverApplicationEvents = &RecordCall<"application events">;
    calls.updateProceduralMaterials = &RecordCall<"procedural materials">;
    calls.updateCustomRenderTextures = &RecordCall<"custom textures">;
    calls.resetRenderCaches = &RecordCall<"render caches">;
    calls.deliverPluginMessages = &RecordCall<"plug-in messages">;
    calls.renderBatchMode = &RecordCall<"batch render">;
    calls.reflectionProbesEndFrame = &RecordCall<"probes end">;
    calls.applyScreenChanges = &RecordCall<"screen changes">;
    calls.shaderEndFrame = &RecordCall<"shader end">;
    calls.renderOffscreenCameras = &RecordCall<"offscreen cameras">;
    calls.activateBackBuffer = &RecordCall<"back buffer">;
    calls.selectDisplay = &RecordDisplayCall<"select">;
    calls.renderCameras = &RecordDisplayCall<"cameras">;
    calls.drawSplashScreen = &RecordCall<"splash">;
}

// Both flags return to rendering on and batch mode off after the frame, so one case cannot leak
// into the next. The result is a copy, as the next run clears the shared list.
std::vector<std::string> RunFrameWithSubsystemCalls(bool renders, bool batchMode)
{
    SetRenderingEnabledForFrame(renders);
    SetBatchMode(batchMode);
    s_SubsystemCalls.clear();
    PlayerLoop();
    SetRenderingEnabledForFrame(true);
    SetBatchMode(false);
    return s_SubsystemCalls;
}
}

TEST_F(PlayerLoopPresentationTest, CorePhasesCallTheirSubsystemsOnlyOnceTheyAreInstalled)
{
    // The fixture emptied the subsystem calls, so this first frame has to get through without
    // them.
    EXPECT_TRUE(RunFrameWithSubsystemCalls(true, false).empty());
    InstallRecordingSubsystemCalls();

    const std::vector<std::string> beforeRender = {
        "camera requests", "upload", "screen", "preloading", "probes", "temporary textures", "application events",
        "procedural materials", "custom textures", "render caches", "plug-in messages"};
    // The back buffer and display 0 are selected a second time after the splash screen, so both
    // entries appear twice.
    const std::vector<std::string> render = {"offscreen cameras", "back buffer", "select 0", "cameras 0",
                                             "splash", "back buffer", "select 0"};
    const std::vector<std::string> afterRender = {"probes end", "screen changes", "shader end"};
    // The parts are vectors by value, so named lists and lists written in place can be mixed in
    // one call.
    auto join = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (const std::vector<std::string>& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    struct Case
    {
        bool renders;
        bool batchMode;
        std::vector<std::string> expected;
    };
    // The full frame expects 11 + 7 + 3 = 21 calls, the one without rendering 9 + 3 = 12 and batch
    // mode 11 + 3 = 14. The three calls of afterRender close each case, so that clean-up does not
    // depend on either flag.
    const Case cases[] = {
        {true, false, join({beforeRender, render, afterRender})},
        // Without rendering: no probe refresh, custom textures or rendering.
        {false, false,
         join({{"camera requests", "upload", "screen", "preloading", "temporary textures", "application events",
                "procedural materials", "render caches", "plug-in messages"},
               afterRender})},
        // Batch mode: no screen update, the batch-mode render step in place of the displays.
        {true, true,
         join({{"camera requests", "upload", "preloading", "probes", "temporary textures", "application events",
                "procedural materials", "custom textures", "render caches", "plug-in messages", "batch render"},
               afterRender})},
    };
    for (const Case& frame : cases)
        EXPECT_EQ(RunFrameWithSubsystemCalls(frame.renders, frame.batchMode), frame.expected)
            << "renders " << frame.renders << ", batch mode " << frame.batchMode;
}
