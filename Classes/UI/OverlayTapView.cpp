/*
 * Tracks one press at a time on an overlay whose parts a subclass defines. A touch that begins on
 * a button is remembered together with that button, and its end decides whether press is called.
 * Other touches are ignored until then.
 */
#include "Classes/UI/OverlayTapView.h"

#include "Classes/TouchInput.h"

using PlatformHost::HostTouch;

OverlayTapView::OverlayTapView() : HostView(0.0, 0.0)
{
    SetViewTouchHandling(this, kViewTouchesIgnored);
}

OverlayTapView::~OverlayTapView()
{
    SetViewTouchHandling(this, -1);
}

int OverlayTapView::partUnder(double x, double y) const
{
    if (superview() == nullptr)
        return 0;
    return partAt(x, y, superview()->width(), superview()->height());
}

bool OverlayTapView::takesTouchAt(double x, double y) const
{
    return partUnder(x, y) != 0;
}

void OverlayTapView::touchesChanged(const PlatformHost::TouchSet& touches, const PlatformHost::TouchSet&)
{
    for (const std::shared_ptr<HostTouch>& touch : touches)
    {
        if (touch == nullptr)
            continue;
        if (touch->phase == HostTouch::kBegan && m_PressingTouch == nullptr && isButton(partUnder(touch->x, touch->y)))
        {
            m_PressingTouch = touch;
            m_PressedButton = partUnder(touch->x, touch->y);
            continue;
        }
        if (touch != m_PressingTouch || (touch->phase != HostTouch::kEnded && touch->phase != HostTouch::kCancelled))
            continue;
        const bool tapped = touch->phase == HostTouch::kEnded && partUnder(touch->x, touch->y) == m_PressedButton;
        // The press state is cleared before press runs, so a subclass that re-enters here finds no
        // held touch. A cancelled touch clears it too but presses nothing.
        const int button = m_PressedButton;
        m_PressingTouch.reset();
        m_PressedButton = 0;
        if (tapped)
            press(button);
    }
}
