// SpriteRenderData::UpdateUVs of a 1,000-vertex tight sprite beside a plain
// loop of the same arithmetic from a std::vector<Vector3f> into a
// std::vector<Vector2f>. Target: ratio at most 1.5.

#include <vector>

#include "Runtime/2D/Common/SpriteRenderData.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Misc/RuntimeSetup.h"
#include "Runtime/Objects/ClassTypeRegistry.h"

namespace
{
constexpr uint32_t kVertexCount = 1000;

void BM_UpdateUVsBesideAPlainLoop(benchmark::State& state)
{
    auto* texture = static_cast<Texture2D*>(Object::ProduceObject(
        Texture2D::s_ClassTypeRecord, &Texture2D::s_ClassTypeRecord, 0, kMemTexture, kCreateObjectDefault));
    texture->InitTexture(256, 128, kTexFormatRGBA32, 0, 1, -1, 0, kTexDim2D);
    SpriteRenderData renderData;
    renderData.texture = PPtr<Texture2D>(texture);
    renderData.uvTransform = Vector4f(100.0f, 40.0f, 100.0f, 30.0f);
    renderData.downscaleMultiplier = 0.5f;
    std::vector<Vector3f> positions;
    SharedMeshData* data = renderData.AcquireWritableSharedMeshData();
    data->ResizeVertices(kVertexCount);
    int stride = 0;
    uint8_t* target = data->vertexData.GetChannelPointer(kShaderChannelVertex, 0, stride);
    for (uint32_t i = 0; i < kVertexCount; ++i)
    {
        const Vector3f p(float(i % 40) * 0.01f - 0.2f, float(i / 40) * 0.01f - 0.1f, 0.0f);
        positions.push_back(p);
        std::memcpy(target + i * stride, &p, sizeof(p));
    }
    data->Release();
    std::vector<Vector2f> uvs(kVertexCount);
    const Vector2f pivot(0.5f, 0.5f);
    const Rectf rect(0.0f, 0.0f, 40.0f, 25.0f);

    RunBenchmarkPair(
        state, kVertexCount, [&] { renderData.UpdateUVs(true, pivot, rect); },
        [&] {
            const Vector4f& t = renderData.uvTransform;
            const float width = float(texture->GetDataWidth()), height = float(texture->GetDataHeight());
            const float scale = renderData.downscaleMultiplier;
            for (uint32_t i = 0; i < kVertexCount; ++i)
                uvs[i] = Vector2f((positions[i].x * t.x + t.y) / width * scale,
                                  (positions[i].y * t.z + t.w) / height * scale);
            benchmark::DoNotOptimize(uvs.data());
        });
    DestroyAndFreeObject(texture);
}
FENRA_BENCHMARK_PAIR(BM_UpdateUVsBesideAPlainLoop);
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    InitializeRuntime();
    RegisterAllClasses();
    GetClassTypeRegistry().AssignRuntimeTypeIndices();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CleanupRuntime();
    return 0;
}
