#pragma once

// The size kernel both size modules share, and their curves' reset.

#include <algorithm>

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleRandom.h"

// Each curve in curve mode with value 1: the ramp from nothing to the start size.
inline void ResetSizeCurves(MinMaxCurve& curve, MinMaxCurve& y, MinMaxCurve& z)
{
    curve.Reset(kMinMaxCurveCurve, 1.0f);
    y.Reset(kMinMaxCurveCurve, 1.0f);
    z.Reset(kMinMaxCurveCurve, 1.0f);
}

// Axis by axis, size = source × max(0, curve at t(i)) with the
// particle's random value for salt; the source is the current size when fromCurrent, else the start size.
template<typename TimeOf>
void ScaleParticleSizes(ParticleArrays& particles, size_t first, size_t end, const MinMaxCurve* const axes[3],
                        uint32_t salt, bool fromCurrent, TimeOf&& timeOf)
{
    if (!particles.hasSize)
        return;
    end = std::min(end, particles.GetCount());
    const int axisCount = particles.has3DSize ? 3 : 1;
    ParticleFloats* targets[3] = {&particles.size.x, &particles.size.y, &particles.size.z};
    const ParticleFloats* sources[3] = {&particles.startSize.x, &particles.startSize.y, &particles.startSize.z};
    for (size_t i = first; i < end; ++i)
    {
        const float t = timeOf(i);
        const float r = ParticleRandomFraction(particles.randomSeed[i], salt);
        for (int a = 0; a < axisCount; ++a)
        {
            const float source = fromCurrent ? (*targets[a])[i] : (*sources[a])[i];
            (*targets[a])[i] = source * std::max(0.0f, axes[a]->Evaluate(t, r));
        }
    }
}
