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
#include "Tests/Support/GameTestScene.h"

namespace human_pose_test
{
namespace
{
using namespace kinetra;
using namespace kinetra::human;

constexpr int kParentBone[kHumanBoneCount] = {-1, 0, 0, 1, 2, 3, 4, 0, 7, 8, 9, 10, 9, 9, 12, 13, 14, 15, 16, 17, 5, 6,
                                              11, 11, 11};
// A standing body, right along +x, facing +z: each human bone's position.
constexpr float kStanding[kHumanBoneCount][3] = {
    {0, 1.0f, 0},      {-0.1f, 0.95f, 0}, {0.1f, 0.95f, 0}, {-0.1f, 0.5f, 0},   {0.1f, 0.5f, 0},   {-0.1f, 0.05f, 0},
    {0.1f, 0.05f, 0},  {0, 1.1f, 0},      {0, 1.3f, 0},     {0, 1.4f, 0},       {0, 1.55f, 0},     {0, 1.65f, 0},
    {-0.05f, 1.5f, 0}, {0.05f, 1.5f, 0},  {-0.2f, 1.5f, 0}, {0.2f, 1.5f, 0},    {-0.45f, 1.5f, 0}, {0.45f, 1.5f, 0},
    {-0.7f, 1.5f, 0},  {0.7f, 1.5f, 0},   {-0.1f, 0, 0.1f}, {0.1f, 0, 0.1f},    {-0.03f, 1.7f, 0.1f}, {0.03f, 1.7f, 0.1f},
    {0, 1.6f, 0.1f}};
// The left index finger's three phalanges follow the left hand along -x.
constexpr int kFingerNodes = 3;

std::string Number(float value)
{
    return std::to_string(value);
}

// Node 0 above the hips, one node per human bone under its human parent, then the index finger.
std::string HumanSkeleton()
{
    std::string nodes = R"([{"m_ParentId": -1, "m_AxesId": -1})";
    std::string ids = "5000";
    std::string pose = R"([{})";
    std::string axes;
    auto addAxes = [&axes](int index, float preTurn) {
        axes += std::string(index == 0 ? "" : ", ") + R"({"m_PreQ": {"x": 0, "y": 0, "z": )" + Number(std::sin(preTurn)) +
                R"(, "w": )" + Number(std::cos(preTurn)) + R"(}, "m_PostQ": {"x": 0, "y": 0, "z": 0, "w": 1},
                  "m_Sgn": {"x": 1, "y": -1, "z": 1}, "m_Length": 0.2, "m_Type": 1,
                  "m_Limit": {"m_Min": {"x": -1.2, "y": -0.8, "z": -1.4}, "m_Max": {"x": 1.2, "y": 0.8, "z": 1.4}}})";
    };
    for (int bone = 0; bone < kHumanBoneCount; ++bone)
    {
        const int parent = kParentBone[bone];
        nodes += R"(, {"m_ParentId": )" + std::to_string(parent < 0 ? 0 : parent + 1) + R"(, "m_AxesId": )" +
                 std::to_string(bone) + "}";
        ids += ", " + std::to_string(5001 + bone);
        const float* at = kStanding[bone];
        const float* above = parent < 0 ? nullptr : kStanding[parent];
        pose += R"(, {"t": {"x": )" + Number(at[0] - (above ? above[0] : 0)) + R"(, "y": )" +
                Number(at[1] - (above ? above[1] : 0)) + R"(, "z": )" + Number(at[2] - (above ? above[2] : 0)) + "}}";
        addAxes(bone, 0.05f * float(bone % 4));
    }
    for (int phalanx = 0; phalanx < kFingerNodes; ++phalanx)
    {
        const int node = kHumanBoneCount + 1 + phalanx;
        nodes += R"(, {"m_ParentId": )" + std::to_string(phalanx == 0 ? 1 + kLeftHand : node - 1) + R"(, "m_AxesId": )" +
                 std::to_string(kHumanBoneCount + phalanx) + "}";
        ids += ", " + std::to_string(5001 + kHumanBoneCount + phalanx);
        pose += R"(, {"t": {"x": -0.04, "y": 0, "z": 0}})";
        addAxes(kHumanBoneCount + phalanx, 0.0f);
    }
    return R"("m_Skeleton": {"data": {"m_Node": )" + nodes + R"(], "m_ID": [)" + ids + R"(], "m_AxesArray": [)" + axes +
           R"(]}}, "m_SkeletonPose": {"data": {"m_X": )" + pose + "]}}";
}

std::string AvatarJson()
{
    std::string bones;
    std::string masses;
    for (int bone = 0; bone < kHumanBoneCount; ++bone)
    {
        bones += (bone == 0 ? "" : ", ") + std::to_string(bone + 1);
        masses += (bone == 0 ? "" : ", ") + std::string("0.04");
    }
    std::string fingers;
    for (int h = 0; h < kHandBoneCount; ++h)
        fingers += (h == 0 ? "" : ", ") + std::to_string(h >= 3 && h < 6 ? kHumanBoneCount + 1 + (h - 3) : -1);
    return R"({"class": "Avatar", "fields": {"m_Name": "Rider", "m_AvatarSize": 32768,
        "m_Avatar": {"m_Human": {"data": {)" + HumanSkeleton() + R"(, "m_HumanBoneIndex": [)" + bones + R"(],
            "m_HumanBoneMass": [)" + masses + R"(], "m_LeftHand": {"data": {"m_HandBoneIndex": [)" + fingers + R"(]}},
            "m_HasLeftHand": true, "m_ForeArmTwist": 0.25, "m_ArmTwist": 1, "m_UpperLegTwist": 1, "m_LegTwist": 1}}}}})";
}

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
