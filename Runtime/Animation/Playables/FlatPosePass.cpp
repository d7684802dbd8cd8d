#include "Runtime/Animation/Playables/FlatPosePass.h"

#include <typeinfo>

#include "Runtime/Animation/Director/ValueArrayBlend.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"

namespace
{
bool s_FlatPosePassEnabled = true;

// The playable at the input when it is an animation playable connected directly, else null.
AnimationPlayable* DirectAnimationInput(const Playable& playable, int port)
{
    Playable* source = playable.GetInput(port).playable;
    return source != nullptr && source->GetKind() == kAnimationPlayableKind ? static_cast<AnimationPlayable*>(source)
                                                                             : nullptr;
}

// Playables whose pose is the mixers' MixInputs, neither more nor less.
bool IsPlainMixer(const AnimationPlayable* playable)
{
    return playable != nullptr && (typeid(*playable) == typeid(AnimationMixerPlayable) ||
                                   typeid(*playable) == typeid(AnimationStateMachineMixerPlayable));
}

bool IsActive(const PortEntry& entry)
{
    return entry.weight > 0.0f && entry.playable != nullptr && !(entry.playable->GetDelay() > 0.0);
}

// The most active inputs of a place the pass reads rows for; a place playing more goes through the tree.
constexpr int kMostRows = 8;
}

void FlatPosePass::SetEnabled(bool enabled)
{
    s_FlatPosePassEnabled = enabled;
}

void FlatPosePass::Build(AnimationPlayable& source)
{
    m_BuiltAt = GetPlayableChangeCount();
    m_Source = &source;
    m_Layers = nullptr;
    m_StateMachine = nullptr;
    m_Places.clear();
    m_FirstClip.clear();
    m_Clips.clear();
    if (typeid(source) != typeid(AnimatorControllerPlayable) || source.GetInputCount() != 1)
        return;
    auto* layers = static_cast<AnimatorControllerPlayable&>(source).GetLayerMixer();
    if (layers == nullptr || DirectAnimationInput(source, 0) != layers || layers->GetInputCount() != 1)
        return;
    const AnimationPlayable* stateMachine = DirectAnimationInput(*layers, 0);
    if (!IsPlainMixer(stateMachine))
        return;
    for (int i = 0; i < stateMachine->GetInputCount(); ++i)
    {
        const AnimationPlayable* place = DirectAnimationInput(*stateMachine, i);
        if (stateMachine->GetInput(i).playable != nullptr && place == nullptr)
            return;
        m_FirstClip.push_back(uint32_t(m_Clips.size()));
        bool allClips = IsPlainMixer(place);
        for (int c = 0; allClips && c < place->GetInputCount(); ++c)
        {
            AnimationPlayable* input = DirectAnimationInput(*place, c);
            allClips = input != nullptr && typeid(*input) == typeid(AnimationClipPlayable);
            if (allClips)
                m_Clips.push_back(static_cast<AnimationClipPlayable*>(input));
        }
        if (!allClips)
            m_Clips.resize_uninitialized(m_FirstClip.back());
        m_Places.push_back(allClips ? static_cast<const AnimationMixerPlayable*>(place) : nullptr);
    }
    m_FirstClip.push_back(uint32_t(m_Clips.size()));
    m_Layers = layers;
    m_StateMachine = static_cast<const AnimationMixerPlayable*>(stateMachine);
}

int FlatPosePass::FindFullPlace() const
{
    if (m_StateMachine->GetInputCount() != int(m_Places.size()))
        return -1;
    int found = -1;
    for (int i = 0; i < m_StateMachine->GetInputCount(); ++i)
        if (IsActive(m_StateMachine->GetInput(i)))
        {
            if (found >= 0)
                return -1;
            found = i;
        }
    return found >= 0 && m_StateMachine->GetInput(found).weight == 1.0f && m_Places[size_t(found)] != nullptr ? found
                                                                                                            : -1;
}

bool FlatPosePass::Run(AnimationPlayable& source, const AnimationEvaluationConstant& constant,
                       AnimationEvaluationOutput& output)
{
    if (!s_FlatPosePassEnabled || constant.human || output.humanPose != nullptr || output.additive)
        return false;
    if (GetPlayableChangeCount() != m_BuiltAt || &source != m_Source)
        Build(source);
    if (m_StateMachine == nullptr || source.GetInputCount() != 1 || !m_Layers->PlaysOneOverrideLayer())
        return false;
    const int place = FindFullPlace();
    if (place < 0)
        return false;
    const AnimationMixerPlayable& mixer = *m_Places[size_t(place)];
    const uint32_t first = m_FirstClip[size_t(place)];
    if (mixer.GetInputCount() != int(m_FirstClip[size_t(place) + 1] - first))
        return false;
    // Every active input's rows, in input order, before anything is written.
    kinetra::DenseRowsSource rows[kMostRows];
    AnimationClipPlayable* clips[kMostRows];
    int count = 0;
    for (int i = 0; i < mixer.GetInputCount(); ++i)
    {
        const PortEntry& entry = mixer.GetInput(i);
        if (!IsActive(entry))
            continue;
        AnimationClipPlayable* clip = m_Clips[first + uint32_t(i)];
        if (count == kMostRows || entry.playable != clip || !clip->FindPoseRows(constant, entry.weight, rows[count]))
            return false;
        clips[count++] = clip;
    }
    // One clip alone at full weight is written rather than accumulated: the tree does that.
    if (count == 0 || (count == 1 && rows[0].weight == 1.0f))
        return false;
    // The output's mask is clear: the pass was prepared.
    kinetra::ValueArray& values = *output.values;
    kinetra::ValueArrayMask& written = *output.written;
    kinetra::ValueArrayWeight& weights = *output.weights;
    if (count == 2)
        kinetra::ValueArrayBlendDenseRowPair(rows[0], rows[1], constant.defaultValues, values, written, weights);
    else
    {
        // In pairs as the mixer accumulates them, the last one alone.
        int r = 0;
        for (; r + 1 < count; r += 2)
            kinetra::ValueArrayAccumulateDenseRowPair(rows[r], rows[r + 1], values, written, weights);
        if (r < count)
            kinetra::ValueArrayAccumulateDenseRows(rows[r].first, rows[r].second, rows[r].fraction, *rows[r].bindings,
                                                   values, written, weights, rows[r].weight);
        kinetra::ValueArrayApplyDefaults(constant.defaultValues, written, weights, values);
    }
    for (int c = 0; c < count; ++c)
        clips[c]->FinishPoseAccumulation(output);
    m_Layers->SetFirstLayerEvaluatedInPlace();
    return true;
}
