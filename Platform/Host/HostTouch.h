#pragma once

// A system touch as plain state, as the host's event feed delivers it to a
// view: one object per finger for the finger's whole life, updated in place
// by each event. The host's views share the window's origin, so a location
// is the same in every view.

#include <memory>
#include <vector>

namespace PlatformHost
{
class HostView;

struct HostTouch
{
    enum Phase
    {
        kBegan = 0,
        kMoved = 1,
        kStationary = 2,
        kEnded = 3,
        kCancelled = 4,
    };
    enum Type
    {
        kDirect = 0,
        kIndirect = 1,
        kStylus = 2,
    };

    HostView* view = nullptr;
    // Points, origin top-left.
    double x = 0.0, y = 0.0;
    double previousX = 0.0, previousY = 0.0;
    // The stylus's sub-point locations.
    double preciseX = 0.0, preciseY = 0.0;
    double precisePreviousX = 0.0, precisePreviousY = 0.0;
    // Seconds.
    double timestamp = 0.0;
    int tapCount = 1;
    int phase = kBegan;
    int type = kDirect;
    double force = 0.0;
    double maximumPossibleForce = 0.0;
    double majorRadius = 0.0;
    double majorRadiusTolerance = 0.0;
    // Radians; a stylus only.
    double altitudeAngle = 0.0;
    double azimuthAngle = 0.0;
};

// The touches of one event, in enumeration order; holding one keeps it alive.
using TouchSet = std::vector<std::shared_ptr<HostTouch>>;
}
