/*
 * Keeps the list of screens in process-wide statics without a lock. The main screen is a static
 * object and the list's first entry; external ones are allocated on connecting and freed on
 * disconnecting. Changes are stored before observers are told, so they see the new state.
 */
#include "Platform/Host/HostScreen.h"

#include <algorithm>

#include "Platform/Host/NotificationCenter.h"

namespace PlatformHost
{
namespace
{
int s_RotationAttempts = 0;
}

void AttemptRotationToDeviceOrientation()
{
    ++s_RotationAttempts;
}

int GetRotationAttemptCount()
{
    return s_RotationAttempts;
}

ScreenState& GetMainScreen()
{
    static ScreenState screen;
    return screen;
}

namespace
{
TraitChangeObserver s_TraitObserver = nullptr;
}

void SetTraitChangeObserver(TraitChangeObserver observer)
{
    s_TraitObserver = observer;
}

void SetForceTouchCapability(int capability)
{
    const int previous = GetMainScreen().forceTouchCapability;
    GetMainScreen().forceTouchCapability = capability;
    // The observer gets the old value and can read the new one from GetMainScreen(). Setting the
    // same value tells nobody.
    if (previous != capability && s_TraitObserver != nullptr)
        s_TraitObserver(previous);
}

namespace
{
std::vector<ScreenState*>& Screens()
{
    static std::vector<ScreenState*> screens{&GetMainScreen()};
    return screens;
}
}

const std::vector<ScreenState*>& GetScreens()
{
    return Screens();
}

bool IsScreen(const void* object)
{
    // Compares addresses only, so `object` may point to anything.
    const std::vector<ScreenState*>& screens = Screens();
    return object != nullptr && std::find(screens.begin(), screens.end(), object) != screens.end();
}

ScreenState* ConnectScreen(const ScreenState& state)
{
    auto* screen = new ScreenState(state);
    Screens().push_back(screen);
    PostNotification(Notification{kScreenDidConnectNotification, screen, {}});
    return screen;
}

void DisconnectScreen(ScreenState* screen)
{
    std::vector<ScreenState*>& screens = Screens();
    auto found = std::find(screens.begin(), screens.end(), screen);
    // The main screen, null and an already disconnected screen end here, with no notification.
    if (screen == &GetMainScreen() || found == screens.end())
        return;
    screens.erase(found);
    PostNotification(Notification{kScreenDidDisconnectNotification, screen, {}});
    delete screen;
}

void GetOriginInFixedCoordinateSpace(const ScreenState& screen, double& x, double& y)
{
    // For 1280x720, orientation 2 gives (1280, 720), 3 gives (1280, 0) and 4 gives (0, 720).
    x = screen.interfaceOrientation == 2 || screen.interfaceOrientation == 3 ? screen.width : 0.0;
    y = screen.interfaceOrientation == 2 || screen.interfaceOrientation == 4 ? screen.height : 0.0;
}
}
