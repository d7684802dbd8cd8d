/*
 * Converts muscle values to a node's local rotation and back. Outside the Euler type, the forward
 * path scales each muscle by its limit to an angle, takes the signed tangent of half of it and
 * combines the three into a quaternion in axes space, which is then set between the pre-rotation
 * and the conjugate post-rotation. The way back strips both, separates swing from twist and
 * divides by the limits. The two directions share signs and composition order, so a change to one
 * needs its counterpart changed too.
 */
#include "Runtime/Animation/Director/MuscleRotation.h"

#include <cmath>

#include "Runtime/Animation/Director/RotationOrder.h"

namespace kinetra::human
{
namespace
{
using math::float3;
using math::float4;

constexpr uint32_t kAxesTwistFirst = 1;
constexpr uint32_t kAxesSwingFirst = 2;
constexpr uint32_t kAxesEuler = 3;
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kInverseTwoPi = 0.15915494f;
constexpr float kSmallestW = 1e-6f;

float Triangle(float x)
{
    // The sine of the result equals the cosine of x turns, and the result stays in [-0.25, 0.25].
    // For x = 1/3 it is -0.0833, whose sine is -0.5.
    return 0.25f - std::fabs(x - std::nearbyint(x));
}

float SineOfQuarterTurns(float u)
{
    const float u2 = u * u;
    return u * (6.283185f + u2 * (-41.34166f + u2 * (81.60182f + u2 * (-76.56862f + u2 * 39.657032f))));
}

float4 Normalized(const float4& q)
{
    const float length = std::sqrt(math::Dot(q, q));
    if (length == 0.0f)
        return q;
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

float MuscleToAngle(float muscle, float minimum, float maximum)
{
    // Negative muscles scale by the minimum, others by the maximum: with a minimum of -0.5, muscle
    // -1 gives -0.5 radians. A limit on the opposite side of zero passes the muscle through as the
    // angle, and a zero limit holds the angle at 0.
    if (muscle < 0.0f)
        return minimum < 0.0f ? -(minimum * muscle) : minimum > 0.0f ? muscle : 0.0f;
    return maximum > 0.0f ? muscle * maximum : maximum < 0.0f ? muscle : 0.0f;
}

float AngleToMuscle(float angle, float minimum, float maximum)
{
    if (angle < 0.0f)
        return minimum < 0.0f ? -angle / minimum : minimum > 0.0f ? angle : 0.0f;
    return maximum > 0.0f ? angle / maximum : maximum < 0.0f ? angle : 0.0f;
}

float Signed(float value, float sign)
{
    // Only the sign bit of sign matters, not its size, and -0.0 negates as well.
    return std::signbit(sign) ? -value : value;
}

float4 AxesRotationFromMuscles(const skeleton::Axes& axes, const float4& m)
{
    if (axes.m_Type == kAxesEuler)
    {
        // The muscles are angles in radians: rot_z * rot_y * rot_x.
        const float hx = m.x * 0.5f * kInverseTwoPi;
        const float hy = m.y * 0.5f * kInverseTwoPi;
        const float hz = m.z * 0.5f * kInverseTwoPi;
        return math::ComposeHalfAngles({SineOfTurns(hx), SineOfTurns(hy), SineOfTurns(hz), 0.0f},
                                       {CosineOfTurns(hx), CosineOfTurns(hy), CosineOfTurns(hz), 0.0f}, 0);
    }
    const skeleton::Limit& limit = axes.m_Limit;
    const float hx = Signed(TangentOfHalfAngle(MuscleToAngle(m.x, limit.m_Min.x, limit.m_Max.x)), axes.m_Sgn.x);
    const float hy = Signed(TangentOfHalfAngle(MuscleToAngle(m.y, limit.m_Min.y, limit.m_Max.y)), axes.m_Sgn.y);
    const float hz = Signed(TangentOfHalfAngle(MuscleToAngle(m.z, limit.m_Min.z, limit.m_Max.z)), axes.m_Sgn.z);
    // Both forms are the multiplied-out product of a twist (hx, 0, 0, 1) and a swing (0, hy, hz,
    // 1); w stays 1 because the two vector parts are perpendicular. Twist first means swing *
    // twist, and the other order flips the signs of the cross terms.
    if (axes.m_Type == kAxesTwistFirst)
        return Normalized({hx, hy + hx * hz, hz - hx * hy, 1.0f});
    if (axes.m_Type == kAxesSwingFirst)
        return Normalized({hx, hy - hx * hz, hz + hx * hy, 1.0f});
    return Normalized({hx, hy, hz, 1.0f});
}

float3 EulerAngles(const float4& r)
{
    const float x = r.x, y = r.y, z = r.z, w = r.w;
    // s is minus the sine of the y angle. As it nears 1 or -1, the arguments of the other two
    // arctangents shrink towards zero and no longer tell x and z apart, hence the threshold.
    const float s = 2.0f * x * z - 2.0f * y * w;
    if (s * s < 0.9999959f)
        return {FastArctangent2(2.0f * y * z + 2.0f * x * w, w * w - x * x - y * y + z * z), -FastArcsine(s),
                FastArctangent2(2.0f * x * y + 2.0f * z * w, w * w + x * x - y * y - z * z), 0.0f};
    // Gimbal lock: the z angle is 0.
    const float xz = 2.0f * x * z, zw = 2.0f * z * w, yw = 2.0f * y * w, xy = 2.0f * x * y;
    return {FastArctangent2(2.0f * (xz * zw + yw * xy), yw * yw + zw * zw - xz * xz - xy * xy),
            -FastArcsine(std::fmin(std::fmax(s, -1.0f), 1.0f)), 0.0f, 0.0f};
}

float3 AxesAngles(const skeleton::Axes& axes, const float4& r)
{
    if (axes.m_Type == kAxesEuler)
        return EulerAngles(r);
    float4 v = DividedByGuardedW(r);
    // Solves the forward products for the swing. In twist-first order with x = 0.5, y = 0.4, z =
    // 0.3, twist is 1.25 and the swing is (0.4 - 0.15) / 1.25 = 0.2 and (0.3 + 0.2) / 1.25 = 0.4.
    const float twist = 1.0f + v.x * v.x;
    if (axes.m_Type == kAxesTwistFirst)
        v = {v.x, (v.y - v.z * v.x) / twist, (v.z + v.y * v.x) / twist, 1.0f};
    else if (axes.m_Type == kAxesSwingFirst)
        v = {v.x, (v.y + v.z * v.x) / twist, (v.z - v.y * v.x) / twist, 1.0f};
    return {2.0f * std::atan(Signed(v.x, axes.m_Sgn.x)), 2.0f * std::atan(Signed(v.y, axes.m_Sgn.y)),
            2.0f * std::atan(Signed(v.z, axes.m_Sgn.z)), 0.0f};
}
}

float4 DividedByGuardedW(const float4& q)
{
    const float w = std::fabs(q.w) < kSmallestW ? kSmallestW : q.w;
    return {q.x / w, q.y / w, q.z / w, 1.0f};
}

float CosineOfTurns(float x)
{
    return SineOfQuarterTurns(Triangle(x));
}

float SineOfTurns(float x)
{
    return SineOfQuarterTurns(Triangle(x - 0.25f));
}

float TangentOfHalfAngle(float angle)
{
    const float shifted = std::fabs(angle) + kPi;
    const float wrapped = std::copysign((shifted - std::trunc(shifted / kTwoPi) * kTwoPi) - kPi, angle);
    // The half angle is held just short of a right angle, so the cosine below does not reach zero
    // and the tangent stays large but finite.
    const float turns = std::fmin(std::fmax(0.5f * wrapped, -1.5707954f), 1.5707954f) * kInverseTwoPi;
    return SineOfTurns(turns) / CosineOfTurns(turns);
}

float FastArctangent(float t)
{
    const float magnitude = std::fabs(t);
    if (magnitude > 1.0f)
        return std::copysign(1.5707964f - FastArctangent(1.0f / magnitude), t);
    const float t2 = t * t;
    return t * (0.9999995f +
                t2 * (-0.3332646f + t2 * (0.1988152f + t2 * (-0.1348727f + t2 * (0.0838714f + t2 * (-0.0370131f + t2 * 0.0078625f))))));
}

float FastArctangent2(float numerator, float denominator)
{
    if (numerator == 0.0f && denominator == 0.0f)
        return 0.0f;
    // The ratio gives a first-quadrant angle; a negative denominator mirrors it and the numerator
    // supplies the sign. For (1, -1) the base is pi/4 and the result 3 pi/4.
    const float base = FastArctangent(std::fabs(numerator / denominator));
    return std::copysign(denominator < 0.0f ? kPi - base : base, numerator);
}

float FastArcsine(float s)
{
    // s must lie in [-1, 1], or the root is NaN; EulerAngles clamps it for that reason in the
    // gimbal lock case.
    const float cosine = std::sqrt(1.0f - s * s);
    if (cosine == 0.0f)
        return std::copysign(1.5707964f, s);
    return std::copysign(FastArctangent(std::fabs(s) / cosine), s);
}

const skeleton::Axes* NodeAxes(const skeleton::Skeleton& skeleton, int32_t node)
{
    if (node < 0 || uint32_t(node) >= skeleton.m_NodeCount)
        return nullptr;
    const int32_t axes = skeleton.m_Node[uint32_t(node)].m_AxesId;
    return axes >= 0 && uint32_t(axes) < skeleton.m_AxesCount ? &skeleton.m_AxesArray[uint32_t(axes)] : nullptr;
}

void MuscleToRotation(const skeleton::Skeleton& skeleton, skeleton::SkeletonPose& pose, const float4& muscles,
                      int32_t node)
{
    float4& q = pose.m_X[uint32_t(node)].q;
    const skeleton::Axes* axes = NodeAxes(skeleton, node);
    if (axes == nullptr)
    {
        // Without axes the muscles count as half-angle tangents, which RotationToMuscle undoes by
        // dividing by w: x = 1 gives (0.7071, 0, 0, 0.7071) and comes back as 1.
        q = Normalized({muscles.x, muscles.y, muscles.z, 1.0f});
        return;
    }
    const float4 r = AxesRotationFromMuscles(*axes, muscles);
    q = Normalized(math::QuaternionMultiply(math::QuaternionMultiply(axes->m_PreQ, r), math::Conjugate(axes->m_PostQ)));
}

float4 RotationToMuscle(const skeleton::Skeleton& skeleton, const skeleton::SkeletonPose& pose, int32_t node)
{
    const float4& q = pose.m_X[uint32_t(node)].q;
    const skeleton::Axes* axes = NodeAxes(skeleton, node);
    if (axes == nullptr)
    {
        const float4 g = DividedByGuardedW(q);
        return {g.x, g.y, g.z, 0.0f};
    }
    const float4 r =
        Normalized(math::QuaternionMultiply(math::QuaternionMultiply(math::Conjugate(axes->m_PreQ), q), axes->m_PostQ));
    const float3 a = AxesAngles(*axes, r);
    const skeleton::Limit& limit = axes->m_Limit;
    return {AngleToMuscle(a.x, limit.m_Min.x, limit.m_Max.x), AngleToMuscle(a.y, limit.m_Min.y, limit.m_Max.y),
            AngleToMuscle(a.z, limit.m_Min.z, limit.m_Max.z), 0.0f};
}

void AlignBoneAxis(const skeleton::Skeleton& skeleton, const float4& reference, float4& rotation, int32_t node)
{
    const skeleton::Axes* axes = NodeAxes(skeleton, node);
    if (axes == nullptr)
        return;
    const float3 xAxis{1.0f, 0.0f, 0.0f, 0.0f};
    const float3 a = math::Rotate(Normalized(math::QuaternionMultiply(reference, axes->m_PostQ)), xAxis);
    const float3 b = math::Rotate(Normalized(math::QuaternionMultiply(rotation, axes->m_PostQ)), xAxis);
    const float3 c = Cross(b, a);
    // The cross product with the dot product plus the lengths forms an unnormalised quaternion
    // turning b onto a. For b = x and a = y it is (0, 0, 1, 1), a quarter turn about z.
    const float4 arc{c.x, c.y, c.z, Dot3(a, b) + std::sqrt(Dot3(a, a) * Dot3(b, b))};
    rotation = Normalized(math::QuaternionMultiply(arc, rotation));
}
}
