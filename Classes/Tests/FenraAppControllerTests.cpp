/*
 * Drives an application controller through launch, activation, resigning, frames and quitting, and
 * checks what reaches the player loop, the displays and the host window. The usual path is launch,
 * first activation, then the main queue's due tasks, which start the engine; after that, frames
 * come from display link ticks or from the application loop. The tests hook into frames through
 * the player loop's slots: one counts frames, and later suites add one that draws and one that
 * plays a script. Those hooks are plain functions, so counts, captured pixels and script progress
 * live in file-level variables that each run must reset. Runs of the loop end when an input quit
 * request leads to a handler that stops the loop.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "Classes/DisplayManager.h"
#include "Classes/FenraAppController.h"
#include "Classes/TouchInput.h"
#include "Classes/FullScreenMovie.h"
#include "Classes/GLESContexts.h"
#include "Classes/RenderPluginDelegate.h"
#include "Classes/Tests/TestAppControllers.h"
#include "Classes/UI/FenraView.h"
#include "Classes/PlatformPauseEvents.h"
#include "Classes/PlatformStartup.h"
#include "Platform/Host/ApplicationLoop.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/FrameTicker.h"
#include "Platform/Host/GameControllers.h"
#include "Platform/Host/HostWindow.h"
#include "Platform/EGL/EGLDisplaySurface.h"
#include "PlatformDependent/iPhonePlayer/PlatformInputHooks.h"
#include "Runtime/Misc/KeyNames.h"
#include "Platform/Host/MainTaskQueue.h"
#include "Platform/Host/NotificationCenter.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles/DisplaySurfacesGLES.h"
#include "Runtime/GfxDevice/opengles/GLESApi.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/RenderStateGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/InputManager.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerPause.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/ProcessExit.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Misc/Tests/ManagerTestSupport.h"
#include "Tests/Support/ScopedXvfb.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Tests/Support/CapturedRows.h"

namespace
{
// Counts the frames of the current test; SetUp puts it back to 0.
int s_Frames = 0;
// The frame's one slot: counts, and delivers the platform's events as the player loop's phase does.
void CountFrame()
{
    ++s_Frames;
    // Pause and resume messages are only queued by the controller and take effect here, so a test
    // that expects one delivered has to run a frame first.
    DeliverPendingApplicationEvents();
}

// Isolates each test from state that belongs to the whole process: the player loop's callbacks,
// the application loop, the main queue, the clock, the screen state and the screen manager.
class FenraAppControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The callback table is global, so it is saved here, emptied for the test and restored in
        // TearDown. With slot 0 alone in use, a frame does nothing but count and deliver events.
        m_SavedLoop = GetPlayerLoopCallbacks();
        GetPlayerLoopCallbacks() = {};
        GetPlayerLoopCallbacks().slots[0] = &CountFrame;
        s_Frames = 0;
        PlatformHost::ResetApplicationLoop();
        PlatformHost::ClearMainQueue();
        // A virtual clock replaces real time, so the tests give the same result on a slow machine.
        PlatformHost::SetVirtualClock(100.0);
        ResetPlatformScreenState();
        SetScreenManagerFactory(&CreateScreenManagerIPhone);
        InitializeScreenManager();
    }
    void TearDown() override
    {
        // The state is written directly because some tests end with the player paused, and no
        // further frame will come to deliver a resume message.
        SetPlayerPauseStateDirectly(kPlayerRunning);
        PlatformHost::ClearMainQueue();
        PlatformHost::ResetApplicationLoop();
        PlatformHost::ClearVirtualClock();
        GetPlayerLoopCallbacks() = m_SavedLoop;
        CleanupScreenManager();
        SetScreenManagerFactory(nullptr);
        ResetPlatformScreenState();
    }

    // Launch, the first activation and the scheduled start.
    void Start(TestController& controller)
    {
        // A fatal assertion in a helper leaves only the helper. The calling test runs on, with the
        // failure recorded.
        ASSERT_TRUE(controller.applicationDidFinishLaunching());
        controller.applicationDidBecomeActive();
        // Activation only schedules the start of the engine; it happens when this runs the queue.
        PlatformHost::RunDueMainQueueTasks();
        ASSERT_TRUE(IsEngineStarted());
    }

    // The managers are members, so they are in their slots before SetUp runs and stay there until
    // after TearDown, when the engine may still ask for them.
    ScopedManager<BuildSettings> m_Build{kBuildSettingsSlot};
    ScopedManager<PlayerSettings> m_Settings{kPlayerSettingsSlot};
    ScopedManager<InputManager> m_Input{kInputManagerSlot};
    PlayerLoopCallbacks m_SavedLoop;
};

TEST_F(FenraAppControllerTest, LaunchAndActivationPrintTheirLinesAndStartOnce)
{
    TestController controller;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(controller.applicationDidFinishLaunching());
    controller.applicationDidBecomeActive();
    // The application resigns and activates again while the first start is still waiting in the
    // queue. This must neither start the engine early nor schedule a second start.
    controller.applicationWillResignActive();
    controller.applicationDidBecomeActive();
    EXPECT_FALSE(IsEngineStarted());
    PlatformHost::RunDueMainQueueTasks();
    // The second pass over the queue would show a start that had been scheduled twice; the count
    // below stays at 1.
    PlatformHost::RunDueMainQueueTasks();

    EXPECT_EQ(1, controller.graphicsStarts);
    EXPECT_TRUE(IsEngineStarted());
    ASSERT_NE(nullptr, controller.fenraDisplayLink());
    EXPECT_TRUE(controller.fenraDisplayLink()->isValid());
    // "showGameUI" ran the first frame without presenting it.
    EXPECT_EQ(1, s_Frames);
    // Presenting is suppressed only for that first frame and must be allowed again when it is
    // over.
    EXPECT_FALSE(controller.isPresentSuppressed());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("-> applicationDidFinishLaunching()\n-> applicationDidBecomeActive()\n"));
    EXPECT_NE(std::string::npos, out.find("-> applicationWillResignActive()"));
}

TEST_F(FenraAppControllerTest, ResignWithBackgroundBehaviourZeroOrOnePausesAfterOneMoreFrame)
{
    for (int behaviour : {0, 1})
    {
        // The setting is changed before the controller starts, and each behaviour gets a
        // controller of its own, so nothing carries over between the two rounds.
        m_Settings->EditValues().iosAppInBackgroundBehavior = behaviour;
        TestController controller;
        Start(controller);
        const int framesBefore = s_Frames;

        // Resigning runs one frame itself, without waiting for a tick. That frame gives scripts
        // their pause message before frames stop.
        controller.applicationWillResignActive();
        EXPECT_EQ(framesBefore + 1, s_Frames) << behaviour;
        // The extra frame delivered the pause message.
        EXPECT_FALSE(IsPauseMessagePending()) << behaviour;
        EXPECT_TRUE(IsPlayerPaused()) << behaviour;
        EXPECT_TRUE(IsApplicationInactive());

        // The snapshot view is not made by the resign itself but by a task that it leaves in the
        // main queue.
        PlatformHost::RunDueMainQueueTasks();
        EXPECT_NE(nullptr, controller.snapshotView()) << behaviour;

        // Ticks while inactive run nothing but leave the display link running.
        controller.repaintDisplayLink();
        // The count is still one above the start, so the tick did not reach the player loop.
        EXPECT_EQ(framesBefore + 1, s_Frames);
        EXPECT_FALSE(controller.fenraDisplayLink()->isPaused());

        // The player leaves its paused state at once, but the resume message waits for a frame.
        // The next tick runs that frame, the second since `framesBefore`, and delivers it.
        controller.applicationDidBecomeActive();
        EXPECT_FALSE(IsPlayerPaused());
        EXPECT_TRUE(IsResumeMessagePending());
        PlatformHost::RunDueMainQueueTasks();
        EXPECT_EQ(nullptr, controller.snapshotView());
        controller.repaintDisplayLink();
        EXPECT_EQ(framesBefore + 2, s_Frames);
        EXPECT_FALSE(IsResumeMessagePending());
    }
}

TEST_F(FenraAppControllerTest, ResignWithBackgroundBehaviourTwoOrMinusOneOnlyTakesFocus)
{
    // With these two settings the resign runs no extra frame, queues no message and makes no
    // snapshot. The application still counts as inactive, so inactive and paused are separate
    // states.
    for (int behaviour : {2, -1})
    {
        m_Settings->EditValues().iosAppInBackgroundBehavior = behaviour;
        TestController controller;
        Start(controller);
        const int framesBefore = s_Frames;
        controller.applicationWillResignActive();
        PlatformHost::RunDueMainQueueTasks();
        EXPECT_EQ(framesBefore, s_Frames) << behaviour;
        EXPECT_FALSE(IsPlayerPaused()) << behaviour;
        EXPECT_FALSE(IsPauseMessagePending()) << behaviour;
        EXPECT_EQ(nullptr, controller.snapshotView()) << behaviour;
        EXPECT_TRUE(IsApplicationInactive());
    }
}

TEST_F(FenraAppControllerTest, AnEarlyBecomeActiveLeavesNoSnapshot)
{
    TestController controller;
    Start(controller);
    controller.applicationWillResignActive();
    // Both events arrive before the main queue runs, so the snapshot task left by the resign meets
    // an application that is active again and must leave no view behind.
    controller.applicationDidBecomeActive();
    PlatformHost::RunDueMainQueueTasks();
    EXPECT_EQ(nullptr, controller.snapshotView());
}

TEST_F(FenraAppControllerTest, APlayerAlreadyPausedStaysPausedAcrossResignAndBecomeActive)
{
    TestController controller;
    Start(controller);
    // This pause was made before the resign, so it isn't the controller's to undo: becoming active
    // queues no resume message and the player stays paused.
    controller.setPaused(true);
    controller.applicationWillResignActive();
    controller.applicationDidBecomeActive();
    EXPECT_TRUE(controller.paused());
    EXPECT_FALSE(IsResumeMessagePending());
}

TEST_F(FenraAppControllerTest, AMoviePausedBeforeTheResignIsAskedToPlayOnOnlyThen)
{
    struct CountingMovie : FullScreenMoviePlayback
    {
        int resumes = 0;
        void TryResume() override { ++resumes; }
        void ShowFrame() override {}
    } movie;
    // The pointer is registered globally while the movie is a local variable, so it has to be
    // cleared again before the test returns.
    SetCurrentFullScreenMovie(&movie);
    TestController controller;
    Start(controller);
    controller.applicationWillResignActive();
    controller.applicationDidBecomeActive();
    EXPECT_EQ(movie.resumes, 0) << "a pause that the resign made is undone by the resume message";
    // In this second round the player is paused before the resign. No resume message will follow,
    // so the controller asks the movie directly, and the count goes from 0 to 1.
    controller.setPaused(true);
    controller.applicationWillResignActive();
    controller.applicationDidBecomeActive();
    EXPECT_EQ(movie.resumes, 1);
    SetCurrentFullScreenMovie(nullptr);
    controller.applicationWillResignActive();
    controller.applicationDidBecomeActive();
    EXPECT_TRUE(controller.paused()) << "no movie: the player stays paused";
}

TEST_F(FenraAppControllerTest, OpenedURLsPostOnlyTheKeysThatHaveValues)
{
    TestController controller;
    std::vector<PlatformHost::Notification> posted;
    // The observer writes into the local `posted` and is removed by its token as soon as both URLs
    // are opened.
    const int token = PlatformHost::AddNotificationObserver(kFenraOnOpenURL, [&](const PlatformHost::Notification& n) {
        posted.push_back(n);
    });
    // A missing source or annotation must leave its key out altogether and not post an empty
    // value: the first URL gives one entry and the second gives three.
    EXPECT_TRUE(controller.applicationOpenURL("fenra://level/2", std::nullopt, std::nullopt));
    EXPECT_TRUE(controller.applicationOpenURL("fenra://x", std::string("mail"), std::string("note")));
    PlatformHost::RemoveNotificationObserver(token);

    ASSERT_EQ(2u, posted.size());
    EXPECT_EQ(&controller, posted[0].object);
    EXPECT_EQ((std::map<std::string, std::string>{{"url", "fenra://level/2"}}), posted[0].userInfo);
    EXPECT_EQ(3u, posted[1].userInfo.size());
    EXPECT_EQ("mail", posted[1].userInfo.at("sourceApplication"));
}

TEST_F(FenraAppControllerTest, TheFrameLimitRaisesTheQuitRequestAndTheFrameQuits)
{
    TestController controller;
    int quits = 0;
    // The handler takes the place of the real quit and stops the loop, so RunApplicationLoop
    // returns here and the test can count the calls.
    controller.quitHandler = [&] {
        ++quits;
        PlatformHost::StopApplicationLoop();
    };
    // The frame limit callback can't capture anything, so it reaches the input manager through a
    // static. It is assigned on a line of its own because a static's initialiser would run only
    // once and could keep a manager that no longer exists.
    static InputManager* s_Input;
    s_Input = m_Input.Get();
    // This call supplies the callback; the run ends after the 4 frames given on the command line,
    // not at the 0 passed here.
    PlatformHost::SetFrameLimit(0, [] { s_Input->SetQuitRequest(true); });
    const char* argv[] = {"player", "-frames", "4"};
    EXPECT_EQ(0, PlatformHost::RunApplicationLoop(3, argv, controller));

    // The quit request must lead to one quit and one shutdown, however many ticks might still come
    // before the loop stops.
    EXPECT_EQ(1, quits);
    EXPECT_EQ(1, controller.shutdowns);
    EXPECT_TRUE(IsApplicationInactive());
    // Four frames: the one of "showGameUI" and three ticks.
    EXPECT_EQ(4, s_Frames);
    EXPECT_EQ(3, PlatformHost::GetTotalTickCount());
}

// A subclass still replacing retired hooks: never called, each reported once the loop first addresses it.
class RetiredHooksController : public TestController
{
public:
    int retiredCalls = 0;

protected:
    // Returning null is harmless only because the hook isn't called. The counter shows it if that
    // ever changes.
    std::unique_ptr<FenraView> createFenraViewImpl() override
    {
        ++retiredCalls;
        return nullptr;
    }
    void createViewHierarchy() override { ++retiredCalls; }
};

TEST_F(FenraAppControllerTest, RetiredHooksAreReportedAsAssertionsAndNeverCalled)
{
    // Runs a controller through a short two-frame loop and returns what was printed to stderr. The
    // fatal part of the test stays outside, so the same run serves for both kinds of controller.
    const auto runLoop = [this](TestController& controller) {
        controller.quitHandler = [] { PlatformHost::StopApplicationLoop(); };
        static InputManager* s_Input;
        s_Input = m_Input.Get();
        PlatformHost::SetFrameLimit(0, [] { s_Input->SetQuitRequest(true); });
        const char* argv[] = {"player", "-frames", "2"};
        testing::internal::CaptureStderr();
        EXPECT_EQ(0, PlatformHost::RunApplicationLoop(3, argv, controller));
        return testing::internal::GetCapturedStderr();
    };
    {
        RetiredHooksController controller;
        const std::string errors = runLoop(controller);
        EXPECT_EQ(0, controller.retiredCalls);
        const size_t view = errors.find(
            "Assertion failed: createFenraViewImpl is deprecated and will not be called. Override createFenraView\n");
        const size_t hierarchy = errors.find(
            "Assertion failed: createViewHierarchy is deprecated and will not be implemented. Use createUI\n");
        EXPECT_NE(std::string::npos, view) << errors;
        EXPECT_NE(std::string::npos, hierarchy) << errors;
        // The reports come in a fixed order, the view hook before the hierarchy hook.
        EXPECT_LT(view, hierarchy);
        // This hook isn't replaced by the subclass, so it must not be reported.
        EXPECT_EQ(std::string::npos, errors.find("createViewHierarchyImpl")) << errors;
    }
    {
        // The control case: a controller that replaces none of the retired hooks prints no such
        // message.
        TestController controller;
        EXPECT_EQ(std::string::npos, runLoop(controller).find("deprecated"));
    }
}

TEST_F(FenraAppControllerTest, AStopRequestShutsDownAndDestroysTheDisplayLink)
{
    TestController controller;
    Start(controller);
    // A stop request acts within a single tick. The shutdown runs and the display link is
    // invalidated, which also takes its ticker away from the host.
    m_Input->SetStopRequest(true);
    controller.repaintDisplayLink();
    EXPECT_EQ(1, controller.shutdowns);
    EXPECT_FALSE(controller.fenraDisplayLink()->isValid());
    EXPECT_EQ(0, PlatformHost::GetFrameTickerCount());
}

TEST_F(FenraAppControllerTest, TerminateAndMemoryWarningEventsReachTheEngine)
{
    TestController controller;
    Start(controller);
    testing::internal::CaptureStdout();
    // Injected events wait in a queue and are delivered together below, in the order they were
    // injected.
    PlatformHost::InjectApplicationEvent(PlatformHost::ApplicationEvent::kDidReceiveMemoryWarning);
    PlatformHost::InjectApplicationEvent(PlatformHost::ApplicationEvent::kWillTerminate);
    PlatformHost::InjectApplicationEvent(PlatformHost::ApplicationEvent::kDidBecomeActive);
    // Termination ends the delivery: the call returns false, and the activation queued behind it
    // doesn't reach the controller.
    EXPECT_FALSE(PlatformHost::DeliverApplicationEvents(controller));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(1, controller.shutdowns);
    EXPECT_NE(std::string::npos,
              out.find("WARNING -> applicationDidReceiveMemoryWarning()\n-> applicationWillTerminate()\n"));
    EXPECT_EQ(std::string::npos, out.find("-> applicationDidBecomeActive()"));
}

// A file-level variable because the exit handler is a plain function. It starts at -1, which is
// neither success nor the expected 1.
int s_ExitStatus = -1;

TEST_F(FenraAppControllerTest, AGraphicsStartWithoutADevicePrintsItsLineAndExitsWithOne)
{
    // With the real handler in place the process would end inside StartEngineGraphics. The
    // replacement returns, so the function goes on and reports failure through its result as well.
    const ProcessExitHandler previous = SetProcessExitHandler([](int status) { s_ExitStatus = status; });
    s_ExitStatus = -1;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(StartEngineGraphics());
    // The real handler is back before the checks, so a later exit in the process works as usual.
    SetProcessExitHandler(previous);
    EXPECT_EQ(1, s_ExitStatus);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("   gfx device intialization failed\n"));
}
}

TEST_F(FenraAppControllerTest, OnlyOneOfThePauseMessagesIsPendingAtATime)
{
    // Queuing is tested here without a controller, and the messages are delivered by direct calls
    // instead of frames.
    QueuePauseMessage();
    EXPECT_TRUE(IsPauseMessagePending());
    SetPlayerPauseStateDirectly(kPlayerFullyPaused);
    // The pause message is still waiting, so the resume message is turned away, not queued behind
    // it.
    QueueResumeMessage();
    EXPECT_FALSE(IsResumeMessagePending());

    DeliverPendingApplicationEvents();
    EXPECT_FALSE(IsPauseMessagePending());
    // The queue is empty after the delivery, so the resume message is accepted now, and it in turn
    // keeps out the pause message queued next.
    QueueResumeMessage();
    EXPECT_TRUE(IsResumeMessagePending());
    QueuePauseMessage();
    EXPECT_FALSE(IsPauseMessagePending());
    DeliverPendingApplicationEvents();
    EXPECT_FALSE(IsResumeMessagePending());
}

TEST_F(FenraAppControllerTest, TheRenderingAPIChoiceMakesTheContextOfTheFirstLevelThatWorks)
{
    const int32_t apis[] = {11, 8};
    m_Build->EditValues().graphicsAPIs.assign(std::begin(apis), std::end(apis));
    TestController controller;
    // Lets this test controller try real contexts when it selects the API.
    controller.tryRealContexts = true;
    controller.selectRenderingAPI();
    EXPECT_EQ(apiOpenGLES3, FenraSelectedRenderingAPI());
    EXPECT_NE(nullptr, GetSelectedEAGLContext());
    EXPECT_EQ(nullptr, GetCurrentGLESContext()) << "left for the device to make current";
    // The selected context is held outside the controller, so it is released explicitly and
    // doesn't leak into the next test.
    ReleaseGLESSurfaces();
    EXPECT_EQ(nullptr, GetSelectedEAGLContext());
}

TEST_F(FenraAppControllerTest, TheEntryPointsReachTheControllerAndTheFrameRunsWithItsQuitChecks)
{
    // No controller exists yet, so these three calls have nothing to forward to and simply have to
    // return.
    PlatformGfxInited();
    PlatformFramerateChanged(60);
    PlatformPresent(nullptr);
    RunPlayerFrame(false);
    EXPECT_EQ(1, s_Frames) << "the player loop runs without a controller";

    TestController controller;
    // Repeated now that a controller exists, the same call reaches it and marks its graphics as
    // initialised.
    PlatformGfxInited();
    EXPECT_TRUE(controller.isGfxInitialized());
    Start(controller);
    // The argument and the loop's frame flag are opposites: true clears the flag, and false in the
    // next call sets it.
    RunPlayerFrame(true);
    EXPECT_FALSE(GetPlayerLoopFrameFlag());
    RunPlayerFrame(false);
    EXPECT_TRUE(GetPlayerLoopFrameFlag());
    EXPECT_EQ(0, controller.shutdowns);
    // RunPlayerFrame checks for stop and quit requests itself, so a frame that doesn't come from a
    // display link tick also shuts the engine down.
    m_Input->SetStopRequest(true);
    RunPlayerFrame(false);
    EXPECT_EQ(1, controller.shutdowns);
    EXPECT_FALSE(controller.fenraDisplayLink()->isValid());
}

namespace
{
// What the latest frame left behind, plus running totals of captures and resolves. The values are
// copies, because the tests check them after the controller and the device are gone.
struct FrameRecord
{
    int captures = 0;
    int resolved = 0;
    std::vector<uint8_t> lastCapture;
    std::vector<uint8_t> lastPresented;
    int width = 0, height = 0;
    // The screen's back buffer and its texture record's GL name after the frame's present.
    ScreenBackBuffer backBuffer;
    uint32_t backBufferName = 0;
};
// Filled by several plain callbacks, so it is shared at file level. A test has to clear it before
// it starts its loop.
FrameRecord s_Record;

class ResolveCounter : public RenderPluginDelegate
{
public:
    // The delegate is asked which methods it handles, so the counter below is called only because
    // this answers true for the resolved frame.
    bool respondsTo(Method method) const override { return method == kOnFrameResolved; }
    void onFrameResolved() override { ++s_Record.resolved; }
};

// The rendering phase: the back buffer cleared teal, every display rendered and
// presented, then what the main display's layer shows read back.
void RenderTealFrame()
{
    // Without a device there is nothing to draw, which lets the slot stay installed before
    // graphics start and after they shut down.
    GfxDeviceGLES* device = GetGfxDeviceGLES();
    if (device == nullptr)
        return;
    device->BeginFrame();
    const RenderSurfaceBase* back = device->GetBackBufferColorSurface();
    device->SetViewport({0, 0, back->width, back->height});
    const float teal[4] = {0, 0.5f, 0.5f, 1};
    device->Clear(kGfxClearAll, teal, 1.0f, 0);
    // Displays render and present inside this call, so the back buffer record and the pixels are
    // read only after it.
    RenderAllDisplays(true);
    s_Record.backBuffer = GetScreenManager()->GetBackBuffer();
    const TextureGLES* backBufferRecord = FindTextureRecord(s_Record.backBuffer.textureID);
    // A name of 0 means that no record was found for the back buffer's id.
    s_Record.backBufferName = backBufferRecord != nullptr ? backBufferRecord->name : 0;
    const int width = back->width, height = back->height;
    // Sizing the buffer for each frame also makes its length tell the frame's size, which
    // TealFrameReadBack relies on.
    s_Record.lastPresented.assign(size_t(width) * height * 4, 0);
    GLESBindFramebuffer(1, 0);
    device->GetApi().gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, s_Record.lastPresented.data());
}

// The row order is ignored here because the teal frame looks the same either way up. A picture
// with a top and a bottom would need it.
void RecordCapture(const uint8_t* rgba, int width, int height, bool, void*)
{
    ++s_Record.captures;
    s_Record.width = width;
    s_Record.height = height;
    s_Record.lastCapture.assign(rgba, rgba + size_t(width) * height * 4);
}
} // namespace

TEST_F(FenraAppControllerTest, EveryTickOfTheRealStartPresentsTheMainDisplayThroughThePlayerLoop)
{
    s_Record = {};
    const int32_t apis[] = {11};
    m_Build->EditValues().graphicsAPIs.assign(std::begin(apis), std::end(apis));
    // Slot 0 keeps counting frames while slot 1 draws them.
    GetPlayerLoopCallbacks().slots[1] = &RenderTealFrame;
    SetScreenCaptureCallback(&RecordCapture, nullptr);
    {
        // The controller's lifetime ends inside this block, before the capture callback is removed
        // and the record is checked.
        RenderingController controller;
        controller.renderDelegate = std::make_shared<ResolveCounter>();
        controller.quitHandler = [] { PlatformHost::StopApplicationLoop(); };
        static InputManager* s_Input;
        s_Input = m_Input.Get();
        PlatformHost::SetFrameLimit(0, [] { s_Input->SetQuitRequest(true); });
        const char* argv[] = {"player", "-frames", "3"};
        EXPECT_EQ(0, PlatformHost::RunApplicationLoop(3, argv, controller));
        EXPECT_FALSE(IsGfxDeviceCreated()) << "the quit shut graphics down";
    }
    SetScreenCaptureCallback(nullptr, nullptr);

    // Three frames: "showGameUI"'s, which is not presented, and two ticks, which are.
    EXPECT_EQ(3, s_Frames);
    EXPECT_EQ(2, s_Record.captures);
    EXPECT_EQ(2, s_Record.resolved);
    EXPECT_EQ(1280, s_Record.width);
    EXPECT_EQ(720, s_Record.height);
    ASSERT_EQ(s_Record.lastCapture.size(), s_Record.lastPresented.size());
    EXPECT_EQ(s_Record.lastCapture, s_Record.lastPresented) << "a uniform frame reads the same either way up";
    EXPECT_EQ(0, s_Record.lastPresented[0]);
    // 0.5 x 255 is 127.5, which may be stored as 127 or 128, hence the tolerance of 1.
    EXPECT_NEAR(s_Record.lastPresented[1], 128, 1);
    EXPECT_EQ(255, s_Record.lastPresented[3]);
    EXPECT_NE(0, s_Record.backBuffer.textureID);
    EXPECT_EQ(1280, s_Record.backBuffer.width) << "the presented surface's size";
    EXPECT_EQ(720, s_Record.backBuffer.height);
    EXPECT_FLOAT_EQ(1.0f / 1280.0f, s_Record.backBuffer.invWidth);
    EXPECT_FLOAT_EQ(1.0f / 720.0f, s_Record.backBuffer.invHeight);
    EXPECT_NE(0u, s_Record.backBufferName) << "the back buffer's record points at the display";
}

namespace
{
// The window test's script, one step a frame once the step's condition holds.
struct WindowScript
{
    // The number of the step that is waiting for its condition. It goes up by one each time a step
    // completes, so its final value tells how far the script came.
    int step = 0;
    int frames = 0;
    // The value -1 means that no exit has been recorded, which differs from the 0 that closing the
    // window must give.
    int exitStatus = -1;
    unsigned windowID = 0;
    // SDL's index of the virtual controller, or -1 while none is attached, so that the clean-up
    // knows whether there is anything to detach.
    int virtualController = -1;
    SDL_Joystick* joystick = nullptr;
    std::vector<int> touchPhases;
    bool mouseDownAtBegan = false;
    bool mouseUpAtEnded = false;
    int rebuiltWidth = 0, rebuiltHeight = 0;
    // The application events that the window's focus and minimising raised, as their notifications came.
    std::vector<std::string> lifecycle;
};
WindowScript s_Script;

// Borrowed from the fixture that is running. Each test sets it before the loop starts, because the
// script functions take no arguments.
InputManager* s_ScriptInput = nullptr;

// The event is taken by value to be stamped with the time. SDL_PushEvent copies it into the queue,
// so the local copy may go when this returns.
void PushSDLEvent(SDL_Event event)
{
    event.common.timestamp = SDL_GetTicks();
    SDL_PushEvent(&event);
}

void PushWindowEvent(SDL_WindowEventID id)
{
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    // The window's ID ties the event to the window under test, so it must be known before the
    // script runs.
    event.window.windowID = s_Script.windowID;
    event.window.event = uint8_t(id);
    PushSDLEvent(event);
}

// Press and release use the same point, 100, 50, so the touch they make doesn't move.
void PushMouseButton(bool pressed)
{
    SDL_Event event = {};
    event.type = pressed ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = s_Script.windowID;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = 100;
    event.button.y = 50;
    PushSDLEvent(event);
}

// The size is compared first, which also keeps the pixel reads away from an empty buffer before
// the first frame. At 1280 x 720 the buffer must hold 3,686,400 bytes. One pixel is enough to
// judge the colour because the whole frame was cleared to it.
bool TealFrameReadBack(int width, int height)
{
    const std::vector<uint8_t>& pixels = s_Record.lastPresented;
    return pixels.size() == size_t(width) * height * 4 && pixels[0] == 0 && std::abs(pixels[1] - 128) <= 1 &&
           pixels[3] == 255;
}

// Gives the phase only when there is one touch, so that -1 covers no touch, several touches and a
// failed lookup alike.
int LastTouchPhase()
{
    TouchRecord touch = {};
    return GetTouchCount() == 1 && GetTouch(0, touch) ? touch.phase : -1;
}

// Each frame: the step's condition, then the next event for the window system.
void RunWindowScript()
{
    InputManager& input = *s_ScriptInput;
    // A limit for a script that is stuck: if a condition never comes true, the run quits after 600
    // frames and the check of the step number shows where it stopped.
    if (++s_Script.frames > 600)
    {
        input.SetQuitRequest(true);
        return;
    }
    // A step returns while its condition doesn't hold, and so is tried again in the next frame. A
    // break means that it has sent its event and moves the script on by one.
    switch (s_Script.step)
    {
        case 0:
            if (!TealFrameReadBack(1280, 720))
                return;
            {
                SDL_Event key = {};
                key.type = SDL_KEYDOWN;
                key.key.windowID = s_Script.windowID;
                key.key.state = SDL_PRESSED;
                key.key.keysym.sym = SDLK_a;
                key.key.keysym.scancode = SDL_SCANCODE_A;
                PushSDLEvent(key);
            }
            break;
        case 1:
            // SDLK_a is the character code of "a", 97, and the engine uses the same code for the
            // key.
            if (!input.GetKey(97))
                return;
            PushMouseButton(true);
            break;
        case 2:
            if (LastTouchPhase() != 0)
                return;
            s_Script.touchPhases.push_back(0);
            // The mouse button is sampled in the same frame as the touch phase, because the check
            // is that the two agree within one frame.
            s_Script.mouseDownAtBegan = input.GetKey(kFirstMouseButtonKeyCode);
            PushMouseButton(false);
            break;
        case 3:
            if (LastTouchPhase() != 3)
                return;
            s_Script.touchPhases.push_back(3);
            // GetKeyUp tells of the release itself, so it has to be asked in the frame in which
            // the touch ends.
            s_Script.mouseUpAtEnded = input.GetKeyUp(kFirstMouseButtonKeyCode);
            SDL_SetWindowSize(SDL_GetWindowFromID(s_Script.windowID), 800, 600);
            break;
        case 4:
        {
            const FenraDisplaySurfaceBase* surface = GetMainDisplaySurface();
            // Two conditions on purpose: the surface has been rebuilt at the new size, and a frame
            // of that size has been drawn and read back. The surface alone could be ahead of the
            // first frame in it.
            if (surface == nullptr || surface->systemW != 800 || surface->systemH != 600 || !TealFrameReadBack(800, 600))
                return;
            s_Script.rebuiltWidth = int(surface->systemW);
            s_Script.rebuiltHeight = int(surface->systemH);
            // SDL's arguments are the controller type, then 6 axes, 15 buttons and no hats.
            s_Script.virtualController = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
            break;
        }
        case 5:
            // Attaching only queues the news; the host lists the controller in a later pass, so
            // the script waits for that before it presses a button.
            if (PlatformHost::GetGameControllers().empty())
                return;
            s_Script.joystick = SDL_JoystickOpen(s_Script.virtualController);
            SDL_JoystickSetVirtualButton(s_Script.joystick, SDL_CONTROLLER_BUTTON_A, 1);
            break;
        case 6:
            // SDL's button A arrives in the engine as button 14 of joystick 1.
            if (!input.GetKey(InputGetKeyCodeForName("joystick 1 button 14")))
                return;
            // All six events are queued at once, because no frames run while the application is
            // inactive and the script couldn't send the later ones. The first two give a resign
            // and an activation, minimising gives a resign and a move to the background, the focus
            // loss after it adds nothing, and the last two bring the application back.
            for (SDL_WindowEventID id : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_MINIMIZED,
                                         SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED})
                PushWindowEvent(id);
            break;
        case 7:
            // Frames run again once the application is active.
            if (s_Script.lifecycle.size() < 6 || IsApplicationInactive())
                return;
            // Closing is the last event. Step 8 has no case of its own, so the script then idles
            // until the quit arrives.
            PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
            break;
        default: return;
    }
    ++s_Script.step;
}

// Stands in for the end of the process: it keeps the status and stops the loop, so that
// RunApplicationLoopPass returns false and the test gets to its checks.
void RecordExit(int status)
{
    s_Script.exitStatus = status;
    PlatformHost::StopApplicationLoop();
}
} // namespace

// Its own suite: the window system's EGL display lives in this test's process only.
class HostWindowUnderXvfb : public FenraAppControllerTest
{
};

TEST_F(HostWindowUnderXvfb, AWindowShowsTheFrameAndItsKeysMouseResizeControllerAndCloseReachTheEngine)
{
    // The server lives as long as this variable, so it is still there when the windowing is
    // stopped near the end of the test.
    ScopedXvfb xvfb;
    if (!xvfb.found)
        GTEST_SKIP() << kXvfbMissing;
    ASSERT_FALSE(xvfb.display.empty()) << "Xvfb did not start";
    // SDL reads this variable when its video starts, so it has to be set before
    // StartHostWindowing.
    setenv("DISPLAY", xvfb.display.c_str(), 1);
    const char* batch[] = {"player", "-batchmode"};
    EXPECT_FALSE(PlatformHost::StartHostWindowing(2, batch)) << "no window in batch mode, display or not";
    const char* windowed[] = {"player"};
    ASSERT_TRUE(PlatformHost::StartHostWindowing(1, windowed));

    s_Record = {};
    // The reset comes before the observers are registered and the window is made, since both write
    // into this state.
    s_Script = {};
    s_ScriptInput = m_Input.Get();
    const int32_t apis[] = {11};
    m_Build->EditValues().graphicsAPIs.assign(std::begin(apis), std::end(apis));
    GetPlayerLoopCallbacks().slots[1] = &RenderTealFrame;
    GetPlayerLoopCallbacks().slots[2] = &RunWindowScript;
    // These connect the window system's keys and quit event with the engine's input; without them
    // the script's key step and its close would have no effect.
    PlatformHost::SetHostKeyHandler(&InputSetKeyState);
    PlatformHost::SetHostQuitHandler(&RaiseInputQuitRequest);
    std::vector<int> observers;
    for (const char* name : {PlatformHost::kApplicationWillResignActiveNotification, PlatformHost::kApplicationDidBecomeActiveNotification,
                             PlatformHost::kApplicationDidEnterBackgroundNotification,
                             PlatformHost::kApplicationWillEnterForegroundNotification})
        observers.push_back(PlatformHost::AddNotificationObserver(
            name, [](const PlatformHost::Notification& posted) { s_Script.lifecycle.push_back(posted.name); }));
    // The exit triggered by closing the window would otherwise end the test process.
    const ProcessExitHandler previousExit = SetProcessExitHandler(&RecordExit);
    testing::internal::CaptureStdout();
    {
        // The block destroys the controller, and with it the view and its window, before the
        // window is looked up again below.
        RenderingController controller;
        ASSERT_TRUE(controller.applicationDidFinishLaunching());
        // The window opens with the main display's layer, at graphics start.
        controller.applicationDidBecomeActive();
        PlatformHost::RunDueMainQueueTasks();
        ASSERT_NE(nullptr, controller.fenraView()->hostWindow());
        // The ID is kept as a number because the script needs it in its events and the test still
        // needs it after the window is gone.
        s_Script.windowID = PlatformHost::GetHostWindowID(controller.fenraView()->hostWindow());
        // Passes are run directly, since launch and activation were already done by hand above.
        while (PlatformHost::RunApplicationLoopPass(controller))
        {
        }
        // The joystick is closed before its device is detached. Both are checked first because a
        // script that stopped early may have made neither.
        if (s_Script.joystick != nullptr)
            SDL_JoystickClose(s_Script.joystick);
        if (s_Script.virtualController >= 0)
            SDL_JoystickDetachVirtual(s_Script.virtualController);
    }
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(nullptr, SDL_GetWindowFromID(s_Script.windowID)) << "the view destroyed its SDL window with it";
    SetProcessExitHandler(previousExit);
    for (int observer : observers)
        PlatformHost::RemoveNotificationObserver(observer);
    PlatformHost::SetHostKeyHandler(nullptr);
    PlatformHost::SetHostQuitHandler(nullptr);
    PlatformHost::GetGameControllers().clear();
    // The main context belongs to the window system's EGL display, so it goes before the windowing
    // that holds the connection.
    egl::DestroyMainContext();
    PlatformHost::StopHostWindowing();
    EXPECT_EQ(0u, SDL_WasInit(0)) << "stopping the windowing ends every SDL subsystem";

    EXPECT_NE(std::string::npos, printed.find("Host window: SDL2 1280x720\n"));
    // Steps 0 to 7 all completed, which leaves the counter at 8.
    EXPECT_EQ(8, s_Script.step) << "the script stopped there, after " << s_Script.frames << " frames";
    // The launch's own activation came before the observers'; the second focus loss comes while minimised.
    const std::vector<std::string> lifecycle = {
        PlatformHost::kApplicationWillResignActiveNotification,  PlatformHost::kApplicationDidBecomeActiveNotification,
        PlatformHost::kApplicationWillResignActiveNotification,  PlatformHost::kApplicationDidEnterBackgroundNotification,
        PlatformHost::kApplicationWillEnterForegroundNotification, PlatformHost::kApplicationDidBecomeActiveNotification};
    EXPECT_EQ(lifecycle, s_Script.lifecycle) << "focus and minimising raise the application's events";
    EXPECT_NE(std::string::npos, printed.find("-> applicationWillResignActive()\n")) << printed;
    EXPECT_NE(std::string::npos, printed.find("-> applicationDidEnterBackground()\n")) << printed;
    EXPECT_EQ((std::vector<int>{0, 3}), s_Script.touchPhases);
    EXPECT_TRUE(s_Script.mouseDownAtBegan) << "the began touch holds mouse button 0";
    EXPECT_TRUE(s_Script.mouseUpAtEnded) << "the ended touch lets it go";
    EXPECT_EQ(800, s_Script.rebuiltWidth);
    EXPECT_EQ(600, s_Script.rebuiltHeight);
    EXPECT_EQ(0, s_Script.exitStatus) << "closing the window quits with status 0";
}

namespace
{
// A frame as the present captured it.
struct CapturedFrame
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // Equality covers both sizes and each byte of the pixels, so frames match only if they are
    // identical.
    bool operator==(const CapturedFrame&) const = default;
};

// The resize run's state. The capture runs where the device presents (the
// render thread when there is one); the main thread reads the frames once
// the device is gone.
struct ResizeRun
{
    std::vector<std::pair<int, int>> sizes;
    size_t nextSize = 0;
    // Starts at the size with which the window opens, so the first comparison with the surface
    // holds before any resize was asked for.
    std::pair<int, int> requested = {1280, 720};
    int scenes = 0;
    unsigned windowID = 0;
    // Set when a requested size brought no size event, so that a silent window system is reported
    // as such and not as a wrong frame.
    bool eventMissing = false;
    bool threaded = false;
    bool lastSizeRebuilt = false;
    std::vector<CapturedFrame> frames;
};
ResizeRun s_Resize;

// The rows are put in top-down order whichever way the device hands them over, so frames from the
// two runs can be compared byte by byte.
void CaptureResizeFrame(const uint8_t* rgba, int width, int height, bool bottomUp, void*)
{
    std::vector<uint8_t> frame;
    AssignTopDownRows(frame, rgba, width, height, bottomUp);
    s_Resize.frames.push_back({width, height, std::move(frame)});
}

// A scene that moves: each frame its own background and a white block that
// steps across the target, drawn through the device the engine uses.
void RenderMovingScene()
{
    const FenraDisplaySurfaceBase* surface = GetMainDisplaySurface();
    // A zero target width means that no surface has been built yet. Leaving here also keeps the
    // scene number unchanged, so only drawn frames are counted.
    if (!IsGfxDeviceCreated() || surface == nullptr || surface->targetW == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    // All that is drawn follows from this number and the target size, which is why two separate
    // runs with the same sizes give the same frames.
    const int scene = s_Resize.scenes++;
    s_Resize.threaded = GetGfxThreadingMode() == kGfxThreadingModeThreaded;
    const int width = int(surface->targetW), height = int(surface->targetH);
    // The frame may have been opened already, and it must not be opened twice.
    if (!device.IsInsideFrame())
        device.BeginFrame();
    device.SetViewport({0, 0, width, height});
    device.DisableScissor();
    // Scene 3 gets red 48/255 and blue (255 - 24)/255 = 231/255. Green stays at 0.25, so no
    // background can be mistaken for the white block.
    const float background[4] = {float(scene * 16 % 256) / 255.0f, 0.25f, float(255 - scene * 8 % 256) / 255.0f, 1};
    device.Clear(kGfxClearAll, background, 1.0f, 0);
    // The remainder keeps the 100 x 80 block wholly inside the target: at 640 x 400, scene 20 puts
    // it at 740 % 540 = 200 and 460 % 320 = 140. The target has to be larger than the block, or
    // the remainder would have a zero or negative divisor.
    device.SetScissorRect({(scene * 37) % (width - 100), (scene * 23) % (height - 80), 100, 80});
    const float white[4] = {1, 1, 1, 1};
    device.Clear(kGfxClearColor, white, 1.0f, 0);
    device.DisableScissor();
    RenderAllDisplays(true);
}

// Once the last size asked for is the surface's, the window takes the next;
// the run waits until its size event is queued, so that the next loop pass
// delivers it whatever the server's pace.
void ResizeWindowEachFrame()
{
    const FenraDisplaySurfaceBase* surface = GetMainDisplaySurface();
    // The launch's first frame is drawn before the window shows.
    if (s_Resize.scenes < 2 || surface == nullptr || int(surface->systemW) != s_Resize.requested.first ||
        int(surface->systemH) != s_Resize.requested.second)
        return;
    if (s_Resize.nextSize == s_Resize.sizes.size())
    {
        // The frame rebuilt for the last size is not presented; the next one is, and ends the run.
        s_ScriptInput->SetQuitRequest(s_Resize.lastSizeRebuilt);
        s_Resize.lastSizeRebuilt = true;
        return;
    }
    // From now on the check at the top holds the script back until the surface has this new size.
    s_Resize.requested = s_Resize.sizes[s_Resize.nextSize++];
    SDL_SetWindowSize(SDL_GetWindowFromID(s_Resize.windowID), s_Resize.requested.first, s_Resize.requested.second);
    // With a delay of 1 ms in each round, this gives the server about five seconds before the run
    // is given up.
    for (int attempt = 0; attempt < 5000; ++attempt)
    {
        // Pumping moves the window system's events into SDL's queue, and peeking looks at them
        // without taking them out, so the application loop still receives the size event.
        SDL_PumpEvents();
        SDL_Event events[32];
        const int count = SDL_PeepEvents(events, 32, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
        // Both dimensions are compared, so an event left over from an earlier size is not taken
        // for the one awaited.
        for (int i = 0; i < count; ++i)
            if (events[i].window.event == SDL_WINDOWEVENT_SIZE_CHANGED && events[i].window.data1 == s_Resize.requested.first &&
                events[i].window.data2 == s_Resize.requested.second)
                return;
        SDL_Delay(1);
    }
    s_Resize.eventMissing = true;
    s_ScriptInput->SetQuitRequest(true);
}
} // namespace

// Its own suite: the window system's EGL display lives in this test's process only.
class ThreadedResizeUnderXvfb : public FenraAppControllerTest
{
protected:
    // Runs the resizing window to its end with the given arguments and gives its frames.
    // Each run has a server of its own: one that lost its last client resets
    // and may refuse the next for a while.
    std::vector<CapturedFrame> RunResizing(const ScopedXvfb& xvfb, std::vector<const char*> arguments)
    {
        // An ASSERT can't be used in a function that returns a value, so the failure is added by
        // hand and an empty result is returned.
        if (xvfb.display.empty())
        {
            ADD_FAILURE() << "Xvfb did not start";
            return {};
        }
        setenv("DISPLAY", xvfb.display.c_str(), 1);
        // This runs twice within one test, so the loop's state from the first run is cleared here
        // instead of in SetUp.
        PlatformHost::ResetApplicationLoop();
        // The threading mode comes from the arguments and has to be settled before launch and
        // activation create the device.
        ParseCommandLine(int(arguments.size()), arguments.data());
        SetGraphicsThreadingModeFromCommandLine();
        const char* windowed[] = {"player"};
        EXPECT_TRUE(PlatformHost::StartHostWindowing(1, windowed));
        s_Resize = {};
        // Neighbouring sizes differ, and the first differs from the opening 1280 x 720, so each
        // entry causes a real resize. Some sizes come back later in the list, with a different
        // scene drawn in them.
        s_Resize.sizes = {{800, 500}, {1280, 720}, {1024, 576}, {640, 400}, {960, 540},
                          {800, 500}, {1100, 700}, {720, 720}, {1280, 720}, {800, 500}};
        s_ScriptInput = m_Input.Get();
        // The first run ended by raising this request. Left set, it would end the second run at
        // once.
        s_ScriptInput->SetQuitRequest(false);
        s_Script = {};
        const int32_t apis[] = {11};
        m_Build->EditValues().graphicsAPIs.assign(std::begin(apis), std::end(apis));
        GetPlayerLoopCallbacks().slots[1] = &RenderMovingScene;
        GetPlayerLoopCallbacks().slots[2] = &ResizeWindowEachFrame;
        SetScreenCaptureCallback(&CaptureResizeFrame, nullptr);
        const ProcessExitHandler previousExit = SetProcessExitHandler(&RecordExit);
        {
            RenderingController controller;
            EXPECT_TRUE(controller.applicationDidFinishLaunching());
            controller.applicationDidBecomeActive();
            PlatformHost::RunDueMainQueueTasks();
            EXPECT_NE(nullptr, controller.fenraView()->hostWindow());
            // The check above doesn't stop the function, so the pointer is tested again before it
            // is used.
            if (controller.fenraView()->hostWindow() != nullptr)
            {
                s_Resize.windowID = PlatformHost::GetHostWindowID(controller.fenraView()->hostWindow());
                while (PlatformHost::RunApplicationLoopPass(controller))
                {
                }
            }
        }
        SetProcessExitHandler(previousExit);
        SetScreenCaptureCallback(nullptr, nullptr);
        egl::DestroyMainContext();
        PlatformHost::StopHostWindowing();
        // A command line without options puts the threading mode back, so that later tests don't
        // inherit the render thread.
        const char* plain[] = {"FenraClassesTests"};
        ParseCommandLine(1, plain);
        SetGraphicsThreadingModeFromCommandLine();
        EXPECT_FALSE(s_Resize.eventMissing) << "the window system sent no size event";
        EXPECT_EQ(s_Resize.nextSize, s_Resize.sizes.size()) << "the run stopped there";
        // Only the frames are moved out. The sizes and the threaded flag stay in s_Resize, where
        // the test reads them after each run.
        return std::move(s_Resize.frames);
    }
};

// The render thread presents each frame at the size it was drawn at, whatever
// the main thread is rebuilding meanwhile: every frame is the direct device's.
TEST_F(ThreadedResizeUnderXvfb, EachFrameOfAResizedWindowIsTheDirectDevicesFrame)
{
    std::vector<CapturedFrame> direct;
    {
        ScopedXvfb xvfb;
        if (!xvfb.found)
            GTEST_SKIP() << kXvfbMissing;
        direct = RunResizing(xvfb, {"player"});
    }
    // This has to be read before the second run, which resets s_Resize. It shows that the
    // reference frames really came from the direct device.
    EXPECT_FALSE(s_Resize.threaded);
    // The temporary server lives until the end of this full statement, so it is there for the
    // whole run and gone afterwards.
    const std::vector<CapturedFrame> threaded = RunResizing(ScopedXvfb(), {"player", "-force-gfx-mt"});
    EXPECT_TRUE(s_Resize.threaded);

    // The first frame, then one for each size: the frame rebuilt for a size is not presented.
    ASSERT_EQ(direct.size(), s_Resize.sizes.size() + 1);
    for (size_t i = 1; i < direct.size(); ++i)
    {
        // Frame 0 belongs to the opening size, so frame i goes with sizes[i - 1]: frame 1 must be
        // 800 x 500.
        EXPECT_EQ(direct[i].width, s_Resize.sizes[i - 1].first) << "frame " << i;
        EXPECT_EQ(direct[i].height, s_Resize.sizes[i - 1].second) << "frame " << i;
    }
    // Each frame shows the whole block: 100 x 80 white pixels on a background that is never white.
    for (size_t i = 0; i < direct.size(); ++i)
    {
        size_t white = 0;
        for (size_t pixel = 0; pixel + 3 < direct[i].rgba.size(); pixel += 4)
            white += direct[i].rgba[pixel] == 255 && direct[i].rgba[pixel + 1] == 255 && direct[i].rgba[pixel + 2] == 255;
        // A block that was cut off, or stretched by a present at the wrong size, would change this
        // count of 8000.
        EXPECT_EQ(white, 100u * 80u) << "frame " << i;
    }
    // An equal number of frames has to be certain before the loop below indexes both lists with
    // the same i.
    ASSERT_EQ(threaded.size(), direct.size());
    for (size_t i = 0; i < direct.size(); ++i)
    {
        // The sizes are compared separately before the whole frame, so that a failure tells a
        // wrong size from wrong pixels.
        EXPECT_EQ(threaded[i].width, direct[i].width) << "frame " << i;
        EXPECT_EQ(threaded[i].height, direct[i].height) << "frame " << i;
        EXPECT_TRUE(threaded[i] == direct[i]) << "frame " << i << " differs from the direct device's";
    }
}
