#pragma once

// The view controllers that host the engine view: one auto-rotating
// controller within the orientations the game enables, and one per fixed
// orientation. Their lifecycle posts notifications for plug-ins; rotations
// arrive as transitions with the system's target transform. The loading
// activity indicator is here too. Main thread.

#include <functional>
#include <memory>
#include <vector>

#include "Platform/Host/HostView.h"

// Lifecycle notifications, posted with the root view controller as object.
inline constexpr const char* kFenraViewWillLayoutSubviews = "kFenraViewWillLayoutSubviews";
inline constexpr const char* kFenraViewDidLayoutSubviews = "kFenraViewDidLayoutSubviews";
inline constexpr const char* kFenraViewWillDisappear = "kFenraViewWillDisappear";
inline constexpr const char* kFenraViewDidDisappear = "kFenraViewDidDisappear";
inline constexpr const char* kFenraViewWillAppear = "kFenraViewWillAppear";
inline constexpr const char* kFenraViewDidAppear = "kFenraViewDidAppear";
inline constexpr const char* kFenraInterfaceWillChangeOrientation = "kFenraInterfaceWillChangeOrientation";
inline constexpr const char* kFenraInterfaceDidChangeOrientation = "kFenraInterfaceDidChangeOrientation";

// A running interface rotation: the system's target transform and what runs when it completes.
class TransitionCoordinator
{
public:
    explicit TransitionCoordinator(const PlatformHost::AffineTransform& targetTransform) : m_Target(targetTransform) {}
    const PlatformHost::AffineTransform& targetTransform() const { return m_Target; }
    void animateAlongsideTransition(std::function<void()> completion) { m_Completions.push_back(std::move(completion)); }
    // The system finished the rotation.
    void complete();

private:
    PlatformHost::AffineTransform m_Target;
    std::vector<std::function<void()>> m_Completions;
};

class FenraViewControllerBase
{
public:
    FenraViewControllerBase() = default;
    virtual ~FenraViewControllerBase() = default;
    FenraViewControllerBase(const FenraViewControllerBase&) = delete;
    FenraViewControllerBase& operator=(const FenraViewControllerBase&) = delete;

    PlatformHost::HostView* view() const { return m_View; }
    void setView(PlatformHost::HostView* view) { m_View = view; }
    FenraViewControllerBase* presentedViewController() const { return m_Presented; }
    void setPresentedViewController(FenraViewControllerBase* controller) { m_Presented = controller; }

    virtual int supportedInterfaceOrientations() const { return 30; }
    bool shouldAutorotate() const { return true; }
    // The bundle's "UIStatusBarHidden" (hidden when missing) and "UIStatusBarStyle", read once.
    bool prefersStatusBarHidden() const;
    int preferredStatusBarStyle() const;
    // Edges 1 top, 2 left, 4 bottom, 8 right of "deferSystemGesturesMode".
    int preferredScreenEdgesDeferringSystemGestures() const;
    bool prefersHomeIndicatorAutoHidden() const;
    // The system re-reads the two preferences above.
    void setNeedsUpdateOfHomeIndicatorAutoHidden() { ++m_HomeIndicatorUpdates; }
    void setNeedsUpdateOfScreenEdgesDeferringSystemGestures() { ++m_DeferringGesturesUpdates; }
    int homeIndicatorUpdates() const { return m_HomeIndicatorUpdates; }
    int deferringGesturesUpdates() const { return m_DeferringGesturesUpdates; }

    void viewWillLayoutSubviews();
    void viewDidLayoutSubviews();
    virtual void viewWillAppear(bool animated);
    void viewDidAppear(bool animated);
    void viewWillDisappear(bool animated);
    void viewDidDisappear(bool animated);

    // Rotation, from system 8.0 on.
    virtual void viewWillTransitionToSize(double width, double height, TransitionCoordinator* coordinator);
    // Rotation before 8.0.
    virtual void willRotateToInterfaceOrientation(int orientation, double duration);
    virtual void didRotateFromInterfaceOrientation(int fromOrientation);

private:
    PlatformHost::HostView* m_View = nullptr;
    FenraViewControllerBase* m_Presented = nullptr;
    int m_HomeIndicatorUpdates = 0;
    int m_DeferringGesturesUpdates = 0;
};

// Within the orientations the screen manager enables for auto-rotation.
class FenraDefaultViewController : public FenraViewControllerBase
{
public:
    int supportedInterfaceOrientations() const override;
};

// Supports one orientation and tells the application controller of it as it appears.
class FenraFixedOrientationViewController : public FenraViewControllerBase
{
public:
    explicit FenraFixedOrientationViewController(int orientation) : m_Orientation(orientation) {}
    int orientation() const { return m_Orientation; }
    int supportedInterfaceOrientations() const override { return 1 << m_Orientation; }
    void viewWillAppear(bool animated) override;

private:
    int m_Orientation;
};

class FenraPortraitOnlyViewController : public FenraFixedOrientationViewController
{
public:
    FenraPortraitOnlyViewController() : FenraFixedOrientationViewController(1) {}
};
class FenraPortraitUpsideDownOnlyViewController : public FenraFixedOrientationViewController
{
public:
    FenraPortraitUpsideDownOnlyViewController() : FenraFixedOrientationViewController(2) {}
};
class FenraLandscapeRightOnlyViewController : public FenraFixedOrientationViewController
{
public:
    FenraLandscapeRightOnlyViewController() : FenraFixedOrientationViewController(3) {}
};
class FenraLandscapeLeftOnlyViewController : public FenraFixedOrientationViewController
{
public:
    FenraLandscapeLeftOnlyViewController() : FenraFixedOrientationViewController(4) {}
};

// The sum of (1 << o) for each orientation o in 1..4 that the screen manager enables.
int EnabledAutorotationMask();
// The screen manager's orientation is automatic rotation.
bool IsScreenAutorotating();

// What a plug-in observes of the controllers: each method it answers is registered.
class ViewControllerObserver
{
public:
    enum Selector
    {
        kViewWillLayoutSubviews,
        kViewDidLayoutSubviews,
        kViewWillDisappear,
        kViewDidDisappear,
        kViewWillAppear,
        kViewDidAppear,
        kInterfaceWillChangeOrientation,
        kInterfaceDidChangeOrientation,
        kSelectorCount,
    };
    virtual ~ViewControllerObserver() = default;
    virtual bool respondsTo(Selector selector) const = 0;
    virtual void notify(Selector selector, const void* rootViewController) = 0;
};
void AddViewControllerObservers(ViewControllerObserver* observer);
void RemoveViewControllerObservers(ViewControllerObserver* observer);

// The loading activity indicator: at most one, centred in its parent.
class ActivityIndicator : public PlatformHost::HostView
{
public:
    explicit ActivityIndicator(int style) : HostView(20.0, 20.0), m_Style(style) {}
    int style() const { return m_Style; }
    bool isAnimating() const { return m_Animating; }
    void show(PlatformHost::HostView* parent);
    void stopAnimating() { m_Animating = false; }
    void layoutSubviews() override;
    double centerX() const { return m_CenterX; }
    double centerY() const { return m_CenterY; }

private:
    PlatformHost::HostView* m_Parent = nullptr;
    int m_Style;
    bool m_Animating = false;
    double m_CenterX = 0.0, m_CenterY = 0.0;
};
// A style below 0, or an indicator already shown: nothing.
void ShowActivityIndicator(PlatformHost::HostView* parent, int style);
void HideActivityIndicator();
ActivityIndicator* GetActivityIndicator();
