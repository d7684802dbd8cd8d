#include <gtest/gtest.h>

#include "Platform/Host/ApplicationLoop.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "PlatformDependent/iPhonePlayer/ScreenViewControllerService.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Objects/ClassTypeRegistry.h"

namespace
{
int s_Refreshes = 0;
int s_HomeButtonRefreshes = 0;
int s_GestureRefreshes = 0;

// View controllers that count the screen manager's refreshes.
class CountingViewControllers final : public ScreenViewControllerService
{
public:
    void RefreshEnabledOrientations() override { ++s_Refreshes; }
    void NotifyHideHomeButtonChange() override { ++s_HomeButtonRefreshes; }
    void NotifyDeferSystemGesturesChange() override { ++s_GestureRefreshes; }
};

// The controllers are uninstalled in the destructor's body, before the member itself is destroyed,
// so the registry does not keep a pointer to a dead object.
class ScreenManagerIPhoneTest : public testing::Test
{
protected:
    ScreenManagerIPhoneTest()
    {
        ResetPlatformScreenState();
        PlatformHost::SetIdleTimerDisabled(false);
        s_Refreshes = s_HomeButtonRefreshes = s_GestureRefreshes = 0;
        ServiceRegistry::Install<ScreenViewControllerService>(controllers);
    }
    ~ScreenManagerIPhoneTest() override
    {
        ServiceRegistry::Uninstall<ScreenViewControllerService>(controllers);
        ResetPlatformScreenState();
        PlatformHost::SetIdleTimerDisabled(false);
    }
    CountingViewControllers controllers;
    ScreenManagerIPhone screen;
};
}

TEST_F(ScreenManagerIPhoneTest, LandscapeRequestInPortraitIsStoredPortrait)
{
    SetScreenSizeAndOrientation(750, 1334, kPortrait);
    // The screen is upright, so the sides are swapped to fit: 1920x1080 is stored as 1080x1920.
    screen.RequestResolution(1920, 1080, 1, 60);
    EXPECT_EQ(GetPlatformScreenState().requestedWidth, 1080);
    EXPECT_EQ(GetPlatformScreenState().requestedHeight, 1920);
    // The platform reports the same size as before, but now the pending request decides the
    // engine's size: 1080x1920 instead of 750x1334.
    SetScreenSizeAndOrientation(750, 1334, kPortrait);
    EXPECT_EQ(screen.GetWidth(), 1080);
    EXPECT_EQ(screen.GetHeight(), 1920);
    int w = 0, h = 0;
    GetRenderingSize(w, h);
    EXPECT_EQ(w, 1080);
    EXPECT_EQ(h, 1920);
    // The call reports success, yet neither its 1x1 size nor its rate of 0 replaces the requested
    // 60.
    EXPECT_TRUE(screen.SetResolutionImmediate(1, 1, false, 0));
    EXPECT_EQ(screen.GetCurrentResolution().refreshRate, 60);
}

TEST_F(ScreenManagerIPhoneTest, ReportedOrientationFollowsTheSize)
{
    // An orientation that contradicts the shape of the screen is replaced. The two directions do
    // not undo each other: on a wide screen portrait becomes landscape left, while on a tall one
    // landscape left becomes portrait upside down. A square screen keeps the reported portrait.
    const struct
    {
        uint32_t w, h;
        int reported, stored;
    } cases[] = {
        {1334, 750, kPortrait, kLandscapeLeft},
        {1334, 750, kPortraitUpsideDown, kLandscapeRight},
        {750, 1334, kLandscapeLeft, kPortraitUpsideDown},
        {750, 1334, kLandscapeRight, kPortrait},
        {1024, 768, kLandscapeRight, kLandscapeRight},
        {768, 768, kPortrait, kPortrait},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(SetScreenSizeAndOrientation(c.w, c.h, c.reported), c.stored) << c.w << "x" << c.h << " " << c.reported;
        EXPECT_EQ(screen.GetScreenOrientation(), c.stored);
        EXPECT_EQ(screen.GetWidth(), static_cast<int>(c.w));
    }
}

TEST_F(ScreenManagerIPhoneTest, UnknownOrientationOnlyStoresThePlatformSize)
{
    SetScreenSizeAndOrientation(750, 1334, kPortrait);
    // The platform size and the orientation are overwritten, while the engine's own size stays at
    // the last known 750x1334.
    EXPECT_EQ(SetScreenSizeAndOrientation(2000, 1000, kScreenOrientationUnknown), 0);
    const PlatformScreenState& state = GetPlatformScreenState();
    EXPECT_EQ(state.platformWidth, 2000);
    EXPECT_EQ(state.orientation, 0);
    EXPECT_EQ(state.width, 750);
    EXPECT_EQ(state.height, 1334);
}

