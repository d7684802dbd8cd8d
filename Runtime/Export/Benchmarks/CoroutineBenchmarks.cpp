// A frame of 1,000 coroutines that yield null, started through the managed
// ScriptBehaviour and stepped by the native driver through SetupCoroutine
// (goal: under 50 us a frame, reported as frame_ns beside frame_ns_goal),
// beside as many delayed calls of an empty native callback
// queued and run in a manager of their own.
#include "Platform/Orrery/ClassLibrary/Coroutine.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Export/Benchmarks/BenchmarkScene.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Scripting/ScriptBehaviour.h"

namespace
{
constexpr int kCoroutines = 1000;

class Spinner : public FenraEngine::ScriptBehaviour
{
public:
    // Never finishes by itself: each resume runs one turn of the loop and suspends again, so a
    // started coroutine has work in every frame until it is stopped.
    orrery::Enumerator Forever()
    {
        for (;;)
            co_yield nullptr;
    }
};

const orrery::ClassDefinition kClasses[] = {
    {.namespaceName = "Bench", .name = "Spinner", ORRERY_CLASS(Spinner), .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>},
};
const orrery::AssemblyDefinition kAssembly{"ExportBenchmarks", kClasses};

// Time stands still at zero and only the frame count moves, so what falls due in a pass depends on
// frames alone, not on how long the benchmark takes.
struct FrameClock : DelayedCallTimeSource
{
    double GetCurTime() const override { return 0.0; }
    double GetFixedTime() const override { return 0.0; }
    double GetVariableTime() const override { return 0.0; }
    int32_t GetFrameCount() const override { return frame; }
    int32_t frame = 0;
};

// The behaviour managers, a delayed-call manager on a frame clock and one
// Spinner script; once per process.
struct SpinnerWorld
{
    SpinnerWorld()
    {
        StartBenchmarkScene();
        orrery::RegisterAssembly(kAssembly);
        CreateBehaviourManagers();
        delayed = static_cast<DelayedCallManager*>(::Object::ProduceObject(
            DelayedCallManager::s_ClassTypeRecord, &DelayedCallManager::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        SetGameManagerAt(kDelayedCallManagerSlot, delayed);
        // The manager is given the address of a member, so this world must outlive its use of the
        // clock.
        delayed->SetTimeSource(&clock);
        // The anchor's calls run in a manager of their own, apart from the coroutines.
        emptyCalls = static_cast<DelayedCallManager*>(::Object::ProduceObject(
            DelayedCallManager::s_ClassTypeRecord, &DelayedCallManager::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        emptyCalls->SetTimeSource(&emptyCallsClock);
        ::GameObject& gameObject = *CreateGameObject("Spinner", {"Transform"});
        auto* native = static_cast<::ScriptBehaviour*>(::Object::ProduceObject(
            ::ScriptBehaviour::s_ClassTypeRecord, &::ScriptBehaviour::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        // The native component joins its game object before it gets its script class and is
        // awakened; the managed instance is fetched only after these steps.
        gameObject.AddComponentInternal(*native);
        native->SetScriptFromClass(orrery::ClassOf<Spinner>());
        native->AwakeAfterLoad(kAwakeAfterCreation);
        behaviour = native;
        script = static_cast<Spinner*>(native->GetInstance());
    }

    void RunAfterUpdatePass()
    {
        // The frame moves on before the update, so what was put off to the next frame during the
        // last pass is due in this one.
        ++clock.frame;
        delayed->Update(kDelayedCallAfterUpdate);
    }

    void RunEmptyCallsPass()
    {
        // Calls queued at frame 0 with the next-frame flag meet frame 1 here, and so run in the
        // pass that directly follows their queueing.
        ++emptyCallsClock.frame;
        emptyCalls->Update(kDelayedCallAfterUpdate);
    }

    FrameClock clock;
    FrameClock emptyCallsClock;
    DelayedCallManager* delayed = nullptr;
    DelayedCallManager* emptyCalls = nullptr;
    ::ScriptBehaviour* behaviour = nullptr;
    Spinner* script = nullptr;
};

int32_t EmptyCallback(::Object*, void*)
{
    return 1;
}

void BM_FrameOfCoroutinesYieldingNullVsDelayedEmptyCalls(benchmark::State& state)
{
    // Allocated once and never deleted: repeated runs of this function share the world, and its
    // clocks stay valid for the managers.
    static SpinnerWorld* s_World = new SpinnerWorld();
    SpinnerWorld& world = *s_World;
    // Started before the timing, so the measured side only steps them.
    for (int i = 0; i < kCoroutines; ++i)
        world.script->StartCoroutine(world.script->Forever());
    const int32_t instanceID = world.behaviour->GetInstanceID();
    RunBenchmarkPair(
        state, kCoroutines, [&world] { world.RunAfterUpdatePass(); },
        [&world, instanceID] {
            // Queueing is part of the timed side, because each pass needs its own thousand calls.
            for (int i = 0; i < kCoroutines; ++i)
                world.emptyCalls->CallDelayed(&EmptyCallback, instanceID, nullptr, nullptr,
                                              kDelayedCallAfterUpdate | kDelayedCallNextFrame, 0.0f, 0.0f);
            world.RunEmptyCallsPass();
        });
    // Balances the starts above; otherwise the next run in this process would step 2,000
    // coroutines a frame while still counting 1,000.
    world.script->StopAllCoroutines();
    // Must follow the pair's run, which fills in project_ns as a time per coroutine: 40 ns there,
    // for example, gives a frame of 40,000 ns, under the goal of 50,000.
    ReportBesideGoal(state, "frame_ns", state.counters["project_ns"].value * kCoroutines, 50000.0);
}
FENRA_BENCHMARK_PAIR(BM_FrameOfCoroutinesYieldingNullVsDelayedEmptyCalls);
}
