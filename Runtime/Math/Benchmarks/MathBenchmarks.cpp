// Time per operation (ns) of the 4x4 matrix product and inverses and of the
// quaternion product and spherical interpolation.
#include <benchmark/benchmark.h>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rotations.h"

namespace
{
// The seed alters the x translation and the first Euler angle, so different seeds give matrices
// that differ in more than position.
Matrix4x4f MakeMatrix(float seed)
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(seed, 2.0f, -3.0f), EulerToQuaternion(Vector3f(0.3f * seed, 1.1f, -0.4f)), Vector3f(1.5f, 0.5f, 2.0f));
    return m;
}

void MatrixMultiply(benchmark::State& state)
{
    Matrix4x4f a = MakeMatrix(1.0f);
    const Matrix4x4f b = MakeMatrix(2.0f);
    Matrix4x4f out;
    for (auto _ : state)
    {
        MultiplyMatrices4x4(&a, &b, &out);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(MatrixMultiply);

// The projection factor makes the bottom row differ from 0, 0, 0, 1, so this input needs the
// general inverse.
void MatrixInverse(benchmark::State& state)
{
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.5f, 0.3f, 1000.0f);
    const Matrix4x4f m = projection * MakeMatrix(1.0f);
    Matrix4x4f out;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(InvertMatrix4x4(m, out));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(MatrixInverse);

// Translation, rotation and scale alone form an affine matrix, which the shorter inverse requires.
// The scale is uneven, so transposing the rotation part would not invert it.
void MatrixAffineInverse(benchmark::State& state)
{
    const Matrix4x4f m = MakeMatrix(1.0f);
    Matrix4x4f out;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(InvertAffineMatrix4x4(m, out));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(MatrixAffineInverse);

void QuaternionMultiply(benchmark::State& state)
{
    Quaternionf a = EulerToQuaternion(Vector3f(0.1f, 0.2f, 0.3f));
    const Quaternionf b = EulerToQuaternion(Vector3f(-0.5f, 0.7f, 1.1f));
    for (auto _ : state)
    {
        // Makes the compiler treat the operand as changed on each pass; with constant inputs the
        // product could be computed once outside the loop.
        benchmark::DoNotOptimize(a);
        Quaternionf product = a * b;
        benchmark::DoNotOptimize(product);
    }
}
BENCHMARK(QuaternionMultiply);

// The end points lie far apart, up to 1.5 in one Euler angle. The benchmark below uses nearly
// equal ones, so the two together show whether the cost depends on the distance.
void QuaternionSlerpWide(benchmark::State& state)
{
    const Quaternionf a = EulerToQuaternion(Vector3f(0.1f, 0.2f, 0.3f));
    const Quaternionf b = EulerToQuaternion(Vector3f(-0.5f, 1.7f, 1.1f));
    float t = 0.25f;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(t);
        Quaternionf q = QuaternionSlerp(a, b, t);
        benchmark::DoNotOptimize(q);
    }
}
BENCHMARK(QuaternionSlerpWide);

// The angles differ by at most 0.03, where the sine that spherical interpolation classically
// divides by comes close to zero.
void QuaternionSlerpNear(benchmark::State& state)
{
    const Quaternionf a = EulerToQuaternion(Vector3f(0.1f, 0.2f, 0.3f));
    const Quaternionf b = EulerToQuaternion(Vector3f(0.12f, 0.21f, 0.33f));
    float t = 0.25f;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(t);
        Quaternionf q = QuaternionSlerp(a, b, t);
        benchmark::DoNotOptimize(q);
    }
}
BENCHMARK(QuaternionSlerpNear);
}
