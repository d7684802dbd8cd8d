// Muscles to a node's rotation and back through its axes: limits, signs,
// locked sides, wrapped angles, the four axes types, nodes without axes, and
// the bone axis re-alignment.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Director/MuscleRotation.h"
#include "Runtime/Animation/Director/SkeletonPose.h"

namespace kinetra_test
{
namespace
{
using namespace kinetra::human;
using kinetra::math::float3;
using kinetra::math::float4;
using kinetra::memory::ChainedAllocator;
namespace skeleton = kinetra::skeleton;

// A quaternion holds the sine and cosine of half the angle. The axis must have length 1, or the
// result is not a unit quaternion.
float4 Turn(float x, float y, float z, float angle)
{
    const float s = std::sin(angle * 0.5f);
    return {x * s, y * s, z * s, std::cos(angle * 0.5f)};
}

// One node with axes, and one without.
struct Joint
{
    // Members are initialised in the order they are declared: the skeleton needs the allocator,
    // the pose needs the skeleton, and the axes refer into the skeleton's array.
    ChainedAllocator allocator{kMemAnimation};
    skeleton::Skeleton* rig = skeleton::CreateSkeleton(2, 1, allocator);
    skeleton::SkeletonPose* pose = skeleton::CreateSkeletonPose(*rig, allocator);
    skeleton::Axes& axes = rig->m_AxesArray[0];

