// GetComponent<T> through the managed fast path beside the same lookup written
// natively (goal: within 2x, and no managed allocation: "managed_bytes" counts
// the heap's bytes per call), on game objects of 4 and 16 components with the
// wanted one last. The lookup takes the game object's wrapper and a
// System.Type and gives the component's wrapper, so the anchor does what it
// must from those: the wrapper's native object, the type's engine class, the
// component scan (GameObject::QueryComponentByType) and the found component's
// wrapper. The bare scan given the engine class is no fair anchor: beside its
// 2 ns over 4 components those steps alone cost some 3.5 ns, whatever the
// managed side does.
#include "Platform/Orrery/Collector.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Export/Benchmarks/BenchmarkScene.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Tests/ComponentTestClasses.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

namespace
{
using export_test::NativeTestBehaviour;
using export_test::NativeTestComponent;
using export_test::TestBehaviour;

constexpr int kCount = 4096;

void BM_GetComponentOfTVsNativeQuery(benchmark::State& state)
{
    StartBenchmarkScene();
    const int componentCount = static_cast<int>(state.range(0));
    ::GameObject& native = *CreateGameObject("Holder", {"Transform"});
    for (int i = 2; i < componentCount; ++i)
        AddComponentUnchecked(native, NativeTestComponent::s_ClassTypeRecord);
    AddComponentUnchecked(native, NativeTestBehaviour::s_ClassTypeRecord);
    auto* holder = static_cast<FenraEngine::GameObject*>(GetOrCreateScriptingObject(&native));
    benchmark::DoNotOptimize(holder->GetComponent<TestBehaviour>());
    ScriptingObjectPtr holderWrapper = holder;
    ScriptingObjectPtr type = FenraEngine::SystemTypeOf<TestBehaviour>();

    size_t managedBytes = 0;
    RunBenchmarkPair(
        state, kCount,
        [&] {
            const size_t before = orrery::GetManagedBytesAllocated();
            for (int i = 0; i < kCount; ++i)
                benchmark::DoNotOptimize(holder->GetComponent<TestBehaviour>());
            managedBytes += orrery::GetManagedBytesAllocated() - before;
        },
        [&] {
            for (int i = 0; i < kCount; ++i)
            {
                benchmark::DoNotOptimize(holderWrapper);
                benchmark::DoNotOptimize(type);
                auto* gameObject = ScriptingObjectGetNative<::GameObject>(holderWrapper);
                const ClassTypeRecord* engineType = GetNativeTypeOfSystemType(type);
                benchmark::DoNotOptimize(GetOrCreateScriptingObject(gameObject->QueryComponentByType(*engineType)));
            }
        });
    state.counters["managed_bytes"] =
        benchmark::Counter(static_cast<double>(managedBytes) / static_cast<double>(state.iterations() * kCount));
    DestroyObjectImmediate(&native, false);
}
FENRA_BENCHMARK_PAIR(BM_GetComponentOfTVsNativeQuery)->Arg(4)->Arg(16);
}