TEST_F(ScreenManagerIPhoneTest, OrientationRequestIsPendingUntilApplied)
{
    SetScreenSizeAndOrientation(750, 1334, kPortrait);
    screen.RequestOrientation(kAutoRotation);
    // This is a reference to the live state, so the checks further down see later changes without
    // fetching it again.
    const PlatformScreenState& state = GetPlatformScreenState();
    EXPECT_TRUE(state.orientationRequested);
    EXPECT_TRUE(state.autorotationRequested);
    // The current orientation stays portrait until the request is applied; only the effective and
    // the requested ones show it already.
    EXPECT_EQ(screen.GetScreenOrientation(), kPortrait);
    EXPECT_EQ(GetEffectiveOrientation(), kAutoRotation);
    EXPECT_EQ(screen.GetRequestedOrientation(), kAutoRotation);

    screen.RequestResolution(600, 800, -1, -1);
    // A landscape request also turns the pending resolution: 600x800, which fitted portrait,
    // becomes 800x600. It ends the autorotation request as well.
    screen.RequestOrientation(kLandscapeLeft);
    EXPECT_FALSE(state.autorotationRequested);
    EXPECT_EQ(state.requestedWidth, 800);
    EXPECT_EQ(state.requestedHeight, 600);
    // With the request gone, the effective orientation falls back to the current one.
    ClearOrientationRequest();
    EXPECT_EQ(GetEffectiveOrientation(), kPortrait);
}

TEST_F(ScreenManagerIPhoneTest, SleepTimeoutAnswersTheIdleTimerOnly)
{
    // The given number of seconds is not kept: 30 reads back as 15. Only -1 reads back as itself,
    // and it disables the idle timer.
    screen.SetSleepTimeout(30);
    EXPECT_EQ(screen.GetSleepTimeout(), 15);
    screen.SetSleepTimeout(-1);
    EXPECT_EQ(screen.GetSleepTimeout(), -1);
    EXPECT_TRUE(PlatformHost::IsIdleTimerDisabled());
}

TEST_F(ScreenManagerIPhoneTest, SetScreenOrientationOnlyComplains)
{
    SetScreenSizeAndOrientation(750, 1334, kPortrait);
    testing::internal::CaptureStdout();
    // The call prints its complaint and changes nothing, so the orientation set above must still
    // be there.
    screen.SetScreenOrientation(kLandscapeLeft);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
    EXPECT_EQ(screen.GetScreenOrientation(), kPortrait);
}

TEST_F(ScreenManagerIPhoneTest, AllowedOrientationRefreshesTheControllers)
{
    screen.SetAllowedOrientation(kAllowLandscapeLeft, true);
    EXPECT_EQ(screen.GetAllowedOrientations(), kAllowLandscapeLeft);
    EXPECT_EQ(s_Refreshes, 1);
}

TEST_F(ScreenManagerIPhoneTest, SafeAreaAndEngineSize)
{
    SetSafeArea(0.0f, 34.0f, 750.0f, 1200.0f);
    const Rectf area = screen.GetSafeArea();
    EXPECT_EQ(area, Rectf(0.0f, 34.0f, 750.0f, 1200.0f));
    // Sets the engine's size without any orientation.
    SetScreenSize(640, 1136);
    EXPECT_EQ(screen.GetWidth(), 640);
    EXPECT_EQ(screen.GetHeight(), 1136);
}

TEST_F(ScreenManagerIPhoneTest, ANewSurfaceSizeResetsTheImplicitAspectsOfTheCameras)
{
    // The order matters: classes need their type indices before a camera can be produced, and the
    // screen manager needs its factory before it is initialized. The end of the test takes things
    // down in reverse.
    RegisterAllClasses();
    GetClassTypeRegistry().AssignRuntimeTypeIndices();
    SetScreenManagerFactory(&CreateScreenManagerIPhone);
    InitializeScreenManager();
    RenderingModuleInitialize();
    auto* camera = static_cast<Camera*>(Object::ProduceObject(Camera::s_ClassTypeRecord, &Camera::s_ClassTypeRecord, 0,
                                                              kMemBaseObject, kCreateObjectDefault));
    GetRenderManager().AddCamera(*camera);
    SetScreenSize(1000, 500);
    // 1000 / 500 = 2: a camera with no aspect of its own follows the new surface.
    EXPECT_FLOAT_EQ(camera->GetAspect(), 2.0f);
    // The camera leaves the render manager before it is destroyed, so no dangling pointer stays in
    // its list.
    GetRenderManager().RemoveCamera(*camera);
    DestroyAndFreeObject(camera);
    RenderingModuleCleanup();
    CleanupScreenManager();
    SetScreenManagerFactory(nullptr);
}

TEST_F(ScreenManagerIPhoneTest, RepaintRequestsApplyOnce)
{
    RequestHideHomeButtonRefresh();
    RequestDeferSystemGesturesRefresh();
    ApplyPendingPlatformRequests();
    // The first call clears the requests it carries out, so the second one finds nothing to do and
    // both counts stay at 1.
    ApplyPendingPlatformRequests();
    EXPECT_EQ(s_HomeButtonRefreshes, 1);
    EXPECT_EQ(s_GestureRefreshes, 1);
}
