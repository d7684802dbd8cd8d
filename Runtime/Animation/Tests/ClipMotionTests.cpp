// Root motion of a clip over a step: velocities in the previous motion frame,
// loop wraps with and without looping, speed, mirroring, the orientation
// offset, a tilt kept in the root, and the loop pose's spread mismatch.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Runtime/Animation/ClipMotion.h"

namespace animation_test
{
namespace
{
using namespace kinetra::clip;
using kinetra::math::float4;
using kinetra::motion::MotionOutput;

// A clip whose root curves are values 0 to 6 (RootT.xyz, RootQ.xyzw).
std::unique_ptr<ClipMuscleConstant> RootClip()
{
    auto constant = std::make_unique<ClipMuscleConstant>();
    // Entries 7 to 13 of the index are the seven root channels, and each points at the value of
    // the same rank in Root.
    for (int i = 0; i < 7; ++i)
        constant->m_IndexArray[7 + i] = i;
    return constant;
}

struct Root
{
    float values[7];
};
Root RootAt(float x, float z, float yDegrees, float xDegrees = 0.0f)
{
    // Quaternions take half angles, in radians: h is half the turn about Y and t half the tilt
    // about X. With no tilt this leaves (0, sin h, 0, cos h).
    const float h = yDegrees * 0.5f * 0.017453292f, t = xDegrees * 0.5f * 0.017453292f;
    // Y rotation times X rotation.
    return {{x, 0.0f, z, std::cos(h) * std::sin(t), std::sin(h) * std::cos(t), -std::sin(h) * std::sin(t),
             std::cos(h) * std::cos(t)}};
}

MotionOutput Evaluate(const ClipMuscleConstant& constant, ClipMuscleInput input, const Root& before, const Root& now,
                      bool human = false)
{
    MotionOutput out;
    EvaluateClipMotion(constant, input, before.values, now.values, out, human);
    return out;
}
}

TEST(ClipMotionTest, RootCurvesMoveTheMotionInThePreviousMotionFrame)
{
    auto constant = RootClip();
    const ClipMuscleInput input{.m_Time = 0.25f, .m_PreviousTime = 0.0f};
    MotionOutput out = Evaluate(*constant, input, RootAt(0.5f, 1.0f, 10.0f), RootAt(1.0f, 2.0f, 30.0f));
    EXPECT_FLOAT_EQ(out.m_DeltaTime, 0.25f);
    // The root moves by 0.5 and 1.0 in 0.25, a velocity of (2, 4) in x and z. Turned back by the
    // earlier 10 degrees, x becomes 2 * 0.985 - 4 * 0.174 = 1.275 and z becomes 4.287. The turn of
    // 20 degrees is 0.349 radians, or 1.396 over the step.
    EXPECT_NEAR(out.m_Velocity.x, 1.2750f, 1e-3f);
    EXPECT_NEAR(out.m_Velocity.z, 4.2865f, 1e-3f);
    EXPECT_NEAR(out.m_AngularVelocity.y, 1.3963f, 1e-3f);
    EXPECT_EQ(out.m_MotionXZWeight, 1.0f);

    const struct
    {
        float speed;
        float deltaTime;
        float velocityX;
    } speeds[] = {{2.0f, 0.125f, 2.55f}, {0.0f, 0.0f, 0.0f}};
    // At double speed the same path takes half the time, so the velocity doubles. At speed 0 no
    // time passes, and the velocity must be 0, not the result of a division by zero.
    for (const auto& s : speeds)
    {
        ClipMuscleInput fast = input;
        fast.m_Speed = s.speed;
        out = Evaluate(*constant, fast, RootAt(0.5f, 1.0f, 10.0f), RootAt(1.0f, 2.0f, 30.0f));
        EXPECT_FLOAT_EQ(out.m_DeltaTime, s.deltaTime);
        EXPECT_NEAR(out.m_Velocity.x, s.velocityX, 2e-3f) << s.speed;
    }

    // A tilt about X stays in the root, out of the motion.
    out = Evaluate(*constant, input, RootAt(0, 0, 0), RootAt(0, 0, 30.0f, 40.0f));
    // The motion keeps only the 30 degree turn about Y, with a half angle of 15, while the 40
    // degree tilt shows in the root with a half angle of 20.
    EXPECT_NEAR(out.m_MotionX.q.x, 0.0f, 1e-5f);
    EXPECT_NEAR(out.m_MotionX.q.y, std::sin(15.0f * 0.017453292f), 1e-4f);
    EXPECT_NEAR(out.m_RootX.q.x, std::sin(20.0f * 0.017453292f), 1e-4f);
}

TEST(ClipMotionTest, ALoopingClipAddsWholeLoopsAcrossItsWrapAndAClipThatDoesNotLoopJumpsBack)
{
    auto constant = RootClip();
    // The root runs from x 0 at the start to x 1 at the stop.
    ValueDelta deltas[7] = {{0.0f, 1.0f}, {}, {}, {}, {}, {}, {1.0f, 1.0f}};
    constant->m_ValueArrayDeltaCount = 7;
    constant->m_ValueArrayDelta.Set(deltas);
    const struct
    {
        bool loop;
        float from, to;
        float travelled;
    } cases[] = {{true, 0.9f, 1.1f, 0.2f}, {true, 0.9f, 2.1f, 1.2f}, {false, 0.9f, 1.1f, 0.1f}};
    // From 0.9 to 1.1 a looping root goes from x 0.9 to 0.1 plus one whole loop, 0.1 - 0.9 + 1 =
    // 0.2. Up to 2.1 it crosses two loops, which gives 1.2. Without looping it stops at 1 and
    // covers only 0.1.
    for (const auto& c : cases)
    {
        constant->m_LoopTime = c.loop;
        const float fromX = c.from - std::trunc(c.from);
        // The evaluation takes curve values already sampled, so the test does the wrapping: a
        // looping clip is sampled at the fraction of its time, one that does not loop at its stop.
        const float toX = c.loop ? c.to - std::trunc(c.to) : 1.0f;
        const MotionOutput out = Evaluate(*constant, {.m_Time = c.to, .m_PreviousTime = c.from}, RootAt(fromX, 0, 0),
                                          RootAt(toX, 0, 0));
        // Velocity times the step gives back the distance, and with no rotation in the root x
        // stays x.
        EXPECT_NEAR(out.m_Velocity.x * out.m_DeltaTime, c.travelled, 1e-4f) << c.from << " to " << c.to;
    }
    constant->m_LoopTime = false;
    // The time runs backwards here, and the root simply follows it, 0.1 - 0.9 = -0.8. Taking the
    // step for a wrap would give 0.2.
    const MotionOutput back = Evaluate(*constant, {.m_Time = 0.1f, .m_PreviousTime = 0.9f}, RootAt(0.9f, 0, 0),
                                       RootAt(0.1f, 0, 0));
    EXPECT_NEAR(back.m_Velocity.x * back.m_DeltaTime, -0.8f, 1e-4f) << "no loop cycles without looping";
}

TEST(ClipMotionTest, MirroringOrientationOffsetRelativeStartAndTheLoopPose)
{
    auto constant = RootClip();
    const ClipMuscleInput input{.m_Time = 0.25f, .m_PreviousTime = 0.0f};
    ClipMuscleInput mirrored = input;
    mirrored.m_Mirror = true;
    const MotionOutput plain = Evaluate(*constant, input, RootAt(0.5f, 1.0f, 10.0f), RootAt(1.0f, 2.0f, 30.0f), true);
    const MotionOutput mirror = Evaluate(*constant, mirrored, RootAt(0.5f, 1.0f, 10.0f), RootAt(1.0f, 2.0f, 30.0f), true);
    EXPECT_NEAR(mirror.m_Velocity.x, -plain.m_Velocity.x, 1e-5f);
    EXPECT_NEAR(mirror.m_AngularVelocity.y, -plain.m_AngularVelocity.y, 1e-5f);
    const MotionOutput generic = Evaluate(*constant, mirrored, RootAt(0.5f, 1.0f, 10.0f), RootAt(1.0f, 2.0f, 30.0f));
    EXPECT_NEAR(generic.m_Velocity.x, plain.m_Velocity.x, 1e-5f) << "a generic clip is never mirrored";

    constant->m_OrientationOffsetY = 270.0f;
    const float4 turned = Evaluate(*constant, input, RootAt(0, 0, 0), RootAt(0, 0, 0)).m_MotionStartX.q;
    // The half angle of -90 degrees is -45, so y is negative and w positive. Taking 270 as it
    // stands would give the same rotation with both signs reversed.
    EXPECT_NEAR(turned.y, -std::sqrt(0.5f), 1e-4f) << "270 degrees turn as -90";
    EXPECT_NEAR(turned.w, std::sqrt(0.5f), 1e-4f);
    ClipMuscleInput relative = input;
    relative.m_RelativeToStart = true;
    // Relative to its own start, the start pose is the identity, whatever the offset.
    EXPECT_EQ(Evaluate(*constant, relative, RootAt(0, 0, 0), RootAt(0, 0, 0)).m_MotionStartX.q.w, 1.0f);
    // The offset has to go before the loop pose is checked, or it would turn the x distance
    // measured there.
    constant->m_OrientationOffsetY = 0.0f;

    // Loop pose: the body root lies 1 further along x at the start than at the stop.
    constant->m_LoopTime = true;
    constant->m_LoopBlend = true;
    constant->m_StartX.t = {1.0f, 0.0f, 0.0f, 0.0f};
    // The mismatch of 1 is weighted by the fraction of the clip played, so the root stands at x
    // 0.5 halfway and 0.25 at a quarter. Equal times keep a step of motion out of the result.
    for (const float time : {0.5f, 0.25f})
    {
        const MotionOutput out = Evaluate(*constant, {.m_Time = time, .m_PreviousTime = time}, RootAt(0, 0, 0),
                                          RootAt(0, 0, 0));
        EXPECT_NEAR(out.m_RootX.t.x, time, 1e-5f);
    }
}

TEST(ClipMotionTest, AClipWithoutMotionOrRootCurvesGivesTheInitialRecordForAGenericAvatar)
{
    auto constant = std::make_unique<ClipMuscleConstant>();
    MotionOutput out;
    // A value that is not the initial one shows that the call resets the record. The samples can
    // be null because this clip binds no root curve.
    out.m_DeltaTime = 5.0f;
    EvaluateClipMotion(*constant, {.m_Time = 0.5f}, nullptr, nullptr, out, false);
    EXPECT_EQ(out.m_DeltaTime, 0.0f);
    EXPECT_EQ(out.m_RootX.q.w, 1.0f);

    float normalized = 0.0f, cycles = 0.0f;
    // The clip runs from 1 to 3. At 2.25 loops the whole part is the cycle count and the rest the
    // normalised time, so the clip time is 1 + 0.25 * 2 = 1.5.
    const ClipTime time = ComputeClipTime(true, normalized, cycles, false, 2.25f, 1.0f, 3.0f, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(normalized, 0.25f);
    EXPECT_FLOAT_EQ(cycles, 2.0f);
    EXPECT_FLOAT_EQ(time.time, 1.5f);
    EXPECT_FLOAT_EQ(time.duration, 2.0f);
}
}
