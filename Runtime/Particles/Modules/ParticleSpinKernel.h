#pragma once

// The angular speed kernel both rotation modules share, and their curves' reset.

#include <algorithm>

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/Modules/RotationModule.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleRandom.h"

inline constexpr float kDefaultAngularSpeed = 0.7853982f;

// x and y still, a quarter turn per second about z.
inline void ResetRotationCurves(MinMaxCurve& x, MinMaxCurve& y, MinMaxCurve& curve)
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
