// A human pose retargeted onto a human skeleton with joint axes: muscles come
// back from the bone rotations, the root and goals are placed by the root
// transform and the scale, translation DoFs offset their bones, and twist is
// shared between limb bones by the human's factors.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Director/HumanBody.h"
#include "Runtime/Animation/Director/HumanRetarget.h"
#include "Runtime/Animation/Director/HumanTwist.h"
#include "Runtime/Animation/Director/MuscleRotation.h"
#include "Runtime/Animation/Director/SkeletonPose.h"
#include "Runtime/Animation/Director/Tests/HumanRigFixture.h"

namespace kinetra_test
{
namespace
{
using namespace kinetra_test::human_rig;

HumanPose Posed()
{
    HumanPose pose;
    for (int i = 0; i < kBodyMuscleCount; ++i)
        pose.m_DoFArray[i] = 0.8f * std::sin(float(i) * 1.7f);
    for (int i = 0; i < kHandMuscleCount; ++i)
        pose.m_LeftHandPose.m_DoFArray[i] = 0.3f;
    pose.m_RootX.t = float3{0.1f, 0.9f, 0.2f, 0};
    pose.m_RootX.q = Turn(0, 1, 0, 0.4f);
    pose.m_GoalArray[0].m_X.t = float3{-0.1f, -0.9f, 0.0f, 0};
    pose.m_GoalArray[2].m_X.t = float3{-0.6f, 0.4f, 0.1f, 0};
    return pose;
}

void ExpectSameRotation(const float4& a, const float4& b, float tolerance, const char* what)
{
    EXPECT_NEAR(std::fabs(kinetra::math::Dot(a, b)), 1.0f, tolerance) << what;
}

TEST(HumanRetargetTest, MusclesComeBackFromTheRetargetedBoneRotations)
{
    for (uint32_t type : {0u, 1u, 2u})
    {
        HumanRig rig(type);
        const HumanPose pose = Posed();
        HumanPose work;
        HumanPoseToSkeletonPose(rig.human, pose, nullptr, xform(), work, *rig.local, *rig.global);
        struct Axes
        {
            int bone, x, y, z;
        };
        for (const Axes& a : {Axes{kSpine, 2, 1, 0}, Axes{kLeftUpperArm, 41, 40, 39}, Axes{kRightLowerLeg, 33, -1, 32},
                              Axes{kHead, 14, 13, 12}, Axes{kLeftFoot, -1, 27, 26}})
        {
            const float4 back = rig.MusclesOf(a.bone);
            EXPECT_NEAR(back.x, a.x < 0 ? 0.0f : pose.m_DoFArray[a.x], 1e-3f) << "type " << type << ", bone " << a.bone;
            EXPECT_NEAR(back.y, a.y < 0 ? 0.0f : pose.m_DoFArray[a.y], 1e-3f) << "type " << type << ", bone " << a.bone;
            EXPECT_NEAR(back.z, pose.m_DoFArray[a.z], 1e-3f) << "type " << type << ", bone " << a.bone;
        }
        EXPECT_EQ(rig.local->m_X[0].t.y, work.m_RootX.t.y) << "the skeleton's root takes the pose's root";
    }
}

TEST(HumanRetargetTest, TheRootAndGoalsArePlacedByTheRootTransformAndScale)
{
    HumanRig rig;
    rig.human.m_Scale = 2.0f;
    const HumanPose pose = Posed();
    xform rootX;
    rootX.t = float3{5, 0, 0, 0};
    HumanPose work;
    HumanPoseToSkeletonPose(rig.human, pose, nullptr, rootX, work, *rig.local, *rig.global);
    EXPECT_NEAR(work.m_RootX.t.x, 5.0f + 0.2f, 1e-6f) << "scaled, then moved";
    EXPECT_NEAR(work.m_RootX.t.y, 1.8f, 1e-6f);
    // The hand goal is placed as it is; the foot goal moves back along its own x by the foot's length.
    EXPECT_NEAR(work.m_GoalArray[2].m_X.t.x, 5.0f - 1.2f, 1e-6f);
    EXPECT_NEAR(work.m_GoalArray[0].m_X.t.x, 5.0f - 0.2f - 0.2f, 1e-6f);
    EXPECT_NEAR(work.m_GoalArray[0].m_X.t.y, -1.8f, 1e-6f);

    // Another pose's goals and limbs, with the hips still placed by the first pose.
    HumanPose other = Posed();
    other.m_GoalArray[2].m_X.t = float3{0.3f, 0, 0, 0};
    other.m_DoFArray[42] = -0.5f;
    const xform hips = rig.Local(kHips);
    HumanPoseToSkeletonPose(rig.human, pose, &other, rootX, work, *rig.local, *rig.global);
    EXPECT_NEAR(work.m_GoalArray[2].m_X.t.x, 5.6f, 1e-6f);
    EXPECT_NEAR(rig.MusclesOf(kLeftLowerArm).z, -0.5f, 1e-3f);
    EXPECT_EQ(rig.Local(kHips).t.y, hips.t.y);
}

TEST(HumanRetargetTest, TranslationDoFsOffsetTheirBonesOnlyWhenTheHumanHasThem)
{
    HumanRig rig;
    HumanPose pose;
    pose.m_TDoFArray[14] = float3{0.1f, 0, 0, 0};  // left upper arm
    pose.m_TDoFArray[4] = float3{0, 0.05f, 0, 0};   // head
    HumanPose work;
    HumanPoseToSkeletonPose(rig.human, pose, nullptr, xform(), work, *rig.local, *rig.global);
    const float3 arm = rig.Local(kLeftUpperArm).t;
    EXPECT_NEAR(arm.x, -0.15f, 1e-5f) << "the default translation without translation DoFs";

    rig.human.m_HasTDoF = true;
    rig.human.m_Scale = 2.0f;
    HumanPoseToSkeletonPose(rig.human, pose, nullptr, xform(), work, *rig.local, *rig.global);
    // The offset turns with the parent's axes; its length is the DoF times the scale.
    const float3 moved = rig.Local(kLeftUpperArm).t;
    const float dx = moved.x - arm.x, dy = moved.y - arm.y, dz = moved.z - arm.z;
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), 0.2f, 1e-4f);
    const float3 head = rig.Local(kHead).t;
    EXPECT_GT(head.y, 0.1f + 0.05f) << "the neck's rest offset plus the head's DoF";

