#pragma once

// The game's time: the frame clock advances once per player-loop frame from
// the real elapsed time, the fixed clock in equal steps of the fixed timestep,
// and the active clock is what every reader sees: a copy of the fixed clock
// during a fixed step, of the frame clock otherwise.
//
// Per frame the player loop calls Update, then repeats its fixed-step phases
// while StepFixedTime answers true. Main thread only.
//
// How many fixed steps one frame runs: the frame clock advances by at most
// max(maximum allowed timestep, 0.02 s nominal step) x time scale per frame,
// so a frame runs at most ceil(that / fixed delta time) fixed steps, plus the
// one step at fixed time 0 after a reset (an infinite maximum leaves the real
// time elapsed as the bound). The settings keep that finite:
// the fixed delta time stays in [0.0001, 10], the time scale in [0, 100], and
// CheckConsistency turns stored settings that are not numbers into valid
// ones (a NaN would otherwise keep the fixed-step loop from ending).

#include <cstdint>

#include "Runtime/Objects/GameManager.h"

class DelayedCallTimeSource;

// One clock, copied as a whole.
struct TimeClock
{
    double currentTime = 0.0;
    // currentTime before the last advance.
    double previousTime = 0.0;
    // Real seconds since the manager's real start time.
    double unscaledTime = 0.0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float smoothDeltaTime = 0.0f;
    // Bias correction of the smoothing; 0 after a reset.
    float smoothingWeight = 0.0f;
    // 1 / deltaTime, or 1 when deltaTime is 0.00001 or less.
    float inverseDeltaTime = 0.0f;
};

class TimeManager : public GlobalGameManager
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    static constexpr float kDefaultFixedDeltaTime = 0.02f;
    static constexpr float kDefaultMaximumAllowedTimestep = 1.0f / 3.0f;
    static constexpr float kDefaultMaximumParticleTimestep = 0.03f;
    static constexpr float kMinimumFixedDeltaTime = 0.0001f;
    static constexpr float kMaximumFixedDeltaTime = 10.0f;
    static constexpr float kMaximumTimeScale = 100.0f;
    // The step of a frame that does not measure real time (after a reset, a scene load or a pause change).
    static constexpr float kNominalStep = 0.02f;

    TimeManager(MemLabelId label, ObjectCreationMode mode);

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void TransferStreamWrite(StreamWriteTransfer& transfer) override;
    void TransferStreamRead(StreamReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    // The per-frame advance of the frame clock (the player loop's time phase).
    virtual void Update();

    // Starts all clocks again at 0; playing gives the frame clock the nominal delta.
    void ResetTime(bool playing);
    // Enters the next fixed step when one is due; false restores the frame clock.
    bool StepFixedTime();
    // Whether StepFixedTime would enter a step; changes nothing.
    bool IsFixedStepDue() const;
    // Clamped into [0.0001, 10]; raises the maximum allowed timestep to it.
    void SetFixedDeltaTime(float seconds);
    // Accepts 0 to 100; any other value is reported and leaves the scale.
    void SetTimeScale(float scale);
    // Any pause-state change makes the next advancing frame a nominal one.
    void SetPause(bool paused);
    // After a scene load: the time since level load restarts at 0.
    void NotifyLevelLoaded();
    // Real seconds since the manager's real start time.
    double GetRealtimeSinceStartup() const;

    // Readers of the active clock.
    double GetCurTime() const { return m_ActiveClock.currentTime; }
    float GetDeltaTime() const { return m_ActiveClock.deltaTime; }
    double GetUnscaledTime() const { return m_ActiveClock.unscaledTime; }
    float GetUnscaledDeltaTime() const { return m_ActiveClock.unscaledDeltaTime; }
    float GetSmoothDeltaTime() const { return m_ActiveClock.smoothDeltaTime; }
    float GetInvDeltaTime() const { return m_ActiveClock.inverseDeltaTime; }
    double GetTimeSinceLevelLoad() const { return m_ActiveClock.currentTime + m_LevelLoadOffset; }

    float GetFixedDeltaTime() const { return m_FixedClock.deltaTime; }
    double GetFixedTime() const { return m_FixedClock.currentTime; }
    double GetFrameTime() const { return m_FrameClock.currentTime; }
    float GetFrameUnscaledDeltaTime() const { return m_FrameClock.unscaledDeltaTime; }
    int32_t GetFrameCount() const { return m_FrameCount; }
    int32_t GetRenderedFrameCount() const { return m_RenderedFrameCount; }
    float GetTimeScale() const { return m_TimeScale; }
    float GetMaximumAllowedTimestep() const { return m_MaximumAllowedTimestep; }
    float GetMaximumParticleTimestep() const { return m_MaximumParticleTimestep; }
    bool IsInsideFixedStep() const { return m_InsideFixedStep; }

    const TimeClock& GetActiveClock() const { return m_ActiveClock; }
    const TimeClock& GetFixedClock() const { return m_FixedClock; }
    const TimeClock& GetFrameClock() const { return m_FrameClock; }

private:
    template<typename TransferFunction>
    void TransferSettings(TransferFunction& transfer);
    // The fixed clock's delta, smooth delta and inverse delta from the fixed delta time.
    void ApplyFixedDeltaTime(float seconds);

    TimeClock m_FixedClock;
    TimeClock m_FrameClock;
    TimeClock m_ActiveClock;
    // The next Update does not advance the game time.
    bool m_SkipNextAdvance = true;
    // The next advancing Update steps by the nominal step x time scale.
    bool m_NominalStepNext = true;
    // The next StepFixedTime runs one step without advancing the fixed time.
    bool m_FirstFixedStep = true;
    int32_t m_FrameCount = 0;
    int32_t m_RenderedFrameCount = 0;
    // Real-time origin of the frame clock: real time minus zero time is the frame time.
    double m_ZeroTime = 0.0;
    double m_RealStartTime = 0.0;
    double m_LevelLoadOffset = 0.0;
    bool m_InsideFixedStep = false;
    float m_TimeScale = 1.0f;
    float m_MaximumAllowedTimestep = kDefaultMaximumAllowedTimestep;
    float m_MaximumParticleTimestep = kDefaultMaximumParticleTimestep;
};

// The manager of the table's slot, or null while none is loaded.
TimeManager* GetTimeManagerPtr();
// The delayed calls' clock: the current, fixed-step and frame time and the
// frame count of the time manager in its slot (0 while none is loaded).
const DelayedCallTimeSource& GetTimeManagerDelayedCallClock();
TimeManager& GetTimeManager();
