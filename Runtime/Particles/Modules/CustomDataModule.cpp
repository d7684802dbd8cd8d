/*
 * Writes per-particle float streams computed afresh from each particle's age and seed, so the
 * module itself keeps no state between updates. EnableStreams has to run before Update, which
 * skips a stream without arrays. A vector stream sends each component's curve to a loop compiled
 * for that curve's form; a colour stream evaluates its gradient in groups of four and stores red,
 * green, blue and alpha as the four components.
 */
#include "Runtime/Particles/Modules/CustomDataModule.h"

#include <algorithm>
#include <array>
#include <utility>

#include "Runtime/Particles/Modules/MinMaxCurveForms.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleRandom.h"

namespace
{
// Vector components add 4 * stream + component, reaching at most this base + 7, while colour
// streams count down from the base below. The ten salts therefore differ, and a new stream or
// component must keep them apart.
constexpr uint32_t kVectorRandomBase = 1940387771u;
constexpr uint32_t kColorRandomBase = 1940387770u;

// The form is a template argument, so the choice is made once per curve and not per particle. A
// form that needs no time or random value skips computing it and passes 0.
template<CurveForm Form>
void WriteComponent(const MinMaxCurve& curve, const ParticleArrays& particles, uint32_t salt, float* out, size_t first,
                    size_t end)
{
    for (size_t i = first; i < end; ++i)
    {
        float t = 0.0f, r = 0.0f;
        if constexpr (CurveFormUsesTime(Form))
            t = particles.agePercent[i] * 0.01f;
        if constexpr (CurveFormUsesRandom(Form))
            r = ParticleRandomFraction(particles.randomSeed[i], salt);
        out[i] = CurveValueAt<Form>(curve, t, r);
    }
}

using ComponentKernel = void (*)(const MinMaxCurve&, const ParticleArrays&, uint32_t, float*, size_t, size_t);
// Entry k is the loop for the form with value k, so a form can index the table directly as long as
// the forms are numbered from 0 without gaps.
template<size_t... Form>
constexpr std::array<ComponentKernel, kCurveFormCount> MakeComponentKernels(std::index_sequence<Form...>)
{
    return {&WriteComponent<CurveForm(Form)>...};
}
constexpr auto kComponentKernels = MakeComponentKernels(std::make_index_sequence<kCurveFormCount>());

void Evaluate(const Gradient& gradient, const float t[4], GradientColors4& out)
{
    if (gradient.m_Mode == 1)
        GradientEvaluateFixedSIMD(gradient, t, out);
    else
        GradientEvaluateSIMD(gradient, t, out);
}

// Four particles' colours as floats, unclamped.
void ColorsOf(const MinMaxGradient& gradient, const float t[4], const float r[4], GradientColors4& out)
{
    const ColorRGBAf& high = gradient.GetMaxColor();
    switch (gradient.GetState())
    {
    case kMinMaxGradientGradient:
        Evaluate(gradient.GetMaxGradient(), t, out);
        return;
    case kMinMaxGradientTwoColors:
    {
        const ColorRGBAf& low = gradient.GetMinColor();
        for (int l = 0; l < 4; ++l)
        {
            // One random fraction serves all four channels, so the result lies on the straight
            // line between the two colours. From 0.2 to 0.6 with r = 0.25 gives 0.3.
            out.r[l] = low.r + r[l] * (high.r - low.r);
            out.g[l] = low.g + r[l] * (high.g - low.g);
            out.b[l] = low.b + r[l] * (high.b - low.b);
            out.a[l] = low.a + r[l] * (high.a - low.a);
        }
        return;
    }
    case kMinMaxGradientTwoGradients:
    {
        GradientColors4 low;
        Evaluate(gradient.GetMinGradient(), t, low);
        Evaluate(gradient.GetMaxGradient(), t, out);
        for (int l = 0; l < 4; ++l)
        {
            // Here out is both the upper colour and the result, so each channel must be read in
            // the same expression that replaces it.
            out.r[l] = low.r[l] + r[l] * (out.r[l] - low.r[l]);
            out.g[l] = low.g[l] + r[l] * (out.g[l] - low.g[l]);
            out.b[l] = low.b[l] + r[l] * (out.b[l] - low.b[l]);
            out.a[l] = low.a[l] + r[l] * (out.a[l] - low.a[l]);
        }
        return;
    }
    case kMinMaxGradientRandomColor:
        // The random fraction stands in for time, so the colour depends on the particle's seed and
        // not on its age.
        Evaluate(gradient.GetMaxGradient(), r, out);
        return;
    // The remaining states use the maximum colour for every lane.
    default:
        for (int l = 0; l < 4; ++l)
        {
            out.r[l] = high.r;
            out.g[l] = high.g;
            out.b[l] = high.b;
            out.a[l] = high.a;
        }
    }
}
}

