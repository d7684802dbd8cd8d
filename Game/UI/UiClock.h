#pragma once

// The interface's clock: real time that ignores the game's time scale, so
// that menus, popups and dialogs move while the game is paused. The frame
// time can be overridden class-wide with the game's smoothed frame step;
// the UI kit reads the same override (FenraUI::Clock).

#include "Kits/UIKit/Clock.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
class UiClock : public FenraEngine::ScriptBehaviour
{
public:
    static float get_Time() { return FenraEngine::Time::get_unscaledTime(); }
    // overrideDelta while useOverride is set, else the engine's unscaled frame time.
    static float get_DeltaTime()
    {
        return get_useOverride() ? get_overrideDelta() : FenraEngine::Time::get_unscaledDeltaTime();
    }
    static bool get_useOverride() { return FenraUI::Clock::get_useOverride(); }
    static void set_useOverride(bool value) { FenraUI::Clock::set_useOverride(value); }
    static float get_overrideDelta() { return FenraUI::Clock::get_overrideDelta(); }
    static void set_overrideDelta(float value) { FenraUI::Clock::set_overrideDelta(value); }
};
}
