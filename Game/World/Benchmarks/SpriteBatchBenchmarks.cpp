// Rebuilding a sprite batch of 2,000 quads in a started player: every quad
// placed again by its client's transform, then the batch's late update giving
// the mesh its changed vertex channels (positions, then normals), beside a
// plain loop that places the same four corners of the same 2,000 clients into
// one array and gives one mesh the same two channels.
// Goal: ratio (the batch / the plain loop) at most 1.2.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Game/World/SpriteBatch.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Transform.h"
#include "Tests/Support/GameTestScene.h"

namespace
{
using FenraEngine::Vector2;
using FenraEngine::Vector3;
using Game::BatchedSprite;
using Game::SpriteBatch;

constexpr int32_t kQuads = 2000;

struct BatchScene
{
    GameTestScene game;
    SpriteBatch* batch = nullptr;
    std::vector<BatchedSprite*> quads;
    std::vector<FenraEngine::Transform*> clients;
    orrery::ArrayOf<Vector3>* plainVertices = nullptr;
    orrery::ArrayOf<Vector3>* plainNormals = nullptr;
    FenraEngine::Mesh* plainMesh = nullptr;

    BatchScene()
    {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("EGL_PLATFORM", "surfaceless", 0);
        SceneDocument scene;
        scene.AddGameObject("Batch", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1,
            "m_Script": "SpriteBatch", "blockSize": 2000, "plane": 0, "winding": 0, "autoUpdateBounds": 0,
            "boundsUpdateInterval": 0}})"});
        if (!game.Build(scene.Text()) || !game.Start())
        {
            std::fprintf(stderr, "The player does not start\n");
            std::exit(1);
        }
        batch = FenraEngine::GameObject::Find(orrery::String::New("Batch"))->GetComponent<SpriteBatch>();
        for (int32_t i = 0; i < kQuads; ++i)
        {
            auto* client = orrery::New<FenraEngine::GameObject>();
            client->Construct(orrery::String::New("Client"));
            client->get_transform()->set_position(Vector3(static_cast<float>(i % 50), static_cast<float>(i / 50), 0));
            clients.push_back(client->get_transform());
            quads.push_back(batch->AddSprite(client, 1.0f, 1.0f, Vector2(0, 0), Vector2(1, 1), Vector3(0, 0, 0), 0.0f));
        }
        game.RunFrames(1);
        plainVertices = orrery::ArrayOf<Vector3>::New(kQuads * 4);
        plainNormals = orrery::ArrayOf<Vector3>::New(kQuads * 4);
        plainMesh = orrery::New<FenraEngine::Mesh>();
        plainMesh->Construct();
        plainMesh->set_vertices(plainVertices);
        plainMesh->set_normals(plainNormals);
    }

    void RebuildBatch()
    {
        for (BatchedSprite* quad : quads)
            quad->Transform();
        batch->LateUpdate();
    }

    void WritePlain()
    {
        const Vector3 corners[4] = {{-0.5f, 0.5f, 0}, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}};
        Vector3* out = plainVertices->Data();
        for (int32_t i = 0; i < kQuads; ++i)
        {
            const FenraEngine::Matrix4x4 toWorld = clients[i]->get_localToWorldMatrix();
            for (int32_t k = 0; k < 4; ++k)
                out[4 * i + k] = toWorld.MultiplyPoint3x4(corners[k]);
        }
        plainMesh->set_vertices(plainVertices);
        plainMesh->set_normals(plainNormals);
        benchmark::ClobberMemory();
    }
};

BatchScene& Scene()
{
    static BatchScene* s_Scene = new BatchScene;
    return *s_Scene;
}

// Goal: ratio (rebuilding the batch of 2,000 quads / writing the same vertices into one mesh) at most 1.2.
void BM_SpriteBatchRebuildBesideOneMesh(benchmark::State& state)
{
    BatchScene& scene = Scene();
    RunBenchmarkPair(
        state, kQuads, [&scene] { scene.RebuildBatch(); }, [&scene] { scene.WritePlain(); });
}
FENRA_BENCHMARK_PAIR(BM_SpriteBatchRebuildBesideOneMesh);
}
