// BuildLineStrip of 1,000 camera-facing lines of 64 points with 2 corner and
// 2 cap vertices, beside a straight loop that writes as many 24-byte vertices,
// two per point (position through the same matrix, colour and u), on one
// thread. Goal: ratio at most 3 and at least 50 M vertices per second
// (project_ns at most 20).

#include <vector>

#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Graphics/Mesh/LineRenderer/LineStrip.h"

namespace
{
constexpr int kLineCount = 1000;
constexpr int kPointsPerLine = 64;

void BM_BuildLineStripBesideVertexLoop(benchmark::State& state)
{
    BenchmarkThreadMemory memory;
    LineParameters parameters(kMemDefault);
    parameters.numCornerVertices = 2;
    parameters.numCapVertices = 2;
    const GradientColorKey colors[2] = {{ColorRGBAf(1, 0, 0, 1), 0}, {ColorRGBAf(0, 0, 1, 1), 1}};
    const GradientAlphaKey alphas[2] = {{1, 0}, {0.5f, 1}};
    parameters.colorGradient.SetKeys(colors, 2, alphas, 2);

    std::vector<Vector3f> points(size_t(kLineCount) * kPointsPerLine);
    for (int line = 0; line < kLineCount; ++line)
        for (int i = 0; i < kPointsPerLine; ++i)
            points[size_t(line) * kPointsPerLine + i] =
                Vector3f(float(i) * 0.5f, float((i * 37 + line) % 11) * 0.3f, -10.0f - float(line % 7));
    const int perLine = EstimateLineVertexCount(kPointsPerLine, false, parameters);
    const int64_t vertexCount = int64_t(perLine) * kLineCount;
    std::vector<LineVertex> strip(static_cast<size_t>(vertexCount));
    std::vector<LineVertex> plain(static_cast<size_t>(vertexCount));
    Matrix4x4f view;
    view.SetTranslate(Vector3f(0.5f, -1.0f, 2.0f));
    Matrix4x4f cameraToWorld;
    InvertAffineMatrix4x4(view, cameraToWorld);

    RunBenchmarkPair(
        state, vertexCount,
        [&] {
            uint8_t* cursor = reinterpret_cast<uint8_t*>(strip.data());
            for (int line = 0; line < kLineCount; ++line)
                BuildLineStrip(cursor, parameters, view, cameraToWorld, &points[size_t(line) * kPointsPerLine],
                               kPointsPerLine, false);
            benchmark::DoNotOptimize(strip.data());
        },
        [&] {
            LineVertex* out = plain.data();
            const size_t pointCount = points.size();
            const Matrix4x4f& m = cameraToWorld;
            const auto transform = [&m](float x, float y, float z) {
                return Vector3f(m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
                                m[2] * x + m[6] * y + m[10] * z + m[14]);
            };
            for (int64_t pair = 0; pair < vertexCount / 2; ++pair)
            {
                const Vector3f& p = points[size_t(pair) % pointCount];
                const float u = float(pair % kPointsPerLine) * (1.0f / kPointsPerLine);
                out[0] = {transform(p.x, p.y - 0.5f, p.z), ColorRGBA32(255, 0, 0, 255), u, 1};
                out[1] = {transform(p.x, p.y + 0.5f, p.z), ColorRGBA32(255, 0, 0, 255), u, 0};
                out += 2;
            }
            benchmark::DoNotOptimize(plain.data());
        });
}
FENRA_BENCHMARK_PAIR(BM_BuildLineStripBesideVertexLoop)->Unit(benchmark::kMillisecond);
} // namespace
