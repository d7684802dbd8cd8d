/*
 * Plays one clip for an Animation: it advances time, fires the clip events passed on the way and
 * moves the blend weight. Two times are kept, an unwrapped m_Time that keeps adding up and an
 * m_WrappedTime folded into the clip's range by the wrap mode. Init comes first, then
 * UpdateAnimation runs once per step and ends with the fade. The seek state links the setters to
 * FireEvents: a jump in time or a change of direction requests a new event search, and FireEvents
 * also uses it to notice that a handler interfered.
 */
#include "Runtime/Animation/AnimationState.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationScriptingClasses.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/Backend/ScriptingLookup.h"

namespace
{
constexpr float kStateInfinity = std::numeric_limits<float>::infinity();
// Stands in for 1 / length when a fade is too short to divide by its length, or when there is no
// distance left to fade.
constexpr float kInstantFadeSpeed = 100000.0f;
constexpr float kShortestStateFade = 0.001f;
// Just above the sampling threshold (bit pattern 0x38D1ECC8).
constexpr float kFinalSampleWeight = 0.000100100006f;

int Sign(float value)
{
    return value > 0.0f ? 1 : (value < 0.0f ? -1 : 0);
}
}

AnimationState::AnimationState() = default;

AnimationState::~AnimationState()
{
    // Each step cuts one tie to this object: the curve table if owned, the clip's list of states,
    // and the managed wrapper, which may live on and must not keep a pointer to freed memory.
    ReleaseCurves();
    m_ClipNode.Unlink();
    if (ScriptingObjectPtr wrapper = m_ManagedWrapper.GetTarget())
        ScriptingObjectSetCachedPtr(wrapper, nullptr);
    m_ManagedWrapper.Release();
}

// Needs a clip. The range is copied into the state, so a changed clip has to be read again, as
// OnClipChanged does.
void AnimationState::ReadClipRange()
{
    const CurveRange range = m_Clip->GetRange();
    m_RangeStart = range.start;
    m_RangeStop = range.stop;
    if (m_Clip->GetEvents().empty())
        m_Flags &= uint16_t(~kHasEvents);
    else
        m_Flags |= kHasEvents;
}

void AnimationState::Init(const core::string& name, AnimationClip* clip, int32_t wrapMode, bool isClone,
                          double globalTime)
{
    m_Clip = clip;
    if (isClone)
        m_Flags |= kIsClone;
    else
        m_Flags &= uint16_t(~kIsClone);
    if (clip != nullptr)
    {
        // The node can be in one list at a time, so it leaves the former clip's list before
        // joining the new one.
        m_ClipNode.Unlink();
        m_ClipNode.owner = this;
        clip->GetAnimationStates().PushBack(m_ClipNode);
        m_Name = name;
        ReadClipRange();
    }
    m_BlendMode = kBlendModeBlend;
    m_Weight = 0.0f;
    m_Time = 0.0;
    m_FadeOutLength = 0.0f;
    m_Layer = 0;
    m_EventIndex = -1;
    m_LastGlobalTime = globalTime;
    m_Speed = m_SyncedSpeed = 1.0f;
    // Drops enabled, fading and the other play flags from earlier use, and keeps curve ownership,
    // the event and clone flags set above, and the top five bits.
    m_Flags = uint16_t((m_Flags & (kOwnsCurves | kHasEvents | kIsClone | 0xF800u)) | kSeekNeeded);
    // Has to come after the range and the speed are set, because the wrapped time and the stop
    // time are computed from them.
    SetWrapMode(wrapMode);
    m_Time = 0.0;
    m_WrappedTime = WrapTime(0.0f);
    SetSeekState(kSeekNeeded);
    m_DirtyMask = kDirtyRebindCurves | kDirtyResortStates;
}

