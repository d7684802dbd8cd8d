/*
 * Plays one clip as a leaf of the animation tree, in two passes that share state. Bind looks up
 * the clip's curve maps and allocates its sampling memory, which Unbind releases. The first pass
 * (EvaluateRootMotion or EvaluateSampleTimes) fixes m_SampledValue and samples the clip only where
 * it needs the values. The second (EvaluatePose or AccumulatePose) writes or blends the values,
 * sampling then if still necessary, and clears m_FirstPassDone for the next frame.
 * CollectAnimationEvents stands apart from the passes and works from the previous and current
 * times.
 */
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/ClipHumanPose.h"
#include "Runtime/Animation/ClipMotion.h"
#include "Runtime/Animation/Director/EvaluationMemory.h"
#include "Runtime/Animation/Director/StateMachineConstant.h"
#include "Runtime/Animation/Director/ValueArrayBlend.h"
#include "Runtime/Math/Rotations.h"

using namespace kinetra;

namespace
{
constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;
constexpr float kEnterOffset = 1e-6f;
constexpr float kStopTimeSnap = 1e-6f;

// What a clip's maps read: one past the highest curve, and whether any float or integer value is animated.
struct MappedCurves
{
    uint32_t end = 0;
    bool animatedValues = false;
};

MappedCurves FindMappedCurves(const AnimationSet& set, const AnimationSetClip& record)
{
    MappedCurves mapped;
    // A negative map entry means no curve, and a null map reaches nothing. The width is the number
    // of floats a value takes: a position mapped to 6 moves the end to 9.
    const auto reach = [&](const int16_t* map, uint32_t count, uint32_t width) {
        bool any = false;
        for (uint32_t i = 0; i < count && map != nullptr; ++i)
            if (map[i] >= 0)
            {
                mapped.end = std::max(mapped.end, uint32_t(map[i]) + width);
                any = true;
            }
        return any;
    };
    reach(record.positionMap, set.positionCount, 3);
    reach(record.quaternionMap, set.rotationCount, 4);
    reach(record.eulerMap, set.rotationCount, 3);
    reach(record.scaleMap, set.scaleCount, 3);
    // Both calls are made before the results are combined, since a short-circuiting || could leave
    // the integer curves out of the end.
    const bool floats = reach(record.floatMap, set.floatCount, 1);
    const bool integers = reach(record.discreteMap, set.discreteCount, 1);
    mapped.animatedValues = floats || integers;
    return mapped;
}

// The fractional part, in [0, 1).
float Fraction(float value)
{
    // Rounding down keeps negative times running forward through the loop: -0.25 gives 0.75.
    return value - std::floor(value);
}

}

AnimationClipPlayable::AnimationClipPlayable()
{
    SetSettingWord(1);
}

AnimationClipPlayable::~AnimationClipPlayable()
{
    // The base destructor can no longer reach this override, so the sampling memory has to be
    // released here.
    Unbind();
}

void AnimationClipPlayable::SetClip(AnimationClip* clip)
{
    if (clip == m_Clip)
        return;
    m_Clip = clip;
    MarkBindingsDirty(*this);
}

void AnimationClipPlayable::SetTime(double time)
{
    // This has to come before the base call: afterwards GetTime returns the new time, and the step
    // that root motion and events cover would be lost.
    SetAdvancedFromTime(float(GetTime()));
    AnimationPlayable::SetTime(time);
}

float AnimationClipPlayable::ClipLength() const
{
    const float length = m_ClipConstant != nullptr ? m_ClipConstant->m_StopTime - m_ClipConstant->m_StartTime : 0.0f;
    // Callers divide by the length, so a clip that starts and stops at the same time, or no bound
    // clip, counts as one second long.
    return length != 0.0f ? length : 1.0f;
}

inline float AnimationClipPlayable::SampleTime(double time) const
{
    // With start 1, length 2, factor 1 and offsets adding up to 0.25, time 5 gives 2.5 + 0.25 =
    // 2.75. A looping clip keeps 0.75 and samples at 2.5; one that does not loop is clamped to 1
    // and samples at its end, 3.
    float normalized = float(time) / m_Sampling.length * m_TimeFactor + m_Sampling.cycleOffset + m_CycleOffsetAddend;
    if (m_Sampling.loops)
        normalized = Fraction(normalized);
    else
        normalized = std::fmin(std::fmax(normalized, 0.0f), 1.0f);
    return m_Sampling.start + normalized * m_Sampling.length;
}

