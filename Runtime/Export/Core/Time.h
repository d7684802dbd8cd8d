#pragma once

// FenraEngine.Time: the frame clock of the engine's time manager, every
// member an internal call. Seconds as 32-bit floats.

#include <cstdint>

#include "Platform/Orrery/Object.h"

namespace FenraEngine
{
class Time : public orrery::Object
{
public:
    // Scaled game time of the current frame.
    static float get_time();
    // Seconds since the last scene load.
    static float get_timeSinceLevelLoad();
    // Scaled duration of the current step (the fixed step inside the fixed loop).
    static float get_deltaTime();
    static float get_unscaledTime();
    static float get_unscaledDeltaTime();
    static float get_fixedDeltaTime();
    // Clamped to [0.0001, 10]; raises the maximum allowed step to it when larger.
    static void set_fixedDeltaTime(float value);
    static float get_smoothDeltaTime();
    static float get_timeScale();
    // 0 to 100; any other value logs an error and keeps the scale.
    static void set_timeScale(float value);
    static int32_t get_frameCount();
    // Monotonic, independent of pauses and the scale.
    static float get_realtimeSinceStartup();
};
}
