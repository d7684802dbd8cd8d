#include "Classes/UI/KeyboardToolbarView.h"

#include "Classes/TouchInput.h"
#include "PlatformDependent/iPhonePlayer/KeyboardDelegate.h"

using PlatformHost::HostTouch;

namespace
{
bool IsButton(KeyboardOverlayPart part)
{
    return part == KeyboardOverlayPart::kDone || part == KeyboardOverlayPart::kCancel;
}
}

KeyboardToolbarView::KeyboardToolbarView() : HostView(0.0, 0.0)
{
    SetViewTouchHandling(this, kViewTouchesIgnored);
}

KeyboardToolbarView::~KeyboardToolbarView()
{
    SetViewTouchHandling(this, -1);
}

KeyboardOverlayPart KeyboardToolbarView::partAt(double x, double y) const
{
    if (superview() == nullptr)
        return KeyboardOverlayPart::kNone;
    return KeyboardOverlayPartAt(x, y, superview()->width(), superview()->height());
}

bool KeyboardToolbarView::takesTouchAt(double x, double y) const
{
    return partAt(x, y) != KeyboardOverlayPart::kNone;
}

void KeyboardToolbarView::touchesChanged(const PlatformHost::TouchSet& touches, const PlatformHost::TouchSet&)
{
    for (const std::shared_ptr<HostTouch>& touch : touches)
    {
        if (touch == nullptr)
            continue;
        if (touch->phase == HostTouch::kBegan && m_PressingTouch == nullptr && IsButton(partAt(touch->x, touch->y)))
        {
            m_PressingTouch = touch;
            m_PressedButton = partAt(touch->x, touch->y);
            continue;
        }
        if (touch != m_PressingTouch || (touch->phase != HostTouch::kEnded && touch->phase != HostTouch::kCancelled))
            continue;
        const bool tapped = touch->phase == HostTouch::kEnded && partAt(touch->x, touch->y) == m_PressedButton;
        const KeyboardOverlayPart button = m_PressedButton;
        m_PressingTouch.reset();
        m_PressedButton = KeyboardOverlayPart::kNone;
        KeyboardDelegate* keyboard = KeyboardDelegate::InstancePtr();
        if (!tapped || keyboard == nullptr)
            continue;
        if (button == KeyboardOverlayPart::kDone)
            keyboard->TextInputDone();
        else
            keyboard->TextInputCancel();
    }
}