void AnimationClipPlayable::WriteSamples(const float* samples, AnimationEvaluationOutput& output, EvaluationPass pass) const
{
    if (m_ClipBinding == nullptr)
        return;
    const AnimationSetClip& map = *m_ClipBinding;
    ValueArray& values = *output.values;
    ValueArrayMask& written = *output.written;
    // Values the clip has no curve for keep both their content and their written flag, so whatever
    // the output held before stays.
    for (uint32_t i = 0; i < values.m_FloatCount; ++i)
        if (map.floatMap != nullptr && map.floatMap[i] >= 0)
        {
            values.m_FloatValues[i] = samples[map.floatMap[i]];
            written.m_FloatValues[i] = true;
        }
    for (uint32_t i = 0; i < values.m_IntCount; ++i)
        if (map.discreteMap != nullptr && map.discreteMap[i] >= 0)
        {
            // The conversion truncates toward zero: a sample of 2.9 writes 2.
            values.m_IntValues[i] = int32_t(samples[map.discreteMap[i]]);
            written.m_IntValues[i] = true;
        }
    // The first pass stops after the float and integer values; transforms are written by the pose
    // pass alone.
    if (pass != EvaluationPass::kPose)
        return;
    for (uint32_t i = 0; i < values.m_PositionCount; ++i)
        if (map.positionMap != nullptr && map.positionMap[i] >= 0)
        {
            const float* p = samples + map.positionMap[i];
            values.m_PositionValues[i] = {p[0], p[1], p[2], 0.0f};
            written.m_PositionValues[i] = true;
        }
    for (uint32_t i = 0; i < values.m_ScaleCount; ++i)
        if (map.scaleMap != nullptr && map.scaleMap[i] >= 0)
        {
            const float* s = samples + map.scaleMap[i];
            values.m_ScaleValues[i] = {s[0], s[1], s[2], 0.0f};
            written.m_ScaleValues[i] = true;
        }
    // Through plain pointers: each flag written would otherwise make the offset pointers be read again.
    math::float4* rotations = values.m_QuaternionValues.Get();
    bool* rotationsWritten = written.m_QuaternionValues.Get();
    const int16_t* quaternionMap = map.quaternionMap;
    for (uint32_t i = 0, count = values.m_QuaternionCount; i < count; ++i)
    {
        // A quaternion curve takes precedence: the Euler map is looked at only where no quaternion
        // curve is mapped.
        if (quaternionMap != nullptr && quaternionMap[i] >= 0)
        {
            const float* q = samples + quaternionMap[i];
            rotations[i] = {q[0], q[1], q[2], q[3]};
            rotationsWritten[i] = true;
        }
        else if (map.eulerMap != nullptr && map.eulerMap[i] >= 0)
        {
            const float* e = samples + map.eulerMap[i];
            const int16_t stored = map.eulerOrderMap != nullptr ? map.eulerOrderMap[i] : int16_t(kDefaultRotationOrder);
            // A stored order outside the enum's range, such as -1, falls back to the default
            // instead of being cast to an invalid RotationOrder.
            const RotationOrder order =
                stored >= 0 && stored < kRotationOrderCount ? RotationOrder(stored) : kDefaultRotationOrder;
            const Quaternionf q = EulerToQuaternion(
                Vector3f(e[0] * kDegreesToRadians, e[1] * kDegreesToRadians, e[2] * kDegreesToRadians), order);
            rotations[i] = {q.x, q.y, q.z, q.w};
            rotationsWritten[i] = true;
        }
    }
}

void AnimationClipPlayable::EvaluateRootMotion(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output)
{
    output.flags |= m_HasMotionCurves ? 1 : 0;
    // On this path m_FirstPassDone stays false, so a following EvaluatePose runs this method
    // again.
    if (m_ClipConstant == nullptr || m_Cache == nullptr)
    {
        ResetEvaluationOutput(output);
        if (constant.hasValues || constant.human)
            WriteDefaultValues(constant, output);
        return;
    }
    TakeFirstPassTime();
    // TakeFirstPassTime has just reset m_SamplesTaken, so it is true here only if the samples
    // belong to the current time. When no float or integer value is animated they may not have
    // been taken, and there is nothing to write.
    if (m_SamplesTaken && (constant.hasValues || constant.human))
        WriteSamples(m_Samples->m_Samples, output, EvaluationPass::kRootMotion);
    if (constant.human)
        SampleHumanPose(constant, output);
    if (constant.rootMotion && m_PreviousCache != nullptr)
    {
        // The previous time is sampled into its own cache and output, because m_Samples must go on
        // holding the current time for the pose pass.
        clip::EvaluateClip(*m_ClipConstant->m_Clip, {SampleTime(GetAdvancedFromTime())}, *m_PreviousCache,
                           *m_PreviousSamples);
        clip::EvaluateClipMotion(*m_ClipConstant, MuscleInput(), m_PreviousSamples->m_Samples, m_Samples->m_Samples,
                                 output.motion, constant.human);
    }
    m_FirstPassDone = true;
}

