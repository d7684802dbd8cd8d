#pragma once

// The host's main screen as plain state: its bounds in points, its scale and
// its highest refresh rate. Headless runs keep the defaults.

namespace PlatformHost
{
struct ScreenState
{
    double width = 1280.0;
    double height = 720.0;
    double scale = 1.0;
    int maximumFramesPerSecond = 60;
};

ScreenState& GetMainScreen();
}
