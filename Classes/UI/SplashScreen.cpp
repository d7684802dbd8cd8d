/*
 * Builds the launch splash from the bundle's orientation list, the screen size and the system
 * version, and keeps it turned the right way until it is hidden. ShowSplashScreen makes the
 * controller, whose create fills the file-level flags, builds the splash view and puts it in the
 * window. Rotation callbacks then go through the controller to updateOrientation, which reports
 * the screen and picks a nib view or an image, or to OrientSplash, which turns the view. These
 * steps share the flags, so create must run first. HideSplashScreen removes the view and destroys
 * both objects.
 */
#include "Classes/UI/SplashScreen.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

#include "Classes/FenraAppController.h"
#include "Classes/PlatformDeviceQueries.h"
#include "Classes/PlatformSettings.h"
#include "Classes/PlatformStartup.h"
#include "Classes/UI/FenraView.h"
#include "Classes/UI/OrientationSupport.h"
#include "Platform/Host/BundleInfo.h"
#include "Platform/Host/HostScreen.h"
#include "Platform/Host/PlatformFolders.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
constexpr int kFlexibleWidthAndHeight = 18;

std::unique_ptr<SplashScreen> s_Splash;
std::unique_ptr<SplashScreenController> s_Controller;
bool s_Portrait = false;
bool s_PortraitUpsideDown = false;
bool s_LandscapeRight = false;
bool s_LandscapeLeft = false;
bool s_UseLaunchNib = false;
// True when the splash follows the device; otherwise it is held at s_DefaultSplashOrientation.
bool s_RotatingSplash = false;
int s_DefaultSplashOrientation = 1;

bool BundleHasResource(const char* name, const char* type)
{
    const core::string path =
        AppendPathName(core::string(PlatformHost::GetBundlePath()), core::string(name) + "." + type);
    return IsExistingFile(path);
}

bool HasLaunchStoryboard()
{
    return BundleHasResource("LaunchScreen", "storyboardc");
}

// The host's information file lists an array as comma-separated values.
bool ListContains(const char* list, std::string_view item)
{
    if (list == nullptr)
        return false;
    std::string_view rest(list);
    while (!rest.empty())
    {
        const size_t comma = rest.find(',');
        std::string_view entry = rest.substr(0, comma);
        while (!entry.empty() && entry.front() == ' ')
            entry.remove_prefix(1);
        while (!entry.empty() && entry.back() == ' ')
            entry.remove_suffix(1);
        // Whole entries are compared, so "UIInterfaceOrientationPortrait" does not match an entry
        // "UIInterfaceOrientationPortraitUpsideDown".
        if (entry == item)
            return true;
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    return false;
}

// Tests both sides, so a 375 x 667 screen and the same one turned to 667 x 375 give the same
// answer.
bool HasSide(double width, double height, double side)
{
    return width == side || height == side;
}

// The current orientation decides only if the bundle lists that direction; otherwise a listed
// portrait wins, else landscape. Orientation 3 with only portrait flags gives "-Portrait".
const char* OrientationSuffix(const LaunchImageQuery& q)
{
    const bool portrait = q.portrait || q.portraitUpsideDown;
    const bool landscape = q.landscapeRight || q.landscapeLeft;
    if ((q.orientation == 1 || q.orientation == 2) && portrait)
        return "-Portrait";
    if ((q.orientation == 3 || q.orientation == 4) && landscape)
        return "-Landscape";
    return portrait ? "-Portrait" : "-Landscape";
}

void OrientSplash(int orientation)
{
    if (s_Splash != nullptr)
        ApplyOrientationToView(s_Controller.get(), *s_Splash, orientation);
}
}

// Goes from the most specific name to the plain "LaunchImage", which ends the list for every
// idiom. A phone of 375 x 667 at scale 2 gives "LaunchImage-800-667h@2x", "LaunchImage~667h",
// "LaunchImage@2x", "LaunchImage".
std::vector<std::string> LaunchImageNames(const LaunchImageQuery& q)
{
    std::vector<std::string> names;
    const char* suffix = OrientationSuffix(q);
    if (q.idiom == 1)
    {
        // Scales above 2 count as 2, so a pad gets either no scale suffix or "@2x".
        const char* scaleSuffix = std::min(q.scale, 2.0) <= 1.0 ? "" : "@2x";
        names.push_back(FormatString("LaunchImage%s%s%s~ipad", "-700", suffix, scaleSuffix).c_str());
    }
    else if (q.idiom == 0)
    {
        const double w = q.screenWidth, h = q.screenHeight;
        if (HasSide(w, h, 568))
        {
            names.push_back(FormatString("LaunchImage%s-568h@2x", "-700").c_str());
            names.push_back("LaunchImage~568h");
        }
        else if (HasSide(w, h, 667))
        {
            if (q.scale < 2.0)
                names.push_back("LaunchImage-800-667h");
            names.push_back("LaunchImage-800-667h@2x");
            names.push_back("LaunchImage~667h");
        }
        else if (HasSide(w, h, 736))
        {
            if (q.scale < 3.0)
                names.push_back(FormatString("LaunchImage-800%s-736h", suffix).c_str());
            names.push_back(FormatString("LaunchImage-800%s-736h@3x", suffix).c_str());
            names.push_back("LaunchImage~736h");
        }
        else if (HasSide(w, h, 812))
        {
            if (q.scale < 3.0)
                names.push_back(FormatString("LaunchImage-1100%s-2436h", suffix).c_str());
            names.push_back(FormatString("LaunchImage-1100%s-2436h@3x", suffix).c_str());
        }
        if (q.scale > 1.0)
            names.push_back("LaunchImage@2x");
    }
    names.push_back("LaunchImage");
    return names;
}

