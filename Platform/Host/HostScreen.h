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
};

ScreenState& GetMainScreen();
}