bool AnimationClipPlayable::TakeFirstPassTime()
{
    if (m_ClipConstant == nullptr || m_Cache == nullptr)
        return false;
    // Read without a virtual call: the first pass takes the time of every clip it reaches.
    m_SampledValue = SampleTime(AnimationClipPlayable::GetTime());
    // Samples from an earlier time are stale once m_SampledValue changes; without this reset
    // TakeSamples would return at once and keep them.
    m_SamplesTaken = false;
    if (m_FirstPassReadsSamples)
        TakeSamples();
    // The buffer exists only when Bind saw root motion or a human avatar, and in both cases the
    // first pass reads samples. They are therefore fresh here, provided this stays after
    // TakeSamples.
    if (m_RootMotionBuffer != nullptr)
        *m_RootMotionBuffer = clip::ClipXformFromValues(*m_ClipConstant, m_Samples->m_Samples, 7);
    return true;
}

void AnimationClipPlayable::EvaluateSampleTimes(const AnimationEvaluationConstant&)
{
    if (TakeFirstPassTime())
        m_FirstPassDone = true;
}

void AnimationClipPlayable::EvaluateSampleTimesOf(AnimationClipPlayable* const* clips, uint32_t count)
{
    for (uint32_t c = 0; c < count; ++c)
    {
        AnimationClipPlayable& clip = *clips[c];
        // Bind settled this flag knowing that a cache exists, so the pointer checks can be
        // skipped. Unbind has to clear it together with the cache.
        if (clip.m_FirstPassTakesTimeOnly)
        {
            // TakeFirstPassTime's steps for such a clip.
            clip.m_SampledValue = clip.SampleTime(clip.AnimationClipPlayable::GetTime());
            clip.m_SamplesTaken = false;
            clip.m_FirstPassDone = true;
        }
        else if (clip.TakeFirstPassTime())
            clip.m_FirstPassDone = true;
    }
}

void AnimationClipPlayable::EvaluatePose(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output)
{
    // A pose asked for without a first pass runs one now, so that the sample time is current.
    if (!m_FirstPassDone)
        EvaluateRootMotion(constant, output);
    if (m_ClipConstant != nullptr && m_Samples != nullptr)
    {
        // Does nothing when the first pass already sampled the clip at this time.
        TakeSamples();
        WriteSamples(m_Samples->m_Samples, output, EvaluationPass::kPose);
        if (constant.constantValues != nullptr && constant.constantMask != nullptr)
        {
            // Copied after the samples, so constant values win where their mask is set; merging
            // the mask then marks them as written.
            ValueArrayMaskedCopy(*constant.constantValues, *output.values, *constant.constantMask);
            ValueArrayMaskOr(*constant.constantMask, *output.written);
        }
    }
    if (constant.human)
        WriteHumanPose(constant, output);
    // Left set, the flag would let the next frame's pose reuse this frame's sample time.
    m_FirstPassDone = false;
}

bool AnimationClipPlayable::CanAccumulatePose(const AnimationEvaluationConstant& constant) const
{
    return m_FirstPassDone && CanAccumulateWhileBound(constant);
}

bool AnimationClipPlayable::CanAccumulateWhileBound(const AnimationEvaluationConstant& constant) const
{
    return m_ClipConstant != nullptr && m_Samples != nullptr && m_ClipBinding != nullptr && !constant.human &&
           constant.constantValues == nullptr && !m_HasEulerCurves;
}

bool AnimationClipPlayable::FindPoseRows(const AnimationEvaluationConstant& constant, float weight,
                                         DenseRowsSource& rows) const
{
    // Once samples have been taken, reading them is enough, and the rows are not looked up again.
    if (!LeavesPoseRowsToRead())
        return false;
    const clip::DenseClipFrames frames = FindBoundPoseRows(constant).At(m_SampledValue);
    // The rows are filled in even when the result is false, so a caller may use them only after
    // true.
    rows = {frames.first, frames.second, frames.fraction, &m_ClipMaps, weight};
    return frames.first != nullptr;
}