SplashScreen* SplashScreen::Instance()
{
    return s_Splash.get();
}

void SplashScreen::layoutSubviews()
{
    if (PlatformHost::HostView* content = m_XibView != nullptr ? m_XibView.get() : m_ImageView.get())
        content->setBounds(width(), height());
}

void SplashScreen::freeSubviews()
{
    m_ImageView.reset();
    m_XibView.reset();
}

// Size and safe area are reported before the first return, so they reach the engine even when a
// launch storyboard means that no view is made here. A view of 375 x 667 at scale 2 is reported as
// 750 x 1334.
void SplashScreen::updateOrientation(int orientation)
{
    const float scale = ComputeMainScreenScale();
    SetScreenSizeAndOrientation(static_cast<uint32_t>(width() * scale), static_cast<uint32_t>(height() * scale),
                                orientation);
    const SafeAreaRect area = ComputeSafeArea(*this);
    SetSafeArea(area.x, area.y, area.width, area.height);
    if (HasLaunchStoryboard())
        return;

    const PlatformHost::ScreenState& screen = PlatformHost::GetMainScreen();
    const char* nibName = screen.userInterfaceIdiom == 1 ? "LaunchScreen-iPad" : "LaunchScreen-iPhone";
    if (BundleHasResource(nibName, "nib") && s_UseLaunchNib)
    {
        if (m_XibView == nullptr)
        {
            m_XibView = std::make_unique<PlatformHost::HostView>(width(), height());
            addSubview(m_XibView.get());
        }
        return;
    }

    const LaunchImageQuery query{screen.userInterfaceIdiom, screen.width, screen.height, scale, orientation,
                                 s_Portrait, s_PortraitUpsideDown, s_LandscapeRight, s_LandscapeLeft};
    // Looking an image up by name and reading "<name>.png" are the same lookup on this host.
    for (const std::string& name : LaunchImageNames(query))
    {
        if (!BundleHasResource(name.c_str(), "png"))
            continue;
        // A later rotation can pick another name, while the view is made once and kept. If no name
        // matches, the earlier name and view stay.
        m_ImageName = name;
        if (m_ImageView == nullptr)
        {
            m_ImageView = std::make_unique<PlatformHost::HostView>(width(), height());
            addSubview(m_ImageView.get());
        }
        return;
    }
}

SplashScreenController* SplashScreenController::Instance()
{
    return s_Controller.get();
}

