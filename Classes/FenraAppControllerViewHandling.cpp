// The view side of the application controller: the view hierarchy built at
// launch, showing the game, controller transitions and orientation requests.
#include <cstdlib>
#include <utility>

#include "Classes/FenraAppController.h"
#include "Classes/PlatformPauseEvents.h"
#include "Classes/PlatformSettings.h"
#include "Classes/PlatformStartup.h"
#include "Classes/UI/FenraView.h"
#include "Classes/UI/FenraViewController.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/UI/SplashScreen.h"
#include "Platform/Host/BundleInfo.h"
#include "Platform/Host/HostScreen.h"
#include "PlatformDependent/iPhonePlayer/KeyboardDelegate.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "PlatformDependent/iPhonePlayer/ScreenViewControllerService.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
constexpr int kFlexibleWidthAndHeight = 18;

// The application controller's view controllers, as the screen manager asks for them.
class ScreenViewControllers final : public ScreenViewControllerService
{
public:
    void RefreshEnabledOrientations() override
    {
        if (FenraAppController* app = GetAppController())
            app->forceAutorotatingControllerToRefreshEnabledOrientationsIfNeeded();
    }
    void NotifyHideHomeButtonChange() override
    {
        if (FenraAppController* app = GetAppController())
            app->notifyHideHomeButtonChange();
    }
    void NotifyDeferSystemGesturesChange() override
    {
        if (FenraAppController* app = GetAppController())
            app->notifyDeferSystemGesturesChange();
    }
};

ScreenViewControllers s_ScreenViewControllers;

// An absent bundle entry gives -1, while an entry that does not start with a number gives 0, as
// atoi does.
int LoadingIndicatorStyle()
{
    const char* value = PlatformHost::GetBundleInfoValue("Fenra_LoadingActivityIndicatorStyle");
    return value != nullptr ? std::atoi(value) : -1;
}
}

void InstallScreenViewControllerService()
{
    ServiceRegistry::Install<ScreenViewControllerService>(s_ScreenViewControllers);
}

void UninstallScreenViewControllerService()
{
    ServiceRegistry::Uninstall<ScreenViewControllerService>(s_ScreenViewControllers);
}

std::unique_ptr<FenraViewControllerBase> FenraAppController::createFenraViewControllerDefault()
{
    return std::make_unique<FenraDefaultViewController>();
}

std::unique_ptr<FenraViewControllerBase> FenraAppController::createFenraViewControllerForOrientation(int orientation)
{
    switch (orientation)
    {
        case 1: return std::make_unique<FenraPortraitOnlyViewController>();
        case 2: return std::make_unique<FenraPortraitUpsideDownOnlyViewController>();
        case 3: return std::make_unique<FenraLandscapeRightOnlyViewController>();
        case 4: return std::make_unique<FenraLandscapeLeftOnlyViewController>();
        default: AssertString("bad UIInterfaceOrientation provided"); return nullptr;
    }
}

FenraViewControllerBase* FenraAppController::createRootViewControllerForOrientation(int orientation)
{
    // Slots 1 to 4 belong to the fixed orientations and slot 0 to the autorotating controller, so
    // the range is checked before the value becomes an index: a 0 let through could return the
    // autorotating controller.
    if (orientation < 1 || orientation > 4)
    {
        AssertString("Bad UIInterfaceOrientation provided");
        return nullptr;
    }
    // A slot is filled on first use and keeps ownership; the caller gets a borrowed pointer, and
    // asking twice for orientation 3 gives the same controller.
    std::unique_ptr<FenraViewControllerBase>& slot = m_ViewControllerForOrientation[orientation];
    if (slot == nullptr)
        slot = createFenraViewControllerForOrientation(orientation);
    return slot.get();
}

FenraViewControllerBase* FenraAppController::createRootViewController()
{
    if (IsScreenAutorotating())
    {
        if (m_ViewControllerForOrientation[0] == nullptr)
            m_ViewControllerForOrientation[0] = createFenraViewControllerDefault();
        return m_ViewControllerForOrientation[0].get();
    }
    return createRootViewControllerForOrientation(ClampOrientation(GetEffectiveOrientation()));
}

