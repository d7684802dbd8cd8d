/*
 * Flattens a playable tree into an array in depth-first order, then answers a sample-time pass
 * with one forward loop over it. Run first tries RunKeptChoice, which replays the clips gathered
 * by an earlier pass; failing that, it rebuilds through Build and Add if the source or the change
 * count differs, and lets Decide choose again. Decide depends on the array's order: a parent
 * writes its mask in m_Chosen before the loop reaches the input steps that read it. When Run
 * returns false no clip has been evaluated here, so the caller can still walk the tree.
 */
#include "Runtime/Animation/Playables/SampleTimesList.h"

#include <typeinfo>

#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"

namespace
{
bool s_SampleTimesListEnabled = true;

// A mixer's inputs beyond this, or a tree of more steps, are left to the walk.
constexpr int kMostInputs = 64;
constexpr size_t kMostSteps = 4096;
}

void SampleTimesList::SetEnabled(bool enabled)
{
    s_SampleTimesListEnabled = enabled;
}

bool SampleTimesList::IsEnabled()
{
    return s_SampleTimesListEnabled;
}

// Checks nothing itself: the clips are those the latest Decide gathered, and stand for a whole
// pass only while RunKeptChoice's conditions hold.
void SampleTimesList::AddKeptClips(dynamic_array<AnimationClipPlayable*>& clips) const
{
    clips.insert(clips.end(), m_ChosenClips, m_ChosenClips + m_ChosenClipCount);
}

// Appends the playable's subtree; on false the list may be partial, and Build clears it. A mixer
// over two clips becomes mixer 0, input 1, clip 2, input 3, clip 4, with ends 5, 3, 3, 5, 5.
bool SampleTimesList::Add(AnimationPlayable& playable)
{
    if (m_Steps.size() >= kMostSteps)
        return false;
    // Exact types are compared, so a derived class not listed here is refused; Decide's static
    // casts and direct clip call rely on this.
    const std::type_info& type = typeid(playable);
    StepKind kind;
    if (type == typeid(AnimatorControllerPlayable))
        kind = StepKind::kEveryInput;
    else if (type == typeid(AnimationLayerMixerPlayable))
        kind = StepKind::kLayerMixer;
    else if (type == typeid(AnimationMixerPlayable) || type == typeid(AnimationStateMachineMixerPlayable))
        kind = StepKind::kMixer;
    else if (type == typeid(AnimationClipPlayable))
        kind = StepKind::kClip;
    else if (type == typeid(AnimationPosePlayable))
        kind = StepKind::kNothing;
    else
        return false;
    const uint32_t at = uint32_t(m_Steps.size());
    m_Steps.push_back({&playable, 0, 0, 0, kind});
    if (kind != StepKind::kClip && kind != StepKind::kNothing)
    {
        // Decide keeps one bit per port in a uint64_t, so port 63 is the last it can hold.
        if (playable.GetInputCount() > kMostInputs)
            return false;
        for (int i = 0; i < playable.GetInputCount(); ++i)
            if (AnimationPlayable* input = AnimationInput(playable, i))
            {
                // Kept as an index, since the recursive Add may grow m_Steps and move its
                // elements.
                const uint32_t inputStep = uint32_t(m_Steps.size());
                m_Steps.push_back({input, at, uint32_t(i), 0, StepKind::kInput});
                if (!Add(*input))
                    return false;
                m_Steps[inputStep].end = uint32_t(m_Steps.size());
            }
    }
    m_Steps[at].end = uint32_t(m_Steps.size());
    return true;
}

bool SampleTimesList::Build(AnimationPlayable& source)
{
    // Recorded even if Add fails: the empty list then makes Run return false without another
    // attempt until the count or the source changes.
    m_BuiltAt = GetPlayableChangeCount();
    m_Source = &source;
    m_Steps.clear();
    if (!Add(source))
        m_Steps.clear();
    m_Chosen.resize_fill(m_Steps.size(), 0);
    m_Decided = false;
    return !m_Steps.empty();
}

