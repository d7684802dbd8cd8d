// Internal calls of FenraEngine.Playables: graphs, script playables, script
// outputs and the playable handles' time and weights.

#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Director/Core/ScriptPlayableOutput.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/PlayableHandleService.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
// The managed PlayableGraph and PlayableOutputHandle: a slot and its version.
struct ManagedHandle
{
    // Untyped here; each use casts it back to HandleSlot* before building a native handle.
    void* slot;
    // Goes with the slot into every native handle built from this record, so the two must be
    // copied and stored as a pair.
    uint32_t version;
};

PlayableGraph* GraphOf(const ManagedHandle* graph)
{
    // Yields null when the handle no longer resolves. The callers test for that and do nothing or
    // return a default, so a call on a dead graph raises no exception here.
    return HPlayableGraph{static_cast<HandleSlot*>(graph->slot), graph->version}.Resolve();
}

// The playable of a checked handle (the managed exceptions of a bad one are raised).
Playable* PlayableOf(const PlayableHandle* handle)
{
    // The check has to come first: callers use the returned pointer without a null test, so a bad
    // handle must be stopped by the exception and not reach them.
    CheckPlayableArgument(*handle, false);
    return HPlayable{static_cast<HandleSlot*>(handle->node), handle->version}.Resolve();
}

// A template because graphs and outputs have different native handle types; both offer a slot and
// a version, which is all that is copied into the managed record.
template<typename Handle>
void WriteHandle(Handle handle, void* managed)
{
    *static_cast<ManagedHandle*>(managed) = {handle.slot, handle.version};
}

void PlayableGraph_Create_Injected(ManagedHandle* result)
{
    WriteHandle(PlayableGraph::Create()->GetHandle(), result);
}

ScriptingBool PlayableGraph_IsValid_Injected(const ManagedHandle* graph)
{
    // A handle that does not resolve is a normal answer here, not an error.
    return GraphOf(graph) != nullptr;
}

void PlayableGraph_Play_Injected(const ManagedHandle* graph)
{
    if (PlayableGraph* native = GraphOf(graph))
        native->Play();
}

void PlayableGraph_Stop_Injected(const ManagedHandle* graph)
{
    if (PlayableGraph* native = GraphOf(graph))
        native->Stop();
}

void PlayableGraph_Destroy_Injected(const ManagedHandle* graph)
{
    // Passes the handle itself, not a resolved pointer, so dealing with a stale one is left to
    // Destroy.
    PlayableGraph::Destroy({static_cast<HandleSlot*>(graph->slot), graph->version});
}

void PlayableGraph_Evaluate_Injected(const ManagedHandle* graph, float deltaTime)
{
    if (PlayableGraph* native = GraphOf(graph))
        native->Evaluate(deltaTime);
}

void PlayableGraph_SetTimeUpdateMode_Injected(const ManagedHandle* graph, int32_t mode)
{
    PlayableGraph* native = GraphOf(graph);
    // The range is tested before the cast to the enumeration. A mode outside it is ignored and the
    // graph keeps its current one.
    if (native != nullptr && mode >= kTimeUpdateDSPClock && mode <= kTimeUpdateManual)
        native->SetTimeUpdateMode(GraphTimeUpdateMode(mode));
}

int32_t PlayableGraph_GetPlayableCount_Injected(const ManagedHandle* graph)
{
    PlayableGraph* native = GraphOf(graph);
    // A graph that is gone counts as having no playables.
    return native != nullptr ? native->GetPlayableCount() : 0;
}

// A playable whose behaviour is a new object of the type (a PlayableBehaviour); the null playable otherwise.
void PlayableGraph_CreateScriptPlayable_Injected(const ManagedHandle* graph, ScriptingObjectPtr type, int32_t inputCount,
                                                 PlayableHandle* result)
{
    *result = {nullptr, kNullPlayableHandle.version};
    // The result already holds the null playable at this point, so the early return below needs no
    // further write.
    PlayableGraph* native = GraphOf(graph);
    ScriptingClassPtr klass = ScriptingClassFromSystemType(type);
    const CoreScriptingClasses* classes = GetCoreScriptingClasses();
    // The order of the tests matters: the class and the table of core classes must be known before
    // the subclass test reads playableBehaviour from that table.
    if (native == nullptr || klass == nullptr || classes == nullptr ||
        !ScriptingClassIsSubclassOf(klass, classes->playableBehaviour))
        return;
    Playable* playable = native->CreatePlayable<Playable>(kScriptPlayableKind, klass);
    // A negative count is raised to zero, so -3 makes a playable without inputs while 2 is kept as
    // it is.
    playable->SetInputCount(inputCount < 0 ? 0 : inputCount);
    const HPlayable handle = playable->GetHandle();
    *result = {handle.slot, handle.version};
}

ScriptingBool PlayableGraph_Connect_Injected(const ManagedHandle* graph, const PlayableHandle* source, int32_t sourcePort,
                                             const PlayableHandle* destination, int32_t destinationPort)
{
    PlayableGraph* native = GraphOf(graph);
    // Both playables are checked before the graph is tested, so a bad playable handle raises its
    // exception even when the graph itself is gone.
    Playable* from = PlayableOf(source);
    Playable* to = PlayableOf(destination);
    // Both ends must belong to the graph the script named; a playable of another graph makes the
    // call return false and nothing is connected.
    if (native == nullptr || from->GetGraph() != native || to->GetGraph() != native)
        return false;
    // Ports are passed on unchecked, and the outcome of ConnectPlayables becomes the script's
    // return value.
    return ConnectPlayables(from, sourcePort, to, destinationPort);
}

