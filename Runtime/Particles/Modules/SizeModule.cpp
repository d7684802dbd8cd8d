#include "Runtime/Particles/Modules/SizeModule.h"

#include <algorithm>

#include "Runtime/Particles/Modules/ParticleModuleHelpers.h"
#include "Runtime/Particles/Modules/SizeBySpeedModule.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleRandom.h"

namespace
{
constexpr uint32_t kSizeRandomOffset = 2368504881u;
constexpr uint32_t kSizeBySpeedRandomOffset = 4085612399u;

void ResetSizeCurves(MinMaxCurve& curve, MinMaxCurve& y, MinMaxCurve& z)
{
    curve.Reset(kMinMaxCurveCurve, 1.0f);
    y.Reset(kMinMaxCurveCurve, 1.0f);
    z.Reset(kMinMaxCurveCurve, 1.0f);
}

// The size kernel both size modules share: axis by axis, size = source × max(0, curve at t(i)) with the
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
    ScaleParticleSizes(particles, first, end, axes, kSizeRandomOffset, false,
                       [&](size_t i) { return ParticleNormalizedAge(particles, i); });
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
    const MinMaxCurve* const axes[3] = {&curve, separateAxes ? &y : &curve, separateAxes ? &z : &curve};
    const SpeedRangeMapping mapping(range);
    ScaleParticleSizes(particles, first, end, axes, kSizeBySpeedRandomOffset, sizeWritten,
                       [&](size_t i) { return mapping.TimeOf(ParticleSpeed(particles, i)); });
}
