// Curves and gradients sampled through their managed handles beside the
// native curve and gradient sampled directly (goal: within 1.3x), and the
// rectangle and box arithmetic beside the same steps on Runtime/Math's Rectf
// and AABB (goal: within 1.1x).
#include <array>

#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Export/Core/AnimationCurve.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/CoreModule.h"
#include "Runtime/Export/Core/Rect.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
// Calls per pass on either side and the count handed to RunBenchmarkPair, so the loops and that
// argument have to change together. It also sizes the rectangle and point arrays and divides the
// index in SampleTime.
constexpr int kCount = 256;

// The work sits in the initialiser of a function-local static, so it runs on the first call only
// and both benchmarks that need the runtime can call this freely. The core module is registered
// before the runtime is initialised.
void StartRuntime()
{
    static const bool s_Started = [] {
        static const char* const kArguments[] = {"FenraPlayer"};
        RegisterEngineCoreModule();
        return ScriptingRuntimeInitialize("Data/Managed", "Data/Managed", 1, kArguments);
    }();
    (void)s_Started;
}

// Maps 0..255 to 0 up to 255/256 = 0.99609375, so 1 itself is not sampled. Dividing by 256 is
// exact in a float: index 128 gives exactly 0.5, the middle key of the curve below.
float SampleTime(int i)
{
    return static_cast<float>(i) / kCount;
}

void BM_CurveEvaluateThroughHandleVsNativeCurve(benchmark::State& state)
{
    StartRuntime();
    auto* keys = orrery::ArrayOf<FenraEngine::Keyframe>::New(3);
    (*keys)[0] = FenraEngine::Keyframe(0.0f, 0.0f, 0.0f, 2.0f);
    (*keys)[1] = FenraEngine::Keyframe(0.5f, 1.0f);
    (*keys)[2] = FenraEngine::Keyframe(1.0f, 0.0f, -2.0f, 0.0f);
    auto* managed = orrery::New<FenraEngine::AnimationCurve>();
    managed->Construct(keys);
    // Both sides sample this one curve: the reference points at the object behind the wrapper's
    // m_Ptr, read after Construct has run. The cast is unchecked, and the reference is good only
    // as long as that native curve lives.
    const AnimationCurve& native = *static_cast<const AnimationCurve*>(managed->m_Ptr);
    RunBenchmarkPair(
        state, kCount,
        [&] {
            for (int i = 0; i < kCount; ++i)
                benchmark::DoNotOptimize(managed->Evaluate(SampleTime(i)));
        },
        [&] {
            for (int i = 0; i < kCount; ++i)
                benchmark::DoNotOptimize(native.EvaluateWithoutCache(SampleTime(i)));
        });
}
FENRA_BENCHMARK_PAIR(BM_CurveEvaluateThroughHandleVsNativeCurve);

void BM_GradientEvaluateThroughHandleVsNativeGradient(benchmark::State& state)
{
    StartRuntime();
    auto* managed = orrery::New<FenraEngine::Gradient>();
    managed->Construct();
    // As with the curve, the native side works on the wrapper's own gradient, so the two sides
    // cannot differ in keys.
    const Gradient& native = *static_cast<const Gradient*>(managed->m_Ptr);
    RunBenchmarkPair(
        state, kCount,
        [&] {
            for (int i = 0; i < kCount; ++i)
                benchmark::DoNotOptimize(managed->Evaluate(SampleTime(i)));
        },
        [&] {
            for (int i = 0; i < kCount; ++i)
            {
                const float t = SampleTime(i);
                // The native function takes four times at once. Filling all four lanes with the
                // same t makes one call stand for one sample, as on the managed side; four
                // different times would give the native side four samples for each managed one.
                const float times[4] = {t, t, t, t};
                GradientColors4 colors;
                GradientEvaluateSIMD(native, times, colors);
                benchmark::DoNotOptimize(colors);
            }
        });
}
FENRA_BENCHMARK_PAIR(BM_GradientEvaluateThroughHandleVsNativeGradient);

