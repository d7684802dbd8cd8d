// Body measures of a human in a global pose: mass points, the body
// transform and its rotation, goal hints and axes, and the folding of the
// muscles of missing bones.

#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Director/HumanBody.h"
#include "Runtime/Animation/Director/SkeletonPose.h"

namespace kinetra_test
{
namespace
{
using namespace kinetra::human;
using kinetra::math::float3;
using kinetra::math::float4;
using kinetra::memory::ChainedAllocator;

// A standing body, right along +x, facing +z: one node per human bone.
constexpr float kStanding[kHumanBoneCount][3] = {
    {0, 1.0f, 0},       {-0.1f, 0.95f, 0}, {0.1f, 0.95f, 0}, {-0.1f, 0.5f, 0},  {0.1f, 0.5f, 0},
    {-0.1f, 0.05f, 0},  {0.1f, 0.05f, 0},  {0, 1.1f, 0},     {0, 1.3f, 0},      {0, 1.4f, 0},
    {0, 1.55f, 0},      {0, 1.65f, 0},     {-0.05f, 1.5f, 0}, {0.05f, 1.5f, 0},  {-0.2f, 1.5f, 0},
    {0.2f, 1.5f, 0},    {-0.45f, 1.5f, 0}, {0.45f, 1.5f, 0}, {-0.7f, 1.5f, 0},  {0.7f, 1.5f, 0},
    {-0.1f, 0.0f, 0.1f}, {0.1f, 0.0f, 0.1f}, {-0.03f, 1.7f, 0.1f}, {0.03f, 1.7f, 0.1f}, {0, 1.6f, 0.1f}};

// A rig in which each human bone maps to the node of the same number, so setting one bone index to
// -1 removes that bone and moves nothing else. The allocator is declared first and so outlives the
// human and the pose that use its memory.
struct Body
{
    ChainedAllocator allocator{kMemAnimation};
    Human human;
    kinetra::skeleton::SkeletonPose* pose = nullptr;

