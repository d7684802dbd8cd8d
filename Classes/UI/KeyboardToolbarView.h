#pragma once

// The on-screen keyboard's Done and Cancel toolbar as a view of the engine
// view: it takes the touches that begin on the text-entry strip while the
// strip is shown (KeyboardOverlay.h), and the touch input drops its touches
// (mode 0), so that none reaches the engine. A tap, a touch that begins and
// ends on one button, presses it: Done ends the editing as the return key
// does, Cancel as Escape does. Main thread.

#include <memory>

#include "Platform/Host/HostView.h"
#include "PlatformDependent/iPhonePlayer/KeyboardOverlay.h"

class KeyboardToolbarView : public PlatformHost::HostView
{
public:
    KeyboardToolbarView();
    ~KeyboardToolbarView() override;

    bool takesTouchAt(double x, double y) const override;
    void touchesChanged(const PlatformHost::TouchSet& touches, const PlatformHost::TouchSet& allTouches) override;

private:
    // The strip's part at a point of the engine view.
    KeyboardOverlayPart partAt(double x, double y) const;

    // The touch that began on a button, while it is held.
    std::shared_ptr<PlatformHost::HostTouch> m_PressingTouch;
    KeyboardOverlayPart m_PressedButton = KeyboardOverlayPart::kNone;
};
