/*
 * Computes how a clip moves its object during one step: motion and root transforms, the delta
 * since the previous time and, for humans, the feet. Normalize splits a time into a fraction and
 * whole cycles, and the ClipXform functions read transforms from sampled values or from the stored
 * start and stop values. EvaluateClipMotion takes the motion from its own curves or derives it
 * from the body root, closes the loop, forms the delta and mirrors last, before it fills the
 * output. InverseMultiply(a, b) is used throughout to express b relative to a.
 */
#include "Runtime/Animation/ClipMotion.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Runtime/Animation/Director/SkeletonPose.h"

namespace kinetra::clip
{
namespace
{
using math::float3;
using math::float4;
using math::xform;
using motion::MotionOutput;
using skeleton::InverseMultiply;
using skeleton::Multiply;

constexpr int kMotionGroup = 0;
constexpr int kRootGroup = 7;
constexpr int kLeftFootGroup = 14;
constexpr int kRightFootGroup = 21;
constexpr float kPi = 3.14159265f;

xform Inverse(const xform& x)
{
    return InverseMultiply(x, xform{});
}

bool AnyIndex(const ClipMuscleConstant& constant, int first)
{
    return std::any_of(constant.m_IndexArray + first, constant.m_IndexArray + first + 7,
                       [](int32_t index) { return index != -1; });
}

template<typename Read>
xform XformFromEntries(const ClipMuscleConstant& constant, int group, Read read)
{
    float v[7];
    for (int i = 0; i < 7; ++i)
    {
        const int32_t index = constant.m_IndexArray[group + i];
        // A missing w reads as 1 and other missing components as 0, so a group without curves
        // becomes the identity.
        v[i] = index != -1 ? read(index) : (i == 6 ? 1.0f : 0.0f);
    }
    xform x;
    x.t = {v[0], v[1], v[2], 0.0f};
    x.q = math::NormalizeQuaternion({v[3], v[4], v[5], v[6]});
    return x;
}

// Frame position f and whole cycles of a normalised time; negative decides the +1 correction.
struct NormalizedTime
{
    float fraction;
    float cycles;
};
// Looping time 2.25 gives 2 cycles and fraction 0.25. Time -0.25 truncates to 0 cycles and -0.25,
// which the negative flag lifts to 0.75. Without looping the time is clamped, and neither the
// offset nor the cycles count.
NormalizedTime Normalize(bool loop, float time, float offset, bool negative, float speed)
{
    NormalizedTime result{0.0f, 0.0f};
    if (loop)
    {
        const float value = time + offset;
        result.cycles = std::trunc(value);
        result.fraction = value - result.cycles;
        if (negative)
            result.fraction += 1.0f;
    }
    else
        result.fraction = std::clamp(time, 0.0f, 1.0f);
    // Reverse playback runs the fraction backwards, 0.25 becoming 0.75. signbit also takes a speed
    // of -0.0 as reverse.
    if (std::signbit(speed))
        result.fraction = 1.0f - result.fraction;
    return result;
}

// Scaling x, y and z against an unchanged w scales the tangent of half the angle, not the angle. A
// 90 degree turn at f = 0.5 comes out near 53 degrees; 0 and 1 give no turn and the full turn.
float4 Scaled(const float4& q, float f)
{
    return math::NormalizeQuaternion({f * q.x, f * q.y, f * q.z, q.w});
}

// The transform's translation and partial rotation at fraction f.
xform Partial(const xform& x, float f)
{
    xform result;
    result.t = {f * x.t.x, f * x.t.y, f * x.t.z, 0.0f};
    result.q = Scaled(x.q, f);
    return result;
}

xform MotionFromRoot(const xform& root)
{
    xform motion = root;
    motion.q = ExtractYRotation(root.q);
    return motion;
}

// Divides a sine by a cosine, both taken from SineOfTurns with the argument folded into -0.25 to
// 0.25 turns. For h = pi / 4 both arguments are 0.125 and the result is 1.
float TangentOfHalfTurn(float h)
{
    const float turns = h * 0.15915494f;
    const auto folded = [](float r) { return 0.25f - std::fabs(r - std::nearbyint(r)); };
    return motion::SineOfTurns(folded(turns - 0.25f)) / motion::SineOfTurns(folded(turns));
}

float4 OrientationOffset(float degrees)
{
    float a = degrees * 0.017453292f;
    // Wraps the angle into half a turn either way: 270 degrees becomes -90.
    a = (a < 0.0f ? -1.0f : 1.0f) * (std::fmod(std::fabs(a) + kPi, 2.0f * kPi) - kPi);
    // The limit lies just short of a quarter turn, where the tangent would run off to infinity.
    const float h = std::clamp(a * 0.5f, -1.5707954f, 1.5707954f);
    return math::NormalizeQuaternion({0.0f, TangentOfHalfTurn(h), 0.0f, 1.0f});
}

// Adds the offset, then overwrites the channels whose LoopBlend flag is set with those of
// frozenTo, which takes them out of the motion. frozenTo must already carry the same offset.
void ApplyMotionOffset(xform& x, const float3& offsetT, const float4& offsetQ, const ClipMuscleConstant& constant,
                       const xform* frozenTo)
{
    x.t = {x.t.x + offsetT.x, x.t.y + offsetT.y, x.t.z + offsetT.z, 0.0f};
    x.q = math::NormalizeQuaternion(math::QuaternionMultiply(offsetQ, x.q));
    if (frozenTo == nullptr)
        return;
    if (constant.m_LoopBlendOrientation)
        x.q = frozenTo->q;
    if (constant.m_LoopBlendPositionY)
        x.t.y = frozenTo->t.y;
    if (constant.m_LoopBlendPositionXZ)
    {
        x.t.x = frozenTo->t.x;
        x.t.z = frozenTo->t.z;
    }
}

// Reflects across the YZ plane: x changes sign, and so do the turns about Y and Z.
xform Mirrored(const xform& x)
{
    xform m = x;
    m.t.x = -m.t.x;
    m.q.y = -m.q.y;
    m.q.z = -m.q.z;
    return m;
}

// A foot mirrored onto the other side, turned half about Y.
xform MirroredFoot(const xform& foot)
{
    xform m = Mirrored(foot);
    m.q = math::QuaternionMultiply(m.q, {0.0f, 1.0f, 0.0f, 0.0f});
    return m;
}

float Length(const float3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

float AngularSpeed(const float4& q, float deltaTime)
{
    // Keeps the divisions below from dividing by zero for a turn of about 180 degrees. deltaTime
    // must not be 0; EvaluateClipMotion returns before that case.
    const float w = std::fabs(q.w) < 1e-6f ? 1e-6f : q.w;
    const float3 angles{2.0f * motion::Arctangent(q.x / w), 2.0f * motion::Arctangent(q.y / w),
                        2.0f * motion::Arctangent(q.z / w), 0.0f};
    return Length(angles) / deltaTime;
}
}

// Keeps only the turn about Y. u is the Y axis as q rotates it, and arc is the shortest rotation
// that brings u back upright, so arc * q leaves a pure Y turn. Needs a unit quaternion. If u
// points straight down, arc vanishes and the result is the identity.
float4 ExtractYRotation(const float4& q)
{
    const float3 u{2.0f * (q.x * q.y - q.w * q.z), 2.0f * (q.y * q.y + q.w * q.w) - 1.0f, 2.0f * (q.y * q.z + q.w * q.x),
                   0.0f};
    const float4 arc{-u.z, 0.0f, u.x, u.y + Length(u)};
    float4 p = math::QuaternionMultiply(arc, q);
    // For a unit q these are only rounding remainders.
    p.x = 0.0f;
    p.z = 0.0f;
    return math::Dot(p, p) > 1e-30f ? math::NormalizeQuaternion(p) : float4{0.0f, 0.0f, 0.0f, 1.0f};
}

// Moves x by whole passes of the clip. With start at 0, stop at 2 along an axis and count 2 at
// forward speed, 0.5 becomes 4.5. When count and speed differ in sign, the step from stop back to
// start is used instead.
xform ComputeLoopCycles(const xform& x, const xform& start, const xform& stop, int count, float speed)
{
    if (count == 0)
        return x;
    const xform loop = (count < 0) == (speed < 0.0f) ? Multiply(stop, Inverse(start)) : Multiply(start, Inverse(stop));
    xform cycles;
    for (int i = std::abs(count); i > 0; --i)
    {
        cycles = Multiply(cycles, loop);
        // Resetting the scale keeps it from building up over many cycles.
        cycles.s = {1.0f, 1.0f, 1.0f, 1.0f};
    }
    return Multiply(cycles, x);
}

xform ClipXformFromValues(const ClipMuscleConstant& constant, const float* values, int group)
{
    return XformFromEntries(constant, group, [values](int32_t index) { return values[index]; });
}

xform ClipXformFromDeltaStart(const ClipMuscleConstant& constant, int group)
{
    const ValueDelta* deltas = constant.m_ValueArrayDelta.Get();
    const uint32_t count = constant.m_ValueArrayDeltaCount;
    return XformFromEntries(constant, group, [deltas, count](int32_t index) {
        return uint32_t(index) < count ? deltas[index].m_Start : 0.0f;
    });
}

xform ClipXformFromDeltaStop(const ClipMuscleConstant& constant, int group)
{
    const ValueDelta* deltas = constant.m_ValueArrayDelta.Get();
    const uint32_t count = constant.m_ValueArrayDeltaCount;
    return XformFromEntries(constant, group, [deltas, count](int32_t index) {
        return uint32_t(index) < count ? deltas[index].m_Stop : 0.0f;
    });
}

// Maps the fraction onto the clip's own time: start 1, stop 3 and fraction 0.25 give time 1.5 and
// duration 2. The fraction and cycles also go back through the references.
ClipTime ComputeClipTime(bool loop, float& normalizedTime, float& cycles, bool timeIsNegative, float time,
                         float startTime, float stopTime, float cycleOffset, float speed)
{
    const NormalizedTime normalized = Normalize(loop, time, cycleOffset, timeIsNegative, speed);
    normalizedTime = normalized.fraction;
    cycles = normalized.cycles;
    const float duration = stopTime - startTime;
    return {startTime + normalizedTime * duration, duration};
}

void EvaluateClipMotion(const ClipMuscleConstant& constant, const ClipMuscleInput& input, const float* previousValues,
                        const float* currentValues, MotionOutput& out, bool human)
{
    const bool hasMotion = AnyIndex(constant, kMotionGroup);
    const bool hasRoot = AnyIndex(constant, kRootGroup);
    motion::MotionOutputInit(out);
    // Nothing to evaluate, so the output keeps what MotionOutputInit gave it.
    if (!hasMotion && !hasRoot && !human)
        return;

    const float offset = constant.m_CycleOffset + input.m_CycleOffset;
    const bool negative = input.m_Time < 0.0f;
    const NormalizedTime now = Normalize(constant.m_LoopTime, input.m_Time, offset, negative, input.m_Speed);
    const NormalizedTime prev = Normalize(constant.m_LoopTime, input.m_PreviousTime, offset, negative, input.m_Speed);

    const xform rootNow = ClipXformFromValues(constant, currentValues, kRootGroup);
    const xform rootPrev = ClipXformFromValues(constant, previousValues, kRootGroup);
    xform leftGoalNow, rightGoalNow, leftGoalPrev, rightGoalPrev;
    if (human)
    {
        leftGoalNow = ClipXformFromValues(constant, currentValues, kLeftFootGroup);
        rightGoalNow = ClipXformFromValues(constant, currentValues, kRightFootGroup);
        leftGoalPrev = ClipXformFromValues(constant, previousValues, kLeftFootGroup);
        rightGoalPrev = ClipXformFromValues(constant, previousValues, kRightFootGroup);
    }

    xform start, stop, motionNow, motionPrev;
    if (hasMotion)
    {
        start = ClipXformFromDeltaStart(constant, kMotionGroup);
        stop = ClipXformFromDeltaStop(constant, kMotionGroup);
        motionNow = ClipXformFromValues(constant, currentValues, kMotionGroup);
        motionPrev = ClipXformFromValues(constant, previousValues, kMotionGroup);
    }
    else
    {
        // Without motion curves the body root drives the motion: its position is kept and its
        // rotation reduced to the turn about Y.
        start = MotionFromRoot(ClipXformFromDeltaStart(constant, kRootGroup));
        stop = MotionFromRoot(ClipXformFromDeltaStop(constant, kRootGroup));
        motionNow = MotionFromRoot(rootNow);
        motionPrev = MotionFromRoot(rootPrev);
        if (human && constant.m_HeightFromFeet)
        {
            // Takes the motion's height from the lower of the two foot goals, each first moved out
            // of body root space.
            const auto lowest = [](const xform& left, const xform& right) { return std::min(left.t.y, right.t.y); };
            const xform& leftDelta = constant.m_DeltaPose.m_GoalArray[0].m_X;
            const xform& rightDelta = constant.m_DeltaPose.m_GoalArray[1].m_X;
            motionNow.t.y = lowest(Multiply(rootNow, leftGoalNow), Multiply(rootNow, rightGoalNow));
            motionPrev.t.y = lowest(Multiply(rootPrev, leftGoalPrev), Multiply(rootPrev, rightGoalPrev));
            start.t.y = lowest(Multiply(constant.m_StartX, constant.m_LeftFootStartX),
                               Multiply(constant.m_StartX, constant.m_RightFootStartX));
            // The delta pose holds the step from a foot's stop to its start, so its inverse turns
            // the start goal into the stop goal.
            stop.t.y = lowest(Multiply(Multiply(constant.m_StopX, constant.m_LeftFootStartX), Inverse(leftDelta)),
                              Multiply(Multiply(constant.m_StopX, constant.m_RightFootStartX), Inverse(rightDelta)));
        }
        float3 offsetT{0.0f, constant.m_Level, 0.0f, 0.0f};
        // Brings the start to the set level: a start height of 0.9 and level 0.1 give an offset of
        // -0.8.
        if (constant.m_KeepOriginalPositionY)
            offsetT.y -= start.t.y;
        if (constant.m_KeepOriginalPositionXZ)
        {
            offsetT.x = -start.t.x;
            offsetT.z = -start.t.z;
        }
        float4 offsetQ = OrientationOffset(constant.m_OrientationOffsetY);
        // Cancelling the start's own turn leaves the start facing along the orientation offset
        // alone. This must read start.q before start is changed below.
        if (constant.m_KeepOriginalOrientation)
            offsetQ = math::NormalizeQuaternion(math::QuaternionMultiply(offsetQ, math::Conjugate(start.q)));
        // The start goes first and without freezing, because the other three take their frozen
        // channels from the shifted result.
        ApplyMotionOffset(start, offsetT, offsetQ, constant, nullptr);
        for (xform* x : {&stop, &motionNow, &motionPrev})
            ApplyMotionOffset(*x, offsetT, offsetQ, constant, &start);
        out.m_MotionXZWeight = constant.m_LoopBlendPositionXZ ? 0.0f : 1.0f;
    }

    // From here the root is relative to the motion, so the two multiplied give the body's place
    // again.
    xform root = InverseMultiply(motionNow, rootNow);
    root.s = {1.0f, 1.0f, 1.0f, 1.0f};
    xform rootBefore = InverseMultiply(motionPrev, rootPrev);
    rootBefore.s = {1.0f, 1.0f, 1.0f, 1.0f};
    const bool loopPose = constant.m_LoopTime && constant.m_LoopBlend;
    if (loopPose)
    {
        const xform startRel = InverseMultiply(start, constant.m_StartX);
        const xform stopRel = InverseMultiply(stop, constant.m_StopX);
        // The step that turns the stop pose into the start pose. Applied in proportion to the
        // fraction, it is absent at 0 and complete at 1, so the last frame meets the first.
        const xform mismatch = InverseMultiply(stopRel, startRel);
        root = Multiply(root, Partial(mismatch, now.fraction));
        rootBefore = Multiply(rootBefore, Partial(mismatch, prev.fraction));
    }

    xform leftNow, rightNow, leftPrev, rightPrev;
    if (human)
    {
        leftNow = Multiply(root, leftGoalNow);
        rightNow = Multiply(root, rightGoalNow);
        leftPrev = Multiply(rootBefore, leftGoalPrev);
        rightPrev = Multiply(rootBefore, rightGoalPrev);
        if (loopPose)
        {
            const xform& leftDelta = constant.m_DeltaPose.m_GoalArray[0].m_X;
            const xform& rightDelta = constant.m_DeltaPose.m_GoalArray[1].m_X;
            leftNow = Multiply(leftNow, Partial(leftDelta, now.fraction));
            rightNow = Multiply(rightNow, Partial(rightDelta, now.fraction));
            leftPrev = Multiply(leftPrev, Partial(leftDelta, prev.fraction));
            rightPrev = Multiply(rightPrev, Partial(rightDelta, prev.fraction));
        }
    }

    xform delta;
    // Crossing a loop adds whole passes before the difference is taken. From 1.9 to 2.1 the cycles
    // go from 1 to 2, so one pass is put in front of the current motion, which would otherwise
    // seem to jump back.
    if (constant.m_LoopTime)
        delta = InverseMultiply(
            motionPrev, ComputeLoopCycles(motionNow, start, stop, int(now.cycles - prev.cycles), input.m_Speed));
    else if (input.m_PreviousTime != input.m_Time)
        delta = InverseMultiply(motionPrev, motionNow);
    if (!hasMotion)
    {
        const float w = std::fabs(delta.q.w) < 1e-6f ? 1e-6f : delta.q.w;
        // Drops any tilt and keeps the turn about Y, rebuilt from the tangent of its half angle.
        delta.q = constant.m_LoopBlendOrientation ? float4{0.0f, 0.0f, 0.0f, 1.0f}
                                                  : math::NormalizeQuaternion({0.0f, delta.q.y / w, 0.0f, 1.0f});
        if (constant.m_LoopBlendPositionY)
            delta.t.y = 0.0f;
        if (constant.m_LoopBlendPositionXZ)
        {
            delta.t.x = 0.0f;
            delta.t.z = 0.0f;
        }
    }

    // Comes after the delta, which counts cycles itself and would otherwise include them twice.
    // Speed 0 makes the sign of the cycle count alone set the direction.
    if (constant.m_LoopTime && input.m_AbsoluteMotion)
        motionNow = ComputeLoopCycles(motionNow, start, stop, int(now.cycles), 0.0f);

    if (human && constant.m_Mirror != input.m_Mirror)
    {
        for (xform* x : {&motionNow, &start, &stop, &root, &delta})
            *x = Mirrored(*x);
        // Copies are needed because each side is overwritten before the other has read it.
        const xform left = leftNow, leftBefore = leftPrev;
        leftNow = MirroredFoot(rightNow);
        rightNow = MirroredFoot(left);
        leftPrev = MirroredFoot(rightPrev);
        rightPrev = MirroredFoot(leftBefore);
    }

    // Turns normalised time into seconds: a step of 0.1 through a 2 second clip at speed 2 took
    // 0.1 seconds. Speed 0 gives 0 and avoids the division.
    out.m_DeltaTime = input.m_Speed == 0.0f ? 0.0f
                                            : (input.m_Time - input.m_PreviousTime) *
                                                  (constant.m_StopTime - constant.m_StartTime) / std::fabs(input.m_Speed);
    motion::MotionOutputSetVelocities(out, delta);

    out.m_RootX = root;
    // Relative to the start, the start transform itself becomes the identity.
    if (input.m_RelativeToStart)
    {
        out.m_MotionX = InverseMultiply(start, motionNow);
        out.m_MotionStartX = xform{};
        out.m_MotionStopX = InverseMultiply(start, stop);
    }
    else
    {
        out.m_MotionX = motionNow;
        out.m_MotionStartX = start;
        out.m_MotionStopX = stop;
    }
    if (!human)
        return;
    out.m_LeftFootX = leftNow;
    out.m_RightFootX = rightNow;
    // Without elapsed time there is no speed to divide out; foot deltas and speeds keep their
    // initial values.
    if (out.m_DeltaTime == 0.0f)
        return;
    // Places the current foot in the previous step's motion space before comparing. For a planted
    // foot the body's advance cancels out: a delta of 1 and a foot going from 0.5 to -0.5 give 1 -
    // 0.5 = 0.5, so no movement.
    out.m_LeftFootDeltaX = InverseMultiply(leftPrev, Multiply(delta, leftNow));
    out.m_RightFootDeltaX = InverseMultiply(rightPrev, Multiply(delta, rightNow));
    out.m_LeftFootSpeedT = Length(out.m_LeftFootDeltaX.t) / out.m_DeltaTime;
    out.m_RightFootSpeedT = Length(out.m_RightFootDeltaX.t) / out.m_DeltaTime;
    out.m_LeftFootSpeedQ = AngularSpeed(out.m_LeftFootDeltaX.q, out.m_DeltaTime);
    out.m_RightFootSpeedQ = AngularSpeed(out.m_RightFootDeltaX.q, out.m_DeltaTime);
}
}
