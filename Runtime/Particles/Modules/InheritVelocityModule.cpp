#include "Runtime/Particles/Modules/InheritVelocityModule.h"

#include "Runtime/Particles/Modules/ParticleModuleHelpers.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystem.h"

namespace
{
constexpr uint32_t kInheritRandomOffset = 3401255u;

float Multiplier(const MinMaxCurve& curve, const ParticleArrays& particles, size_t i)
{
    return curve.Evaluate(ParticleNormalizedAge(particles, i),
                          ParticleRandomFraction(particles.randomSeed[i], kInheritRandomOffset));
}
}

void InheritVelocityModule::InitializeParticles(ParticleArrays& particles, size_t first, size_t end,
                                                const Vector3f& emitterVelocity) const
{
    if (!m_Enabled || mode != kInitial)
        return;
    for (size_t i = first; i < end; ++i)
    {
        if (IsConstantCurve())
            particles.velocity.Set(i, particles.velocity.Get(i) + emitterVelocity * Multiplier(curve, particles, i));
        else if (particles.hasEmitterVelocity)
            particles.emitterVelocity.Set(i, emitterVelocity);
    }
}

void InheritVelocityModule::Update(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& state,
                                   ParticleArrays& particles, size_t first, size_t end) const
{
    if (settings.moveWithTransform != kSimulationSpaceWorld)
        return;
    if (mode == kInitial && (IsConstantCurve() || !particles.hasEmitterVelocity))
        return;
    end = std::min(end, particles.GetCount());
    for (size_t i = first; i < end; ++i)
    {
        const Vector3f source = mode == kCurrent ? state.emitterVelocity : particles.emitterVelocity.Get(i);
        particles.animatedVelocity.Set(i, particles.animatedVelocity.Get(i) + source * Multiplier(curve, particles, i));
    }
}
