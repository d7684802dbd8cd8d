/*
 * Builds animation playables and outputs inside a playable graph and connects them to an animator.
 * The Create methods start from a null handle, let the native call write the new handle through a
 * pointer, and return the small struct by value. The usual order is to create the output with its
 * target, create the playables, then give the output its source.
 */
#include "Runtime/Export/Animation/AnimationPlayables.h"

#include "Platform/Orrery/InternalCall.h"
#include "Runtime/Export/Animation/Animator.h"
#include "Runtime/Export/Animation/AnimationClip.h"

namespace FenraEngine::Animations
{
using Playables::Playable;
using Playables::PlayableGraph;
using Playables::PlayableHandle;
using Playables::PlayableOutputHandle;

AnimationClipPlayable AnimationClipPlayable::Create(PlayableGraph graph, AnimationClip* clip)
{
    static orrery::InternalCall<void(const PlayableGraph*, AnimationClip*, PlayableHandle*)> s_Call(
        "FenraEngine.Animations.AnimationClipPlayable::CreateHandleInternal_Injected");
    // Starting from the null handle means that a creation which writes nothing still returns a
    // recognizable null playable instead of an uninitialized one.
    AnimationClipPlayable playable{PlayableHandle::get_Null()};
    // The graph is passed as the address of this function's own copy, valid only for the duration
    // of the call.
    s_Call(&graph, clip, &playable.m_Handle);
    return playable;
}

AnimationMixerPlayable AnimationMixerPlayable::Create(PlayableGraph graph, int32_t inputCount)
{
    static orrery::InternalCall<void(const PlayableGraph*, int32_t, PlayableHandle*)> s_Call(
        "FenraEngine.Animations.AnimationMixerPlayable::CreateHandleInternal_Injected");
    AnimationMixerPlayable playable{PlayableHandle::get_Null()};
    s_Call(&graph, inputCount, &playable.m_Handle);
    return playable;
}

AnimationLayerMixerPlayable AnimationLayerMixerPlayable::Create(PlayableGraph graph, int32_t inputCount)
{
    static orrery::InternalCall<void(const PlayableGraph*, int32_t, PlayableHandle*)> s_Call(
        "FenraEngine.Animations.AnimationLayerMixerPlayable::CreateHandleInternal_Injected");
    AnimationLayerMixerPlayable playable{PlayableHandle::get_Null()};
    s_Call(&graph, inputCount, &playable.m_Handle);
    return playable;
}

void AnimationLayerMixerPlayable::SetLayerAdditive(uint32_t layerIndex, bool value) const
{
    static orrery::InternalCall<void(const PlayableHandle*, uint32_t, bool)> s_Call(
        "FenraEngine.Animations.AnimationLayerMixerPlayable::SetLayerAdditiveInternal");
    // Passes the handle's address, not the struct's value; the method can be const because the
    // layer setting lives in the native mixer.
    s_Call(&m_Handle, layerIndex, value);
}

AnimationPlayableOutput AnimationPlayableOutput::Create(PlayableGraph graph, orrery::String* name, Animator* target)
{
    static orrery::InternalCall<void(const PlayableGraph*, orrery::String*, PlayableOutputHandle*)> s_Call(
        "FenraEngine.Animations.AnimationPlayableOutput::InternalCreateAnimationOutput");
    AnimationPlayableOutput output{PlayableOutputHandle::get_Null()};
    s_Call(&graph, name, &output.m_Handle);
    // Must follow the creation call, which fills the handle that SetTarget passes on. It runs even
    // when creation left the handle null.
    output.SetTarget(target);
    return output;
}

void AnimationPlayableOutput::SetSourcePlayable(Playable source) const
{
    // Bound on the general PlayableOutputHandle rather than on the animation output, since
    // choosing a source is not specific to animation.
    static orrery::InternalCall<void(const PlayableOutputHandle*, const PlayableHandle*)> s_Call(
        "FenraEngine.Playables.PlayableOutputHandle::SetSourcePlayable_Injected");
    s_Call(&m_Handle, &source.m_Handle);
}

void AnimationPlayableOutput::SetTarget(Animator* target) const
{
    static orrery::InternalCall<void(const PlayableOutputHandle*, Animator*)> s_Call(
        "FenraEngine.Animations.AnimationPlayableOutput::InternalSetTarget");
    s_Call(&m_Handle, target);
}
}
