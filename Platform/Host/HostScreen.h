#pragma once

// The host's main screen as plain state: its bounds in points, its scale, its
// highest refresh rate and its force-touch capability. Headless runs keep the defaults.

namespace PlatformHost
{
struct ScreenState
{
    double width = 1280.0;
    double height = 720.0;
    double scale = 1.0;
    int maximumFramesPerSecond = 60;
    // 0 unknown, 1 unavailable, 2 available.
    int forceTouchCapability = 1;
    // The orientation the system shows the interface in (1 portrait, 2 upside
    // down, 3 landscape right, 4 landscape left), which the status bar's
    // orientation sets; landscape like the default bounds.
    int interfaceOrientation = 3;
    // 0 phone, 1 pad.
    int userInterfaceIdiom = 0;
};

// The screen's origin in its fixed (portrait) coordinate space, in points:
// (0, 0) portrait, (width, height) upside down, (width, 0) landscape right,
// (0, height) landscape left.
void GetOriginInFixedCoordinateSpace(const ScreenState& screen, double& x, double& y);

// Asks the system to rotate the interface to the device's orientation if the
// controllers now allow it; the host counts the requests.
void AttemptRotationToDeviceOrientation();
int GetRotationAttemptCount();

ScreenState& GetMainScreen();
}
