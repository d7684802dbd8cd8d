/*
 * Turns real time into game time once per frame and hands out fixed-length steps that catch up
 * with it. Update advances the frame clock; StepFixedTime, called until it returns false, moves
 * the fixed clock up to the frame time. The active clock is a copy of whichever of the two is in
 * force. A reset, a level load or a pause change sets flags that make the next frames hold or take
 * a nominal step instead of a measured one. Four settings are stored, and the values derived from
 * them are rebuilt after a read.
 */
#include "Runtime/Misc/TimeManager.h"

#include <cmath>

#include "Platform/Host/Clock.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

// With constinit the record is initialized at compile time, so it is complete before any dynamic
// initializer can use it.
constinit ClassTypeRecord TimeManager::s_ClassTypeRecord{.base = &GlobalGameManager::s_ClassTypeRecord,
                                                         .factory = &ObjectFactory<TimeManager>,
                                                         .className = "TimeManager",
                                                         .persistentTypeID = 5,
                                                         .size = sizeof(TimeManager)};

void RegisterClass_TimeManager(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&TimeManager::s_ClassTypeRecord});
}

TimeManager* GetTimeManagerPtr()
{
    return static_cast<TimeManager*>(GetGameManagerAt(kTimeManagerSlot));
}

namespace
{
// Looks the manager up at each read instead of keeping a pointer, so one static object serves
// whichever manager is in the slot and answers 0 when there is none.
class TimeManagerDelayedCallClock : public DelayedCallTimeSource
{
public:
    double GetCurTime() const override { return Read(&TimeManager::GetCurTime); }
    double GetFixedTime() const override { return Read(&TimeManager::GetFixedTime); }
    double GetVariableTime() const override { return Read(&TimeManager::GetFrameTime); }
    int32_t GetFrameCount() const override
    {
        const TimeManager* time = GetTimeManagerPtr();
        return time != nullptr ? time->GetFrameCount() : 0;
    }

private:
    static double Read(double (TimeManager::*reader)() const)
    {
        const TimeManager* time = GetTimeManagerPtr();
        return time != nullptr ? (time->*reader)() : 0.0;
    }
};
TimeManagerDelayedCallClock s_DelayedCallClock;
}

const DelayedCallTimeSource& GetTimeManagerDelayedCallClock()
{
    return s_DelayedCallClock;
}

// Needs a manager in the slot. Code that may run without one takes GetTimeManagerPtr and tests for
// null, as the clock above does.
TimeManager& GetTimeManager()
{
    return *GetTimeManagerPtr();
}

namespace
{
// Below this a measured frame still advances by this much, and a delta gives an inverse of 1.
constexpr double kMinimumFrameStep = 0.00001;
constexpr float kTimeScaleOneTolerance = 0.000001f;
constexpr float kSmoothingRate = 0.2f;

double ReadRealTime()
{
    return PlatformHost::GetTimeSinceStartup();
}
}

TimeManager::TimeManager(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    // Must come first, because ResetTime copies the fixed delta and divides by it.
    ApplyFixedDeltaTime(kDefaultFixedDeltaTime);
    ResetTime(IsPlayModeActive());
}

// Keeps the step, its smoothed value and its inverse in agreement. The value must not be zero;
// callers pass the default or a clamped number.
void TimeManager::ApplyFixedDeltaTime(float seconds)
{
    m_FixedClock.deltaTime = seconds;
    m_FixedClock.smoothDeltaTime = seconds;
    m_FixedClock.inverseDeltaTime = 1.0f / seconds;
}

