#include "Platform/Host/HostScreen.h"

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

void GetOriginInFixedCoordinateSpace(const ScreenState& screen, double& x, double& y)
{
    x = screen.interfaceOrientation == 2 || screen.interfaceOrientation == 3 ? screen.width : 0.0;
    y = screen.interfaceOrientation == 2 || screen.interfaceOrientation == 4 ? screen.height : 0.0;
}
}