    // A missing upper chest skips its entry and those of the bones it parents.
    rig.human.m_HumanBoneIndex[kUpperChest] = -1;
    HumanPoseToSkeletonPose(rig.human, pose, nullptr, xform(), work, *rig.local, *rig.global);
    EXPECT_NEAR(rig.Local(kNeck).t.y, 0.15f, 1e-5f);
}

TEST(HumanRetargetTest, TwistIsSharedBetweenLimbBonesByTheHumansFactors)
{
    HumanRig rig;
    HumanPose pose;
    pose.m_DoFArray[43] = 0.8f;  // left forearm twist
    pose.m_DoFArray[42] = 0.4f;  // left forearm stretch
    rig.Apply(pose);
    const float4 handBefore = rig.Global(kLeftHand).q;

    DistributeBoneTwist(rig.human, *rig.local, *rig.scratch, kLeftLowerArm, kLeftHand, 0.25f);
    EXPECT_NEAR(rig.MusclesOf(kLeftLowerArm).x, 0.2f, 1e-3f) << "the forearm keeps a quarter of its twist";
    EXPECT_NEAR(rig.MusclesOf(kLeftLowerArm).z, 0.4f, 1e-2f) << "its direction is kept";
    skeleton::SkeletonPoseComputeGlobal(*rig.rig, *rig.local, *rig.global);
    ExpectSameRotation(rig.Global(kLeftHand).q, handBefore, 1e-5f, "the hand stays where it was");

    // Factors of 1 leave the pose as it is.
    rig.Apply(Posed());
    for (float* factor : {&rig.human.m_ArmTwist, &rig.human.m_ForeArmTwist, &rig.human.m_UpperLegTwist, &rig.human.m_LegTwist})
        *factor = 1.0f;
    skeleton::SkeletonPose* before = skeleton::CreateSkeletonPose(*rig.rig, rig.allocator);
    skeleton::SkeletonPoseCopy(*rig.local, *before);
    HumanFixTwist(rig.human, *rig.local, *rig.scratch);
    for (int bone : {kLeftLowerArm, kLeftUpperArm, kRightHand, kRightLowerLeg, kLeftFoot})
        ExpectSameRotation(rig.Local(bone).q, before->m_X[uint32_t(rig.human.m_HumanBoneIndex[bone])].q, 1e-4f, "factor 1");
}

