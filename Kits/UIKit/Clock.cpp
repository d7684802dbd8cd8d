/*
 * Reads the engine's unscaled time and frame step straight through, and lets a per-class override
 * stand in for the step but not for the time itself.
 */
#include "Kits/UIKit/Clock.h"

#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Export/Core/Time.h"

namespace FenraUI
{
namespace
{
Clock::Statics& ClockStatics()
{
    return *static_cast<Clock::Statics*>(orrery_api_class_static_data(orrery::ClassOf<Clock>()));
}
}

float Clock::get_time()
{
    return FenraEngine::Time::get_unscaledTime();
}

float Clock::get_deltaTime()
{
    const Statics& statics = ClockStatics();
    return statics.s_UseOverride ? statics.s_OverrideDelta : FenraEngine::Time::get_unscaledDeltaTime();
}

bool Clock::get_useOverride()
{
    return ClockStatics().s_UseOverride;
}

void Clock::set_useOverride(bool value)
{
    ClockStatics().s_UseOverride = value;
}

float Clock::get_overrideDelta()
{
    return ClockStatics().s_OverrideDelta;
}

void Clock::set_overrideDelta(float value)
{
    // The comparison also sends NaN to 0, because NaN > 0 is false; -0.5 is stored as 0.
    ClockStatics().s_OverrideDelta = value > 0.0f ? value : 0.0f;
}
}
