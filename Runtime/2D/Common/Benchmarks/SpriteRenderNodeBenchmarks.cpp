// 5,000 quad sprites of one material drawn by DrawSpriteNodes as one dynamic
// batch (20,000 vertices, 30,000 indices) on a fake device, beside writing
// the same vertices (position, colour, texture coordinate) and indices into
// std::vectors. Targets: ratio at most 3, under 1 µs a sprite.

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/2D/Common/Tests/SpriteNodeTestSupport.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Math/Vector3.h"
#include "Tests/Support/FakeGfxDevice.h"

namespace
{
constexpr int kSpriteCount = 5000;
constexpr uint32_t kChannels =
    (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
const Vector3f kQuad[4] = {{-0.1f, -0.1f, 0.0f}, {0.1f, -0.1f, 0.0f}, {0.1f, 0.1f, 0.0f}, {-0.1f, 0.1f, 0.0f}};
const uint16_t kQuadIndices[6] = {0, 2, 1, 0, 3, 2};

// Hands out memory for the dynamic buffer's chunks, which the plain fake does not.
class WritableBufferDevice : public FakeGfxDevice
{
public:
    void* BeginBufferWrite(GfxBuffer*, size_t, size_t size) override
    {
        if (m_Memory.size() < size)
            m_Memory.resize(size);
        return m_Memory.data();
    }
    void EndBufferWrite(GfxBuffer*, size_t) override {}

private:
    std::vector<uint8_t> m_Memory;
};

struct BatchVertex
{
    Vector3f position;
    uint32_t color;
    float uv[2];
};

void BM_DrawSpriteNodesBesideVectorWrites(benchmark::State& state)
{
    WritableBufferDevice device;
    InitSpriteShaderPropertyIDs();
    auto* payload = FENRA_NEW(SharedMeshData, kMemSprites)(kMemSprites);
    FillSpritePayload(*payload, 4, 6);
    int stride = 0;
    uint8_t* positions = payload->vertexData.GetChannelPointer(kShaderChannelVertex, 0, stride);
    for (int i = 0; i < 4; ++i)
        std::memcpy(positions + i * stride, &kQuad[i], sizeof(Vector3f));
    std::memcpy(payload->indexBuffer.data(), kQuadIndices, sizeof(kQuadIndices));

    RenderNodeQueue queue(kMemTempAlloc);
    PageCursor cursor;
    cursor.Initialize(queue.GetPageMemory());
    std::vector<int> indices;
    std::vector<Matrix4x4f> matrices;
    for (int i = 0; i < kSpriteCount; ++i)
    {
        Matrix4x4f matrix;
        matrix.SetTranslate(Vector3f(float(i % 100), float(i / 100), 0.0f));
        matrices.push_back(matrix);
        payload->AddRef();
        AddSpriteTestNode(queue, cursor, matrix, ColorRGBAf(1.0f, 0.5f, 0.5f, 1.0f), 0, nullptr, payload);
        indices.push_back(i);
    }
    payload->Release();
    RenderNodeDrawArguments arguments{kChannels, 0, nullptr, true};
    std::vector<BatchVertex> vertices;
    std::vector<uint16_t> batchIndices;

    RunBenchmarkPair(
        state, kSpriteCount,
        [&] {
            DrawSpriteNodes(queue, indices.data(), kSpriteCount, &arguments);
            device.GetDynamicVBO().NewFrame(0);
        },
        [&] {
            vertices.clear();
            batchIndices.clear();
            for (int i = 0; i < kSpriteCount; ++i)
            {
                const uint16_t base = uint16_t(vertices.size());
                for (int v = 0; v < 4; ++v)
                    vertices.push_back({matrices[i].MultiplyPoint3(kQuad[v]), 0xFF8080FFu, {0.0f, 0.0f}});
                for (uint16_t index : kQuadIndices)
                    batchIndices.push_back(uint16_t(base + index));
            }
            benchmark::DoNotOptimize(vertices.data());
            benchmark::DoNotOptimize(batchIndices.data());
        });
    state.counters["batchesPerDraw"] =
        double(device.GetFrameStats().dynamicBatches) / double(std::max<int64_t>(state.iterations(), 1));
    state.counters["batchedIndices"] = double(device.GetFrameStats().dynamicBatchedTriangles * 3) /
                                       double(std::max<int32_t>(device.GetFrameStats().dynamicBatches, 1));
}
FENRA_BENCHMARK_PAIR(BM_DrawSpriteNodesBesideVectorWrites);
} // namespace
