#pragma once

// A view of the host as plain state: bounds in points, content scale, safe
// area insets, a superview and ordered subviews. Views are owned by whoever
// made them; a view leaves its superview when it is destroyed.

#include <vector>

#include "Platform/Host/HostTouch.h"

namespace PlatformHost
{
struct EdgeInsets
{
    double top = 0.0, left = 0.0, bottom = 0.0, right = 0.0;
};

// A 2D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct AffineTransform
{
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0, tx = 0.0, ty = 0.0;

    static AffineTransform Rotation(double radians);
    // This transform, then `next`.
    AffineTransform Then(const AffineTransform& next) const;
    AffineTransform Inverted() const;
};

class HostView;

// Told of every touch event before the view handles it.
using TouchEventObserver = void (*)(HostView& view, const TouchSet& touches);

class HostView
{
public:
    HostView(double width, double height);
    virtual ~HostView();
    HostView(const HostView&) = delete;
    HostView& operator=(const HostView&) = delete;

    double width() const { return m_Width; }
    double height() const { return m_Height; }
    // Changes the bounds; the next layout pass ("layoutSubviews") sees the change.
    void setBounds(double width, double height);
    double contentScaleFactor() const { return m_ContentScale; }
    void setContentScaleFactor(double scale) { m_ContentScale = scale; }
    EdgeInsets safeAreaInsets() const { return m_SafeArea; }
    void setSafeAreaInsets(const EdgeInsets& insets) { m_SafeArea = insets; }
    bool isMultipleTouchEnabled() const { return m_MultipleTouchEnabled; }
    void setMultipleTouchEnabled(bool enabled) { m_MultipleTouchEnabled = enabled; }

    const AffineTransform& transform() const { return m_Transform; }
    void setTransform(const AffineTransform& transform) { m_Transform = transform; }
    // Flexible width 2, flexible height 16.
    int autoresizingMask() const { return m_AutoresizingMask; }
    void setAutoresizingMask(int mask) { m_AutoresizingMask = mask; }

    void addSubview(HostView* view);
    void bringSubviewToFront(HostView* view);
    void removeFromSuperview();
    HostView* superview() const { return m_Superview; }
    const std::vector<HostView*>& subviews() const { return m_Subviews; }

    // Whether a touch that begins at the point (points, the window's origin)
    // is this view's rather than its superview's; a plain view takes none.
    virtual bool takesTouchAt(double x, double y) const { (void)x, (void)y; return false; }
    // The view of this view's tree that a touch of its belongs to: when the
    // touch begins, the front-most view that takes it (searched in depth),
    // else this view; later, the view it began on while that is in the tree.
    HostView* touchTargetFor(const HostTouch& touch);

    // The layout pass the system runs after a bounds change.
    virtual void layoutSubviews() {}
    // A touch event of the host's feed: the changed touches and all the event's touches.
    virtual void touchesChanged(const TouchSet& touches, const TouchSet& allTouches) { (void)touches, (void)allTouches; }

private:
    HostView* frontMostViewTaking(double x, double y);
    bool holdsInTree(const HostView* view) const;

    double m_Width;
    double m_Height;
    double m_ContentScale = 1.0;
    EdgeInsets m_SafeArea;
    bool m_MultipleTouchEnabled = false;
    AffineTransform m_Transform;
    int m_AutoresizingMask = 0;
    HostView* m_Superview = nullptr;
    std::vector<HostView*> m_Subviews;
};

// The views' animation switch (on at start).
bool AreViewAnimationsEnabled();
void SetViewAnimationsEnabled(bool enabled);

// The host's touch feed: an injected event waits for the next loop pass, or
// for the run loop to accept pending input; a view that goes away drops its events.
// Each event is delivered with its touches' states as they were injected, so a
// touch that begins and ends before the next pass is delivered as both.
void InjectTouchEvent(HostView* view, const TouchSet& touches, const TouchSet& allTouches);
// Delivers every queued touch event now, in order.
void AcceptPendingInput();
void ClearPendingInput();
// One observer (null removes it); main thread.
void SetTouchEventObserver(TouchEventObserver observer);
}
