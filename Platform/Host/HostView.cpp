/*
 * Queues injected touch events and delivers them to views, and keeps the tree that decides which
 * view a touch belongs to. InjectTouchEvent copies the touches' states beside the shared objects;
 * AcceptPendingInput writes each copy back just before the observer and the view see the event.
 * The tree links views by raw pointers in both directions, which the destructor undoes. The queue,
 * the observer and the animation switch are shared by all views without a lock.
 */
#include "Platform/Host/HostView.h"

#include <algorithm>
#include <cmath>

namespace PlatformHost
{
namespace
{
// `states` matches `touches` index for index. The sets share ownership of the touches, while
// `view` is borrowed.
struct PendingTouchEvent
{
    HostView* view;
    TouchSet touches;
    TouchSet allTouches;
    // The event's touches as they were when it was injected: a later event of
    // the same finger (its end before the next pass) updates the same objects.
    std::vector<HostTouch> states;
};
std::vector<PendingTouchEvent> s_PendingTouches;
TouchEventObserver s_TouchObserver = nullptr;
bool s_AnimationsEnabled = true;
}

AffineTransform AffineTransform::Rotation(double radians)
{
    const double cosine = std::cos(radians);
    const double sine = std::sin(radians);
    // A quarter turn gives a = 0, b = 1, c = -1, d = 0 and takes (1, 0) to (0, 1), up to rounding.
    return AffineTransform{cosine, sine, -sine, cosine, 0.0, 0.0};
}

AffineTransform AffineTransform::Then(const AffineTransform& n) const
{
    // This transform's offset passes through `n` as well: a shift by (10, 0), then a quarter turn,
    // ends with the offset (0, 10).
    return AffineTransform{a * n.a + b * n.c,           a * n.b + b * n.d,           c * n.a + d * n.c,
                           c * n.b + d * n.d,           tx * n.a + ty * n.c + n.tx, tx * n.b + ty * n.d + n.ty};
}

AffineTransform AffineTransform::Inverted() const
{
    const double determinant = a * d - b * c;
    // A transform that flattens the plane has no inverse and comes back unchanged.
    if (determinant == 0.0)
        return *this;
    const double ia = d / determinant, ib = -b / determinant, ic = -c / determinant, id = a / determinant;
    // The offset is undone through the inverted matrix: scale 2 with tx 10 inverts to scale 0.5
    // with tx -5.
    return AffineTransform{ia, ib, ic, id, -(tx * ia + ty * ic), -(tx * ib + ty * id)};
}

bool AreViewAnimationsEnabled()
{
    return s_AnimationsEnabled;
}

void SetViewAnimationsEnabled(bool enabled)
{
    s_AnimationsEnabled = enabled;
}

void InjectTouchEvent(HostView* view, const TouchSet& touches, const TouchSet& allTouches)
{
    if (view == nullptr)
        return;
    std::vector<HostTouch> states;
    // A null touch gets a default state as a placeholder, which keeps the indices aligned.
    states.reserve(touches.size());
    for (const std::shared_ptr<HostTouch>& touch : touches)
        states.push_back(touch != nullptr ? *touch : HostTouch());
    s_PendingTouches.push_back(PendingTouchEvent{view, touches, allTouches, std::move(states)});
}

void AcceptPendingInput()
{
    // A handler may inject further events: those wait for the next acceptance.
    std::vector<PendingTouchEvent> events;
    events.swap(s_PendingTouches);
    for (size_t i = 0; i < events.size(); ++i)
    {
        // Each event is delivered with its own states; the objects end with the last event's.
        for (size_t t = 0; t < events[i].touches.size(); ++t)
            if (events[i].touches[t] != nullptr)
                *events[i].touches[t] = events[i].states[t];
        if (s_TouchObserver != nullptr)
            s_TouchObserver(*events[i].view, events[i].touches);
        events[i].view->touchesChanged(events[i].touches, events[i].allTouches);
    }
}

void SetTouchEventObserver(TouchEventObserver observer)
{
    s_TouchObserver = observer;
}

void ClearPendingInput()
{
    s_PendingTouches.clear();
}
HostView::HostView(double width, double height)
    : m_Width(width), m_Height(height)
{
}

HostView::~HostView()
{
    // Queued events hold plain view pointers, so this view's must leave the queue before it is
    // gone.
    s_PendingTouches.erase(std::remove_if(s_PendingTouches.begin(), s_PendingTouches.end(),
                                          [this](const PendingTouchEvent& event) { return event.view == this; }),
                           s_PendingTouches.end());
    removeFromSuperview();
    // Children are not owned: they lose their superview but live on.
    for (HostView* child : m_Subviews)
        child->m_Superview = nullptr;
}

void HostView::setBounds(double width, double height)
{
    m_Width = width;
    m_Height = height;
}

void HostView::addSubview(HostView* view)
{
    if (view == nullptr || view == this)
        return;
    // Leaving the old superview first keeps a view in one list at a time. Adding a view again to
    // the same superview moves it to the front.
    view->removeFromSuperview();
    view->m_Superview = this;
    m_Subviews.push_back(view);
}

void HostView::bringSubviewToFront(HostView* view)
{
    auto found = std::find(m_Subviews.begin(), m_Subviews.end(), view);
    if (found == m_Subviews.end())
        return;
    m_Subviews.erase(found);
    m_Subviews.push_back(view);
}

HostView* HostView::touchTargetFor(const HostTouch& touch)
{
    if (touch.phase == HostTouch::kBegan)
    {
        HostView* taker = frontMostViewTaking(touch.x, touch.y);
        return taker != nullptr ? taker : this;
    }
    // The touch's view is only compared, never followed: it may be gone.
    return holdsInTree(touch.view) ? touch.view : this;
}

HostView* HostView::frontMostViewTaking(double x, double y)
{
    // The last subview is the front-most, so the search runs backwards. A child's descendants are
    // asked before the child itself, and even when the child would take no touch.
    for (auto child = m_Subviews.rbegin(); child != m_Subviews.rend(); ++child)
    {
        if (HostView* taker = (*child)->frontMostViewTaking(x, y))
            return taker;
        if ((*child)->takesTouchAt(x, y))
            return *child;
    }
    return nullptr;
}

// Compares `view` with each node and follows only the tree's own links.
bool HostView::holdsInTree(const HostView* view) const
{
    if (view == this)
        return true;
    for (const HostView* child : m_Subviews)
        if (child->holdsInTree(view))
            return true;
    return false;
}

void HostView::removeFromSuperview()
{
    if (m_Superview == nullptr)
        return;
    std::vector<HostView*>& siblings = m_Superview->m_Subviews;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_Superview = nullptr;
}
}
