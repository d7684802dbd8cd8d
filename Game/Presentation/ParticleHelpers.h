#pragma once

#include <cstdint>

#include "Runtime/Export/Particles/ParticleSystem.h"

namespace Game
{
class ParticleHelpers
{
public:
    static constexpr int32_t kRateOverTime = 0;
    static constexpr int32_t kRateOverDistance = 1;

    // Any other kind sets nothing.
    static void SetEmission(FenraEngine::ParticleSystem* particles, int32_t kind, float rate)
    {
        if (kind == kRateOverTime)
            particles->set_rateOverTime(rate);
        else if (kind == kRateOverDistance)
            particles->set_rateOverDistance(rate);
    }
    static void SetStartSpeedMultiplier(FenraEngine::ParticleSystem* particles, float multiplier)
    {
        particles->set_startSpeedMultiplier(multiplier);
    }
};
}