// The range includes its start but not its stop. With a range of 1 to 3, a time of 4.5 becomes 3
// when clamped, 2.5 in a loop (3.5 past the start, less one length of 2), and 1.5 in ping-pong
// (1.5 back from the stop). The default mode returns the time unchanged.
float AnimationState::WrapTime(float t) const
{
    const float s = m_RangeStart;
    const float e = m_RangeStop;
    const float length = e - s;
    if (t >= s && t < e)
        return t;
    const float bound = t >= e ? e : s;
    switch (m_WrapMode)
    {
    case kWrapOnce:
    case kWrapClampForever:
        return bound;
    case kWrapLoop:
        return s + ((t - s) - length * std::floor((t - s) / length));
    case kWrapPingPong:
    {
        const float twice = 2.0f * length;
        return s + (length - std::fabs(((t - s) - twice * std::floor((t - s) / twice)) - length));
    }
    default:
        return t;
    }
}

// The old event index means nothing after a jump, so the next FireEvents searches again from the
// new time. Called from an event handler, this also makes the running FireEvents give up.
void AnimationState::SetTime(float t)
{
    m_Time = t;
    m_WrappedTime = WrapTime(t);
    SetSeekState(kSeekNeeded);
}

// Only the default and once modes end by themselves, at the range edge playback is heading for.
// For the others an infinite stop time means no end is reached.
void AnimationState::UpdateStopTime()
{
    if (m_WrapMode == kWrapDefault || m_WrapMode == kWrapOnce)
        m_StopTime = m_Speed < 0.0f ? m_RangeStart : m_RangeStop;
    else
        m_StopTime = m_Speed >= 0.0f ? kStateInfinity : -kStateInfinity;
}

void AnimationState::SetWrapMode(int32_t mode)
{
    m_WrapMode = mode;
    m_WrappedTime = WrapTime(float(m_Time));
    UpdateStopTime();
}

// Counts whole range lengths since the range start, rounding down. The cast cuts towards zero, so
// negative values are lowered first: -0.25 becomes about -1.25 and gives -1. In ping-pong, even
// numbers run towards the stop and odd ones back to the start.
int32_t AnimationState::HalfCycleOf(double time) const
{
    const float q = float((time - double(m_RangeStart)) / double(m_RangeStop - m_RangeStart));
    return int32_t(q >= 0.0f ? q : q - 0.99999994f);
}

void AnimationState::SetSpeed(float s)
{
    // The event that paused playback has already fired but is still the current one. Resuming
    // steps past it in the direction of clip time, which in ping-pong is reversed on odd half
    // cycles; otherwise it would fire twice.
    if (GetSeekState() == kSeekPausedAtEvent)
    {
        if (s != 0.0f)
        {
            int direction = Sign(s);
            if (m_WrapMode == kWrapPingPong && (HalfCycleOf(m_Time) & 1) != 0)
                direction = -direction;
            SetSeekState(kSeekNormal);
            m_EventIndex += direction > 0 ? 1 : -1;
        }
    }
    else if (Sign(s) != Sign(m_Speed))
    {
        // A new sign means the next event lies on the other side. A change of magnitude alone
        // keeps the event index.
        SetSeekState(kSeekNeeded);
    }
    m_Speed = m_SyncedSpeed = s;
    UpdateStopTime();
}

void AnimationState::SetEnabled(bool enabled)
{
    // Checked before the flag is set, so that only a change from disabled to enabled restarts the
    // clock. Without it the first step would play all the time spent disabled.
    if (enabled && !IsEnabled())
        m_LastGlobalTime = GetTimeManager().GetCurTime();
    if (enabled)
        m_Flags |= kEnabled;
    else
        m_Flags &= uint16_t(~kEnabled);
}

void AnimationState::Stop()
{
    // Reads the enabled flag before it is cleared below, so a state that was already stopped is
    // not marked again.
    if (IsEnabled() && IsAutoCleanup())
        m_Flags |= kDestructionPending;
    m_Flags &= uint16_t(~(kEnabled | kFading | kStopWhenFaded));
    m_Time = 0.0;
    m_WrappedTime = WrapTime(0.0f);
    SetSeekState(kSeekNeeded);
}

