#pragma once

#include <cstdint>

// The engine's xorshift128 random generator.
class Rand
{
public:
    explicit Rand(uint32_t seed = 0) { Seed(seed); }

    // x = seed, then each word is the previous one times 1812433253 plus 1.
    void Seed(uint32_t seed);
    // Steps the generator; the new w is the raw 32-bit result.
    uint32_t Get();
    // A value from 0 to 1 inclusive, from the low 23 bits of a step.
    float GetFloat();

    uint32_t x, y, z, w;
};

// Four generators side by side, word by word, for four lanes at once.
struct SIMDRandom
{
    // Lane i is seeded as Rand::Seed(seed + 367 * i).
    void Seed(uint32_t seed);

    uint32_t x[4];
    uint32_t y[4];
    uint32_t z[4];
    uint32_t w[4];
};

// The process-wide generator, seeded at start-up with the calendar time in
// seconds. It has no lock: use it from the main thread.
Rand& GetGlobalRand();