void SplashScreenController::create(PlatformHost::HostView* window)
{
    const char* orientations = PlatformHost::GetBundleInfoValue("UISupportedInterfaceOrientations");
    s_Portrait = ListContains(orientations, "UIInterfaceOrientationPortrait");
    s_PortraitUpsideDown = ListContains(orientations, "UIInterfaceOrientationPortraitUpsideDown");
    s_LandscapeRight = ListContains(orientations, "UIInterfaceOrientationLandscapeRight");
    s_LandscapeLeft = ListContains(orientations, "UIInterfaceOrientationLandscapeLeft");

    const PlatformHost::ScreenState& screen = PlatformHost::GetMainScreen();
    const int idiom = screen.userInterfaceIdiom;
    // The splash rotates on a screen with a 736 side, on an idiom other than 0, and from system
    // version 11.0 on.
    s_RotatingSplash = HasSide(screen.width, screen.height, 736) || idiom != 0 || IsSystemVersionAtLeast(kSystemVersion11_0);
    const char* storyboard = GetLaunchStoryboardName();
    // The nib counts only if the launch storyboard's name is exactly the one for this idiom. The
    // null test has to come before strcmp.
    s_UseLaunchNib = storyboard != nullptr && IsSystemVersionAtLeast(kSystemVersion8_0) &&
                     std::strcmp(storyboard, idiom != 0 ? "LaunchScreen-iPad" : "LaunchScreen-iPhone") == 0;
    s_DefaultSplashOrientation = s_UseLaunchNib && !s_Portrait && !s_PortraitUpsideDown ? 3 : 1;

    s_Splash = std::make_unique<SplashScreen>(screen.width, screen.height);
    s_Splash->setContentScaleFactor(ComputeMainScreenScale());
    if (s_RotatingSplash)
        s_Splash->setAutoresizingMask(kFlexibleWidthAndHeight);
    else
    {
        // A splash that does not rotate is narrowed: a listed portrait direction drops both
        // landscapes, so a bundle with portrait and both landscapes goes from mask 26 to 2.
        if (s_Portrait || s_PortraitUpsideDown)
            s_LandscapeRight = s_LandscapeLeft = false;
        if (s_LandscapeLeft && s_UseLaunchNib)
        {
            // With both landscapes listed the right one is kept and the default stays 3; left
            // alone makes it 4.
            if (s_LandscapeRight)
                s_LandscapeLeft = false;
            else
                s_DefaultSplashOrientation = 4;
        }
    }

    // The controller becomes the root before the return below, so it is installed even when the
    // splash view never enters the window.
    if (FenraAppController* app = GetAppController())
        app->setWindowRootViewController(this);
    if (HasLaunchStoryboard() || window == nullptr)
        return;
    setView(s_Splash.get());
    window->addSubview(s_Splash.get());
    window->bringSubviewToFront(s_Splash.get());
    const int current = ViewControllerOrientation(this);
    s_Splash->updateOrientation(current);
    int target = s_RotatingSplash ? current : s_DefaultSplashOrientation;
    // Image names for the 568 and 667 sizes carry no orientation suffix, so one image serves every
    // direction and the view is held at orientation 1.
    if (idiom == 0 && s_RotatingSplash && (HasSide(screen.width, screen.height, 568) || HasSide(screen.width, screen.height, 667)) &&
        !s_UseLaunchNib)
        target = 1;
    OrientSplash(target);
}

int SplashScreenController::supportedInterfaceOrientations() const
{
    // Orientation number n becomes bit 1 << n: portrait (1) gives 2, landscape right (3) gives 8.
    // Portrait with landscape left gives 2 | 16 = 18.
    return (s_Portrait ? 2 : 0) | (s_PortraitUpsideDown ? 4 : 0) | (s_LandscapeRight ? 8 : 0) | (s_LandscapeLeft ? 16 : 0);
}

// A rotating splash is updated at once for the orientation it is heading to; a fixed one is put
// back to its default alongside the animation.
void SplashScreenController::viewWillTransitionToSize(double, double, TransitionCoordinator* coordinator)
{
    const int to = OrientationAfterTransform(ViewControllerOrientation(this),
                                             coordinator != nullptr ? coordinator->targetTransform() : PlatformHost::AffineTransform{});
    if (s_RotatingSplash && s_Splash != nullptr)
        s_Splash->updateOrientation(to);
    if (coordinator != nullptr)
        coordinator->animateAlongsideTransition([] {
            // Nothing is captured: the flags are read when this runs, and OrientSplash does
            // nothing if the splash is gone by then.
            if (!s_RotatingSplash)
                OrientSplash(s_DefaultSplashOrientation);
        });
}

void SplashScreenController::willRotateToInterfaceOrientation(int orientation, double)
{
    if (s_RotatingSplash && s_Splash != nullptr)
        s_Splash->updateOrientation(ClampOrientation(orientation));
}

// Pairs with willRotateToInterfaceOrientation: a rotating splash is handled before the turn, a
// fixed one after it.
void SplashScreenController::didRotateFromInterfaceOrientation(int)
{
    if (!s_RotatingSplash)
        OrientSplash(s_DefaultSplashOrientation);
}

void ShowSplashScreen(PlatformHost::HostView* window)
{
    // The storyboard's own controller stands in as a plain splash controller on this host.
    s_Controller = std::make_unique<SplashScreenController>();
    // s_Controller must be set before create runs, since create ends in OrientSplash, which reads
    // it.
    s_Controller->create(window);
}

// The root is cleared only while it is still the splash's controller, so one installed since is
// left alone. This and the removal from the superview come before the resets, because the app and
// the window were handed raw pointers to these objects. A second call finds both null and does
// nothing.
void HideSplashScreen()
{
    FenraAppController* app = GetAppController();
    if (app != nullptr && s_Controller != nullptr && app->windowRootViewController() == s_Controller.get())
        app->setWindowRootViewController(nullptr);
    if (s_Splash != nullptr)
    {
        s_Splash->removeFromSuperview();
        s_Splash->freeSubviews();
    }
    s_Splash.reset();
    s_Controller.reset();
}
