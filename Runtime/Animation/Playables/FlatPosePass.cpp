#include "Runtime/Animation/Playables/FlatPosePass.h"

#include <typeinfo>

#include "Runtime/Animation/Director/ValueArrayBlend.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"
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

// The most active inputs of a place the pass reads rows for; a place playing more goes through the tree.
constexpr int kMostRows = 8;
}

void FlatPosePass::SetEnabled(bool enabled)
{
    s_FlatPosePassEnabled = enabled;
}

void FlatPosePass::Build(AnimationPlayable& source, const AnimationEvaluationConstant& constant,
                         const AnimationEvaluationOutput& output)
{
    m_BuiltAt = GetPlayableChangeCount();
    m_FullPlaceKept = false;
    m_Source = &source;
    m_Output = &output;
    m_OutputTakesPose = output.humanPose == nullptr && !output.additive;
    m_Values = output.values;
    m_Written = output.written;
    m_Weights = output.weights;
    m_Layers = nullptr;
    m_StateMachine = nullptr;
    m_Places.clear();
    m_Clips.clear();
    // Ports the source gains later add nothing to its pose until something is connected, which is a change.
    if (typeid(source) != typeid(AnimatorControllerPlayable) || source.GetInputCount() != 1)
        return;
    auto* layers = static_cast<AnimatorControllerPlayable&>(source).GetLayerMixer();
    // The layer's blending, mask and output change only with the playable change count.
    if (layers == nullptr || DirectAnimationInput(source, 0) != layers || !layers->PlaysOneOverrideLayer())
        return;
    const AnimationPlayable* stateMachine = DirectAnimationInput(*layers, 0);
    if (!IsPlainMixer(stateMachine))
        return;
    const uint32_t rotationCount = output.values->m_QuaternionCount;
    const auto mapsEveryRotation = [&](const kinetra::ClipBindings& maps) {
        for (uint32_t i = 0; i < rotationCount; ++i)
            if (maps.m_QuaternionMap == nullptr || maps.m_QuaternionMap[i] < 0)
                return false;
        return true;
    };
    for (int i = 0; i < stateMachine->GetInputCount(); ++i)
    {
        const AnimationPlayable* place = DirectAnimationInput(*stateMachine, i);
        if (stateMachine->GetInput(i).playable != nullptr && place == nullptr)
            return;
        const uint32_t first = uint32_t(m_Clips.size());
        bool allClips = IsPlainMixer(place);
        for (int c = 0; allClips && c < place->GetInputCount(); ++c)
        {
            AnimationPlayable* input = DirectAnimationInput(*place, c);
            allClips = input != nullptr && typeid(*input) == typeid(AnimationClipPlayable);
            if (!allClips)
                break;
            auto* clip = static_cast<AnimationClipPlayable*>(input);
            m_Clips.push_back({clip, clip->FindBoundPoseRows(constant), clip->GetClipMaps(),
                               mapsEveryRotation(clip->GetClipMaps()), clip->GetPoseFlags()});
        }
        if (!allClips)
            m_Clips.resize_uninitialized(first);
        const bool played = allClips && place->GetInputCount() > 0;
        m_Places.push_back({allClips ? static_cast<const AnimationMixerPlayable*>(place) : nullptr,
                            played ? &place->GetInput(0) : nullptr, first, uint32_t(m_Clips.size()) - first});
    }
    m_Layers = layers;
    m_StateMachine = static_cast<const AnimationMixerPlayable*>(stateMachine);
}

int FlatPosePass::FindFullPlace() const
{
    if (m_StateMachine->GetInputCount() != int(m_Places.size()))
        return -1;
    int found = -1;
    for (int i = 0; i < m_StateMachine->GetInputCount(); ++i)
        if (IsActiveInput(m_StateMachine->GetInput(i)))
        {
            if (found >= 0)
                return -1;
            found = i;
        }
    return found >= 0 && m_StateMachine->GetInput(found).weight == 1.0f && m_Places[size_t(found)].mixer != nullptr
               ? found
               : -1;
}

