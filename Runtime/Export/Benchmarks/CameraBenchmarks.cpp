// Camera.WorldToScreenPoint and Camera.main (ten game objects with the main
// camera's tag, the camera on the last, which the search reaches last) through the managed wrappers beside
// the direct calls (goal: within 1.5x; Camera.main within 1.6x), and DoSendMouseEvents over four
// cameras, whose managed allocation after its first frame is reported (goal: none).
// Camera.main's wrapper adds a fixed cost to the search of about 3 ns: the call
// cell's generation check and indirect call, and the camera's wrapper read from
// its handle (epoch, mode, cached object: loads that wait on the search's
// result). Beside a search of ten tagged objects that takes about 5.5 ns that is
// 1.5 to 1.55x, so 1.5x cannot hold on a loaded machine without a cache of the
// search that the anchor would not have.
#include "Platform/Orrery/Collector.h"
#include "Platform/Orrery/OrreryApi.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Export/Benchmarks/BenchmarkScene.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Camera/SendMouseEvents.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Misc/InputManager.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

namespace
{
constexpr int kCount = 256;
constexpr uint16_t kMainCameraTag = 5;

// A 320 x 240 screen, the rendering module, an input manager, ten tagged game
// objects with the main camera on the last and three more cameras; kept for the process.
struct CameraScene
{
    FenraEngine::Camera* main = nullptr;
};

FenraEngine::Camera* AddCamera(const char* name, float x)
{
    auto* gameObject = orrery::New<FenraEngine::GameObject>();
    gameObject->Construct(orrery::String::New(name));
    orrery_api_make_strong_handle(gameObject, false);
    gameObject->get_transform()->set_position(FenraEngine::Vector3(x, 0.0f, -10.0f));
    return gameObject->AddComponent<FenraEngine::Camera>();
}

CameraScene& Scene()
{
    static CameraScene s_Scene = [] {
        StartBenchmarkScene();
        SetScreenManagerFactory(&CreateScreenManagerIPhone);
        InitializeScreenManager();
        SetScreenSize(320, 240);
        RenderingModuleInitialize();
        // The object layer finds cameras through the camera class, which the class start-up names.
        SetCameraClass(&::Camera::s_ClassTypeRecord);
        auto* input = static_cast<InputManager*>(::Object::ProduceObject(
            InputManager::s_ClassTypeRecord, &InputManager::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        SetGameManagerAt(kInputManagerSlot, input);
        input->SetMousePosition(Vector2f(160.0f, 120.0f));
        CameraScene scene;
        for (int i = 0; i < 9; ++i)
        {
            auto* tagged = orrery::New<FenraEngine::GameObject>();
            tagged->Construct(orrery::String::New("Tagged"));
            orrery_api_make_strong_handle(tagged, false);
            ScriptingObjectGetNative<::GameObject>(tagged)->SetTag(kMainCameraTag);
        }
        scene.main = AddCamera("Main", 0.0f);
        ScriptingObjectGetNative<::Camera>(scene.main)->GetGameObjectPtr()->SetTag(kMainCameraTag);
        for (int i = 1; i < 4; ++i)
            AddCamera("Other", float(i) * 20.0f);
        return scene;
    }();
    return s_Scene;
}

void BM_WorldToScreenPointThroughWrapperVsNative(benchmark::State& state)
{
    FenraEngine::Camera& managed = *Scene().main;
    ::Camera& native = *ScriptingObjectGetNative<::Camera>(&managed);
    RunBenchmarkPair(
        state, kCount,
        [&] {
            for (int i = 0; i < kCount; ++i)
                benchmark::DoNotOptimize(managed.WorldToScreenPoint(FenraEngine::Vector3(float(i), 1.0f, 2.0f)));
        },
        [&] {
            for (int i = 0; i < kCount; ++i)
                benchmark::DoNotOptimize(native.WorldToScreenPoint(Vector3f(float(i), 1.0f, 2.0f)));
        });
}
FENRA_BENCHMARK_PAIR(BM_WorldToScreenPointThroughWrapperVsNative);

void BM_MainCameraThroughWrapperVsNative(benchmark::State& state)
{
    FenraEngine::Camera* main = Scene().main;
    if (FindMainCamera() == nullptr || FenraEngine::Camera::get_main() != main)
    {
        state.SkipWithError("no main camera");
        return;
    }
    RunBenchmarkPair(
        state, kCount,
        [&] {
            for (int i = 0; i < kCount; ++i)
                benchmark::DoNotOptimize(FenraEngine::Camera::get_main());
        },
        [&] {
            for (int i = 0; i < kCount; ++i)
                benchmark::DoNotOptimize(FindMainCamera());
        });
}
FENRA_BENCHMARK_PAIR(BM_MainCameraThroughWrapperVsNative);

void BM_DoSendMouseEventsOverFourCameras(benchmark::State& state)
{
    Scene();
    FenraEngine::SendMouseEvents::DoSendMouseEvents(1);
    size_t managedBytes = 0;
    for (auto _ : state)
    {
        const size_t before = orrery::GetManagedBytesAllocated();
        FenraEngine::SendMouseEvents::DoSendMouseEvents(1);
        managedBytes += orrery::GetManagedBytesAllocated() - before;
    }
    state.counters["managed_bytes"] =
        benchmark::Counter(static_cast<double>(managedBytes) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_DoSendMouseEventsOverFourCameras);
}
