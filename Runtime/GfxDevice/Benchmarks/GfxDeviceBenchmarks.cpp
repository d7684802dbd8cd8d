// Time per pair (ns) of setting a world matrix with its transform type and
// reading the world-view matrix back, beside what that pair must cost at
// least: one 4x4 product and one 64-byte copy.
#include <benchmark/benchmark.h>

#include "Tests/Support/FakeGfxDevice.h"

namespace
{
// The front-face flip of a back end is a stored flag, not a counted call.
class BenchmarkDevice : public FakeGfxDevice
{
public:
    void SetFrontFaceFlip(bool flip) override { frontFaceFlip = flip; }
};

Matrix4x4f MakeMatrix(float seed)
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(seed, 2.0f, -3.0f), Quaternionf(0.1f, 0.2f, 0.3f, 0.927f), Vector3f(1.5f, 0.5f, 2.0f));
    return m;
}

void SetWorldMatrixAndGetWorldView(benchmark::State& state)
{
    BenchmarkDevice device;
    device.SetViewMatrix(MakeMatrix(2.0f));
    Matrix4x4f worlds[2] = {MakeMatrix(1.0f), MakeMatrix(-1.0f)};
    int type = 0;
    for (auto _ : state)
    {
        device.SetWorldMatrixAndType(worlds[type & 1], (type & 1) * kTransformOddNegativeScale);
        benchmark::DoNotOptimize(device.GetWorldViewMatrix());
        ++type;
    }
}
BENCHMARK(SetWorldMatrixAndGetWorldView);

void MatrixProductAndCopy(benchmark::State& state)
{
    Matrix4x4f view = MakeMatrix(2.0f);
    Matrix4x4f worlds[2] = {MakeMatrix(1.0f), MakeMatrix(-1.0f)};
    Matrix4x4f stored;
    Matrix4x4f worldView;
    int index = 0;
    for (auto _ : state)
    {
        CopyMatrix4x4f(worlds[index & 1].GetPtr(), stored.GetPtr());
        benchmark::DoNotOptimize(stored);
        MultiplyMatrices4x4(&view, &stored, &worldView);
        benchmark::DoNotOptimize(worldView);
        ++index;
    }
}
BENCHMARK(MatrixProductAndCopy);
}
