// An avatar with a human description written as JSON of its serialized form,
// built by the data builder and loaded by the real player: its human skeleton
// is mapped onto the avatar skeleton, its body measures follow the pose it
// stores, and its stored form reads back the same.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Animation/Director/HumanBody.h"
#include "Runtime/Animation/Director/SkeletonPose.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Director/Core/Avatar.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/StoredObjectForms.h"

namespace avatar_test
{
namespace
{
using namespace kinetra;

// A standing body, right along +x, facing +z: the position of each human bone's node under the root.
constexpr float kStanding[human::kHumanBoneCount][3] = {
    {0, 1.0f, 0},      {-0.1f, 0.95f, 0}, {0.1f, 0.95f, 0}, {-0.1f, 0.5f, 0},  {0.1f, 0.5f, 0},  {-0.1f, 0.05f, 0},
    {0.1f, 0.05f, 0},  {0, 1.1f, 0},      {0, 1.3f, 0},     {0, 1.4f, 0},      {0, 1.55f, 0},    {0, 1.65f, 0},
    {-0.05f, 1.5f, 0}, {0.05f, 1.5f, 0},  {-0.2f, 1.5f, 0}, {0.2f, 1.5f, 0},   {-0.45f, 1.5f, 0}, {0.45f, 1.5f, 0},
    {-0.7f, 1.5f, 0},  {0.7f, 1.5f, 0},   {-0.1f, 0, 0},    {0.1f, 0, 0},      {-0.03f, 1.7f, 0}, {0.03f, 1.7f, 0},
    {0, 1.6f, 0}};
constexpr uint32_t kFirstNodeID = 1000;
constexpr float kQuarterTurn = 0.70710678f;

// A root node turned a quarter about y, then one node per human bone.
std::string SkeletonAndPose()
{
    std::string nodes = R"([{"m_ParentId": -1, "m_AxesId": -1})";
    std::string ids = std::to_string(kFirstNodeID);
    std::string pose = R"([{"q": {"x": 0, "y": )" + std::to_string(kQuarterTurn) + R"(, "z": 0, "w": )" +
                       std::to_string(kQuarterTurn) + "}}";
    for (int bone = 0; bone < human::kHumanBoneCount; ++bone)
    {
        nodes += R"(, {"m_ParentId": 0, "m_AxesId": -1})";
        ids += ", " + std::to_string(kFirstNodeID + 1 + uint32_t(bone));
        pose += R"(, {"t": {"x": )" + std::to_string(kStanding[bone][0]) + R"(, "y": )" + std::to_string(kStanding[bone][1]) +
                R"(, "z": )" + std::to_string(kStanding[bone][2]) + "}}";
    }
    return R"("m_Skeleton": {"data": {"m_Node": )" + nodes + R"(], "m_ID": [)" + ids + R"(]}},
              "m_SkeletonPose": {"data": {"m_X": )" + pose + "]}}";
}

std::string AvatarJson()
{
    std::string bones;
    for (int bone = 0; bone < human::kHumanBoneCount; ++bone)
        bones += (bone == 0 ? "" : ", ") + std::to_string(bone + 1);
    std::string avatarSkeleton = SkeletonAndPose();
    avatarSkeleton.replace(avatarSkeleton.find("\"m_Skeleton\""), 12, "\"m_AvatarSkeleton\"");
    avatarSkeleton.replace(avatarSkeleton.find("\"m_SkeletonPose\""), 16, "\"m_AvatarSkeletonPose\"");
    return R"({"class": "Avatar", "fields": {"m_Name": "Rider", "m_AvatarSize": 16384,
        "m_Avatar": {)" + avatarSkeleton + R"(,
            "m_Human": {"data": {)" + SkeletonAndPose() + R"(, "m_HumanBoneIndex": [)" + bones + R"(],
                                 "m_HasLeftHand": true}}},
        "m_TOS": [{"first": 1001, "second": "Hips"}]}})";
}

