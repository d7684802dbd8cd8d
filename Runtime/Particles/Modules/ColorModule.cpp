/*
 * Multiplies gradient colours into a buffer of byte colours, over lifetime here and by speed for
 * the module that shares these functions. The batch path gathers a time and a random fraction per
 * particle, then tints in groups of four lanes: gradient states use prepared tables and integer
 * blends, the other states evaluate directly. The single-particle path evaluates directly in every
 * state and multiplies with a cheaper formula, so its bytes can differ slightly from the batch
 * result.
 */
#include "Runtime/Particles/Modules/ColorModule.h"

#include <algorithm>

#include "Runtime/Math/Gradient.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleRandom.h"

namespace
{
// Both the batch and the single-particle path use this offset, so a particle gets the same random
// fraction in each.
constexpr uint32_t kColorRandomOffset = 1494990940u;
constexpr ColorRGBA32 kWhite(255, 255, 255, 255);

// The blend factor f counts in 256ths and the added 128 rounds to nearest. From 100 to 200 with f
// = 64 the step is (6400 + 128) >> 8 = 25, giving 125.
ColorRGBA32 LerpBytes(ColorRGBA32 from, ColorRGBA32 to, int32_t f)
{
    ColorRGBA32 result;
    for (int c = 0; c < 4; ++c)
        result[c] = uint8_t(int32_t(from[c]) + (((int32_t(to[c]) - int32_t(from[c])) * f + 128) >> 8));
    return result;
}

// Walks the entries from the first that the group's earliest time needs until every lane is settled;
// step(j, lane) sets the lane's colour from entry j and tells whether the lane is settled. A lane that is
// never given a colour stays white.
template<typename Step>
void WalkEntries(const OptimizedGradient& g, const float t[4], int firstIndex, ColorRGBA32 out[4], Step&& step)
{
    const float earliest = std::min({t[0], t[1], t[2], t[3]});
    int k = firstIndex;
    // Entries earlier than every lane's time cannot settle a lane, so the walk starts after them.
    while (k < g.m_Count && g.m_Times[k] < earliest)
        ++k;
    bool settled[4] = {false, false, false, false};
    for (int lane = 0; lane < 4; ++lane)
        out[lane] = kWhite;
    for (int j = k; j < g.m_Count; ++j)
    {
        bool all = true;
        for (int lane = 0; lane < 4; ++lane)
        {
            // An unsettled lane is overwritten by each further entry; once settled it keeps its
            // colour while the other lanes go on.
            if (!settled[lane])
                settled[lane] = step(j, lane);
            all = all && settled[lane];
        }
        if (all)
            break;
    }
}

// Blended between the neighbouring entries.
void LookUpInterpolated(const OptimizedGradient& g, const float t[4], ColorRGBA32 out[4])
{
    // The walk starts at entry 1 because each step reads entry j - 1. With the previous entry at
    // 0.25 and an inverse delta of 4, t = 0.375 gives 0.125 * 4 * 255 = 127.5, cut to f = 127.
    WalkEntries(g, t, 1, out, [&](int j, int lane) {
        const float along = std::clamp(t[lane] - g.m_Times[j - 1], 0.0f, 1.0f);
        out[lane] = LerpBytes(g.m_Colors[j - 1], g.m_Colors[j], int32_t(along * g.m_InverseDeltas[j] * 255.0f));
        return t[lane] < g.m_Times[j];
    });
}

// The colour of the first entry after the time.
void LookUpStepped(const OptimizedGradient& g, const float t[4], ColorRGBA32 out[4])
{
    // The comparison is strict, so a time equal to an entry's own moves on to the next entry if
    // there is one.
    WalkEntries(g, t, 0, out, [&](int j, int lane) {
        out[lane] = g.m_Colors[j];
        return g.m_Times[j] > t[lane];
    });
}

void LookUp(const Gradient& gradient, const OptimizedGradient& optimized, const float t[4], ColorRGBA32 out[4])
{
    if (gradient.m_Mode == 1)
        LookUpStepped(optimized, t, out);
    else
        LookUpInterpolated(optimized, t, out);
}

// buffer × gradient / 255, rounded to nearest.
uint8_t MultiplyRounded(uint8_t buffer, uint8_t gradient)
{
    // Adding the high byte back turns the division by 256 into one by 255, so white leaves the
    // buffer unchanged: 255 * 255 + 128 = 65153, plus 254 is 65407, and the shift gives 255.
    const uint32_t x = uint32_t(buffer) * gradient + 128u;
    return uint8_t((x + (x >> 8)) >> 8);
}
}