clip::DenseClipRows AnimationClipPlayable::FindBoundPoseRows(const AnimationEvaluationConstant& constant) const
{
    return CanAccumulateWhileBound(constant) && m_MapsDenseCurvesOnly
               ? clip::FindDenseClipRows(m_ClipConstant->m_Clip->m_DenseClip)
               : clip::DenseClipRows{};
}

void AnimationClipPlayable::FinishPoseAccumulation(AnimationEvaluationOutput& output)
{
    // The first pass's flag, as a scratch output would carry it into the sums.
    output.flags |= GetPoseFlags();
    EndFirstPass();
}

bool AnimationClipPlayable::AccumulatePose(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output,
                                           float weight)
{
    // Refusing leaves the output and the first pass's state untouched, so the caller can still use
    // EvaluatePose for this frame.
    if (!CanAccumulatePose(constant))
        return false;
    // Straight from the clip's rows when nothing sampled the clip yet.
    DenseRowsSource rows;
    if (FindPoseRows(constant, weight, rows))
        ValueArrayAccumulateDenseRows(rows.first, rows.second, rows.fraction, *rows.bindings, *output.values,
                                      *output.written, *output.weights, weight);
    else
    {
        // Reached when the clip was already sampled or when its mapped curves cannot all be read
        // from dense rows.
        TakeSamples();
        ValueArrayAccumulateSamples(m_Samples->m_Samples, m_ClipMaps, *output.values,
                                    *output.written, *output.weights, weight);
    }
    FinishPoseAccumulation(output);
    return true;
}

void AnimationClipPlayable::TakeSamples()
{
    // m_ClipConstant needs no check of its own: Bind sets it before creating the cache, and Unbind
    // clears both.
    if (m_SamplesTaken || m_Cache == nullptr || m_Samples == nullptr)
        return;
    clip::EvaluateClip(*m_ClipConstant->m_Clip, {m_SampledValue}, *m_Cache, *m_Samples);
    m_SamplesTaken = true;
}

clip::ClipMuscleInput AnimationClipPlayable::MuscleInput() const
{
    clip::ClipMuscleInput input;
    const float length = ClipLength();
    // Times are passed in clip lengths, not seconds, and are not wrapped here: 3 seconds into a 2
    // second clip is 1.5.
    input.m_Time = float(GetTime()) / length;
    input.m_PreviousTime = GetAdvancedFromTime() / length;
    input.m_Speed = m_TimeFactor;
    input.m_Mirror = m_Mirror;
    input.m_CycleOffset = m_ClipConstant->m_CycleOffset + m_CycleOffsetAddend;
    return input;
}

void AnimationClipPlayable::WriteHumanPose(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output) const
{
    // Set before the null check, so the flags reach an output that has no human pose to fill.
    output.flags |= m_OutputFlags;
    if (output.humanPose == nullptr)
        return;
    // Without a clip the body stands in its default pose rather than collapsing onto the root.
    if (m_ClipConstant == nullptr || m_Samples == nullptr)
    {
        WriteDefaultHumanPose(constant, output);
        return;
    }
    SampleHumanPose(constant, output);
}

void AnimationClipPlayable::SampleHumanPose(const AnimationEvaluationConstant& constant,
                                            AnimationEvaluationOutput& output) const
{
    if (output.humanPose == nullptr)
        return;
    // A clip without root curves leaves the body where the default pose holds it.
    math::xform root;
    // With neither a root buffer in use nor a default pose, the root keeps the value math::xform
    // constructs.
    if (m_HasRootCurves && m_RootMotionBuffer != nullptr)
        root = *m_RootMotionBuffer;
    else if (constant.defaultHumanPose != nullptr)
        root = constant.defaultHumanPose->m_RootX;
    clip::EvaluateClipHumanPose(*m_ClipConstant, MuscleInput(), m_Samples->m_Samples, root, *output.humanPose);
}

void AnimationClipPlayable::CollectClips(dynamic_array<AnimationClip*>& clips)
{
    if (m_Clip != nullptr)
        clips.push_back(m_Clip);
    AnimationPlayable::CollectClips(clips);
}

void AnimationClipPlayable::CollectClipPlayables(dynamic_array<AnimationClipPlayable*>& playables)
{
    // Added even when no clip is set, unlike in CollectClips, so users of the list have to allow
    // for a null GetClip.
    playables.push_back(this);
    AnimationPlayable::CollectClipPlayables(playables);
}

