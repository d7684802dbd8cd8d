#include <gtest/gtest.h>

#include "Classes/DisplayManager.h"
#include "Classes/FenraAppController.h"
#include "Classes/GLESContexts.h"
#include "Classes/RenderPluginDelegate.h"
#include "Classes/PlatformPauseHooks.h"
#include "Classes/PlatformStartup.h"
#include "Platform/Host/ApplicationLoop.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/FrameTicker.h"
#include "Platform/Host/MainTaskQueue.h"
#include "Platform/Host/NotificationCenter.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles/DisplaySurfacesGLES.h"
#include "Runtime/GfxDevice/opengles/GLESApi.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/InputManager.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerPause.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/ProcessExit.h"
#include "Runtime/Misc/Tests/ManagerTestSupport.h"
#include "Runtime/Objects/ManagerSlots.h"

namespace
{
int s_Frames = 0;
// The frame's one slot: counts, and delivers the platform's events as the player loop's phase does.
void CountFrame()
{
    ++s_Frames;
    DeliverPendingApplicationEvents();
}

// The controller without the engine: the start-up and shutdown are counted.
class TestController : public FenraAppController
{
public:
    int graphicsStarts = 0;
    int shutdowns = 0;

protected:
    bool startEngineWithoutGraphics(const char*) override
    {
        SetUpScreenOrientations();
        return true;
    }
    bool startEngineGraphics() override
    {
        ++graphicsStarts;
        return true;
    }
    bool finishEngineStart() override { return true; }
    void shutdownEngine() override { ++shutdowns; }
    // No context is made: these tests draw nothing.
    bool tryRenderingAPI(int api) override { return tryRealContexts ? FenraAppController::tryRenderingAPI(api) : api != apiMetal; }

public:
    bool tryRealContexts = false;
};

class FenraAppControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedLoop = GetPlayerLoopCallbacks();
        GetPlayerLoopCallbacks() = {};
        GetPlayerLoopCallbacks().slots[0] = &CountFrame;
        s_Frames = 0;
        PlatformHost::ResetApplicationLoop();
        PlatformHost::ClearMainQueue();
        PlatformHost::SetVirtualClock(100.0);
        ResetPlatformScreenState();
        SetScreenManagerFactory(&CreateScreenManagerIPhone);
        InitializeScreenManager();
    }
    void TearDown() override
    {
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
        ASSERT_TRUE(controller.applicationDidFinishLaunching());
        controller.applicationDidBecomeActive();
        PlatformHost::RunDueMainQueueTasks();
        ASSERT_TRUE(IsEngineStarted());
    }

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
    controller.applicationWillResignActive();
    controller.applicationDidBecomeActive();
    EXPECT_FALSE(IsEngineStarted());
    PlatformHost::RunDueMainQueueTasks();
    PlatformHost::RunDueMainQueueTasks();

    EXPECT_EQ(1, controller.graphicsStarts);
    EXPECT_TRUE(IsEngineStarted());
    ASSERT_NE(nullptr, controller.fenraDisplayLink());
    EXPECT_TRUE(controller.fenraDisplayLink()->isValid());
    // "showGameUI" ran the first frame without presenting it.
    EXPECT_EQ(1, s_Frames);
    EXPECT_FALSE(controller.isPresentSuppressed());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("-> applicationDidFinishLaunching()\n-> applicationDidBecomeActive()\n"));
    EXPECT_NE(std::string::npos, out.find("-> applicationWillResignActive()"));
}

