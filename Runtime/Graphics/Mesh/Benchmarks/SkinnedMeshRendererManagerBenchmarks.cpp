// The skinned renderers' update pass (RendererUpdater::UpdateAll reaching the
// type-2 callbacks) for 500 renderers of 60 bones, updated off screen so that
// their bounds come from the bones, on one and on two job workers, beside the
// renderers' own full update on the main thread (bone world matrices from
// their Transforms, the bone boxes united). Timed by the wall clock. Goal:
// the pass under 1 ms on one worker (pass_ns beside pass_ns_goal).

#include <vector>

#include "Runtime/Graphics/Mesh/RendererScene.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/RendererUpdater.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRendererBase.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRendererManager.h"
#include "Runtime/Math/MinMaxAABB.h"
#include "Runtime/Math/Rotations.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"

namespace
{
// Builds 500 rigs, each a root with six chains of ten bones and one skinned renderer, all sharing
// one mesh. The renderer class joins the skinned renderer manager when it enters the scene, which
// is how the scene-wide pass finds it; the other side calls the same renderers'
// UpdateSkinnedTransformInfo directly in a loop. Scene, manager and job system must exist before
// the first renderer is added and go only after the last one is destroyed. The same body is
// registered twice, with one and with two workers.
constexpr int kRendererCount = 500;
constexpr int kChainCount = 6;
constexpr int kChainLength = 10;
constexpr int kBoneCount = kChainCount * kChainLength;

class BenchSkinnedRenderer : public SkinnedMeshRendererBase
{
public:
    BenchSkinnedRenderer(MemLabelId label, ObjectCreationMode mode) : SkinnedMeshRendererBase(label, mode)
    {
        m_DirtyAABB = false;
        m_UpdateWhenOffscreen = true;
    }
    // Appends without clearing, so it is called once per renderer. The order must match the mesh's
    // bone indices, because UpdateSkinnedTransformInfo uses one index for both the bone and its
    // box.
    void SetBones(const std::vector<Transform*>& bones)
    {
        for (Transform* bone : bones)
            m_Bones.push_back(PPtr<Transform>(bone));
    }
    Mesh* GetSkinnedMesh() const override { return mesh; }
    // As the skinned mesh renderer does it off screen: bone world matrices
    // from the Transforms, the boxes united, carried back by the root.
    void UpdateSkinnedTransformInfo() override
    {
        const Transform* root = GetActualRootBone();
        RendererTransformInfo& info = GetWritableTransformInfo();
        info.worldMatrix = root->GetObjectToWorldMatrixNoScale();
        const dynamic_array<MinMaxAABB>& boxes = mesh->GetBonesBounds();
        // Has to start out as an empty box, or the union would hold more than the bones' boxes.
        MinMaxAABB united;
        for (size_t j = 0; j < m_Bones.size(); ++j)
        {
            // Bones are found again by instance id and used at once, so each must still be alive.
            // The mesh must also have a box for every bone; here both counts are 60.
            const Matrix4x4f bone = FindLiveTransform(m_Bones[j].GetInstanceID())->GetObjectToWorldMatrix();
            const MinMaxAABB box = TransformMinMaxAABB(boxes[j], bone);
            united.m_Min = Min(united.m_Min, box.m_Min);
            united.m_Max = Max(united.m_Max, box.m_Max);
        }
        // Turns corners into centre and half size: a minimum of 1 and a maximum of 4 give centre
        // 2.5 and extent 1.5.
        info.worldBounds = AABB((united.m_Max + united.m_Min) * 0.5f, (united.m_Max - united.m_Min) * 0.5f);
        // Uses the inverse of the same scale-free root matrix stored in worldMatrix, so the two
        // stay consistent. Boxing an already boxed volume can make the local bounds larger than
        // the tightest fit.
        info.localBounds = TransformAABB(info.worldBounds, root->GetWorldToLocalMatrixNoScale());
        info.transformType = 2;
    }
    // Membership follows the scene in both directions, so the manager does not keep a renderer
    // that has left it.
    void AddedToScene() override { GetSkinnedMeshRendererManagerPtr()->AddRenderer(*this); }
    void RemovedFromScene() override { GetSkinnedMeshRendererManagerPtr()->RemoveRenderer(*this); }

