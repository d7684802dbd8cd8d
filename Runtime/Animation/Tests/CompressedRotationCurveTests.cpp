// Compressed rotation curves: key times in hundredths, rotations in 32 bits
// within the encoding's error of the source, slopes in 6 bits, and records
// whose counts disagree refused.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/CompressedAnimationCurve.h"
#include "Runtime/Animation/Tests/AnimationClipTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace animation_test
{
namespace
{
// Each stored component is quantised to 9 or 10 bits over [-1, 1]; the
// largest one follows from the other three.
constexpr float kRotationError = 0.005f;

// Compresses and decompresses in one step. A failed decompression is reported through EXPECT_TRUE
// but does not stop the caller, which then gets whatever the target holds. Pass a record to
// inspect the packed vectors as well.
QuaternionCurve RoundTrip(const QuaternionCurve& source, CompressedAnimationCurve* record = nullptr)
{
    CompressedAnimationCurve compressed;
    compressed.CompressRotationCurve(source);
    QuaternionCurve target;
    EXPECT_TRUE(compressed.DecompressRotationCurve(target));
    if (record != nullptr)
        *record = compressed;
    return target;
}

TEST(CompressedRotationCurveTest, KeyTimesAreDeltasOfHundredthsAndReadBackExactly)
{
    CompressedAnimationCurve record;
    const QuaternionCurve read = RoundTrip(RotationCurve("Arm", {Key(0.0f, Quaternionf(0, 0, 0, 1)),
                                                                 Key(0.5f, Quaternionf(0, 0, 0, 1)),
                                                                 Key(1.0f, Quaternionf(0, 0, 0, 1))}),
                                           &record);
    // Unpack is given no size, so the buffer must have room for one entry per key.
    uint32_t deltas[3];
    record.m_Times.Unpack(deltas);
    EXPECT_EQ(deltas[0], 0u);
    EXPECT_EQ(deltas[1], 50u);
    // The third key is at 100 hundredths, but its distance from the second is stored: 100 - 50 =
    // 50.
    EXPECT_EQ(deltas[2], 50u);
    // The largest delta sets the width. 50 lies between 32 and 63 and so needs 6 bits, while an
    // absolute time of 100 would have needed 7.
    EXPECT_EQ(record.m_Times.m_BitSize, 6);
    ASSERT_EQ(read.curve.GetKeyCount(), 3);
    EXPECT_EQ(read.curve.GetKey(0).time, 0.0f);
    EXPECT_EQ(read.curve.GetKey(1).time, 0.5f);
    EXPECT_EQ(read.curve.GetKey(2).time, 1.0f);
    EXPECT_EQ(read.path, "Arm");
}

TEST(CompressedRotationCurveTest, RotationsReadBackWithinTheEncodingsError)
{
    // The fixed seed repeats the same sequence on every run, so a failing index can be reproduced.
    std::mt19937 random(7);
    std::normal_distribution<float> normal;
    QuaternionCurve source;
    for (int i = 0; i < 200; ++i)
    {
        Quaternionf q(normal(random), normal(random), normal(random), normal(random));
        // The quaternion has to be of unit length, because the largest component is not stored and
        // is recomputed from the other three on that assumption.
        const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        q = Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
        KeyframeTpl<Quaternionf> key(float(i) * 0.1f, q);
        // In and out slopes are drawn separately, so they differ and both sets are stored: 4 + 4
        // numbers per key, 1600 for 200 keys.
        key.inSlope = Quaternionf(normal(random), normal(random), normal(random), normal(random));
        key.outSlope = Quaternionf(normal(random), normal(random), normal(random), normal(random));
        source.curve.AddKey(key);
    }
    CompressedAnimationCurve record;
    const QuaternionCurve read = RoundTrip(source, &record);
    EXPECT_EQ(record.m_Slopes.m_NumItems, 200u * 8) << "in and out slopes differ: both stored";
    EXPECT_EQ(record.m_Slopes.m_BitSize, 6);
    ASSERT_EQ(read.curve.GetKeyCount(), 200);
    for (int i = 0; i < 200; ++i)
    {
        const KeyframeTpl<Quaternionf>& expected = source.curve.GetKey(i);
        const KeyframeTpl<Quaternionf>& actual = read.curve.GetKey(i);
        SCOPED_TRACE(i);
        // Multiples of 0.1f are not exact in floating point, so times are compared within one
        // hundredth, the unit they are stored in.
        EXPECT_NEAR(actual.time, expected.time, 0.01f);
        // Either sign stands for the same rotation; the largest component keeps its sign.
        EXPECT_NEAR(actual.value.x, expected.value.x, kRotationError);
        EXPECT_NEAR(actual.value.y, expected.value.y, kRotationError);
        EXPECT_NEAR(actual.value.z, expected.value.z, kRotationError);
        EXPECT_NEAR(actual.value.w, expected.value.w, kRotationError);
        // 6 bits over the slopes' range.
        const float slopeError = record.m_Slopes.m_Range / 63.0f;
        // Six bits give 64 levels and so 63 steps over the range. The tolerance is one whole step,
        // which covers rounding in either direction.
        EXPECT_NEAR(actual.outSlope.y, expected.outSlope.y, slopeError);
        EXPECT_NEAR(actual.inSlope.w, expected.inSlope.w, slopeError);
    }
}

TEST(CompressedRotationCurveTest, TheEncodingsEdgeCases)
{
    CompressedAnimationCurve record;
    // Identity: index 3, sign clear, the other three at the middle of their ranges.
    QuaternionCurve read = RoundTrip(RotationCurve("", {Key(0.0f, Quaternionf(0, 0, 0, 1))}), &record);
    ASSERT_EQ(record.m_Values.m_Data.size(), 4u);
    // The bytes are joined with the lowest first, so the bit positions checked below do not depend
    // on the machine's byte order. Each byte is widened before shifting to keep the shift by 24
    // unsigned.
    const uint32_t bits = uint32_t(record.m_Values.m_Data[0]) | uint32_t(record.m_Values.m_Data[1]) << 8 |
                          uint32_t(record.m_Values.m_Data[2]) << 16 | uint32_t(record.m_Values.m_Data[3]) << 24;
    EXPECT_EQ(bits & 7u, 3u);
    // Zero is the middle of [-1, 1]. In 9 bits that is 0.5 * 511 = 255.5, stored as 255. In 10
    // bits it is 0.5 * 1023 = 511.5, stored as 511.
    EXPECT_EQ((bits >> 3) & 0x1FFu, 255u) << "x, after w cyclically, in 9 bits";
    EXPECT_EQ((bits >> 12) & 0x3FFu, 511u) << "y in 10 bits";
    EXPECT_EQ((bits >> 22) & 0x3FFu, 511u) << "z in 10 bits";
    // The stored zeros read back as about -0.002, -0.001 and -0.001. The w rebuilt from them is
    // about 0.000003 below 1, which is inside the tolerance.
    EXPECT_NEAR(read.curve.GetKey(0).value.w, 1.0f, 1e-5f);
    // Equal slopes: bit size 0, no data; each reads back as the start.
    EXPECT_EQ(record.m_Slopes.m_BitSize, 0);
    EXPECT_TRUE(record.m_Slopes.m_Data.empty());
    // With equal in and out slopes one set is kept, so a single key has 4 items and not 8.
    EXPECT_EQ(record.m_Slopes.m_NumItems, 4u);
    // A tie keeps the earlier component, its sign in bit 2.
    RoundTrip(RotationCurve("", {Key(0.0f, Quaternionf(-std::sqrt(0.5f), 0, 0, std::sqrt(0.5f)))}), &record);
    // x has index 0 and is negative, which sets only bit 2 and gives 4. Had w won the tie, the low
    // bits would be 3.
    EXPECT_EQ(record.m_Values.m_Data[0] & 7u, 4u);
    // No keys: empty vectors, a curve without keys.
    read = RoundTrip(RotationCurve("Empty", {}), &record);
    EXPECT_EQ(record.m_Times.m_NumItems, 0u);
    EXPECT_TRUE(record.m_Values.m_Data.empty());
    EXPECT_EQ(record.m_Slopes.m_NumItems, 0u);
    EXPECT_EQ(read.curve.GetKeyCount(), 0);
    // Negative times shift the curve to start at 0.
    read = RoundTrip(RotationCurve("", {Key(-0.5f, Quaternionf(0, 0, 0, 1)), Key(0.25f, Quaternionf(0, 0, 0, 1))}));
    EXPECT_EQ(read.curve.GetKey(0).time, 0.0f);
    // The start time is subtracted from each key: 0.25 - (-0.5) = 0.75. The spacing survives, but
    // the original offset does not.
    EXPECT_EQ(read.curve.GetKey(1).time, 0.75f);
}

TEST(CompressedRotationCurveTest, ARecordWhoseCountsDisagreeIsRefusedAndTheClipLogsIt)
{
    CompressedAnimationCurve record;
    record.CompressRotationCurve(RotationCurve("Leg", {Key(0.0f, Quaternionf(0, 0, 0, 1)), Key(1.0f, Quaternionf(0, 0, 0, 1))}));
    struct Damage
    {
        const char* name;
        void (*apply)(CompressedAnimationCurve& record);
    };
    // The intact record has two keys, so two times, two values of 4 bytes each and 4 or 8 slope
    // numbers per key. Three times have no third value, 4 bytes hold only one of the two values,
    // and 12 slope numbers make 6 per key.
    const Damage damages[] = {
        {"more times than values", [](CompressedAnimationCurve& r) { r.m_Times.m_NumItems = 3; }},
        {"values past their bytes", [](CompressedAnimationCurve& r) { r.m_Values.m_Data.resize_uninitialized(4); }},
        {"a slope count of 6 per key", [](CompressedAnimationCurve& r) { r.m_Slopes.m_NumItems = 12; }},
    };
    StartAnimationClasses();
    for (const Damage& damage : damages)
    {
        SCOPED_TRACE(damage.name);
        // Each case damages its own copy, so the faults do not add up.
        CompressedAnimationCurve damaged = record;
        damage.apply(damaged);
        // The target already holds a key, so the check after the refusal shows that a failed read
        // leaves it untouched.
        QuaternionCurve target = RotationCurve("Kept", {Key(0.0f, Quaternionf(0, 0, 0, 1))});
        EXPECT_FALSE(damaged.DecompressRotationCurve(target));
        EXPECT_EQ(target.curve.GetKeyCount(), 1);

        AnimationClip* clip = MakeClip();
        clip->SetName("Walk");
        dynamic_array<CompressedAnimationCurve> list(kMemTempAlloc);
        list.push_back(damaged);
        LogCapture log("damaged");
        clip->DecompressRotationCurves(list);
        EXPECT_TRUE(log.HasMessage("Animation Clip Walk: compressed rotation curve 0 is damaged"));
        // The clip still gains a curve for the refused record, with its path but no keys.
        ASSERT_EQ(clip->GetRotationCurves().size(), 1u);
        EXPECT_EQ(clip->GetRotationCurves()[0].curve.GetKeyCount(), 0);
        EXPECT_EQ(clip->GetRotationCurves()[0].path, "Leg");
        DestroyClip(clip);
    }
}
}
}
