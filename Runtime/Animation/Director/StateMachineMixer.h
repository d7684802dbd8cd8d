#pragma once

// What the state machine step drives in the controller's playable graph,
// implemented there: per state machine and motion set a state machine mixer
// with a current, a next and an interruption place, each holding a state
// mixer whose inputs are the clip playables of the state's blend tree leaves
// in leaf order plus one last placeholder input; and the controller's
// behaviour sender, which delivers state machine messages.

#include <cstdint>

class AnimationClip;
class AnimationClipPlayable;

namespace kinetra
{
struct StateMachineMemory;

// How the state plays one leaf's clip; set while the state's blend trees are evaluated.
struct StateClipMotion
{
    float m_Speed = 1.0f;
    bool m_Mirror = false;
    float m_CycleOffset = 0.0f;
    uint32_t m_NameID = 0;
    uint32_t m_PathID = 0;
    uint32_t m_FullPathID = 0;
    uint32_t m_TagID = 0;
    bool m_Loop = false;
};

// Where a weighted clip stands in this step.
struct StateClipTime
{
    bool m_FootIK = false;
    // Seconds of the clip.
    float m_Time = 0.0f;
    float m_PreviousTime = 0.0f;
    const StateMachineMemory* m_Memory = nullptr;
    bool m_WriteDefaults = false;
    float m_NormalizedTime = 0.0f;
    float m_StateDuration = 0.0f;
    float m_StateSpeed = 1.0f;
    float m_SpeedModifier = 1.0f;
};

// Where a clip input's time goes without asking its mixer: the clip playable it plays, written directly, or else a
// writer and what it writes. Taken from the state mixer once and good while the graph's connections stay as they
// were; neither for an input without one.
struct StateClipTimeTarget
{
    AnimationClipPlayable* clipPlayable = nullptr;
    void (*write)(void* target, const StateClipTime& time) = nullptr;
    void* target = nullptr;

    bool IsSet() const { return clipPlayable != nullptr || write != nullptr; }
};

class StateMixer
{
public:
    // The leaf inputs and the placeholder, which is the last input.
    virtual uint32_t GetInputCount() const = 0;
    virtual float GetInputWeight(uint32_t input) const = 0;
    virtual void SetInputWeight(uint32_t input, float weight) = 0;
    // The inputs whose weight is not 0.
    virtual uint32_t CountWeightedInputs() const
    {
        uint32_t count = 0;
        for (uint32_t j = 0; j < GetInputCount(); ++j)
            count += GetInputWeight(j) != 0.0f ? 1u : 0u;
        return count;
    }
    // The clip the input's playable plays; null when none.
    virtual AnimationClip* GetInputClip(uint32_t input) const = 0;
    // Rebinds the input's playable when the clip differs from its current one.
    virtual void SetInputClip(uint32_t input, AnimationClip* clip) = 0;
    virtual void SetInputMotion(uint32_t input, const StateClipMotion& motion) = 0;
    virtual void SetInputTime(uint32_t input, const StateClipTime& time) = 0;
    // What SetInputTime writes through, for a step that writes the same input again and again.
    virtual StateClipTimeTarget GetInputTimeTarget(uint32_t input) const
    {
        (void)input;
        return {};
    }
    // The input's pair of time-parameter values, older first; null when it keeps none.
    virtual float* GetInputTimeParameters(uint32_t input) = 0;
    // The placeholder stands in for a state that plays nothing.
    virtual void MarkPlaceholder() = 0;
    // The mixer holds a state left by an interruption.
    virtual void MarkInterrupted() = 0;

protected:
    ~StateMixer() = default;
};

class StateMachineMixer
{
public:
    // The state mixer at the current place (input 0) or the next place (input 1).
    virtual StateMixer* GetStateMixer(bool current) = 0;
    // The interruption mixer wherever it sits.
    virtual StateMixer* GetInterruptedStateMixer() = 0;
    // Input 0 is the current place, 1 the next place.
    virtual void SetInputWeight(uint32_t input, float weight) = 0;
    // Moves the interruption mixer to the current place; remembers whether the current state had no weighted input.
    virtual void BeginInterruption(bool ikOnFeet, bool currentHasNoWeightedInput) = 0;
    // What BeginInterruption remembered of the interruption in progress.
    virtual bool CurrentHadNoWeightedInput() const = 0;
    // Moves the next state mixer to the current place after a completed transition.
    virtual void FinishTransition() = 0;

protected:
    ~StateMachineMixer() = default;
};
}

// The controller playable's part that delivers state machine behaviour messages.
class IStateMachineBehaviourSender
{
public:
    // False once the playable no longer holds its controller; state machine steps then stop.
    virtual bool IsGraphValid() const = 0;
    virtual bool HasBehavioursToNotify() const = 0;
    virtual bool AreMessagesSuppressed() const = 0;
    // Delivers the message bits to the behaviours of the state key (state ID, layer index).
    virtual void SendStateMachineMessage(uint32_t stateID, int32_t layerIndex, uint32_t message) = 0;

protected:
    ~IStateMachineBehaviourSender() = default;
};