void AnimationClipPlayable::CollectAnimationEvents(dynamic_array<AnimationEventRecord>& events, float weight)
{
    if (m_Clip == nullptr || m_ClipConstant == nullptr || m_Clip->GetEvents().empty())
        return;
    // Compared with the weight of the previous collection: 0 to 0.5 enters, 0.5 to 0 leaves.
    // Leaving still yields one last record, with weight 0; a weight that stays 0 yields none.
    const bool entering = weight > 0.0f && m_LastEventWeight == 0.0f;
    const bool leaving = weight == 0.0f && m_LastEventWeight > 0.0f;
    m_LastEventWeight = weight;
    if (weight > 0.0f || entering || leaving)
    {
        AnimationEventRecord record;
        record.clip = m_Clip;
        record.stateInfo = m_StateInfo;
        record.clipInstanceID = m_Clip->GetInstanceID();
        record.weight = weight;
        record.speed = (m_StateConstant != nullptr ? m_StateInfo.speedMultiplier : 1.0f) * m_TimeFactor;
        const float length = ClipLength();
        // An explicit range, in use once its start is not negative, replaces the span derived from
        // the playable's times; the default of -1 selects the derived one.
        if (m_EventFrom >= 0.0f)
        {
            record.from = m_EventFrom;
            record.to = m_EventTo;
        }
        else
        {
            // Through the clip's loop: the span starts inside the clip and
            // reaches past its end by the loops the frame completed.
            const float from = GetAdvancedFromTime() / length;
            const float to = float(GetTime()) / length;
            const bool loop = m_ClipConstant->m_LoopTime;
            const float fromCycles = loop ? std::floor(from) : 0.0f;
            const float toCycles = loop ? std::floor(to) : 0.0f;
            record.from = (loop ? Fraction(from) : std::fmin(std::fmax(from, 0.0f), 1.0f)) * length;
            record.to = (loop ? Fraction(to) : std::fmin(std::fmax(to, 0.0f), 1.0f)) * length;
            // A looping 2 second clip going from 1.5 to 4.5 seconds starts at 1.5 and ends at 0.5
            // in its loop; two completed loops add 4, giving 1.5 to 4.5. Played backwards from 2.5
            // to 1.5, it starts at 0.5 and ends at 1.5 - 2 = -0.5.
            if (toCycles > fromCycles && record.speed > 0.0f)
                record.to += length * (toCycles - fromCycles);
            else if (toCycles < fromCycles && record.speed < 0.0f)
                record.to -= length * (fromCycles - toCycles);
        }
        // Moves the start slightly against the direction of play, so the exact time of entry lies
        // inside the span.
        if (entering)
            record.from -= record.speed >= 0.0f ? kEnterOffset : -kEnterOffset;
        if (leaving)
            EndSpanAtStateExit(record);
        events.push_back(record);
    }
    AnimationPlayable::CollectAnimationEvents(events, weight);
}

void AnimationClipPlayable::EndSpanAtStateExit(AnimationEventRecord& record) const
{
    // Only a looping clip timed by a state machine is cut short; any other keeps the span already
    // worked out.
    if (!m_ClipConstant->m_LoopTime || m_StateConstant == nullptr || m_StateMemory == nullptr)
        return;
    const float length = ClipLength();
    // Where the transition started, in the clip's first loop; a start on a loop's end stays at that end.
    float end = Fraction(m_StateMemory->m_TransitionStartTime) * length;
    if (end == 0.0f)
        end += length;
    // A fixed transition lasts seconds, any other a share of the clip's length. In a 2 second
    // clip, a start at 0.75 is 1.5 seconds; a duration of 0.25 ends at 1.75 if fixed, and
    // otherwise at 2.
    end += m_StateMemory->m_TransitionDuration * (m_StateMemory->m_FixedTransition ? 1.0f : length);
    // Rounding can leave the end just beside the loop's end; snapping it makes the exact
    // comparison with zero below work.
    if (std::fabs(end - length) < kStopTimeSnap)
        end = length;
    // The span is only ever shortened: an end beyond the frame's own leaves the record as it is.
    if (end > record.to)
        return;
    record.to = end;
    // A span ending exactly on a loop's end does not reach the start of the loop after it.
    if (Fraction(end / length) == 0.0f)
        record.fireAtEnd = false;
    // A frame that began after the transition's end gets an empty span instead of a reversed one:
    // 1.9 to 1.75 becomes 1.75 to 1.75.
    if (record.to < record.from)
        record.from = record.to;
}