// Repeatable spread of values from -5 to 5: the remainder runs over 0..100, so i = 0, 1, 2, 3
// gives -5.0, -1.3, 2.4, -4.0. Because 37 and 101 share no factor, a value comes back only after
// 101 steps. Both sides are filled from it and so get equal inputs.
float Wave(int i)
{
    return static_cast<float>((i * 37) % 101) * 0.1f - 5.0f;
}

void BM_RectOverlapsVsRectf(benchmark::State& state)
{
    std::array<FenraEngine::Rect, kCount> api;
    std::array<Rectf, kCount> math;
    for (int i = 0; i < kCount; ++i)
    {
        api[i] = FenraEngine::Rect(Wave(i), Wave(i + 1), 3.0f, 2.0f);
        math[i] = Rectf(Wave(i), Wave(i + 1), 3.0f, 2.0f);
    }
    RunBenchmarkPair(
        state, kCount,
        [&] {
            int overlaps = 0;
            // Rectangle i is tested against its mirror, 0 with 255 and 1 with 254. As kCount is
            // even, no rectangle meets itself, and each pair is tested twice, once in either
            // order.
            for (int i = 0; i < kCount; ++i)
                overlaps += api[i].Overlaps(api[kCount - 1 - i]) ? 1 : 0;
            // Handing over the sum once after the loop keeps all the tests alive without putting a
            // barrier inside it.
            benchmark::DoNotOptimize(overlaps);
        },
        [&] {
            int overlaps = 0;
            for (int i = 0; i < kCount; ++i)
            {
                const Rectf& a = math[i];
                const Rectf& b = math[kCount - 1 - i];
                // The conditional binds more loosely than &&, so the whole chain picks 1 or 0. The
                // comparisons are strict, so rectangles that only touch do not overlap: with a.x =
                // 0 and width 3, a b.x of 3 fails 3 < 3.
                overlaps += b.GetXMax() > a.x && b.x < a.GetXMax() && b.GetYMax() > a.y && b.y < a.GetYMax() ? 1 : 0;
            }
            benchmark::DoNotOptimize(overlaps);
        });
}
FENRA_BENCHMARK_PAIR(BM_RectOverlapsVsRectf);

void BM_BoundsEncapsulateVsAABB(benchmark::State& state)
{
    std::array<FenraEngine::Vector3, kCount> apiPoints;
    std::array<Vector3f, kCount> mathPoints;
    for (int i = 0; i < kCount; ++i)
    {
        apiPoints[i] = FenraEngine::Vector3(Wave(i), Wave(i + 1), Wave(i + 2));
        mathPoints[i] = Vector3f(Wave(i), Wave(i + 1), Wave(i + 2));
    }
    RunBenchmarkPair(
        state, kCount,
        [&] {
            FenraEngine::Bounds box;
            for (const FenraEngine::Vector3& point : apiPoints)
                box.Encapsulate(point);
            benchmark::DoNotOptimize(box);
        },
        [&] {
            // Starts as a single point at the origin, so the finished box contains the origin
            // whatever the points are.
            AABB box(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
            for (const Vector3f& point : mathPoints)
            {
                // Both corners are taken before either field is written, since the box is stored
                // as centre and extent and a half-updated box would give wrong corners.
                const Vector3f min = Min(box.GetMin(), point), max = Max(box.GetMax(), point);
                box.m_Extent = (max - min) * 0.5f;
                // Uses the extent just written, so the two lines cannot be swapped. The first
                // point (-5, -1.3, 2.4) gives min (-5, -1.3, 0) and max (0, 0, 2.4), hence extent
                // (2.5, 0.65, 1.2) and centre (-2.5, -0.65, 1.2).
                box.m_Center = min + box.m_Extent;
            }
            benchmark::DoNotOptimize(box);
        });
}
FENRA_BENCHMARK_PAIR(BM_BoundsEncapsulateVsAABB);
}
