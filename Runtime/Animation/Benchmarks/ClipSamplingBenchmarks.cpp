// Goal: sampling the 1,000 float curves of a clip, frame by frame, costs at
// most 1.5x a plain cubic Hermite evaluation of the same keys (a binary
// search for the segment, then the Hermite basis).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "Runtime/Animation/ClipCurves.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"

namespace
{
constexpr int kCurveCount = 1000;
// Keys are 0.25 s apart, so the last lies between 2.75 and 2.81 s, and the end of the 3 s loop
// exercises the clamped case.
constexpr int kKeysPerCurve = 12;
constexpr float kFrameTime = 1.0f / 60.0f;

struct PlainKey
{
    float time, value, inSlope, outSlope;
};

float PlainHermite(const std::vector<PlainKey>& keys, float time)
{
    // Times at or outside the ends return the end values. This also guarantees a key on both sides
    // for the search below; keys must not be empty.
    if (time <= keys.front().time)
        return keys.front().value;
    if (time >= keys.back().time)
        return keys.back().value;
    // Finds the first key strictly later than time, so a.time <= time < b.time and dt is positive.
    const auto right = std::upper_bound(keys.begin(), keys.end(), time,
                                        [](float t, const PlainKey& key) { return t < key.time; });
    const PlainKey& a = *(right - 1);
    const PlainKey& b = *right;
    const float dt = b.time - a.time;
    const float u = (time - a.time) / dt;
    // Slopes are per second, hence the factor dt. At u = 0.5 both values weigh 0.5 and the slopes
    // 0.125 * dt and -0.125 * dt.
    const float u2 = u * u, u3 = u2 * u;
    return (2 * u3 - 3 * u2 + 1) * a.value + (u3 - 2 * u2 + u) * dt * a.outSlope + (-2 * u3 + 3 * u2) * b.value +
           (u3 - u2) * dt * b.inSlope;
}

void BM_ClipCurvesAgainstPlainHermite(benchmark::State& state)
{
    std::vector<FloatCurve> curves(kCurveCount);
    std::vector<std::vector<PlainKey>> plain(kCurveCount);
    for (int c = 0; c < kCurveCount; ++c)
    {
        for (int k = 0; k < kKeysPerCurve; ++k)
        {
            // Curve 8, key 3 gets time 0.75 + 0.01 = 0.76 and value 125 % 11 - 5 = -1.
            Keyframe key(float(k) * 0.25f + float(c % 7) * 0.01f, float((c * 13 + k * 7) % 11) - 5.0f);
            key.inSlope = float(k % 3) - 1.0f;
            key.outSlope = float(k % 5) - 2.0f;
            curves[size_t(c)].curve.AddKey(key);
            plain[size_t(c)].push_back({key.time, key.value, key.inSlope, key.outSlope});
        }
    }
    // Separate clocks let each side step through the same times.
    float clipTime = 0.0f, plainTime = 0.0f;
    float sink = 0.0f;
    RunBenchmarkPair(
        state, kCurveCount,
        [&] {
            for (const FloatCurve& curve : curves)
                sink += curve.curve.Evaluate(clipTime);
            clipTime = clipTime + kFrameTime > 3.0f ? 0.0f : clipTime + kFrameTime;
        },
        [&] {
            for (const std::vector<PlainKey>& keys : plain)
                sink += PlainHermite(keys, plainTime);
            plainTime = plainTime + kFrameTime > 3.0f ? 0.0f : plainTime + kFrameTime;
        });
    benchmark::DoNotOptimize(sink);
}
FENRA_BENCHMARK_PAIR(BM_ClipCurvesAgainstPlainHermite);
}