// Swaps the spare autorotating controller into slot 0 and keeps the former one as the new spare. A
// transition to the result is therefore a change of controller object even though autorotation
// stays on: with A in slot 0 and B spare, one call returns B and the next returns A.
FenraViewControllerBase* FenraAppController::createSecondaryAutorotatingViewController()
{
    if (m_SecondaryAutorotatingController == nullptr)
        m_SecondaryAutorotatingController = createFenraViewControllerDefault();
    std::swap(m_SecondaryAutorotatingController, m_ViewControllerForOrientation[0]);
    return m_ViewControllerForOrientation[0].get();
}

FenraViewControllerBase* FenraAppController::topMostController() const
{
    FenraViewControllerBase* top = m_WindowRootController;
    while (top != nullptr && top->presentedViewController() != nullptr)
        top = top->presentedViewController();
    return top;
}

// Uses m_FenraView unchecked, so the view must exist by now; createUI returns early without it.
// m_RootView only borrows the view that m_FenraView owns.
void FenraAppController::willStartWithViewController(FenraViewControllerBase* controller)
{
    m_FenraView->setContentScaleFactor(ComputeMainScreenScale());
    m_FenraView->setAutoresizingMask(kFlexibleWidthAndHeight);
    m_RootView = m_FenraView.get();
    if (controller != nullptr)
        controller->setView(m_RootView);
}

void FenraAppController::createUI()
{
    if (m_FenraView == nullptr)
        AssertString("_fenraView should be inited at this point");
    if (m_Window == nullptr)
        AssertString("_window should be inited at this point");
    if (m_FenraView == nullptr || m_Window == nullptr)
        return;
    m_RootController = createRootViewController();
    willStartWithViewController(m_RootController);
    if (m_RootView == nullptr)
        AssertString("_rootView  should be inited at this point");
    if (m_RootController == nullptr)
        AssertString("_rootController should be inited at this point");
    // Animations stay off from here until showGameUI turns them back on as its last step.
    PlatformHost::SetViewAnimationsEnabled(false);
    ShowSplashScreen(m_Window.get());
    updateAppOrientation(ViewControllerOrientation(m_WindowRootController));
    ShowActivityIndicator(SplashScreen::Instance(), LoadingIndicatorStyle());
}

void FenraAppController::showGameUI()
{
    HideActivityIndicator();
    HideSplashScreen();
    // A pending orientation request is applied before the rendering surface is recreated, so that
    // the surface is made after the transition has set the view's bounds.
    checkOrientationRequest();
    if (m_FenraView != nullptr)
        m_FenraView->recreateRenderingSurface();
    if (m_RootView != nullptr && m_Window != nullptr)
    {
        m_Window->addSubview(m_RootView);
        m_WindowRootController = m_RootController;
        m_Window->bringSubviewToFront(m_RootView);
        // The system lays out a view that joins a window.
        m_RootView->layoutSubviews();
    }
    updateAppOrientation(ViewControllerOrientation(m_RootController));
    SetEngineStarted();
    // The view's redraw after this frame is the next tick's on this host.
    if (!IsPlayerPaused())
        runFrameWithoutPresent();
    PlatformHost::SetViewAnimationsEnabled(true);
}

void FenraAppController::transitionToViewController(FenraViewControllerBase* controller)
{
    willTransitionToViewController(controller, m_RootController);
    // The window is shrunk to 1 by 1 while the controllers change and gets the screen size back
    // below, so that the later setBounds is a real change of size even when the screen's size is
    // what it was before.
    if (m_Window != nullptr)
        m_Window->setBounds(1.0, 1.0);
    // One root view is handed from controller to controller, so the old one lets go of it before
    // the new one takes it.
    if (m_RootController != nullptr)
        m_RootController->setView(nullptr);
    m_WindowRootController = nullptr;
    m_WindowRootController = controller;
    m_RootController = controller;
    if (controller != nullptr)
        controller->setView(m_RootView);
    if (m_Window != nullptr)
    {
        const PlatformHost::ScreenState& screen = PlatformHost::GetMainScreen();
        m_Window->setBounds(screen.width, screen.height);
        m_Window->layoutSubviews();
        if (m_RootView != nullptr)
        {
            m_RootView->setBounds(m_Window->width(), m_Window->height());
            m_RootView->layoutSubviews();
        }
    }
}

// Sets an orientation outright, with no rotation in between: the view is told that the old
// orientation was 0, and its will and did calls follow each other at once.
void FenraAppController::updateAppOrientation(int orientation)
{
    m_CurOrientation = orientation;
    if (m_FenraView == nullptr)
        return;
    m_FenraView->willRotateToOrientation(orientation, 0);
    m_FenraView->didRotate();
}

