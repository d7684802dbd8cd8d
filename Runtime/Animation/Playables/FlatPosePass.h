#pragma once

// The pose pass of an animator controller's common tree run without walking
// it: the controller's one layer, unmasked and not additive, over its
// state-machine mixer, which plays one place at full weight, whose active
// inputs are clip playables that read their dense clips' rows. The tree's
// shape is found again whenever the playables change (the playable change
// count moves); each pass then reads only the weights and the clips' rows and
// accumulates them straight into the animator's output, as the tree's mixers
// would into the layer's output that the layer mixer copies. Any other shape
// or state leaves the pass to the tree.

#include <cstdint>

#include "Runtime/Animation/Playables/AnimationEvaluation.h"
#include "Runtime/Core/Containers/DynamicArray.h"

class AnimationClipPlayable;
class AnimationLayerMixerPlayable;
class AnimationMixerPlayable;
class AnimationPlayable;
class AnimatorControllerPlayable;

class FlatPosePass
{
public:
    // True when it evaluated the source's pose into output (prepared for the pose pass); false leaves output as it
    // was, for the tree to evaluate.
    bool Run(AnimationPlayable& source, const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output);

    // Off, every pose pass walks the tree (the tests compare both ways).
    static void SetEnabled(bool enabled);

private:
    void Build(AnimationPlayable& source);
    // The input of the state-machine mixer that plays alone at full weight, or -1.
    int FindFullPlace() const;

    static constexpr uint32_t kNeverBuilt = UINT32_MAX;
    uint32_t m_BuiltAt = kNeverBuilt;
    const AnimationPlayable* m_Source = nullptr;
    AnimationLayerMixerPlayable* m_Layers = nullptr;
    // Null when the source's tree has another shape.
    const AnimationMixerPlayable* m_StateMachine = nullptr;
    // Per input of the state-machine mixer: the place mixer it plays (null for another kind), whose inputs are the
    // clips from m_FirstClip[input] to m_FirstClip[input + 1].
    dynamic_array<const AnimationMixerPlayable*> m_Places{kMemAnimation};
    dynamic_array<uint32_t> m_FirstClip{kMemAnimation};
    dynamic_array<AnimationClipPlayable*> m_Clips{kMemAnimation};
};
