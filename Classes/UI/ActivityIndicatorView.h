#pragma once

// The system's large white activity indicator as a view: a ring of twelve
// dots, 37 points across, centred on its superview, whose brightest dot goes
// round once a second (on the host's clock) while it animates. It is drawn
// over the game's frame (the platform overlays' indicator layer) while it
// animates and lies in a view. Main thread.

#include "Platform/Host/HostView.h"

class ActivityIndicatorView : public PlatformHost::HostView
{
public:
    static constexpr double kSize = 37.0;
    static constexpr int kDotCount = 12;

    ActivityIndicatorView();
    ~ActivityIndicatorView() override;

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_Animating; }

    // The dot drawn brightest at a time in seconds.
    static int LeadingDotAt(double seconds);

private:
    bool m_Animating = false;
};
