// The behaviour manager's update pass over 1k and 10k script behaviours with
// an empty Update, beside a C++ virtual call on as many objects for scale (the
// goal is a fixed time, under 20 ns per behaviour, reported as update_ns beside
// it: a virtual call does a fraction of a managed update's work); and a hit of the cached method lookup by name,
// against a std::unordered_map keyed by the name (goal: faster); and one
// step of 1k coroutines that yield null, against as many delayed calls of an
// empty native callback run in a manager of their own (goal: a frame under 50 us).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/Orrery/Registration.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Tests/Support/PlayerClasses.h"
#include "Platform/Orrery/ClassLibrary/Coroutine.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Scripting/Benchmarks/BenchmarkRuntime.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptClassCache.h"
#include "Tests/Support/ScopedScriptDomain.h"

namespace
{
class EngineObject : public orrery::Object
{
public:
    void* m_CachedPtr;
};
class EngineScriptBehaviour : public EngineObject
{
};
class Idle : public EngineScriptBehaviour
{
public:
    void Update() {}
    void Jump() {}
    void Land() {}
    orrery::Enumerator Forever()
    {
        for (;;)
            co_yield nullptr;
    }
};
class SetupCoroutine : public orrery::Object
{
public:
    static void InvokeMoveNext(orrery::Object* enumerator, void* result)
    {
        *static_cast<bool*>(result) = static_cast<orrery::CoroutineEnumerator*>(enumerator)->MoveNext();
    }
};

const orrery::FieldDefinition kObjectFields[] = {ORRERY_FIELD(EngineObject, m_CachedPtr)};
const orrery::MethodDefinition kIdleMethods[] = {ORRERY_METHOD(Idle, Update), ORRERY_METHOD(Idle, Jump),
                                                 ORRERY_METHOD(Idle, Land), ORRERY_METHOD(Idle, Forever)};
const orrery::MethodDefinition kSetupCoroutineMethods[] = {ORRERY_METHOD(SetupCoroutine, InvokeMoveNext)};
const orrery::ClassDefinition kCoreClasses[] = {
    {.namespaceName = "FenraEngine", .name = "Object", ORRERY_CLASS(EngineObject),
     .parent = &orrery::ClassOf<orrery::Object>, .fields = kObjectFields},
    {.namespaceName = "FenraEngine", .name = "ScriptBehaviour", ORRERY_CLASS(EngineScriptBehaviour),
     .parent = &orrery::ClassOf<EngineObject>},
    {.namespaceName = "FenraEngine", .name = "SetupCoroutine", ORRERY_CLASS(SetupCoroutine),
     .parent = &orrery::ClassOf<orrery::Object>, .methods = kSetupCoroutineMethods},
};
const orrery::ClassDefinition kGameClasses[] = {
    {.namespaceName = "Bench", .name = "Idle", ORRERY_CLASS(Idle), .parent = &orrery::ClassOf<EngineScriptBehaviour>,
     .methods = kIdleMethods},
};
const orrery::AssemblyDefinition kCoreAssembly{"FenraEngine.CoreModule", kCoreClasses};
const orrery::AssemblyDefinition kGameAssembly{"BehaviourBench", kGameClasses};

// The engine side that script behaviours need, made once for the process.
struct BehaviourWorld
{
    BehaviourWorld()
    {
        InitializeRuntime();
        orrery::RegisterAssembly(kCoreAssembly);
        orrery::RegisterAssembly(kGameAssembly);
        StartBenchmarkRuntime();
        RegisterAllClasses();
        ClassTypeRegistry& registry = GetClassTypeRegistry();
        registry.AssignRuntimeTypeIndices();
        GameObject::InitializeClass();
        EngineMessageHandler& messages = GetEngineMessageHandler();
        messages.Initialize(Object::s_ClassTypeRecord, GetEngineMessageList(), registry);
        InitializeTransformClass();
        InitializeScriptBehaviourClass();
        messages.BuildSupportTable();
        CreateBehaviourManagers();
        domain = std::make_unique<ScopedScriptDomain>(std::initializer_list<const char*>{
            "FenraEngine.CoreModule.dll", "BehaviourBench.dll"});
        domain->Get().AwakeAfterLoad(kAwakeAfterLoad);
        delayed = static_cast<DelayedCallManager*>(Object::ProduceObject(DelayedCallManager::s_ClassTypeRecord,
                                                                         &DelayedCallManager::s_ClassTypeRecord, 0,
                                                                         kMemBaseObject, kCreateObjectDefault));
        SetGameManagerAt(kDelayedCallManagerSlot, delayed);
        delayed->SetTimeSource(&clock);
        // The anchor's calls run in a manager of their own, apart from the coroutines.
        emptyCalls = static_cast<DelayedCallManager*>(Object::ProduceObject(DelayedCallManager::s_ClassTypeRecord,
                                                                            &DelayedCallManager::s_ClassTypeRecord, 0,
                                                                            kMemBaseObject, kCreateObjectDefault));
        emptyCalls->SetTimeSource(&emptyCallsClock);
    }

    // Runs the after-Update pass of the next frame.
    void RunAfterUpdatePass()
    {
        ++clock.frame;
        delayed->Update(kDelayedCallAfterUpdate);
    }

    void RunEmptyCallsPass()
    {
        ++emptyCallsClock.frame;
        emptyCalls->Update(kDelayedCallAfterUpdate);
    }