void AnimationState::SetupFade(bool stopWhenFaded, float target, float length)
{
    // Weight change per second: from 0.2 to 1 over 0.4 seconds is 2. The speed carries the sign of
    // the change, which UpdateFading uses to tell when the target is passed.
    const float newSpeed = length > kShortestStateFade ? (target - m_Weight) / length : (target - m_Weight) * kInstantFadeSpeed;
    // A repeated request for the same target does not slow a fade already under way, so calling it
    // every frame still lets the fade finish.
    const bool keepFaster = IsFading() && std::fabs(m_FadeTarget - target) <= kMinimumSampleWeight &&
                            std::fabs(m_FadeSpeed) > std::fabs(newSpeed);
    if (!keepFaster)
        m_FadeSpeed = newSpeed;
    // A state already at its target would get speed 0, and the weight would then never pass the
    // target, leaving the fade running forever.
    if (std::fabs(m_FadeSpeed) <= kMinimumSampleWeight)
        m_FadeSpeed = kInstantFadeSpeed;
    m_FadeTarget = target;
    m_Flags &= uint16_t(~(kFading | kStopWhenFaded | kEndFadeStarted));
    m_Flags |= kFading;
    if (stopWhenFaded)
        m_Flags |= kStopWhenFaded;
}

void AnimationState::SetWeightImmediate(bool stopWhenFaded, float weight)
{
    m_Weight = weight;
    m_Flags &= uint16_t(~(kFading | kStopWhenFaded | kEndFadeStarted));
    if (stopWhenFaded)
        m_Flags |= kStopWhenFaded;
}

// Returns true only if the state was stopped here. A fade that merely reaches its target returns
// false.
bool AnimationState::UpdateFading(bool immediate, float deltaTime)
{
    m_Weight += m_FadeSpeed * deltaTime;
    const bool finished = immediate || (m_FadeSpeed > 0.0f && m_Weight > m_FadeTarget) ||
                          (m_FadeSpeed <= 0.0f && m_Weight < m_FadeTarget);
    if (!finished)
        return false;
    m_Weight = m_FadeTarget;
    const bool stopWhenFaded = HasFlag(kStopWhenFaded);
    m_Flags &= uint16_t(~(kFading | kEndFadeStarted));
    if (!stopWhenFaded)
        return false;
    // Saved before Stop rewinds the time, since the final sample needs the pose at which the state
    // ended.
    m_StoppedTime = m_WrappedTime;
    Stop();
    return true;
}

bool AnimationState::UpdateEndFade(float deltaTime)
{
    if (!HasFlag(kEndFadeStarted) && (m_WrapMode == kWrapDefault || m_WrapMode == kWrapOnce))
    {
        // How far playback is past the point where the fade-out has to begin, in either direction.
        // With a stop time of 2 and a fade-out of 0.5, the fade begins after 1.5.
        const float overshoot = m_Speed >= 0.0f ? float(m_Time - double(m_StopTime - m_FadeOutLength))
                                                : float(double(m_StopTime + m_FadeOutLength) - m_Time);
        if (overshoot > 0.0f)
        {
            SetupFade(true, 0.0f, m_FadeOutLength);
            // Set after SetupFade, which clears it. It keeps the following updates from starting
            // the end fade again. With a fade-out length of 0 the state stops at once.
            m_Flags |= kEndFadeStarted;
            const bool stopped = UpdateFading(m_FadeOutLength == 0.0f, overshoot);
            if (IsFading())
                return UpdateFading(false, deltaTime);
            return stopped;
        }
    }
    return IsFading() ? UpdateFading(false, deltaTime) : false;
}

