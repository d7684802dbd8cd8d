#pragma once

// FenraEngine.Random: the managed face of the engine's one process-wide
// generator; every member is an internal call.

#include <cstdint>

#include "Platform/Orrery/Object.h"

namespace FenraEngine
{
class Random : public orrery::Object
{
public:
    // FenraEngine.Random/State: the four generator words.
    struct State
    {
        uint32_t s0, s1, s2, s3;
    };

    static void InitState(int32_t seed);
    static State get_state();
    static void set_state(State state);
    // Between min and max, both inclusive.
    static float Range(float min, float max);
    // In [min, max); min itself without advancing the generator when min == max.
    static int32_t Range(int32_t min, int32_t max) { return RandomRangeInt(min, max); }
    static float get_value();

private:
    static int32_t RandomRangeInt(int32_t min, int32_t max);
};
static_assert(sizeof(Random::State) == 16);
}
