/*
 * Adds spin to each particle's angular velocity, reading the speed curves at a time that
 * SpeedRangeMapping derives from how fast the particle moves instead of from its age.
 */
#include "Runtime/Particles/Modules/RotationBySpeedModule.h"

#include "Runtime/Particles/Modules/ParticleSpinKernel.h"

namespace
{
constexpr uint32_t kRotationBySpeedRandomOffset = 3737431713u;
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
    // The mapping is built once per call and shared by all lookups.
    const SpeedRangeMapping mapping(range);
    AddAngularSpeeds(particles, first, end, x, y, curve, separateAxes, kRotationBySpeedRandomOffset,
                     randomizeRotationDirection, [&](size_t i) { return mapping.TimeOf(ParticleSpeed(particles, i)); });
}
