/*
 * Gives animation playables their default behaviour: an operation is handed on to the animation
 * inputs in port order, so a call at the top of a tree travels down until an override handles it.
 * SetInput raises a flag that StructureChanged searches for down the tree and InputStep clears.
 * Dirty bindings travel the other way, from a playable up to the top of its chain.
 * ConnectAnimation and DisconnectAnimation clear the input flag again, which lets a state machine
 * rewire its mixer without a structure change being seen.
 */
#include "Runtime/Animation/Playables/AnimationPlayable.h"

#include "Runtime/Scripting/Backend/ScriptingLookup.h"

ScriptingClassPtr AnimationPlayableManagedType(const char* name)
{
    return FindScriptingClass(kAnimationModuleAssembly, "FenraEngine.Animations", name);
}

// A new playable is unbound; unbinding and dirty bindings count as changes, so that trees are walked again.
AnimationPlayable::AnimationPlayable() : Playable(kAnimationPlayableKind), m_Allocator(kMemAnimation)
{
    CountPlayableChange();
}

void AnimationPlayable::Release()
{
    // Unbind is virtual, so a derived playable gives back its evaluation outputs before the base
    // class releases the playable.
    Unbind();
    Playable::Release();
}

bool AnimationPlayable::SetInput(Playable* source, int port, int sourcePort)
{
    const bool connected = Playable::SetInput(source, port, sourcePort);
    // Raised even when the connection was refused.
    m_InputsChanged = true;
    return connected;
}

// Weights and delays play no part here: each connected input gets the same output, one after the
// other. Blending needs an override such as the mixer's.
void AnimationPlayable::EvaluateRootMotion(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output)
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* input = AnimationInput(*this, i))
            input->EvaluateRootMotion(constant, output);
}

void AnimationPlayable::EvaluateSampleTimes(const AnimationEvaluationConstant& constant)
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* input = AnimationInput(*this, i))
            input->EvaluateSampleTimes(constant);
}

void AnimationPlayable::EvaluatePose(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output)
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* input = AnimationInput(*this, i))
            input->EvaluatePose(constant, output);
}

void AnimationPlayable::CollectClips(dynamic_array<AnimationClip*>& clips)
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* input = AnimationInput(*this, i))
            input->CollectClips(clips);
}

void AnimationPlayable::InputStep(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput* output)
{
    m_InputsChanged = false;
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* input = AnimationInput(*this, i))
            input->InputStep(constant, output);
}

void AnimationPlayable::CollectAnimationEvents(dynamic_array<AnimationEventRecord>& events, float weight)
{
    // Weights multiply on the way down: a clip at 0.5 in a mixer that itself sits at 0.5 records
    // its events at 0.25. An input at weight 0 is still visited.
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* input = AnimationInput(*this, i))
            input->CollectAnimationEvents(events, weight * GetInput(i).weight);
}

void AnimationPlayable::CollectControllerPlayables(dynamic_array<AnimatorControllerPlayable*>& playables)
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* input = AnimationInput(*this, i))
            input->CollectControllerPlayables(playables);
}

void AnimationPlayable::CollectClipPlayables(dynamic_array<AnimationClipPlayable*>& playables)
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* input = AnimationInput(*this, i))
            input->CollectClipPlayables(playables);
}

void AnimationPlayable::RegisterUsers(UserList& users)
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* input = AnimationInput(*this, i))
            input->RegisterUsers(users);
}

// Marks this playable alone and does not descend to its inputs; m_NeedsRebind stays as it was.
void AnimationPlayable::Bind(const AnimationEvaluationConstant&)
{
    m_Bound = true;
    m_BindingsDirty = false;
}

void AnimationPlayable::Unbind()
{
    CountPlayableChange();
    m_Bound = false;
}

// Stops at the first raised flag, its own before those of its inputs.
bool AnimationPlayable::StructureChanged() const
{
    if (m_InputsChanged)
        return true;
    for (int i = 0; i < GetInputCount(); ++i)
        if (const AnimationPlayable* input = AnimationInput(*this, i); input != nullptr && input->StructureChanged())
            return true;
    return false;
}

AnimationPlayable* AnimationInput(const Playable& playable, int port)
{
    const Playable* current = &playable;
    int at = port;
    // Each pass-through step descends one playable; a graph holds no cycles
    // through its inputs, so the walk ends.
    while (true)
    {
        // Checked at every step, since a port recorded in an entry need not exist as an input of
        // the playable it leads to.
        if (at < 0 || at >= current->GetInputCount())
            return nullptr;
        const PortEntry& entry = current->GetInput(at);
        Playable* source = entry.playable;
        if (source == nullptr)
            return nullptr;
        if (source->GetKind() == kAnimationPlayableKind)
            return static_cast<AnimationPlayable*>(source);
        current = source;
        // The output port that was connected picks the input to follow: entering a playable of
        // another kind by its output 2 continues at its input 2.
        at = entry.port;
    }
}

Playable* FindChainTop(Playable& playable, int32_t kind)
{
    Playable* current = &playable;
    while (current->GetOutputCount() <= 1)
    {
        Playable* consumer = current->GetOutputCount() == 1 ? current->GetOutput(0).playable : nullptr;
        // The start may itself be of another kind, which is why the kind is tested before it is
        // returned.
        if (consumer == nullptr)
            return current->GetKind() == kind ? current : nullptr;
        // The marker has to be ruled out before GetKind is called on the consumer.
        if (consumer == kPlayableOutputMarker)
            return nullptr;
        if (consumer->GetKind() != kind)
            return current;
        current = consumer;
    }
    return nullptr;
}

// In a chain A to B to C with nothing above C, marking A leaves A dirty and C in need of a rebind,
// while B is untouched. If the chain ends in an output or branches, just A is marked and the
// change counted.
void MarkBindingsDirty(AnimationPlayable& playable)
{
    playable.m_BindingsDirty = true;
    CountPlayableChange();
    Playable* top = FindChainTop(playable, kAnimationPlayableKind);
    if (top != nullptr && top != &playable)
        static_cast<AnimationPlayable*>(top)->m_NeedsRebind = true;
}

bool ConnectAnimation(Playable* source, int sourcePort, Playable* target, int targetPort)
{
    const bool connected = ConnectPlayables(source, sourcePort, target, targetPort);
    // Both ends are cleared, whatever raised their flags, and even when the connection failed.
    // Null, the output marker and playables of other kinds have no such flag to clear.
    for (Playable* playable : {target, source})
        if (playable != nullptr && playable != kPlayableOutputMarker && playable->GetKind() == kAnimationPlayableKind)
            static_cast<AnimationPlayable*>(playable)->ClearInputsChanged();
    return connected;
}

void DisconnectAnimation(Playable& target, int port)
{
    DisconnectPlayable(&target, port);
    if (target.GetKind() == kAnimationPlayableKind)
        static_cast<AnimationPlayable&>(target).ClearInputsChanged();
}
