// Internal calls of FenraEngine.Time: the time manager's clocks, step and scale.
// Without a time manager the getters answer 0 and the setters do nothing.

#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
// Answers the managed Time properties from the engine's time manager and keeps no clock of its
// own. The getters pass a small lambda to one shared reader, which fetches the manager, checks it
// for null and converts the result to the requested type. The two setters, for the fixed step and
// the time scale, fetch a writable manager themselves and make the same null check.
template<typename T, typename Read>
T ReadTimeManager(Read read)
{
    // The manager table read inline: the internal call is then the getters' only call.
    const auto* manager = static_cast<const TimeManager*>(GetGameManagerAt(kTimeManagerSlot));
    // T{} is the zero of the requested type, so a missing manager gives 0.0f or 0 and the lambda
    // is not run.
    return manager != nullptr ? static_cast<T>(read(*manager)) : T{};
}

float Time_get_time()
{
    return ReadTimeManager<float>([](const TimeManager& time) { return time.GetCurTime(); });
}

float Time_get_timeSinceLevelLoad()
{
    return ReadTimeManager<float>([](const TimeManager& time) { return time.GetTimeSinceLevelLoad(); });
}

float Time_get_deltaTime()
{
    return ReadTimeManager<float>([](const TimeManager& time) { return time.GetDeltaTime(); });
}

float Time_get_unscaledTime()
{
    return ReadTimeManager<float>([](const TimeManager& time) { return time.GetUnscaledTime(); });
}

float Time_get_unscaledDeltaTime()
{
    return ReadTimeManager<float>([](const TimeManager& time) { return time.GetUnscaledDeltaTime(); });
}

float Time_get_smoothDeltaTime()
{
    return ReadTimeManager<float>([](const TimeManager& time) { return time.GetSmoothDeltaTime(); });
}

float Time_get_fixedDeltaTime()
{
    return ReadTimeManager<float>([](const TimeManager& time) { return time.GetFixedDeltaTime(); });
}

void Time_set_fixedDeltaTime(float seconds)
{
    // ReadTimeManager offers only a const manager, so the setters use this accessor. The value is
    // passed on as given; any limits are up to the manager.
    if (TimeManager* manager = GetTimeManagerPtr())
        manager->SetFixedDeltaTime(seconds);
}

float Time_get_timeScale()
{
    return ReadTimeManager<float>([](const TimeManager& time) { return time.GetTimeScale(); });
}

void Time_set_timeScale(float scale)
{
    // As with the fixed step, the scale is passed on unchanged.
    if (TimeManager* manager = GetTimeManagerPtr())
        manager->SetTimeScale(scale);
}

int32_t Time_get_frameCount()
{
    // Read as int32_t because a float holds whole numbers exactly only up to 16,777,216, after
    // which single frames would be lost.
    return ReadTimeManager<int32_t>([](const TimeManager& time) { return time.GetFrameCount(); });
}

float Time_get_realtimeSinceStartup()
{
    return ReadTimeManager<float>([](const TimeManager& time) { return time.GetRealtimeSinceStartup(); });
}
}

// Only fixedDeltaTime and timeScale have a set entry; the other values are read-only to scripts.
FENRA_INTERNAL_CALL(Time, get_time)
FENRA_INTERNAL_CALL(Time, get_timeSinceLevelLoad)
FENRA_INTERNAL_CALL(Time, get_deltaTime)
FENRA_INTERNAL_CALL(Time, get_unscaledTime)
FENRA_INTERNAL_CALL(Time, get_unscaledDeltaTime)
FENRA_INTERNAL_CALL(Time, get_smoothDeltaTime)
FENRA_INTERNAL_CALL(Time, get_fixedDeltaTime)
FENRA_INTERNAL_CALL(Time, set_fixedDeltaTime)
FENRA_INTERNAL_CALL(Time, get_timeScale)
FENRA_INTERNAL_CALL(Time, set_timeScale)
FENRA_INTERNAL_CALL(Time, get_frameCount)
FENRA_INTERNAL_CALL(Time, get_realtimeSinceStartup)