// Returns true if the state stopped in this step. A zero step skips time and events, but fades
// still advance, by real time rather than by time scaled with speed.
bool AnimationState::UpdateAnimation(double globalTime, Animation& animation)
{
    const float dt = float(globalTime - m_LastGlobalTime);
    m_LastGlobalTime = globalTime;
    const float step = dt * m_SyncedSpeed;
    if (step != 0.0f)
    {
        m_Time += double(step);
        // m_WrappedTime keeps the old value while events fire, because the event search starts
        // from it and a handler's change is detected against it.
        const float old = m_WrappedTime;
        float w = old + step;
        const bool forward = m_SyncedSpeed >= 0.0f;
        const bool events = HasEvents();
        const double s = m_RangeStart;
        const double e = m_RangeStop;
        const double length = e - s;
        const float fs = m_RangeStart;
        const float fe = m_RangeStop;
        switch (m_WrapMode)
        {
        case kWrapDefault:
            if (events)
                FireEvents(forward, animation, false, w, fs, fs);
            break;
        case kWrapOnce:
        case kWrapClampForever:
            // The wrapped time is held at the range edge while m_Time runs on, which lets
            // UpdateEndFade measure how far past the end it is.
            w = m_Time < s ? fs : (m_Time > e ? fe : float(m_Time));
            if (events)
                FireEvents(forward, animation, false, float(m_Time), fs, fs);
            break;
        case kWrapLoop:
            if (old + step >= fe || old + step < fs)
            {
                const double wrapped = s + ((m_Time - s) - length * std::floor((m_Time - s) / length));
                w = float(wrapped);
                if (!events)
                    break;
                const int32_t eventCount = int32_t(m_Clip != nullptr ? m_Clip->GetEvents().size() : 0);
                if (old + step >= fe)
                {
                    // The base is the unwrapped time at the start of the cycle being left. With a
                    // range of 0 to 2 and m_Time going from 3.9 to 4.1, w is 0.1 and the base is
                    // 2, so an event at 1.95 lies at 3.95. The second call uses 4 for the new
                    // cycle.
                    const double base = m_Time - (double(w) - s) - length;
                    if (FireEvents(forward, animation, false, fe, fs, float(base)))
                    {
                        // The new cycle starts at its first event. It is entered only if no
                        // handler changed the playback in the first part.
                        m_EventIndex = 0;
                        SetSeekState(kSeekNormal);
                        FireEvents(forward, animation, false, w, fs, float(base + length));
                    }
                }
                else
                {
                    // Playing backwards, the cycle being left began at this unwrapped time. For
                    // m_Time going from 4.1 to 3.9 in a range of 0 to 2 it is 4, and the cycle
                    // entered starts at 2.
                    const double base = m_Time + (e - double(w));
                    if (FireEvents(forward, animation, false, fs, fs, float(base)))
                    {
                        m_EventIndex = eventCount - 1;
                        SetSeekState(kSeekNormal);
                        FireEvents(forward, animation, false, w, fs, float(base - length));
                    }
                }
            }
            else if (events)
            {
                FireEvents(forward, animation, false, w, fs, float(m_Time - (double(w) - s)));
            }
            break;
        case kWrapPingPong:
        {
            const float ft = float(m_Time);
            const float fl = fe - fs;
            w = fs + (fl - std::fabs(((ft - fs) - 2.0f * fl * std::floor((ft - fs) / (2.0f * fl))) - fl));
            if (!events)
                break;
            // Compares the half cycles before and after the step. A difference means playback
            // turned at a range edge, and the events are fired in two legs, one up to the edge and
            // one away from it.
            const int32_t c0 = HalfCycleOf(m_Time - double(step));
            const int32_t c1 = HalfCycleOf(m_Time);
            const bool direction = (c1 % 2 == 0) ? forward : !forward;
            const dynamic_array<AnimationEvent>& clipEvents = m_Clip->GetEvents();
            if (c0 == c1)
            {
                FireEvents(direction, animation, false, w, fs, float(m_Time - (double(w) - s)));
            }
            else if (direction)
            {
                // Turned at the range start.
                const double base = m_SyncedSpeed >= 0.0f ? m_Time - (double(w) - s) : m_Time + (double(w) - s);
                if (FireEvents(false, animation, m_SyncedSpeed >= 0.0f, fs, fs, float(base)))
                {
                    // An event exactly on the edge was fired by the first leg, so the second leg
                    // starts behind it.
                    m_EventIndex = (!clipEvents.empty() && clipEvents.front().time == fs) ? 1 : 0;
                    SetSeekState(kSeekNormal);
                    FireEvents(true, animation, m_SyncedSpeed < 0.0f, w, fe, float(base));
                }
            }
            else
            {
                // Turned at the range stop.
                const double base = m_SyncedSpeed >= 0.0f ? m_Time - (e - double(w)) : m_Time + (e - double(w));
                if (FireEvents(true, animation, m_SyncedSpeed < 0.0f, fe, fe, float(base)))
                {
                    const int32_t count = int32_t(clipEvents.size());
                    // The same at the other edge: with three events and the last one at the range
                    // stop, the way back starts at index 1. A single event there gives -1, which
                    // FireEvents takes as nothing to fire.
                    m_EventIndex = count - ((!clipEvents.empty() && clipEvents.back().time == fe) ? 2 : 1);
                    SetSeekState(kSeekNormal);
                    FireEvents(false, animation, m_SyncedSpeed >= 0.0f, w, fs, float(base));
                }
            }
            break;
        }
        default:
            ErrorString("Unknown wrapMode");
            break;
        }
        // If a handler set the time or playback halted at an event, the wrapped time has already
        // moved and must not be overwritten by the end of the step.
        if (m_WrappedTime == old)
            m_WrappedTime = w;
    }
    return UpdateEndFade(dt);
}

