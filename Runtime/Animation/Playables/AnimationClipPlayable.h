#pragma once

// The leaf of an animation tree: plays one clip at the playable's local
// time. The first pass samples the clip's animated values and its root
// motion between the previous and the current time, the second its
// transforms and, for a human avatar, its human pose; the event collection
// reports the clip time the frame covered.

#include "Runtime/Animation/ClipMotion.h"
#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/Director/ClipEvaluation.h"
#include "Runtime/Animation/Director/StateMachineMixer.h"
#include "Runtime/Animation/Director/ValueArrayBlend.h"
#include "Runtime/Animation/Playables/AnimationPlayable.h"

namespace kinetra
{
struct StateConstant;
struct StateMachineMemory;
}

class AnimationClipPlayable : public AnimationPlayable
{
public:
    ScriptingClassPtr GetManagedType() const override { return AnimationPlayableManagedType("AnimationClipPlayable"); }
    bool IsOfManagedType(ScriptingClassPtr klass) const override { return klass != nullptr && klass == GetManagedType(); }
    AnimationClipPlayable();
    ~AnimationClipPlayable() override;

    void SetClip(AnimationClip* clip);
    AnimationClip* GetClip() const { return m_Clip; }

    void SetTime(double time) override;
    // As SetTime(previousTime) then SetTime(time): a step that moves the clip from one time to the next. Only inputs
    // that take the times see the previous one: for the clip the second set leaves what the first would.
    void SetStepTime(double previousTime, double time)
    {
        if (HasFlag(kPropagateSetTime))
            AnimationPlayable::SetTime(previousTime);
        SetAdvancedFromTime(float(previousTime));
        AnimationPlayable::SetTime(time);
    }
    // A step of the state machine that times the clip, so that the graph does not advance it: the clip moves from
    // the previous to the current time (seconds of the clip); its state record takes the state's normalized time,
    // duration and speed multiplier.
    void SetStateStep(const kinetra::StateClipTime& time)
    {
        m_StateMemory = time.m_Memory;
        m_StateInfo.speedMultiplier = time.m_SpeedModifier;
        SetSteadyStateStep(time.m_PreviousTime, time.m_Time, time.m_NormalizedTime, time.m_StateDuration);
    }
    // What of SetStateStep moves from one step of a steady state to the next: the memory and speed multiplier stay.
    void SetSteadyStateStep(float previousTime, float time, float normalizedTime, float stateDuration)
    {
        SetSpeed(0.0);
        SetStepTime(previousTime, time);
        m_StateInfo.normalizedTime = normalizedTime;
        m_StateInfo.length = stateDuration;
    }
    void EvaluateRootMotion(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output) override;
    void EvaluateSampleTimes(const AnimationEvaluationConstant& constant) override;
    // EvaluateSampleTimes of each clip, in order, without a virtual call for any.
    static void EvaluateSampleTimesOf(AnimationClipPlayable* const* clips, uint32_t count);
    void EvaluatePose(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output) override;
    AnimationClipPlayable* AsClipPlayable() override { return this; }
    // Its samples alone: without a human pose, constant values to copy or Euler curves to convert.
    bool AccumulatePose(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output,
                        float weight) override;
    // The rows AccumulatePose would read straight from a dense clip, with the weight; false where it would not.
    bool FindPoseRows(const AnimationEvaluationConstant& constant, float weight, kinetra::DenseRowsSource& rows) const;
    // What of FindPoseRows holds while the playable stays bound and the constant keeps its human pose and constant
    // values: the clip's dense rows, without samples where they are never read directly.
    kinetra::clip::DenseClipRows FindBoundPoseRows(const AnimationEvaluationConstant& constant) const;
    // The rest, for each frame: the first pass left the rows to be read at the sampled value.
    bool LeavesPoseRowsToRead() const { return m_FirstPassDone && !m_SamplesTaken; }
    const kinetra::ClipBindings& GetClipMaps() const { return m_ClipMaps; }
    // What AccumulatePose does after it has added the clip's values: the output takes the clip's pose flags and
    // the first pass is done with.
    void FinishPoseAccumulation(AnimationEvaluationOutput& output);
    // The flags FinishPoseAccumulation adds, which hold while the playable stays bound.
    int32_t GetPoseFlags() const { return m_HasMotionCurves ? 1 : 0; }
    void EndFirstPass() { m_FirstPassDone = false; }
    void CollectClips(dynamic_array<AnimationClip*>& clips) override;
    void CollectClipPlayables(dynamic_array<AnimationClipPlayable*>& playables) override;
    void CollectAnimationEvents(dynamic_array<AnimationEventRecord>& events, float weight) override;
    void Bind(const AnimationEvaluationConstant& constant) override;
    void Unbind() override;
    Object* GetAsset() const override;
    void SetEventWeight(float weight) override { m_LastEventWeight = weight; }