    // Not owned: all renderers share it and the benchmark destroys it after them. It is still null
    // while the component is being added and is set right afterwards.
    Mesh* mesh = nullptr;
};

Object* ProduceBenchSkinnedRenderer(MemLabelId label, ObjectCreationMode mode)
{
    return FENRA_NEW(BenchSkinnedRenderer, label)(label, mode);
}

// Handed straight to AddComponentUnchecked, unlike the Transform components, which are asked for
// by name.
constinit ClassTypeRecord kBenchSkinnedRendererFactory{.base = &Renderer::s_ClassTypeRecord,
                                                       .factory = &ProduceBenchSkinnedRenderer,
                                                       .className = "BenchSkinnedRenderer"};

// The game object must have a Transform, as the query result is dereferenced without a check.
Transform& TransformOf(GameObject& gameObject)
{
    return *static_cast<Transform*>(gameObject.QueryTransform());
}

// One vertex per bone, weighted to it alone.
Mesh* MakeSkinnedMesh()
{
    auto* mesh = static_cast<Mesh*>(Object::ProduceObject(Mesh::s_ClassTypeRecord, &Mesh::s_ClassTypeRecord, 0,
                                                          kMemBaseObject, kCreateObjectDefault));
    std::vector<Vector3f> positions;
    std::vector<BoneWeights4> weights;
    for (int bone = 0; bone < kBoneCount; ++bone)
    {
        // Spreads the vertices so that the bones' boxes differ: bone 13 gets (1, 2, 1.3).
        positions.emplace_back(float(bone % kChainCount), float(bone / kChainCount), 0.1f * float(bone));
        weights.push_back(BoneWeights4{{1, 0, 0, 0}, {bone, 0, 0, 0}});
    }
    // With identity bind poses, mesh space and bone space coincide, so a vertex position is also
    // its offset from its bone.
    const std::vector<Matrix4x4f> bindposes(kBoneCount, Matrix4x4f::identity);
    mesh->SetVertices(positions.data(), uint32_t(positions.size()));
    mesh->SetBindPoses(bindposes.data(), kBoneCount);
    mesh->SetBoneWeights(weights.data(), kBoneCount);
    return mesh;
}

void BM_SkinnedUpdatePassBesideMainThreadFullUpdate(benchmark::State& state, int workers)
{
    GameObject::InitializeClass();
    EngineMessageHandler& messages = GetEngineMessageHandler();
    messages.Initialize(Object::s_ClassTypeRecord, GetEngineMessageList(), GetClassTypeRegistry());
    InitializeTransformClass();
    Renderer::InitializeClass();
    Renderer::PostInitializeClass();
    messages.BuildSupportTable();
    CreateRendererScene();
    InitializeSkinnedMeshRendererManager();
    // Static because the lambda below is passed as a plain function and so cannot capture a local
    // variable.
    static int s_Processors = 0;
    // Assigned apart from the initializer, which runs only on the first call; otherwise the
    // two-worker run would keep the old count. The extra one is the main thread: one worker means
    // 2 processors.
    s_Processors = workers + 1;
    SetJobProcessorCountSource([] { return s_Processors; });
    // Created after the count source is installed, so that the worker count comes from it.
    CreateJobSystem();

    Mesh* mesh = MakeSkinnedMesh();
    std::vector<GameObject*> roots;
    std::vector<BenchSkinnedRenderer*> renderers;
    const Quaternionf bend = EulerToQuaternion(Vector3f(0.05f, 0.1f, 0.15f));
    for (int i = 0; i < kRendererCount; ++i)
    {
        GameObject* root = CreateGameObject("Rig", {"Transform"});
        TransformOf(*root).SetPosition(Vector3f(float(i % 25), float(i / 25), 0));
        std::vector<Transform*> bones;
        for (int chain = 0; chain < kChainCount; ++chain)
        {
            // Each chain starts again at the root and each link hangs from the one before, so the
            // bend adds up along the chain. The bone at chain 2, link 3 gets index 23.
            Transform* parent = &TransformOf(*root);
            for (int link = 0; link < kChainLength; ++link)
            {
                GameObject* bone = CreateGameObject("Bone", {"Transform"});
                TransformOf(*bone).SetParent(parent, 0);
                TransformOf(*bone).SetLocalPosition(Vector3f(0.1f * float(chain), 0.2f, 0));
                TransformOf(*bone).SetLocalRotation(bend);
                parent = &TransformOf(*bone);
                bones.push_back(parent);
            }
        }
        GameObject* owner = CreateGameObject("Skinned", {"Transform"});
        // As a child of the root, the renderer's object is destroyed together with the bones when
        // the root is.
        TransformOf(*owner).SetParent(&TransformOf(*root), 0);
        auto* renderer = static_cast<BenchSkinnedRenderer*>(AddComponentUnchecked(*owner, kBenchSkinnedRendererFactory));
        renderer->mesh = mesh;
        renderer->SetBones(bones);
        roots.push_back(root);
        renderers.push_back(renderer);
    }
    RendererScene& scene = GetRendererScene();
    RendererUpdater& updater = GetRendererUpdater();
    auto pass = [&] {
        updater.RunFrameCallbacks(scene);
        updater.UpdateAll(scene);
    };
    // Runs once untimed, so that first-time work for the new renderers stays out of the
    // measurement.
    pass();

    // No bone moves between iterations; this side still recomputes every bone matrix and box each
    // time.
    RunBenchmarkPairInRealTime(state, kRendererCount, pass, [&] {
        for (BenchSkinnedRenderer* renderer : renderers)
            renderer->UpdateSkinnedTransformInfo();
        benchmark::DoNotOptimize(renderers.data());
    });
    // The counter is per renderer, so it is multiplied by 500 to give the whole pass: 1,500 ns
    // each would be 750,000 ns, within the goal of 1e6 ns, or 1 ms.
    ReportBesideGoal(state, "pass_ns", state.counters["project_ns"].value * kRendererCount, 1e6);

    // The renderers go first, while the manager and scene they must leave still exist; the mesh
    // they share follows.
    for (GameObject* root : roots)
        DestroyObjectImmediate(root, false);
    DestroyAndFreeObject(mesh);
    DestroyJobSystem();
    // Cleared only after the job system is gone, so the next run can install its own count.
    SetJobProcessorCountSource(nullptr);
    CleanupSkinnedMeshRendererManager();
    DestroyRendererScene();
    Renderer::CleanupClass();
    messages.Cleanup();
}
FENRA_BENCHMARK_PAIR_CAPTURE(BM_SkinnedUpdatePassBesideMainThreadFullUpdate, one_worker, 1)->Unit(benchmark::kMillisecond);
FENRA_BENCHMARK_PAIR_CAPTURE(BM_SkinnedUpdatePassBesideMainThreadFullUpdate, two_workers, 2)->Unit(benchmark::kMillisecond);
}
