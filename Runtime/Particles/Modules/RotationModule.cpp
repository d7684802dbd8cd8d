/*
 * Turns the module's speed curves into spin in two ways: Update adds the speed at the current age
 * to the angular velocity, while IntegrateRotation adds the speed's integral straight to the
 * rotation. Both draw with the same seed and offset, so a particle gets the same curve blend and
 * direction either way.
 */
#include "Runtime/Particles/Modules/RotationModule.h"

#include <algorithm>

#include "Runtime/Particles/Modules/ParticleModuleHelpers.h"
#include "Runtime/Particles/Modules/ParticleSpinKernel.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleRandom.h"

namespace
{
// Direction and speed use different offsets, so they are drawn separately for the same particle.
constexpr uint32_t kSpinSignRandomOffset = 4281053604u;
constexpr uint32_t kRotationRandomOffset = 1793934638u;
}

float ParticleSpinSign(uint32_t randomSeed, float randomizeRotationDirection)
{
    return ParticleRandomFraction(randomSeed, kSpinSignRandomOffset) > randomizeRotationDirection ? 1.0f : -1.0f;
}

void RotationModule::Reset()
{
    m_Enabled = false;
    separateAxes = false;
    ResetRotationCurves(x, y, curve);
}

void RotationModule::Update(ParticleArrays& particles, size_t first, size_t end, float randomizeRotationDirection) const
{
    AddAngularSpeeds(particles, first, end, x, y, curve, separateAxes, kRotationRandomOffset, randomizeRotationDirection,
                     [&](size_t i) { return ParticleNormalizedAge(particles, i); });
}

void RotationModule::IntegrateRotation(ParticleArrays& particles, float randomizeRotationDirection) const
{
    const bool threeAxes = separateAxes && particles.has3DRotation;
    const MinMaxCurveIntegrals integrals[3] = {MinMaxCurveIntegrals(x), MinMaxCurveIntegrals(y),
                                               MinMaxCurveIntegrals(curve)};
    ParticleFloats* rotations[3] = {&particles.rotation.x, &particles.rotation.y, &particles.rotation.z};
    for (size_t i = 0; i < particles.GetCount(); ++i)
    {
        const float age = ParticleNormalizedAge(particles, i);
        // Scales the integral over normalized age to seconds: a constant 2 at half of a 4-second
        // life adds 4 radians.
        const float lifetime = 1.0f / particles.invStartLifetime[i];
        const float r = ParticleRandomFraction(particles.randomSeed[i], kRotationRandomOffset);
        const float sign = ParticleSpinSign(particles.randomSeed[i], randomizeRotationDirection);
        // Without three axes the loop starts at 2, the z axis.
        for (int axis = threeAxes ? 0 : 2; axis < 3; ++axis)
            (*rotations[axis])[i] += lifetime * sign * integrals[axis].Integral(age, r);
    }
}
