// The human inverse-kinematics pass on a standing human skeleton: the look-at
// turns the head toward its target within the clamp and shares the body's
// turn between spine and chest; a limb goal puts the hand on a reachable
// target and straightens toward one out of reach; weights, hints and goal
// rotations as the solver defines them.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Director/HumanIK.h"
#include "Runtime/Animation/Director/Tests/HumanRigFixture.h"

namespace kinetra_test
{
namespace
{
using namespace kinetra_test::human_rig;
using kinetra::math::Rotate;

float3 Minus(const float3& a, const float3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z, 0};
}

float Distance(const float3& a, const float3& b)
{
    const float3 d = Minus(a, b);
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

float AngleBetween(const float3& a, const float3& b)
{
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z;
    return std::acos(std::fmax(-1.0f, std::fmin(1.0f, dot / (Distance(a, {}) * Distance(b, {})))));
}

// The rig in its rest pose, ready for the pass.
struct RestingRig : HumanRig
{
    RestingRig()
    {
        skeleton::SkeletonPoseCopy(*rest, *local);
        skeleton::SkeletonPoseComputeGlobal(*rig, *local, *global);
    }
    void Solve(const HumanPose& pose) { HumanSolveIK(human, pose, *local, *global, *scratch); }
    void Refresh() { skeleton::SkeletonPoseComputeGlobal(*rig, *local, *global); }
    // The head's look direction: its frame's -y axis.
    float3 HeadLook() { return Rotate(Global(kHead).q, float3{0, -1, 0, 0}); }
    float3 EyesMidpoint()
    {
        const float3 a = Global(22).t, b = Global(23).t;
        return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f, 0};
    }
};

TEST(HumanIKTest, LookAtSwingTurnsTheLookPointOntoTheTargetByItsWeight)
{
    const float3 bone{0, 0, 0, 0};
    const float3 target{2, 0, 0, 0};
    // The look point lies along -y of the frame, at the target's distance.
    const float4 full = LookAtSwing(bone, bone, float4{0, 0, 0, 1}, float3{0, 1, 0, 0}, target, 1.0f);
    const float3 turned = Rotate(full, float3{0, -2, 0, 0});
    EXPECT_NEAR(turned.x, 2.0f, 1e-5f);
    EXPECT_NEAR(turned.y, 0.0f, 1e-5f);
    const float4 none = LookAtSwing(bone, bone, float4{0, 0, 0, 1}, float3{0, 1, 0, 0}, target, 0.0f);
    EXPECT_NEAR(none.w, 1.0f, 1e-6f);
    const float4 half = LookAtSwing(bone, bone, float4{0, 0, 0, 1}, float3{0, 1, 0, 0}, target, 0.5f);
    EXPECT_GT(half.z, 0.0f);
    EXPECT_LT(half.z, full.z);
    // A target on the origin has no direction: no turn rather than an undefined one.
    const float4 degenerate = LookAtSwing(bone, bone, float4{0, 0, 0, 1}, float3{0, 1, 0, 0}, bone, 1.0f);
    EXPECT_EQ(degenerate.w, 1.0f);
}

TEST(HumanIKTest, NoWeightsLeaveThePoseUnchanged)
{
    RestingRig rig;
    HumanPose pose;
    pose.m_LookAtPosition = float3{0, 0, 3, 0};
    pose.m_GoalArray[2].m_X.t = float3{-0.4f, 1.2f, 0.2f, 0};
    rig.Solve(pose);
    for (uint32_t node = 0; node < rig.rig->m_NodeCount; ++node)
    {
        EXPECT_EQ(rig.local->m_X[node].q.w, rig.rest->m_X[node].q.w) << node;
        EXPECT_EQ(rig.local->m_X[node].t.x, rig.rest->m_X[node].t.x) << node;
    }
}

TEST(HumanIKTest, TheHeadTurnsTowardItsTargetWithinTheClamp)
{
    // The head looks along -y; a target 45 degrees off that is inside any clamp of 0.5.
    {
        RestingRig rig;
        HumanPose pose;
        const float3 eyes = rig.EyesMidpoint();
        pose.m_LookAtPosition = float3{eyes.x, eyes.y - 1.0f, eyes.z + 1.0f, 0};
        pose.m_LookAtWeight = float4{0.5f, 0, 1, 0};
        rig.Solve(pose);
        rig.Refresh();
        EXPECT_LT(AngleBetween(rig.HeadLook(), Minus(pose.m_LookAtPosition, rig.EyesMidpoint())), 0.02f);
    }
    // 150 degrees off: a clamp of 0.5 keeps the turn within 90 degrees, a smaller clamp allows more.
    float turned[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        RestingRig rig;
        HumanPose pose;
        const float3 eyes = rig.EyesMidpoint();
        const float3 before = rig.HeadLook();
        pose.m_LookAtPosition = float3{eyes.x, eyes.y + std::cos(0.5236f), eyes.z + std::sin(0.5236f), 0};
        pose.m_LookAtWeight = float4{i == 0 ? 0.5f : 0.1f, 0, 1, 0};
        rig.Solve(pose);
        rig.Refresh();
        turned[i] = AngleBetween(before, rig.HeadLook());
    }
    EXPECT_GT(turned[0], 0.5f);
    EXPECT_LT(turned[0], 1.5708f);
    EXPECT_GT(turned[1], turned[0] + 0.3f);
}

TEST(HumanIKTest, TheBodyWeightIsSharedBySpineAndChestAndGoesWholeToTheSpineWithoutAChest)
{
    for (bool withChest : {true, false})
    {
        RestingRig rig;
        if (!withChest)
        {
            rig.human.m_HumanBoneIndex[kChest] = -1;
            rig.human.m_HumanBoneIndex[kUpperChest] = -1;
        }
        HumanPose pose;
        pose.m_LookAtPosition = float3{2, 1.0f, 2, 0};
        pose.m_LookAtWeight = float4{0, 1, 0, 0};
        const float4 spineBefore = rig.Local(kSpine).q;
        rig.Solve(pose);
        const float spineTurn = 2.0f * std::acos(std::fmin(1.0f, std::fabs(kinetra::math::Dot(spineBefore, rig.Local(kSpine).q))));
        EXPECT_GT(spineTurn, 0.05f);
        if (withChest)
            EXPECT_NE(rig.Local(kChest).q.w, rig.rest->m_X[uint32_t(rig.human.m_HumanBoneIndex[kChest])].q.w);
        else
        {
            // The whole swing on the spine: the head looks at the target from the head's position.
            rig.Refresh();
            EXPECT_LT(AngleBetween(rig.HeadLook(), Minus(pose.m_LookAtPosition, rig.Global(kHead).t)), 0.02f);
        }
    }
}

TEST(HumanIKTest, AHandGoalIsReachedWhenReachableAndApproachedWhenNot)
{
    struct Case
    {
        float3 target;
        bool reachable;
    };
    for (const Case& c : {Case{{-0.45f, 1.3f, 0.2f, 0}, true}, Case{{-0.3f, 1.25f, -0.15f, 0}, true},
                          Case{{-1.2f, 1.7f, 0.4f, 0}, false}})
    {
        RestingRig rig;
        HumanPose pose;
        pose.m_GoalArray[2].m_X.t = c.target;
        pose.m_GoalArray[2].m_WeightT = 1.0f;
        rig.Solve(pose);
        rig.Refresh();
        const float3 hand = rig.Global(kLeftHand).t;
        const float3 shoulder = rig.Global(kLeftUpperArm).t;
        if (c.reachable)
            EXPECT_LT(Distance(hand, c.target), 1e-3f);
        else
        {
            // Straight toward the target, at most stretched by the arm's stretch.
            EXPECT_LT(AngleBetween(Minus(hand, shoulder), Minus(c.target, shoulder)), 1e-3f);
            EXPECT_GT(Distance(hand, shoulder), 0.5f * 0.999f);
            EXPECT_LT(Distance(hand, shoulder), 0.5f * (1.0f + rig.human.m_ArmStretch) + 1e-4f);
        }
        // The other hand has no goal.
        EXPECT_NEAR(rig.Global(kRightHand).t.x, 0.7f, 1e-5f);
    }
}

TEST(HumanIKTest, AFootGoalOnABentLegIsReached)
{
    RestingRig rig;
    HumanPose pose;
    const float3 target{-0.15f, 0.35f, 0.25f, 0};
    pose.m_GoalArray[0].m_X.t = target;
    pose.m_GoalArray[0].m_WeightT = 1.0f;
    rig.Solve(pose);
    rig.Refresh();
    EXPECT_LT(Distance(rig.Global(kLeftFoot).t, target), 1e-3f);
}

TEST(HumanIKTest, TheTopBoneFollowsTheWeightsFourthPowerComplement)
{
    struct Case
    {
        float weight, expected, tolerance;
    };
    for (const Case& c : {Case{1.0f, 0.0f, 0.0f}, Case{0.5f, 0.0625f, 2e-3f}, Case{0.0f, 1.0f, 2e-3f},
                          Case{0.25f, 0.31640625f, 5e-3f}})
        EXPECT_NEAR(FastFourthPowerOfComplement(c.weight), c.expected, c.tolerance) << c.weight;
    EXPECT_EQ(FastFourthPowerOfComplement(1.0f), 0.0f);
}

TEST(HumanIKTest, AHalfWeightGoalMovesTheHandPartWay)
{
    RestingRig full, half;
    HumanPose pose;
    const float3 target{-0.45f, 1.3f, 0.2f, 0};
    pose.m_GoalArray[2].m_X.t = target;
    pose.m_GoalArray[2].m_WeightT = 1.0f;
    full.Solve(pose);
    pose.m_GoalArray[2].m_WeightT = 0.5f;
    half.Solve(pose);
    full.Refresh();
    half.Refresh();
    const float start = Distance(float3{-0.7f, 1.5f, 0, 0}, target);
    const float halfway = Distance(half.Global(kLeftHand).t, target);
    EXPECT_GT(halfway, 1e-2f);
    EXPECT_LT(halfway, start);
}

TEST(HumanIKTest, AHintTurnsABentLimbTowardItAndLeavesANearlyStraightOne)
{
    // A bent arm: its elbow 0.1 below the shoulder-hand line turns toward a hint in front.
    {
        RestingRig rig;
        HumanPose pose;
        pose.m_GoalArray[2].m_X.t = float3{-0.55f, 1.5f, 0, 0};
        pose.m_GoalArray[2].m_WeightT = 1.0f;
        rig.Solve(pose);
        rig.Refresh();
        const float3 elbowBefore = rig.Global(kLeftLowerArm).t;
        pose.m_GoalArray[2].m_HintT = float3{-0.35f, 1.5f, 1.0f, 0};
        pose.m_GoalArray[2].m_HintWeightT = 1.0f;
        RestingRig hinted;
        hinted.Solve(pose);
        hinted.Refresh();
        const float3 elbow = hinted.Global(kLeftLowerArm).t;
        EXPECT_GT(elbow.z, elbowBefore.z + 0.05f);
        EXPECT_LT(Distance(hinted.Global(kLeftHand).t, pose.m_GoalArray[2].m_X.t), 1e-3f) << "the hand stays";
    }
    // The straight rest arm has no bend to turn.
    {
        RestingRig rig;
        HumanPose pose;
        pose.m_GoalArray[2].m_HintT = float3{-0.45f, 1.5f, 1.0f, 0};
        pose.m_GoalArray[2].m_HintWeightT = 1.0f;
        rig.Solve(pose);
        rig.Refresh();
        EXPECT_NEAR(rig.Global(kLeftLowerArm).t.z, 0.0f, 1e-6f);
    }
}

TEST(HumanIKTest, AGoalRotationSetsTheHandsFrameAndTakesTheShortWay)
{
    for (float sign : {1.0f, -1.0f})
    {
        RestingRig rig;
        HumanPose pose;
        const float4 wanted = Turn(0, 1, 0, 0.6f);
        pose.m_GoalArray[3].m_X.q = float4{wanted.x * sign, wanted.y * sign, wanted.z * sign, wanted.w * sign};
        pose.m_GoalArray[3].m_WeightR = 1.0f;
        rig.Solve(pose);
        rig.Refresh();
        EXPECT_NEAR(std::fabs(kinetra::math::Dot(rig.Global(kRightHand).q, wanted)), 1.0f, 1e-4f) << sign;
    }
}
}
}
