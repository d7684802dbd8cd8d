/*
 * Works out how many particles to emit in a window of time, from a rate over time, a rate over
 * distance and a list of bursts. The caller's emission state carries the fraction of a particle
 * left over, the spacing and the random generator, so the order of calls affects the results. A
 * window whose end lies before its start is taken as having wrapped into the next loop and is
 * counted in two parts. Rates pass through the accumulator, whereas bursts give whole counts
 * directly.
 */
#include "Runtime/Particles/Modules/EmissionModule.h"

#include <algorithm>
#include <cmath>
#include <limits>

EmissionModule::EmissionModule()
{
    Reset();
}

void EmissionModule::Reset()
{
    m_Enabled = true;
    rateOverTime.Reset(kMinMaxCurveConstant, 10.0f);
    rateOverDistance.Reset(kMinMaxCurveConstant, 0.0f);
    burstCount = 0;
    for (ParticleSystemEmissionBurst& burst : bursts)
        burst = ParticleSystemEmissionBurst();
}

namespace
{
// n particles more: the whole ones leave, the fraction stays; the spacing is 1 / n.
uint32_t TakeWholeParticles(ParticleEmissionState& state, float n)
{
    // With 0.75 left over and n = 0.5 the total is 1.25: one particle leaves, 0.25 stays, and the
    // interval becomes 2.
    const float total = n + state.accumulator;
    const float whole = std::trunc(total);
    state.accumulator = total - whole;
    // Very small amounts take a spacing of 1, which also avoids dividing by zero.
    state.interval = n < 0.0001f ? 1.0f : 1.0f / n;
    return whole > 0.0f ? uint32_t(whole) : 0u;
}
}

uint32_t EmissionModule::EvaluateBurstCount(ParticleEmissionState& state, const MinMaxCurve& count, float t)
{
    switch (count.GetState())
    {
    // A constant count draws no random number, so it does not advance the generator.
    case kMinMaxCurveConstant:
        return uint32_t(std::max(0.0f, count.GetScalar()));
    case kMinMaxCurveTwoConstants:
    {
        // Uniform over the whole counts between the two.
        const int64_t low = int64_t(std::min(count.GetMinScalar(), count.GetScalar()));
        const int64_t high = int64_t(std::max(count.GetMinScalar(), count.GetScalar()));
        // Both ends are included: counts 2 and 4 give a span of 3, and remainders 0 to 2 give 2, 3
        // or 4. Equal counts give a span of 1, never a modulo by zero.
        const uint64_t span = uint64_t(high - low + 1);
        return uint32_t(std::max<int64_t>(0, low + int64_t(state.random.Next() % span)));
    }
    default:
        return uint32_t(std::max(0.0f, count.Evaluate(t, state.random.NextFraction())));
    }
}

uint32_t EmissionModule::CountBursts(ParticleEmissionState& state, bool withRepeats, float duration, float start,
                                     float end) const
{
    uint32_t count = 0;
    for (int32_t i = 0; i < burstCount; ++i)
    {
        const ParticleSystemEmissionBurst& burst = bursts[i];
        const float t0 = burst.time;
        // The window is half-open, so a burst on the border of two adjoining windows has its first
        // firing in just one of them.
        bool fires = t0 >= start && t0 < end;
        if (!fires && withRepeats && burst.cycleCount != 1 && t0 < start && burst.repeatInterval > 0.0f)
        {
            // A repeat fires when the number of whole intervals since the burst time grows within
            // the window. For time 0, interval 0.5 and the window 0.9 to 1.1, passed is 1.8 and
            // the end gives 2.2, so 1 < 2 fires. A cycle count of 3 allows it, as 1.8 < 2; a count
            // of 0 sets no limit.
            const float passed = (start - t0) / burst.repeatInterval;
            const bool allowed = burst.cycleCount == 0 || passed < float(burst.cycleCount - 1);
            fires = allowed && std::trunc(passed) < std::trunc((end - t0) / burst.repeatInterval);
        }
        if (fires)
            count += EvaluateBurstCount(state, burst.countCurve, end / duration);
    }
    return count;
}