void TimeManager::ResetTime(bool playing)
{
    m_FrameClock.currentTime = 0.0;
    m_FrameClock.previousTime = 0.0;
    m_FrameClock.unscaledTime = 0.0;
    if (playing)
    {
        m_FrameClock.deltaTime = kNominalStep;
        m_FrameClock.unscaledDeltaTime = kNominalStep;
        m_FrameClock.inverseDeltaTime = 1.0f / kNominalStep;
    }
    else
    {
        m_FrameClock.deltaTime = 0.0f;
        m_FrameClock.inverseDeltaTime = 0.0f;
    }
    m_FrameClock.smoothDeltaTime = 0.0f;
    m_FrameClock.smoothingWeight = 0.0f;

    m_FixedClock.currentTime = 0.0;
    m_FixedClock.previousTime = 0.0;
    m_FixedClock.unscaledTime = 0.0;
    m_FixedClock.unscaledDeltaTime = m_FixedClock.deltaTime;
    m_FixedClock.inverseDeltaTime = 1.0f / m_FixedClock.deltaTime;

    m_ActiveClock = m_FrameClock;
    // The flags are used up one after the other: the first Update takes only the skip, the second
    // makes the nominal step, and the third measures.
    m_SkipNextAdvance = true;
    m_NominalStepNext = true;
    // Lets one fixed step run at time 0, before the frame clock has moved.
    m_FirstFixedStep = true;
    m_FrameCount = 0;
    m_RenderedFrameCount = 0;
    // The zero time is the real time at which game time would have been 0, and it moves with every
    // advance. The start time stays put until the next reset.
    m_ZeroTime = ReadRealTime();
    m_RealStartTime = m_ZeroTime;
    m_LevelLoadOffset = 0.0;
}

void TimeManager::Update()
{
    ++m_FrameCount;
    ++m_RenderedFrameCount;

    const double now = ReadRealTime();
    const double unscaledTime = now - m_RealStartTime;
    m_FrameClock.unscaledDeltaTime = static_cast<float>(unscaledTime - m_FrameClock.unscaledTime);
    m_FrameClock.unscaledTime = unscaledTime;

    if (m_SkipNextAdvance)
    {
        // The zero time is not moved here, so this frame's real time would still count in a
        // measured frame after it. Both places that set this flag also ask for a nominal step,
        // which drops that time.
        m_SkipNextAdvance = false;
        return;
    }

    // Real time lost to the maximum allowed timestep is never made up: the
    // zero time below is re-based on the new frame time.
    const double current = m_FrameClock.currentTime;
    const float scale = m_TimeScale;
    double next;
    if (m_NominalStepNext)
    {
        next = current + kNominalStep * scale;
    }
    else
    {
        // The last advance set the zero time to its own now minus its new game time, so this is
        // the real time since then. With a zero time of 500, a current time of 10 and now at
        // 510.05 it is 0.05. At a scale of 1 the new time comes straight from the doubles, without
        // rounding through a float.
        const double elapsed = (now - m_ZeroTime) - current;
        if (elapsed > m_MaximumAllowedTimestep)
            next = current + m_MaximumAllowedTimestep * scale;
        else if (elapsed < kMinimumFrameStep)
            next = current + static_cast<float>(kMinimumFrameStep) * scale;
        else if (std::fabs(scale - 1.0f) <= kTimeScaleOneTolerance)
            next = now - m_ZeroTime;
        else
            next = current + static_cast<float>(elapsed) * scale;
    }

    const float delta = static_cast<float>(next - current);
    m_FrameClock.inverseDeltaTime = delta > kMinimumFrameStep ? 1.0f / delta : 1.0f;

    // The first frame after a reset of the weight takes the delta itself;
    // the factor then falls towards the smoothing rate.
    m_FrameClock.smoothingWeight = m_FrameClock.smoothingWeight * (1.0f - kSmoothingRate) + kSmoothingRate;
    // From a weight of 0 the weights run 0.2, 0.36, 0.488, and the factors 1, 0.56, 0.41, on
    // towards 0.2.
    const float factor = kSmoothingRate / m_FrameClock.smoothingWeight;
    m_FrameClock.smoothDeltaTime = delta * factor + m_FrameClock.smoothDeltaTime * (1.0f - factor);

    m_FrameClock.previousTime = current;
    m_FrameClock.currentTime = next;
    m_FrameClock.deltaTime = delta;
    m_ActiveClock = m_FrameClock;
    // Keeps scaled, cut or nominal advances from showing up as elapsed time in the next frame. If
    // now is 502 and the new game time is 0.4, the zero time becomes 501.6.
    m_ZeroTime = now - next;

    if (m_NominalStepNext)
    {
        m_NominalStepNext = false;
        // The nominal delta measured nothing, so the smoothing starts afresh and the next frame's
        // delta is taken whole.
        m_FrameClock.smoothingWeight = 0.0f;
    }
}

