#include "Platform/Host/HostScreen.h"

namespace PlatformHost
{
ScreenState& GetMainScreen()
{
    static ScreenState screen;
    return screen;
}
}
