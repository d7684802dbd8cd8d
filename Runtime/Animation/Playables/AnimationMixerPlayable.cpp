#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"

#include "Runtime/Animation/Playables/AnimationClipPlayable.h"

void CollectActiveInputs(const Playable& playable, dynamic_array<ActiveAnimationInput>& active)
{
    for (int i = 0; i < playable.GetInputCount(); ++i)
    {
        const float weight = playable.GetInput(i).weight;
        if (!(weight > 0.0f))
            continue;
        AnimationPlayable* source = AnimationInput(playable, i);
        if (source != nullptr && !(source->GetDelay() > 0.0))
            active.push_back({source, weight});
    }
}

void EvaluateAnimationPass(AnimationPlayable& playable, const AnimationEvaluationConstant& constant,
                           AnimationEvaluationOutput& output, EvaluationPass pass)
{
    if (pass == EvaluationPass::kPose)
        playable.EvaluatePose(constant, output);
    else
        playable.EvaluateRootMotion(constant, output);
}

void AnimationMixerPlayable::EvaluateRootMotion(const AnimationEvaluationConstant& constant,
                                                AnimationEvaluationOutput& output)
{
    MixInputs(constant, output, EvaluationPass::kRootMotion);
}

void AnimationMixerPlayable::EvaluatePose(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output)
{
    MixInputs(constant, output, EvaluationPass::kPose);
}

void AnimationMixerPlayable::MixInputs(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output,
                                       EvaluationPass pass)
{
    dynamic_array<ActiveAnimationInput> active(kMemTempAlloc);
    CollectActiveInputs(*this, active);
    if (active.empty())
    {
        WriteDefaultValues(constant, output);
        return;
    }
    if (active.size() == 1 && active[0].weight == 1.0f)
    {
        EvaluateAnimationPass(*active[0].source, constant, output, pass);
        return;
    }
    ClearAccumulators(output, pass);
    AnimationEvaluationOutput* scratch = CreateEvaluationOutput(constant, m_Allocator);
    if (scratch == nullptr)
        return;
    scratch->additive = output.additive;
    float weightSum = 0.0f;
    for (const ActiveAnimationInput& input : active)
    {
        PrepareForPass(*scratch, pass);
        EvaluateAnimationPass(*input.source, constant, *scratch, pass);
        AccumulateOutput(*scratch, output, input.weight, pass);
        weightSum += input.weight;
    }
    FinishAccumulation(constant, output, weightSum, output.additive, pass);
    DestroyEvaluationOutput(scratch, m_Allocator);
}

// State-machine mixer ---------------------------------------------------------

AnimationPosePlayable* AnimationStateMachineMixerPlayable::PosePlayable() const
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (Playable* source = GetInput(i).playable; source != nullptr)
            if (auto* pose = dynamic_cast<AnimationPosePlayable*>(source))
                return pose;
    return nullptr;
}

void AnimationStateMachineMixerPlayable::SwapInputs(int a, int b)
{
    if (a >= GetInputCount() || b >= GetInputCount())
        return;
    const PortEntry first = GetInput(a);
    const PortEntry second = GetInput(b);
    DisconnectAnimation(*this, a);
    DisconnectAnimation(*this, b);
    ConnectAnimation(second.playable, second.port, this, a);
    ConnectAnimation(first.playable, first.port, this, b);
    SetInputWeight(a, second.weight);
    SetInputWeight(b, first.weight);
}

void AnimationStateMachineMixerPlayable::EndTransition()
{
    SwapInputs(0, 1);
    // The finished state's mixer keeps only its last input; its clips are let go.
    if (Playable* old = GetInputCount() > 1 ? GetInput(1).playable : nullptr)
        for (int i = 0; i + 1 < old->GetInputCount(); ++i)
        {
            old->SetInputWeight(i, 0.0f);
            if (auto* clip = dynamic_cast<AnimationClipPlayable*>(old->GetInput(i).playable))
                clip->SetClip(nullptr);
        }
}

void AnimationStateMachineMixerPlayable::EndInterruptedTransition()
{
    // From {pose, next, old} to {next, pose, old}.
    SwapInputs(0, 1);
    m_Mode = kStateMixerThreeInputs;
    if (AnimationPosePlayable* pose = PosePlayable())
        pose->RequestCapture(false);
}

void AnimationStateMachineMixerPlayable::Interrupt(bool capturePose)
{
    // From {current, next, pose} to {pose, next, current}.
    SwapInputs(0, 2);
    if (AnimationPosePlayable* pose = PosePlayable())
        pose->RequestCapture(capturePose);
    if (GetInputCount() > 2)
        SetInputWeight(2, 0.0f);
    m_Mode = kStateMixerInterrupted;
}

// Pose playable ---------------------------------------------------------------

AnimationPosePlayable::~AnimationPosePlayable()
{
    Unbind();
}

void AnimationPosePlayable::Bind(const AnimationEvaluationConstant& constant)
{
    if (m_Pose == nullptr)
        m_Pose = CreateEvaluationOutput(constant, m_Allocator);
    AnimationPlayable::Bind(constant);
}

void AnimationPosePlayable::Unbind()
{
    DestroyEvaluationOutput(m_Pose, m_Allocator);
    m_Pose = nullptr;
    m_HasPose = false;
    AnimationPlayable::Unbind();
}

void AnimationPosePlayable::EvaluateRootMotion(const AnimationEvaluationConstant& constant,
                                               AnimationEvaluationOutput& output)
{
    if (m_Pose == nullptr || !m_HasPose)
    {
        WriteDefaultValues(constant, output);
        return;
    }
    CopyOutput(*m_Pose, nullptr, output, EvaluationPass::kRootMotion);
}

void AnimationPosePlayable::EvaluatePose(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output)
{
    if (m_Pose == nullptr || !m_HasPose)
    {
        WriteDefaultValues(constant, output);
        return;
    }
    CopyOutput(*m_Pose, nullptr, output, EvaluationPass::kPose);
}

void AnimationPosePlayable::InputStep(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput* output)
{
    if (m_CaptureRequested && output != nullptr && m_Pose != nullptr)
    {
        kinetra::ValueArrayCopy(*output->values, *m_Pose->values);
        kinetra::ValueArrayMaskCopy(*output->written, *m_Pose->written);
        m_Pose->motion = output->motion;
        m_HasPose = true;
    }
    m_CaptureRequested = false;
    AnimationPlayable::InputStep(constant, output);
}
