#pragma once

// How many particles a system emits: continuously over time and over the
// distance the emitter moves, and in bursts at set times of the loop that
// repeat a number of cycles at an interval. The fraction carried from step to
// step and the random state live in the emission state the system owns.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"
#include "Runtime/Particles/ParticleRandom.h"

// The fraction of particles not yet emitted, the spacing of the last
// emission's particles in parts of its time step, and the random state of
// a run's emission.
struct ParticleEmissionState
{
    float interval = 0.0f;
    float accumulator = 0.0f;
    ParticleRandom random;

    void Reset(uint32_t seed)
    {
        interval = accumulator = 0.0f;
        random = ParticleRandom::FromSeed(seed);
    }
};

struct ParticleSystemEmissionBurst
{
    float time = 0.0f;
    MinMaxCurve countCurve{30.0f};
    int32_t cycleCount = 1;
    float repeatInterval = 0.01f;

    void Clamp()
    {
        time = ClampNonNegative(time);
        ClampCurveNonNegative(countCurve);
        cycleCount = std::max(cycleCount, 0);
        repeatInterval = ClampFloat(repeatInterval, 0.0001f, std::numeric_limits<float>::infinity());
    }

    static const char* GetTypeString() { return "ParticleSystemEmissionBurst"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if constexpr (requires { transfer.SetVersion(2); })
            transfer.SetVersion(2);
        transfer.Transfer(time, "time");
        bool countsAsInts = false;
        if constexpr (requires { transfer.IsVersionAtMost(1); })
        {
            countsAsInts = transfer.IsVersionAtMost(1);
            if (countsAsInts)
            {
                // The first form kept the lowest and highest count.
                uint32_t minCount = 0, maxCount = 0;
                transfer.Transfer(minCount, "minCount");
                transfer.Transfer(maxCount, "maxCount");
                SetCountRange(countCurve, float(minCount), float(maxCount));
            }
        }
        if (!countsAsInts)
            transfer.Transfer(countCurve, "countCurve");
        transfer.Transfer(cycleCount, "cycleCount");
        transfer.Transfer(repeatInterval, "repeatInterval");
        Clamp();
    }

    // Equal counts give one constant, different ones a pick between the two.
    static void SetCountRange(MinMaxCurve& curve, float low, float high)
    {
        if (low == high)
            curve.Reset(kMinMaxCurveConstant, low);
        else
            curve.SetTwoConstants(low, high);
    }
};

class EmissionModule : public ParticleSystemModule
{
public:
    static constexpr int32_t kMaxBursts = 8;

    EmissionModule();
    void Reset();
    void Clamp();
    // Burst times within the loop and repeat intervals of at least 0.01.
    void CheckConsistency(float duration);

    // Particles due in the playback window (start, end) of a loop of duration; ratePart gets those of the rate.
    uint32_t CountForTime(ParticleEmissionState& state, uint32_t& ratePart, float start, float end, float duration) const;
    // Particles due for the emitter moving at speed over step at playback time.
    uint32_t CountForDistance(ParticleEmissionState& state, float speed, float time, float step, float duration) const;
    // A sub-emitter's continuous particles for one parent particle: the rate over the window (start, end)
    // and the distance the parent covers at speed over step.
    uint32_t CountContinuous(ParticleEmissionState& state, float start, float end, float duration, float speed,
                             float step) const;
    // The bursts' particles due in the playback window (start, end), which may wrap into a new loop.
    uint32_t CountBurstsInWindow(ParticleEmissionState& state, float start, float end, float duration) const;
    // The bursts' particles due in [start, end), each burst at most once.
    uint32_t CountBursts(ParticleEmissionState& state, bool withRepeats, float duration, float start, float end) const;
    // One firing of a count curve at the normalized time t.
    static uint32_t EvaluateBurstCount(ParticleEmissionState& state, const MinMaxCurve& count, float t);
    // The largest sum of burst counts that can be alive together within lifetime.
    float PeakBurstCount(float lifetime) const;
    // Appends a burst while there is room; false when all eight are in use.
    bool AddBurst(const ParticleSystemEmissionBurst& burst);

