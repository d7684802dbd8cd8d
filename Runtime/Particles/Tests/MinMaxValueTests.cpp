// The number and colour values of particle properties: every state at sample
// ages and random values, their ranges, their polynomial readiness, and the
// stored forms of older versions.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/MinMaxGradient.h"
#include "Tests/Support/StoredObjectForms.h"

namespace
{
// Relies on the curve that Reset leaves behind, a rise from 0 at age 0 to 1 at age 1. A scalar of
// 2 therefore gives 1 at half age and 2 at the end.
MinMaxCurve RampCurve(float scalar)
{
    MinMaxCurve curve;
    curve.Reset(kMinMaxCurveCurve, scalar);
    return curve;
}

TEST(MinMaxCurveTest, EveryStateEvaluatesAtTheSamplePoints)
{
    MinMaxCurve constant(3.0f);
    MinMaxCurve twoConstants;
    // The first constant belongs to random value 0 and the second to 1, even when the first is
    // larger: at 0.25 the result is 2 + 0.25 * (1 - 2) = 1.75.
    twoConstants.SetTwoConstants(2.0f, 1.0f);
    const MinMaxCurve ramp = RampCurve(2.0f);
    MinMaxCurve twoCurves;
    twoCurves.Reset(kMinMaxCurveTwoCurves, 4.0f);
    // The lower curve flat at 0.5: both curves are scaled by the scalar.
    const Keyframe flat[] = {Keyframe(0.0f, 0.5f), Keyframe(1.0f, 0.5f)};
    twoCurves.EditMinCurve().Assign(flat, flat + 2);

    struct Case
    {
        const char* name;
        // Held by reference, so the curves have to outlive the table.
        const MinMaxCurve& curve;
        float t, r, expected;
    };
    // For two curves the random value blends the scaled results. At age 0 the lower gives 0.5 * 4
    // = 2 and the upper 0, so 0.5 yields 1. A single curve ignores the random value, hence the
    // arbitrary 0.9.
    const Case cases[] = {
        {"constant", constant, 0.7f, 0.3f, 3.0f},
        {"two constants at r 0", twoConstants, 0.5f, 0.0f, 2.0f},
        {"two constants at r 0.25", twoConstants, 0.5f, 0.25f, 1.75f},
        {"two constants at r 1", twoConstants, 0.5f, 1.0f, 1.0f},
        {"ramp curve at 0.5", ramp, 0.5f, 0.9f, 1.0f},
        {"ramp curve at 1", ramp, 1.0f, 0.0f, 2.0f},
        {"two curves at r 0", twoCurves, 1.0f, 0.0f, 2.0f},
        {"two curves at r 1", twoCurves, 1.0f, 1.0f, 4.0f},
        {"two curves at age 0, r 0.5", twoCurves, 0.0f, 0.5f, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.curve.Evaluate(c.t, c.r), c.expected, 1e-5f) << c.name;
}

TEST(MinMaxCurveTest, RangesTakeTheConstantsTheKeysAndTheExtremaBetweenKeys)
{
    MinMaxCurve twoConstants;
    twoConstants.SetTwoConstants(2.0f, 1.0f);
    // The pair comes back in ascending order although the constants were set as 2 and 1. Two
    // constants do not pull 0 into the range, while the single constants below do.
    EXPECT_EQ(twoConstants.FindMinMax(), (std::pair{1.0f, 2.0f}));
    EXPECT_EQ(MinMaxCurve(-3.0f).FindMinMax(), (std::pair{-3.0f, 0.0f}));
    EXPECT_EQ(MinMaxCurve(5.0f).FindMinMax(), (std::pair{0.0f, 5.0f}));

    // 4u - 4u^2 between two keys of value 0 peaks at 1 half way.
    MinMaxCurve hill;
    hill.Reset(kMinMaxCurveCurve, 3.0f);
    Keyframe start(0.0f, 0.0f), end(1.0f, 0.0f);
    // Only the two slopes facing the segment shape it. Both keys have value 0, so a range taken
    // from the keys alone would be (0, 0) and miss the peak of 1, which the scalar turns into 3.
    start.outSlope = 4.0f;
    end.inSlope = -4.0f;
    const Keyframe keys[] = {start, end};
    hill.EditMaxCurve().Assign(keys, keys + 2);
    const auto [low, high] = hill.FindMinMax();
    EXPECT_NEAR(low, 0.0f, 1e-5f);
    EXPECT_NEAR(high, 3.0f, 1e-4f);
}

// The result is a code, not a flag: 0 means convertible, and each other value tells what stands in
// the way.
TEST(MinMaxCurveTest, PolynomialReadinessFollowsTheKeyTimesAndWrapModes)
{
    const auto curveWithKeys = [](float first, float last, int count, int32_t wrap) {
        MinMaxCurve curve;
        curve.Reset(kMinMaxCurveCurve, 1.0f);
        AnimationCurve& keys = curve.EditMaxCurve();
        std::vector<Keyframe> frames;
        // Spreads the keys evenly from first to last; count has to be at least 2, because count -
        // 1 is the divisor. Three keys from 0.1 to 1 fall at 0.1, 0.55 and 1.
        for (int i = 0; i < count; ++i)
            frames.push_back(Keyframe(first + (last - first) * float(i) / float(count - 1), float(i)));
        keys.Assign(frames.data(), frames.data() + frames.size());
        // Both ends get the same wrap mode, so the gap between the keys and the 0 to 1 range
        // decides which end is reported.
        keys.m_PreInfinity = keys.m_PostInfinity = wrap;
        return curve;
    };
    EXPECT_EQ(MinMaxCurve(2.0f).IsPolynomialConvertible(), 0);
    EXPECT_EQ(curveWithKeys(0.0f, 1.0f, 8, kCurveWrapClamp).IsPolynomialConvertible(), 0) << "7 segments";
    // Eight keys make 7 segments, and the clamped stretches before 0.1 and after 0.9 add one each.
    EXPECT_EQ(curveWithKeys(0.1f, 0.9f, 8, kCurveWrapClamp).IsPolynomialConvertible(), 3) << "9 segments";
    EXPECT_EQ(curveWithKeys(0.1f, 1.0f, 3, kCurveWrapRepeat).IsPolynomialConvertible(), 1) << "a repeat before the keys";
    EXPECT_EQ(curveWithKeys(0.0f, 0.9f, 3, kCurveWrapPingPong).IsPolynomialConvertible(), 2) << "a ping-pong after them";
}

// A curve value as version 1 stored it: two constants as the first keys of the two curves.
struct VersionOneTwoConstants
{
    uint16_t state = kMinMaxCurveTwoConstants;
    float scalar = 4.0f;
    AnimationCurve minCurve{kMemTest};
    AnimationCurve maxCurve{kMemTest};

    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Checked at compile time, so transfer types without SetVersion still compile. The version
        // mark is what lets the reader recognise the old layout.
        if constexpr (requires { transfer.SetVersion(1); })
            transfer.SetVersion(1);
        transfer.Transfer(state, "minMaxState");
        // The state takes only 16 bits, so padding has to follow it before the float.
        transfer.Align();
        transfer.Transfer(scalar, "scalar");
        // Stores 4 as the lower scalar too. A reader that took this field as it stands would
        // return 4, not the 0 expected from the empty lower curve.
        transfer.Transfer(scalar, "minScalar");
        transfer.Transfer(maxCurve, "maxCurve");
        transfer.Transfer(minCurve, "minCurve");
    }
};

TEST(MinMaxCurveTest, VersionOneTwoConstantsComeFromTheCurvesFirstKeys)
{
    VersionOneTwoConstants old;
    const Keyframe half[] = {Keyframe(0.0f, 0.5f)};
    // A single key of 0.5 times the scalar 4 gives the expected upper constant of 2.
    old.maxCurve.Assign(half, half + 1);
    const StoredForm stored = StoreRecord(old, "MinMaxCurve");
    MinMaxCurve curve;
    ConvertingReadRecord(stored, curve, "MinMaxCurve");
    EXPECT_EQ(curve.GetState(), kMinMaxCurveTwoConstants);
    EXPECT_FLOAT_EQ(curve.GetScalar(), 2.0f);
    EXPECT_FLOAT_EQ(curve.GetMinScalar(), 0.0f) << "an empty lower curve";
}

TEST(MinMaxGradientTest, EveryStateEvaluatesAtTheSamplePoints)
{
    // Ages and random values are paired by index, and each index fills the same place in the
    // output. Indices 1 and 2 differ in age and random value, which shows which of the two a state
    // uses.
    const float ages[4] = {0.0f, 0.5f, 1.0f, 0.25f};
    const float randoms[4] = {0.999f, 1.0f, 0.0f, 0.5f};
    ColorRGBA32 out[4];

    MinMaxGradient color;
    color.SetColor(ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    color.Evaluate4(ages, randoms, out);
    EXPECT_EQ(out[2], ColorRGBA32(255, 0, 0, 255));

    // Opaque black to opaque white: f = 254 gives 253, f = 255 gives 254, alpha stays 255.
    MinMaxGradient twoColors;
    twoColors.SetTwoColors(ColorRGBAf(0, 0, 0, 1), ColorRGBAf(1, 1, 1, 1));
    twoColors.Evaluate4(ages, randoms, out);
    // The numbers fit a blend in bytes: 0.999 * 255 is cut to 254, and 255 * 254 / 256 to 253.
    // Even a random value of 1 ends at 254, one short of white.
    EXPECT_EQ(out[0], ColorRGBA32(253, 253, 253, 255));
    EXPECT_EQ(out[1], ColorRGBA32(254, 254, 254, 255));
    EXPECT_EQ(out[2], ColorRGBA32(0, 0, 0, 255));

    // A gradient from black at 0 to white at 1 (the alpha keys stay white).
    const auto blackToWhite = [](Gradient& gradient) {
        const GradientColorKey keys[] = {{ColorRGBAf(0, 0, 0, 1), 0.0f}, {ColorRGBAf(1, 1, 1, 1), 1.0f}};
        gradient.SetColorKeys(keys, 2);
    };
    MinMaxGradient overAge;
    overAge.SetState(kMinMaxGradientGradient);
    blackToWhite(overAge.EditMaxGradient());
    overAge.Evaluate4(ages, randoms, out);
    EXPECT_EQ(out[0], ColorRGBA32(0, 0, 0, 255));
    // Half way lies at 127.5, so the tolerance of 1 accepts either rounding.
    EXPECT_NEAR(out[1].r, 128, 1);
    EXPECT_EQ(out[2], ColorRGBA32(255, 255, 255, 255));

    // A random colour ignores the age: sampled at the random values.
    MinMaxGradient random;
    random.SetState(kMinMaxGradientRandomColor);
    blackToWhite(random.EditMaxGradient());
    random.Evaluate4(ages, randoms, out);
    // Sampling by age would give grey here and white at index 2.
    EXPECT_EQ(out[1], ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(out[2], ColorRGBA32(0, 0, 0, 255));
    EXPECT_NEAR(out[3].r, 128, 1);

    // Two gradients: white over black by the random value.
    MinMaxGradient twoGradients;
    twoGradients.SetState(kMinMaxGradientTwoGradients);
    blackToWhite(twoGradients.EditMaxGradient());
    const GradientColorKey black[] = {{ColorRGBAf(0, 0, 0, 1), 0.0f}, {ColorRGBAf(0, 0, 0, 1), 1.0f}};
    twoGradients.EditMinGradient().SetColorKeys(black, 2);
    twoGradients.Evaluate4(ages, randoms, out);
    EXPECT_NEAR(out[1].r, 128, 1) << "the grey at half age, all of the upper gradient";
    EXPECT_EQ(out[1].a, 255);
    // The upper gradient is white at this age of 1, so black can only come from the lower one.
    EXPECT_EQ(out[2], ColorRGBA32(0, 0, 0, 255)) << "all of the lower gradient";
}

// A gradient value as version 1 stored it: 32-bit colours.
struct VersionOneGradient
{
    uint16_t state = kMinMaxGradientTwoColors;
    // Red sits in the lowest byte and alpha in the highest: 0xFF0000FF is opaque red, and
    // 0x80FF0000 is blue with alpha 0x80 = 128.
    PackedColorRGBA minColor{0xFF0000FFu};
    PackedColorRGBA maxColor{0x80FF0000u};
    Gradient minGradient;
    Gradient maxGradient;

    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // As in the curve record, the version is set only where the transfer type supports it.
        if constexpr (requires { transfer.SetVersion(1); })
            transfer.SetVersion(1);
        transfer.Transfer(state, "minMaxState");
        transfer.Align();
        transfer.Transfer(minColor, "minColor");
        transfer.Transfer(maxColor, "maxColor");
        transfer.Transfer(maxGradient, "maxGradient");
        transfer.Transfer(minGradient, "minGradient");
    }
};

TEST(MinMaxGradientTest, VersionOneColoursAreReadAsBytes)
{
    VersionOneGradient old;
    const StoredForm stored = StoreRecord(old, "MinMaxGradient");
    MinMaxGradient gradient;
    ConvertingReadRecord(stored, gradient, "MinMaxGradient");
    EXPECT_EQ(gradient.GetState(), kMinMaxGradientTwoColors);
    EXPECT_EQ(gradient.GetMaxColor(), ColorRGBAf(0.0f, 0.0f, 1.0f, 128.0f / 255.0f));
    const float ages[4] = {};
    const float zeros[4] = {};
    ColorRGBA32 out[4];
    // Random value 0 selects the lower colour alone, so this checks the converted minColor through
    // evaluation.
    gradient.Evaluate4(ages, zeros, out);
    EXPECT_EQ(out[0], ColorRGBA32(255, 0, 0, 255));
}
}