    // Only node 0 is given axes; node 1 serves as the node without them. The limits are in radians
    // and symmetric, so a muscle of 1 or -1 stands for the full limit on either side.
    explicit Joint(uint32_t type, float limit = 0.7f)
    {
        rig->m_Node[0].m_AxesId = 0;
        rig->m_Node[1].m_ParentId = 0;
        axes.m_Type = type;
        axes.m_Limit.m_Min = float3{-limit, -limit, -limit, 0};
        axes.m_Limit.m_Max = float3{limit, limit, limit, 0};
    }
    // The rotation stays in the pose after the call, and Muscles() reads it from there, so a round
    // trip is one call followed by the other.
    float4 Rotation(const float4& muscles)
    {
        MuscleToRotation(*rig, *pose, muscles, 0);
        return pose->m_X[0].q;
    }
    float4 Muscles() { return RotationToMuscle(*rig, *pose, 0); }
};

void ExpectSameRotation(const float4& a, const float4& b, float tolerance, const char* what)
{
    // A quaternion and its negation are the same rotation, hence the absolute value. The tolerance
    // applies to the cosine of half the angle between the two: 1e-6 lets through about 0.003 rad.
    EXPECT_NEAR(std::fabs(kinetra::math::Dot(a, b)), 1.0f, tolerance) << what;
}

TEST(MuscleRotationTest, ZeroMusclesGiveThePreAndPostRotationAlone)
{
    for (uint32_t type : {0u, 1u, 2u, 3u})
    {
        Joint joint(type);
        joint.axes.m_PreQ = Turn(0, 0, 1, 0.4f);
        joint.axes.m_PostQ = Turn(0, 1, 0, -0.3f);
        // The expected rotation is the pre-rotation times the inverse of the post-rotation; for
        // unit quaternions the conjugate is the inverse.
        const float4 expected = kinetra::math::NormalizeQuaternion(
            kinetra::math::QuaternionMultiply(joint.axes.m_PreQ, kinetra::math::Conjugate(joint.axes.m_PostQ)));
        ExpectSameRotation(joint.Rotation({0, 0, 0, 0}), expected, 1e-6f, "type");
    }
}

TEST(MuscleRotationTest, MusclesScaleToTheLimitsAndComeBack)
{
    Joint joint(0);
    // -0.5 * 0.7 rad = -0.35 rad about x, with pre- and post-rotation left at their defaults.
    ExpectSameRotation(joint.Rotation({-0.5f, 0, 0, 0}), Turn(1, 0, 0, -0.35f), 1e-5f, "-0.5 of a 0.7 rad limit");
    EXPECT_NEAR(joint.Muscles().x, -0.5f, 1e-4f);

    // Swing and twist together come back on every axes type within the limits.
    for (uint32_t type : {0u, 1u, 2u})
    {
        Joint typed(type);
        // Pre- and post-rotation differ from the identity here, so the way back has to undo both
        // before it can read the angles.
        typed.axes.m_PreQ = Turn(0, 1, 0, 0.2f);
        typed.axes.m_PostQ = Turn(1, 0, 0, 0.1f);
        typed.Rotation({0.4f, -0.6f, 0.9f, 0});
        const float4 back = typed.Muscles();
        EXPECT_NEAR(back.x, 0.4f, 1e-4f) << "type " << type;
        EXPECT_NEAR(back.y, -0.6f, 1e-4f) << "type " << type;
        EXPECT_NEAR(back.z, 0.9f, 1e-4f) << "type " << type;
    }

    // Euler axes read muscles as radians; only limits of 1 rad give them back.
    Joint euler(3, 1.0f);
    euler.Rotation({0.3f, -0.2f, 0.5f, 0});
    const float4 angles = euler.Muscles();
    EXPECT_NEAR(angles.x, 0.3f, 1e-4f);
    EXPECT_NEAR(angles.y, -0.2f, 1e-4f);
    EXPECT_NEAR(angles.z, 0.5f, 1e-4f);
}

TEST(MuscleRotationTest, SignsLockedSidesAndWrappedAnglesShapeTheRotation)
{
    Joint locked(0);
    // Only the positive side of y is locked; the negative side keeps its limit of -0.7 rad.
    locked.axes.m_Limit.m_Max.y = 0.0f;
    ExpectSameRotation(locked.Rotation({0, 0.8f, 0, 0}), {0, 0, 0, 1}, 1e-6f, "a locked side gives no angle");
    // Muscles cannot produce a positive y turn on this joint any more, so the rotation is written
    // straight into the pose. Dividing its angle by the limit of 0 would give infinity; the result
    // has to be exactly 0.
    locked.pose->m_X[0].q = Turn(0, 1, 0, 0.3f);
    EXPECT_EQ(locked.Muscles().y, 0.0f) << "and no muscle";

    Joint mirrored(0);
    const float4 forward = mirrored.Rotation({0, 0, 0.5f, 0});
    mirrored.axes.m_Sgn.z = -1.0f;
    const float4 backward = mirrored.Rotation({0, 0, 0.5f, 0});
    ExpectSameRotation(backward, kinetra::math::Conjugate(forward), 1e-6f, "a negative sign turns the other way");
    // The sign applies on the way back too, so the reversed rotation still reads as the muscle of
    // 0.5 that made it.
    EXPECT_NEAR(mirrored.Muscles().z, 0.5f, 1e-4f);

    Joint wide(0, 7.0f);
    // 7 rad is more than a full turn, and what remains after taking off 2 pi is about 0.717 rad.
    ExpectSameRotation(wide.Rotation({1.0f, 0, 0, 0}), Turn(1, 0, 0, 7.0f - 6.2831855f), 1e-4f, "7 rad wraps");

    // Without axes the muscles are the rotation's vector part over w.
    Joint bare(0);
    // Here x / w is the tangent of half the angle, so 0.2 turns the node by 2 * atan(0.2), about
    // 0.395 rad, with no limit involved.
    MuscleToRotation(*bare.rig, *bare.pose, {0.2f, 0, 0, 0}, 1);
    const float4 q = bare.pose->m_X[1].q;
    EXPECT_NEAR(q.x / q.w, 0.2f, 1e-6f);
    EXPECT_NEAR(RotationToMuscle(*bare.rig, *bare.pose, 1).x, 0.2f, 1e-6f);
}

TEST(MuscleRotationTest, AligningABoneAxisKeepsTheTwistAndTakesTheDirection)
{
    Joint joint(0);
    const float4 reference = Turn(0, 0, 1, 0.5f);
    // A twist about the bone axis (x) after a different swing.
    float4 rotation = kinetra::math::QuaternionMultiply(Turn(0, 1, 0, 0.4f), Turn(1, 0, 0, 0.3f));
    // The rotation is changed in place. The checks compare where the bone axis x points, which a
    // twist about x itself does not alter.
    AlignBoneAxis(*joint.rig, reference, rotation, 0);
    const float3 axis = kinetra::math::Rotate(rotation, float3{1, 0, 0, 0});
    const float3 wanted = kinetra::math::Rotate(reference, float3{1, 0, 0, 0});
    EXPECT_NEAR(axis.x, wanted.x, 1e-5f);
    EXPECT_NEAR(axis.y, wanted.y, 1e-5f);
    EXPECT_NEAR(axis.z, wanted.z, 1e-5f);

    // A node without axes is left alone.
    float4 untouched = Turn(0, 1, 0, 0.4f);
    AlignBoneAxis(*joint.rig, reference, untouched, 1);
    ExpectSameRotation(untouched, Turn(0, 1, 0, 0.4f), 0.0f, "no axes");
}

TEST(MuscleRotationTest, TheFastTrigonometryFollowsTheLibrary)
{
    // The argument is in turns, 1 being the full circle. Negative values and 1.2 go beyond a
    // single period, so the functions have to reduce their argument first.
    for (float x : {-0.7f, -0.25f, 0.0f, 0.1f, 0.33f, 0.5f, 1.2f})
    {
        EXPECT_NEAR(CosineOfTurns(x), std::cos(6.2831853f * x), 2e-6f) << x;
        EXPECT_NEAR(SineOfTurns(x), std::sin(6.2831853f * x), 2e-6f) << x;
    }
    for (float t : {-3.0f, -0.5f, 0.0f, 0.8f, 10.0f})
        EXPECT_NEAR(FastArctangent(t), std::atan(t), 2e-6f) << t;
    // The point (-1, 1) lies in the second quadrant, at 3 pi / 4. The ratio alone is -1 and would
    // give -pi / 4, so the signs of both arguments matter.
    EXPECT_NEAR(FastArctangent2(1.0f, -1.0f), std::atan2(1.0f, -1.0f), 2e-6f);
    // Both arguments 0 give exactly 0 instead of the NaN that 0 / 0 would bring.
    EXPECT_EQ(FastArctangent2(0.0f, 0.0f), 0.0f);
    EXPECT_NEAR(FastArcsine(0.5f), std::asin(0.5f), 2e-6f);
    // The function takes the whole angle and halves it itself: 1 rad gives tan 0.5, about 0.546.
    EXPECT_NEAR(TangentOfHalfAngle(1.0f), std::tan(0.5f), 2e-6f);
}
}
}
