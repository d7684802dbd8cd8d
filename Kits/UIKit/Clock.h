#pragma once

// FenraUI.Clock: the time the kit's springs, scroll views, tweens on
// unscaled time and pointer records read: the engine's unscaled time, so that
// the interface moves while the game's time scale is 0. A frame-time
// override (useOverride, overrideDelta) lets the game feed its own smoothed
// frame step instead.

#include "Platform/Orrery/Object.h"

namespace FenraUI
{
class Clock : public orrery::Object
{
public:
    static float get_time();
    // Seconds since the last frame, never scaled by the time scale.
    static float get_deltaTime();
    static bool get_useOverride();
    static void set_useOverride(bool value);
    static float get_overrideDelta();
    // Negative values count as 0.
    static void set_overrideDelta(float value);

    struct Statics
    {
        float s_OverrideDelta;
        bool s_UseOverride;
    };
};
}
