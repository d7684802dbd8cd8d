/*
 * Blends a mixer's active inputs into one output, rewires a state machine mixer's inputs at
 * transitions, and keeps a captured pose that plays back as an input. Both passes go through
 * MixInputs, which chooses between defaults, handing the output straight to one full-weight input,
 * and a weighted accumulation; the sample-time pass repeats that choice without an output.
 * Interrupt can ask the pose playable for a capture, the next InputStep stores it, and later
 * passes copy it out. Scratch and pose outputs come from the playable's own allocator and are
 * destroyed by Unbind or the destructor.
 */
#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"

#include "Runtime/Animation/Director/HumanPoseOperations.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"

// The activity test reads weight and delay at this port only, while AnimationInput may descend
// through playables of other kinds to find the source, so an active port can still give null. The
// port must exist: it is read here before AnimationInput checks its range.
AnimationPlayable* ActiveAnimationSource(const Playable& playable, int port)
{
    return IsActiveInput(playable.GetInput(port)) ? AnimationInput(playable, port) : nullptr;
}

void EvaluateAnimationPass(AnimationPlayable& playable, const AnimationEvaluationConstant& constant,
                           AnimationEvaluationOutput& output, EvaluationPass pass)
{
    if (pass == EvaluationPass::kPose)
        playable.EvaluatePose(constant, output);
    else
        playable.EvaluateRootMotion(constant, output);
}

AnimationMixerPlayable::~AnimationMixerPlayable()
{
    // Covers a mixer destroyed while it still holds its scratch; Unbind leaves the pointer null,
    // so one output is not destroyed twice.
    DestroyEvaluationOutput(m_Scratch, m_Allocator);
}

void AnimationMixerPlayable::Bind(const AnimationEvaluationConstant& constant)
{
    // The scratch may already have been made by an earlier pass or bind and is then kept.
    if (m_Scratch == nullptr)
        m_Scratch = CreateEvaluationOutput(constant, m_Allocator);
    AnimationPlayable::Bind(constant);
}

void AnimationMixerPlayable::Unbind()
{
    DestroyEvaluationOutput(m_Scratch, m_Allocator);
    m_Scratch = nullptr;
    AnimationPlayable::Unbind();
}

void AnimationMixerPlayable::EvaluateRootMotion(const AnimationEvaluationConstant& constant,
                                                AnimationEvaluationOutput& output)
{
    MixInputs(constant, output, EvaluationPass::kRootMotion);
}

// Takes the same branches as MixInputs: with nothing active that pass writes defaults and reaches
// no input, so there are no sample times to take. The scratch is made here because without it the
// blend would stop before its first input.
bool AnimationMixerPlayable::ReadyForSampleTimes(const AnimationEvaluationConstant& constant, int activeCount,
                                                 int lastActive)
{
    if (activeCount == 0)
        return false;
    if (activeCount == 1 && GetInput(lastActive).weight == 1.0f)
        return true;
    // A blend of several inputs evaluates each into the scratch output in its full pass.
    if (m_Scratch == nullptr)
        m_Scratch = CreateEvaluationOutput(constant, m_Allocator);
    return m_Scratch != nullptr;
}

void AnimationMixerPlayable::EvaluateSampleTimes(const AnimationEvaluationConstant& constant)
{
    // The inputs MixInputs evaluates in the first pass, the first few kept from the look for them.
    constexpr int kKeptSources = 8;
    AnimationPlayable* kept[kKeptSources];
    int activeCount = 0;
    int lastActive = -1;
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* source = ActiveAnimationSource(*this, i))
        {
            if (activeCount < kKeptSources)
                kept[activeCount] = source;
            ++activeCount, lastActive = i;
        }
    if (!ReadyForSampleTimes(constant, activeCount, lastActive))
        return;
    // Beyond eight active inputs the array holds just the first eight. With ten, activeCount is 10
    // and the ports are walked again below, so that none is left out.
    if (activeCount <= kKeptSources)
    {
        for (int k = 0; k < activeCount; ++k)
            kept[k]->EvaluateSampleTimes(constant);
        return;
    }
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* source = ActiveAnimationSource(*this, i))
            source->EvaluateSampleTimes(constant);
}