bool SampleTimesList::RunKeptChoice(const AnimationPlayable& source, uint32_t playableChanges, uint32_t weightChanges)
{
    if (!s_SampleTimesListEnabled || !m_Decided || weightChanges != m_DecidedAt || playableChanges != m_BuiltAt ||
        &source != m_Source)
        return false;
    AnimationClipPlayable::EvaluateSampleTimesOf(m_ChosenClips, m_ChosenClipCount);
    return true;
}

bool SampleTimesList::Run(AnimationPlayable& source, const AnimationEvaluationConstant& constant)
{
    if (RunKeptChoice(source, GetPlayableChangeCount(), GetPlayableWeightCount()))
        return true;
    if (!s_SampleTimesListEnabled)
        return false;
    if ((GetPlayableChangeCount() != m_BuiltAt || &source != m_Source) && !Build(source))
        return false;
    if (m_Steps.empty())
        return false;
    Decide(constant);
    return true;
}

void SampleTimesList::Decide(const AnimationEvaluationConstant& constant)
{
    // Read first: a weight changed while deciding leaves the choice to be made again.
    const uint32_t weights = GetPlayableWeightCount();
    // A mixer that could not make its scratch output tries again in the next pass, as its walk would.
    bool keepable = true;
    m_ChosenClipCount = 0;
    const Step* steps = m_Steps.data();
    uint64_t* chosen = m_Chosen.data();
    const uint32_t count = uint32_t(m_Steps.size());
    // Masks from earlier passes are not cleared: a parent that is reached either rewrites its mask
    // or skips its whole subtree.
    for (uint32_t s = 0; s < count;)
    {
        const Step& step = steps[s];
        switch (step.kind)
        {
        case StepKind::kInput:
            // With ports 0 and 2 chosen the mask is 5; port 1 reads 5 >> 1 & 1 = 0 and its subtree
            // is jumped over.
            if ((chosen[step.parent] >> step.port & 1) == 0)
            {
                s = step.end;
                continue;
            }
            break;
        case StepKind::kEveryInput: chosen[s] = ~uint64_t(0); break;
        case StepKind::kLayerMixer:
        {
            // The inputs' steps follow, each after the subtree of the one before.
            const auto& layers = static_cast<const AnimationLayerMixerPlayable&>(*step.playable);
            uint64_t taken = 0;
            for (uint32_t in = s + 1; in < step.end; in = steps[in].end)
                if (layers.TakesSampleTimesOfLayer(int(steps[in].port), *steps[in].playable))
                    taken |= uint64_t(1) << steps[in].port;
            chosen[s] = taken;
            break;
        }
        case StepKind::kMixer:
        {
            auto& mixer = static_cast<AnimationMixerPlayable&>(*step.playable);
            uint64_t active = 0;
            int activeCount = 0;
            int lastActive = -1;
            for (uint32_t in = s + 1; in < step.end; in = steps[in].end)
            {
                const int port = int(steps[in].port);
                if (!IsActiveInput(mixer.GetInput(port)))
                    continue;
                active |= uint64_t(1) << port;
                ++activeCount;
                lastActive = port;
            }
            if (!mixer.ReadyForSampleTimes(constant, activeCount, lastActive))
            {
                // Not being ready with no active input does not stop the choice from being kept.
                keepable = keepable && activeCount == 0;
                s = step.end;
                continue;
            }
            chosen[s] = active;
            break;
        }
        case StepKind::kClip:
        {
            auto* clip = static_cast<AnimationClipPlayable*>(step.playable);
            clip->AnimationClipPlayable::EvaluateSampleTimes(constant);
            // A ninth clip is still evaluated in this pass, but the choice is then not kept.
            if (m_ChosenClipCount < kMostKeptClips)
                m_ChosenClips[m_ChosenClipCount++] = clip;
            else
                keepable = false;
            break;
        }
        case StepKind::kNothing: break;
        }
        ++s;
    }
    m_Decided = keepable;
    m_DecidedAt = weights;
}
