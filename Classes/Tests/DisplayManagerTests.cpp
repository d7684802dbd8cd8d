// The display manager over the host's screens: the engine's display list,
// screens connected and disconnected while running, lazily made surfaces,
// rendering-resolution requests, the display bindings and the misuse reports.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Classes/DisplayManager.h"
#include "Classes/GLESContexts.h"
#include "Classes/PlatformDisplayList.h"
#include "Classes/UI/FenraRenderingView.h"
#include "Classes/UI/FenraView.h"
#include "Platform/Host/HostScreen.h"
#include "Platform/Host/NotificationCenter.h"
#include "Platform/Orrery/InternalCall.h"
#include "Runtime/GfxDevice/opengles/DisplaySurfacesGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/DeviceOnLlvmpipe.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

namespace
{
// Only the size is set here; the other fields keep the defaults that ScreenState gives them.
PlatformHost::ScreenState ExternalScreen(double width, double height)
{
    PlatformHost::ScreenState screen;
    screen.width = width;
    screen.height = height;
    return screen;
}

// Each test starts with a real device on llvmpipe, a reset display list and no display manager, so
// the first Instance() call in a test makes a new manager instead of finding one with the screens
// of an earlier test.
class DisplayManagerTest : public DeviceOnLlvmpipe
{
protected:
    void SetUp() override
    {
        DeviceOnLlvmpipe::SetUp();
        InitRenderingGLES(apiOpenGLES3);
        // The base SetUp has to run before this line, because `device` belongs to it and is what
        // the displays will render and present with.
        SetRealGfxDevice(device);
        ResetDisplayList();
        DisplayManager::Destroy();
    }
    void TearDown() override
    {
        // The loop walks a copy of the host's list, so a disconnect may change the list itself
        // without upsetting the iteration.
        for (PlatformHost::ScreenState* screen : std::vector<PlatformHost::ScreenState*>(PlatformHost::GetScreens()))
            PlatformHost::DisconnectScreen(screen);
        // The manager goes while the device is still registered, so surfaces that its displays
        // hold are released with a device in place. Only then is the device unregistered and torn
        // down, the reverse of SetUp.
        DisplayManager::Destroy();
        ResetDisplayList();
        SetRealGfxDevice(nullptr);
        DeviceOnLlvmpipe::TearDown();
    }
};
} // namespace

TEST_F(DisplayManagerTest, TheListStartsWithTheMainScreenAndTakesConnectedScreensAtOnceUpToEight)
{
    DisplayManager& manager = DisplayManager::Instance();
    manager.updateDisplayListInFenra();
    EXPECT_EQ(1u, GetDisplayCount());
    EXPECT_EQ(0, GetMainDisplayIndex());
    ASSERT_EQ(1, GetDisplayEntryCount());
    EXPECT_EQ(&PlatformHost::GetMainScreen(), GetDisplayEntryHandle(0));

    std::vector<PlatformHost::ScreenState*> external;
    // Eight external screens plus the main one make nine, one more than the engine's list can
    // hold.
    for (int i = 0; i < 8; ++i)
    {
        external.push_back(PlatformHost::ConnectScreen(ExternalScreen(100 + i, 50)));
        // Screens 0 to 6 land in entries 1 to 7, behind the main screen in entry 0. The screen
        // with i = 7 would need entry 8, which is past the end of the list.
        if (i < 7)
        {
            EXPECT_EQ(external.back(), GetDisplayEntryHandle(i + 1)) << "listed in the same pass";
        }
        EXPECT_EQ(nullptr, manager.display(external.back())->surface()) << "no surface until its size is asked";
    }
    // The two counts measure different things: GetDisplayCount gives the manager's connections, 9
    // here, while the entry count stops at kMaxDisplays.
    EXPECT_EQ(9u, GetDisplayCount());
    ASSERT_EQ(kMaxDisplays, GetDisplayEntryCount());
    EXPECT_TRUE(manager.displayAvailable(external[7])) << "the ninth screen has its connection";
    // Entry 7 still holds external[6], so the late screen has not pushed out one that was listed
    // earlier.
    EXPECT_NE(external[7], GetDisplayEntryHandle(7)) << "but is left out of the engine's list";
}