void AnimationMixerPlayable::EvaluatePose(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output)
{
    MixInputs(constant, output, EvaluationPass::kPose);
}

void AnimationMixerPlayable::MixInputs(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output,
                                       EvaluationPass pass)
{
    int activeCount = 0;
    int lastActive = -1;
    for (int i = 0; i < GetInputCount(); ++i)
        if (ActiveAnimationSource(*this, i) != nullptr)
            ++activeCount, lastActive = i;
    if (activeCount == 0)
    {
        WriteDefaultValues(constant, output);
        return;
    }
    // The comparison is exact: a single input at weight 0.5 takes the accumulating path, where the
    // missing half is completed with defaults.
    if (activeCount == 1 && GetInput(lastActive).weight == 1.0f)
    {
        EvaluateAnimationPass(*AnimationInput(*this, lastActive), constant, output, pass);
        return;
    }
    ClearAccumulators(constant, output, pass);
    if (m_Scratch == nullptr)
        m_Scratch = CreateEvaluationOutput(constant, m_Allocator);
    AnimationEvaluationOutput* scratch = m_Scratch;
    if (scratch == nullptr)
        return;
    // The scratch is kept between passes, so its mode has to follow the current output's each
    // time.
    scratch->additive = output.additive;
    // A dense clip whose rows wait for the next input: two such clips in a row accumulate in one pass.
    AnimationClipPlayable* waiting = nullptr;
    kinetra::DenseRowsSource waitingRows;
    const auto accumulateWaiting = [&] {
        if (waiting == nullptr)
            return;
        kinetra::ValueArrayAccumulateDenseRows(waitingRows.first, waitingRows.second, waitingRows.fraction,
                                               *waitingRows.bindings, *output.values, *output.written,
                                               *output.weights, waitingRows.weight);
        waiting->FinishPoseAccumulation(output);
        waiting = nullptr;
    };
    float weightSum = 0.0f;
    for (int i = 0; i < GetInputCount(); ++i)
    {
        AnimationPlayable* source = ActiveAnimationSource(*this, i);
        if (source == nullptr)
            continue;
        const float weight = GetInput(i).weight;
        // Summed for each active source, whichever route adds it. Weights 0.25 and 0.5 give 0.75,
        // from which FinishAccumulation knows how much of a full weight is missing.
        weightSum += weight;
        if (pass == EvaluationPass::kPose)
        {
            AnimationClipPlayable* clip = source->AsClipPlayable();
            kinetra::DenseRowsSource rows;
            if (clip != nullptr && clip->FindPoseRows(constant, weight, rows))
            {
                // Of three dense clips in a row, the first waits, the second is added together
                // with it, and the third waits until the call after the loop.
                if (waiting == nullptr)
                {
                    waiting = clip, waitingRows = rows;
                    continue;
                }
                kinetra::ValueArrayAccumulateDenseRowPair(waitingRows, rows, *output.values, *output.written,
                                                          *output.weights);
                waiting->FinishPoseAccumulation(output);
                clip->FinishPoseAccumulation(output);
                waiting = nullptr;
                continue;
            }
            // Contributions are added in input order.
            accumulateWaiting();
            // True means the source has already added itself to the output at this weight; going
            // on to the scratch would count it twice.
            if (source->AccumulatePose(constant, output, weight))
                continue;
        }
        // All inputs share one scratch, which still holds the previous input's result, so it is
        // prepared again before each evaluation.
        PrepareForPass(constant, *scratch, pass);
        EvaluateAnimationPass(*source, constant, *scratch, pass);
        AccumulateOutput(constant, *scratch, output, weight, pass);
    }
    // Adds a dense clip left without a partner; this has to happen before the accumulation is
    // finished, or its contribution would be lost.
    accumulateWaiting();
    FinishAccumulation(constant, output, weightSum, output.additive, pass);
}

// State-machine mixer ---------------------------------------------------------

AnimationPosePlayable* AnimationStateMachineMixerPlayable::PosePlayable() const
{
    // Looks at directly connected sources only, without descending through playables of other
    // kinds. The kind test is what makes the static_cast valid.
    for (int i = 0; i < GetInputCount(); ++i)
        if (Playable* source = GetInput(i).playable; source != nullptr && source->GetKind() == kAnimationPlayableKind)
            if (AnimationPosePlayable* pose = static_cast<AnimationPlayable*>(source)->AsPosePlayable())
                return pose;
    return nullptr;
}