void FenraAppController::interfaceWillChangeOrientationTo(int orientation)
{
    const int old = m_CurOrientation;
    m_CurOrientation = orientation;
    if (m_FenraView != nullptr)
        m_FenraView->willRotateToOrientation(orientation, old);
}

void FenraAppController::interfaceDidChangeOrientationFrom(int)
{
    if (m_FenraView != nullptr)
        m_FenraView->didRotate();
}

// Controllers are made on demand, so empty slots are skipped. The spare autorotating controller is
// visited too, because a later swap can bring it into use.
void FenraAppController::executeForEveryViewController(const std::function<void(FenraViewControllerBase&)>& block)
{
    for (const std::unique_ptr<FenraViewControllerBase>& controller : m_ViewControllerForOrientation)
        if (controller != nullptr)
            block(*controller);
    if (m_SecondaryAutorotatingController != nullptr)
        block(*m_SecondaryAutorotatingController);
}

void FenraAppController::notifyHideHomeButtonChange()
{
    if (IsSystemVersionAtLeast(kSystemVersion11_0))
        executeForEveryViewController([](FenraViewControllerBase& c) { c.setNeedsUpdateOfHomeIndicatorAutoHidden(); });
}

void FenraAppController::notifyDeferSystemGesturesChange()
{
    if (IsSystemVersionAtLeast(kSystemVersion11_0))
        executeForEveryViewController(
            [](FenraViewControllerBase& c) { c.setNeedsUpdateOfScreenEdgesDeferringSystemGestures(); });
}

void FenraAppController::forceAutorotatingControllerToRefreshEnabledOrientationsIfNeeded()
{
    if (!IsScreenAutorotating())
        return;
    // If the orientation on show is still enabled, the current controller can stay and the system
    // is asked to rotate. If not, the controller is exchanged for the spare. For example, with the
    // interface in orientation 1 and only 3 and 4 enabled, the masks share no bit and the
    // transition runs.
    if ((EnabledAutorotationMask() & OrientationMaskBit(ViewControllerOrientation(m_RootController))) != 0)
        PlatformHost::AttemptRotationToDeviceOrientation();
    else
        transitionToViewController(createSecondaryAutorotatingViewController());
}

void FenraAppController::checkOrientationRequest()
{
    const PlatformScreenState& state = GetPlatformScreenState();
    if (!state.orientationRequested)
        return;
    if (state.autorotationRequested)
    {
        // With the autorotating controller already in place only the enabled orientations are
        // refreshed. Coming from a fixed orientation, the controller has to change first, and the
        // rotation is attempted on the new one.
        if (m_RootController != nullptr && m_RootController == m_ViewControllerForOrientation[0].get())
            forceAutorotatingControllerToRefreshEnabledOrientationsIfNeeded();
        else
        {
            transitionToViewController(createRootViewController());
            PlatformHost::AttemptRotationToDeviceOrientation();
        }
    }
    else
        orientInterface(ClampOrientation(state.requestedOrientation));
    // Cleared once handled, in either mode, so that the next call returns at the first check.
    ClearOrientationRequest();
}

void FenraAppController::orientInterface(int orientation)
{
    // Read before interfaceWillChangeOrientationTo overwrites m_CurOrientation.
    const int old = m_CurOrientation;
    // The same orientation needs no work only if a fixed controller is in place. Under the
    // autorotating controller the change goes on even for an equal orientation, as the interface
    // must move to the fixed controller to stay there.
    if (orientation == old && m_RootController != m_ViewControllerForOrientation[0].get())
        return;
    // The transition below resizes the root view, so a started engine's graphics work is waited
    // for first.
    if (IsEngineStarted())
        WaitForGfxDeviceIdle();
    // The keyboard's start and finish calls enclose the whole change; a return added between them
    // would leave the reorientation open.
    KeyboardDelegate::StartReorientation();
    interfaceWillChangeOrientationTo(orientation);
    transitionToViewController(createRootViewControllerForOrientation(orientation));
    interfaceDidChangeOrientationFrom(old);
    PlatformHost::GetMainScreen().interfaceOrientation = orientation;
    KeyboardDelegate::FinishReorientation();
}
