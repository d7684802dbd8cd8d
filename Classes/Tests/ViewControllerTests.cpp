/*
 * Checks how the app controller, its view controllers, the view and the splash screen follow
 * orientation requests, system rotations and launch settings. The fixture resets the shared host
 * and screen state, installs the phone's screen manager and launches a controller whose engine
 * hooks are stubs. Tests then ask for an orientation through the screen manager, which the
 * controller picks up in its repaint, or pass a transition coordinator to a view controller as the
 * system would. The screen, bundle info, folder root and main queue are global, so what a test
 * changes has to be put back before the next one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Classes/FenraAppController.h"
#include "Classes/PlatformStartup.h"
#include "Classes/UI/FenraView.h"
#include "Classes/UI/FenraViewController.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/UI/SplashScreen.h"
#include "Platform/Host/ApplicationLoop.h"
#include "Platform/Host/BundleInfo.h"
#include "Platform/Host/HostScreen.h"
#include "Platform/Host/MainTaskQueue.h"
#include "Platform/Host/PlatformFolders.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/Tests/ManagerTestSupport.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// The controller without the engine: the start-up sets up the screen
// manager's orientations from the player settings, the transitions are counted.
class ViewTestController : public FenraAppController
{
public:
    // Target controllers in the order of the transitions. The override below records them without
    // calling the base class.
    std::vector<FenraViewControllerBase*> transitions;

    void willTransitionToViewController(FenraViewControllerBase* to, FenraViewControllerBase*) override
    {
        transitions.push_back(to);
    }

protected:
    // The orientations must be set up during this step, because the controller chosen at launch
    // depends on them. Returning true here and in the next two hooks lets the start run to its
    // end.
    bool startEngineWithoutGraphics(const char*) override
    {
        SetUpScreenOrientations();
        return true;
    }
    bool startEngineGraphics() override { return true; }
    bool finishEngineStart() override { return true; }
    // Empty, since no engine was started that would need taking down.
    void shutdownEngine() override {}
};

class ViewControllerTest : public ::testing::Test
{
protected:
    // Earlier tests may have left state behind, so it is cleared before the screen manager is
    // created.
    ViewControllerTest()
    {
        // The player loop's callbacks are global. They are kept here and put back as the
        // destructor's last step.
        m_SavedLoop = GetPlayerLoopCallbacks();
        GetPlayerLoopCallbacks() = {};
        PlatformHost::ResetApplicationLoop();
        PlatformHost::ClearMainQueue();
        PlatformHost::GetMainScreen() = PlatformHost::ScreenState{};
        ResetPlatformScreenState();
        // The factory must be in place before InitializeScreenManager, which creates the manager
        // through it.
        SetScreenManagerFactory(&CreateScreenManagerIPhone);
        InitializeScreenManager();
        InstallScreenViewControllerService();
    }
    ~ViewControllerTest() override
    {
        // The controller goes first, while the screen manager and the view controller service it
        // works with still exist.
        m_Controller.reset();
        HideSplashScreen();
        HideActivityIndicator();
        UninstallScreenViewControllerService();
        CleanupScreenManager();
        SetScreenManagerFactory(nullptr);
        ResetPlatformScreenState();
        PlatformHost::GetMainScreen() = PlatformHost::ScreenState{};
        // A test's temporary folder is already deleted at this point, so the bundle info file and
        // the folder root must not keep pointing into it.
        PlatformHost::UseBundleInfoFile(nullptr);
        PlatformHost::SetFolderRoot(nullptr);
        PlatformHost::ClearMainQueue();
        PlatformHost::ResetApplicationLoop();
        GetPlayerLoopCallbacks() = m_SavedLoop;
    }

    // Launch with "defaultScreenOrientation" set, then the first activation's start.
    ViewTestController& Launch(int defaultScreenOrientation, bool start = true)
    {
        // Has to come before the launch, since the start-up derives the orientations from this
        // setting.
        m_Settings->EditValues().defaultScreenOrientation = defaultScreenOrientation;
        // A second Launch in one test would destroy the first controller and leave references to
        // it dangling.
        m_Controller = std::make_unique<ViewTestController>();
        // An EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(m_Controller->applicationDidFinishLaunching());
        if (start)
        {
            m_Controller->applicationDidBecomeActive();
            // The activation leaves part of the start to the main queue, so the start is complete
            // once these tasks have run.
            PlatformHost::RunDueMainQueueTasks();
        }
        return *m_Controller;
    }

    // Declared before the controller and therefore destroyed after it, so the settings are there
    // for the controller's whole life.
    ScopedManager<PlayerSettings> m_Settings{kPlayerSettingsSlot};
    std::unique_ptr<ViewTestController> m_Controller;
    PlayerLoopCallbacks m_SavedLoop;
};

// A phone held upright.
void UsePortraitScreen()
{
    // Size and interface orientation are set together so that they agree.
    PlatformHost::ScreenState& screen = PlatformHost::GetMainScreen();
    screen.width = 720.0;
    screen.height = 1280.0;
    screen.interfaceOrientation = 1;
}

template<typename T>
bool Is(const FenraViewControllerBase* controller)
{
    // True for classes derived from T as well, and false for a null controller.
    return dynamic_cast<const T*>(controller) != nullptr;
}

// Answers two selectors, so any other notification in its record would mean that respondsTo had
// been ignored.
class RecordingObserver : public ViewControllerObserver
{
public:
    bool respondsTo(Selector selector) const override
    {
        return selector == kViewWillAppear || selector == kInterfaceDidChangeOrientation;
    }
    void notify(Selector selector, const void* object) override
    {
        selectors.push_back(selector);
        objects.push_back(object);
    }
    // Filled in step with objects: the same index in both belongs to one notification.
    std::vector<Selector> selectors;
    std::vector<const void*> objects;
};
}

// A rotation is taken relative to the orientation held at the time, so the same turn gives a
// different result from each start.
TEST(OrientationSupport, RightAngleRotationsTurnEachOrientation)
{
    // Rows: the target of a rotation from portrait to 3 (90), to 4 (-90), to 2 (180).
    const int expected[3][4] = {{3, 4, 2, 1}, {4, 3, 1, 2}, {2, 1, 4, 3}};
    const int targets[3] = {3, 4, 2};
    // Column o - 1 is the result for a start at o. Row 0 takes 1 to 3, 3 to 2, 2 to 4 and 4 back
    // to 1, so four quarter turns close the circle.
    for (int row = 0; row < 3; ++row)
        for (int o = 1; o <= 4; ++o)
            EXPECT_EQ(OrientationAfterTransform(o, TransformBetweenOrientations(1, targets[row])), expected[row][o - 1])
                << "turn to " << targets[row] << " from " << o;
    // The default transform is no rotation, and the orientation stays.
    EXPECT_EQ(OrientationAfterTransform(3, PlatformHost::AffineTransform{}), 3);
}

// Two kinds of input are turned down, an angle between the right angles and an orientation outside
// 1 to 4. Both return the orientation passed in.
TEST(OrientationSupport, ARotationThatIsNoRightAngleIsRefusedAndKeepsTheOrientation)
{
    LogCapture log;
    // 0.7853981633974483 is a quarter of pi, the 45 degrees named in the logged message.
    EXPECT_EQ(OrientationAfterTransform(3, PlatformHost::AffineTransform::Rotation(0.7853981633974483)), 3);
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_NE(log.GetEntries()[0].message.find("45 degrees"), std::string::npos);

    // An unknown orientation is reported on standard output and not in the log, so the output is
    // captured and compared as a whole.
    testing::internal::CaptureStdout();
    EXPECT_EQ(OrientationAfterTransform(7, TransformForOrientation(3)), 7);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "rotation unhandled: 90\n");
}

// The turn is measured against the interface's current orientation, not against portrait.
TEST(OrientationSupport, ApplyingAnOrientationTurnsTheViewAndSwapsItsBounds)
{
    // This test has no fixture, so it saves the shared screen itself and restores it at the end.
    const PlatformHost::ScreenState saved = PlatformHost::GetMainScreen();
    UsePortraitScreen();
    PlatformHost::HostView view(320.0, 480.0);
    // The interface is at 1 and the view goes to 3, a quarter turn, so 320 x 480 becomes 480 x
    // 320.
    ApplyOrientationToView(nullptr, view, 3);
    EXPECT_NEAR(view.width(), 480.0, 1e-9);
    EXPECT_NEAR(view.height(), 320.0, 1e-9);
    ApplyOrientationToView(nullptr, view, 1);
    EXPECT_NEAR(view.width(), 320.0, 1e-9);
    // The transform's a is the cosine of the angle, so 1 means that the view is upright again.
    EXPECT_NEAR(view.transform().a, 1.0, 1e-9);
    // Relative to a landscape interface, landscape needs no turn.
    PlatformHost::GetMainScreen().interfaceOrientation = 3;
    ApplyOrientationToView(nullptr, view, 3);
    EXPECT_NEAR(view.width(), 320.0, 1e-9);
    PlatformHost::GetMainScreen() = saved;
}

// The view reports in pixels, which are its points times the scale.
TEST(FenraViewReports, TheViewsSizeAndOrientationGoToTheScreenState)
{
    ResetPlatformScreenState();
    FenraView view(1024.0, 768.0, 2.0);
    // Deliberately contradicts the size of 1024 x 768. The report is made when the subviews are
    // laid out.
    view.willRotateToOrientation(1, 0);
    view.layoutSubviews();
    // A landscape size with a portrait orientation stores a landscape one.
    EXPECT_EQ(view.contentOrientation(), 3);
    const PlatformScreenState& state = GetPlatformScreenState();
    // 1024 and 768 points at scale 2 give 2048 and 1536 pixels, and the safe area's width is in
    // pixels too.
    EXPECT_EQ(state.width, 2048);
    EXPECT_EQ(state.height, 1536);
    EXPECT_EQ(state.safeArea[2], 2048.0f);

    // A requested resolution is the surface's render size.
    ScreenManagerIPhone screen;
    // The render size follows the request, although the view itself is still 2048 x 1536 pixels.
    screen.RequestResolution(1280, 720, -1, -1);
    EXPECT_EQ(view.surfaceParams().renderW, 1280);
    EXPECT_EQ(view.surfaceParams().renderH, 720);
    ResetPlatformScreenState();
}

// A request for the orientation already shown must be used up without a transition, otherwise it
// would stay pending.
TEST_F(ViewControllerTest, AFixedRequestForTheCurrentOrientationDoesNothing)
{
    ViewTestController& app = Launch(0);
    ASSERT_TRUE(Is<FenraPortraitOnlyViewController>(app.rootViewController()));
    EXPECT_EQ(app.windowRootViewController(), app.rootViewController());
    EXPECT_EQ(app.rootView(), app.fenraView());
    EXPECT_EQ(app.interfaceOrientation(), 1);

    // Drops the transitions of the launch itself, so that the list shows the effect of the request
    // alone.
    app.transitions.clear();
    GetScreenManager()->RequestOrientation(1);
    app.checkOrientationRequest();
    EXPECT_TRUE(app.transitions.empty());
    EXPECT_FALSE(GetPlatformScreenState().orientationRequested);
}

// A fixed orientation and auto rotation use different controller classes, so a change between them
// replaces the root while the view stays the same object.
TEST_F(ViewControllerTest, FixedLandscapeThenAutoRotationSwapsTheControllers)
{
    ViewTestController& app = Launch(0);
    // This just records the request. The repaint carries it out.
    GetScreenManager()->RequestOrientation(3);
    app.repaint();
    ASSERT_TRUE(Is<FenraLandscapeRightOnlyViewController>(app.rootViewController()));
    EXPECT_EQ(app.interfaceOrientation(), 3);
    EXPECT_EQ(app.fenraView()->contentOrientation(), 3);
    EXPECT_EQ(PlatformHost::GetMainScreen().interfaceOrientation, 3);
    EXPECT_EQ(app.rootViewController()->view(), app.fenraView());

    // The counter is global and may not be zero here, so the check compares the difference.
    const int attempts = PlatformHost::GetRotationAttemptCount();
    GetScreenManager()->RequestOrientation(kAutoRotation);
    app.repaint();
    EXPECT_TRUE(Is<FenraDefaultViewController>(app.rootViewController()));
    EXPECT_EQ(app.windowRootViewController(), app.rootViewController());
    EXPECT_EQ(PlatformHost::GetRotationAttemptCount(), attempts + 1);
    // One bit per orientation, 1 shifted by its number: 2 + 4 + 8 + 16 = 30 allows all four.
    EXPECT_EQ(app.rootViewController()->supportedInterfaceOrientations(), 30);
}

// A change in the allowed set swaps controllers when it takes away the orientation on screen;
// otherwise the same controller stays.
TEST_F(ViewControllerTest, DisablingTheCurrentOrientationUnderAutoRotationSwapsInTheSpare)
{
    UsePortraitScreen();
    ViewTestController& app = Launch(4);
    FenraViewControllerBase* first = app.rootViewController();
    ASSERT_TRUE(Is<FenraDefaultViewController>(first));

    // The interface shows portrait; allowing another orientation only asks the system to rotate.
    const int attempts = PlatformHost::GetRotationAttemptCount();
    GetScreenManager()->SetAllowedOrientation(kAllowLandscapeLeft, false);
    EXPECT_EQ(app.rootViewController(), first);
    EXPECT_EQ(PlatformHost::GetRotationAttemptCount(), attempts + 1);

    // Portrait is on screen, so now the controller is replaced, without waiting for a repaint.
    GetScreenManager()->SetAllowedOrientation(kAllowPortrait, false);
    FenraViewControllerBase* spare = app.rootViewController();
    EXPECT_NE(spare, first);
    EXPECT_TRUE(Is<FenraDefaultViewController>(spare));
    // Of the 30 for all four, portrait took 2 and landscape left took 8, which leaves 20.
    EXPECT_EQ(spare->supportedInterfaceOrientations(), 4 | 16);

    // Swapping again brings the first controller back into slot 0.
    GetScreenManager()->SetAllowedOrientation(kAllowPortraitUpsideDown, false);
    EXPECT_EQ(app.rootViewController(), first);
}

// Misuse gives a null controller or a logged message, and the app goes on running.
TEST_F(ViewControllerTest, ControllerMisuseIsReported)
{
    ViewTestController& app = Launch(0);
    // Starts after the launch, so messages logged by the launch do not count.
    LogCapture log;
    EXPECT_EQ(app.createFenraViewControllerForOrientation(5), nullptr);
    EXPECT_EQ(app.createRootViewControllerForOrientation(0), nullptr);
    FenraDefaultViewController controller;
    // The launch chose a fixed orientation, so asking this controller for its mask is the misuse
    // that the last message names.
    controller.supportedInterfaceOrientations();
    // This text and the next differ in the case of their first letter, so neither check stands in
    // for the other.
    EXPECT_TRUE(log.HasMessage("bad UIInterfaceOrientation provided"));
    EXPECT_TRUE(log.HasMessage("Bad UIInterfaceOrientation provided"));
    EXPECT_TRUE(log.HasMessage("FenraDefaultViewController should be used only if fenra is set to autorotate"));
}

// Of the four lifecycle calls made while the observer is registered, two lead to a notification it
// answers.
TEST_F(ViewControllerTest, LifecycleNotificationsReachTheObserversThatAnswerThem)
{
    ViewTestController& app = Launch(0);
    RecordingObserver observer;
    AddViewControllerObservers(&observer);
    FenraViewControllerBase* root = app.rootViewController();
    root->viewWillAppear(false);
    root->viewDidAppear(false);
    root->willRotateToInterfaceOrientation(3, 0.3);
    root->didRotateFromInterfaceOrientation(1);
    // The observer is a local and must be taken out before it goes. The appearance that follows
    // shows that it hears nothing more.
    RemoveViewControllerObservers(&observer);
    root->viewWillAppear(false);

    const std::vector<ViewControllerObserver::Selector> expected = {ViewControllerObserver::kViewWillAppear,
                                                                   ViewControllerObserver::kInterfaceDidChangeOrientation};
    EXPECT_EQ(observer.selectors, expected);
    // The object handed over is the view controller that sent the notification.
    for (const void* object : observer.objects)
        EXPECT_EQ(object, root);
    // The fixed controller's appearance tells the controller its orientation.
    EXPECT_EQ(app.interfaceOrientation(), 1);
}

// The new orientation counts as soon as the transition begins; what remains is done when the
// coordinator completes.
TEST_F(ViewControllerTest, ASystemRotationChangesOrientationWhenSupportedAndCompletesLater)
{
    UsePortraitScreen();
    ViewTestController& app = Launch(4);
    FenraViewControllerBase* root = app.rootViewController();
    // The coordinator carries the rotation from 1 to 3. The orientation is worked out from this
    // transform, as the size passed below is still the portrait one.
    TransitionCoordinator coordinator(TransformBetweenOrientations(1, 3));
    root->viewWillTransitionToSize(720.0, 1280.0, &coordinator);
    EXPECT_EQ(app.interfaceOrientation(), 3);
    coordinator.complete();
    EXPECT_TRUE(PlatformHost::AreViewAnimationsEnabled());

    // A portrait-only controller ignores a rotation to landscape.
    FenraPortraitOnlyViewController portrait;
    TransitionCoordinator landscape(TransformBetweenOrientations(1, 4));
    portrait.viewWillTransitionToSize(720.0, 1280.0, &landscape);
    // Still the 3 from the first rotation: the refused one would have given 4.
    EXPECT_EQ(app.interfaceOrientation(), 3);
}

// A refresh has to reach controllers that are not on screen too, or they would show an old state
// once swapped in.
TEST_F(ViewControllerTest, HomeIndicatorAndGestureRefreshesReachEveryController)
{
    ViewTestController& app = Launch(0);
    // Brings in a second controller beside the one from the launch, hence the count of 2 below.
    GetScreenManager()->RequestOrientation(3);
    app.repaint();
    // Both requests wait for the next repaint, which passes each of them on once.
    RequestHideHomeButtonRefresh();
    RequestDeferSystemGesturesRefresh();
    app.repaint();
    int controllers = 0;
    app.executeForEveryViewController([&](FenraViewControllerBase& c) {
        ++controllers;
        EXPECT_EQ(c.homeIndicatorUpdates(), 1);
        EXPECT_EQ(c.deferringGesturesUpdates(), 1);
    });
    EXPECT_EQ(controllers, 2);
    EXPECT_TRUE(app.rootViewController()->prefersStatusBarHidden());
}

// The indicator sits on the splash and has to go with it when the first activation completes.
TEST_F(ViewControllerTest, TheLoadingIndicatorShowsOnTheSplashUntilTheGameAppears)
{
    TemporaryFolder folder;
    // The style is read during the launch, so the file must be in use before it.
    PlatformHost::UseBundleInfoFile(folder.WriteFile("Info.txt", "Fenra_LoadingActivityIndicatorStyle=0\n").c_str());
    // Without the activation the launch stops while the splash is still the window's content.
    ViewTestController& app = Launch(0, false);
    ActivityIndicator* indicator = GetActivityIndicator();
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->style(), 0);
    EXPECT_TRUE(indicator->isAnimating());
    ASSERT_NE(SplashScreen::Instance(), nullptr);
    EXPECT_EQ(indicator->superview(), SplashScreen::Instance());
    EXPECT_DOUBLE_EQ(indicator->centerX(), SplashScreen::Instance()->width() / 2.0);
    EXPECT_EQ(app.windowRootViewController(), SplashScreenController::Instance());

    app.applicationDidBecomeActive();
    PlatformHost::RunDueMainQueueTasks();
    EXPECT_EQ(GetActivityIndicator(), nullptr);
    EXPECT_EQ(SplashScreen::Instance(), nullptr);
    EXPECT_EQ(app.windowRootViewController(), app.rootViewController());
}

// The info file exists but has no indicator style. A missing key means no indicator, which is
// different from style 0 in the test above.
TEST_F(ViewControllerTest, WithoutAnIndicatorStyleNoIndicatorIsShown)
{
    TemporaryFolder folder;
    PlatformHost::UseBundleInfoFile(folder.WriteFile("Info.txt", "UIStatusBarStyle=UIStatusBarStyleDefault\n").c_str());
    Launch(0, false);
    EXPECT_EQ(GetActivityIndicator(), nullptr);
}

// The names run from the most specific to plain LaunchImage, so whoever looks them up in order
// takes the best one that exists.
TEST(LaunchImageNames, PhoneAndPadNameOrders)
{
    LaunchImageQuery phone{0, 375.0, 667.0, 2.0, 1, true, false, false, false};
    const std::vector<std::string> phoneNames = {"LaunchImage-800-667h@2x", "LaunchImage~667h", "LaunchImage@2x",
                                                 "LaunchImage"};
    EXPECT_EQ(LaunchImageNames(phone), phoneNames);

    // The pad's list has just two steps: one name with orientation, scale and device, then the
    // plain one.
    LaunchImageQuery pad{1, 1024.0, 768.0, 2.0, 3, false, false, true, true};
    const std::vector<std::string> padNames = {"LaunchImage-700-Landscape@2x~ipad", "LaunchImage"};
    EXPECT_EQ(LaunchImageNames(pad), padNames);

    // The 736-point phone takes the orientation suffix; without a landscape flag it falls back to portrait.
    LaunchImageQuery plus{0, 414.0, 736.0, 3.0, 3, true, false, false, false};
    // The scale of 3 shows in the first name alone. The third is @2x here as well.
    const std::vector<std::string> plusNames = {"LaunchImage-800-Portrait-736h@3x", "LaunchImage~736h", "LaunchImage@2x",
                                                "LaunchImage"};
    EXPECT_EQ(LaunchImageNames(plus), plusNames);
}

// The search through the names of the previous test is run against real files.
TEST_F(ViewControllerTest, TheSplashTakesTheBestImageInTheBundleAndReportsTheScreen)
{
    TemporaryFolder folder;
    // The app's bundle is now the Bundle folder in here, so the two images below are all that can
    // be found.
    PlatformHost::SetFolderRoot(folder.Path().c_str());
    // Empty files will do, since the choice rests on the names.
    folder.WriteFile("Bundle/LaunchImage.png", "");
    folder.WriteFile("Bundle/LaunchImage@2x.png", "");
    PlatformHost::UseBundleInfoFile(folder.WriteFile(
        "Info.txt", "UISupportedInterfaceOrientations=UIInterfaceOrientationPortrait, UIInterfaceOrientationLandscapeLeft\n")
                                        .c_str());
    // A size of 375 x 667 at scale 2 asks for the two 667h names first. Neither exists, so
    // LaunchImage@2x is taken ahead of the plain image.
    PlatformHost::ScreenState& screen = PlatformHost::GetMainScreen();
    screen.width = 375.0;
    screen.height = 667.0;
    screen.scale = 2.0;
    screen.interfaceOrientation = 1;
    Launch(0, false);

    ASSERT_NE(SplashScreen::Instance(), nullptr);
    EXPECT_EQ(SplashScreen::Instance()->imageName(), "LaunchImage@2x");
    // Portrait is bit 1 and landscape left is bit 4, so the two listed orientations give 2 + 16.
    EXPECT_EQ(SplashScreenController::Instance()->supportedInterfaceOrientations(), 2 | 16);
    const PlatformScreenState& state = GetPlatformScreenState();
    // 375 and 667 points at scale 2 are 750 and 1334 pixels.
    EXPECT_EQ(state.platformWidth, 750);
    EXPECT_EQ(state.platformHeight, 1334);
    EXPECT_EQ(state.orientation, 1);
}

// With a storyboard in the bundle the splash picks no image, even though one is there, but it
// still reports size and orientation.
TEST_F(ViewControllerTest, WithALaunchStoryboardTheSplashOnlyReports)
{
    TemporaryFolder folder;
    PlatformHost::SetFolderRoot(folder.Path().c_str());
    folder.WriteFile("Bundle/LaunchScreen.storyboardc", "");
    folder.WriteFile("Bundle/LaunchImage.png", "");
    Launch(0, false);
    ASSERT_NE(SplashScreen::Instance(), nullptr);
    // Passes portrait on a landscape screen. The size wins and a landscape orientation is stored,
    // as with the view's own report.
    SplashScreen::Instance()->updateOrientation(1);
    EXPECT_TRUE(SplashScreen::Instance()->imageName().empty());
    EXPECT_EQ(GetPlatformScreenState().orientation, 3);  // 1280 x 720: landscape
}