TEST_F(FenraAppControllerTest, ResignWithBackgroundBehaviourZeroOrOnePausesAfterOneMoreFrame)
{
    for (int behaviour : {0, 1})
    {
        m_Settings->EditValues().iosAppInBackgroundBehavior = behaviour;
        TestController controller;
        Start(controller);
        const int framesBefore = s_Frames;

        controller.applicationWillResignActive();
        EXPECT_EQ(framesBefore + 1, s_Frames) << behaviour;
        // The extra frame delivered the pause message.
        EXPECT_FALSE(IsPauseMessagePending()) << behaviour;
        EXPECT_TRUE(IsPlayerPaused()) << behaviour;
        EXPECT_TRUE(IsApplicationInactive());

        PlatformHost::RunDueMainQueueTasks();
        EXPECT_NE(nullptr, controller.snapshotView()) << behaviour;

        // Ticks while inactive run nothing but leave the display link running.
        controller.repaintDisplayLink();
        EXPECT_EQ(framesBefore + 1, s_Frames);
        EXPECT_FALSE(controller.fenraDisplayLink()->isPaused());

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
    controller.applicationDidBecomeActive();
    PlatformHost::RunDueMainQueueTasks();
    EXPECT_EQ(nullptr, controller.snapshotView());
}

TEST_F(FenraAppControllerTest, APlayerAlreadyPausedStaysPausedAcrossResignAndBecomeActive)
{
    TestController controller;
    Start(controller);
    controller.setPaused(true);
    controller.applicationWillResignActive();
    controller.applicationDidBecomeActive();
    EXPECT_TRUE(controller.paused());
    EXPECT_FALSE(IsResumeMessagePending());
}

TEST_F(FenraAppControllerTest, OpenedURLsPostOnlyTheKeysThatHaveValues)
{
    TestController controller;
    std::vector<PlatformHost::Notification> posted;
    const int token = PlatformHost::AddNotificationObserver(kFenraOnOpenURL, [&](const PlatformHost::Notification& n) {
        posted.push_back(n);
    });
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
    controller.quitHandler = [&] {
        ++quits;
        PlatformHost::StopApplicationLoop();
    };
    static InputManager* s_Input;
    s_Input = m_Input.Get();
    PlatformHost::SetFrameLimit(0, [] { s_Input->SetQuitRequest(true); });
    const char* argv[] = {"player", "-frames", "4"};
    EXPECT_EQ(0, PlatformHost::RunApplicationLoop(3, argv, controller));

    EXPECT_EQ(1, quits);
    EXPECT_EQ(1, controller.shutdowns);
    EXPECT_TRUE(IsApplicationInactive());
    // Four frames: the one of "showGameUI" and three ticks.
    EXPECT_EQ(4, s_Frames);
    EXPECT_EQ(3, PlatformHost::GetTotalTickCount());
}

TEST_F(FenraAppControllerTest, AStopRequestShutsDownAndDestroysTheDisplayLink)
{
    TestController controller;
    Start(controller);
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
    PlatformHost::InjectApplicationEvent(PlatformHost::ApplicationEvent::kDidReceiveMemoryWarning);
    PlatformHost::InjectApplicationEvent(PlatformHost::ApplicationEvent::kWillTerminate);
    PlatformHost::InjectApplicationEvent(PlatformHost::ApplicationEvent::kDidBecomeActive);
    EXPECT_FALSE(PlatformHost::DeliverApplicationEvents(controller));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(1, controller.shutdowns);
    EXPECT_NE(std::string::npos,
              out.find("WARNING -> applicationDidReceiveMemoryWarning()\n-> applicationWillTerminate()\n"));
    EXPECT_EQ(std::string::npos, out.find("-> applicationDidBecomeActive()"));
}

int s_ExitStatus = -1;

TEST_F(FenraAppControllerTest, AGraphicsStartWithoutADevicePrintsItsLineAndExitsWithOne)
{
    const ProcessExitHandler previous = SetProcessExitHandler([](int status) { s_ExitStatus = status; });
    s_ExitStatus = -1;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(StartEngineGraphics());
    SetProcessExitHandler(previous);
    EXPECT_EQ(1, s_ExitStatus);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("   gfx device intialization failed\n"));
}
}

