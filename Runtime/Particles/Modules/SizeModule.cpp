/*
 * Feeds each particle's normalized age as curve time to the shared ScaleParticleSizes.
 */
#include "Runtime/Particles/Modules/SizeModule.h"

#include "Runtime/Particles/Modules/ParticleModuleHelpers.h"
#include "Runtime/Particles/Modules/ParticleSizeScaling.h"

namespace
{
constexpr uint32_t kSizeRandomOffset = 2368504881u;
}

void SizeModule::Reset()
{
    m_Enabled = false;
    separateAxes = false;
    ResetSizeCurves(curve, y, z);
}

void SizeModule::Update(ParticleArrays& particles, size_t first, size_t end) const
{
    const MinMaxCurve* const axes[3] = {&curve, separateAxes ? &y : &curve, separateAxes ? &z : &curve};
    // The false stands where the size by speed passes its caller's sizeWritten: here no sizes
    // count as already written this step.
    ScaleParticleSizes(particles, first, end, axes, kSizeRandomOffset, false,
                       [&](size_t i) { return ParticleNormalizedAge(particles, i); });
}
