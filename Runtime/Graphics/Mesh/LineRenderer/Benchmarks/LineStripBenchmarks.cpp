// BuildLineStrip of 1,000 camera-facing lines of 64 points with 2 corner and
// 2 cap vertices and a two-key gradient, beside a straight loop that does the
// same work with plain scalar maths: each point into line space, the
// segments' lengths and normals, u and the gradient's colour by the distance
// along the line, the rounded joins turned around their inner corner, the
// round caps, every vertex back to world space, as many 24-byte vertices. On
// one thread. Goal: ratio at most 3 and at least 50 M vertices per second
// (project_ns at most 20).

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Graphics/Mesh/LineRenderer/LineStrip.h"

namespace
{
constexpr int kLineCount = 1000;
constexpr int kPointsPerLine = 64;
constexpr int kCornerVertices = 2;
constexpr int kCapVertices = 2;
// The joins turn in two half steps.
static_assert(kCornerVertices == 2);
// A cap's step: a half circle in kCapVertices + 1 steps.
const float kCapSine = std::sin(3.14159265358979f / (kCapVertices + 1));
const float kCapCosine = std::cos(3.14159265358979f / (kCapVertices + 1));

struct PlainGradient
{
    ColorRGBAf start, end;
    float alphaStart, alphaEnd;
};

uint8_t ChannelByte(float value)
{
    return uint8_t(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// The strip of one line written by hand: what BuildLineStrip does for a
// camera-facing, constant-width line stretched by distance, in scalar code.
LineVertex* WritePlainStrip(LineVertex* out, const Vector3f* points, const Matrix4x4f& toLine,
                            const Matrix4x4f& fromLine, float halfWidth, const PlainGradient& gradient)
{
    constexpr int n = kPointsPerLine;
    float x[n], y[n], z[n], distance[n], nx[n], ny[n];
    for (int i = 0; i < n; ++i)
    {
        const Vector3f& p = points[i];
        x[i] = toLine[0] * p.x + toLine[4] * p.y + toLine[8] * p.z + toLine[12];
        y[i] = toLine[1] * p.x + toLine[5] * p.y + toLine[9] * p.z + toLine[13];
        z[i] = toLine[2] * p.x + toLine[6] * p.y + toLine[10] * p.z + toLine[14];
    }
    distance[0] = 0.0f;
    for (int i = 1; i < n; ++i)
    {
        const float dx = x[i] - x[i - 1], dy = y[i] - y[i - 1];
        const float length = std::sqrt(dx * dx + dy * dy);
        distance[i] = distance[i - 1] + length;
        const float inverse = length > 0.0f ? 1.0f / length : 0.0f;
        nx[i] = -dy * inverse;
        ny[i] = dx * inverse;
    }
    nx[0] = nx[1];
    ny[0] = ny[1];
    const float inverseTotal = 1.0f / std::max(distance[n - 1], 1e-6f);
    const Matrix4x4f& m = fromLine;
    const auto world = [&m](float px, float py, float pz) {
        return Vector3f(m[0] * px + m[4] * py + m[8] * pz + m[12], m[1] * px + m[5] * py + m[9] * pz + m[13],
                        m[2] * px + m[6] * py + m[10] * pz + m[14]);
    };
    const auto pair = [&](float ax, float ay, float bx, float by, float pz, ColorRGBA32 color, float u, float va,
                          float vb) {
        out[0] = {world(ax, ay, pz), color, u, va};
        out[1] = {world(bx, by, pz), color, u, vb};
        out += 2;
    };
    // A half circle of cap vertices + 2 rim points around the end, turned from the normal.
    const auto cap = [&](int i, float fromX, float fromY, float sine, ColorRGBA32 color, float u) {
        float rx = fromX, ry = fromY;
        for (int j = 0; j <= kCapVertices + 1; ++j)
        {
            pair(x[i] + halfWidth * rx, y[i] + halfWidth * ry, x[i], y[i], z[i], color, u,
                 float(j) / float(kCapVertices + 1), 0.5f);
            const float turned = kCapCosine * rx - sine * ry;
            ry = sine * rx + kCapCosine * ry;
            rx = turned;
        }
    };
    for (int i = 0; i < n; ++i)
    {
        const float t = distance[i] * inverseTotal;
        const ColorRGBA32 color(ChannelByte(gradient.start.r + (gradient.end.r - gradient.start.r) * t),
                                ChannelByte(gradient.start.g + (gradient.end.g - gradient.start.g) * t),
                                ChannelByte(gradient.start.b + (gradient.end.b - gradient.start.b) * t),
                                ChannelByte(gradient.alphaStart + (gradient.alphaEnd - gradient.alphaStart) * t));
        const float u = t;
        if (i == 0)
            cap(0, nx[0], ny[0], kCapSine, color, u);
        if (i == 0 || i == n - 1)
        {
            pair(x[i] - halfWidth * nx[i], y[i] - halfWidth * ny[i], x[i] + halfWidth * nx[i],
                 y[i] + halfWidth * ny[i], z[i], color, u, 1.0f, 0.0f);
            if (i == n - 1)
                cap(i, nx[i], ny[i], -kCapSine, color, u);
            continue;
        }
        // The join: the rim turns from the incoming to the outgoing normal
        // around the inner corner, a full width away.
        const float inX = nx[i], inY = ny[i], outX = nx[i + 1], outY = ny[i + 1];
        const float turnSine = inX * outY - inY * outX, turnCosine = inX * outX + inY * outY;
        const float side = turnSine >= 0.0f ? -1.0f : 1.0f;
        float mx = inX + outX, my = inY + outY;
        const float along = mx * inX + my * inY;
        const float scale = along > 1e-3f ? 2.0f / along : 0.0f;
        mx *= 0.5f * scale;
        my *= 0.5f * scale;
        const float pivotX = x[i] + side * halfWidth * mx, pivotY = y[i] + side * halfWidth * my;
        const float radius = side * 2.0f * halfWidth;
        // The half turn of each of the two corner steps.
        const float cosine = std::sqrt(std::max(0.5f * (1.0f + turnCosine), 0.0f));
        const float sine = -side * std::sqrt(std::max(0.5f * (1.0f - turnCosine), 0.0f));
        float rx = inX, ry = inY;
        for (int k = 0; k <= kCornerVertices; ++k)
        {
            pair(pivotX, pivotY, pivotX + radius * rx, pivotY + radius * ry, z[i], color, u, 1.0f, 0.0f);
            const float turned = cosine * rx - sine * ry;
            ry = sine * rx + cosine * ry;
            rx = turned;
        }
    }
    return out;
}

void BM_BuildLineStripBesideVertexLoop(benchmark::State& state)
{
    BenchmarkThreadMemory memory;
    LineParameters parameters(kMemDefault);
    parameters.numCornerVertices = kCornerVertices;
    parameters.numCapVertices = kCapVertices;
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
    const float halfWidth = 0.5f * parameters.widthCurve.EvaluateWithoutCache(0.0f) * parameters.widthMultiplier;
    const PlainGradient gradient{colors[0].color, colors[1].color, alphas[0].alpha, alphas[1].alpha};
    if (int64_t(WritePlainStrip(plain.data(), points.data(), view, cameraToWorld, halfWidth, gradient) - plain.data()) !=
        perLine)
    {
        state.SkipWithError("the plain strip writes another vertex count");
        return;
    }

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
            for (int line = 0; line < kLineCount; ++line)
                out = WritePlainStrip(out, &points[size_t(line) * kPointsPerLine], view, cameraToWorld, halfWidth,
                                      gradient);
            benchmark::DoNotOptimize(plain.data());
        });
}
FENRA_BENCHMARK_PAIR(BM_BuildLineStripBesideVertexLoop)->Unit(benchmark::kMillisecond);
} // namespace
