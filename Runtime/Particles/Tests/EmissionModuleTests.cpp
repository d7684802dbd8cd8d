// The emission module's counts: the rate's carried fraction, loop wraps,
// bursts at their times with their repeats and random counts, and the
// stored form with its older layouts.

#include <gtest/gtest.h>

#include <set>

#include "Runtime/Particles/Modules/EmissionModule.h"
#include "Tests/Support/StoredObjectForms.h"

namespace
{
// Builds a burst with a constant count; fields not set here keep their defaults.
ParticleSystemEmissionBurst Burst(float time, float count, int32_t cycles, float interval)
{
    ParticleSystemEmissionBurst burst;
    burst.time = time;
    burst.countCurve.Reset(kMinMaxCurveConstant, count);
    burst.cycleCount = cycles;
    burst.repeatInterval = interval;
    return burst;
}

TEST(EmissionModuleTest, TheRateCarriesItsFractionFromStepToStep)
{
    EmissionModule emission;
    ParticleEmissionState state;
    // Reset once, outside the loop, because the state holds the fraction that has to survive from
    // one step to the next.
    state.Reset(1);
    // Six steps cover 0.096 s and seven cover 0.112 s; at the default rate the carried sum first
    // reaches 1 in the seventh. Rounding each step down on its own would give 0 every time.
    const uint32_t expected[] = {0, 0, 0, 0, 0, 0, 1};
    float time = 0.0f;
    for (uint32_t count : expected)
    {
        uint32_t ratePart = 0;
        EXPECT_EQ(emission.CountForTime(state, ratePart, time, time + 0.016f, 5.0f), count) << time;
        // The rate's share equals the total, so no burst added to the count.
        EXPECT_EQ(ratePart, count);
        time += 0.016f;
    }
    // A wrap from 4.9 to 0.1 counts the loop's end and its start: 0.1 x 50 + (5 - 4.9) x 50 is 9.9999952 in
    // floats, whose integer part leaves and whose fraction carries.
    emission.rateOverTime.Reset(kMinMaxCurveConstant, 50.0f);
    // Clears the fraction left by the steps above; even a tiny remainder could lift 9.9999952 to
    // 10 and change the expected 9.
    state.Reset(1);
    uint32_t ratePart = 0;
    EXPECT_EQ(emission.CountForTime(state, ratePart, 4.9f, 0.1f, 5.0f), 9u);
    EXPECT_FLOAT_EQ(state.accumulator, 0.1f * 50.0f + (5.0f - 4.9f) * 50.0f - 9.0f);
}

TEST(EmissionModuleTest, BurstsFireAtTheirTimesAndRepeatTheirCycles)
{
    struct Case
    {
        const char* name;
        ParticleSystemEmissionBurst burst;
        float from, to;
        uint32_t expected;
    };
    // The second case ends exactly at the burst's time and gives 0, so a step excludes its end.
    // Three cycles from 0 at interval 1 fire at 0, 1 and 2, hence nothing around 3, while a cycle
    // count of 0 repeats without end. In the last case about ten repeats fall inside one step, yet
    // the count of 4 is given once.
    const Case cases[] = {
        {"at its time", Burst(0.5f, 7, 1, 0.01f), 0.4f, 0.6f, 7},
        {"not before its time", Burst(0.5f, 7, 1, 0.01f), 0.3f, 0.5f, 0},
        {"first repeat", Burst(0.0f, 4, 3, 1.0f), 0.9f, 1.1f, 4},
        {"second repeat", Burst(0.0f, 4, 3, 1.0f), 1.9f, 2.1f, 4},
        {"no fourth firing of three", Burst(0.0f, 4, 3, 1.0f), 2.9f, 3.1f, 0},
        {"endless cycles", Burst(0.0f, 4, 0, 1.0f), 99.9f, 100.1f, 4},
        {"once per step however many repeats", Burst(0.0f, 4, 0, 0.01f), 0.5f, 0.6f, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EmissionModule emission;
        emission.rateOverTime.Reset(kMinMaxCurveConstant, 0.0f);
        emission.AddBurst(c.burst);
        ParticleEmissionState state;
        state.Reset(3);
        EXPECT_EQ(emission.CountBursts(state, true, 1000.0f, c.from, c.to), c.expected);
    }
}

TEST(EmissionModuleTest, RandomBurstCountsStayWithinTheirWholeRange)
{
    ParticleEmissionState state;
    state.Reset(9);
    MinMaxCurve twoToFive;
    twoToFive.SetTwoConstants(2.0f, 5.0f);
    std::set<uint32_t> seen;
    // If the four counts are equally likely, 200 draws miss one with negligible chance, and the
    // fixed seed makes the outcome repeatable. The upper constant, 5, has to appear too.
    for (int i = 0; i < 200; ++i)
        seen.insert(EmissionModule::EvaluateBurstCount(state, twoToFive, 0.5f));
    EXPECT_EQ(seen, (std::set<uint32_t>{2, 3, 4, 5}));

    MinMaxCurve narrow;
    // The larger constant comes first and both have the whole part 3, so each draw must give 3;
    // rounding 3.7 up would show as 4.
    narrow.SetTwoConstants(3.7f, 3.2f);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(EmissionModule::EvaluateBurstCount(state, narrow, 0.5f), 3u);
}

// The emission as version 2 stored it: one rate whose type says over what.
struct VersionTwoEmission
{
    // Type 1 makes the rate count over distance: the conversion moves the 4 to rateOverDistance
    // and leaves rateOverTime at 0.
    int32_t type = 1;
    MinMaxCurve rate{4.0f};
    // Equal minimum and maximum counts convert to a constant curve of 5 and not to a random range.
    int32_t cnt0 = 5, cntmax0 = 5;
    float time0 = -1.0f;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if constexpr (requires { transfer.SetVersion(2); })
            transfer.SetVersion(2);
        transfer.Transfer(type, "m_Type");
        transfer.Transfer(rate, "rate");
        transfer.Transfer(cnt0, "cnt0");
        transfer.Transfer(cntmax0, "cntmax0");
        transfer.Transfer(time0, "time0");
    }
};

TEST(EmissionModuleTest, StoredFormsKeepEightBurstsAndConvertTheOlderLayouts)
{
    EmissionModule written;
    written.AddBurst(Burst(0.25f, 3, 2, 0.5f));
    // Only one burst was added; the count is forced past the limit so that reading has to bring 12
    // down to 8.
    written.burstCount = 12;
    EmissionModule read;
    StreamReadRecord(StoreRecord(written, "EmissionModule"), read);
    EXPECT_EQ(read.burstCount, 8);
    EXPECT_FLOAT_EQ(read.bursts[0].time, 0.25f);
    EXPECT_EQ(read.bursts[0].cycleCount, 2);

    VersionTwoEmission old;
    EmissionModule converted;
    ConvertingReadRecord(StoreRecord(old, "EmissionModule"), converted, "EmissionModule");
    EXPECT_FLOAT_EQ(converted.rateOverDistance.GetScalar(), 4.0f);
    EXPECT_FLOAT_EQ(converted.rateOverTime.GetScalar(), 0.0f);
    // The old record holds no burst count, so none is active, although the first slot still
    // receives the converted count and time.
    EXPECT_EQ(converted.burstCount, 0);
    EXPECT_EQ(converted.bursts[0].countCurve.GetState(), kMinMaxCurveConstant);
    EXPECT_FLOAT_EQ(converted.bursts[0].countCurve.GetScalar(), 5.0f);
    EXPECT_FLOAT_EQ(converted.bursts[0].time, 0.0f) << "raised to at least 0";
}
}
