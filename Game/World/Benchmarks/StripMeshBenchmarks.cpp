// One segment's strip in a started player: the generator sampling the
// segment and building its front and back meshes and its collider in the
// next pooled slot, beside a plain loop that computes the same ground points
// and writes the same vertices, UVs and indices into arrays.
// Goal: ratio (the generator / the plain loop) at most 1.5.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Game/Util/Easing.h"
#include "Game/World/TerrainManager.h"
#include "Game/World/TerrainMeshGenerator.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Tests/Support/GameTestScene.h"

namespace
{
using FenraEngine::Vector2;
using FenraEngine::Vector3;
using Game::TerrainMeshGenerator;

// 100 units of x at the default spacing of 2: 51 columns.
constexpr float kSegmentLength = 100.0f;

struct StripScene
{
    GameTestScene game;
    TerrainMeshGenerator* generator = nullptr;
    std::vector<Vector3> vertices;
    std::vector<Vector2> uvs;
    std::vector<int32_t> indices;

    StripScene()
    {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("EGL_PLATFORM", "surfaceless", 0);
        SceneDocument scene;
        scene.AddGameObject("Terrain", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1,
            "m_Script": "TerrainManager"}})"});
        scene.AddGameObject("Biomes", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1,
            "m_Script": "BiomeList"}})"});
        scene.AddGameObject("Strips", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1,
            "m_Script": "TerrainMeshGenerator"}})"});
        if (!game.Build(scene.Text()) || !game.Start())
        {
            std::fprintf(stderr, "The player does not start\n");
            std::exit(1);
        }
        game.RunFrames(1);
        generator = TerrainMeshGenerator::get_Instance();
        Game::TerrainSegment segment{};
        segment.sizeX = kSegmentLength;
        segment.sizeY = -20.0f;
        segment.easeKind = 0;
        Game::TerrainManager::get_segments()->AppendSegment(&segment);
        Game::TerrainManager::get_segments()->AppendSegment(&segment);
    }

    // The generator's arithmetic without its lists, meshes or collider.
    void WritePlain()
    {
        vertices.clear();
        uvs.clear();
        indices.clear();
        const TerrainMeshGenerator& g = *generator;
        const float depth = static_cast<float>(g.depth);
        const int32_t n = static_cast<int32_t>(std::ceil(kSegmentLength / static_cast<float>(g.pointSpacing)));
        const float* rowDepths = g.rowDepths->Data();
        const float startX = kSegmentLength;
        for (int32_t k = 0; k <= n; ++k)
        {
            const float x = startX + kSegmentLength * k / n;
            const float y = Game::Easing::Evaluate(0, -20.0f, -20.0f, static_cast<float>(k), static_cast<float>(n));
            const float u = (x - startX) / depth;
            for (int32_t j = 0; j < g.upperRows + g.lowerRows + 1; ++j)
            {
                const float step = j < g.upperRows ? g.lipDepth / g.upperRows : g.lipDepth / g.lowerRows;
                const float row = j < g.upperRows ? static_cast<float>(j) : static_cast<float>(j - g.upperRows + g.lowerRows);
                const float offset = step * -0.5f * row;
                vertices.push_back(Vector3(x, y - rowDepths[j] + offset * g.lipLift, std::fmin(offset, 0.0f)));
                uvs.push_back(Vector2(u, 1.0f - rowDepths[j] / g.lipDepth));
            }
            vertices.push_back(Vector3(x, y - depth, -g.lipDepth));
            uvs.push_back(Vector2(u, -2.0f - depth / g.lipDepth));
            vertices.push_back(Vector3(x, y, 0.0f));
            vertices.push_back(Vector3(x, y - depth, 0.0f));
        }
        const int32_t c = g.columnSize;
        for (int32_t m = 0; m < n; ++m)
            for (int32_t r = 0; r <= c - 2; ++r)
                for (int32_t index : {r + m * c, r + (m + 1) * c, r + m * c + 1, r + m * c + 1, r + (m + 1) * c,
                                      r + (m + 1) * c + 1})
                    indices.push_back(index);
        for (int32_t i = 0; i <= 2 * (n + 1) - 3; i += 2)
            for (int32_t index : {i + 2, i + 1, i, i + 3, i + 1, i + 2})
                indices.push_back(index);
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
        benchmark::ClobberMemory();
    }
};

StripScene& Scene()
{
    static StripScene* s_Scene = new StripScene;
    return *s_Scene;
}

// Goal: ratio (the generator's strip of one segment / the plain loop) at most 1.5.
void BM_SegmentStripMeshBesidePlainArrays(benchmark::State& state)
{
    StripScene& scene = Scene();
    RunBenchmarkPair(
        state, 1, [&scene] { scene.generator->BuildSegments(0, 1); }, [&scene] { scene.WritePlain(); });
}
FENRA_BENCHMARK_PAIR(BM_SegmentStripMeshBesidePlainArrays);
}