    MinMaxCurve rateOverTime{10.0f};
    MinMaxCurve rateOverDistance{0.0f};
    // The first burstCount of the eight are in use.
    int32_t burstCount = 0;
    ParticleSystemEmissionBurst bursts[kMaxBursts];

    static const char* GetTypeString() { return "EmissionModule"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    // The rate's expected particles over the window (one draw of the state).
    float RateAmount(ParticleEmissionState& state, float start, float end, float duration) const;
    template<typename TransferFunction>
    void TransferBursts(TransferFunction& transfer);
    template<typename TransferFunction>
    void TransferFourBursts(TransferFunction& transfer, bool countsAreConstant);
};

template<typename TransferFunction>
void EmissionModule::Transfer(TransferFunction& transfer)
{
    if constexpr (requires { transfer.SetVersion(4); })
        transfer.SetVersion(4);
    TransferEnabled(transfer);
    bool older = false;
    if constexpr (requires { transfer.IsVersionAtMost(3); })
    {
        older = transfer.IsVersionAtMost(3);
        if (transfer.IsVersionAtMost(2))
        {
            // One rate, over time or over distance by its type.
            int32_t type = 0;
            transfer.Transfer(type, "m_Type");
            MinMaxCurve& rate = type != 0 ? rateOverDistance : rateOverTime;
            transfer.Transfer(rate, "rate");
            (type != 0 ? rateOverTime : rateOverDistance).Reset(kMinMaxCurveConstant, 0.0f);
            if (type != 0)
                burstCount = 0;
            else
                transfer.Transfer(burstCount, "m_BurstCount");
        }
        else if (older)
        {
            transfer.Transfer(rateOverTime, "rateOverTime");
            transfer.Transfer(rateOverDistance, "rateOverDistance");
            transfer.Transfer(burstCount, "m_BurstCount");
        }
        if (older)
            TransferFourBursts(transfer, transfer.IsVersionAtMost(1));
    }
    if (!older)
    {
        transfer.Transfer(rateOverTime, "rateOverTime");
        transfer.Transfer(rateOverDistance, "rateOverDistance");
        transfer.Transfer(burstCount, "m_BurstCount");
        transfer.Align();
        TransferBursts(transfer);
    }
    Clamp();
}

template<typename TransferFunction>
void EmissionModule::TransferBursts(TransferFunction& transfer)
{
    burstCount = std::clamp(burstCount, 0, kMaxBursts);
    dynamic_array<ParticleSystemEmissionBurst> stored(kMemTempAlloc);
    if constexpr (!TransferFunction::IsReading())
        stored.assign(bursts, bursts + burstCount);
    transfer.Transfer(stored, "m_Bursts");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
        for (size_t i = 0; i < stored.size() && i < size_t(kMaxBursts); ++i)
            bursts[i] = stored[i];
}

template<typename TransferFunction>
void EmissionModule::TransferFourBursts(TransferFunction& transfer, bool countsAreConstant)
{
    static const char* const kCounts[] = {"cnt0", "cnt1", "cnt2", "cnt3"};
    static const char* const kMaxCounts[] = {"cntmax0", "cntmax1", "cntmax2", "cntmax3"};
    static const char* const kTimes[] = {"time0", "time1", "time2", "time3"};
    for (int i = 0; i < 4; ++i)
    {
        int32_t count = 0, maxCount = 0;
        transfer.Transfer(count, kCounts[i]);
        if (countsAreConstant)
        {
            bursts[i].countCurve.Reset(kMinMaxCurveConstant, float(count));
        }
        else
        {
            transfer.Transfer(maxCount, kMaxCounts[i]);
            ParticleSystemEmissionBurst::SetCountRange(bursts[i].countCurve, float(count), float(maxCount));
        }
        transfer.Transfer(bursts[i].time, kTimes[i]);
        bursts[i].time = ClampNonNegative(bursts[i].time);
    }
}