// Exchanges sources together with their source ports and weights. Does nothing when either port is
// missing, so a two-input mixer ignores a swap with input 2.
void AnimationStateMachineMixerPlayable::SwapInputs(int a, int b)
{
    if (a >= GetInputCount() || b >= GetInputCount())
        return;
    // Copies, not references: both ports are disconnected before the entries are used to connect
    // them again.
    const PortEntry first = GetInput(a);
    const PortEntry second = GetInput(b);
    DisconnectAnimation(*this, a);
    DisconnectAnimation(*this, b);
    ConnectAnimation(second.playable, second.port, this, a);
    ConnectAnimation(first.playable, first.port, this, b);
    SetInputWeight(a, second.weight);
    SetInputWeight(b, first.weight);
}

// The swap comes first, as the finished state is at input 1 only after it. Of that state's three
// inputs, 0 and 1 would be silenced and 2 kept; with a single input nothing is let go.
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
    // From {pose, next, old} to {next, old, pose}: the old place is the next transition's, and the pose is where
    // an interruption looks for it.
    SwapInputs(0, 1);
    // The first swap gives {next, pose, old} and this one {next, old, pose}; in reverse order they
    // would end as {old, pose, next}.
    SwapInputs(1, 2);
    m_Mode = kStateMixerThreeInputs;
    if (AnimationPosePlayable* pose = PosePlayable())
        pose->RequestCapture(false);
}

bool AnimationStateMachineMixerPlayable::IsPoseCaptureRequested() const
{
    // Spares the search for the pose input on calls where no interruption has asked for a capture.
    // Once the pose's InputStep has dropped the request, the next call finds that and lowers the
    // flag.
    if (!m_CaptureAsked)
        return false;
    const AnimationPosePlayable* pose = PosePlayable();
    m_CaptureAsked = pose != nullptr && pose->IsCaptureRequested();
    return m_CaptureAsked;
}

void AnimationStateMachineMixerPlayable::Interrupt(bool capturePose)
{
    // From {current, next, pose} to {pose, next, current}.
    SwapInputs(0, 2);
    if (AnimationPosePlayable* pose = PosePlayable())
        pose->RequestCapture(capturePose);
    // An interruption without capture leaves the flag up if it was set; that costs one more search
    // in IsPoseCaptureRequested, which then corrects it.
    m_CaptureAsked = m_CaptureAsked || capturePose;
    // Input 2 now holds the interrupted state's mixer; at weight 0 IsActiveInput leaves it out of
    // the blend.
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
    // The stored pose goes with its output, so after a new bind the defaults play until the next
    // capture.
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
    // No binding mask and the full human mask: the whole capture is copied.
    CopyOutput(*m_Pose, nullptr, kinetra::human::FullHumanPoseMask(), output, EvaluationPass::kRootMotion);
}

void AnimationPosePlayable::EvaluatePose(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output)
{
    if (m_Pose == nullptr || !m_HasPose)
    {
        WriteDefaultValues(constant, output);
        return;
    }
    CopyOutput(*m_Pose, nullptr, kinetra::human::FullHumanPoseMask(), output, EvaluationPass::kPose);
}

// Stores the output it is handed as the pose that later passes play. A request lasts for one step:
// it is dropped even when there is no output or the playable has no pose memory, and a pose
// captured earlier then stays in use.
void AnimationPosePlayable::InputStep(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput* output)
{
    if (m_CaptureRequested && output != nullptr && m_Pose != nullptr)
    {
        kinetra::ValueArrayCopy(*output->values, *m_Pose->values);
        kinetra::ValueArrayMaskCopy(*output->written, *m_Pose->written);
        m_Pose->motion = output->motion;
        // Either output may lack a human pose. The stored pose is the first argument here, whereas
        // the two array copies above take it second.
        if (output->humanPose != nullptr && m_Pose->humanPose != nullptr)
            kinetra::human::HumanPoseCopy(*m_Pose->humanPose, *output->humanPose, false);
        m_HasPose = true;
    }
    m_CaptureRequested = false;
    AnimationPlayable::InputStep(constant, output);
}
