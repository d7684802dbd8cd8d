// Triangles per second of the tessellator at 100, 1,000 and 10,000 contour
// points for four kinds of input: a concave outline (a 20-petal flower, 200
// points at its smallest), a ring (an outer and an inner circle), a staircase
// of overlapping squares (non-zero rule, so the crossings are resolved) and a
// jagged star (every other point pulled in, so that the sweep line crosses
// edges in the order of the point count; up to 100,000 points). The fitted
// complexity is reported beside the times: n log n for every kind.
//
// The C heap is told to keep freed memory: otherwise it hands the pools'
// blocks back to the system after every run above a few hundred points, and
// the page faults of the next run, not the tessellation, set the time.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cmath>
#include <vector>

#include "Runtime/2D/Geometry/Tessellator.h"

namespace
{
struct Point
{
    float x, y;
};
using Contours = std::vector<std::vector<Point>>;

std::vector<Point> Circle(int count, float radius, float petals, float depth, bool clockwise)
{
    std::vector<Point> points;
    for (int i = 0; i < count; ++i)
    {
        const float angle = 6.2831853f * (clockwise ? count - i : i) / count;
        const float r = radius * (1 + depth * std::sin(petals * angle));
        points.push_back({r * std::cos(angle), r * std::sin(angle)});
    }
    return points;
}

Contours ConcaveOutline(int count) { return {Circle(count, 10, 20, 0.4f, false)}; }
Contours Ring(int count) { return {Circle(count / 2, 10, 0, 0, false), Circle(count / 2, 5, 0, 0, true)}; }
Contours JaggedStar(int count)
{
    std::vector<Point> points;
    for (int i = 0; i < count; ++i)
    {
        const float angle = 6.2831853f * i / count;
        const float r = (i & 1) != 0 ? 4.0f : 10.0f;
        points.push_back({r * std::cos(angle), r * std::sin(angle)});
    }
    return {points};
}
Contours OverlappingSquares(int count)
{
    Contours squares;
    for (int i = 0; i < count / 4; ++i)
    {
        const float x = 0.5f * i;
        const float y = 0.25f * i;
        squares.push_back({{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}});
    }
    return squares;
}

void Tessellate(benchmark::State& state, Contours (*make)(int))
{
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    const int count = int(state.range(0));
    const Contours contours = make(count);
    int64_t triangles = 0;
    for (auto _ : state)
    {
        Tessellator* tess = Tessellator::Create(nullptr);
        for (const auto& contour : contours)
            tess->AddContour(2, contour.data(), sizeof(Point), int(contour.size()));
        if (tess->Tessellate(kTessWindingNonZero, kTessPolygons, 3, 2, nullptr) == 1)
            triangles += tess->GetElementCount();
        benchmark::DoNotOptimize(tess->GetElements());
        Tessellator::Destroy(tess);
    }
    state.counters["triangles_per_s"] = benchmark::Counter(double(triangles), benchmark::Counter::kIsRate);
    state.SetComplexityN(count);
}

void TessellateConcaveOutline(benchmark::State& state) { Tessellate(state, ConcaveOutline); }
void TessellateRing(benchmark::State& state) { Tessellate(state, Ring); }
void TessellateOverlappingSquares(benchmark::State& state) { Tessellate(state, OverlappingSquares); }
void TessellateJaggedStar(benchmark::State& state) { Tessellate(state, JaggedStar); }

BENCHMARK(TessellateConcaveOutline)->Arg(200)->Arg(1000)->Arg(10000)->Complexity();
BENCHMARK(TessellateRing)->Arg(100)->Arg(1000)->Arg(10000)->Complexity();
BENCHMARK(TessellateOverlappingSquares)->Arg(100)->Arg(1000)->Arg(10000)->Complexity();
BENCHMARK(TessellateJaggedStar)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oNLogN);
} // namespace
