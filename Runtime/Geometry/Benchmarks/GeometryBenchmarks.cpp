// Time per box of TransformAABB and of the transposed four-plane box test
// over 10,000 boxes, each beside the same arithmetic written plainly with the
// math value types' operators; time per ray-triangle test.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/PlaneCulling.h"
#include "Runtime/Math/Rotations.h"

namespace
{
constexpr int kBoxCount = 10000;

// Linear congruential generator with a fixed seed. A new one starts each data set, so the
// benchmarks that are compared run over identical boxes.
struct Lcg
{
    uint32_t state = 2024;
    float Next(float low, float high)
    {
        // Unsigned arithmetic wraps modulo 2^32, which serves as the generator's modulus.
        state = state * 1664525u + 1013904223u;
        // The top 24 bits fit a float's significand exactly, so the fraction lies in [0, 1)
        // without being rounded up to 1.
        return low + (high - low) * float(state >> 8) / float(1 << 24);
    }
};

// Centres spread over -50 to 50 on each axis and extents are never negative, as the box tests
// need. With planes about 30 from the origin, boxes can fall on both sides of them.
std::vector<AABB> MakeBoxes()
{
    Lcg random;
    std::vector<AABB> boxes(kBoxCount);
    for (AABB& box : boxes)
        box = AABB(Vector3f(random.Next(-50, 50), random.Next(-50, 50), random.Next(-50, 50)),
                   Vector3f(random.Next(0, 3), random.Next(0, 3), random.Next(0, 3)));
    return boxes;
}

Matrix4x4f MakeMatrix()
{
    Matrix4x4f matrix;
    matrix.SetTRS(Vector3f(4, -2, 9), EulerToQuaternion(Vector3f(0.3f, 1.1f, -0.4f)), Vector3f(1.5f, 0.5f, 2));
    return matrix;
}

// Six frustum-like planes around the origin.
void MakePlanes(Plane (&planes)[6])
{
    // The normals point inward, so inside means a distance of at least 0. The last two planes keep
    // z between -30 and 30; the first four lean by 0.2 in z, so the side planes are not
    // axis-aligned.
    const Vector3f normals[6] = {{1, 0, 0.2f}, {-1, 0, 0.2f}, {0, 1, 0.2f}, {0, -1, 0.2f}, {0, 0, 1}, {0, 0, -1}};
    for (int i = 0; i < 6; ++i)
        planes[i] = Plane(Normalize(normals[i]), 30);
}

// The rate flag yields boxes per second over all iterations and the invert flag turns it into
// seconds per box: 50 microseconds for one pass over 10,000 boxes shows as 5 ns. Call it after the
// timing loop.
void SetTimePerBox(benchmark::State& state)
{
    state.counters["per_box"] =
        benchmark::Counter(kBoxCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

Vector3f Abs(const Vector3f& v)
{
    return Vector3f(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z));
}

// Keeps the same formula as TransformAABB, centre as a point and extent through absolute axes, so
// the two timings differ by how the arithmetic is written. A change to one formula must be made in
// the other too.
AABB PlainTransformAABB(const AABB& box, const Matrix4x4f& matrix)
{
    const Vector3f& e = box.m_Extent;
    return AABB(matrix.MultiplyPoint3(box.m_Center),
                Abs(matrix.GetAxisX()) * e.x + Abs(matrix.GetAxisY()) * e.y + Abs(matrix.GetAxisZ()) * e.z);
}

void TransformAABBBatch(benchmark::State& state)
{
    // Inputs and the output array are built before the loop, so neither generation nor allocation
    // is timed.
    const std::vector<AABB> boxes = MakeBoxes();
    std::vector<AABB> out(kBoxCount);
    const Matrix4x4f matrix = MakeMatrix();
    for (auto _ : state)
    {
        for (int i = 0; i < kBoxCount; ++i)
            out[i] = TransformAABB(boxes[i], matrix);
        // Exposing the pointer and then clobbering memory makes the compiler treat the written
        // boxes as read; without the pair it could drop the stores.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    SetTimePerBox(state);
}
BENCHMARK(TransformAABBBatch);

void TransformAABBPlain(benchmark::State& state)
{
    const std::vector<AABB> boxes = MakeBoxes();
    std::vector<AABB> out(kBoxCount);
    const Matrix4x4f matrix = MakeMatrix();
    for (auto _ : state)
    {
        for (int i = 0; i < kBoxCount; ++i)
            out[i] = PlainTransformAABB(boxes[i], matrix);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    SetTimePerBox(state);
}
BENCHMARK(TransformAABBPlain);

void TransposedPlanesAABB(benchmark::State& state)
{
    const std::vector<AABB> boxes = MakeBoxes();
    Plane planes[6];
    MakePlanes(planes);
    TransposedPlanes groups[2];
    // A group holds four planes, so six need two groups. The test takes the padded count returned
    // here, not 6.
    const int padded = TransposePlanes(planes, 6, groups);
    for (auto _ : state)
    {
        // Summing the answers keeps each test's result in use up to DoNotOptimize.
        int visible = 0;
        for (const AABB& box : boxes)
            visible += TestTransposedPlanesAABB(box, groups, padded) ? 1 : 0;
        benchmark::DoNotOptimize(visible);
    }
    SetTimePerBox(state);
}
BENCHMARK(TransposedPlanesAABB);

bool PlainPlanesAABB(const AABB& box, const Plane* planes, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const Plane& plane = planes[i];
        // The last term is the box's reach along the normal, so only a box wholly behind the plane
        // is rejected. Centre (-40, 0, 0) with extent 1 against the first plane gives about -39.22
        // + 30 + 1.18 = -8.05 and is culled. The loop leaves at the first such plane, so its cost
        // depends on the plane order.
        if (Dot(plane.m_Normal, box.m_Center) + plane.m_Distance + Dot(Abs(plane.m_Normal), box.m_Extent) < 0.0f)
            return false;
    }
    return true;
}

void PlainPlanesAABBBoxes(benchmark::State& state)
{
    const std::vector<AABB> boxes = MakeBoxes();
    Plane planes[6];
    MakePlanes(planes);
    for (auto _ : state)
    {
        int visible = 0;
        for (const AABB& box : boxes)
            visible += PlainPlanesAABB(box, planes, 6) ? 1 : 0;
        benchmark::DoNotOptimize(visible);
    }
    SetTimePerBox(state);
}
BENCHMARK(PlainPlanesAABBBoxes);

void RayTriangle(benchmark::State& state)
{
    // 1024 rays against 1024 triangles near them, about half of them hits.
    constexpr int kCount = 1024;
    Lcg random;
    std::vector<Ray> rays(kCount);
    std::vector<Vector3f> corners(3 * kCount);
    for (int i = 0; i < kCount; ++i)
    {
        // Rays start at z = -5 and head towards positive z, while the triangles lie between z = -1
        // and 1, in front of them.
        rays[i] = Ray(Vector3f(random.Next(-1, 1), random.Next(-1, 1), -5),
                      Vector3f(random.Next(-0.2f, 0.2f), random.Next(-0.2f, 0.2f), 1));
        for (int c = 0; c < 3; ++c)
            corners[3 * i + c] = Vector3f(random.Next(-1.5f, 1.5f), random.Next(-1.5f, 1.5f), random.Next(-1, 1));
    }
    for (auto _ : state)
    {
        int hits = 0;
        for (int i = 0; i < kCount; ++i)
        {
            float t;
            hits += IntersectRayTriangle(rays[i], corners[3 * i], corners[3 * i + 1], corners[3 * i + 2], t) ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    // The count here is rays, not boxes, so SetTimePerBox does not apply.
    state.counters["per_test"] =
        benchmark::Counter(kCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(RayTriangle);
} // namespace
