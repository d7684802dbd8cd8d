/*
 * Forwards the engine clock's reads and its two settable values to native code. A member holds its
 * call in a function-local static, built on first use and bound by the full managed signature,
 * parameter types included, so the text must match the registered name exactly. Nothing is cached
 * between calls.
 */
#include "Runtime/Export/Core/Time.h"

#include "Platform/Orrery/InternalCall.h"

namespace FenraEngine
{
float Time::get_time()
{
    static orrery::InternalCall<float()> s_Call("FenraEngine.Time::get_time()");
    return s_Call();
}

float Time::get_timeSinceLevelLoad()
{
    static orrery::InternalCall<float()> s_Call("FenraEngine.Time::get_timeSinceLevelLoad()");
    return s_Call();
}

float Time::get_deltaTime()
{
    static orrery::InternalCall<float()> s_Call("FenraEngine.Time::get_deltaTime()");
    return s_Call();
}

float Time::get_unscaledTime()
{
    static orrery::InternalCall<float()> s_Call("FenraEngine.Time::get_unscaledTime()");
    return s_Call();
}

float Time::get_unscaledDeltaTime()
{
    static orrery::InternalCall<float()> s_Call("FenraEngine.Time::get_unscaledDeltaTime()");
    return s_Call();
}

float Time::get_fixedDeltaTime()
{
    static orrery::InternalCall<float()> s_Call("FenraEngine.Time::get_fixedDeltaTime()");
    return s_Call();
}

// The value is handed on unchanged and the limits apply behind the call, so a caller that needs
// the step in force reads it back: setting 20 gives 10.
void Time::set_fixedDeltaTime(float value)
{
    static orrery::InternalCall<void(float)> s_Call("FenraEngine.Time::set_fixedDeltaTime(System.Single)");
    s_Call(value);
}

float Time::get_smoothDeltaTime()
{
    static orrery::InternalCall<float()> s_Call("FenraEngine.Time::get_smoothDeltaTime()");
    return s_Call();
}

float Time::get_timeScale()
{
    static orrery::InternalCall<float()> s_Call("FenraEngine.Time::get_timeScale()");
    return s_Call();
}

// No check is made here; after a refused value such as 101 get_timeScale still returns the earlier
// scale.
void Time::set_timeScale(float value)
{
    static orrery::InternalCall<void(float)> s_Call("FenraEngine.Time::set_timeScale(System.Single)");
    s_Call(value);
}

int32_t Time::get_frameCount()
{
    static orrery::InternalCall<int32_t()> s_Call("FenraEngine.Time::get_frameCount()");
    return s_Call();
}

float Time::get_realtimeSinceStartup()
{
    static orrery::InternalCall<float()> s_Call("FenraEngine.Time::get_realtimeSinceStartup()");
    return s_Call();
}
}
