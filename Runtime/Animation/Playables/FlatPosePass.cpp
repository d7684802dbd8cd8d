#include "Runtime/Animation/Playables/FlatPosePass.h"

#include <bit>
#include <cstring>
#include <typeinfo>

#include "Runtime/Animation/Director/ControllerConstant.h"
#include "Runtime/Animation/Director/EvaluationMemory.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"

namespace
{
bool s_FlatPosePassEnabled = true;
bool s_StoreInBonesAllowed = true;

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

// Where a pair that stores its rotations in the bones puts their flags and weights. Nothing reads the output's
// rotations, their flags or their weights after such a pass (every later pass that reads a rotation's flag writes or
// clears it first), so the output keeps them as they were; the thread's own lines, which stay in its cache, take the
// blend's stores instead.
struct UnreadRotationMarks
{
    bool written[TransformRotationRun::kMostRotations];
    float weights[TransformRotationRun::kMostRotations];
};
thread_local UnreadRotationMarks t_UnreadRotationMarks;
}

void FlatPosePass::SetEnabled(bool enabled)
{
    s_FlatPosePassEnabled = enabled;
}

void FlatPosePass::SetStoreInBonesAllowed(bool allowed)
{
    s_StoreInBonesAllowed = allowed;
}

void FlatPosePass::Build(AnimationPlayable& source, const AnimationEvaluationConstant& constant,
                         const AnimationEvaluationOutput& output)
{
    m_BuiltAt = GetPlayableChangeCount();
    m_BlendKept = false;
    m_Source = &source;
    m_Output = &output;
    m_OutputTakesPose = output.humanPose == nullptr && !output.additive;
    const kinetra::ValueArray& values = *output.values;
    m_OutputHasOtherKinds = (values.m_PositionCount | values.m_ScaleCount | values.m_FloatCount | values.m_IntCount) != 0;
    m_Values = output.values;
    m_Written = output.written;
    m_Weights = output.weights;
    m_Defaults = constant.defaultValues;
    m_DefaultRotations = kinetra::DefaultRotations(constant.defaultValues);
    m_Layers = nullptr;
    m_LayersMarkedInPlace = false;
    m_StateMachine = nullptr;
    m_LayerInTransition = nullptr;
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
    // An earlier clip of the place whose quaternion map equals the clip's.
    const auto sameRotationMap = [&](uint32_t first, const int16_t* map) -> const int16_t* {
        for (uint32_t c = first; c < m_Clips.size(); ++c)
        {
            const int16_t* other = m_Clips[c].maps.m_QuaternionMap;
            if (other != nullptr && map != nullptr && std::memcmp(other, map, rotationCount * sizeof(int16_t)) == 0)
                return other;
        }
        return map;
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
            kinetra::ClipBindings maps = clip->GetClipMaps();
            maps.m_QuaternionMap = sameRotationMap(first, maps.m_QuaternionMap);
            m_Clips.push_back({clip, clip->FindBoundPoseRows(constant), maps,
                               kinetra::MapsEveryRotation(maps, rotationCount), clip->GetPoseFlags()});
        }
        if (!allClips)
            m_Clips.resize_uninitialized(first);
        const bool played = allClips && place->GetInputCount() > 0;
        m_Places.push_back({allClips ? static_cast<const AnimationMixerPlayable*>(place) : nullptr,
                            played ? &place->GetInput(0) : nullptr, first, uint32_t(m_Clips.size()) - first});
    }
    m_Layers = layers;
    m_StateMachine = static_cast<const AnimationMixerPlayable*>(stateMachine);
    const auto& controller = static_cast<const AnimatorControllerPlayable&>(source);
    const kinetra::ControllerConstant* controllerConstant = controller.GetConstant();
    if (const kinetra::ControllerMemory* memory = controller.GetMemory();
        memory != nullptr && controllerConstant != nullptr && controllerConstant->m_LayerCount == 1)
        if (const uint32_t machine = controllerConstant->m_LayerArray[0]->m_StateMachineIndex;
            machine < memory->m_StateMachineCount)
            m_LayerInTransition = &memory->m_StateMachineMemory[machine].Get()->m_InTransition;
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

FlatPosePass::Blend FlatPosePass::KeptBlend()
{
    const uint32_t weights = GetPlayableWeightCount();
    if (!m_BlendKept || weights != m_BlendAtWeights)
    {
        FindPlayed();
        m_BlendAtWeights = weights;
        m_BlendKept = true;
    }
    return m_Blend;
}

