// GetComponent<T> through the managed fast path beside the native component
// scan it ends in, GameObject::QueryComponentByType (goal: within 2x, and no
// managed allocation: "managed_bytes" counts the heap's bytes per call), on
// game objects of 4 and 16 components with the wanted one last.
#include "Platform/Orrery/Collector.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Export/Benchmarks/BenchmarkScene.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Tests/ComponentTestClasses.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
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
                benchmark::DoNotOptimize(native.QueryComponentByType(NativeTestBehaviour::s_ClassTypeRecord));
        });
    state.counters["managed_bytes"] =
        benchmark::Counter(static_cast<double>(managedBytes) / static_cast<double>(state.iterations() * kCount));
    DestroyObjectImmediate(&native, false);
}
FENRA_BENCHMARK_PAIR(BM_GetComponentOfTVsNativeQuery)->Arg(4)->Arg(16);
}
