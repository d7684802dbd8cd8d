// RendererUpdater::UpdateAll of 10,000 moved mesh renderers beside a plain
// loop that composes the same matrices from the same poses and carries the
// same boxes; both sides first move every transform. Timed by the wall
// clock (the dispatch gathers on the job workers). Target: ratio at most 2.

#include <vector>

#include "Runtime/Graphics/Mesh/RendererScene.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/RendererUpdater.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"

namespace
{
// Sets up the object system and a renderer scene, creates 10,000 root game objects whose renderers
// share one mesh, and times the updater over that scene. Both timed callbacks call the same
// moveAll, whose offset grows on each call, so the transforms have moved before either side
// computes its matrices and boxes. The function takes down the objects, the mesh, the scene and
// the message tables itself.
constexpr int kRendererCount = 10000;

void BM_UpdateAllBesidePlainLoop(benchmark::State& state)
{
    GameObject::InitializeClass();
    EngineMessageHandler& messages = GetEngineMessageHandler();
    messages.Initialize(Object::s_ClassTypeRecord, GetEngineMessageList(), GetClassTypeRegistry());
    InitializeTransformClass();
    Renderer::InitializeClass();
    MeshRenderer::InitializeClass();
    Renderer::PostInitializeClass();
    MeshRenderer::PostInitializeClass();
    // Runs after the class initialization above and before the first game object is created.
    messages.BuildSupportTable();
    CreateRendererScene();

    auto* mesh = static_cast<Mesh*>(Object::ProduceObject(Mesh::s_ClassTypeRecord, &Mesh::s_ClassTypeRecord, 0,
                                                          kMemBaseObject, kCreateObjectDefault));
    // Centre and half size, so the box spans -0.5 to 0.5 on each axis. The mesh has no vertices;
    // the bounds are all this comparison needs from it.
    mesh->SetBounds(AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)));
    std::vector<GameObject*> gameObjects;
    std::vector<Transform*> transforms;
    for (int i = 0; i < kRendererCount; ++i)
    {
        GameObject* gameObject = CreateGameObject("Renderer", {"Transform", "MeshRenderer"});
        auto* renderer = static_cast<MeshRenderer*>(gameObject->QueryComponentByType(MeshRenderer::s_ClassTypeRecord));
        renderer->SetSharedMesh(mesh->GetInstanceID());
        gameObjects.push_back(gameObject);
        transforms.push_back(static_cast<Transform*>(gameObject->QueryTransform()));
    }
    RendererScene& scene = GetRendererScene();
    RendererUpdater& updater = GetRendererUpdater();
    // An untimed first pass keeps the work for newly added renderers out of the measurement.
    updater.UpdateAll(scene);

    // Sized up front so that the plain loop allocates nothing while it is timed.
    std::vector<Matrix4x4f> matrices(kRendererCount);
    std::vector<AABB> boxes(kRendererCount);
    const AABB local = mesh->GetBounds();
    float step = 0.0f;
    auto moveAll = [&] {
        step += 0.001f;
        // Lays the objects out in 100 columns and 100 rows: i = 250 goes to (50 + step, 2, 0).
        for (int i = 0; i < kRendererCount; ++i)
            transforms[i]->SetLocalPosition(Vector3f(float(i % 100) + step, float(i / 100), 0.0f));
    };
    RunBenchmarkPairInRealTime(
        state, kRendererCount,
        [&] {
            moveAll();
            updater.UpdateAll(scene);
        },
        [&] {
            moveAll();
            for (int i = 0; i < kRendererCount; ++i)
            {
                // Repeats the formula of moveAll with the step it has just advanced. The objects
                // have no parent, and no rotation or scale is set on them, so the local pose is
                // also the world pose.
                const Vector3f position(float(i % 100) + step, float(i / 100), 0.0f);
                matrices[i].SetTRS(position, Quaternionf::identity, Vector3f(1, 1, 1));
                boxes[i] = TransformAABB(local, matrices[i]);
            }
            benchmark::DoNotOptimize(boxes.data());
        });

    // The renderers leave before the mesh they refer to and the scene they belong to are
    // destroyed.
    for (GameObject* gameObject : gameObjects)
        DestroyObjectImmediate(gameObject, false);
    DestroyAndFreeObject(mesh);
    DestroyRendererScene();
    Renderer::CleanupClass();
    messages.Cleanup();
}
FENRA_BENCHMARK_PAIR(BM_UpdateAllBesidePlainLoop)->Unit(benchmark::kMillisecond);
}
