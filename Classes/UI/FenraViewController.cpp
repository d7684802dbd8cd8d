/*
 * Posts notifications as the controllers lay out, appear and disappear, and carries a rotation
 * from start to completion. At the start the application controller hears the new orientation; at
 * the end the view is laid out before the controller hears the old one, and the keyboard's
 * reorientation and the view animations are restored. Observers get one registration per selector
 * they answer, with the tokens held in a shared map until removal. A single file-wide pointer owns
 * the loading indicator.
 */
#include "Classes/UI/FenraViewController.h"

#include <cstring>
#include <map>
#include <memory>

#include "Classes/FenraAppController.h"
#include "Classes/PlatformSettings.h"
#include "Classes/UI/OrientationSupport.h"
#include "Platform/Host/BundleInfo.h"
#include "Platform/Host/HostScreen.h"
#include "Platform/Host/NotificationCenter.h"
#include "PlatformDependent/iPhonePlayer/KeyboardDelegate.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Misc/PlayerSettings.h"

namespace
{
struct NotificationName
{
    ViewControllerObserver::Selector selector;
    const char* name;
};
// One row per selector. The array has kSelectorCount entries, so a selector added to the enum
// without a row here would leave an entry with a null name.
const NotificationName kNotificationNames[ViewControllerObserver::kSelectorCount] = {
    {ViewControllerObserver::kViewWillLayoutSubviews, kFenraViewWillLayoutSubviews},
    {ViewControllerObserver::kViewDidLayoutSubviews, kFenraViewDidLayoutSubviews},
    {ViewControllerObserver::kViewWillDisappear, kFenraViewWillDisappear},
    {ViewControllerObserver::kViewDidDisappear, kFenraViewDidDisappear},
    {ViewControllerObserver::kViewWillAppear, kFenraViewWillAppear},
    {ViewControllerObserver::kViewDidAppear, kFenraViewDidAppear},
    {ViewControllerObserver::kInterfaceWillChangeOrientation, kFenraInterfaceWillChangeOrientation},
    {ViewControllerObserver::kInterfaceDidChangeOrientation, kFenraInterfaceDidChangeOrientation},
};

// A local static is built on first use, so callers do not depend on the order of static
// initialization.
std::map<ViewControllerObserver*, std::vector<int>>& ObserverTokens()
{
    static std::map<ViewControllerObserver*, std::vector<int>> tokens;
    return tokens;
}

// Missing player settings count as autorotation by the system.
bool UseOSAutorotation()
{
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    return settings == nullptr || settings->GetValues().useOSAutorotation;
}

// Null while no indicator is shown, which is how ShowActivityIndicator keeps to one.
std::unique_ptr<ActivityIndicator> s_ActivityIndicator;
}

void TransitionCoordinator::complete()
{
    // The list is emptied before the calls. A completion may therefore add another without
    // disturbing the loop, and a repeated complete() does not run the old ones again.
    std::vector<std::function<void()>> completions;
    completions.swap(m_Completions);
    for (const std::function<void()>& completion : completions)
        completion();
}

bool FenraViewControllerBase::prefersStatusBarHidden() const
{
    static const bool hidden = [] {
        // The match is case-sensitive: "YES" hides the bar, "yes" does not.
        const char* value = PlatformHost::GetBundleInfoValue("UIStatusBarHidden");
        return value == nullptr || std::strcmp(value, "true") == 0 || std::strcmp(value, "YES") == 0 ||
               std::strcmp(value, "1") == 0;
    }();
    return hidden;
}

int FenraViewControllerBase::preferredStatusBarStyle() const
{
    static const int style = [] {
        const char* value = PlatformHost::GetBundleInfoValue("UIStatusBarStyle");
        return value != nullptr && std::strcmp(value, "UIStatusBarStyleLightContent") == 0 ? 1 : 0;
    }();
    return style;
}

int FenraViewControllerBase::preferredScreenEdgesDeferringSystemGestures() const
{
    // Keeps the four edge bits and drops higher ones: 18 becomes 2.
    return GetDeferSystemGesturesMode() & 15;
}

bool FenraViewControllerBase::prefersHomeIndicatorAutoHidden() const
{
    return GetHideHomeButton();
}

void FenraViewControllerBase::viewWillLayoutSubviews()
{
    PostFenraViewControllerNotification(kFenraViewWillLayoutSubviews);
}

void FenraViewControllerBase::viewDidLayoutSubviews()
{
    PostFenraViewControllerNotification(kFenraViewDidLayoutSubviews);
}

void FenraViewControllerBase::viewWillAppear(bool)
{
    PostFenraViewControllerNotification(kFenraViewWillAppear);
}

void FenraViewControllerBase::viewDidAppear(bool)
{
    PostFenraViewControllerNotification(kFenraViewDidAppear);
}

void FenraViewControllerBase::viewWillDisappear(bool)
{
    PostFenraViewControllerNotification(kFenraViewWillDisappear);
}

void FenraViewControllerBase::viewDidDisappear(bool)
{
    PostFenraViewControllerNotification(kFenraViewDidDisappear);
}