    Body()
    {
        kinetra::skeleton::Skeleton* skeleton = kinetra::skeleton::CreateSkeleton(kHumanBoneCount, 0, allocator);
        human.m_Skeleton.Set(skeleton);
        pose = kinetra::skeleton::CreateSkeletonPose(*skeleton, allocator);
        for (int bone = 0; bone < kHumanBoneCount; ++bone)
        {
            human.m_HumanBoneIndex[bone] = bone;
            Place(bone, kStanding[bone][0], kStanding[bone][1], kStanding[bone][2]);
        }
    }
    void Place(int bone, float x, float y, float z) { pose->m_X[uint32_t(bone)].t = float3{x, y, z, 0}; }
    // Turns the whole body about +y.
    void TurnAboutY(float angle)
    {
        // Starts from the standing table, not from the current pose, so turns do not add up and
        // any earlier Place is lost. At a quarter turn a point at +x goes to -z and one at +z goes
        // to +x.
        for (int bone = 0; bone < kHumanBoneCount; ++bone)
        {
            const float x = kStanding[bone][0], z = kStanding[bone][2];
            Place(bone, std::cos(angle) * x + std::sin(angle) * z, kStanding[bone][1],
                  -std::sin(angle) * x + std::cos(angle) * z);
        }
    }
};

TEST(HumanBodyTest, MassPointsFollowTheBonesTheRigHas)
{
    Body body;
    const float3 spine = HumanBodyMassPoint(body.human, *body.pose, kSpine);
    EXPECT_FLOAT_EQ(spine.y, 1.2f) << "the middle of spine and chest";
    body.human.m_HumanBoneIndex[kChest] = -1;
    const float3 withoutChest = HumanBodyMassPoint(body.human, *body.pose, kSpine);
    // The expected height is 0.1 of the spine's 1.1 plus 0.45 of each of two heights of 1.5: 0.11
    // + 1.35 = 1.46. The weights add up to 1, and x stays 0 because left and right cancel.
    EXPECT_FLOAT_EQ(withoutChest.y, 0.1f * 1.1f + 0.45f * 3.0f);
    EXPECT_FLOAT_EQ(withoutChest.x, 0.0f);
    // Without the upper chest the chest takes the neck and shoulders.
    Body other;
    other.human.m_HumanBoneIndex[kUpperChest] = -1;
    // A plain mean of four bones, 5.85 / 4 = 1.4625. It needs a second body because the first has
    // already lost its chest.
    EXPECT_FLOAT_EQ(HumanBodyMassPoint(other.human, *other.pose, kChest).y, (1.3f + 1.55f + 1.5f + 1.5f) * 0.25f);
    EXPECT_FLOAT_EQ(HumanBodyMassPoint(other.human, *other.pose, kLeftFoot).y, 0.05f);

    const kinetra::math::xform x = HumanBodyX(body.human, *body.pose);
    EXPECT_NEAR(x.t.x, 0.0f, 1e-6f) << "a symmetric body's centre";
    EXPECT_GT(x.t.y, 0.5f);
    EXPECT_LT(x.t.y, 1.5f);
    EXPECT_EQ(x.s.x, 1.0f);
}

TEST(HumanBodyTest, TheBodyRotationFollowsHipsAndShoulders)
{
    const float kLean = 0.3f;
    // Expected rotations are the axis times sin(angle / 2), with cos(angle / 2) as w. The lean of
    // 0.3 gives x = 0.1494 and w = 0.9888; x is positive because a turn about +x carries +y
    // towards +z.
    const struct
    {
        const char* pose;
        float turn;
        float lean;
        float4 expected;
    } cases[] = {
        {"upright", 0.0f, 0.0f, {0, 0, 0, 1}},
        {"turned a quarter about y", float(M_PI / 2), 0.0f, {0, 0.70710678f, 0, 0.70710678f}},
        {"shoulders leaning forward", 0.0f, kLean, {std::sin(kLean / 2), 0, 0, std::cos(kLean / 2)}},
    };
    for (const auto& c : cases)
    {
        Body body;
        // The turn has to come first, since it rewrites the position of every bone and would undo
        // the lean.
        body.TurnAboutY(c.turn);
        if (c.lean != 0.0f)
        {
            // Both upper arms move so that hips-to-shoulders tilts by the lean towards +z.
            const float length = 1.5f - 0.95f;
            // Measured from the upper legs at 0.95, the arms go to y = 0.95 + 0.55 * 0.9553 =
            // 1.4754 and z = 0.55 * 0.2955 = 0.1625. Their x is kept, so the shoulder line stays
            // along x.
            for (int arm : {kLeftUpperArm, kRightUpperArm})
                body.Place(arm, kStanding[arm][0], 0.95f + length * std::cos(c.lean), length * std::sin(c.lean));
        }
        const float4 q = HumanBodyRotation(body.human, *body.pose);
        // Components are compared directly, so the sign must match as well: -q would fail although
        // it is the same rotation.
        EXPECT_NEAR(q.x, c.expected.x, 1e-5f) << c.pose;
        EXPECT_NEAR(q.y, c.expected.y, 1e-5f) << c.pose;
        EXPECT_NEAR(q.z, c.expected.z, 1e-5f) << c.pose;
        EXPECT_NEAR(q.w, c.expected.w, 1e-5f) << c.pose;
    }
}

TEST(HumanBodyTest, GoalHintsAndAxes)
{
    Body body;
    const float3 elbow = GoalHintPosition(body.human, *body.pose, 2);
    EXPECT_FLOAT_EQ(elbow.x, -0.45f);
    // A foot with no axes and no rotation: the knee minus a quarter of the scale along +y.
    body.human.m_Scale = 2.0f;
    const float3 knee = GoalHintPosition(body.human, *body.pose, 1);
    EXPECT_FLOAT_EQ(knee.x, 0.1f);
    EXPECT_FLOAT_EQ(knee.y, 0.5f - 0.5f);
    // A half turn, as w is 0, about the diagonal of x and z: it swaps those two axes and reverses
    // y.
    const float4 hand = GoalAxisRotation(2);
    EXPECT_FLOAT_EQ(hand.x, 0.707107f);
    EXPECT_FLOAT_EQ(hand.z, 0.707107f);
    EXPECT_EQ(hand.w, 0.0f);
    EXPECT_EQ(GoalAxisRotation(0).y, -0.5f);
}

TEST(HumanBodyTest, MusclesOfMissingBonesPassToTheirNeighbours)
{
    Human human;
    for (int bone = 0; bone < kHumanBoneCount; ++bone)
        human.m_HumanBoneIndex[bone] = bone;
    for (int bone : {kNeck, kUpperChest, kChest, kLeftShoulder})
        human.m_HumanBoneIndex[bone] = -1;
    HumanPose pose;
    // With 1 everywhere, each result reads as 1 plus the shares passed to it, and a muscle that
    // was passed on reads 0.
    for (int i = 0; i < kBodyMuscleCount; ++i)
        pose.m_DoFArray[i] = 1.0f;
    HumanFoldMissingMuscles(human, pose);
    EXPECT_FLOAT_EQ(pose.m_DoFArray[12], 2.0f) << "the head has the neck's";
    EXPECT_FLOAT_EQ(pose.m_DoFArray[9], 0.0f);
    EXPECT_FLOAT_EQ(pose.m_DoFArray[0], 2.5f) << "the spine: all of the chest's and half of the upper chest's";
    EXPECT_FLOAT_EQ(pose.m_DoFArray[3], 0.0f);
    EXPECT_FLOAT_EQ(pose.m_DoFArray[6], 0.0f);
    // The arm takes only part of the missing shoulder's muscles, a gain of 0.15 here and 0.28125
    // on the next one.
    EXPECT_FLOAT_EQ(pose.m_DoFArray[39], 1.15f);
    EXPECT_FLOAT_EQ(pose.m_DoFArray[40], 1.28125f);
    EXPECT_FLOAT_EQ(pose.m_DoFArray[37], 0.0f);
    EXPECT_FLOAT_EQ(pose.m_DoFArray[46], 1.0f) << "the right shoulder is there";
}
}
}
