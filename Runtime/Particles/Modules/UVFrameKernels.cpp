// The texture sheet's frame values: one kernel per frame layout and pair of
// curve forms, chosen once per call so the loop over the particles holds no
// branch on the settings.

#include <array>
#include <cmath>
#include <cstring>
#include <utility>

#include "Runtime/Particles/Modules/MinMaxCurveForms.h"
#include "Runtime/Particles/Modules/UVModule.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleRandom.h"

namespace
{
// Three different salts, so the curve blend, the start frame and the row are drawn separately from
// one particle seed.
constexpr uint32_t kFrameOverTimeSalt = 326370691u;
constexpr uint32_t kStartFrameSalt = 1454627760u;
constexpr uint32_t kRandomRowSalt = 2941263940u;

// p - floor(p), held below 1 where a tiny negative p would round up to it.
float Wrap(float p)
{
    // trunc rounds towards zero, so negative values need one more step down: -0.25 truncates to 0,
    // is corrected to -1 and yields 0.75, while 2.75 yields 0.75 directly.
    float whole = std::trunc(p);
    if (whole > p)
        whole -= 1.0f;
    const float f = p - whole;
    return f < 1.0f ? f : 0.99999994f;
}

// Only SingleRow changes the kernel's arithmetic; the other two store the wrapped value as it is.
enum class Layout
{
    Sprites,
    WholeSheet,
    SingleRow,
};

struct FrameKernelArgs
{
    const UVModule& module;
    const ParticleArrays& particles;
    float* frames;
    // The particle count rounded up to a multiple of four. The kernels read the particle arrays
    // and write frames up to here, so both need that much room.
    size_t padded;
    // Single row: one row's share of the sheet, the fixed row's start, and the row count.
    float span;
    float rowStart;
    float rows;
};

// The curve forms are template parameters, so age and random fractions are computed only for forms
// that use them and stay 0 otherwise.
template<Layout L, CurveForm Over, CurveForm Start>
void UVFrameKernel(const FrameKernelArgs& a)
{
    const MinMaxCurve& over = a.module.frameOverTime;
    const MinMaxCurve& start = a.module.startFrame;
    const float cycles = a.module.cycles;
    const bool randomRow = a.module.randomRow;
    for (size_t group = 0; group < a.padded; group += 4)
        for (size_t i = group; i < group + 4; ++i)
        {
            const uint32_t seed = a.particles.randomSeed[i];
            float t = 0.0f;
            if constexpr (CurveFormUsesTime(Over))
                t = a.particles.agePercent[i] * 0.01f;
            float rOver = 0.0f, rStart = 0.0f;
            if constexpr (CurveFormUsesRandom(Over))
                rOver = ParticleRandomFraction(seed, kFrameOverTimeSalt);
            if constexpr (CurveFormUsesRandom(Start))
                rStart = ParticleRandomFraction(seed, kStartFrameSalt);
            // The start curve is read at time 0. Whole turns drop out: start 0.25 plus 2 cycles at
            // 0.5 is 1.25, which wraps to 0.25.
            const float f = Wrap(CurveValueAt<Start>(start, 0.0f, rStart) + cycles * CurveValueAt<Over>(over, t, rOver));
            if constexpr (L == Layout::SingleRow)
            {
                float rowStart = a.rowStart;
                // With 4 rows and a fraction of 0.6, floor(2.4) picks row 2, starting at 0.5. The
                // min keeps a fraction of 1 from selecting a row past the last.
                if (randomRow)
                    rowStart = std::min(std::floor(a.rows * ParticleRandomFraction(seed, kRandomRowSalt)), a.rows - 1.0f) * a.span;
                // The bracket equals span in exact arithmetic, but in floats it is the width left
                // after rounding the row's end. Simplifying it can change the last bits.
                a.frames[i] = rowStart + f * ((a.span + rowStart) - rowStart);
            }
            else
            {
                a.frames[i] = f;
            }
        }
}

using KernelFunction = void (*)(const FrameKernelArgs&);
using KernelTable = std::array<std::array<KernelFunction, kCurveFormCount>, kCurveFormCount>;

// Flattens both choices into one index, over * kCurveFormCount + start, so the table must be read
// as [over][start].
template<Layout L, size_t... Index>
constexpr KernelTable MakeKernelTable(std::index_sequence<Index...>)
{
    KernelTable table{};
    ((table[Index / kCurveFormCount][Index % kCurveFormCount] =
          &UVFrameKernel<L, CurveForm(Index / kCurveFormCount), CurveForm(Index % kCurveFormCount)>),
     ...);
    return table;
}

template<Layout L>
constexpr KernelTable kKernels = MakeKernelTable<L>(std::make_index_sequence<kCurveFormCount * kCurveFormCount>());
}

void UVModule::Update(const ParticleArrays& particles, float* frames) const
{
    const size_t count = particles.GetCount();
    if (count == 0)
        return;
    // For 5 particles the kernels fill 8 values, so the caller's buffer must hold the rounded
    // count.
    FrameKernelArgs args{*this, particles, frames, (count + 3) & ~size_t(3), 0.0f, 0.0f, float(tilesY)};
    const int over = int(CurveFormOf(frameOverTime));
    const int start = int(CurveFormOf(startFrame));
    if (mode != kUVModuleSprites && animationType == kUVAnimationSingleRow)
    {
        // Comes to one row's share, 1 / tilesY: a sheet of 4 by 2 tiles gives 4 * (1/8) = 0.5.
        args.span = float(tilesX) * (1.0f / (float(tilesX) * float(tilesY)));
        const int row = std::max(std::min(rowIndex, tilesY - 1), 0);
        const float q = args.span * float(row);
        args.rowStart = std::min(std::floor(float(tilesY) * q), float(tilesY - 1)) * args.span;
        kKernels<Layout::SingleRow>[size_t(over)][size_t(start)](args);
        return;
    }
    // Tested after the single row case, where a random row can differ per particle even with
    // constant curves.
    if (over == int(CurveForm::Constant) && start == int(CurveForm::Constant))
    {
        // Every particle shares the one value.
        const float value = Wrap(startFrame.GetScalar() + cycles * frameOverTime.GetScalar());
        std::fill(frames, frames + args.padded, value);
        return;
    }
    const KernelTable& table = mode == kUVModuleSprites ? kKernels<Layout::Sprites> : kKernels<Layout::WholeSheet>;
    table[size_t(over)][size_t(start)](args);
}
