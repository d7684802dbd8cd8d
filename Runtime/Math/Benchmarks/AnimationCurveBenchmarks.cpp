/*
 * Times a sixteen-key float curve with and without its cache. Both loops advance by 0.001 and
 * restart at 15, the last key's time, so they sample the same times and never reach the wrap
 * modes.
 */
#include <benchmark/benchmark.h>

#include "Runtime/Math/AnimationCurve.h"

namespace
{
AnimationCurve MakeCurve()
{
    AnimationCurve curve(kMemDefault);
    for (int i = 0; i < 16; ++i)
    {
        Keyframe key(static_cast<float>(i), static_cast<float>((i * 7) % 5));
        key.inSlope = key.outSlope = 0.5f;
        curve.AddKey(key);
    }
    return curve;
}

// Time advancing slowly inside segments: nearly every call hits the cache.
void BM_CurveEvaluateCached(benchmark::State& state)
{
    AnimationCurve curve = MakeCurve();
    float time = 0.0f;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(curve.Evaluate(time));
        time += 0.001f;
        if (time >= 15.0f)
            time = 0.0f;
    }
}
BENCHMARK(BM_CurveEvaluateCached);

// Pays for the bisection and the Hermite weights on every call, as the baseline for the cached
// loop.
void BM_CurveEvaluateWithoutCache(benchmark::State& state)
{
    AnimationCurve curve = MakeCurve();
    float time = 0.0f;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(curve.EvaluateWithoutCache(time));
        time += 0.001f;
        if (time >= 15.0f)
            time = 0.0f;
    }
}
BENCHMARK(BM_CurveEvaluateWithoutCache);
}