float EmissionModule::RateAmount(ParticleEmissionState& state, float start, float end, float duration) const
{
    // Drawn before the early return, so the generator advances once whether or not there is a
    // rate. Both parts of a wrapped window share this fraction.
    const float r = state.random.NextFraction();
    const float from = std::max(start, 0.0f);
    const float to = std::max(end, 0.0f);
    if (!(rateOverTime.GetScalar() > 0.0f))
        return 0.0f;
    // The rate is taken at the end of each segment.
    const auto rate = [this, r](float time) { return std::max(rateOverTime.Evaluate(time, r), 0.0f); };
    // With duration 5, a window from 4.5 to 0.5 and a constant rate of 10, the two parts give 5 +
    // 5 = 10 particles.
    return to < from ? to * rate(to / duration) + (duration - from) * rate(1.0f) : (to - from) * rate(to / duration);
}

// For a wrapped window the old loop's part reaches slightly past the duration, so a burst set
// exactly at the duration can pass the half-open test.
uint32_t EmissionModule::CountBurstsInWindow(ParticleEmissionState& state, float start, float end, float duration) const
{
    const float from = std::max(start, 0.0f);
    const float to = std::max(end, 0.0f);
    // A window that wrapped into a new loop: its start to the loop's end, then the new loop up to its end.
    return to < from ? CountBursts(state, true, duration, 0.0f, to) + CountBursts(state, false, duration, from, duration + 0.0001f)
                     : CountBursts(state, true, duration, from, to);
}

uint32_t EmissionModule::CountForTime(ParticleEmissionState& state, uint32_t& ratePart, float start, float end,
                                      float duration) const
{
    // The rate draws its random number before the bursts draw theirs; swapping these steps would
    // change the counts for a given seed.
    const float amount = RateAmount(state, start, end, duration);
    const uint32_t burstPart = CountBurstsInWindow(state, start, end, duration);
    ratePart = TakeWholeParticles(state, amount);
    return ratePart + burstPart;
}

uint32_t EmissionModule::CountContinuous(ParticleEmissionState& state, float start, float end, float duration, float speed,
                                         float step) const
{
    // Time and distance share one accumulator, so fractions left by each can add up to a whole
    // particle. When the distance part runs, it also sets the interval last.
    const uint32_t overTime = TakeWholeParticles(state, RateAmount(state, start, end, duration));
    return overTime + CountForDistance(state, speed, end, step, duration);
}

uint32_t EmissionModule::CountForDistance(ParticleEmissionState& state, float speed, float time, float step,
                                          float duration) const
{
    if (rateOverDistance.GetScalar() == 0.0f)
        return 0;
    const float r = state.random.NextFraction();
    // The step times the speed is the distance covered: a rate of 2 at speed 5 over 0.1 gives one
    // particle.
    const float n = std::max(rateOverDistance.Evaluate(time / duration, r), 0.0f) * step * speed;
    return TakeWholeParticles(state, n);
}

// Takes each burst in turn with the later entries that start within the lifetime, and keeps the
// largest sum of their highest counts. Bursts of 10, 20 and 30 at times 0, 1 and 3 with lifetime 2
// give 30, 50 and 30, so the peak is 50.
float EmissionModule::PeakBurstCount(float lifetime) const
{
    float peak = 0.0f;
    for (int32_t i = 0; i < burstCount; ++i)
    {
        float sum = bursts[i].countCurve.GetHighest();
        for (int32_t j = i + 1; j < burstCount; ++j)
            if (bursts[j].time <= bursts[i].time + lifetime)
                sum += bursts[j].countCurve.GetHighest();
        peak = std::max(peak, sum);
    }
    return peak;
}

bool EmissionModule::AddBurst(const ParticleSystemEmissionBurst& burst)
{
    if (burstCount >= kMaxBursts)
        return false;
    bursts[burstCount++] = burst;
    return true;
}

void EmissionModule::Clamp()
{
    ClampCurveNonNegative(rateOverTime);
    ClampCurveNonNegative(rateOverDistance);
    // The loops over bursts trust this count as their bound.
    burstCount = std::clamp(burstCount, 0, kMaxBursts);
}

void EmissionModule::CheckConsistency(float duration)
{
    for (ParticleSystemEmissionBurst& burst : bursts)
    {
        burst.time = ClampFloat(burst.time, 0.0f, duration);
        // The lower bound keeps the interval, a divisor in CountBursts, above zero.
        burst.repeatInterval = ClampFloat(burst.repeatInterval, 0.01f, std::numeric_limits<float>::infinity());
    }
}
