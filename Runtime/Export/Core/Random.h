#pragma once

// FenraEngine.Random: the managed face of the engine's one process-wide
// generator; every member is an internal call. Main thread only.

#include <cstdint>

namespace FenraEngine
{
class Random
{
public:
    // FenraEngine.Random/State: the generator's four words s0 to s3.
    struct State
    {
        uint32_t s0, s1, s2, s3;
    };

    static void InitState(int32_t seed);
    static State get_state();
    // A saved state replays the values drawn after it.
    static void set_state(State state);
    // Between min and max, both included.
    static float Range(float min, float max);
    // In [min, max); equal bounds give min without a draw.
    static int32_t Range(int32_t min, int32_t max) { return RandomRangeInt(min, max); }
    // In [0, 1], both included.
    static float get_value();

private:
    static int32_t RandomRangeInt(int32_t min, int32_t max);
};
static_assert(sizeof(Random::State) == 16);
}
