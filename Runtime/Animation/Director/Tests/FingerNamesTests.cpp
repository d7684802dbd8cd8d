// The names of fingers, phalanges and finger muscles, with the numbering of
// hand muscles and hand bones, and a hand pose's muscles turned into the
// rotations of the 15 finger bones.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Animation/Director/FingerNames.h"
#include "Runtime/Animation/Director/HumanBody.h"
#include "Runtime/Animation/Director/MuscleRotation.h"
#include "Runtime/Animation/Director/SkeletonPose.h"

namespace kinetra_test
{
namespace
{
using namespace kinetra;
using namespace kinetra::human;

TEST(FingerNamesTest, HandMusclesAndBonesAreNumberedByFinger)
{
    struct Case
    {
        int handMuscle;
        const char* finger;
        const char* muscle;
    };
    for (const Case& c : {Case{0, "Thumb", "1 Stretched"}, Case{1, "Thumb", "Spread"}, Case{5, "Index", "Spread"},
                          Case{19, "Little", "3 Stretched"}, Case{10, "Middle", "2 Stretched"}})
    {
        EXPECT_EQ(std::string(FingerName(c.handMuscle / kFingerMuscleCount)), c.finger) << c.handMuscle;
        EXPECT_EQ(std::string(FingerMuscleName(c.handMuscle % kFingerMuscleCount)), c.muscle) << c.handMuscle;
    }
    EXPECT_EQ(std::string(FingerName(14 / kPhalangeCount)), "Little");
    EXPECT_EQ(std::string(PhalangeName(14 % kPhalangeCount)), "Distal");
    EXPECT_EQ(std::string(PhalangeName(1)), "Intermediate");
    EXPECT_EQ(std::string(PhalangeName(0)), "Proximal");
}

// A root and five fingers of three phalanges, each phalanx with twist-first axes limited to 1 rad.
struct HandRig
{
    memory::ChainedAllocator allocator{kMemAnimation};
    skeleton::Skeleton* skeleton = skeleton::CreateSkeleton(1 + kHandBoneCount, kHandBoneCount, allocator);
    skeleton::SkeletonPose* pose = skeleton::CreateSkeletonPose(*skeleton, allocator);
    Hand hand;

    HandRig()
    {
        for (int h = 0; h < kHandBoneCount; ++h)
        {
            const int32_t node = 1 + h;
            skeleton->m_Node[node].m_ParentId = h % kPhalangeCount == 0 ? 0 : node - 1;
            skeleton->m_Node[node].m_AxesId = h;
            skeleton::Axes& axes = skeleton->m_AxesArray[uint32_t(h)];
            axes.m_Type = 1;
            axes.m_Limit.m_Min = math::float3{-1, -1, -1, 0};
            axes.m_Limit.m_Max = math::float3{1, 1, 1, 0};
            axes.m_PreQ = math::float4{0, 0, 0.1f, 0.99498744f};
            hand.m_HandBoneIndex[h] = node;
        }
    }
    math::float4 Muscles(int handBone) const { return RotationToMuscle(*skeleton, *pose, hand.m_HandBoneIndex[handBone]); }
};

TEST(FingerNamesTest, AHandPoseBendsEachPhalanxByItsFingersMuscles)
{
    HandRig rig;
    HandPose closed;
    closed.m_DoFArray[4 * 2 + kFingerFirstStretch] = 0.5f;
    closed.m_DoFArray[4 * 2 + kFingerSpread] = -0.3f;
    closed.m_DoFArray[4 * 2 + kFingerSecondStretch] = 0.7f;
    closed.m_DoFArray[4 * 2 + kFingerThirdStretch] = 0.9f;
    HandPoseToSkeletonPose(rig.hand, *rig.skeleton, closed, *rig.pose);
    // The middle finger: spread and first stretch on the proximal phalanx, the others one stretch each.
    struct Case
    {
        int handBone;
        float spread, stretch;
    };
    for (const Case& c : {Case{6, -0.3f, 0.5f}, Case{7, 0, 0.7f}, Case{8, 0, 0.9f}, Case{0, 0, 0}, Case{14, 0, 0}})
    {
        const math::float4 m = rig.Muscles(c.handBone);
        EXPECT_NEAR(m.x, 0.0f, 1e-4f) << c.handBone;
        EXPECT_NEAR(m.y, c.spread, 1e-4f) << c.handBone;
        EXPECT_NEAR(m.z, c.stretch, 1e-4f) << c.handBone;
    }
    // All muscles 0: every finger bone at the rotation of muscles (0, 0, 0).
    HandPoseToSkeletonPose(rig.hand, *rig.skeleton, HandPose(), *rig.pose);
    const math::float4 neutral = rig.pose->m_X[7].q;
    EXPECT_NEAR(neutral.z, 0.1f, 1e-5f);
    EXPECT_NEAR(neutral.w, 0.99498744f, 1e-5f);

    // Unmapped bones are left as they were.
    HandRig unmapped;
    for (int h = 0; h < kHandBoneCount; ++h)
        unmapped.hand.m_HandBoneIndex[h] = -1;
    unmapped.pose->m_X[3].q = math::float4{1, 0, 0, 0};
    HandPoseToSkeletonPose(unmapped.hand, *unmapped.skeleton, closed, *unmapped.pose);
    EXPECT_EQ(unmapped.pose->m_X[3].q.x, 1.0f);
    EXPECT_EQ(unmapped.pose->m_X[8].q.w, 1.0f);
}
}
}
