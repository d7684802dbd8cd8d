// One segment's strip in a started player: the generator sampling the
// segment and building its front and back meshes into filters of the
// benchmark's own (the collider, physics' own work, is left out), beside a
// plain loop that computes the same ground points and column values, writes
// the same vertices, UVs and indices into arrays and does what a mesh must
// with them: the per-vertex normals, the bounds, the back strip's colours and
// the copy of the channels into one interleaved vertex buffer. Set-up checks
// once that both sides hold the same values.
// Goal: ratio (the generator / the plain loop) at most 1.5.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Game/Util/Easing.h"
#include "Game/World/BiomeList.h"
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
constexpr float kSegmentRise = -20.0f;

// What a mesh keeps of one strip's arrays.
struct PlainMesh
{
    size_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
    std::vector<Vector3> normals;
    Vector3 low, high;
};

struct StripScene
{
    GameTestScene game;
    TerrainMeshGenerator* generator = nullptr;
    std::vector<Vector3> vertices;
    std::vector<Vector2> uvs;
    std::vector<int32_t> indices;
    std::vector<Vector3> backVertices;
    std::vector<float> interleaved;
    PlainMesh frontPlain, backPlain;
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
        segment.sizeY = kSegmentRise;
        segment.easeKind = 0;
        list->AppendSegment(&segment);
        list->AppendSegment(&segment);
        auto* holder = orrery::New<FenraEngine::GameObject>();
        holder->Construct(orrery::String::New("Measured strip"));
        front = holder->AddComponent<FenraEngine::MeshFilter>();
        auto* backHolder = orrery::New<FenraEngine::GameObject>();
        backHolder->Construct(orrery::String::New("Measured back strip"));
        back = backHolder->AddComponent<FenraEngine::MeshFilter>();
        CheckSidesAgree();
    }

    void BuildMeasured()
    {
        Game::TerrainManager* manager = Game::TerrainManager::get_Instance();
        generator->BuildStripMesh(manager->BuildSegmentPoints(Game::TerrainManager::get_segments()->segments, 0, 1,
                                                              true, true, false, 0.0f),
                                  front, back, nullptr, 0.0f);
    }

    // Area-weighted vertex normals summed in triangle order, the box and one interleaved buffer.
    void FinishMesh(PlainMesh& mesh, bool coloured)
    {
        mesh.normals.assign(mesh.vertexCount, Vector3(0.0f, 0.0f, 0.0f));
        const Vector3* v = vertices.data() + mesh.firstVertex;
        Vector3* normals = mesh.normals.data();
        for (size_t i = mesh.firstIndex; i < mesh.firstIndex + mesh.indexCount; i += 3)
        {
            const int32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
            const Vector3 normal = Vector3::Cross(v[b] - v[a], v[c] - v[a]);
            normals[a] = normals[a] + normal;
            normals[b] = normals[b] + normal;
            normals[c] = normals[c] + normal;
        }
        Vector3 low = v[0];
        Vector3 high = v[0];
        for (size_t i = 0; i < mesh.vertexCount; ++i)
        {
            const float length = normals[i].get_magnitude();
            if (length > 0.0f)
                normals[i] = normals[i] / length;
            low = Vector3::Min(low, v[i]);
            high = Vector3::Max(high, v[i]);
        }
        mesh.low = low;
        mesh.high = high;
        const size_t stride = coloured ? 9 : 8;
        interleaved.resize(mesh.vertexCount * stride);
        for (size_t i = 0; i < mesh.vertexCount; ++i)
        {
            float* out = interleaved.data() + i * stride;
            const Vector2 uv = uvs[i + mesh.firstVertex];
            const float packed[9] = {v[i].x, v[i].y, v[i].z, normals[i].x, normals[i].y, normals[i].z, uv.x, uv.y,
                                     1.0f};
            std::copy(packed, packed + stride, out);
        }
        benchmark::DoNotOptimize(interleaved.data());
    }

    // The generator's arithmetic for a strip with targets of its own (no carried
    // u or smoothing mark) without its lists, meshes or collider.
    void WritePlain()
    {
        vertices.clear();
        uvs.clear();
        indices.clear();
        backVertices.clear();
        const TerrainMeshGenerator& g = *generator;
        Game::BiomeList* biomes = Game::BiomeList::get_Instance();
        const float depth = static_cast<float>(g.depth);
        const int32_t n = static_cast<int32_t>(std::ceil(kSegmentLength / static_cast<float>(g.pointSpacing)));
        const float dx = kSegmentLength / static_cast<float>(n);
        const float* rowDepths = g.rowDepths->Data();
        const float startX = kSegmentLength;
        const float startY = kSegmentRise;
        float backLowMark = 0.0f;
        float previousY = 0.0f;
        for (int32_t k = 0; k <= n; ++k)
        {
            const float x = k == n ? startX + kSegmentLength : startX + dx * static_cast<float>(k);
            const float y = k == 0   ? startY
                            : k == n ? startY + kSegmentRise
                                     : Game::Easing::Evaluate(0, startY, kSegmentRise, static_cast<float>(k),
                                                              static_cast<float>(n));
            const float c = TerrainMeshGenerator::GapFalloff(TerrainMeshGenerator::kGapFalloffWidth, depth, x);
            const float f = 1.0f - 1.4f * c / depth;
            const float u = 0.0f + (x - startX) / depth;
            for (int32_t j = 0; j < g.upperRows + g.lowerRows + 1; ++j)
            {
                const bool upper = j < g.upperRows;
                const float step = upper ? g.lipDepth / g.upperRows : g.lipDepth / g.lowerRows;
                const float row = upper ? static_cast<float>(j) : static_cast<float>(j - g.upperRows + g.lowerRows);
                const float vBase = upper ? 1.0f - 0.5f * j / g.upperRows
                                          : 1.0f - 0.5f * (j - g.upperRows + g.lowerRows) / g.lowerRows;
                const float offset = step * -0.5f * row * f;
                vertices.push_back(Vector3(x, y - rowDepths[j] + offset * g.lipLift, std::min(offset, 0.0f)));
                uvs.push_back(g.simpleLook ? g.simpleUV : Vector2(u, vBase - rowDepths[j] / g.lipDepth));
            }
            vertices.push_back(Vector3(x, y - depth, -g.lipDepth * (1.0f - c / depth)));
            uvs.push_back(g.simpleLook ? g.simpleUV : Vector2(u, -2.0f - depth / g.lipDepth));
            float b = 0.0f;
            if (y > backLowMark)
                b = y - backLowMark + std::pow(0.87f, y - backLowMark - 14.15f) - 7.1746f;
            else if (k >= 2 && y > previousY)
            {
                backLowMark = previousY;
                b = (y - backLowMark) * 0.8f;
            }
            previousY = y;
            const float backOffset = biomes != nullptr ? biomes->GetBackgroundOffsetAt(x) : 0.0f;
            backVertices.push_back(Vector3(x, backOffset + y - c - b, 0.0f));
            backVertices.push_back(Vector3(x, y - depth, 0.0f));
        }
        const size_t frontCount = vertices.size();
        vertices.insert(vertices.end(), backVertices.begin(), backVertices.end());
        uvs.resize(vertices.size(), g.backUV);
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
        frontPlain = {0, frontCount, 0, frontIndices, {}, {}, {}};
        FinishMesh(frontPlain, false);
        backPlain = {frontCount, vertices.size() - frontCount, frontIndices, indices.size() - frontIndices, {}, {}, {}};
        FinishMesh(backPlain, true);
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
        benchmark::ClobberMemory();
    }

    template<typename T>
    static bool SameBytes(orrery::ArrayOf<T>* mesh, const T* plain, size_t count)
    {
        return mesh != nullptr && size_t(mesh->GetLength()) == count &&
               std::memcmp(mesh->Data(), plain, count * sizeof(T)) == 0;
    }

    static bool SameBox(FenraEngine::Bounds bounds, const PlainMesh& plain)
    {
        const Vector3 centre = (plain.low + plain.high) * 0.5f;
        const Vector3 extents = (plain.high - plain.low) * 0.5f;
        const Vector3 meshCentre = bounds.get_center();
        const Vector3 meshExtents = bounds.get_extents();
        return std::memcmp(&centre, &meshCentre, sizeof(Vector3)) == 0 &&
               std::memcmp(&extents, &meshExtents, sizeof(Vector3)) == 0;
    }

    bool SameMesh(FenraEngine::MeshFilter* filter, const PlainMesh& plain)
    {
        FenraEngine::Mesh* mesh = filter->get_mesh();
        std::vector<int32_t> local(indices.begin() + plain.firstIndex,
                                   indices.begin() + plain.firstIndex + plain.indexCount);
        return SameBytes(mesh->get_vertices(), vertices.data() + plain.firstVertex, plain.vertexCount) &&
               SameBytes(mesh->get_uv(), uvs.data() + plain.firstVertex, plain.vertexCount) &&
               SameBytes(mesh->get_triangles(), local.data(), local.size()) &&
               SameBytes(mesh->get_normals(), plain.normals.data(), plain.vertexCount) &&
               SameBox(mesh->get_bounds(), plain);
    }

    // Both sides must write the same values, or the ratio compares different work.
    void CheckSidesAgree()
    {
        BuildMeasured();
        WritePlain();
        const bool backWhite = [&] {
            orrery::ArrayOf<FenraEngine::Color32>* colours = back->get_mesh()->get_colors32();
            for (const FenraEngine::Color32& colour : *colours)
                if (colour.r != 255 || colour.g != 255 || colour.b != 255 || colour.a != 255)
                    return false;
            return colours->GetLength() == static_cast<int32_t>(backPlain.vertexCount);
        }();
        if (!SameMesh(front, frontPlain) || !SameMesh(back, backPlain) || !backWhite)
        {
            std::fprintf(stderr, "The plain loop's strip differs from the generator's\n");
            std::exit(1);
        }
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
