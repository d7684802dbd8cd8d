// A call of an empty managed method through a scripting invocation on 1k and
// 10k targets, against a C++ virtual call on as many objects; and finding the
// wrapper of a wrapped engine object, against a std::unordered_map lookup of
// its instance id. Rates count targets.
#include <benchmark/benchmark.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "Platform/Orrery/Registration.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/Benchmarks/BenchmarkRuntime.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

namespace
{
class Target : public orrery::Object
{
public:
    void Nothing() {}
    // The first field of the managed object, which puts it at byte 16, where
    // ScriptingObjectGetCachedPtr looks for the native pointer. A field declared before it would
    // move it away from there.
    void* m_CachedPtr;
};

const orrery::FieldDefinition kTargetFields[] = {ORRERY_FIELD(Target, m_CachedPtr)};
const orrery::MethodDefinition kTargetMethods[] = {ORRERY_METHOD(Target, Nothing)};
const orrery::ClassDefinition kClasses[] = {
    {.namespaceName = "Bench", .name = "Target", ORRERY_CLASS(Target), .parent = &orrery::ClassOf<orrery::Object>,
     .fields = kTargetFields, .methods = kTargetMethods},
};
const orrery::AssemblyDefinition kBenchAssembly{"Bench", kClasses};

void StartRuntime()
{
    // The static's initializer registers the assembly a single time however many benchmarks call
    // this, and it has to come before StartBenchmarkRuntime so that the start loads the assembly.
    static const bool s_Registered = [] {
        orrery::RegisterAssembly(kBenchAssembly);
        return true;
    }();
    (void)s_Registered;
    StartBenchmarkRuntime();
}

std::vector<ScriptingObjectPtr> MakeTargets(int64_t count)
{
    StartRuntime();
    std::vector<ScriptingObjectPtr> targets;
    for (int64_t i = 0; i < count; ++i)
        targets.push_back(ScriptingObjectNew(orrery::ClassOf<Target>()));
    return targets;
}

void InvokeEmptyManagedMethod(benchmark::State& state)
{
    std::vector<ScriptingObjectPtr> targets = MakeTargets(state.range(0));
    // Looked up once, outside the timed loop, so the rate covers only invocations.
    ScriptingMethodPtr method = orrery_api_find_method(orrery::ClassOf<Target>(), "Nothing", 0);
    for (auto _ : state)
    {
        for (ScriptingObjectPtr target : targets)
        {
            // Built anew for every call, so the measured time includes setting up the invocation
            // as well as running it.
            ScriptingInvocation invocation(target, method);
            benchmark::DoNotOptimize(invocation.Invoke());
        }
    }
    // One iteration visits all targets: with an argument of 1000, 50 iterations count as 50000
    // items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(InvokeEmptyManagedMethod)->Name("ScriptingInvocation::Invoke")->Arg(1000)->Arg(10000);

struct NativeBase
{
    virtual ~NativeBase() = default;
    virtual void Nothing() = 0;
};
struct NativeTarget : NativeBase
{
    // The memory clobber gives the empty body an effect the compiler must keep, so the loop of
    // calls is not removed.
    void Nothing() override { benchmark::ClobberMemory(); }
};

void CppVirtualCall(benchmark::State& state)
{
    std::vector<std::unique_ptr<NativeBase>> targets;
    // Each object is its own allocation, reached through a base pointer, so the loop follows a
    // pointer per object as the managed one does.
    for (int64_t i = 0; i < state.range(0); ++i)
        targets.push_back(std::make_unique<NativeTarget>());
    for (auto _ : state)
    {
        for (auto& target : targets)
            target->Nothing();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(CppVirtualCall)->Name("C++ virtual call")->Arg(1000)->Arg(10000);

class WrappedObject : public Object
{
public:
    WrappedObject() : Object(kMemBaseObject, kCreateObjectDefault) {}
};

constexpr int64_t kWrappedObjects = 10000;

// Data shared by the two lookup benchmarks: the same objects, once as native pointers and once as
// ids with a map. Index i means the same object in natives, instanceIDs and the wrappers.
struct WrappedSet
{
    std::vector<std::unique_ptr<WrappedObject>> natives;
    std::vector<int> instanceIDs;
    std::unordered_map<int, ScriptingObjectPtr> byInstanceID;

    WrappedSet()
    {
        std::vector<ScriptingObjectPtr> wrappers = MakeTargets(kWrappedObjects);
        for (int64_t i = 0; i < kWrappedObjects; ++i)
        {
            natives.push_back(std::make_unique<WrappedObject>());
            // Gives each object a distinct negative even id, so no map entry collides: i = 0 gives
            // -12, i = 1 gives -14 and i = 9999 gives -20010.
            natives.back()->SetInstanceIDAndTypeIndex(static_cast<int>(-12 - 2 * i));
            // Binding beforehand means GetOrCreateScriptingObject is timed finding a wrapper, not
            // creating one.
            BindScriptingObjectToNative(wrappers[i], *natives.back());
            instanceIDs.push_back(natives.back()->GetInstanceID());
            byInstanceID.emplace(natives.back()->GetInstanceID(), wrappers[i]);
        }
    }
};

WrappedSet& GetWrappedSet()
{
    // Made on first use, outside the timed loops, and never deleted, so no destructor of the
    // wrapped objects runs at exit.
    static WrappedSet* s_Set = new WrappedSet();
    return *s_Set;
}

void GetOrCreateWrappedObject(benchmark::State& state)
{
    WrappedSet& set = GetWrappedSet();
    for (auto _ : state)
    {
        for (auto& native : set.natives)
            benchmark::DoNotOptimize(GetOrCreateScriptingObject(native.get()));
    }
    state.SetItemsProcessed(state.iterations() * kWrappedObjects);
}
BENCHMARK(GetOrCreateWrappedObject)->Name("GetOrCreateScriptingObject");

void UnorderedMapLookup(benchmark::State& state)
{
    WrappedSet& set = GetWrappedSet();
    for (auto _ : state)
    {
        // The ids come from their own vector, so the loop does not touch the native objects. The
        // result of find is used unchecked because the constructor entered every one of these ids
        // in the map.
        for (int instanceID : set.instanceIDs)
            benchmark::DoNotOptimize(set.byInstanceID.find(instanceID)->second);
    }
    state.SetItemsProcessed(state.iterations() * kWrappedObjects);
}
BENCHMARK(UnorderedMapLookup)->Name("std::unordered_map lookup");
}
