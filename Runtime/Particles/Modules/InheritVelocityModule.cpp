/*
 * Gives particles a share of the emitter's velocity, scaled by a curve over their age. In initial
 * mode a constant curve is settled at birth by InitializeParticles; any other curve needs the
 * birth velocity kept per particle, which Update reads back each step. In current mode Update uses
 * the emitter's velocity of the moment for the whole range. Birth adds to velocity, while Update
 * adds to animatedVelocity.
 */
#include "Runtime/Particles/Modules/InheritVelocityModule.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Particles/Modules/MinMaxCurveForms.h"
#include "Runtime/Particles/Modules/ParticleModuleHelpers.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystem.h"

namespace
{
// Both the birth and the update path use this offset, so a particle blends between two constants
// or curves with the same fraction throughout its life.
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
        // A constant multiplier cannot change with age, so it goes into the velocity once.
        // Otherwise the unscaled emitter velocity is stored, because the multiplier has to be
        // evaluated again as the particle ages.
        if (IsConstantCurve())
            particles.velocity.Set(i, particles.velocity.Get(i) + emitterVelocity * Multiplier(curve, particles, i));
        else if (particles.hasEmitterVelocity)
            particles.emitterVelocity.Set(i, emitterVelocity);
    }
}

namespace
{
// animatedVelocity += source x multiplier for four particles at a time, the curve in one form; the source is
// the emitter's velocity now (current) or the one each particle kept from its birth.
template<CurveForm Form>
void AddInherited(const MinMaxCurve& curve, const Vector3f* current, ParticleArrays& particles, size_t first, size_t end)
{
    const float* age = particles.agePercent.data();
    const uint32_t* seeds = particles.randomSeed.data();
    float* animated[3] = {particles.animatedVelocity.x.data(), particles.animatedVelocity.y.data(),
                          particles.animatedVelocity.z.data()};
    const float* kept[3] = {particles.emitterVelocity.x.data(), particles.emitterVelocity.y.data(),
                            particles.emitterVelocity.z.data()};
    // Groups start at a multiple of four and may reach past both ends of the range, so the arrays
    // must hold whole groups.
    for (size_t group = first & ~size_t(3); group < end; group += 4)
    {
        Float4 r = SplatFloat4(0.0f);
        if constexpr (CurveFormUsesRandom(Form))
            for (int lane = 0; lane < 4; ++lane)
                r[lane] = ParticleRandomFraction(seeds[group + size_t(lane)], kInheritRandomOffset);
        const Float4 multiplier = CurveValueAt4<Form>(curve, LoadFloat4(age + group) * SplatFloat4(0.01f), r);
        const Int4 lanes = LanesWithin(group, first, end);
        for (int axis = 0; axis < 3; ++axis)
        {
            // The kept velocities are loaded only without a current one, so their array need not
            // be filled in current mode.
            const Float4 source = current != nullptr ? SplatFloat4((*current)[axis]) : LoadFloat4(kept[axis] + group);
            const Float4 before = LoadFloat4(animated[axis] + group);
            // Lanes outside the range are written back unchanged, and the others are added to,
            // which preserves what animatedVelocity already holds.
            const Float4 after = lanes != 0 ? before + source * multiplier : before;
            std::memcpy(animated[axis] + group, &after, sizeof(after));
        }
    }
}
}

void InheritVelocityModule::Update(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& state,
                                   ParticleArrays& particles, size_t first, size_t end) const
{
    // Applies only to particles simulated in world space; in other spaces Update adds nothing.
    if (settings.moveWithTransform != kSimulationSpaceWorld)
        return;
    // In initial mode a constant curve was already applied at birth, and adding it here would
    // count it twice. Without stored birth velocities there is nothing to scale.
    if (mode == kInitial && (IsConstantCurve() || !particles.hasEmitterVelocity))
        return;
    end = std::min(end, particles.GetCount());
    if (first >= end)
        return;
    // Null selects each particle's own birth velocity as the source.
    const Vector3f* current = mode == kCurrent ? &state.emitterVelocity : nullptr;
    // The form is chosen once for the range, so the inner loop has no branch on the curve's kind.
    switch (CurveFormOf(curve))
    {
    case CurveForm::Constant:
        AddInherited<CurveForm::Constant>(curve, current, particles, first, end);
        break;
    case CurveForm::TwoConstants:
        AddInherited<CurveForm::TwoConstants>(curve, current, particles, first, end);
        break;
    case CurveForm::OptimizedCurve:
        AddInherited<CurveForm::OptimizedCurve>(curve, current, particles, first, end);
        break;
    case CurveForm::OptimizedTwoCurves:
        AddInherited<CurveForm::OptimizedTwoCurves>(curve, current, particles, first, end);
        break;
    default:
        AddInherited<CurveForm::Curves>(curve, current, particles, first, end);
        break;
    }
}
