// Internal calls of FenraEngine.Screen: the screen manager's size, density and
// idle sleep setting. Without a screen manager the getters answer 0 and the
// setter does nothing.

#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
int Screen_get_width()
{
    const ScreenManager* screen = GetScreenManager();
    return screen != nullptr ? screen->GetWidth() : 0;
}

int Screen_get_height()
{
    const ScreenManager* screen = GetScreenManager();
    return screen != nullptr ? screen->GetHeight() : 0;
}

float Screen_get_dpi()
{
    const ScreenManager* screen = GetScreenManager();
    return screen != nullptr ? screen->GetDPI() : 0.0f;
}

void Screen_set_sleepTimeout(int timeout)
{
    if (ScreenManager* screen = GetScreenManager())
        screen->SetSleepTimeout(timeout);
}
}

FENRA_INTERNAL_CALL(Screen, get_width)
FENRA_INTERNAL_CALL(Screen, get_height)
FENRA_INTERNAL_CALL(Screen, get_dpi)
FENRA_INTERNAL_CALL(Screen, set_sleepTimeout)
