#pragma once

// The first pass of a tree that yields only its clips' sample times, run from
// a flat list of its playables instead of a walk down it: each mixer decides
// which of its inputs take the pass as its own walk would (by their weights
// and delays), and the list skips the subtrees of the others. The clips so
// chosen are kept: while no weight crossed 0 or 1 and no delay changed (the
// playable weight count stands) the next passes take their times alone,
// without deciding again. The list is made again whenever the playables
// change (the playable change count moves); a tree holding a playable of
// another kind is left to the walk.

#include <cstdint>

#include "Runtime/Animation/Playables/AnimationEvaluation.h"
#include "Runtime/Core/Containers/DynamicArray.h"

class AnimationClipPlayable;
class AnimationPlayable;

class SampleTimesList
{
public:
    // True when it took the sample times of every clip the source's walk would reach; false leaves them to the walk.
    bool Run(AnimationPlayable& source, const AnimationEvaluationConstant& constant);
    // Run while its kept choice of clips holds for the source (the playable change and weight counts, given, stand
    // where the choice was made): the chosen clips' times alone. False, with nothing done, when it does not hold.
    bool RunKeptChoice(const AnimationPlayable& source, uint32_t playableChanges, uint32_t weightChanges);

    // The clips RunKeptChoice takes the times of, added in its order.
    void AddKeptClips(dynamic_array<AnimationClipPlayable*>& clips) const;

    // Off, every such pass walks the tree (the tests compare both ways).
    static void SetEnabled(bool enabled);
    static bool IsEnabled();

private:
    enum class StepKind : uint8_t
    {
        // A playable that passes the pass to every input it has.
        kEveryInput,
        kLayerMixer,
        kMixer,
        // An input of the step's parent: the subtree that follows takes the pass when the parent chose the input.
        kInput,
        kClip,
        // A playable that takes nothing (a captured pose).
        kNothing,
    };
    struct Step
    {
        AnimationPlayable* playable;
        // For an input: its parent's step and port.
        uint32_t parent;
        uint32_t port;
        // The step after this one's subtree.
        uint32_t end;
        StepKind kind;
    };

    bool Build(AnimationPlayable& source);
    bool Add(AnimationPlayable& playable);
    // Decides every mixer's inputs and takes the chosen clips' times, keeping the clips when the choice may be kept.
    void Decide(const AnimationEvaluationConstant& constant);

    static constexpr uint32_t kNeverBuilt = UINT32_MAX;
    uint32_t m_BuiltAt = kNeverBuilt;
    const AnimationPlayable* m_Source = nullptr;
    // Empty when the tree holds a playable of another kind.
    dynamic_array<Step> m_Steps{kMemAnimation};
    // Per step: the inputs it chose in the current pass.
    dynamic_array<uint64_t> m_Chosen{kMemAnimation};
    // The clips the latest decision chose, in the walk's order, held here so that a steady pass reaches them
    // straight from the list; a choice of more clips is made again each pass.
    static constexpr uint32_t kMostKeptClips = 8;
    AnimationClipPlayable* m_ChosenClips[kMostKeptClips] = {};
    uint32_t m_ChosenClipCount = 0;
    // The playable weight count the kept choice was made at.
    uint32_t m_DecidedAt = 0;
    bool m_Decided = false;
};
