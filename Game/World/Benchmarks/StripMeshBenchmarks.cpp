// One segment's strip in a started player: the generator sampling the
// segment and building its front and back meshes into filters of the
// benchmark's own (the collider, physics' own work, is left out), beside a
// plain loop that computes the same ground points, writes the same vertices,
// UVs and indices into arrays and does what a mesh must with them: the
// per-vertex normals, the bounds, the back strip's colours and the copy of
// the channels into one interleaved vertex buffer.
// Goal: ratio (the generator / the plain loop) at most 1.5.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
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
    std::vector<Vector3> normals;
    std::vector<float> interleaved;
    FenraEngine::MeshFilter* front = nullptr;
    FenraEngine::MeshFilter* back = nullptr;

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
        // A fresh list: a flat lead-in of 100, then the measured slope.
        auto* list = orrery::New<Game::TerrainSegmentList>();
        list->Construct(0.0f, 0.0f);
        Game::TerrainManager::set_segments(list);
        Game::TerrainSegment segment{};
        segment.sizeX = kSegmentLength;
        segment.sizeY = -20.0f;
        segment.easeKind = 0;
        list->AppendSegment(&segment);
        list->AppendSegment(&segment);
        auto* holder = orrery::New<FenraEngine::GameObject>();
        holder->Construct(orrery::String::New("Measured strip"));
        front = holder->AddComponent<FenraEngine::MeshFilter>();
        auto* backHolder = orrery::New<FenraEngine::GameObject>();
        backHolder->Construct(orrery::String::New("Measured back strip"));
        back = backHolder->AddComponent<FenraEngine::MeshFilter>();
    }

    void BuildMeasured()
    {
        Game::TerrainManager* manager = Game::TerrainManager::get_Instance();
        generator->BuildStripMesh(manager->BuildSegmentPoints(Game::TerrainManager::get_segments()->segments, 0, 1,
                                                              true, true, false, 0.0f),
                                  front, back, nullptr, 0.0f);
    }

    // What a mesh keeps of its arrays: area-weighted vertex normals, the box and one interleaved buffer.
    void FinishMesh(size_t firstVertex, size_t vertexCount, size_t firstIndex, size_t indexCount, bool coloured)
    {
        normals.assign(vertexCount, Vector3(0.0f, 0.0f, 0.0f));
        const Vector3* v = vertices.data() + firstVertex;
        for (size_t i = firstIndex; i < firstIndex + indexCount; i += 3)
        {
            const int32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
            const Vector3 normal = Vector3::Cross(v[b] - v[a], v[c] - v[a]);
            normals[a] = normals[a] + normal;
            normals[b] = normals[b] + normal;
            normals[c] = normals[c] + normal;
        }
        Vector3 low = v[0];
        Vector3 high = v[0];
        for (size_t i = 0; i < vertexCount; ++i)
        {
            normals[i] = normals[i].get_normalized();
            low = Vector3::Min(low, v[i]);
            high = Vector3::Max(high, v[i]);
        }
        benchmark::DoNotOptimize(low);
        benchmark::DoNotOptimize(high);
        const size_t stride = coloured ? 9 : 8;
        interleaved.resize(vertexCount * stride);
        for (size_t i = 0; i < vertexCount; ++i)
        {
            float* out = interleaved.data() + i * stride;
            const Vector2 uv = i + firstVertex < uvs.size() ? uvs[i + firstVertex] : Vector2(0.9f, 0.7f);
            const float packed[9] = {v[i].x, v[i].y, v[i].z, normals[i].x, normals[i].y, normals[i].z, uv.x, uv.y,
                                     1.0f};
            std::copy(packed, packed + stride, out);
        }
        benchmark::DoNotOptimize(interleaved.data());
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
        std::vector<Vector3> backVertices;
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
            backVertices.push_back(Vector3(x, y, 0.0f));
            backVertices.push_back(Vector3(x, y - depth, 0.0f));
        }
        const size_t frontCount = vertices.size();
        vertices.insert(vertices.end(), backVertices.begin(), backVertices.end());
        const int32_t c = g.columnSize;
        for (int32_t m = 0; m < n; ++m)
            for (int32_t r = 0; r <= c - 2; ++r)
                for (int32_t index : {r + m * c, r + (m + 1) * c, r + m * c + 1, r + m * c + 1, r + (m + 1) * c,
                                      r + (m + 1) * c + 1})
                    indices.push_back(index);
        const size_t frontIndices = indices.size();
        for (int32_t i = 0; i <= 2 * (n + 1) - 3; i += 2)
            for (int32_t index : {i + 2, i + 1, i, i + 3, i + 1, i + 2})
                indices.push_back(index);
        FinishMesh(0, frontCount, 0, frontIndices, false);
        FinishMesh(frontCount, vertices.size() - frontCount, frontIndices, indices.size() - frontIndices, true);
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
        state, 1, [&scene] { scene.BuildMeasured(); }, [&scene] { scene.WritePlain(); });
}
FENRA_BENCHMARK_PAIR(BM_SegmentStripMeshBesidePlainArrays);
}
