// Internal calls of FenraEngine.Animations: the animation playables a script
// creates in a graph and the animation output that points them at an animator.

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"
#include "Runtime/Animation/Playables/AnimationPlayableOutput.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Scripting/PlayableHandleService.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
// The managed PlayableGraph and PlayableOutputHandle: a slot and its version.
struct ManagedHandle
{
    // Untyped because graphs and outputs share this struct; each use casts it back to HandleSlot.
    void* slot;
    uint32_t version;
};

// Rebuilds the native handle from the slot and version and resolves it. Callers take null to mean
// there is no such graph and leave the null handle they have already written to the result.
PlayableGraph* GraphOf(const ManagedHandle* graph)
{
    return HPlayableGraph{static_cast<HandleSlot*>(graph->slot), graph->version}.Resolve();
}

// Last step shared by the three playable create calls: sizes the inputs, then overwrites the null
// result with the real handle. The playable must not be null.
template<typename T>
void Created(T* playable, int32_t inputCount, PlayableHandle* result)
{
    // A negative count from a script becomes 0, so -3 gives no inputs while 2 stays 2.
    playable->SetInputCount(inputCount < 0 ? 0 : inputCount);
    const HPlayable handle = playable->GetHandle();
    *result = {handle.slot, handle.version};
}

// The result starts as the null handle and is replaced only at the end, so a graph that does not
// resolve or a missing clip gives the script a null handle and no exception.
void AnimationClipPlayable_CreateHandleInternal_Injected(const ManagedHandle* graph, ScriptingObjectPtr clip,
                                                         PlayableHandle* result)
{
    *result = {nullptr, kNullPlayableHandle.version};
    PlayableGraph* native = GraphOf(graph);
    // Both arguments are resolved before anything is created, so a missing clip does not leave a
    // playable without a clip in the graph.
    AnimationClip* source = ScriptingObjectArgument<AnimationClip>(clip);
    if (native == nullptr || source == nullptr)
        return;
    auto* playable = native->CreatePlayable<AnimationClipPlayable>();
    playable->SetClip(source);
    // A clip playable is a leaf, so it gets 0 inputs.
    Created(playable, 0, result);
}

// Needs only the graph: the input count is corrected in Created, not refused.
void AnimationMixerPlayable_CreateHandleInternal_Injected(const ManagedHandle* graph, int32_t inputCount,
                                                          PlayableHandle* result)
{
    *result = {nullptr, kNullPlayableHandle.version};
    if (PlayableGraph* native = GraphOf(graph))
        Created(native->CreatePlayable<AnimationMixerPlayable>(), inputCount, result);
}

// Same path as the plain mixer, differing only in the type created. That type matters later,
// because SetLayerAdditiveInternal accepts no other.
void AnimationLayerMixerPlayable_CreateHandleInternal_Injected(const ManagedHandle* graph, int32_t inputCount,
                                                               PlayableHandle* result)
{
    *result = {nullptr, kNullPlayableHandle.version};
    if (PlayableGraph* native = GraphOf(graph))
        Created(native->CreatePlayable<AnimationLayerMixerPlayable>(), inputCount, result);
}

// Unlike the create calls, this raises on bad arguments. The code after each check relies on the
// raise not returning.
void AnimationLayerMixerPlayable_SetLayerAdditiveInternal(const PlayableHandle* handle, uint32_t layerIndex, bool value)
{
    CheckPlayableArgument(*handle, false);
    // dynamic_cast turns null into null, so a handle that does not resolve and a playable of
    // another type end in the same exception below.
    auto* playable = dynamic_cast<AnimationLayerMixerPlayable*>(
        HPlayable{static_cast<HandleSlot*>(handle->node), handle->version}.Resolve());
    if (playable == nullptr)
        RaiseArgumentException("The playable is not an AnimationLayerMixerPlayable.");
    // The index is unsigned, so a script's -1 arrives as 4294967295 and is refused by the same
    // test. With 3 layers, 0 to 2 pass and 3 raises with the range "0 to 2".
    if (layerIndex >= uint32_t(playable->GetLayerCount()))
        RaiseSystemException("ArgumentOutOfRangeException", "layerIndex %u must be in the range of 0 to %d.", layerIndex,
                             playable->GetLayerCount() - 1);
    playable->SetLayerAdditive(int(layerIndex), value);
}

void AnimationPlayableOutput_InternalCreateAnimationOutput(const ManagedHandle* graph, ScriptingStringPtr name,
                                                           ManagedHandle* result)
{
    *result = {nullptr, 0};
    if (PlayableGraph* native = GraphOf(graph))
    {
        // The converted name is a temporary that lives until the end of this full expression, so
        // its c_str stays valid throughout CreateOutput.
        const HPlayableOutput handle =
            native->CreateOutput<AnimationPlayableOutput>(ScriptingStringToCoreString(name).c_str())->GetHandle();
        *result = {handle.slot, handle.version};
    }
}

// An output that does not resolve, or is not an animation output, is ignored without an exception.
void AnimationPlayableOutput_InternalSetTarget(const ManagedHandle* output, ScriptingObjectPtr target)
{
    auto* native = dynamic_cast<AnimationPlayableOutput*>(
        HPlayableOutput{static_cast<HandleSlot*>(output->slot), output->version}.Resolve());
    if (native != nullptr)
        native->SetTarget(ScriptingObjectArgument<Animator>(target));
}
}

// The managed classes sit in the Animations namespace, so their full names are spelled out. The
// first two arguments are the halves of the C++ function's name around its underscore.
FENRA_INTERNAL_CALL_NAMED(AnimationClipPlayable, CreateHandleInternal_Injected,
                          "FenraEngine.Animations.AnimationClipPlayable::CreateHandleInternal_Injected")
FENRA_INTERNAL_CALL_NAMED(AnimationMixerPlayable, CreateHandleInternal_Injected,
                          "FenraEngine.Animations.AnimationMixerPlayable::CreateHandleInternal_Injected")
FENRA_INTERNAL_CALL_NAMED(AnimationLayerMixerPlayable, CreateHandleInternal_Injected,
                          "FenraEngine.Animations.AnimationLayerMixerPlayable::CreateHandleInternal_Injected")
FENRA_INTERNAL_CALL_NAMED(AnimationLayerMixerPlayable, SetLayerAdditiveInternal,
                          "FenraEngine.Animations.AnimationLayerMixerPlayable::SetLayerAdditiveInternal")
FENRA_INTERNAL_CALL_NAMED(AnimationPlayableOutput, InternalCreateAnimationOutput,
                          "FenraEngine.Animations.AnimationPlayableOutput::InternalCreateAnimationOutput")
FENRA_INTERNAL_CALL_NAMED(AnimationPlayableOutput, InternalSetTarget,
                          "FenraEngine.Animations.AnimationPlayableOutput::InternalSetTarget")
