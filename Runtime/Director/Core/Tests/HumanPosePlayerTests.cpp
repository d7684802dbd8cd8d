// A humanoid avatar written as JSON (a human skeleton whose bones have joint
// axes and limits, hands, twist factors) and loaded by the real player: a
// human pose retargeted onto it gives bone rotations that convert back to the
// pose's muscles, the avatar's twist factors share a forearm's twist with its
// hand, and a mirrored pose played twice comes back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Runtime/Animation/Director/HumanBody.h"
#include "Runtime/Animation/Director/HumanPoseOperations.h"
#include "Runtime/Animation/Director/HumanRetarget.h"
#include "Runtime/Animation/Director/HumanTwist.h"
#include "Runtime/Animation/Director/MuscleRotation.h"
#include "Runtime/Animation/Director/SkeletonPose.h"
#include "Runtime/Director/Core/Avatar.h"
#include "Runtime/Director/Core/Tests/HumanAvatarScene.h"
#include "Tests/Support/GameTestScene.h"

namespace human_pose_test
{
namespace
{
using namespace kinetra;
using namespace kinetra::human;
using namespace human_avatar_scene;

HumanPose Posed()
{
    HumanPose pose;
    for (int i = 0; i < kBodyMuscleCount; ++i)
        pose.m_DoFArray[i] = 0.7f * std::sin(float(i) * 2.3f);
    pose.m_LeftHandPose.m_DoFArray[4] = 0.5f;  // index finger: first stretch
    pose.m_LeftHandPose.m_DoFArray[5] = -0.4f; // index finger: spread
    pose.m_LeftHandPose.m_DoFArray[6] = 0.3f;  // index finger: second stretch
    pose.m_RootX.t = math::float3{0, 1.0f, 0, 0};
    return pose;
}

TEST(HumanPosePlayerTest, ALoadedAvatarRetargetsAPoseWhoseMusclesComeBackAndSharesTwistByItsFactors)
{
    SceneDocument scene;
    scene.AddObject(AvatarJson());
    scene.AddGameObject("Empty", {});
    GameTestScene game;
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    game.RunFrames(1);

    dynamic_array<Object*> found(kMemTempAlloc);
    Object::FindObjectsOfClass(Avatar::s_ClassTypeRecord, found, false);
    ASSERT_EQ(found.size(), 1u);
    const AvatarConstant* constant = static_cast<Avatar&>(*found[0]).GetAvatarConstant();
    ASSERT_NE(constant, nullptr);
    ASSERT_FALSE(constant->m_Human.IsNull());
    const Human& human = *constant->m_Human;
    const skeleton::Skeleton& rig = *human.m_Skeleton;
    ASSERT_EQ(rig.m_AxesCount, uint32_t(kHumanBoneCount + kFingerNodes));
    EXPECT_EQ(human.m_ForeArmTwist, 0.25f);

    memory::ChainedAllocator allocator(kMemAnimation);
    skeleton::SkeletonPose* local = skeleton::CreateSkeletonPose(rig, allocator);
    skeleton::SkeletonPose* global = skeleton::CreateSkeletonPose(rig, allocator);
    skeleton::SkeletonPose* scratch = skeleton::CreateSkeletonPose(rig, allocator);
    const HumanPose pose = Posed();
    HumanPose work;
    game.RunFrames(1);
    HumanPoseToSkeletonPose(human, pose, nullptr, math::xform(), work, *local, *global);

    // The body's muscles come back from the bone rotations within the limits.
    struct BoneMuscles
    {
        int bone, x, y, z;
    };
    for (const BoneMuscles& b : {BoneMuscles{kSpine, 2, 1, 0}, BoneMuscles{kNeck, 11, 10, 9}, BoneMuscles{kLeftUpperLeg, 23, 22, 21},
                                 BoneMuscles{kRightUpperArm, 50, 49, 48}, BoneMuscles{kLeftLowerArm, 43, -1, 42},
                                 BoneMuscles{kRightHand, -1, 54, 53}, BoneMuscles{24, -1, 20, 19}})
    {
        const math::float4 back = RotationToMuscle(rig, *local, human.m_HumanBoneIndex[b.bone]);
        EXPECT_NEAR(back.x, b.x < 0 ? 0.0f : pose.m_DoFArray[b.x], 1e-3f) << HumanBoneName(b.bone);
        EXPECT_NEAR(back.y, b.y < 0 ? 0.0f : pose.m_DoFArray[b.y], 1e-3f) << HumanBoneName(b.bone);
        EXPECT_NEAR(back.z, pose.m_DoFArray[b.z], 1e-3f) << HumanBoneName(b.bone);
    }
    // The index finger: spread and first stretch on the proximal phalanx, the second stretch on the next.
    const math::float4 proximal = RotationToMuscle(rig, *local, human.m_LeftHand->m_HandBoneIndex[3]);
    EXPECT_NEAR(proximal.y, -0.4f, 1e-3f);
    EXPECT_NEAR(proximal.z, 0.5f, 1e-3f);
    EXPECT_NEAR(RotationToMuscle(rig, *local, human.m_LeftHand->m_HandBoneIndex[4]).z, 0.3f, 1e-3f);
    EXPECT_NEAR(RotationToMuscle(rig, *local, human.m_LeftHand->m_HandBoneIndex[4]).y, 0.0f, 1e-3f);

    // The avatar's forearm twist of 0.25 keeps a quarter of the forearm's twist and the hand's orientation.
    skeleton::SkeletonPoseComputeGlobal(rig, *local, *global);
    const int32_t hand = human.m_HumanBoneIndex[kLeftHand];
    const math::float4 handBefore = global->m_X[uint32_t(hand)].q;
    const float twistBefore = RotationToMuscle(rig, *local, human.m_HumanBoneIndex[kLeftLowerArm]).x;
    game.RunFrames(1);
    HumanFixTwist(human, *local, *scratch);
    EXPECT_NEAR(RotationToMuscle(rig, *local, human.m_HumanBoneIndex[kLeftLowerArm]).x, 0.25f * twistBefore, 1e-3f);
    EXPECT_NEAR(RotationToMuscle(rig, *local, human.m_HumanBoneIndex[kLeftUpperArm]).x, pose.m_DoFArray[41], 1e-3f)
        << "a factor of 1 leaves the upper arm";
    skeleton::SkeletonPoseComputeGlobal(rig, *local, *global);
    EXPECT_NEAR(std::fabs(math::Dot(global->m_X[uint32_t(hand)].q, handBefore)), 1.0f, 1e-5f);

    // A pose mirrored twice retargets as it did.
    HumanPose mirrored = pose;
    HumanPoseMirror(mirrored);
    HumanPoseToSkeletonPose(human, mirrored, nullptr, math::xform(), work, *local, *global);
    EXPECT_NEAR(RotationToMuscle(rig, *local, human.m_HumanBoneIndex[kLeftUpperArm]).x, pose.m_DoFArray[50], 1e-3f)
        << "the left arm plays the right arm's muscles";
    HumanPoseMirror(mirrored);
    HumanPoseToSkeletonPose(human, mirrored, nullptr, math::xform(), work, *local, *global);
    EXPECT_NEAR(RotationToMuscle(rig, *local, human.m_HumanBoneIndex[kLeftUpperArm]).x, pose.m_DoFArray[41], 1e-3f);
    game.Stop();
}
}
}
