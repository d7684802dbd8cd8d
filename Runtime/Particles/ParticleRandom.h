#pragma once

// The xorshift128 generator of the particle system: four 32-bit words seeded
// from one value, each draw advancing them once, and the fraction in [0, 1]
// made from the low 23 bits of a draw.

#include <bit>
#include <cstdint>

struct ParticleRandom
{
    uint32_t x = 0, y = 1, z = 1812433254u, w = 1900727103u;

    static ParticleRandom FromSeed(uint32_t seed)
    {
        return {seed, seed * 1812433253u + 1u, seed * 88293849u + 1812433254u, seed * 1790253981u + 1900727103u};
    }

    uint32_t Next()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }

    // The low 23 bits times one unit above 2^-23: the largest gives exactly 1.
    static float ToFraction(uint32_t value)
    {
        return float(value & 0x7FFFFFu) * std::bit_cast<float>(0x34000001u);
    }

    float NextFraction() { return ToFraction(Next()); }
};

// A particle's random value for one property: its seed plus the property's constant seeds the generator.
inline float ParticleRandomFraction(uint32_t particleSeed, uint32_t propertyConstant)
{
    ParticleRandom random = ParticleRandom::FromSeed(particleSeed + propertyConstant);
    return random.NextFraction();
}