void TintParticleColors(const MinMaxGradient& minMax, const float* t, const float* r, ColorRGBA32* colors, size_t n)
{
    const MinMaxGradientState state = minMax.GetState();
    OptimizedGradient maxForm, minForm;
    // Only these two states read the tables, which are built once here and not for each group.
    const bool prepared = state == kMinMaxGradientGradient || state == kMinMaxGradientTwoGradients;
    if (prepared)
        minMax.GetMaxGradient().BuildOptimized(maxForm);
    if (state == kMinMaxGradientTwoGradients)
        minMax.GetMinGradient().BuildOptimized(minForm);
    for (size_t group = 0; group < n; group += 4)
    {
        float times[4], randoms[4];
        for (size_t lane = 0; lane < 4; ++lane)
        {
            // Lanes past the end repeat the last particle, so t and r are not read beyond n: with
            // n = 6 the second group reads 4, 5, 5, 5. The write loop below stops at n.
            const size_t i = std::min(group + lane, n - 1);
            times[lane] = t[i];
            randoms[lane] = r[i];
        }
        ColorRGBA32 tint[4];
        if (state == kMinMaxGradientGradient)
        {
            LookUp(minMax.GetMaxGradient(), maxForm, times, tint);
        }
        else if (state == kMinMaxGradientTwoGradients)
        {
            ColorRGBA32 low[4];
            LookUp(minMax.GetMinGradient(), minForm, times, low);
            LookUp(minMax.GetMaxGradient(), maxForm, times, tint);
            for (int lane = 0; lane < 4; ++lane)
                tint[lane] = LerpBytes(low[lane], tint[lane], int32_t(randoms[lane] * 255.0f));
        }
        else
        {
            minMax.Evaluate4(times, randoms, tint);
        }
        for (size_t lane = 0; lane < 4 && group + lane < n; ++lane)
            for (int c = 0; c < 4; ++c)
                colors[group + lane][c] = MultiplyRounded(colors[group + lane][c], tint[lane][c]);
    }
}

ColorRGBA32 TintSingleColor(const MinMaxGradient& gradient, float t, float r, ColorRGBA32& color)
{
    const float times[4] = {t, t, t, t};
    const float randoms[4] = {r, r, r, r};
    ColorRGBA32 tint[4];
    gradient.Evaluate4(times, randoms, tint);
    // Adding 1 to the gradient byte lets 255 keep the colour exactly, while 0 still gives 0. The
    // result is cut, not rounded: 1 * 201 >> 8 is 0, where the batch path gives 1.
    for (int c = 0; c < 4; ++c)
        color[c] = uint8_t((uint32_t(color[c]) * (uint32_t(tint[0][c]) + 1u)) >> 8);
    return tint[0];
}

void ResetTintGradient(MinMaxGradient& gradient)
{
    gradient = MinMaxGradient();
    gradient.SetState(kMinMaxGradientGradient);
}

void ColorModule::Reset()
{
    m_Enabled = false;
    ResetTintGradient(gradient);
}

void ColorModule::Update(const ParticleArrays& particles, ColorRGBA32* colors) const
{
    const size_t n = particles.GetCount();
    if (n == 0)
        return;
    dynamic_array<float> values(kMemTempJobAlloc);
    values.resize_uninitialized(n * 2);
    float* t = values.data();
    float* r = t + n;
    for (size_t i = 0; i < n; ++i)
    {
        t[i] = particles.agePercent[i] * 0.01f;
        r[i] = ParticleRandomFraction(particles.randomSeed[i], kColorRandomOffset);
    }
    TintParticleColors(gradient, t, r, colors, n);
}

ColorRGBA32 ColorModule::UpdateSingle(const ScriptParticle& particle, ColorRGBA32& color) const
{
    // A start lifetime of zero would divide by zero, so it takes time 0. A lifetime of 4 with 1
    // remaining gives 0.75.
    const float t = particle.startLifetime != 0.0f
                        ? (particle.startLifetime - particle.remainingLifetime) / particle.startLifetime
                        : 0.0f;
    return TintSingleColor(gradient, t, ParticleRandomFraction(particle.randomSeed, kColorRandomOffset), color);
}
