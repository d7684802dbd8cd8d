/*
 * Checks keyframed curves and the Perlin noise function against values worked out by hand. Two
 * small helpers build the scalar curves; the tests then evaluate them through a cache, which
 * Evaluate fills and reuses, and through the direct form that does without one, and expect the two
 * to agree except on very short segments. Further tests cover wrapping outside the key range, key
 * editing, the segment search and the vector and quaternion curves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/PerlinNoise.h"

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();

AnimationCurve Curve(std::initializer_list<Keyframe> keys, int32_t pre = kCurveWrapClamp, int32_t post = kCurveWrapClamp)
{
    // The wrap modes are set before the curve is first evaluated, so no cached segment from other
    // modes can exist.
    AnimationCurve curve(kMemTest);
    curve.Assign(keys.begin(), keys.end());
    curve.m_PreInfinity = pre;
    curve.m_PostInfinity = post;
    return curve;
}

// Keys at 0 (0), 0.5 (1) and 2 (0) with slopes, a shape that is not periodic inside.
AnimationCurve Shaped(int32_t pre, int32_t post)
{
    // The middle key arrives with slope 1 and leaves with -1, so mixing up the two sides changes
    // the result. The keys span 2 seconds, the length the wrap tests count in.
    Keyframe a(0.0f, 0.0f), b(0.5f, 1.0f), c(2.0f, 0.0f);
    a.outSlope = 3.0f;
    b.inSlope = 1.0f;
    b.outSlope = -1.0f;
    c.inSlope = -2.0f;
    return Curve({a, b, c}, pre, post);
}

TEST(AnimationCurve, SegmentsAreCubicAndInfiniteSlopesStep)
{
    // Halfway along a Hermite cubic the value is the mean of the ends plus a share of the slope
    // difference; equal slopes leave (0 + 1) / 2 = 0.5.
    AnimationCurve smooth = Curve({Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f)});
    EXPECT_FLOAT_EQ(smooth.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(smooth.EvaluateWithoutCache(0.5f), 0.5f);

    Keyframe left(0.0f, 0.0f);
    // One infinite slope, on the left key alone, is enough to hold the left value right up to the
    // next key, hence the sample at 0.999.
    left.outSlope = kInfinity;
    AnimationCurve step = Curve({left, Keyframe(1.0f, 1.0f)});
    for (float t : {0.0f, 0.25f, 0.75f, 0.999f})
    {
        EXPECT_EQ(step.Evaluate(t), 0.0f) << t;
        EXPECT_EQ(step.EvaluateWithoutCache(t), 0.0f) << t;
    }
}

TEST(AnimationCurve, ClampHoldsTheEndValuesAndTheCacheReachesBack)
{
    AnimationCurve curve = Shaped(kCurveWrapClamp, kCurveWrapClamp);
    for (float t : {2.0f, 2.5f, 100.0f, 1e9f})
        EXPECT_EQ(curve.Evaluate(t), 0.0f) << t;
    AnimationCurve::Cache cache;
    EXPECT_EQ(curve.Evaluate(-5.0f, &cache), 0.0f);
    // -5 - 1000: a time before the first key caches the held value from 1000 earlier up to that
    // key, at 0.
    EXPECT_EQ(cache.time, -1005.0f);
    EXPECT_EQ(cache.timeEnd, 0.0f);
    // Up to 1000 earlier still hits the cache.
    const AnimationCurve::Cache before = cache;
    EXPECT_EQ(curve.Evaluate(-1004.0f, &cache), 0.0f);
    // Refilling the cache at -1004 would have moved its start to -2004.
    EXPECT_EQ(cache.time, before.time);
}

TEST(AnimationCurve, RepeatAndPingPongWrapByTheLength)
{
    const float length = 2.0f;
    AnimationCurve repeat = Shaped(kCurveWrapRepeat, kCurveWrapRepeat);
    AnimationCurve pingPong = Shaped(kCurveWrapPingPong, kCurveWrapPingPong);
    // With length 2 this samples 0.5. Repeating brings 4.5 back to 0.5 by taking off two lengths,
    // and -3.5 by adding two.
    const float quarter = repeat.EvaluateWithoutCache(0.25f * length);
    EXPECT_NEAR(repeat.Evaluate(2.25f * length), quarter, 1e-5f);
    EXPECT_NEAR(repeat.Evaluate(-1.75f * length), quarter, 1e-5f);
    EXPECT_NEAR(repeat.EvaluateWithoutCache(2.25f * length), quarter, 1e-5f);
    // Ping-pong runs backwards in the second repetition: 2.5 folds to 4 - 2.5 = 1.5, which is 0.75
    // of the length.
    EXPECT_NEAR(pingPong.Evaluate(1.25f * length), pingPong.EvaluateWithoutCache(0.75f * length), 1e-5f);
    EXPECT_FLOAT_EQ(pingPong.WrapTime(1.25f * length), 0.75f * length);
    EXPECT_FLOAT_EQ(repeat.WrapTime(2.25f * length), 0.25f * length);
    EXPECT_EQ(Shaped(kCurveWrapClamp, kCurveWrapClamp).WrapTime(9.0f), 2.0f);

    // The last key's time already counts as after the range.
    EXPECT_EQ(repeat.Evaluate(2.0f), repeat.Evaluate(0.0f));
    EXPECT_EQ(Shaped(kCurveWrapClamp, kCurveWrapClamp).Evaluate(2.0f), 0.0f);
    // Repeated evaluation in one repetition keeps the cache.
    AnimationCurve::Cache cache;
    // 4.1 and 4.2 wrap to 0.1 and 0.2, both in the first segment of the repetition that starts at
    // 4, so the second call must not refill the cache.
    repeat.Evaluate(4.1f, &cache);
    const float start = cache.time;
    repeat.Evaluate(4.2f, &cache);
    EXPECT_EQ(cache.time, start);
}

TEST(AnimationCurve, TheCacheFloorsShortSegmentsAndTheDirectFormDoesNot)
{
    Keyframe a(0.0f, 0.0f), b(0.00001f, 1.0f);
    AnimationCurve curve = Curve({a, b});
    AnimationCurve::Cache cache;
    // The sample is the midpoint of a segment 0.00001 long. The cached form widens that segment to
    // 0.0001 before it computes coefficients; the direct form divides by the true length and so
    // reaches 0.5.
    curve.Evaluate(0.000005f, &cache);
    // As if 0.0001 apart: the cubic through (0, 0) and (0.0001, 1).
    EXPECT_FLOAT_EQ(cache.cubic, -2.0f / (0.0001f * 0.0001f * 0.0001f));
    EXPECT_NEAR(curve.EvaluateWithoutCache(0.000005f), 0.5f, 1e-3f);
}

TEST(AnimationCurve, EmptyInfiniteAndOneKeyCurves)
{
    AnimationCurve empty(kMemTest);
    EXPECT_EQ(empty.Evaluate(3.0f), 0.0f);
    float first, last;
    empty.GetRange(first, last);
    // An empty curve reports an inverted range, which changes nothing when merged with another
    // range by minimum and maximum.
    EXPECT_EQ(first, kInfinity);
    EXPECT_EQ(last, -kInfinity);

    AnimationCurve infinite(kMemTest);
    // Assign drops a key at infinite time, so the keys go in through EditKeys, followed by
    // InvalidateCache. The curve then gives 0, although both keys hold 5.
    infinite.EditKeys().push_back(Keyframe(0.0f, 5.0f));
    infinite.EditKeys().push_back(Keyframe(kInfinity, 5.0f));
    infinite.InvalidateCache();
    EXPECT_EQ(infinite.Evaluate(1.0f), 0.0f);

    AnimationCurve one = Curve({Keyframe(1.0f, 7.0f)});
    EXPECT_EQ(one.Evaluate(-3.0f), 7.0f);
    EXPECT_EQ(one.EvaluateClamp(9.0f), 7.0f);
}

TEST(AnimationCurve, KeysStaySortedAndInvalidOnesGo)
{
    AnimationCurve curve(kMemTest);
    // AddKey returns the index where the key landed: time 0 goes in front of time 1. A second key
    // at time 1 is refused with -1 and the first one keeps its value.
    EXPECT_EQ(curve.AddKey(Keyframe(1.0f, 1.0f)), 0);
    EXPECT_EQ(curve.AddKey(Keyframe(0.0f, 0.0f)), 0);
    EXPECT_EQ(curve.AddKey(Keyframe(2.0f, 4.0f)), 2);
    EXPECT_EQ(curve.AddKey(Keyframe(1.0f, 9.0f)), -1);
    ASSERT_EQ(curve.GetKeyCount(), 3);
    EXPECT_EQ(curve.GetKey(1).value, 1.0f);

    const Keyframe keys[] = {Keyframe(0.0f, 1.0f), Keyframe(1.0f, std::nanf("")), Keyframe(2.0f, 2.0f),
                             Keyframe(kInfinity, 3.0f)};
    // Assign replaces the earlier keys and drops the NaN value and the infinite time, leaving
    // times 0 and 2.
    curve.Assign(keys, keys + 4);
    ASSERT_EQ(curve.GetKeyCount(), 2);
    EXPECT_EQ(curve.GetKey(1).time, 2.0f);

    // The slope is (2 - 1) / (2 - 0) = 0.5. Doubling the times must halve it to 0.25, or the curve
    // would change shape.
    curve.SetLinearTangents();
    EXPECT_EQ(curve.GetKey(0).outSlope, 0.5f);
    EXPECT_EQ(curve.GetKey(1).inSlope, 0.5f);
    curve.ScaleTime(2.0f);
    EXPECT_EQ(curve.GetKey(1).time, 4.0f);
    EXPECT_EQ(curve.GetKey(1).inSlope, 0.25f);
    curve.RemoveKeys(0, 1);
    EXPECT_EQ(curve.GetKeyCount(), 1);
}

TEST(AnimationCurve, ChangingKeysInvalidatesTheCache)
{
    AnimationCurve curve = Curve({Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f)});
    // This call fills the cache with the segment from 0 to 1; if AddKey left it valid, the next
    // evaluation would return 0.5 again.
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.5f);
    curve.AddKey(Keyframe(0.5f, 3.0f));
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 3.0f);
}

TEST(AnimationCurve, TheSearchHintFindsNeighbouringSegments)
{
    AnimationCurve curve(kMemTest);
    for (int i = 0; i < 10; ++i)
        curve.AddKey(Keyframe(static_cast<float>(i), static_cast<float>(i * i)));
    AnimationCurve::Cache cache;
    // From a hint of 3 the cases go to the same segment, two ahead, further ahead and back; then
    // come a time after the last key and a hint of -1.
    const struct
    {
        int hint;
        float time;
        int left;
    } cases[] = {{3, 3.5f, 3}, {3, 5.5f, 5}, {3, 7.5f, 7}, {3, 1.5f, 1}, {3, 0.5f, 0}, {8, 9.5f, 9}, {-1, 4.2f, 4}};
    for (const auto& test : cases)
    {
        cache.index = test.hint;
        int left, right;
        curve.FindIndexForSampling(cache, test.time, left, right);
        EXPECT_EQ(left, test.left) << test.time;
        // After the last key, at index 9, left and right are the same key.
        EXPECT_EQ(right, std::min(left + 1, 9)) << test.time;
    }
}

TEST(AnimationCurve, VectorAndQuaternionCurvesClampAndStep)
{
    AnimationCurveVec3 positions(kMemTest);
    KeyframeTpl<Vector3f> a(0.0f, Vector3f(0.0f, 0.0f, 0.0f)), b(1.0f, Vector3f(1.0f, 2.0f, 3.0f));
    // Vector components step on their own: y holds 0 while x and z blend to their halves.
    a.outSlope.y = kInfinity;
    positions.AddKey(a);
    positions.AddKey(b);
    const Vector3f middle = positions.EvaluateClamp(0.5f);
    EXPECT_FLOAT_EQ(middle.x, 0.5f);
    EXPECT_EQ(middle.y, 0.0f);
    EXPECT_FLOAT_EQ(middle.z, 1.5f);
    EXPECT_EQ(positions.EvaluateClamp(5.0f), Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(positions.EvaluateClamp(-5.0f), Vector3f(0.0f, 0.0f, 0.0f));

    AnimationCurveQuat rotations(kMemTest);
    KeyframeTpl<Quaternionf> q0(0.0f, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f)), q1(1.0f, Quaternionf(1.0f, 0.0f, 0.0f, 0.0f));
    // Only z has an infinite slope, yet x and w must hold as well.
    q0.outSlope.z = kInfinity;
    rotations.AddKey(q0);
    rotations.AddKey(q1);
    EXPECT_EQ(rotations.EvaluateClamp(0.5f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f)) << "one step makes all four steps";
}

TEST(AnimationCurve, WrapModesMapToTheInterfaceNumbering)
{
    // Indexed by the curve's own mode number; modes 2, 4 and 5 share the result 8.
    const int expected[] = {4, 2, 8, 0, 8, 8};
    for (int mode = 0; mode < 6; ++mode)
        EXPECT_EQ(WrapModeToInterfaceWrapMode(mode), expected[mode]) << mode;
    EXPECT_EQ(Shaped(kCurveWrapRepeat, kCurveWrapPingPong).GetPreInfinity(), 2);
    EXPECT_EQ(Shaped(kCurveWrapRepeat, kCurveWrapPingPong).GetPostInfinity(), 4);
}

TEST(PerlinNoise, MirroredRepeatingAndBounded)
{
    const float points[][2] = {{0.3f, 0.7f}, {12.25f, 3.5f}, {100.9f, 41.1f}, {0.5f, 0.5f}};
    for (const auto& p : points)
    {
        const float value = PerlinNoise(p[0], p[1]);
        EXPECT_EQ(PerlinNoise(-p[0], p[1]), value);
        EXPECT_EQ(PerlinNoise(p[0], -p[1]), value);
        // Adding 256 leaves a float steps of 1/32768, so 0.3 loses low bits and the values agree
        // only within a tolerance. Negation loses nothing, so the mirrored values must be equal.
        EXPECT_NEAR(PerlinNoise(p[0] + 256.0f, p[1]), value, 1e-4f);
        EXPECT_NEAR(PerlinNoise(p[0], p[1] + 256.0f), value, 1e-4f);
        EXPECT_LE(std::fabs(value), 1.0f);
    }
    // Lattice points are zero; values between them are not all alike.
    EXPECT_EQ(PerlinNoise(3.0f, 7.0f), 0.0f);
    EXPECT_NE(PerlinNoise(0.3f, 0.7f), PerlinNoise(12.25f, 3.5f));
    EXPECT_EQ(PerlinNoise(std::nanf(""), 1.0f), 0.0f);
}
}