TEST_F(DisplayManagerTest, AConnectedScreensSurfaceIsMadeWhenItsSizeIsFirstAskedAndGoesWhenItIsUnplugged)
{
    FenraView mainView(64, 32, 1.0);
    DisplayManager& manager = DisplayManager::Instance();
    manager.mainDisplay()->createWithWindowAndView(nullptr, &mainView);
    PlatformHost::ScreenState* screen = PlatformHost::ConnectScreen(ExternalScreen(48, 24));
    DisplayConnection* display = manager.display(screen);
    ASSERT_NE(nullptr, display);
    EXPECT_EQ(nullptr, display->surface());
    EXPECT_EQ(screen, GetDisplayEntryHandle(1));

    int width = 0, height = 0;
    // The size query does more than read: it is what creates the window, the rendering view and
    // the surface. The surface is null just before this call and set just after it.
    GetDisplaySystemSize(screen, &width, &height);
    EXPECT_EQ(48, width);
    EXPECT_EQ(24, height);
    ASSERT_NE(nullptr, display->surface());
    EXPECT_NE(nullptr, display->renderingView()) << "a rendering view of its own";
    EXPECT_TRUE(display->isWindowShown());
    // Both are zeroed so that the checks below can't pass on values left over from the first
    // query.
    width = height = 0;
    GetDisplayRenderingSize(screen, &width, &height);
    EXPECT_EQ(48, width);
    EXPECT_EQ(24, height);
    ASSERT_NE(nullptr, GetDisplayEntry(1));
    EXPECT_EQ(48, GetDisplayEntry(1)->renderingWidth) << "the entry's activation reads the target size";

    PlatformHost::DisconnectScreen(screen);
    EXPECT_EQ(1u, GetDisplayCount());
    EXPECT_EQ(nullptr, GetDisplayEntry(1)) << "the unplugged display's entry is free";
    // The list keeps its length when a display goes. Entry 1 becomes null but is still counted, so
    // code that walks the list by index must expect empty entries.
    EXPECT_EQ(2, GetDisplayEntryCount());
}

// The host never unplugs its main screen; the window system may still say it went.
TEST_F(DisplayManagerTest, TheMainScreenGoingAwayFreesItsConnectionAndSurfaceAndEmptiesTheList)
{
    FenraView mainView(64, 32, 1.0);
    DisplayManager& manager = DisplayManager::Instance();
    manager.mainDisplay()->createWithWindowAndView(nullptr, &mainView);
    EnsureDisplaySurface(manager.mainDisplay());
    ASSERT_NE(nullptr, GetMainDisplaySurface());

    // Posting the notification by hand takes the same path as a real disconnect, with the main
    // screen as the notification's object.
    PlatformHost::PostNotification(
        PlatformHost::Notification{PlatformHost::kScreenDidDisconnectNotification, &PlatformHost::GetMainScreen(), {}});
    EXPECT_EQ(nullptr, manager.mainDisplay());
    EXPECT_EQ(nullptr, manager.display(&PlatformHost::GetMainScreen()));
    EXPECT_EQ(0u, GetDisplayCount());
    EXPECT_EQ(0, GetDisplayEntryCount());
    EXPECT_EQ(nullptr, GetMainDisplaySurface());
    EXPECT_EQ(nullptr, GetMainDisplayColorBuffer());
    // No check follows: the point is that the call returns normally when there is no main display
    // to set up.
    PlatformInitMainDisplayRendering();
}

