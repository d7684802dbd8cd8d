// The motion record: the groups that flags and mask select, sign-aligned sums
// filled with identity by the normalisation, blends with their copy at full
// weight, speeds by maximum, and the velocity conversions.
#include <gtest/gtest.h>

#include "Runtime/Animation/Director/MotionOutput.h"

namespace kinetra_test
{
namespace
{
using namespace kinetra::motion;
using kinetra::human::HumanPoseMask;

// With every mask bit set, only the two flags can keep a group from being selected.
constexpr HumanPoseMask kFullMask{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};

// Puts one recognisable value into fields of the root, left foot, right foot and XZ weight groups,
// so a test can tell from a single number whether an operation touched a group. The initialisation
// comes first because it would overwrite the marks, and it gives the other fields defined values.
MotionOutput Marked(float value)
{
    MotionOutput out;
    MotionOutputInit(out);
    out.m_Velocity = {value, 0, 0, 0};
    out.m_RootX.t = {value, value, value, 0};
    out.m_RootX.s = {value, value, value, value};
    out.m_LeftFootX.t = {value, 0, 0, 0};
    out.m_RightFootSpeedT = value;
    out.m_MotionXZWeight = value;
    return out;
}

void ExpectQuaternionNear(const float4& q, const float4& expected)
{
    EXPECT_NEAR(q.x, expected.x, 1e-4f);
    EXPECT_NEAR(q.y, expected.y, 1e-4f);
    EXPECT_NEAR(q.z, expected.z, 1e-4f);
    EXPECT_NEAR(q.w, expected.w, 1e-4f);
}
}

TEST(MotionOutputTest, FlagsAndMaskSelectTheGroupsEachOperationTouches)
{
    // With both flags off even a full mask selects nothing. Root motion alone selects the root
    // group but not the XZ weight. With the human flag, bit 0 of the first mask word selects the
    // root, bits 24 and 25 of the second word select the left and right foot, and the XZ weight is
    // taken in both human rows.
    const struct
    {
        bool rootMotion;
        bool human;
        HumanPoseMask mask;
        bool root, leftFoot, rightFoot, xz;
    } cases[] = {
        {false, false, kFullMask, false, false, false, false},
        {true, false, kFullMask, true, false, false, false},
        {false, true, HumanPoseMask{0, 1u << 24, 0}, false, true, false, true},
        {false, true, HumanPoseMask{1, 1u << 25, 0}, true, false, true, true},
    };
    for (const auto& c : cases)
    {
        MotionOutput copied = Marked(1.0f);
        MotionOutputCopy(copied, Marked(2.0f), c.rootMotion, c.human, c.mask);
        EXPECT_EQ(copied.m_Velocity.x, c.root ? 2.0f : 1.0f);
        EXPECT_EQ(copied.m_RootX.s.x, c.root ? 2.0f : 1.0f);
        EXPECT_EQ(copied.m_LeftFootX.t.x, c.leftFoot ? 2.0f : 1.0f);
        EXPECT_EQ(copied.m_RightFootSpeedT, c.rightFoot ? 2.0f : 1.0f);
        EXPECT_EQ(copied.m_MotionXZWeight, c.xz ? 2.0f : 1.0f);

        MotionOutput blended = Marked(1.0f);
        // Halfway from 1 to 3 is 2, the same number the copy gives, so both operations can be
        // checked against the same columns.
        MotionOutputBlend(blended, Marked(3.0f), c.rootMotion, c.human, c.mask, 0.5f);
        EXPECT_EQ(blended.m_RootX.t.x, c.root ? 2.0f : 1.0f);
        EXPECT_EQ(blended.m_MotionXZWeight, c.xz ? 2.0f : 1.0f);
        MotionOutput untouched = Marked(1.0f);
        const float sum = 0.0f;
        MotionOutputNormalize(untouched, false, false, kFullMask, &sum);
        EXPECT_EQ(untouched.m_RootX.q.w, 1.0f);
    }
}

TEST(MotionOutputTest, WeightedSumsAlignSignsAndTheNormalisationFillsMissingWeightWithIdentity)
{
    const float4 q{0.0f, 0.6f, 0.0f, 0.8f};
    MotionOutput a = Marked(0.0f), b = Marked(0.0f);
    a.m_MotionX.q = q;
    // The negated quaternion is the same rotation. Added without aligning signs, 0.5 q and -0.5 q
    // would cancel to zero and leave nothing to normalise.
    b.m_MotionX.q = {-q.x, -q.y, -q.z, -q.w};
    a.m_GravityWeight = 1.0f;
    b.m_LeftFootSpeedT = 3.0f;

    MotionOutput sum;
    sum.m_DeltaTime = 0.25f;
    // Clearing zeroes even the w of the rotations: a sum that started from the identity would pull
    // the result towards it.
    MotionOutputClearForAdd(sum);
    EXPECT_EQ(sum.m_DeltaTime, 0.25f) << "the delta time belongs to no group";
    EXPECT_EQ(sum.m_MotionX.q.w, 0.0f);
    MotionOutputAdd(sum, a, true, true, kFullMask, 0.5f);
    MotionOutputAdd(sum, b, true, true, kFullMask, 0.5f);
    float total = 1.0f;
    MotionOutputNormalize(sum, true, true, kFullMask, &total);
    ExpectQuaternionNear(sum.m_MotionX.q, q);
    // The maximum ignores the weight: b adds its 3 at weight 0.5 and the sum holds 3, not 1.5.
    EXPECT_EQ(sum.m_LeftFootSpeedT, 3.0f) << "speeds combine by maximum";
    // Ordinary values are weighted: 1 * 0.5 + 0 * 0.5 = 0.5. The total weight is 1, so the
    // normalisation has nothing to fill in.
    EXPECT_FLOAT_EQ(sum.m_GravityWeight, 0.5f);

    // Weights summing to 0.25 get 0.75 of the identity before normalising; 1.5 gets none.
    for (const float weights : {0.25f, 1.5f})
    {
        // The sum still holds the previous round's result, so it is cleared before each new one.
        MotionOutputClearForAdd(sum);
        MotionOutputAdd(sum, a, true, false, kFullMask, weights);
        MotionOutputNormalize(sum, true, false, kFullMask, &weights);
        // For 0.25, y is 0.15 and w is 0.2 + 0.75 = 0.95, about (0.156, 0.988) once normalised.
        // For 1.5 the fill is held at 0 rather than going to -0.5, and normalising (0.9, 1.2)
        // gives back q's own 0.6 and 0.8.
        const float w = q.w * weights + std::max(0.0f, 1.0f - weights);
        const float length = std::sqrt(q.y * weights * q.y * weights + w * w);
        ExpectQuaternionNear(sum.m_MotionX.q, {0.0f, q.y * weights / length, 0.0f, w / length});
    }
}

TEST(MotionOutputTest, ABlendAtFullWeightCopiesAndSpeedsKeepTheirMaximum)
{
    MotionOutput destination = Marked(1.0f);
    destination.m_LeftFootSpeedT = 1.0f;
    MotionOutput source = Marked(4.0f);
    source.m_LeftFootSpeedT = 3.0f;
    // The scale moves a tenth of the way from 1 to 4, giving 1.3, while the foot speed goes
    // straight to the larger 3.
    MotionOutputBlend(destination, source, true, true, kFullMask, 0.1f);
    EXPECT_EQ(destination.m_LeftFootSpeedT, 3.0f);
    EXPECT_FLOAT_EQ(destination.m_RootX.s.x, 1.3f);
    // Weights above 1 do not extrapolate, and NaN ends in the copy too. NaN compares false with
    // everything, so how the full-weight condition is phrased decides where it goes.
    for (const float weight : {1.0f, 2.0f, std::nanf("")})
    {
        MotionOutput copy = Marked(1.0f);
        MotionOutputBlend(copy, source, true, true, kFullMask, weight);
        EXPECT_EQ(copy.m_RootX.s.x, 4.0f) << weight;
        EXPECT_EQ(copy.m_LeftFootX.t.x, 4.0f);
    }
}

TEST(MotionOutputTest, VelocityConversions)
{
    MotionOutput out;
    MotionOutputInit(out);
    // The rotation is 60 degrees about y (the sine of the half angle is 0.5). Both velocities are
    // displacements divided by the delta time, which is still 0 here, so the result has to be zero
    // and not infinity or NaN.
    MotionOutputSetVelocities(out, [] {
        kinetra::math::xform x;
        x.t = {1.0f, 2.0f, 3.0f, 0.0f};
        x.q = {0.0f, 0.5f, 0.0f, 0.8660254f};
        return x;
    }());
    EXPECT_EQ(out.m_Velocity.x, 0.0f) << "no delta time, no velocity";
    EXPECT_EQ(out.m_AngularVelocity.y, 0.0f);
    ExpectQuaternionNear(MotionOutputDeltaRotation(out), {0.0f, 0.0f, 0.0f, 1.0f});

    out.m_DeltaTime = 0.5f;
    MotionOutputSetAngularVelocity(out, {0.0f, 0.5f, 0.0f, 0.8660254f});
    // 60 degrees is 1.0472 rad, and over 0.5 s that makes 2.0944 rad/s.
    EXPECT_NEAR(out.m_AngularVelocity.y, 2.0944f, 1e-4f);
    // This is the negation of the quaternion above and so the same rotation, yet the velocity
    // changes sign: the result depends on which of the two forms the caller passes.
    MotionOutputSetAngularVelocity(out, {0.0f, -0.5f, 0.0f, -0.8660254f});
    EXPECT_NEAR(out.m_AngularVelocity.y, -2.0944f, 1e-4f) << "the sign of w is not consulted";
    out.m_AngularVelocity = {0.0f, 2.0f, 0.0f, 0.0f};
    // 2 rad/s over 0.5 s turns by 1 rad, so y is sin 0.5 and w is cos 0.5.
    ExpectQuaternionNear(MotionOutputDeltaRotation(out), {0.0f, 0.4794f, 0.0f, 0.8776f});
    MotionOutputSetVelocity(out, {1.0f, 0.0f, -2.0f, 0.0f});
    EXPECT_EQ(out.m_Velocity.z, -4.0f);
    // The delta multiplies the velocity by the delta time again: 1 / 0.5 = 2, then 2 * 0.5 = 1.
    // Its scale is 1, not a scale taken from the record.
    const kinetra::math::xform delta = MotionOutputDeltaX(out);
    EXPECT_EQ(delta.t.x, 1.0f);
    EXPECT_EQ(delta.s.x, 1.0f);

    out.m_RootX.t.x = 5.0f;
    out.m_GravityWeight = 0.7f;
    out.m_LeftFootSpeedQ = 2.0f;
    // Resetting the motion clears velocities, foot speeds and the delta time, but leaves the root
    // transform and the gravity weight, so it is no substitute for the full initialisation.
    MotionOutputResetMotion(out);
    EXPECT_EQ(out.m_RootX.t.x, 5.0f);
    EXPECT_EQ(out.m_GravityWeight, 0.7f);
    EXPECT_EQ(out.m_LeftFootSpeedQ, 0.0f);
    EXPECT_EQ(out.m_DeltaTime, 0.0f);
    EXPECT_EQ(out.m_Velocity.z, 0.0f);
}
}