void FlatPosePass::FindPlayed()
{
    m_Blend = Blend::kLeftToTheTree;
    m_BonesFollowCurves = false;
    m_BonesCheckedFor = 0;
    m_Played.clear();
    const int found = m_OutputTakesPose && m_StateMachine != nullptr ? FindFullPlace() : -1;
    if (found < 0)
        return;
    const Place& place = m_Places[size_t(found)];
    if (place.mixer->GetInputCount() != int(place.clipCount))
        return;
    int32_t poseFlags = 0;
    bool everyRotation = true;
    for (uint32_t i = 0; i < place.clipCount; ++i)
        if (IsActiveInput(place.inputs[i]))
        {
            const Clip& clip = m_Clips[place.firstClip + i];
            if (m_Played.size() == kMostRows || clip.rows.samples == nullptr)
                return;
            m_Played.push_back({clip.playable, clip.rows, &clip.maps, clip.maps.m_QuaternionMap, &place.inputs[i],
                                clip.mapsEveryRotation});
            poseFlags |= clip.poseFlags;
            everyRotation = everyRotation && clip.mapsEveryRotation;
        }
    // One clip alone at full weight is written rather than accumulated: the tree does that.
    if (m_Played.empty() || (m_Played.size() == 1 && m_Played[0].input->weight == 1.0f))
        return;
    m_PlayedPoseFlags = poseFlags;
    m_PairOverwritesRotations = everyRotation;
    m_Blend = m_Played.size() == 2 ? Blend::kPair : Blend::kInPairs;
    if (m_Blend != Blend::kPair)
        return;
    const Played& first = m_Played[0];
    const Played& second = m_Played[1];
    m_PairTimedAlike = first.rows.TimedAs(second.rows);
    m_PairRotationsThroughOneMap = everyRotation && !m_OutputHasOtherKinds && first.rotationMap == second.rotationMap;
    m_PairTarget = kinetra::FindDenseRotationPairTarget(*m_Values, *m_Written, *m_Weights);
}

// Inlined: each pass reads every played clip.
[[gnu::always_inline]] inline kinetra::DenseRowsSource FlatPosePass::RowsAt(const Played& played,
                                                                            const kinetra::clip::DenseFramePair& frames)
{
    const kinetra::clip::DenseClipFrames rows = played.rows.RowsOf(frames);
    return {rows.first, rows.second, rows.fraction, played.maps, played.input->weight, played.mapsEveryRotation};
}

[[gnu::always_inline]] inline bool FlatPosePass::ReadRows(const Played& played, kinetra::DenseRowsSource& rows)
{
    if (!played.playable->LeavesPoseRowsToRead())
        return false;
    rows = RowsAt(played, played.rows.FramesAt(played.playable->GetSampledValue()));
    return true;
}

bool FlatPosePass::RotationsReadAfterPass() const
{
    // Only an interruption captures the pose the output holds, and the next step interrupts only a transition that
    // runs now.
    return m_LayerInTransition == nullptr || *m_LayerInTransition;
}

// Inlined: the common blend.
[[gnu::always_inline]] inline bool FlatPosePass::RunPair(const AnimationEvaluationConstant& constant,
                                                         const TransformRotationRun& bones)
{
    const Played& a = m_Played[0];
    const Played& b = m_Played[1];
    if (!a.playable->LeavesPoseRowsToRead() || !b.playable->LeavesPoseRowsToRead())
        return false;
    const float timeA = a.playable->GetSampledValue();
    const float timeB = b.playable->GetSampledValue();
    const kinetra::clip::DenseFramePair framesA = a.rows.FramesAt(timeA);
    // The same arithmetic on the same bits: the same frames.
    const kinetra::clip::DenseFramePair framesB =
        m_PairTimedAlike && std::bit_cast<uint32_t>(timeA) == std::bit_cast<uint32_t>(timeB)
            ? framesA
            : b.rows.FramesAt(timeB);
    const kinetra::DenseRowsSource first = RowsAt(a, framesA);
    const kinetra::DenseRowsSource second = RowsAt(b, framesB);
    if (m_PairRotationsThroughOneMap)
    {
        const kinetra::math::float4* defaults = constant.defaultValues == m_Defaults
                                                    ? m_DefaultRotations
                                                    : kinetra::DefaultRotations(constant.defaultValues);
        if (s_StoreInBonesAllowed && bones.count == m_PairTarget.count && !RotationsReadAfterPass())
        {
            kinetra::DenseRotationPairTarget target = m_PairTarget;
            target.written = t_UnreadRotationMarks.written;
            target.weights = t_UnreadRotationMarks.weights;
            if (bones.foundBy != m_BonesCheckedFor)
            {
                m_BonesFollowCurves = kinetra::BonesFollowCurves(bones, a.rotationMap);
                m_BonesCheckedFor = bones.foundBy;
            }
            m_StoredInBones = kinetra::ValueArrayBlendDenseRotationPairIntoBones(
                first, second, a.rotationMap, defaults, target, bones, m_BonesFollowCurves);
            m_RotationsInBones = true;
        }
        else
            kinetra::ValueArrayBlendDenseRotationPair(first, second, a.rotationMap, defaults,
                                                      m_PairTarget);
    }
    else
    {
        // Nothing to clear where the pair writes every flag.
        if (!m_PairOverwritesRotations || m_OutputHasOtherKinds)
            PrepareForPosePass(*m_Written, m_PairOverwritesRotations);
        kinetra::ValueArrayBlendDenseRowPair(first, second, constant.defaultValues, *m_Values, *m_Written,
                                             *m_Weights);
    }
    // FinishPoseAccumulation of each clip.
    a.playable->EndFirstPass();
    b.playable->EndFirstPass();
    return true;
}

