#pragma once

// The one way the game changes a particle system's emission rates and start speed.

#include <cstdint>

#include "Runtime/Export/Particles/ParticleSystem.h"

namespace Game
{
class ParticleHelpers
{
public:
    static constexpr int32_t kRateOverTime = 0;
    static constexpr int32_t kRateOverDistance = 1;

    // The constant of the emission rate over time (kind 0) or over distance
    // (kind 1); any other kind sets nothing. A null system is a null reference.
    static void SetEmission(FenraEngine::ParticleSystem* particles, int32_t kind, float rate)
    {
        orrery::NullCheck(particles);
        if (kind == kRateOverTime)
            particles->get_emission().set_rateOverTime(rate);
        else if (kind == kRateOverDistance)
            particles->get_emission().set_rateOverDistance(rate);
    }
    static void SetStartSpeedMultiplier(FenraEngine::ParticleSystem* particles, float multiplier)
    {
        orrery::NullCheck(particles)->get_main().set_startSpeedMultiplier(multiplier);
    }
};
}