TEST_F(FenraAppControllerTest, OnlyOneOfThePauseMessagesIsPendingAtATime)
{
    QueuePauseMessage();
    EXPECT_TRUE(IsPauseMessagePending());
    SetPlayerPauseStateDirectly(kPlayerFullyPaused);
    QueueResumeMessage();
    EXPECT_FALSE(IsResumeMessagePending());

    DeliverPendingApplicationEvents();
    EXPECT_FALSE(IsPauseMessagePending());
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
    controller.tryRealContexts = true;
    controller.selectRenderingAPI();
    EXPECT_EQ(apiOpenGLES3, FenraSelectedRenderingAPI());
    EXPECT_NE(nullptr, GetSelectedEAGLContext());
    EXPECT_EQ(nullptr, GetCurrentGLESContext()) << "left for the device to make current";
    ReleaseGLESSurfaces();
    EXPECT_EQ(nullptr, GetSelectedEAGLContext());
}

TEST_F(FenraAppControllerTest, TheEntryPointsReachTheControllerAndTheFrameRunsWithItsQuitChecks)
{
    PlatformGfxInited();
    PlatformFramerateChanged(60);
    PlatformPresent(nullptr);
    RunPlayerFrame(false);
    EXPECT_EQ(1, s_Frames) << "the player loop runs without a controller";

    TestController controller;
    PlatformGfxInited();
    EXPECT_TRUE(controller.isGfxInitialized());
    Start(controller);
    RunPlayerFrame(true);
    EXPECT_FALSE(GetPlayerLoopFrameFlag());
    RunPlayerFrame(false);
    EXPECT_TRUE(GetPlayerLoopFrameFlag());
    EXPECT_EQ(0, controller.shutdowns);
    m_Input->SetStopRequest(true);
    RunPlayerFrame(false);
    EXPECT_EQ(1, controller.shutdowns);
    EXPECT_FALSE(controller.fenraDisplayLink()->isValid());
}

namespace
{
// The controller with a real OpenGL ES device: graphics start and stop as the
// engine's do, without the data folder.
class RenderingController : public TestController
{
public:
    RenderingController() { tryRealContexts = true; }

protected:
    bool startEngineGraphics() override
    {
        RegisterGfxDeviceGLES();
        const GfxDeviceStartInfo info = {FenraSelectedRenderingAPI(), true, false, false, 1};
        if (InitializeGfxDevice(info) == nullptr)
            return false;
        PlatformGfxInited();
        return true;
    }
    void shutdownEngine() override
    {
        TestController::shutdownEngine();
        DestroyDisplayRenderBuffers();
        DestroyGfxDevice();
    }
};

struct FrameRecord
{
    int captures = 0;
    int resolved = 0;
    std::vector<uint8_t> lastCapture;
    std::vector<uint8_t> lastPresented;
    int width = 0, height = 0;
};
FrameRecord s_Record;

class ResolveCounter : public RenderPluginDelegate
{
public:
    bool respondsTo(Method method) const override { return method == kOnFrameResolved; }
    void onFrameResolved() override { ++s_Record.resolved; }
};

// The rendering phase: the back buffer cleared teal, every display rendered and
// presented, then what the main display's layer shows read back.
void RenderTealFrame()
{
    GfxDeviceGLES* device = GetGfxDeviceGLES();
    if (device == nullptr)
        return;
    device->BeginFrame();
    const RenderSurfaceBase* back = device->GetBackBufferColorSurface();
    device->SetViewport({0, 0, back->width, back->height});
    const float teal[4] = {0, 0.5f, 0.5f, 1};
    device->Clear(kGfxClearAll, teal, 1.0f, 0);
    RenderAllDisplays(true);
    const int width = back->width, height = back->height;
    s_Record.lastPresented.assign(size_t(width) * height * 4, 0);
    GLESBindFramebuffer(1, 0);
    device->GetApi().gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, s_Record.lastPresented.data());
}

void RecordCapture(const uint8_t* rgba, int width, int height, void*)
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
    GetPlayerLoopCallbacks().slots[1] = &RenderTealFrame;
    SetScreenCaptureCallback(&RecordCapture, nullptr);
    {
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
    EXPECT_NEAR(s_Record.lastPresented[1], 128, 1);
    EXPECT_EQ(255, s_Record.lastPresented[3]);
}
