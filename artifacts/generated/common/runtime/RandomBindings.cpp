// Internal calls of FenraEngine.Random over the engine's one global xorshift generator.

#include <cstring>

#include "Runtime/Utilities/Random.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
// The managed Random.State: the generator's words x, y, z, w.
struct RandomState
{
    uint32_t words[4];
};
static_assert(sizeof(RandomState) == 16);

void Random_InitState(int32_t seed)
{
    GetGlobalRand().Seed(static_cast<uint32_t>(seed));
}

void Random_INTERNAL_get_state(RandomState* state)
{
    const Rand& rand = GetGlobalRand();
    const uint32_t words[4] = {rand.x, rand.y, rand.z, rand.w};
    std::memcpy(state->words, words, sizeof(words));
}

void Random_INTERNAL_set_state(const RandomState* state)
{
    Rand& rand = GetGlobalRand();
    rand.x = state->words[0];
    rand.y = state->words[1];
    rand.z = state->words[2];
    rand.w = state->words[3];
}

float Random_get_value()
{
    return GetGlobalRand().GetFloat();
}

// Both ends included, whichever is larger.
float Random_Range(float min, float max)
{
    const float t = GetGlobalRand().GetFloat();
    return t * min + (1.0f - t) * max;
}

// From min towards max, max excluded; equal bounds draw nothing.
int32_t Random_RandomRangeInt(int32_t min, int32_t max)
{
    if (min == max)
        return min;
    const uint32_t r = GetGlobalRand().Get();
    if (min < max)
        return static_cast<int32_t>(static_cast<uint32_t>(min) + r % (static_cast<uint32_t>(max) - static_cast<uint32_t>(min)));
    return static_cast<int32_t>(static_cast<uint32_t>(min) - r % (static_cast<uint32_t>(min) - static_cast<uint32_t>(max)));
}
}

FENRA_INTERNAL_CALL(Random, InitState)
FENRA_INTERNAL_CALL(Random, INTERNAL_get_state)
FENRA_INTERNAL_CALL(Random, INTERNAL_set_state)
FENRA_INTERNAL_CALL(Random, get_value)
FENRA_INTERNAL_CALL(Random, Range)
FENRA_INTERNAL_CALL(Random, RandomRangeInt)
