/*
 * Generates pseudo-random numbers by xorshift: one seed fills four state words, which successive
 * steps then shift and mix, and the four-lane form copies its words from four scalar generators.
 */
#include "Runtime/Utilities/Random.h"

#include <ctime>

namespace
{
constexpr uint32_t kSeedMultiplier = 1812433253u;
constexpr uint32_t kLaneSeedStep = 367u;
constexpr float kLow23BitsToUnit = 1.192093e-7f;

// Seeded at static initialisation; allocates nothing.
Rand s_GlobalRand(static_cast<uint32_t>(std::time(nullptr)));
}

void Rand::Seed(uint32_t seed)
{
    x = seed;
    y = x * kSeedMultiplier + 1;
    z = y * kSeedMultiplier + 1;
    w = z * kSeedMultiplier + 1;
}

uint32_t Rand::Get()
{
    uint32_t t = x ^ (x << 11);
    x = y;
    y = z;
    z = w;
    w = w ^ (w >> 19) ^ t ^ (t >> 8);
    return w;
}

float Rand::GetFloat()
{
    // The largest masked value, 8388607, times the scale rounds to exactly 1.0f, so the upper end
    // can occur.
    return static_cast<float>(Get() & 0x7FFFFFu) * kLow23BitsToUnit;
}

void SIMDRandom::Seed(uint32_t seed)
{
    for (uint32_t lane = 0; lane < 4; ++lane)
    {
        Rand laneRand(seed + kLaneSeedStep * lane);
        x[lane] = laneRand.x;
        y[lane] = laneRand.y;
        z[lane] = laneRand.z;
        w[lane] = laneRand.w;
    }
}

Rand& GetGlobalRand()
{
    return s_GlobalRand;
}