int FlatPosePass::KeptFullPlace()
{
    const uint32_t weights = GetPlayableWeightCount();
    if (!m_FullPlaceKept || weights != m_FullPlaceAtWeights)
    {
        m_FullPlace = FindFullPlace();
        m_ActiveInputs.clear();
        if (m_FullPlace >= 0)
        {
            const Place& place = m_Places[size_t(m_FullPlace)];
            if (place.mixer->GetInputCount() == int(place.clipCount))
            {
                for (uint32_t i = 0; i < place.clipCount; ++i)
                    if (IsActiveInput(place.inputs[i]))
                        m_ActiveInputs.push_back(i);
            }
            else
                m_FullPlace = -1;
        }
        m_FullPlaceAtWeights = weights;
        m_FullPlaceKept = true;
    }
    return m_FullPlace;
}

bool FlatPosePass::Run(AnimationPlayable& source, const AnimationEvaluationConstant& constant,
                       AnimationEvaluationOutput& output)
{
    // What the kept clips' rows were found for stays as checked here.
    if (!s_FlatPosePassEnabled || constant.human || constant.constantValues != nullptr)
        return false;
    if (GetPlayableChangeCount() != m_BuiltAt || &source != m_Source || &output != m_Output)
        Build(source, constant, output);
    if (!m_OutputTakesPose || m_StateMachine == nullptr)
        return false;
    const int found = KeptFullPlace();
    if (found < 0)
        return false;
    const Place& place = m_Places[size_t(found)];
    // Every active input's rows, in input order, before anything is written.
    kinetra::DenseRowsSource rows[kMostRows];
    const Clip* clips[kMostRows];
    int count = 0;
    for (const uint32_t input : m_ActiveInputs)
    {
        const PortEntry& entry = place.inputs[input];
        const Clip& clip = m_Clips[place.firstClip + input];
        if (count == kMostRows || entry.playable != clip.playable || clip.rows.samples == nullptr ||
            !clip.playable->LeavesPoseRowsToRead())
            return false;
        const kinetra::clip::DenseClipFrames frames = clip.rows.At(clip.playable->GetSampledValue());
        rows[count] = {frames.first, frames.second, frames.fraction, &clip.maps, entry.weight};
        clips[count++] = &clip;
    }
    // One clip alone at full weight is written rather than accumulated: the tree does that.
    if (count == 0 || (count == 1 && rows[0].weight == 1.0f))
        return false;
    kinetra::ValueArray& values = *m_Values;
    kinetra::ValueArrayMask& written = *m_Written;
    kinetra::ValueArrayWeight& weights = *m_Weights;
    if (count == 2)
    {
        PrepareForPosePass(written, clips[0]->mapsEveryRotation && clips[1]->mapsEveryRotation);
        kinetra::ValueArrayBlendDenseRowPair(rows[0], rows[1], constant.defaultValues, values, written, weights);
    }
    else
    {
        PrepareForPosePass(written, false);
        // In pairs as the mixer accumulates them, the last one alone.
        int r = 0;
        for (; r + 1 < count; r += 2)
            kinetra::ValueArrayAccumulateDenseRowPair(rows[r], rows[r + 1], values, written, weights);
        if (r < count)
            kinetra::ValueArrayAccumulateDenseRows(rows[r].first, rows[r].second, rows[r].fraction, *rows[r].bindings,
                                                   values, written, weights, rows[r].weight);
        kinetra::ValueArrayApplyDefaults(constant.defaultValues, written, weights, values);
    }
    // FinishPoseAccumulation of each clip.
    int32_t flags = 0;
    for (int c = 0; c < count; ++c)
    {
        clips[c]->playable->EndFirstPass();
        flags |= clips[c]->poseFlags;
    }
    if (flags != 0)
        output.flags |= flags;
    m_Layers->SetFirstLayerEvaluatedInPlace();
    return true;
}
