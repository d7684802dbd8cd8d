/*
 * Finds the part of the text-entry strip under a point and passes a press on to the keyboard
 * delegate.
 */
#include "Classes/UI/KeyboardToolbarView.h"

#include "PlatformDependent/iPhonePlayer/KeyboardDelegate.h"
#include "PlatformDependent/iPhonePlayer/KeyboardOverlay.h"

int KeyboardToolbarView::partAt(double x, double y, double viewWidth, double viewHeight) const
{
    return int(KeyboardOverlayPartAt(x, y, viewWidth, viewHeight));
}

bool KeyboardToolbarView::isButton(int part) const
{
    return part == int(KeyboardOverlayPart::kDone) || part == int(KeyboardOverlayPart::kCancel);
}

void KeyboardToolbarView::press(int button)
{
    KeyboardDelegate* keyboard = KeyboardDelegate::InstancePtr();
    // With no keyboard instance the press has no effect.
    if (keyboard == nullptr)
        return;
    // isButton accepts just Done and Cancel, so anything else here means Cancel.
    if (button == int(KeyboardOverlayPart::kDone))
        keyboard->TextInputDone();
    else
        keyboard->TextInputCancel();
}
