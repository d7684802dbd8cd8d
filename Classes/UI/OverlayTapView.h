#pragma once

// A view of the engine view over an overlay that the platform draws there:
// it takes the touches that begin on the overlay, and the touch input drops
// its touches (mode 0), so that none reaches the engine. A tap, a touch that
// begins and ends on one button, presses that button. Main thread.

#include <memory>

#include "Platform/Host/HostView.h"

class OverlayTapView : public PlatformHost::HostView
{
public:
    OverlayTapView();
    ~OverlayTapView() override;

    bool takesTouchAt(double x, double y) const override;
    void touchesChanged(const PlatformHost::TouchSet& touches, const PlatformHost::TouchSet& allTouches) override;

protected:
    // The overlay's part at a point of the engine view (points, origin top-left): 0 off the overlay.
    virtual int partAt(double x, double y, double viewWidth, double viewHeight) const = 0;
    virtual bool isButton(int part) const = 0;
    virtual void press(int button) = 0;

private:
    int partUnder(double x, double y) const;

    // The touch that began on a button, while it is held.
    std::shared_ptr<PlatformHost::HostTouch> m_PressingTouch;
    int m_PressedButton = 0;
};
