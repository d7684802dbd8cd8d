/*
 * Turns each particle's speed into a gradient time through the range, pairs it with a random
 * fraction from the particle's seed, and passes both to the tint code in ColorModule.cpp. The
 * single-particle path builds the same two inputs, with the same offset, for one colour.
 */
#include "Runtime/Particles/Modules/ColorBySpeedModule.h"

#include "Runtime/Particles/Modules/ColorModule.h"
#include "Runtime/Particles/ParticleRandom.h"

namespace
{
constexpr uint32_t kColorBySpeedRandomOffset = 1089181156u;
}

void ColorBySpeedModule::Reset()
{
    m_Enabled = false;
    ResetTintGradient(gradient);
    range = Vector2f(0.0f, 1.0f);
}

void ColorBySpeedModule::Update(const ParticleArrays& particles, ColorRGBA32* colors) const
{
    const size_t n = particles.GetCount();
    if (n == 0)
        return;
    const SpeedRangeMapping mapping(range);
    dynamic_array<float> values(kMemTempJobAlloc);
    // One block holds both inputs: times in the first n floats, random fractions in the next n.
    values.resize_uninitialized(n * 2);
    float* t = values.data();
    float* r = t + n;
    for (size_t i = 0; i < n; ++i)
    {
        t[i] = mapping.TimeOf(ParticleSpeed(particles, i));
        r[i] = ParticleRandomFraction(particles.randomSeed[i], kColorBySpeedRandomOffset);
    }
    TintParticleColors(gradient, t, r, colors, n);
}

ColorRGBA32 ColorBySpeedModule::UpdateSingle(const ScriptParticle& particle, ColorRGBA32& color) const
{
    const float speed = Magnitude(particle.velocity + particle.animatedVelocity);
    const float t = SpeedRangeMapping(range).TimeOf(speed);
    return TintSingleColor(gradient, t, ParticleRandomFraction(particle.randomSeed, kColorBySpeedRandomOffset), color);
}