TEST(HumanRetargetTest, AHandsTwistMovesIntoTheForearm)
{
    HumanRig rig;
    HumanPose pose;
    pose.m_DoFArray[44] = 0.3f;
    rig.Apply(pose);
    // Twist the hand about its bone axis by 40 degrees on top of its muscles.
    const int32_t hand = rig.human.m_HumanBoneIndex[kLeftHand];
    const skeleton::Axes& axes = rig.rig->m_AxesArray[uint32_t(rig.rig->m_Node[hand].m_AxesId)];
    float4& q = rig.local->m_X[uint32_t(hand)].q;
    q = kinetra::math::QuaternionMultiply(q, kinetra::math::QuaternionMultiply(
                                                 axes.m_PostQ, kinetra::math::QuaternionMultiply(Turn(1, 0, 0, 0.7f),
                                                                                                 kinetra::math::Conjugate(axes.m_PostQ))));
    skeleton::SkeletonPoseComputeGlobal(*rig.rig, *rig.local, *rig.global);
    const float4 handBefore = rig.Global(kLeftHand).q;

    // One iteration resets both bones to their zero-muscle rotations and rebuilds the hand's orientation.
    HumanRig single;
    skeleton::SkeletonPoseCopy(*rig.local, *single.local);
    skeleton::SkeletonPoseComputeGlobal(*single.rig, *single.local, *single.global);
    const float4 singleBefore = single.Global(kLeftHand).q;
    const float4 forearmBefore = single.Local(kLeftLowerArm).q;
    TransferEndTwist(single.human, *single.local, *single.scratch, kLeftLowerArm, kLeftHand, 1, 0.05f);
    EXPECT_LT(std::fabs(kinetra::math::Dot(single.Local(kLeftLowerArm).q, forearmBefore)), 1.0f - 1e-6f)
        << "the forearm changed";
    skeleton::SkeletonPoseComputeGlobal(*single.rig, *single.local, *single.global);
    ExpectSameRotation(single.Global(kLeftHand).q, singleBefore, 1e-4f, "one iteration");

    TransferEndTwist(rig.human, *rig.local, *rig.scratch, kLeftLowerArm, kLeftHand, 4, 0.05f);
    skeleton::SkeletonPoseComputeGlobal(*rig.rig, *rig.local, *rig.global);
    ExpectSameRotation(rig.Global(kLeftHand).q, handBefore, 1e-4f, "the hand keeps its orientation");
    EXPECT_LT(std::fabs(rig.MusclesOf(kLeftHand).x), 0.05f) << "and hands its twist on";

    // Below the threshold nothing changes.
    const float4 settled = rig.Local(kLeftLowerArm).q;
    TransferEndTwist(rig.human, *rig.local, *rig.scratch, kLeftLowerArm, kLeftHand, 4, 90.0f);
    ExpectSameRotation(rig.Local(kLeftLowerArm).q, settled, 0.0f, "under the threshold");
}
}
}