// Apart from Run: the common pair runs without its room for every played clip's rows.
[[gnu::noinline]] bool FlatPosePass::RunInPairs(const AnimationEvaluationConstant& constant)
{
    kinetra::ValueArray& values = *m_Values;
    kinetra::ValueArrayMask& written = *m_Written;
    kinetra::ValueArrayWeight& weights = *m_Weights;
    // Every played clip's rows before anything is written.
    kinetra::DenseRowsSource rows[kMostRows];
    const size_t count = m_Played.size();
    for (size_t r = 0; r < count; ++r)
        if (!ReadRows(m_Played[r], rows[r]))
            return false;
    PrepareForPosePass(written, false);
    // In pairs as the mixer accumulates them, the last one alone.
    size_t r = 0;
    for (; r + 1 < count; r += 2)
        kinetra::ValueArrayAccumulateDenseRowPair(rows[r], rows[r + 1], values, written, weights);
    if (r < count)
        kinetra::ValueArrayAccumulateDenseRows(rows[r].first, rows[r].second, rows[r].fraction, *rows[r].bindings,
                                               values, written, weights, rows[r].weight);
    kinetra::ValueArrayApplyDefaults(constant.defaultValues, written, weights, values);
    // FinishPoseAccumulation of each clip.
    for (const Played& played : m_Played)
        played.playable->EndFirstPass();
    return true;
}

void FlatPosePass::FinishPass(AnimationEvaluationOutput& output)
{
    if (m_PlayedPoseFlags != 0)
        output.flags |= m_PlayedPoseFlags;
    // Set once, and again only after a clear: the mixer's line is then neither read nor written.
    const uint32_t clears = AnimationLayerMixerPlayable::GetInPlaceClearCount();
    if (m_LayersMarkedInPlace && clears == m_LayersMarkedAt)
        return;
    m_Layers->SetFirstLayerEvaluatedInPlace();
    m_LayersMarkedInPlace = true;
    m_LayersMarkedAt = clears;
}

// Inlined: a pair's calls ask for two records without counting them.
[[gnu::always_inline]] inline void FlatPosePass::PrefetchPlayed(size_t count, int stage) const
{
    const Played* played = m_Played.data();
    if (stage == 0)
    {
        // A record a line.
        for (size_t p = 0; p < count; ++p)
            __builtin_prefetch(&played[p]);
        __builtin_prefetch(m_LayerInTransition);
        return;
    }
    for (size_t p = 0; p < count; ++p)
    {
        __builtin_prefetch(played[p].playable->GetSteadyLine(), 1);
        __builtin_prefetch(played[p].input);
    }
    if (!m_BonesFollowCurves)
        __builtin_prefetch(played[0].rotationMap);
}

void FlatPosePass::Prefetch(int stage) const
{
    if (m_Blend == Blend::kPair)
        PrefetchPlayed(2, stage);
    else if (m_Blend == Blend::kInPairs)
        PrefetchPlayed(m_Played.size(), stage);
}

bool FlatPosePass::Run(AnimationPlayable& source, const AnimationEvaluationConstant& constant,
                       AnimationEvaluationOutput& output, const TransformRotationRun& bones)
{
    m_RotationsInBones = false;
    // What the kept clips' rows were found for stays as checked here.
    if (!s_FlatPosePassEnabled || constant.human || constant.constantValues != nullptr)
        return false;
    if (GetPlayableChangeCount() != m_BuiltAt || &source != m_Source || &output != m_Output)
        Build(source, constant, output);
    const Blend blend = KeptBlend();
    if (blend == Blend::kLeftToTheTree || !(blend == Blend::kPair ? RunPair(constant, bones) : RunInPairs(constant)))
        return false;
    FinishPass(output);
    return true;
}
