#include "Runtime/Particles/Modules/RotationModule.h"

#include <algorithm>

#include "Runtime/Particles/Modules/ParticleModuleHelpers.h"
#include "Runtime/Particles/Modules/RotationBySpeedModule.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleRandom.h"

namespace
{
constexpr uint32_t kSpinSignRandomOffset = 4281053604u;
constexpr uint32_t kRotationRandomOffset = 1793934638u;
constexpr uint32_t kRotationBySpeedRandomOffset = 3737431713u;
constexpr float kDefaultAngularSpeed = 0.7853982f;

void ResetRotationCurves(MinMaxCurve& x, MinMaxCurve& y, MinMaxCurve& curve)
{
    x.Reset(kMinMaxCurveConstant, 0.0f);
    y.Reset(kMinMaxCurveConstant, 0.0f);
    curve.Reset(kMinMaxCurveConstant, kDefaultAngularSpeed);
}

// angularVelocity += sign × speed(t(i)) on each axis the particles turn about.
template<typename TimeOf>
void AddAngularSpeeds(ParticleArrays& particles, size_t first, size_t end, const MinMaxCurve& x, const MinMaxCurve& y,
                      const MinMaxCurve& z, bool separateAxes, uint32_t salt, float randomizeRotationDirection,
                      TimeOf&& timeOf)
{
    if (!particles.hasAngularVelocity)
        return;
    end = std::min(end, particles.GetCount());
    const bool threeAxes = separateAxes && particles.has3DRotation;
    for (size_t i = first; i < end; ++i)
    {
        const float t = timeOf(i);
        const float r = ParticleRandomFraction(particles.randomSeed[i], salt);
        const float sign = ParticleSpinSign(particles.randomSeed[i], randomizeRotationDirection);
        particles.angularVelocity.z[i] += sign * z.Evaluate(t, r);
        if (threeAxes)
        {
            particles.angularVelocity.x[i] += sign * x.Evaluate(t, r);
            particles.angularVelocity.y[i] += sign * y.Evaluate(t, r);
        }
    }
}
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
        const float lifetime = 1.0f / particles.invStartLifetime[i];
        const float r = ParticleRandomFraction(particles.randomSeed[i], kRotationRandomOffset);
        const float sign = ParticleSpinSign(particles.randomSeed[i], randomizeRotationDirection);
        for (int axis = threeAxes ? 0 : 2; axis < 3; ++axis)
            (*rotations[axis])[i] += lifetime * sign * integrals[axis].Integral(age, r);
    }
}

void RotationBySpeedModule::Reset()
{
    m_Enabled = false;
    separateAxes = false;
    range = Vector2f(0.0f, 1.0f);
    ResetRotationCurves(x, y, curve);
}

void RotationBySpeedModule::Update(ParticleArrays& particles, size_t first, size_t end,
                                   float randomizeRotationDirection) const
{
    const SpeedRangeMapping mapping(range);
    AddAngularSpeeds(particles, first, end, x, y, curve, separateAxes, kRotationBySpeedRandomOffset,
                     randomizeRotationDirection, [&](size_t i) { return mapping.TimeOf(ParticleSpeed(particles, i)); });
}
