/*
 * Holds the noise settings to their ranges and drives the two passes that use them. Update
 * advances the scroll and hands the particle range to the kernels, which store the current noise
 * when the arrays have room for it. UpdateSize then scales sizes from that stored noise, so it has
 * to run after Update in a step.
 */
#include "Runtime/Particles/Modules/NoiseModule.h"

#include <algorithm>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Particles/Modules/NoiseKernels.h"
#include "Runtime/Particles/Modules/ParticleModuleHelpers.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystem.h"

namespace
{
constexpr uint32_t kSizeAmountRandomOffset = 946354863u;

// The remap's default: -1 at 0 to 1 at 1, a straight line.
void ResetRemap(MinMaxCurve& curve)
{
    curve.Reset(kMinMaxCurveCurve, 1.0f);
    Keyframe low(0.0f, -1.0f), high(1.0f, 1.0f);
    // The rise of 2 over a length of 1 as slope at both ends makes the cubic segment a straight
    // line.
    low.outSlope = high.inSlope = 2.0f;
    const Keyframe keys[] = {low, high};
    curve.EditMaxCurve().Assign(keys, keys + 2);
    curve.EditMinCurve().Assign(keys, keys + 2);
    // Comes after both key assignments, so that the optimized form is built from the new keys.
    curve.BuildOptimizedCurves();
}
}

void NoiseModule::Reset()
{
    m_Enabled = false;
    strength.Reset(kMinMaxCurveConstant, 1.0f);
    strengthY.Reset(kMinMaxCurveConstant, 1.0f);
    strengthZ.Reset(kMinMaxCurveConstant, 1.0f);
    frequency = 0.5f;
    separateAxes = false;
    damping = true;
    octaves = 1;
    octaveMultiplier = 0.5f;
    octaveScale = 2.0f;
    quality = 2;
    scrollSpeed.Reset(kMinMaxCurveConstant, 0.0f);
    ResetRemap(remap);
    ResetRemap(remapY);
    ResetRemap(remapZ);
    remapEnabled = false;
    positionAmount.Reset(kMinMaxCurveConstant, 1.0f);
    rotationAmount.Reset(kMinMaxCurveConstant, 0.0f);
    sizeAmount.Reset(kMinMaxCurveConstant, 0.0f);
    scrollOffset = 0.0f;
}

void NoiseModule::Clamp()
{
    for (MinMaxCurve* curve : {&strength, &strengthY, &strengthZ, &scrollSpeed, &remap, &remapY, &remapZ})
        ClampCurveSigned100000(*curve);
    frequency = ClampNoiseFrequency(frequency);
    // The lower bound also keeps the octave sum from dividing by a total of zero.
    octaves = std::clamp(octaves, 1, 4);
    octaveMultiplier = ClampUnit(octaveMultiplier);
    octaveScale = ClampOctaveScale(octaveScale);
    quality = std::clamp(quality, 0, 2);
}

void NoiseModule::Update(const ParticleSystemMainSettings& settings, ParticleArrays& particles, size_t first,
                         size_t end, const float dt[4], bool advanceScroll, float playbackTime)
{
    // Runs before the sampling so that this step already sees the new offset. Using dt[0] alone is
    // enough because the lanes are equal in the per-step pass.
    if (advanceScroll)
        scrollOffset += dt[0] * scrollSpeed.Evaluate(playbackTime / settings.lengthInSec, 1.0f);
    if (quality < 0 || quality > 2)
    {
        ErrorString("Unexpected number of dimensions passed to particle noise");
        return;
    }
    ScheduleNoiseJobs(*this, particles, settings.randomSeed, first, std::min(end, particles.GetCount()), dt);
}

void NoiseModule::UpdateSize(ParticleArrays& particles, bool sizeWritten, size_t first, size_t end) const
{
    // Without a stored sample there is nothing to scale by, and a zero scalar turns the pass off.
    if (sizeAmount.GetScalar() == 0.0f || !particles.hasNoiseSample || !particles.hasSize)
        return;
    end = std::min(end, particles.GetCount());
    // Uniform sizes use only the x size and the x noise.
    const int axes = particles.has3DSize ? 3 : 1;
    ParticleFloats* sizes[3] = {&particles.size.x, &particles.size.y, &particles.size.z};
    const ParticleFloats* starts[3] = {&particles.startSize.x, &particles.startSize.y, &particles.startSize.z};
    const ParticleFloats* noise[3] = {&particles.noiseSample.x, &particles.noiseSample.y, &particles.noiseSample.z};
    for (size_t i = first; i < end; ++i)
    {
        const float a = sizeAmount.Evaluate(ParticleNormalizedAge(particles, i),
                                            ParticleRandomFraction(particles.randomSeed[i], kSizeAmountRandomOffset));
        for (int axis = 0; axis < axes; ++axis)
        {
            // With a = 1, noise 0.5 turns size 2 into 2.5, while noise -3 would give -0.5 and is
            // held at 0.
            const float factor = std::max(0.0f, 1.0f + 0.5f * a * (*noise[axis])[i]);
            // Starting from startSize when nothing wrote the size this step keeps the factor from
            // compounding step after step.
            const float source = sizeWritten ? (*sizes[axis])[i] : (*starts[axis])[i];
            (*sizes[axis])[i] = source * factor;
        }
    }
}