// Fires events from the current index up to and including endTime, relying on the clip's events
// being ordered by time. True means the caller may go on to the end of the step; false means a
// handler changed playback and the remaining part must be dropped. Without a clip there is nothing
// to fire.
bool AnimationState::FireEvents(bool forward, Animation& animation, bool mirrored, float endTime, float offset,
                                float baseTime)
{
    if (m_Clip == nullptr)
        return true;
    const dynamic_array<AnimationEvent>& events = m_Clip->GetEvents();
    const int32_t count = int32_t(events.size());
    if (GetSeekState() == kSeekNeeded)
    {
        // Finds the first event at or after the current time going forward, or the last one at or
        // before it going backward. An event exactly at the current time is included.
        int32_t found = -1;
        if (forward)
        {
            for (int32_t i = 0; i < count && found < 0; ++i)
                if (events[size_t(i)].time >= m_WrappedTime)
                    found = i;
        }
        else
        {
            for (int32_t i = count - 1; i >= 0 && found < 0; --i)
                if (events[size_t(i)].time <= m_WrappedTime)
                    found = i;
        }
        if (found >= 0)
        {
            m_EventIndex = found;
            SetSeekState(kSeekNormal);
        }
        else
        {
            SetSeekState(kSeekFoundNone);
        }
    }
    if (m_EventIndex < 0)
        return true;
    // Kept from before the handlers run, to tell a changed time from a changed speed once one of
    // them has asked for a new search.
    const int sign0 = Sign(m_SyncedSpeed);
    const float w0 = m_WrappedTime;
    const AnimationEventDispatch dispatch = GetAnimationEventDispatch();
    while (m_EventIndex < count)
    {
        const AnimationEvent& event = events[size_t(m_EventIndex)];
        const float t = event.time;
        if (forward ? t > endTime : t < endTime)
            return true;
        if (dispatch != nullptr)
            dispatch(event, animation, this, nullptr, nullptr);
        if (GetSeekState() == kSeekNeeded)
        {
            // A handler set the time (its own seek stands), or paused or reversed the
            // speed: then playback stops or turns at this event.
            if (Sign(m_SyncedSpeed) == sign0 || m_WrappedTime != w0)
                return false;
            // Puts playback exactly on the event. The base is the unwrapped time of the offset
            // point, and mirrored means that unwrapped time grows while clip time falls.
            m_Time = double(baseTime) + double(mirrored ? -(t - offset) : (t - offset));
            m_WrappedTime = t;
            if (m_SyncedSpeed == 0.0f)
            {
                // The index stays on this event; SetSpeed moves it on when playback resumes.
                SetSeekState(kSeekPausedAtEvent);
            }
            else
            {
                // Playback turned round, so the next event is the one before this in the old
                // direction, and this one does not fire again.
                m_EventIndex += forward ? -1 : 1;
                SetSeekState(kSeekNormal);
            }
            return false;
        }
        m_EventIndex += forward ? 1 : -1;
        if (m_EventIndex < 0)
            return true;
    }
    return true;
}

