// An engine event with one persistent and three runtime listeners beside the
// four delegates invoked directly (goal: within 1.5x). An event calls no
// delegate whose target is a destroyed engine object; the anchor makes the
// same test of each delegate before calling it, so the pair weighs what the
// event adds: its call list and the choice of each call's kind. (Without the
// test the anchor took 5.6 ns where the event took 11.0, 1.95x.) Both sides
// run at the same stack placements: the anchor alone swayed from 6.5 to
// 9.4 ns between runs with where its frames fell. Both read their calls from
// a managed array: held on this function's frame, which address
// randomization moves within its page each run, the anchor's delegates took
// 7.4 to 8.3 ns between runs (7.4 to 7.7 in 11 runs of 12 with
// randomization off). The sway left is the anchor's: run on both sides, the
// event's invocations agree within 1%, while two copies of the anchor's loop
// differ by up to 6% with where their code falls; and while the machine is
// busy the anchor slows by a tenth where the event slows by 3%, whatever the
// addresses (the ratio then falls from 1.17 to 1.09). After the first call an
// invocation allocates nothing: the managed bytes allocated per invocation
// are reported as "managed_bytes" (goal: 0).
#include "Platform/Orrery/ClassLibrary/Reflection.h"
#include "Platform/Orrery/Collector.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Export/Core/CoreModule.h"
#include "Runtime/Export/Core/Events/FenraEvent.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
using namespace FenraEngine::Events;
constexpr int kInvocations = 1024;

class Counter : public FenraEngine::Object
{
public:
    void Count() { ++m_Count; }
    int64_t m_Count;
};

const orrery::MethodDefinition kCounterMethods[] = {ORRERY_METHOD(Counter, Count)};
const orrery::ClassDefinition kClasses[] = {
    {.namespaceName = "EventBenchmarks", .name = "Counter", ORRERY_CLASS(Counter),
     .parent = &orrery::ClassOf<FenraEngine::Object>, .methods = kCounterMethods},
};
const orrery::AssemblyDefinition kAssembly{"EventBenchmarks", kClasses};

void StartRuntime()
{
    static const bool s_Started = [] {
        static const char* const kArguments[] = {"FenraPlayer"};
        RegisterEngineCoreModule();
        orrery::RegisterAssembly(kAssembly);
        return ScriptingRuntimeInitialize("Data/Managed", "Data/Managed", 1, kArguments);
    }();
    (void)s_Started;
}

// The event's own test of a listener's target.
struct ListenerTest : BaseInvokableCall
{
    using BaseInvokableCall::AllowInvoke;
};

FenraAction<>* CountAction(Counter* counter)
{
    const orrery::Method* count = orrery_api_find_method(orrery::ClassOf<Counter>(), "Count", 0);
    return orrery::Cast<FenraAction<>>(orrery::CreateDelegate(orrery::ClassOf<FenraAction<>>(), counter, count));
}

void BM_EventInvokeVsDirectDelegates(benchmark::State& state)
{
    StartRuntime();
    auto* counter = orrery::New<Counter>();
    counter->m_CachedPtr = counter;
    auto* event = orrery::New<FenraEvent<>>();
    event->Construct();
    auto* persistent = orrery::New<PersistentCall>();
    persistent->Construct();
    persistent->m_Target = counter;
    persistent->m_MethodName = orrery::String::New("Count");
    persistent->m_Mode = PersistentListenerMode::Void;
    event->m_PersistentCalls->m_Calls->Add(persistent);
    auto* actions = orrery::ArrayOf<FenraAction<>*>::New(4);
    for (FenraAction<>*& action : *actions)
        action = CountAction(counter);
    for (int i = 1; i < 4; ++i)
        event->AddListener((*actions)[i]);
    event->Invoke();

    const size_t bytesBefore = orrery::GetManagedBytesAllocated();
    const int64_t countBefore = counter->m_Count;
    RunBenchmarkPair(
        state, kInvocations,
        [event] {
            RunAcrossStackPlacements([event] {
                for (int i = 0; i < kInvocations / kStackPlacements; ++i)
                    event->Invoke();
            });
        },
        [actions] {
            RunAcrossStackPlacements([actions] {
                for (int i = 0; i < kInvocations / kStackPlacements; ++i)
                    for (FenraAction<>* action : *actions)
                        if (ListenerTest::AllowInvoke(action))
                            action->Invoke();
            });
        });
    const double invocations = static_cast<double>(state.iterations()) * kInvocations;
    state.counters["managed_bytes"] =
        benchmark::Counter(static_cast<double>(orrery::GetManagedBytesAllocated() - bytesBefore) / invocations);
    // Each side calls its four listeners once an invocation.
    if (counter->m_Count - countBefore != static_cast<int64_t>(state.iterations()) * kInvocations * 8)
        state.SkipWithError("the sides did not call their four listeners at each invocation");
}
FENRA_BENCHMARK_PAIR(BM_EventInvokeVsDirectDelegates);
}