    struct FrameClock : DelayedCallTimeSource
    {
        double GetCurTime() const override { return 0.0; }
        double GetFixedTime() const override { return 0.0; }
        double GetVariableTime() const override { return 0.0; }
        int32_t GetFrameCount() const override { return frame; }
        int32_t frame = 0;
    };

    // Active game objects with a Transform and one behaviour each, in the update manager.
    void AddBehaviours(size_t count)
    {
        while (gameObjects.size() < count)
        {
            auto* gameObject = static_cast<GameObject*>(Object::ProduceObject(
                GameObject::s_ClassTypeRecord, &GameObject::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
            auto* transform = static_cast<Transform*>(Object::ProduceObject(
                Transform::s_ClassTypeRecord, &Transform::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
            gameObject->AddComponentInternal(*transform);
            BuildTransformHierarchy(*transform);
            gameObject->Activate();
            auto* behaviour = static_cast<ScriptBehaviour*>(Object::ProduceObject(
                ScriptBehaviour::s_ClassTypeRecord, &ScriptBehaviour::s_ClassTypeRecord, 0, kMemBaseObject,
                kCreateObjectDefault));
            gameObject->AddComponentInternal(*behaviour);
            behaviour->SetScriptFromClass(orrery::ClassOf<Idle>());
            behaviour->AwakeAfterLoad(kAwakeAfterCreation);
            gameObjects.push_back(gameObject);
        }
    }

    std::unique_ptr<ScopedScriptDomain> domain;
    std::vector<GameObject*> gameObjects;
    DelayedCallManager* delayed = nullptr;
    DelayedCallManager* emptyCalls = nullptr;
    FrameClock clock;
    FrameClock emptyCallsClock;
};

BehaviourWorld& GetWorld()
{
    static BehaviourWorld* s_World = new BehaviourWorld();
    return *s_World;
}

struct NativeBase
{
    virtual ~NativeBase() = default;
    virtual void Update() = 0;
};
struct NativeTarget : NativeBase
{
    void Update() override { benchmark::ClobberMemory(); }
};

// Goal: under 20 ns per behaviour.
void ScriptBehaviourUpdatePass(benchmark::State& state)
{
    // Each size is its own process state: the manager holds all behaviours made so far.
    const auto count = static_cast<size_t>(state.range(0));
    BehaviourWorld& world = GetWorld();
    world.AddBehaviours(count);
    std::vector<std::unique_ptr<NativeBase>> natives;
    for (size_t i = 0; i < world.gameObjects.size(); ++i)
        natives.push_back(std::make_unique<NativeTarget>());
    // The first pass runs Start; the timed ones only Update.
    GetBehaviourManager().Update();
    RunBenchmarkPair(
        state, static_cast<int64_t>(world.gameObjects.size()), [] { GetBehaviourManager().Update(); },
        [&natives] {
            for (auto& native : natives)
                native->Update();
        });
    ReportBesideGoal(state, "update_ns", state.counters["project_ns"].value, 20.0);
}
FENRA_BENCHMARK_PAIR(ScriptBehaviourUpdatePass)->Name("BehaviourManager::Update vs C++ virtual call")->Arg(1000)->Arg(10000);

// Goal: faster than the map keyed by the name.
void CachedMethodLookup(benchmark::State& state)
{
    GetWorld();
    const char* const names[] = {"Update", "Jump", "Land", "Missing"};
    std::unordered_map<std::string, ScriptingMethodPtr> byName;
    for (const char* name : names)
        byName.emplace(name, FindScriptMethodCached(orrery::ClassOf<Idle>(), name));
    constexpr int kLookups = 1000;
    RunBenchmarkPair(
        state, kLookups,
        [&names] {
            for (int i = 0; i < kLookups; ++i)
                benchmark::DoNotOptimize(FindScriptMethodCached(orrery::ClassOf<Idle>(), names[i & 3]));
        },
        [&names, &byName] {
            for (int i = 0; i < kLookups; ++i)
                benchmark::DoNotOptimize(byName.find(names[i & 3])->second);
        });
}
FENRA_BENCHMARK_PAIR(CachedMethodLookup)->Name("FindScriptMethodCached vs std::unordered_map<std::string>");

int32_t EmptyCallback(Object*, void*)
{
    return 1;
}

// Goal: the frame under 50 us (project_ns per coroutine is the frame's microseconds).
void CoroutineStepsYieldingNull(benchmark::State& state)
{
    constexpr int kCoroutines = 1000;
    BehaviourWorld& world = GetWorld();
    world.AddBehaviours(1);
    auto* behaviour = static_cast<ScriptBehaviour*>(world.gameObjects.front()->QueryComponentByType(
        ScriptBehaviour::s_ClassTypeRecord));
    auto* script = static_cast<Idle*>(behaviour->GetInstance());
    for (int i = 0; i < kCoroutines; ++i)
        behaviour->StartCoroutineWithEnumerator(script->Forever().AsObject());
    const int instanceID = behaviour->GetInstanceID();
    RunBenchmarkPair(
        state, kCoroutines, [&world] { world.RunAfterUpdatePass(); },
        [&world, instanceID] {
            for (int i = 0; i < kCoroutines; ++i)
                world.emptyCalls->CallDelayed(&EmptyCallback, instanceID, nullptr, nullptr,
                                              kDelayedCallAfterUpdate | kDelayedCallNextFrame, 0.0f, 0.0f);
            world.RunEmptyCallsPass();
        });
    behaviour->StopAllCoroutines();
}
FENRA_BENCHMARK_PAIR(CoroutineStepsYieldingNull)->Name("Coroutine step yielding null vs delayed empty callback");
}