void FenraViewControllerBase::viewWillTransitionToSize(double, double, TransitionCoordinator* coordinator)
{
    const int from = ViewControllerOrientation(this);
    // The all-zero transform has an angle of 0, so without a coordinator the orientation stays as
    // it is.
    const PlatformHost::AffineTransform transform =
        coordinator != nullptr ? coordinator->targetTransform() : PlatformHost::AffineTransform{0, 0, 0, 0, 0, 0};
    const int to = OrientationAfterTransform(from, transform);
    // Refused before anything has been started, so there is nothing to undo. From 1, a turn of 90
    // degrees leads to 3, whose bit is 8; a portrait-only mask of 2 does not contain it.
    if ((supportedInterfaceOrientations() & OrientationMaskBit(to)) == 0)
        return;
    PlatformHost::SetViewAnimationsEnabled(UseOSAutorotation());
    KeyboardDelegate::StartReorientation();
    FenraAppController* app = GetAppController();
    if (app != nullptr)
        app->interfaceWillChangeOrientationTo(to);
    if (coordinator == nullptr)
        return;
    // The completion holds a plain pointer to this controller, which must outlive the transition.
    // The old orientation is captured by value because by then the screen reports the new one.
    coordinator->animateAlongsideTransition([this, from] {
        FenraAppController* controller = GetAppController();
        if (controller != nullptr)
        {
            // Layout comes first, so a FenraView has its new size stored and its rebuild flag
            // raised when the controller is told of the change.
            if (PlatformHost::HostView* v = view())
                v->layoutSubviews();
            controller->interfaceDidChangeOrientationFrom(from);
        }
        // Outside the check above, so the keyboard and the animations are restored even if the
        // application controller is gone.
        KeyboardDelegate::FinishReorientation();
        PlatformHost::SetViewAnimationsEnabled(true);
    });
}

// Takes the system's orientation as given, without the mask test of viewWillTransitionToSize, and
// posts the orientation notification itself.
void FenraViewControllerBase::willRotateToInterfaceOrientation(int orientation, double)
{
    PlatformHost::SetViewAnimationsEnabled(UseOSAutorotation());
    if (FenraAppController* app = GetAppController())
        app->interfaceWillChangeOrientationTo(orientation);
    KeyboardDelegate::StartReorientation();
    PostFenraViewControllerNotification(kFenraInterfaceWillChangeOrientation);
}

void FenraViewControllerBase::didRotateFromInterfaceOrientation(int fromOrientation)
{
    if (m_View != nullptr)
        m_View->layoutSubviews();
    if (FenraAppController* app = GetAppController())
        app->interfaceDidChangeOrientationFrom(fromOrientation);
    KeyboardDelegate::FinishReorientation();
    PlatformHost::SetViewAnimationsEnabled(true);
    PostFenraViewControllerNotification(kFenraInterfaceDidChangeOrientation);
}

int FenraDefaultViewController::supportedInterfaceOrientations() const
{
    if (!IsScreenAutorotating())
        AssertString("FenraDefaultViewController should be used only if fenra is set to autorotate");
    return EnabledAutorotationMask();
}

void FenraFixedOrientationViewController::viewWillAppear(bool animated)
{
    // The application controller is updated before the base class posts kFenraViewWillAppear, so
    // observers of it run after the change.
    if (FenraAppController* app = GetAppController())
        app->updateAppOrientation(m_Orientation);
    FenraViewControllerBase::viewWillAppear(animated);
}

int EnabledAutorotationMask()
{
    const ScreenManager* screen = GetScreenManager();
    // Stays 0 without a screen manager. With orientations 1 and 4 allowed the result is 2 + 16 =
    // 18.
    int mask = 0;
    for (int orientation = 1; orientation <= 4; ++orientation)
        if (screen != nullptr && screen->IsOrientationAllowed(orientation))
            mask |= OrientationMaskBit(orientation);
    return mask;
}

bool IsScreenAutorotating()
{
    return GetPlatformScreenState().autorotationRequested;
}

void AddViewControllerObservers(ViewControllerObserver* observer)
{
    if (observer == nullptr)
        return;
    // Adding an observer again appends to the same list, and one removal then drops all its
    // registrations.
    std::vector<int>& tokens = ObserverTokens()[observer];
    for (const NotificationName& entry : kNotificationNames)
    {
        if (!observer->respondsTo(entry.selector))
            continue;
        const ViewControllerObserver::Selector selector = entry.selector;
        // The callback keeps the plain observer pointer, so an observer must be removed before it
        // is destroyed.
        tokens.push_back(PlatformHost::AddNotificationObserver(
            entry.name, [observer, selector](const PlatformHost::Notification& n) { observer->notify(selector, n.object); }));
    }
}

void RemoveViewControllerObservers(ViewControllerObserver* observer)
{
    auto found = ObserverTokens().find(observer);
    if (found == ObserverTokens().end())
        return;
    for (int token : found->second)
        PlatformHost::RemoveNotificationObserver(token);
    // Erased after the loop, which walks the vector stored in this entry.
    ObserverTokens().erase(found);
}

void ActivityIndicator::show(PlatformHost::HostView* parent)
{
    m_Parent = parent;
    if (parent != nullptr)
        parent->addSubview(this);
    m_Animating = true;
    // Called directly so that the centre is right at once. With a null parent the centre keeps its
    // old value.
    layoutSubviews();
}

void ActivityIndicator::layoutSubviews()
{
    if (m_Parent == nullptr)
        return;
    m_CenterX = m_Parent->width() / 2.0;
    m_CenterY = m_Parent->height() / 2.0;
}

void ShowActivityIndicator(PlatformHost::HostView* parent, int style)
{
    // An indicator already shown keeps its parent and style; hide it first to change either.
    if (style < 0 || s_ActivityIndicator != nullptr)
        return;
    s_ActivityIndicator = std::make_unique<ActivityIndicator>(style);
    s_ActivityIndicator->setContentScaleFactor(ComputeMainScreenScale());
    s_ActivityIndicator->show(parent);
}

void HideActivityIndicator()
{
    if (s_ActivityIndicator == nullptr)
        return;
    s_ActivityIndicator->stopAnimating();
    s_ActivityIndicator.reset();
}

// Null when none is shown. The file keeps ownership, and the pointer is valid only until
// HideActivityIndicator.
ActivityIndicator* GetActivityIndicator()
{
    return s_ActivityIndicator.get();
}
