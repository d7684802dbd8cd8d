/*
 * Maps each particle's speed through the speed range to a curve time and leaves the scaling itself
 * to the shared ScaleParticleSizes.
 */
#include "Runtime/Particles/Modules/SizeBySpeedModule.h"

#include "Runtime/Particles/Modules/ParticleSizeScaling.h"

namespace
{
constexpr uint32_t kSizeBySpeedRandomOffset = 4085612399u;
}

void SizeBySpeedModule::Reset()
{
    m_Enabled = false;
    separateAxes = false;
    range = Vector2f(0.0f, 1.0f);
    ResetSizeCurves(curve, y, z);
}

void SizeBySpeedModule::Update(ParticleArrays& particles, size_t first, size_t end, bool sizeWritten) const
{
    // With separateAxes off, all three entries point at curve, so y and z have no effect.
    const MinMaxCurve* const axes[3] = {&curve, separateAxes ? &y : &curve, separateAxes ? &z : &curve};
    const SpeedRangeMapping mapping(range);
    ScaleParticleSizes(particles, first, end, axes, kSizeBySpeedRandomOffset, sizeWritten,
                       [&](size_t i) { return mapping.TimeOf(ParticleSpeed(particles, i)); });
}
