#pragma once

// FenraEngine.Animations: the animation playables a script builds in a
// playable graph (clips, mixers, layer mixers) and the output through which
// they drive an animator. Each is a handle over the native playable; it
// converts to the plain Playable for the graph's calls.

#include <cstdint>

#include "Runtime/Export/Core/Playables.h"

namespace FenraEngine
{
class Animator;
class AnimationClip;
}

namespace FenraEngine::Animations
{
struct AnimationClipPlayable
{
    Playables::PlayableHandle m_Handle;
    // The null playable for an invalid graph or a null clip.
    static AnimationClipPlayable Create(Playables::PlayableGraph graph, AnimationClip* clip);
    Playables::Playable op_Implicit() const { return {m_Handle}; }
};

struct AnimationMixerPlayable
{
    Playables::PlayableHandle m_Handle;
    static AnimationMixerPlayable Create(Playables::PlayableGraph graph, int32_t inputCount);
    Playables::Playable op_Implicit() const { return {m_Handle}; }
};

struct AnimationLayerMixerPlayable
{
    Playables::PlayableHandle m_Handle;
    static AnimationLayerMixerPlayable Create(Playables::PlayableGraph graph, int32_t inputCount);
    // A layer index past the last one raises ArgumentOutOfRangeException.
    void SetLayerAdditive(uint32_t layerIndex, bool value) const;
    Playables::Playable op_Implicit() const { return {m_Handle}; }
};

// The playable of an animator's controller, as state machine behaviours receive it.
struct AnimatorControllerPlayable
{
    Playables::PlayableHandle m_Handle;
    Playables::Playable op_Implicit() const { return {m_Handle}; }
};

struct AnimationPlayableOutput
{
    Playables::PlayableOutputHandle m_Handle;
    // The null output for an invalid graph.
    static AnimationPlayableOutput Create(Playables::PlayableGraph graph, orrery::String* name, Animator* target);
    void SetSourcePlayable(Playables::Playable source) const;
    void SetTarget(Animator* target) const;
};
}
