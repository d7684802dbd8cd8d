#pragma once

// FenraEngine.Time: the frame clock of the engine's time manager, every
// member an internal call. Seconds as 32-bit floats. The members are inline
// over constant-initialized call cells: a read costs the native call alone.

#include <cstdint>

#include "Platform/Orrery/InternalCall.h"
#include "Platform/Orrery/Object.h"

namespace FenraEngine
{
namespace time_calls
{
inline constinit orrery::InternalCall<float()> s_GetTime("FenraEngine.Time::get_time()");
inline constinit orrery::InternalCall<float()> s_GetTimeSinceLevelLoad("FenraEngine.Time::get_timeSinceLevelLoad()");
inline constinit orrery::InternalCall<float()> s_GetDeltaTime("FenraEngine.Time::get_deltaTime()");
inline constinit orrery::InternalCall<float()> s_GetUnscaledTime("FenraEngine.Time::get_unscaledTime()");
inline constinit orrery::InternalCall<float()> s_GetUnscaledDeltaTime("FenraEngine.Time::get_unscaledDeltaTime()");
inline constinit orrery::InternalCall<float()> s_GetFixedDeltaTime("FenraEngine.Time::get_fixedDeltaTime()");
inline constinit orrery::InternalCall<void(float)> s_SetFixedDeltaTime("FenraEngine.Time::set_fixedDeltaTime(System.Single)");
inline constinit orrery::InternalCall<float()> s_GetSmoothDeltaTime("FenraEngine.Time::get_smoothDeltaTime()");
inline constinit orrery::InternalCall<float()> s_GetTimeScale("FenraEngine.Time::get_timeScale()");
inline constinit orrery::InternalCall<void(float)> s_SetTimeScale("FenraEngine.Time::set_timeScale(System.Single)");
inline constinit orrery::InternalCall<int32_t()> s_GetFrameCount("FenraEngine.Time::get_frameCount()");
inline constinit orrery::InternalCall<float()> s_GetRealtimeSinceStartup("FenraEngine.Time::get_realtimeSinceStartup()");
}

class Time : public orrery::Object
{
public:
    // Scaled game time of the current frame.
    static float get_time() { return time_calls::s_GetTime(); }
    // Seconds since the last scene load.
    static float get_timeSinceLevelLoad() { return time_calls::s_GetTimeSinceLevelLoad(); }
    // Scaled duration of the current step (the fixed step inside the fixed loop).
    static float get_deltaTime() { return time_calls::s_GetDeltaTime(); }
    static float get_unscaledTime() { return time_calls::s_GetUnscaledTime(); }
    static float get_unscaledDeltaTime() { return time_calls::s_GetUnscaledDeltaTime(); }
    static float get_fixedDeltaTime() { return time_calls::s_GetFixedDeltaTime(); }
    // Clamped to [0.0001, 10]; raises the maximum allowed step to it when larger.
    static void set_fixedDeltaTime(float value) { time_calls::s_SetFixedDeltaTime(value); }
    static float get_smoothDeltaTime() { return time_calls::s_GetSmoothDeltaTime(); }
    static float get_timeScale() { return time_calls::s_GetTimeScale(); }
    // 0 to 100; any other value logs an error and keeps the scale.
    static void set_timeScale(float value) { time_calls::s_SetTimeScale(value); }
    static int32_t get_frameCount() { return time_calls::s_GetFrameCount(); }
    // Monotonic, independent of pauses and the scale.
    static float get_realtimeSinceStartup() { return time_calls::s_GetRealtimeSinceStartup(); }
};
}
