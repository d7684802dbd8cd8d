#pragma once

// Registration table of the particle system, one block of the class table of
// "FenraEngine.CoreModule".

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Particles/ParticleSystem.h"

namespace FenraEngine::particle_tables
{
inline constexpr orrery::MethodDefinition kParticleSystemMethods[] = {
    ORRERY_METHOD(ParticleSystem, Play),
    ORRERY_METHOD(ParticleSystem, Stop),
    ORRERY_METHOD(ParticleSystem, get_isPlaying),
    ORRERY_METHOD(ParticleSystem, Clear),
    ORRERY_METHOD(ParticleSystem, Simulate),
    ORRERY_METHOD(ParticleSystem, get_startLifetimeMultiplier),
    ORRERY_METHOD(ParticleSystem, set_startColor),
    ORRERY_METHOD(ParticleSystem, set_startSpeed),
    ORRERY_METHOD(ParticleSystem, set_startSizeMultiplier),
    ORRERY_METHOD(ParticleSystem, set_startLifetimeMultiplier),
    ORRERY_METHOD(ParticleSystem, set_startSpeedMultiplier),
    ORRERY_METHOD(ParticleSystem, set_gravityModifierMultiplier),
    ORRERY_METHOD(ParticleSystem, set_rateOverTime),
    ORRERY_METHOD(ParticleSystem, set_rateOverDistance)};
}

#define FENRA_PARTICLE_CLASSES                                                                                        \
    {                                                                                                                 \
        .namespaceName = "FenraEngine", .name = "ParticleSystem", ORRERY_CLASS(ParticleSystem),                       \
        .parent = &orrery::ClassOf<Component>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,            \
        .methods = particle_tables::kParticleSystemMethods                                                            \
    }