// The stored size is only where the constant's memory starts: a damaged one of
// 4 GB reserves no more than the cap, and the avatar still loads whole.
TEST(AvatarPlayerTest, AStoredSizeOfFourGigabytesReservesNoMoreThanTheCap)
{
    std::string avatar = AvatarJson();
    avatar.replace(avatar.find("\"m_AvatarSize\": 16384"), 21, "\"m_AvatarSize\": 4294967295");
    SceneDocument scene;
    scene.AddObject(avatar);
    GameTestScene game;
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());

    dynamic_array<Object*> found(kMemTempAlloc);
    Object::FindObjectsOfClass(Avatar::s_ClassTypeRecord, found, false);
    ASSERT_EQ(found.size(), 1u);
    const Avatar& loaded = static_cast<Avatar&>(*found[0]);
    ASSERT_NE(loaded.GetAvatarConstant(), nullptr);
    ASSERT_FALSE(loaded.GetAvatarConstant()->m_Human.IsNull());
    EXPECT_EQ(loaded.GetAvatarConstant()->m_Human->m_Skeleton->m_NodeCount, 26u);
    BaseAllocator* heap = GetMemoryManager().GetAllocator(loaded.GetMemoryLabel());
    ASSERT_NE(heap, nullptr);
    EXPECT_LT(heap->GetAllocatedMemorySize(), size_t(1) << 30);
}

TEST(AvatarPlayerTest, AnAvatarsHumanDescriptionGivesItsBodyMeasures)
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
    auto& avatar = static_cast<Avatar&>(*found[0]);
    EXPECT_EQ(avatar.StringFromID(1001), "Hips");
    const AvatarConstant* constant = avatar.GetAvatarConstant();
    ASSERT_NE(constant, nullptr);
    ASSERT_FALSE(constant->m_Human.IsNull());
    const human::Human& human = *constant->m_Human;
    ASSERT_EQ(human.m_Skeleton->m_NodeCount, 26u);
    EXPECT_EQ(human.m_HumanBoneIndex[24], 25);
    EXPECT_TRUE(human.m_HasLeftHand);
    EXPECT_EQ(human.m_LeftHand->m_HandBoneIndex[0], -1);
    EXPECT_EQ(human.m_SkeletonPose->m_X[3].s.y, 1.0f) << "a pose entry keeps its default scale";

    // The stored data has no map of the human skeleton: the loading's consistency step built it by identifier.
    ASSERT_EQ(constant->m_HumanSkeletonIndexCount, 26u);
    avatar.CheckConsistency();
    ASSERT_EQ(constant->m_HumanSkeletonIndexCount, 26u);
    EXPECT_EQ(constant->m_HumanSkeletonIndexArray[7], 7);

    memory::ChainedAllocator allocator(kMemAnimation);
    skeleton::SkeletonPose* global = skeleton::CreateSkeletonPose(*human.m_Skeleton, allocator);
    skeleton::SkeletonPoseComputeGlobal(*human.m_Skeleton, *human.m_SkeletonPose, *global);
    const math::xform body = human::HumanBodyX(human, *global);
    // The root's quarter turn about y is the body's rotation; the symmetric body's centre stays on the axis.
    EXPECT_NEAR(body.q.y, kQuarterTurn, 1e-5f);
    EXPECT_NEAR(body.q.w, kQuarterTurn, 1e-5f);
    EXPECT_NEAR(body.q.x, 0.0f, 1e-5f);
    EXPECT_NEAR(body.t.x, 0.0f, 1e-3f);
    EXPECT_GT(body.t.y, 0.9f);
    EXPECT_LT(body.t.y, 1.3f);
    EXPECT_NEAR(human::HumanBodyMassPoint(human, *global, human::kSpine).y, 1.2f, 1e-5f);

    const StoredForm stored = StoreObject(avatar);
    auto* copy = static_cast<Avatar*>(
        Object::ProduceObject(Avatar::s_ClassTypeRecord, &Avatar::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    ConvertingReadObject(stored, *copy);
    ASSERT_NE(copy->GetAvatarConstant(), nullptr);
    EXPECT_EQ(copy->GetAvatarSize(), 16384u);
    EXPECT_EQ(copy->GetAvatarConstant()->m_HumanSkeletonIndexCount, 26u);
    EXPECT_EQ(copy->GetAvatarConstant()->m_Human->m_HumanBoneIndex[3], 4);
    EXPECT_EQ(copy->GetAvatarConstant()->m_AvatarSkeleton->m_ID[25], kFirstNodeID + 25);
    EXPECT_EQ(copy->StringFromID(1001), "Hips");
    DestroyObjectImmediate(copy, false);
    game.Stop();
}
}
}
