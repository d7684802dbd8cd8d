#pragma once

#include "Runtime/Particles/ParticleRandom.h"

// Four xorshift streams side by side: stream k serves particle k of each group of four.
struct ParticleRandom4
{
    ParticleRandom streams[4];

    void Seed(uint32_t seed)
    {
        for (uint32_t k = 0; k < 4; ++k)
            streams[k] = ParticleRandom::FromSeed(seed + 367u * k);
    }
    // One draw of every stream: the raw words and the unit values.
    void Draw(uint32_t words[4], float units[4])
    {
        for (int k = 0; k < 4; ++k)
        {
            words[k] = streams[k].Next();
            units[k] = ParticleRandom::ToFraction(words[k]);
        }
    }
    void Draw(float units[4])
    {
        uint32_t words[4];
        Draw(words, units);
    }
};
