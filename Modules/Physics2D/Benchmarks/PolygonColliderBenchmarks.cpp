// The polygon collider's shape build against the tessellation it runs: a
// 200-point concave outline (a 20-petal flower) carried through the matrix,
// tessellated into convex pieces, each checked and made a solver polygon, and
// beside it the same outline tessellated alone. Goal: the ratio stays at most
// 1.5 (the work around the tessellation adds at most 50%).
#include <benchmark/benchmark.h>

#include <cmath>

#include "Modules/Physics2D/Tests/Physics2DTestSupport.h"
#include "Modules/Physics2D/Public/PolygonCollider2D.h"
#include "Runtime/2D/Geometry/Tessellator.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"

namespace
{
Polygon2DPathList Flower(int count)
{
    Polygon2DPathList paths(kMemTest);
    Polygon2DPath& path = paths.emplace_back(kMemTest);
    for (int i = 0; i < count; ++i)
    {
        const float angle = 6.2831853f * float(i) / float(count);
        const float radius = 10.0f * (1.0f + 0.4f * std::sin(20.0f * angle));
        path.push_back(Vector2f(radius * std::cos(angle), radius * std::sin(angle)));
    }
    return paths;
}

void BM_PolygonCreateShapesVsTessellation(benchmark::State& state)
{
    Physics2DSceneFixture scene;
    const Polygon2DPathList paths = Flower(200);
    Matrix4x4f identity;
    identity.SetIdentity();
    Shape2DList shapes(kMemTest);
    RunBenchmarkPair(
        state, 1,
        [&] {
            CreatePolygonShapes(shapes, paths, identity, Vector2f(0.0f, 0.0f), kPolygonWeldTolerance);
            for (b2Shape* shape : shapes)
                DestroyTemporaryShape(shape);
            shapes.clear();
        },
        [&] {
            Tessellator* tessellator = Tessellator::Create(nullptr);
            tessellator->AddContour(2, paths[0].data(), int(sizeof(Vector2f)), int(paths[0].size()));
            tessellator->Tessellate(kTessWindingOdd, kTessPolygons, 8, 2, nullptr);
            benchmark::DoNotOptimize(tessellator->GetElementCount());
            Tessellator::Destroy(tessellator);
        });
}
}

FENRA_BENCHMARK_PAIR(BM_PolygonCreateShapesVsTessellation);