void CustomDataModule::Reset()
{
    m_Enabled = false;
    for (int i = 0; i < kStreamCount; ++i)
    {
        mode[i] = kCustomDataDisabled;
        vectorComponentCount[i] = kComponentCount;
        for (MinMaxCurve& curve : vectors[i])
            curve.Reset(kMinMaxCurveConstant, 0.0f);
        colors[i] = MinMaxGradient();
    }
}

// Runs at the end of Transfer, so that values just read cannot lead Update outside its arrays: a
// component count of 9 becomes 4, and 0 becomes 1.
void CustomDataModule::Clamp()
{
    for (int i = 0; i < kStreamCount; ++i)
    {
        mode[i] = std::clamp(mode[i], int32_t(kCustomDataDisabled), int32_t(kCustomDataColor));
        vectorComponentCount[i] = std::clamp(vectorComponentCount[i], 1, kComponentCount);
        // The curves may just have been replaced by transferred ones, so their optimized forms are
        // built again.
        for (MinMaxCurve& curve : vectors[i])
            curve.BuildOptimizedCurves();
    }
}

void CustomDataModule::EnableStreams(ParticleArrays& particles) const
{
    for (int i = 0; i < kStreamCount; ++i)
        if (mode[i] != kCustomDataDisabled)
            particles.EnableCustomData(i);
}

void CustomDataModule::Update(ParticleArrays& particles, size_t first, size_t end) const
{
    for (int i = 0; i < kStreamCount; ++i)
    {
        // The step's preparation gave every stream in use its arrays.
        if (mode[i] == kCustomDataDisabled || !particles.hasCustomData[i])
            continue;
        if (mode[i] == kCustomDataVector)
        {
            // Components beyond the count are not written: with a count of 2, components 2 and 3
            // keep whatever their arrays held.
            for (int j = 0; j < vectorComponentCount[i]; ++j)
                kComponentKernels[size_t(CurveFormOf(vectors[i][j]))](
                    vectors[i][j], particles, kVectorRandomBase + uint32_t(4 * i + j), particles.customData[i][j].data(), first, end);
            continue;
        }
        // Colours for every particle, four at a time; the arrays hold whole groups.
        const size_t count = particles.GetCount();
        const uint32_t salt = kColorRandomBase - uint32_t(i);
        for (size_t group = 0; group < count; group += 4)
        {
            float t[4], r[4];
            for (size_t l = 0; l < 4; ++l)
            {
                // The last group is filled up by repeating the last particle, so a count of 5
                // reads 4, 4, 4, 4 in its second group. With no particles the loop does not run,
                // and count - 1 cannot wrap.
                const size_t p = std::min(group + l, count - 1);
                t[l] = particles.agePercent[p] * 0.01f;
                r[l] = ParticleRandomFraction(particles.randomSeed[p], salt);
            }
            GradientColors4 c;
            ColorsOf(colors[i], t, r, c);
            // Only lanes that stand for a real particle are stored; the repeated ones are dropped.
            for (size_t l = 0; l < 4 && group + l < count; ++l)
            {
                particles.customData[i][0][group + l] = c.r[l];
                particles.customData[i][1][group + l] = c.g[l];
                particles.customData[i][2][group + l] = c.b[l];
                particles.customData[i][3][group + l] = c.a[l];
            }
        }
    }
}