void PlayableGraph_DestroyPlayable_Injected(const ManagedHandle* graph, const PlayableHandle* playable)
{
    PlayableGraph* native = GraphOf(graph);
    Playable* target = PlayableOf(playable);
    // A playable is destroyed just through the graph that owns it. Naming another graph, or a dead
    // one, leaves it alone without an exception.
    if (native != nullptr && target->GetGraph() == native)
        native->DestroyPlayable(target->GetHandle());
}

void PlayableGraph_CreateScriptOutput_Injected(const ManagedHandle* graph, ScriptingStringPtr name, ManagedHandle* result)
{
    *result = {nullptr, 0};
    // The result was set to a null handle before this, and a dead graph leaves it so. The
    // converted name is a temporary that lives to the end of this statement, so c_str() is valid
    // during CreateOutput but must not be kept after it.
    if (PlayableGraph* native = GraphOf(graph))
        WriteHandle(native->CreateOutput<ScriptPlayableOutput>(ScriptingStringToCoreString(name).c_str())->GetHandle(),
                    result);
}

void PlayableOutputHandle_SetSourcePlayable_Injected(const ManagedHandle* output, const PlayableHandle* playable)
{
    // The playable is checked before the output is resolved, so a bad playable raises while a
    // stale output is silently ignored.
    Playable* source = PlayableOf(playable);
    PlayableOutput* native = HPlayableOutput{static_cast<HandleSlot*>(output->slot), output->version}.Resolve();
    // The output and its source must share one graph; otherwise the output keeps the source it
    // had.
    if (native != nullptr && source->GetGraph() == &native->GetGraph())
        native->SetSourcePlayable(source);
}

double PlayableHandle_GetTime_Injected(const PlayableHandle* handle)
{
    // No null test is needed because PlayableOf raises for a bad handle; the setters and the
    // behaviour getter below rely on the same check.
    return PlayableOf(handle)->GetTime();
}

void PlayableHandle_SetTime_Injected(const PlayableHandle* handle, double time)
{
    PlayableOf(handle)->SetTime(time);
}

void PlayableHandle_SetInputWeight_Injected(const PlayableHandle* handle, int32_t port, float weight)
{
    // The port is not checked against the input count here; that is left to the playable.
    PlayableOf(handle)->SetInputWeight(port, weight);
}

ScriptingObjectPtr PlayableHandle_GetScriptInstance_Injected(const PlayableHandle* handle)
{
    return PlayableOf(handle)->GetBehaviour();
}
}

// The string gives the full managed name, including the Playables namespace, and its last part
// must match the method argument. The first two arguments joined by an underscore name the
// function above.
FENRA_INTERNAL_CALL_NAMED(PlayableGraph, Create_Injected, "FenraEngine.Playables.PlayableGraph::Create_Injected")
FENRA_INTERNAL_CALL_NAMED(PlayableGraph, IsValid_Injected, "FenraEngine.Playables.PlayableGraph::IsValid_Injected")
FENRA_INTERNAL_CALL_NAMED(PlayableGraph, Play_Injected, "FenraEngine.Playables.PlayableGraph::Play_Injected")
FENRA_INTERNAL_CALL_NAMED(PlayableGraph, Stop_Injected, "FenraEngine.Playables.PlayableGraph::Stop_Injected")
FENRA_INTERNAL_CALL_NAMED(PlayableGraph, Destroy_Injected, "FenraEngine.Playables.PlayableGraph::Destroy_Injected")
FENRA_INTERNAL_CALL_NAMED(PlayableGraph, Evaluate_Injected, "FenraEngine.Playables.PlayableGraph::Evaluate_Injected")
FENRA_INTERNAL_CALL_NAMED(PlayableGraph, SetTimeUpdateMode_Injected,
                          "FenraEngine.Playables.PlayableGraph::SetTimeUpdateMode_Injected")
FENRA_INTERNAL_CALL_NAMED(PlayableGraph, GetPlayableCount_Injected,
                          "FenraEngine.Playables.PlayableGraph::GetPlayableCount_Injected")
FENRA_INTERNAL_CALL_NAMED(PlayableGraph, CreateScriptPlayable_Injected,
                          "FenraEngine.Playables.PlayableGraph::CreateScriptPlayable_Injected")
FENRA_INTERNAL_CALL_NAMED(PlayableGraph, Connect_Injected, "FenraEngine.Playables.PlayableGraph::Connect_Injected")
FENRA_INTERNAL_CALL_NAMED(PlayableGraph, DestroyPlayable_Injected,
                          "FenraEngine.Playables.PlayableGraph::DestroyPlayable_Injected")
FENRA_INTERNAL_CALL_NAMED(PlayableGraph, CreateScriptOutput_Injected,
                          "FenraEngine.Playables.PlayableGraph::CreateScriptOutput_Injected")
FENRA_INTERNAL_CALL_NAMED(PlayableOutputHandle, SetSourcePlayable_Injected,
                          "FenraEngine.Playables.PlayableOutputHandle::SetSourcePlayable_Injected")
FENRA_INTERNAL_CALL_NAMED(PlayableHandle, GetTime_Injected, "FenraEngine.Playables.PlayableHandle::GetTime_Injected")
FENRA_INTERNAL_CALL_NAMED(PlayableHandle, SetTime_Injected, "FenraEngine.Playables.PlayableHandle::SetTime_Injected")
FENRA_INTERNAL_CALL_NAMED(PlayableHandle, SetInputWeight_Injected,
                          "FenraEngine.Playables.PlayableHandle::SetInputWeight_Injected")
FENRA_INTERNAL_CALL_NAMED(PlayableHandle, GetScriptInstance_Injected,
                          "FenraEngine.Playables.PlayableHandle::GetScriptInstance_Injected")