// An empty list means that every transform is mixed. Entries are held by instance ID, so one whose
// transform is gone simply never matches; recursive entries need the live object to test the
// hierarchy.
bool AnimationState::ShouldMixTransform(Transform& transform) const
{
    if (m_MixingTransforms.empty())
        return true;
    for (const MixingTransform& entry : m_MixingTransforms)
    {
        if (!entry.recursive)
        {
            if (entry.instanceID == transform.GetInstanceID())
                return true;
            continue;
        }
        Object* mixing = Object::FindLiveObject(entry.instanceID);
        if (mixing != nullptr && mixing->IsDerivedFrom(Transform::s_ClassTypeRecord) &&
            transform.IsChildOf(static_cast<Transform&>(*mixing)))
            return true;
    }
    return false;
}

void AnimationState::AllocateCurves(size_t count)
{
    // Must run before the ownership flag is set, or a table borrowed from another state would be
    // freed here.
    ReleaseCurves();
    m_Flags |= kOwnsCurves;
    m_Curves = count != 0 ? static_cast<void**>(FENRA_MALLOC(kMemAnimation, count * sizeof(void*))) : nullptr;
    if (m_Curves != nullptr)
        std::memset(m_Curves, 0, count * sizeof(void*));
}

// Frees only the pointer table and only if this state owns it, not what the entries point to.
void AnimationState::ReleaseCurves()
{
    if (HasFlag(kOwnsCurves) && m_Curves != nullptr)
        FENRA_FREE(kMemAnimation, m_Curves);
    m_Curves = nullptr;
}

// The table still belongs to the source, so this state must let go of it before the source frees
// or replaces it. The release comes first, while the flag still describes the old table.
void AnimationState::ShareCurvesOf(const AnimationState& source)
{
    ReleaseCurves();
    m_Flags &= uint16_t(~kOwnsCurves);
    m_Curves = source.m_Curves;
}

// Makes a stopped state count once more, at the time it stopped and with a weight just large
// enough to be sampled. RestoreAfterFinalSample has to follow before the next update: it swaps the
// times back and disables the state.
void AnimationState::SaveForFinalSample()
{
    m_SavedWeight = m_Weight;
    std::swap(m_WrappedTime, m_StoppedTime);
    m_Weight = kFinalSampleWeight;
    m_Flags |= kEnabled;
}

void AnimationState::RestoreAfterFinalSample()
{
    m_Weight = m_SavedWeight;
    std::swap(m_WrappedTime, m_StoppedTime);
    m_Flags &= uint16_t(~kEnabled);
}

// The handle is weak, so it does not keep the wrapper alive; once it has been collected, the next
// call creates another. Null if the managed class or the new object is not available.
ScriptingObjectPtr AnimationState::GetOrCreateManagedWrapper()
{
    if (ScriptingObjectPtr existing = m_ManagedWrapper.GetTarget())
        return existing;
    ScriptingClassPtr klass = GetAnimationScriptingClasses()->animationState;
    if (klass == nullptr)
        return nullptr;
    ScriptingObjectPtr wrapper = ScriptingObjectNew(klass);
    if (wrapper == nullptr)
        return nullptr;
    // Links the wrapper to this state; the destructor clears the link again.
    ScriptingObjectSetCachedPtr(wrapper, this);
    m_ManagedWrapper.AcquireWeak(wrapper);
    return wrapper;
}

// A null clip means the states lose their clip but go on existing. Either way their curves are
// marked for rebinding.
void AnimationState::OnClipChanged(AnimationClip* clip, ClipStateList& states)
{
    states.ForEachState([clip](AnimationState& state) {
        if (clip != nullptr)
        {
            state.ReadClipRange();
        }
        else
        {
            state.m_Clip = nullptr;
            state.m_Flags &= uint16_t(~kHasEvents);
        }
        state.m_DirtyMask |= kDirtyRebindCurves;
    });
    // Emptied only after the loop, which still walks the list.
    if (clip == nullptr)
        states.Clear();
}