bool TimeManager::StepFixedTime()
{
    const double fixedTime = m_FixedClock.currentTime;
    const double nextFixedTime = fixedTime + static_cast<double>(m_FixedClock.deltaTime);
    const double frameTime = m_FrameClock.currentTime;
    if (nextFixedTime > frameTime && !m_FirstFixedStep)
    {
        // Callers have to go on until this false result. Stopping earlier would leave the fixed
        // clock active for code that expects the frame's time.
        m_ActiveClock = m_FrameClock;
        m_InsideFixedStep = false;
        return false;
    }

    m_FixedClock.previousTime = fixedTime;
    if (!m_FirstFixedStep)
        m_FixedClock.currentTime = nextFixedTime;
    // A scale of 0 cannot be divided by, so the unscaled values then stay as they were. Otherwise
    // the distance to the frame is turned back into real time: at a scale of 2, a step 0.04 behind
    // the frame lies 0.02 s before it.
    if (m_TimeScale != 0.0f)
    {
        const double unscaledTime =
            m_FrameClock.unscaledTime + (m_FixedClock.currentTime - frameTime) / static_cast<double>(m_TimeScale);
        m_FixedClock.unscaledDeltaTime = static_cast<float>(unscaledTime - m_FixedClock.unscaledTime);
        m_FixedClock.unscaledTime = unscaledTime;
    }
    m_ActiveClock = m_FixedClock;
    m_InsideFixedStep = true;
    m_FirstFixedStep = false;
    return true;
}

bool TimeManager::IsFixedStepDue() const
{
    // The same test as in StepFixedTime, the other way round and without side effects; the two
    // have to be changed together.
    return m_FixedClock.currentTime + static_cast<double>(m_FixedClock.deltaTime) <= m_FrameClock.currentTime ||
           m_FirstFixedStep;
}

void TimeManager::SetFixedDeltaTime(float seconds)
{
    // A NaN counts as too small.
    if (!(seconds >= kMinimumFixedDeltaTime))
        seconds = kMinimumFixedDeltaTime;
    else if (seconds > kMaximumFixedDeltaTime)
        seconds = kMaximumFixedDeltaTime;
    ApplyFixedDeltaTime(seconds);
    // Compared after the clamp, and only ever raised, so that the maximum is not shorter than one
    // fixed step.
    if (seconds > m_MaximumAllowedTimestep)
        m_MaximumAllowedTimestep = seconds;
}

void TimeManager::SetTimeScale(float scale)
{
    // A NaN fails both comparisons and ends in the error branch, which leaves the old scale in
    // place.
    if (scale >= 0.0f && scale <= kMaximumTimeScale)
        m_TimeScale = scale;
    else
        ErrorString("Time.timeScale is out of range. Needs to be between 0 and 100.");
}

void TimeManager::SetPause(bool)
{
    // The argument is ignored because pausing and resuming have the same effect: real time since
    // the last frame is kept out of game time.
    m_NominalStepNext = true;
}

void TimeManager::NotifyLevelLoaded()
{
    // Stored as a negative offset: a load at 5 s gives -5, so that the time since the load starts
    // from 0.
    m_LevelLoadOffset = -m_FrameClock.currentTime;
    m_SkipNextAdvance = true;
    m_NominalStepNext = true;
}