    // What the controller's state machines tell the clip about its state.
    void SetStateConstant(const kinetra::StateConstant* state) { m_StateConstant = state; }
    AnimatorStateInfo& EditStateInfo() { return m_StateInfo; }
    void SetTimeFactor(float factor) { m_TimeFactor = factor; }
    void SetCycleOffset(float offset) { m_CycleOffsetAddend = offset; }
    void SetMirror(bool mirror) { m_Mirror = mirror; }
    void SetExplicitEventRange(float from, float to) { m_EventFrom = from, m_EventTo = to; }
    float GetSampledValue() const { return m_SampledValue; }
    // The line of its own that a steady frame reads and writes, beside the base's first one.
    const void* GetSteadyLine() const { return &m_SampledValue; }

private:
    bool CanAccumulatePose(const AnimationEvaluationConstant& constant) const;
    // CanAccumulatePose but for the first pass's part, which changes every frame.
    bool CanAccumulateWhileBound(const AnimationEvaluationConstant& constant) const;
    // The clip's sample time for a playable time, in seconds of the clip (bound only).
    float SampleTime(double time) const;
    float ClipLength() const;
    void WriteSamples(const float* samples, AnimationEvaluationOutput& output, EvaluationPass pass) const;
    // The clip sampled at the latest sample time, once a pass.
    void TakeSamples();
    // The first pass's sample time, with the samples where the first pass reads them; false without a clip to sample.
    bool TakeFirstPassTime();
    // The clip's step for the muscle clip's motion and human pose.
    kinetra::clip::ClipMuscleInput MuscleInput() const;
    // The human step of the second pass: the clip's human pose at the current sample.
    void WriteHumanPose(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output) const;
    // The clip's human pose at the latest sample, the root from the root-motion buffer when the clip has root curves.
    void SampleHumanPose(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output) const;
    // The event span of the frame a looping state is left in ends where the transition that left it ended.
    void EndSpanAtStateExit(AnimationEventRecord& record) const;

    // What a steady frame reads and writes beyond the base's first line, in one line of its own: the state step's
    // normalized time and length, the first pass's sample time and the pose pass's reading of it. Only the state
    // record's last fields, which a steady frame leaves, lie past it.
    alignas(64) float m_SampledValue = 0.0f;
    // What SampleTime reads of the bound clip's constant, beside the playable's own fields.
    struct Sampling
    {
        float start = 0.0f;
        float length = 1.0f;
        float cycleOffset = 0.0f;
        bool loops = false;
    } m_Sampling;
    float m_TimeFactor = 1.0f;
    float m_CycleOffsetAddend = 0.0f;
    bool m_FirstPassDone = false;
    // Whether m_Samples holds the clip at m_SampledValue.
    bool m_SamplesTaken = false;
    // Bound with a cache, the first pass reads no samples and keeps no root: it takes the sample time alone.
    bool m_FirstPassTakesTimeOnly = false;
    AnimatorStateInfo m_StateInfo;

    const kinetra::clip::ClipMuscleConstant* m_ClipConstant = nullptr;
    const AnimationSetClip* m_ClipBinding = nullptr;
    // The binding's maps as the blends read them.
    kinetra::ClipBindings m_ClipMaps;
    kinetra::clip::ClipMemory* m_Cache = nullptr;
    kinetra::clip::ClipOutput* m_Samples = nullptr;
    kinetra::clip::ClipMemory* m_PreviousCache = nullptr;
    kinetra::clip::ClipOutput* m_PreviousSamples = nullptr;
    // The clip's root transform at the latest sample, kept where root motion or a human pose is evaluated.
    kinetra::math::xform* m_RootMotionBuffer = nullptr;
    // The first pass reads the samples for its values, the root motion or the human pose; else the second takes
    // them.
    bool m_FirstPassReadsSamples = true;
    // Every curve the maps read is a dense one, so that the second pass may read the clip's rows directly.
    bool m_MapsDenseCurvesOnly = false;
    float m_LastEventWeight = 0.0f;
    bool m_Mirror = false;
    bool m_StateSetting = true;
    float m_EventFrom = -1.0f;
    float m_EventTo = -1.0f;
    const kinetra::StateConstant* m_StateConstant = nullptr;
    // The memory of the state machine that times the clip: its latest transition is the one leaving the state.
    const kinetra::StateMachineMemory* m_StateMemory = nullptr;
    AnimationClip* m_Clip = nullptr;
    int32_t m_OutputFlags = 1;
    bool m_HasRootCurves = false;
    bool m_HasMotionCurves = false;
    // A rotation of the binding set is read from Euler curves of the clip.
    bool m_HasEulerCurves = false;
};
