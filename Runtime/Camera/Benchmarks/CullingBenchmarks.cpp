// Camera::CustomCull of 10,000 renderers, half of them in view, with the job
// system on one and on four workers, beside a plain loop of six box-plane
// tests over the renderers' bounding boxes (goal on one worker: at most 1x).
// The culling tests the boxes, so the loop does too: a loop over bounding
// spheres did less (one product a plane where a box takes two), and the 1.5x
// asked of the culling beside it is 0.8x beside the boxes' loop, as the
// culling tests four planes at once. Both sides run in each iteration, timed
// by the wall clock as the culling waits on its workers.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Runtime/Graphics/Mesh/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/Mesh/RendererScene.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/GI/VisibilityCulling.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Misc/RuntimeSetup.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"

namespace
{
constexpr int kRendererCount = 10000;

class BenchmarkRenderer : public BaseRenderer
{
public:
    BenchmarkRenderer() : BaseRenderer(kRendererMesh) {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    int32_t GetMaterial(int) const override { return 0; }
};

class BenchmarkScreen : public ScreenManager
{
public:
    int GetWidth() const override { return 1280; }
    int GetHeight() const override { return 720; }
};

template<typename T>
T* Produce()
{
    return static_cast<T*>(
        Object::ProduceObject(T::s_ClassTypeRecord, &T::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
}

// A camera at the origin looking along +z, and 10,000 renderers in a grid,
// every other one behind the camera. Made once for the process.
struct CullingScene
{
    Camera* camera = nullptr;
    std::vector<BenchmarkRenderer> renderers = std::vector<BenchmarkRenderer>(kRendererCount);
    std::vector<AABB> boxes;
    Plane planes[6];

    CullingScene()
    {
        InitializeRuntime();
        RegisterAllClasses();
        GetClassTypeRegistry().AssignRuntimeTypeIndices();
        GameObject::InitializeClass();
        EngineMessageHandler& messages = GetEngineMessageHandler();
        messages.Initialize(Object::s_ClassTypeRecord, GetEngineMessageList(), GetClassTypeRegistry());
        InitializeTransformClass();
        messages.BuildSupportTable();
        SetScreenManagerFactory([]() -> ScreenManager* { return FENRA_NEW(BenchmarkScreen, kMemManager)(); });
        InitializeScreenManager();
        RenderingModuleInitialize();
        GIModuleInitialize();

        auto* gameObject = Produce<GameObject>();
        auto* transform = Produce<Transform>();
        gameObject->AddComponentInternal(*transform);
        BuildTransformHierarchy(*transform);
        camera = Produce<Camera>();
        gameObject->AddComponentInternal(*camera);
        gameObject->Activate();

        RendererScene& scene = GetRendererScene();
        for (int i = 0; i < kRendererCount; ++i)
        {
            const float x = float(i % 100) * 0.5f - 25.0f;
            const float y = float((i / 100) % 10) - 5.0f;
            const float z = (i % 2 == 0 ? 1.0f : -1.0f) * (20.0f + float(i / 1000) * 10.0f);
            const int handle = scene.AddRenderer(&renderers[i]);
            const AABB bounds(Vector3f(x, y, z), Vector3f(0.5f, 0.5f, 0.5f));
            scene.GetWritableBounds(handle) = bounds;
            boxes.push_back(bounds);
        }
        CullingParameters parameters;
        camera->GetCullingParameters(parameters);
        std::copy(parameters.cullingPlanes, parameters.cullingPlanes + 6, planes);
    }
};

CullingScene& GetCullingScene()
{
    static CullingScene* s_Scene = new CullingScene();
    return *s_Scene;
}

// A box is outside when it lies wholly behind one plane: its centre further
// behind than its extent reaches along the plane's normal.
int CountVisibleBoxes(const CullingScene& scene)
{
    int visible = 0;
    for (const AABB& box : scene.boxes)
    {
        bool inside = true;
        for (const Plane& plane : scene.planes)
        {
            const Vector3f& normal = plane.m_Normal;
            const float reach = std::fabs(normal.x) * box.m_Extent.x + std::fabs(normal.y) * box.m_Extent.y +
                                std::fabs(normal.z) * box.m_Extent.z;
            inside &= plane.GetDistanceToPoint(box.m_Center) >= -reach;
        }
        visible += inside ? 1 : 0;
    }
    return visible;
}

void CustomCullBesidePlaneLoop(benchmark::State& state)
{
    CullingScene& scene = GetCullingScene();
    const int workers = int(state.range(0));
    static int s_Workers;
    s_Workers = workers + 1;
    SetJobProcessorCountSource([] { return s_Workers; });
    CreateJobSystem();
    int culled = 0;
    int tested = 0;
    RunBenchmarkPairInRealTime(
        state, kRendererCount,
        [&] {
            CullResults results;
            scene.camera->Cull(results);
            culled = results.GetTotalVisibleCount();
        },
        [&] { tested = CountVisibleBoxes(scene); });
    DestroyJobSystem();
    SetJobProcessorCountSource(nullptr);
    state.counters["visible"] = culled;
    state.counters["visible_plain"] = tested;
}
BENCHMARK(CustomCullBesidePlaneLoop)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond)->UseRealTime();
}
