// Vertices per second of the batch kernels for each form the processor runs
// (items/s in the output; 64k vertices, so the position-only transform is
// bound by memory bandwidth).
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Simd/BatchTransformKernels.h"

namespace
{
// At the strides used below the source takes 2 MiB or 2.75 MiB.
constexpr size_t kVertices = 65536;

Matrix4x4f MakeMatrix()
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(1.0f, 2.0f, -3.0f), Quaternionf(0.1f, 0.2f, 0.3f, 0.927f), Vector3f(1.5f, 0.5f, 2.0f));
    return m;
}

// The scalar form is returned by reference and so always exists. The other two are pointers that
// may be null, which callers must test before use. Any index other than 0 and 1 selects FMA.
const BatchTransformKernels* Form(int index)
{
    switch (index)
    {
        case 0: return &GetScalarBatchTransformKernels();
        case 1: return GetSse2BatchTransformKernels();
        default: return GetFmaBatchTransformKernels();
    }
}

void TransformVertices(benchmark::State& state)
{
    const BatchTransformKernels* kernels = Form(static_cast<int>(state.range(0)));
    const int slot = static_cast<int>(state.range(1));
    if (kernels == nullptr)
    {
        // Marks this combination as failed and leaves before the null table is used; the remaining
        // combinations still run.
        state.SkipWithError("form not available on this processor");
        return;
    }
    const size_t stride = slot >= 7 ? 44 : 32;
    // Allocated before the timed loop so that only the kernel is measured. The destination has 60
    // bytes per vertex, more than either source stride.
    std::vector<uint8_t> source(kVertices * stride, 0), destination(kVertices * 60);
    const Matrix4x4f matrix = MakeMatrix();
    for (auto _ : state)
    {
        kernels->transformVerticesStrided[slot](source.data(), source.data() + source.size(), source.data() + 24, matrix, destination.data(), stride, source.data() + 24);
        // Makes the compiler assume that the written vertices are read, so the stores must stay.
        benchmark::ClobberMemory();
    }
    // One iteration handles the whole buffer, so the count is iterations times vertices.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kVertices));
    state.SetLabel(kernels->name);
}
// Forms: 0 scalar, 1 SSE2, 2 FMA; slots: 1 position only, 7 with normal, 13 with normal and tangent.
BENCHMARK(TransformVertices)->ArgsProduct({{0, 1, 2}, {1, 7, 13}});

void SkinFourBones(benchmark::State& state)
{
    const BatchTransformKernels* kernels = Form(static_cast<int>(state.range(0)));
    if (kernels == nullptr)
    {
        state.SkipWithError("form not available on this processor");
        return;
    }
    std::vector<Matrix4x4f> bones(32, MakeMatrix());
    std::vector<BoneInfluence4> weights(kVertices);
    // The weights add up to 1, and the remainders keep the bone indices below 32, the size of the
    // matrix array. Vertex 30 uses bones 30, 5, 3 and 9.
    for (size_t i = 0; i < kVertices; ++i)
        weights[i] = {{0.4f, 0.3f, 0.2f, 0.1f}, {static_cast<int32_t>(i % 32), static_cast<int32_t>((i + 7) % 32), 3, 9}};
    std::vector<uint8_t> source(kVertices * 24, 0), destination(kVertices * 24);
    for (auto _ : state)
    {
        kernels->skin4[1](bones.data(), source.data(), source.data() + source.size(), weights.data(), destination.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kVertices));
    state.SetLabel(kernels->name);
}
// The argument is the form index, as in the benchmark above.
BENCHMARK(SkinFourBones)->Arg(0)->Arg(1)->Arg(2);
}
