// GetComponent<T> through the managed fast path beside the native component
// scan it ends in, GameObject::QueryComponentByType (goal: within 2x, and no
// managed allocation: "managed_bytes" counts the heap's bytes per call), on
// game objects of 4 and 16 components with the wanted one last.
#include "Platform/Orrery/Collector.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Export/Core/CoreModule.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Tests/ComponentTestClasses.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Misc/RuntimeSetup.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Tests/Support/ScopedScriptDomain.h"

namespace
{
using export_test::NativeTestBehaviour;
using export_test::NativeTestComponent;
using export_test::TestBehaviour;

constexpr int kCount = 256;

// The runtime with the engine's assemblies and the test module in a domain,
// and the object classes started; once per process, kept to its end.
void StartScene()
{
    static const bool s_Started = [] {
        static const char* const kArguments[] = {"FenraPlayer"};
        InitializeRuntime();
        RegisterEngineCoreModule();
        RegisterAllClasses();
        export_test::RegisterComponentTestClasses();
        GetClassTypeRegistry().AssignRuntimeTypeIndices();
        ScriptingRuntimeInitialize("Data/Managed", "Data/Managed", 1, kArguments);
        static ScopedScriptDomain s_Domain{"FenraEngine.dll", "FenraEngine.CoreModule.dll", export_test::kTestModuleFileName};
        s_Domain.Get().BuildScriptingClassTables();
        ::GameObject::InitializeClass();
        EngineMessageHandler& messages = GetEngineMessageHandler();
        messages.Initialize(::Object::s_ClassTypeRecord, GetEngineMessageList(), GetClassTypeRegistry());
        InitializeTransformClass();
        messages.BuildSupportTable();
        return true;
    }();
    (void)s_Started;
}

void BM_GetComponentOfTVsNativeQuery(benchmark::State& state)
{
    StartScene();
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