TEST_F(DisplayManagerTest, ARequestedResolutionIsAppliedAtTheNextPresentAndMinusOneFollowsTheSystemSize)
{
    FenraView mainView(64, 32, 1.0);
    DisplayConnection* display = DisplayManager::Instance().mainDisplay();
    display->createWithWindowAndView(nullptr, &mainView);
    EnsureDisplaySurface(display);
    ASSERT_NE(nullptr, display->surface());

    // The request is only remembered here. The surface keeps its 64 x 32 target until present()
    // applies the new size, so a frame already being drawn doesn't lose its buffers.
    display->requestRenderingResolution(1280, 720);
    EXPECT_EQ(64u, display->surface()->targetW) << "nothing changes before the present";
    display->present();
    EXPECT_EQ(1280u, display->surface()->targetW);
    EXPECT_EQ(720u, display->surface()->targetH);
    double width = 0, height = 0;
    display->requestedRenderingSize(width, height);
    EXPECT_EQ(1280.0, width);
    EXPECT_EQ(720.0, height);

    display->requestRenderingResolution(-1, -1);
    display->present();
    EXPECT_EQ(64u, display->surface()->targetW);
    EXPECT_EQ(32u, display->surface()->targetH);
    // The query answers with the size that -1 came to, 64 x 32 from the view at scale 1.0, and not
    // with the -1 that was asked for.
    display->requestedRenderingSize(width, height);
    EXPECT_EQ(64.0, width);
    EXPECT_EQ(32.0, height);
}

TEST_F(DisplayManagerTest, TheDisplayBindingsAnswerTheMainDisplaysSizesNothingForNullAndNoMouseDisplay)
{
    FenraView mainView(64, 32, 1.0);
    DisplayManager::Instance().mainDisplay()->createWithWindowAndView(nullptr, &mainView);
    // The calls have to be registered before they can be looked up by name below, otherwise the
    // lookups would give null and the assertion after them would stop the test.
    RegisterAllInternalCalls();
    InstallDisplayQueryService();
    using SizeCall = void (*)(const void*, int32_t*, int32_t*);
    using MouseCall = int32_t (*)(int32_t, int32_t, int32_t*, int32_t*);
    // The casts are unchecked: SizeCall and MouseCall must match the registered functions exactly,
    // so a changed signature has to be changed here too.
    auto systemSize = reinterpret_cast<SizeCall>(orrery::LookupInternalCall("FenraEngine.Display::GetSystemExtImpl"));
    auto renderingSize =
        reinterpret_cast<SizeCall>(orrery::LookupInternalCall("FenraEngine.Display::GetRenderingExtImpl"));
    auto mouse = reinterpret_cast<MouseCall>(orrery::LookupInternalCall("FenraEngine.Display::RelativeMouseAtImpl"));
    ASSERT_TRUE(systemSize != nullptr && renderingSize != nullptr && mouse != nullptr);

    // No display has a size of -7, so finding it afterwards shows that the outputs were left
    // alone, which a start value of 0 could not tell apart from a written zero.
    int32_t width = -7, height = -7;
    systemSize(nullptr, &width, &height);
    EXPECT_EQ(-7, width) << "nothing for a null display";
    systemSize(&PlatformHost::GetMainScreen(), &width, &height);
    EXPECT_EQ(64, width);
    EXPECT_EQ(32, height);
    width = height = 0;
    renderingSize(&PlatformHost::GetMainScreen(), &width, &height);
    EXPECT_EQ(64, width);
    EXPECT_EQ(32, height);
    // The start value of 5 shows that the call writes zeros, in contrast to the size query for a
    // null display.
    int32_t x = 5, y = 5;
    EXPECT_EQ(0, mouse(10, 20, &x, &y));
    EXPECT_EQ(0, x);
    EXPECT_EQ(0, y);
}

TEST_F(DisplayManagerTest, MisusesAreReportedAsAssertions)
{
    // Instance() already makes the manager, which is what turns the Initialize() call further down
    // into a late one.
    DisplayManager& manager = DisplayManager::Instance();
    // The address of a plain int serves as a key that matches none of the host's screens.
    int notAScreen = 0;
    testing::internal::CaptureStderr();
    manager.mainDisplay()->createView(true);
    EXPECT_EQ(nullptr, manager[&notAScreen]);
    DisplayManager::Initialize();
    // The text is collected once, after all three misuses, and each message is then searched for
    // on its own, so their order doesn't matter.
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(nullptr, manager.mainDisplay()->view()) << "the main screen gets no view of its own";
    EXPECT_NE(std::string::npos,
              printed.find("DisplayConnection for mainScreen should be created with createWithWindow:andView:"));
    EXPECT_NE(std::string::npos, printed.find("DisplayManager allows only UIScreen as subscript"));
    EXPECT_NE(std::string::npos, printed.find("[DisplayManager Initialize] called after creating handler"));
}
