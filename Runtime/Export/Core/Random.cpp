/*
 * Hands each operation to the engine's generator and keeps no random state on this side. Seeds,
 * bounds and drawn numbers cross by value, and the saved state crosses by pointer.
 */
#include "Runtime/Export/Core/Random.h"

#include "Platform/Orrery/InternalCall.h"

namespace FenraEngine
{
void Random::InitState(int32_t seed)
{
    static orrery::InternalCall<void(int32_t)> s_Call("FenraEngine.Random::InitState(System.Int32)");
    s_Call(seed);
}

Random::State Random::get_state()
{
    static orrery::InternalCall<void(State*)> s_Call("FenraEngine.Random::INTERNAL_get_state(FenraEngine.Random/State&)");
    State state{};
    // The call fills in the zeroed local through this pointer.
    s_Call(&state);
    return state;
}

void Random::set_state(State state)
{
    static orrery::InternalCall<void(const State*)> s_Call(
        "FenraEngine.Random::INTERNAL_set_state(FenraEngine.Random/State&)");
    // The parameter is already a private copy, so its address can be passed directly.
    s_Call(&state);
}

float Random::Range(float min, float max)
{
    static orrery::InternalCall<float(float, float)> s_Call("FenraEngine.Random::Range(System.Single,System.Single)");
    return s_Call(min, max);
}

float Random::get_value()
{
    static orrery::InternalCall<float()> s_Call("FenraEngine.Random::get_value()");
    return s_Call();
}

// Serves the integer Range; the bounds go over unchecked and in the order given.
int32_t Random::RandomRangeInt(int32_t min, int32_t max)
{
    static orrery::InternalCall<int32_t(int32_t, int32_t)> s_Call(
        "FenraEngine.Random::RandomRangeInt(System.Int32,System.Int32)");
    return s_Call(min, max);
}
}