void AnimationClipPlayable::Bind(const AnimationEvaluationConstant& constant)
{
    // Cleared even if the playable is already bound, so that a time taken before this call is not
    // used after it.
    m_FirstPassDone = false;
    // A bound playable keeps its maps and memory, so a clip changed by SetClip takes effect only
    // after Unbind and a new Bind.
    if (IsBound() || m_Clip == nullptr)
    {
        AnimationPlayable::Bind(constant);
        return;
    }
    const AnimationSetClip* record = constant.FindClip(m_Clip);
    const clip::ClipMuscleConstant* muscle = m_Clip->GetMuscleClip();
    // If the constant does not list the clip or it has no muscle data, m_ClipConstant is not set
    // here and the passes fall back to default values.
    if (record != nullptr && muscle != nullptr && !muscle->m_Clip.IsNull())
    {
        m_ClipConstant = muscle;
        // Starting from zero makes the first collection with a positive weight count as entering.
        m_LastEventWeight = 0.0f;
        m_HasRootCurves = clip::HasRootCurves(*muscle);
        m_HasMotionCurves = clip::HasMotionCurves(*muscle);
        m_ClipBinding = record;
        m_ClipMaps = GetClipBindings(*record);
        m_HasEulerCurves = false;
        const uint32_t rotations = constant.bindings->animationSet->rotationCount;
        for (uint32_t i = 0; i < rotations && record->eulerMap != nullptr; ++i)
            m_HasEulerCurves = m_HasEulerCurves || record->eulerMap[i] >= 0;
        const clip::Clip& clip = *muscle->m_Clip;
        const MappedCurves mapped = FindMappedCurves(*constant.bindings->animationSet, *record);
        m_FirstPassReadsSamples = constant.rootMotion || constant.human || (constant.hasValues && mapped.animatedValues);
        // Without streamed curves, the indices below the dense count are dense curves. The mapped
        // end is one past the last index, so equality still fits: a position at 7 ends at 10 and
        // needs 10 dense curves.
        m_MapsDenseCurvesOnly = clip.m_StreamedClip.curveCount == 0 && mapped.end <= clip.m_DenseClip.m_CurveCount;
        const int32_t curves =
            constant.useBindingCurveCount ? record->usedCurveCount : int32_t(clip::GetClipCurveCount(*muscle));
        m_Cache = clip::CreateClipMemory(clip, curves, m_Allocator);
        m_Samples = clip::CreateClipOutput(clip, m_Allocator);
        // Only these cases need a second sample set for the previous time and a place to keep the
        // root; other bindings save the memory.
        if (constant.rootMotion || constant.human)
        {
            m_PreviousCache = clip::CreateClipMemory(clip, curves, m_Allocator);
            m_PreviousSamples = clip::CreateClipOutput(clip, m_Allocator);
            m_RootMotionBuffer = m_Allocator.Construct<math::xform>();
        }
        // Has to follow the allocations above, because it tests the cache and the root buffer they
        // create.
        m_FirstPassTakesTimeOnly = m_Cache != nullptr && !m_FirstPassReadsSamples && m_RootMotionBuffer == nullptr;
        // ClipLength reads m_ClipConstant, set earlier in this block, and never returns zero, so
        // SampleTime can divide by the stored length.
        m_Sampling = {muscle->m_StartTime, ClipLength(), muscle->m_CycleOffset, muscle->m_LoopTime};
    }
    AnimationPlayable::Bind(constant);
}

void AnimationClipPlayable::Unbind()
{
    if (IsBound())
    {
        clip::DestroyClipMemory(m_Cache, m_Allocator);
        clip::DestroyClipOutput(m_Samples, m_Allocator);
        clip::DestroyClipMemory(m_PreviousCache, m_Allocator);
        clip::DestroyClipOutput(m_PreviousSamples, m_Allocator);
        if (m_RootMotionBuffer != nullptr)
            m_Allocator.Deallocate(m_RootMotionBuffer);
        // The passes test these pointers to tell whether there is a clip to sample, so none may
        // outlive the memory just released.
        m_Cache = nullptr, m_Samples = nullptr, m_PreviousCache = nullptr, m_PreviousSamples = nullptr;
        m_RootMotionBuffer = nullptr;
        m_SamplesTaken = false;
        m_FirstPassTakesTimeOnly = false;
        m_ClipConstant = nullptr;
        m_ClipBinding = nullptr;
    }
    AnimationPlayable::Unbind();
}

Object* AnimationClipPlayable::GetAsset() const
{
    return m_Clip;
}
