// Filling the per-instance world matrices and inverses of 1,000 render nodes
// beside a loop that copies and inverts the same matrices. Target: ratio at most 1.3.

#include <vector>

#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Graphics/Mesh/InstancedNodeDrawing.h"
#include "Runtime/Math/Matrix4x4.h"

namespace
{
constexpr uint32_t kInstanceCount = 1000;
constexpr int kStride = 128;

void BM_InstanceFillBesideCopyAndInvert(benchmark::State& state)
{
    RenderNodeQueue queue(kMemRenderer);
    std::vector<InstanceNodeRef> instances;
    for (uint32_t i = 0; i < kInstanceCount; ++i)
    {
        RenderNode node{};
        node.worldMatrix = Matrix4x4f::identity;
        node.worldMatrix.Get(0, 3) = float(i);
        node.worldMatrix.Get(1, 1) = 2.0f;
        queue.GetNodes().push_back(node);
        instances.push_back({int32_t(i), 0});
    }
    // The merged world-and-inverse entry of a struct {float4x4 world; float4x4 inverse;}.
    const InstancePropertyEntry entry{-1, 0, uint16_t(kInstancingWorldAndInverse), 32, 0, kStride};
    std::vector<uint8_t> project(kInstanceCount * kStride);
    std::vector<Matrix4x4f> anchor(kInstanceCount * 2);
    void* data[1] = {project.data()};

    RunBenchmarkPair(
        state, kInstanceCount,
        [&] {
            FillInstanceDataFromNodes(&entry, 1, data, 0, kInstanceCount, nullptr, queue, instances.data());
            benchmark::DoNotOptimize(project.data());
        },
        [&] {
            for (uint32_t i = 0; i < kInstanceCount; ++i)
            {
                const Matrix4x4f& world = queue.GetNode(instances[i].nodeIndex).worldMatrix;
                anchor[2 * i] = world;
                InvertAffineMatrix4x4(world, anchor[2 * i + 1]);
            }
            benchmark::DoNotOptimize(anchor.data());
        });
}
} // namespace

FENRA_BENCHMARK_PAIR(BM_InstanceFillBesideCopyAndInvert);
