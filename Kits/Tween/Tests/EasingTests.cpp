/*
 * Pins the easing curves from several sides: their ends, chosen points between, the meaning of
 * their second argument, overshoot, and unlisted kinds. Most checks go through Evaluate by kind
 * number, so they cover its switch as well as the curve behind it; the signature test calls the
 * curves directly because Evaluate's 0 to 1 range cannot tell a change from an end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Kits/Tween/Easing.h"

namespace
{
using FenraTween::EaseKind;
using FenraTween::Easing;

int32_t Kind(EaseKind kind)
{
    return static_cast<int32_t>(kind);
}

// Every kind that runs from 0 to 1 starts and ends on its ends exactly;
// the exponential in and out curves stop 2^-10 short of theirs.
TEST(EasingTest, EveryKindStartsAndEndsOnItsEnds)
{
    // Relies on the kinds from Linear to Spring being consecutive. Punch is checked after the
    // loop, since it returns to 0 at t = 1.
    for (int32_t kind = 1; kind <= Kind(EaseKind::Spring); ++kind)
    {
        SCOPED_TRACE(kind);
        const float start = kind == Kind(EaseKind::InExpo) ? 0.0009765625f : 0.0f;
        const float end = kind == Kind(EaseKind::OutExpo) ? 0.9990234375f : 1.0f;
        // The tolerance is far below the 2^-10 gap, so a snap added to the exponential in or out
        // curve would fail here.
        EXPECT_NEAR(Easing::Evaluate(kind, 0.0f), start, 1e-6f);
        EXPECT_NEAR(Easing::Evaluate(kind, 1.0f), end, 1e-6f);
    }
    EXPECT_NEAR(Easing::Evaluate(Kind(EaseKind::Punch), 0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(Easing::Evaluate(Kind(EaseKind::Punch), 1.0f), 0.0f, 1e-6f);
}

struct CurvePoint
{
    EaseKind kind;
    float t;
    float expected;
};

TEST(EasingTest, CurvesPassTheirKnownPoints)
{
    // Spring at t = 2 checks the clamp, and Punch at 0.091139 checks that its scale lifts the
    // first peak to 1.
    const CurvePoint points[] = {
        {EaseKind::Linear, 0.3f, 0.3f},
        {EaseKind::OutQuad, 0.5f, 0.75f},
        {EaseKind::InQuad, 0.5f, 0.25f},
        {EaseKind::InOutQuad, 0.25f, 0.125f},
        {EaseKind::InCubic, 0.5f, 0.125f},
        {EaseKind::OutCubic, 0.5f, 0.875f},
        {EaseKind::InOutCubic, 0.75f, 0.9375f},
        {EaseKind::InQuart, 0.5f, 0.0625f},
        {EaseKind::InQuint, 0.5f, 0.03125f},
        {EaseKind::InOutSine, 0.5f, 0.5f},
        {EaseKind::OutSine, 1.0f / 3.0f, 0.5f},
        {EaseKind::OutCirc, 0.0f, 0.0f},
        // The bounce's parabolas meet the top at their split points.
        {EaseKind::OutBounce, 1.0f / 2.75f, 1.0f},
        {EaseKind::OutBounce, 0.5f, 0.765625f},
        {EaseKind::InBounce, 0.5f, 0.234375f},
        // Back with the constant 1.70158: 1 + (t - 1)^2 ((s + 1)(t - 1) + s) and t^2 ((s + 1) t - s).
        {EaseKind::OutBack, 0.5f, 1.0876975f},
        {EaseKind::InBack, 0.5f, -0.0876975f},
        {EaseKind::InOutBack, 0.5f, 0.5f},
        {EaseKind::InOutElastic, 0.5f, 0.5f},
        {EaseKind::Spring, 2.0f, 1.0f},
        {EaseKind::Punch, 0.091139f, 1.0f},
    };
    for (const CurvePoint& point : points)
    {
        SCOPED_TRACE(testing::Message() << "kind " << Kind(point.kind) << " at " << point.t);
        // Wide enough for the rounded decimals in the table and for float error in the curves.
        EXPECT_NEAR(Easing::Evaluate(Kind(point.kind), point.t), point.expected, 2e-5f);
    }
}

// The quadratic curves take the change, the others the end.
TEST(EasingTest, QuadraticCurvesTakeTheChangeAndTheOthersTheEnd)
{
    // The numbers tell the two readings apart: with 4 taken as the end this would give 4, not 6,
    // and InCubic below would give 8 if its 6 were a change.
    EXPECT_FLOAT_EQ(Easing::OutQuad(2.0f, 4.0f, 1.0f), 6.0f);
    EXPECT_FLOAT_EQ(Easing::InQuad(2.0f, 4.0f, 0.5f), 3.0f);
    EXPECT_FLOAT_EQ(Easing::InOutQuad(2.0f, 4.0f, 1.0f), 6.0f);
    EXPECT_FLOAT_EQ(Easing::InCubic(2.0f, 6.0f, 1.0f), 6.0f);
    EXPECT_FLOAT_EQ(Easing::OutBounce(2.0f, 6.0f, 1.0f), 6.0f);
    EXPECT_FLOAT_EQ(Easing::Spring(-1.0f, 3.0f, 1.0f), 3.0f);
    EXPECT_FLOAT_EQ(Easing::Linear(2.0f, 6.0f, 0.25f), 3.0f);
}

TEST(EasingTest, OvershootingCurvesLeaveTheRangeAndTheOthersStayInIt)
{
    // The cubic's low starts at 1 and its high at 0, so that the samples, not the starting values,
    // decide both bounds.
    float backHigh = 0.0f, elasticLow = 0.0f, inOutCubicLow = 1.0f, inOutCubicHigh = 0.0f;
    for (int i = 0; i <= 100; ++i)
    {
        const float t = static_cast<float>(i) / 100.0f;
        backHigh = std::max(backHigh, Easing::Evaluate(Kind(EaseKind::OutBack), t));
        elasticLow = std::min(elasticLow, Easing::Evaluate(Kind(EaseKind::InElastic), t));
        inOutCubicLow = std::min(inOutCubicLow, Easing::Evaluate(Kind(EaseKind::InOutCubic), t));
        inOutCubicHigh = std::max(inOutCubicHigh, Easing::Evaluate(Kind(EaseKind::InOutCubic), t));
    }
    // OutBack peaks near 1.1 at about t = 0.58. InElastic is already -2^-1.5, about -0.35, at t =
    // 0.85.
    EXPECT_GT(backHigh, 1.09f);
    EXPECT_LT(elasticLow, -0.1f);
    EXPECT_GE(inOutCubicLow, 0.0f);
    EXPECT_LE(inOutCubicHigh, 1.0f);
}

TEST(EasingTest, KindsNotListedEaseLinearly)
{
    // One number below the range, the gap before Punch, the one just after it, and one far off.
    for (int32_t kind : {-1, 33, 35, 99})
    {
        SCOPED_TRACE(kind);
        EXPECT_FALSE(Easing::IsKnownKind(kind));
        EXPECT_FLOAT_EQ(Easing::Evaluate(kind, 0.3f), 0.3f);
    }
    // Kind 0 counts as known although it eases like the unlisted ones.
    EXPECT_TRUE(Easing::IsKnownKind(0));
    EXPECT_TRUE(Easing::IsKnownKind(Kind(EaseKind::Punch)));
    EXPECT_FLOAT_EQ(Easing::Evaluate(0, 0.3f), 0.3f);
}
}
