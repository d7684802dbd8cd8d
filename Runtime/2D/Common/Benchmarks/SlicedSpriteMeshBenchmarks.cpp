// BuildSlicedSpriteMesh of a sprite tiled 50 x 50 times, its fill job waited
// for, beside a plain loop writing the same 2,500 quads into std::vectors.
// Timed by the wall clock (the job may run on a worker). Target: ratio at
// most 1.5.

#include <vector>

#include "Runtime/2D/Common/SlicedSpriteMesh.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/2D/SpriteFrame/Sprite.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Math/Vector3.h"

namespace
{
constexpr int kTilesPerSide = 50;
constexpr int kQuads = kTilesPerSide * kTilesPerSide;

void BM_TiledSpriteMeshBesideAPlainLoop(benchmark::State& state)
{
    CreateJobSystem();
    auto* texture = static_cast<Texture2D*>(Object::ProduceObject(
        Texture2D::s_ClassTypeRecord, &Texture2D::s_ClassTypeRecord, 0, kMemTexture, kCreateObjectDefault));
    texture->InitTexture(64, 64, kTexFormatRGBA32, 0, 1, -1, 0, kTexDim2D);
    auto* sprite = static_cast<Sprite*>(Object::ProduceObject(Sprite::s_ClassTypeRecord, &Sprite::s_ClassTypeRecord, 0,
                                                              kMemBaseObject, kCreateObjectDefault));
    sprite->SetRect(Rectf(0.0f, 0.0f, 64.0f, 64.0f));
    sprite->SetPivot(Vector2f(0.5f, 0.5f));
    sprite->SetPixelsToUnits(64.0f);
    sprite->GetRenderData().texture = PPtr<Texture2D>(texture);
    sprite->GetRenderData().uvTransform = Vector4f(64.0f, 32.0f, 64.0f, 32.0f);
    SpriteRenderData renderData = sprite->GetRenderData();
    const Vector2f size{float(kTilesPerSide), float(kTilesPerSide)};

    std::vector<Vector3f> positions(4 * kQuads);
    std::vector<Vector2f> uvs(4 * kQuads);
    std::vector<uint16_t> indices(6 * kQuads);
    JobWaitHandle handle;
    RunBenchmarkPairInRealTime(
        state, kQuads,
        [&] {
            BuildSlicedSpriteMesh(handle, renderData.AcquireWritableSharedMeshData(), size, kSpriteDrawModeTiled, false,
                                  *sprite, 0.5f);
            WaitForJob(handle);
        },
        [&] {
            positions.resize(4 * kQuads);
            uvs.resize(4 * kQuads);
            indices.resize(6 * kQuads);
            const float origin = -0.5f * float(kTilesPerSide);
            for (int j = 0; j < kTilesPerSide; ++j)
            {
                for (int k = 0; k < kTilesPerSide; ++k)
                {
                    const int b = 4 * (j * kTilesPerSide + k);
                    const float x0 = origin + float(k), y0 = origin + float(j);
                    positions[b] = Vector3f(x0, y0, 0.0f);
                    positions[b + 1] = Vector3f(x0 + 1.0f, y0, 0.0f);
                    positions[b + 2] = Vector3f(x0 + 1.0f, y0 + 1.0f, 0.0f);
                    positions[b + 3] = Vector3f(x0, y0 + 1.0f, 0.0f);
                    uvs[b] = Vector2f(0.0f, 0.0f);
                    uvs[b + 1] = Vector2f(1.0f, 0.0f);
                    uvs[b + 2] = Vector2f(1.0f, 1.0f);
                    uvs[b + 3] = Vector2f(0.0f, 1.0f);
                    uint16_t* quad = &indices[size_t(b) / 4 * 6];
                    const uint16_t first = uint16_t(b);
                    quad[0] = first;
                    quad[1] = uint16_t(first + 2);
                    quad[2] = uint16_t(first + 1);
                    quad[3] = first;
                    quad[4] = uint16_t(first + 3);
                    quad[5] = uint16_t(first + 2);
                }
            }
            benchmark::DoNotOptimize(positions.data());
            benchmark::DoNotOptimize(uvs.data());
            benchmark::DoNotOptimize(indices.data());
        });
    DestroyAndFreeObject(sprite);
    DestroyAndFreeObject(texture);
    DestroyJobSystem();
}
FENRA_BENCHMARK_PAIR(BM_TiledSpriteMeshBesideAPlainLoop);
} // namespace
