// The tree wind: direction and strength transitions, gusts, phases and the
// outputs of one simulation, and the manager that drives the trees' winds.

#include <gtest/gtest.h>

#include "Runtime/Particles/Wind/TreeWind.h"

namespace
{
// Fills the ten samples with scale times their index, so at scale 1 a sampled value is also the
// position on the curve: 4.5 means halfway between samples 4 and 5, the place of strength 0.5.
void Ramp(TreeWindCurve& curve, float scale)
{
    for (int i = 0; i < 10; ++i)
        curve[i] = scale * float(i);
}
}

TEST(TreeWindTest, CurvesAreSampledBetweenNeighbouringStrengths)
{
    TreeWindCurve curve;
    Ramp(curve, 1.0f);
    // Breaks the ramp at its end, so that strength 1 has to return this very sample, neither
    // blended with sample 8 nor read past the last one.
    curve[9] = 100.0f;
    EXPECT_FLOAT_EQ(SampleTreeWindCurve(curve, 0.5f), 4.5f) << "the mean of samples 4 and 5";
    EXPECT_FLOAT_EQ(SampleTreeWindCurve(curve, 1.0f), 100.0f) << "sample 9 alone";
    EXPECT_FLOAT_EQ(SampleTreeWindCurve(curve, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(SampleTreeWindCurve(curve, -0.5f), 0.0f);
}

TEST(TreeWindTest, AnOppositeDirectionTurnsThroughNothingOverTheResponseTime)
{
    SpeedTreeWind wind;
    wind.directionResponse = 2.0f;
    wind.strengthResponse = 1.0f;
    for (TreeWindCurve& f : wind.frequency)
        Ramp(f, 1.0f);
    // Sets the wind's clock to 0 before a transition is asked for; with a response of 2 s the turn
    // then ends at 2.0.
    wind.Advance(true, 0.0);
    EXPECT_EQ(wind.phase[0], 0.0f) << "the first step takes no time";
    EXPECT_EQ(wind.lastTime, 0.0);

    wind.SetDirectionAndStrength(Vector3f(-1, 0, 0), 0.5f);
    EXPECT_EQ(wind.directionEnd, 2.0);
    // The midpoint of (1, 0, 0) and (-1, 0, 0) is zero, and the turn passes through it at half
    // time.
    EXPECT_EQ(wind.directionMid, Vector3f::zero);
    struct Step
    {
        double time;
        Vector3f direction;
    };
    // At 0.5 s the blend lies halfway between the start and zero, yet the direction comes out at
    // full length; at 1.0 s it is exactly zero and stays so. From there it points the other way,
    // and after the end at 2.0 s it holds the target.
    for (const Step& step : {Step{0.5, {1, 0, 0}}, Step{1.0, {0, 0, 0}}, Step{1.5, {-1, 0, 0}}, Step{2.5, {-1, 0, 0}}})
    {
        wind.Advance(true, step.time);
        EXPECT_EQ(wind.direction, step.direction) << step.time;
    }
    // The strength reaches its target over strengthResponse × (|0.5| + 0.5 × 0.5) = 0.75 s.
    EXPECT_FLOAT_EQ(wind.strength, 0.5f);
    const Vector4f vector = wind.outputs[kTreeWindVector];
    EXPECT_EQ(vector.x, -1.0f);
    EXPECT_FLOAT_EQ(vector.w, 0.5f) << "the combined strength";
    // Phases advance by dt × frequency at that strength: 1 s at 4.5 cells since 1.5 s.
    EXPECT_FLOAT_EQ(wind.phaseDelta[0], 4.5f);
}

TEST(TreeWindTest, GustsNeedAFrequencyAndADisabledWindLeavesItsNeutralOutputs)
{
    SpeedTreeWind calm;
    calm.gusting = true;
    calm.gustStrengthMax = 1.0f;
    for (double t = 0.0; t < 10.0; t += 0.1)
        calm.Advance(true, t);
    EXPECT_EQ(calm.gust, 0.0f) << "no gust starts with a frequency of 0";

    // The copy keeps the gusting flag and a clock near 10 s, which is why the loop below starts
    // there.
    SpeedTreeWind gusty = calm;
    gusty.gustFrequency = 100.0f;
    // Equal minimum and maximum leave no spread in a gust's strength, and the same is done for its
    // duration, so the result does not hang on random picks.
    gusty.gustStrengthMin = gusty.gustStrengthMax = 0.5f;
    gusty.strengthResponse = 1.0f;
    gusty.gustRiseScalar = gusty.gustFallScalar = 1.0f;
    gusty.gustDurationMin = gusty.gustDurationMax = 1.0f;
    float highest = 0.0f;
    for (double t = 10.0; t < 20.0; t += 0.05)
    {
        gusty.Advance(true, t);
        // A gust rises and falls again, so the last value proves little; the highest one seen is
        // kept instead.
        highest = std::max(highest, gusty.gust);
        EXPECT_GE(gusty.gust, 0.0f);
        EXPECT_LE(gusty.gust, 1.0f);
    }
    EXPECT_GT(highest, 0.4f) << "a certain start each step: the gust rises towards 0.5";

    // Marker values planted before the disabled step, to tell the outputs it overwrites from those
    // it leaves alone.
    gusty.outputs[kTreeWindBranchAnchor].w = 3.0f;
    gusty.outputs[kTreeWindBranchWhip].z = 7.0f;
    gusty.Advance(false, 21.0);
    const Vector4f* o = gusty.outputs;
    EXPECT_EQ(o[kTreeWindVector].x, 1.0f);
    EXPECT_EQ(o[kTreeWindVector].w, 0.0f);
    EXPECT_EQ(o[kTreeWindGlobal].z, 1.0f);
    EXPECT_EQ(o[kTreeWindGlobal].w, 1.0f);
    EXPECT_EQ(o[kTreeWindLeaf1Ripple].z, 1.0f);
    EXPECT_EQ(o[kTreeWindFrondRipple].w, 1.0f);
    EXPECT_EQ(o[kTreeWindBranchAnchor].w, 3.0f) << "keeps its length";
    EXPECT_EQ(o[kTreeWindBranchWhip].z, 7.0f) << "not written";
    EXPECT_EQ(o[kTreeWindBranch].x, 0.0f);
}

TEST(TreeWindTest, TheManagerDrivesDirtyWindsAndOnlyTimesTheOthers)
{
    SpeedTreeWindManager manager;
    EXPECT_EQ(manager.GetGlobalWind(), Vector3f::zero) << "no zones";
    SpeedTreeWind driven, idle;
    // Starts above 0 so that the fall to 0 can be seen.
    driven.strengthTarget = 0.3f;
    // The list holds the addresses of the two local winds, so the update's effects are read from
    // the winds themselves.
    manager.winds.push_back({&driven, true});
    manager.winds.push_back({&idle, false});
    manager.Update(2.0f);
    EXPECT_EQ(driven.lastTime, 2.0);
    EXPECT_EQ(driven.strengthTarget, 0.0f) << "no wind: the strength falls to 0";
    // The update uses up the flag: a wind has to be marked again to be advanced by a later update.
    EXPECT_FALSE(manager.winds[0].dirty);
    // The clock moves on even for a wind that is not advanced, so its next step does not cover the
    // whole time it was left out.
    EXPECT_EQ(idle.lastTime, 2.0);
    EXPECT_EQ(idle.outputs[kTreeWindVector].x, 0.0f) << "not advanced";
}
