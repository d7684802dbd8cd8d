#pragma once

// Playables that combine other animation playables. A mixer blends its
// active inputs by their input weights (not normalised) and completes what
// is missing of a full weight with the defaults. A state-machine mixer is
// the mixer a controller puts under each layer, whose three inputs (current
// state, next state, interrupted pose) the state machine rewires at its
// transitions. A pose playable holds the pose captured at an interruption.

#include "Runtime/Animation/Playables/AnimationPlayable.h"

class AnimationPosePlayable;

class AnimationMixerPlayable : public AnimationPlayable
{
public:
    ScriptingClassPtr GetManagedType() const override { return AnimationPlayableManagedType("AnimationMixerPlayable"); }
    bool IsOfManagedType(ScriptingClassPtr klass) const override { return klass != nullptr && klass == GetManagedType(); }
    ~AnimationMixerPlayable() override;

    void EvaluateRootMotion(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output) override;
    void EvaluateSampleTimes(const AnimationEvaluationConstant& constant) override;
    // Whether the active inputs (their count, the last one's port) take the first pass of sample times; makes the
    // scratch output a blend of them needs.
    bool ReadyForSampleTimes(const AnimationEvaluationConstant& constant, int activeCount, int lastActive);
    void EvaluatePose(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output) override;
    void Bind(const AnimationEvaluationConstant& constant) override;
    void Unbind() override;

private:
    void MixInputs(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output, EvaluationPass pass);

    // The output each input evaluates into before it is blended; made once per binding.
    AnimationEvaluationOutput* m_Scratch = nullptr;
};

// Whether an input takes part in its consumer's pass: its weight is above 0 and its source is not delayed.
inline bool IsActiveInput(const PortEntry& input)
{
    return input.weight > 0.0f && input.playable != nullptr && !(input.playable->GetDelay() > 0.0);
}
// The animation source of the input when the input is active, else null.
AnimationPlayable* ActiveAnimationSource(const Playable& playable, int port);
// The pass of one playable into the output.
void EvaluateAnimationPass(AnimationPlayable& playable, const AnimationEvaluationConstant& constant,
                           AnimationEvaluationOutput& output, EvaluationPass pass);

enum StateMachineMixerMode : int32_t
{
    // Interrupted: the pose playable at input 0, the interrupted mixer at input 2.
    kStateMixerInterrupted = 0,
    kStateMixerThreeInputs = 2,
};

class AnimationStateMachineMixerPlayable : public AnimationMixerPlayable
{
public:
    StateMachineMixerMode GetMode() const { return m_Mode; }
    void SetMode(StateMachineMixerMode mode) { m_Mode = mode; }

    // The rewiring at the state machine's transition events.
    void EndTransition();
    void EndInterruptedTransition();
    void Interrupt(bool capturePose);
    // The next place becomes the current one; both keep their clips.
    void SwapCurrentAndNext() { SwapInputs(0, 1); }
    bool IsPoseCaptureRequested() const;

private:
    AnimationPosePlayable* PosePlayable() const;
    void SwapInputs(int a, int b);

    StateMachineMixerMode m_Mode = kStateMixerInterrupted;
    // Set by an interruption that asked for the pose: until then no pose input can have a capture requested.
    mutable bool m_CaptureAsked = false;
};

class AnimationPosePlayable : public AnimationPlayable
{
public:
    ~AnimationPosePlayable() override;
    AnimationPosePlayable* AsPosePlayable() override { return this; }

    void EvaluateRootMotion(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output) override;
    // Its pose comes from its capture, not from inputs.
    void EvaluateSampleTimes(const AnimationEvaluationConstant&) override {}
    void EvaluatePose(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output) override;
    void InputStep(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput* output) override;
    void Bind(const AnimationEvaluationConstant& constant) override;
    void Unbind() override;

    // The next input step stores the pose it is given.
    void RequestCapture(bool capture) { m_CaptureRequested = capture; }
    bool IsCaptureRequested() const { return m_CaptureRequested; }
    bool HasCapturedPose() const { return m_HasPose; }

private:
    AnimationEvaluationOutput* m_Pose = nullptr;
    bool m_CaptureRequested = false;
    bool m_HasPose = false;
};
