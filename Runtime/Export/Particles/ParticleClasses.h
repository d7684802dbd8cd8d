#pragma once

// Registration table of the particle system, one block of the class table of
// "FenraEngine.CoreModule".

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Particles/ParticleSystem.h"
#include "Runtime/Export/Particles/ParticleSystemRenderer.h"

namespace FenraEngine::particle_tables
{
inline constexpr orrery::MethodDefinition kParticleSystemMethods[] = {
    ORRERY_METHOD(ParticleSystem, Play),
    ORRERY_METHOD(ParticleSystem, Stop),
    ORRERY_METHOD(ParticleSystem, Pause),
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
    ORRERY_METHOD(ParticleSystem, set_rateOverDistance),
    ORRERY_METHOD(ParticleSystem, get_particleCount),
    ORRERY_METHOD(ParticleSystem, GetParticles),
    ORRERY_METHOD(ParticleSystem, SetParticles)};
inline constexpr orrery::FieldDefinition kParticleFields[] = {
    ORRERY_FIELD(ParticleSystem::Particle, position, orrery::kFieldPrivate),
    ORRERY_FIELD(ParticleSystem::Particle, velocity, orrery::kFieldPrivate),
    ORRERY_FIELD(ParticleSystem::Particle, remainingLifetime, orrery::kFieldPrivate),
    ORRERY_FIELD(ParticleSystem::Particle, startLifetime, orrery::kFieldPrivate),
    ORRERY_FIELD(ParticleSystem::Particle, startSize, orrery::kFieldPrivate),
    ORRERY_FIELD(ParticleSystem::Particle, startColor, orrery::kFieldPrivate),
    ORRERY_FIELD(ParticleSystem::Particle, rotation3D, orrery::kFieldPrivate)};
inline constexpr orrery::MethodDefinition kParticleSystemRendererMethods[] = {
    ORRERY_METHOD(ParticleSystemRenderer, get_renderMode),     ORRERY_METHOD(ParticleSystemRenderer, set_renderMode),
    ORRERY_METHOD(ParticleSystemRenderer, get_sortMode),       ORRERY_METHOD(ParticleSystemRenderer, set_sortMode),
    ORRERY_METHOD(ParticleSystemRenderer, get_minParticleSize), ORRERY_METHOD(ParticleSystemRenderer, set_minParticleSize),
    ORRERY_METHOD(ParticleSystemRenderer, get_maxParticleSize), ORRERY_METHOD(ParticleSystemRenderer, set_maxParticleSize)};
inline constexpr orrery::MethodDefinition kParticleMethods[] = {ORRERY_METHOD(ParticleSystem::Particle, set_startColor),
                                                                ORRERY_METHOD(ParticleSystem::Particle, get_startColor)};
}

#define FENRA_PARTICLE_CLASSES                                                                                        \
    {                                                                                                                 \
        .namespaceName = "FenraEngine", .name = "ParticleSystem", ORRERY_CLASS(ParticleSystem),                       \
        .parent = &orrery::ClassOf<Component>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,            \
        .methods = particle_tables::kParticleSystemMethods                                                            \
    },                                                                                                                \
    {                                                                                                                 \
        .namespaceName = "FenraEngine", .name = "Particle", ORRERY_CLASS(ParticleSystem::Particle),                   \
        .parent = &orrery::ClassOf<orrery::ValueType>, .enclosing = &orrery::ClassOf<ParticleSystem>,                 \
        .typeAttributes = orrery::kTypeNestedPublic | orrery::kTypeSealed, .fields = particle_tables::kParticleFields, \
        .methods = particle_tables::kParticleMethods                                                                  \
    },                                                                                                                \
    {                                                                                                                 \
        .namespaceName = "FenraEngine", .name = "ParticleSystemRenderer", ORRERY_CLASS(ParticleSystemRenderer),       \
        .parent = &orrery::ClassOf<Renderer>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,             \
        .methods = particle_tables::kParticleSystemRendererMethods                                                    \
    },                                                                                                                \
    {.namespaceName = "FenraEngine", .name = "ParticleSystemRenderMode", ORRERY_CLASS(ParticleSystemRenderMode),      \
     .parent = &orrery::ClassOf<orrery::Enum>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,           \
     .fields = orrery::kEnumValueField<ParticleSystemRenderMode>},                                                    \
    {.namespaceName = "FenraEngine", .name = "ParticleSystemSortMode", ORRERY_CLASS(ParticleSystemSortMode),          \
     .parent = &orrery::ClassOf<orrery::Enum>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,           \
     .fields = orrery::kEnumValueField<ParticleSystemSortMode>}