double TimeManager::GetRealtimeSinceStartup() const
{
    // Counts from the start time and not from the zero time, which shifts with every scaled or
    // shortened frame.
    return ReadRealTime() - m_RealStartTime;
}

void TimeManager::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    GlobalGameManager::AwakeAfterLoad(mode);
    // Only the step itself is stored, so its inverse and smoothed value are rebuilt here. The
    // division relies on a step that is not zero, which CheckConsistency provides when it runs
    // first.
    m_FixedClock.inverseDeltaTime = 1.0f / m_FixedClock.deltaTime;
    m_FixedClock.smoothDeltaTime = m_FixedClock.deltaTime;
}

void TimeManager::CheckConsistency()
{
    GlobalGameManager::CheckConsistency();
    // Stored settings that are not numbers take valid values, so that every
    // frame's advance and its count of fixed steps stay finite.
    float fixedDelta = m_FixedClock.deltaTime;
    if (!(fixedDelta >= kMinimumFixedDeltaTime))
        fixedDelta = kMinimumFixedDeltaTime;
    else if (fixedDelta > kMaximumFixedDeltaTime)
        fixedDelta = kMaximumFixedDeltaTime;
    ApplyFixedDeltaTime(fixedDelta);
    // Compares with the step already clamped: a stored step of 25 becomes 10, and a maximum of 1/3
    // is raised to 10. Written as a negation so that a NaN is replaced too.
    if (!(m_MaximumAllowedTimestep >= fixedDelta))
        m_MaximumAllowedTimestep = fixedDelta;
    if (!(m_MaximumParticleTimestep >= fixedDelta))
        m_MaximumParticleTimestep = fixedDelta;
    // Tested first, because a NaN would slip through both range comparisons below.
    if (std::isnan(m_TimeScale))
        m_TimeScale = 1.0f;
    else if (m_TimeScale < 0.0f)
        m_TimeScale = 0.0f;
    else if (m_TimeScale > kMaximumTimeScale)
        m_TimeScale = kMaximumTimeScale;
}

void TimeManager::ResetToDefaults()
{
    GlobalGameManager::ResetToDefaults();
    // Only the settings go back to their defaults; the running times, frame counts and flags are
    // left alone.
    ApplyFixedDeltaTime(kDefaultFixedDeltaTime);
    m_TimeScale = 1.0f;
    m_MaximumAllowedTimestep = kDefaultMaximumAllowedTimestep;
    m_MaximumParticleTimestep = kDefaultMaximumParticleTimestep;
}

// Shared by all four transfers, so that they cannot drift apart. The order fixes the byte layout
// for the plain read, and the names are what the converting read matches, so changing either
// affects data already stored.
template<typename TransferFunction>
void TimeManager::TransferSettings(TransferFunction& transfer)
{
    transfer.Transfer(m_FixedClock.deltaTime, "Fixed Timestep");
    transfer.Transfer(m_MaximumAllowedTimestep, "Maximum Allowed Timestep");
    transfer.Transfer(m_TimeScale, "m_TimeScale");
    transfer.Transfer(m_MaximumParticleTimestep, "Maximum Particle Timestep");
}

void TimeManager::TransferStreamWrite(StreamWriteTransfer& transfer)
{
    // The base class goes first here and in the other three transfers; writing, reading and the
    // type tree must agree on that order.
    GlobalGameManager::TransferStreamWrite(transfer);
    TransferSettings(transfer);
}

void TimeManager::TransferStreamRead(StreamReadTransfer& transfer)
{
    GlobalGameManager::TransferStreamRead(transfer);
    TransferSettings(transfer);
}

void TimeManager::TransferTypeTree(TypeTreeBuildTransfer& transfer)
{
    GlobalGameManager::TransferTypeTree(transfer);
    TransferSettings(transfer);
}

void TimeManager::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    GlobalGameManager::TransferConvertingRead(transfer);
    TransferSettings(transfer);
}
