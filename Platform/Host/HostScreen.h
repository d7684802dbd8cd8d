#pragma once

// The host's main screen as plain state: its bounds in points, its scale, its
// highest refresh rate and its force-touch capability. Headless runs keep the
// defaults. External screens join and leave the list of screens.

#include <vector>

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

// Posted with the screen as object: after a screen joined the list, and
// after one left it (the screen is freed once the observers ran).
inline constexpr const char* kScreenDidConnectNotification = "ScreenDidConnectNotification";
inline constexpr const char* kScreenDidDisconnectNotification = "ScreenDidDisconnectNotification";

// The screen's origin in its fixed (portrait) coordinate space, in points:
// (0, 0) portrait, (width, height) upside down, (width, 0) landscape right,
// (0, height) landscape left.
void GetOriginInFixedCoordinateSpace(const ScreenState& screen, double& x, double& y);

// Asks the system to rotate the interface to the device's orientation if the
// controllers now allow it; the host counts the requests.
void AttemptRotationToDeviceOrientation();
int GetRotationAttemptCount();

ScreenState& GetMainScreen();
// Told when the main screen's force-touch capability changed (the views'
// traits follow it), with the capability before.
using TraitChangeObserver = void (*)(int previousForceTouchCapability);
void SetTraitChangeObserver(TraitChangeObserver observer);
void SetForceTouchCapability(int capability);
// The connected screens, the main one first; a screen keeps its address while connected.
const std::vector<ScreenState*>& GetScreens();
bool IsScreen(const void* object);
// An external screen is plugged in (the system's notification follows at once).
ScreenState* ConnectScreen(const ScreenState& state);
// An external screen is unplugged; the main screen stays.
void DisconnectScreen(ScreenState* screen);
}
