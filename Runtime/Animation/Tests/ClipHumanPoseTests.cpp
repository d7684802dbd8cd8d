// The human pose of a humanoid clip's sample: channels read by the binding
// index, the root given by the caller, goals moved into its space,
// the loop mismatch spread over the clip, and mirroring on request.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Runtime/Animation/ClipHumanPose.h"

namespace animation_test
{
namespace
{
using namespace kinetra::clip;
using kinetra::human::HumanPose;
using kinetra::math::float3;

// A clip binding a few muscles, the left hand goal, a hand muscle and a translation DoF.
std::unique_ptr<ClipMuscleConstant> HumanClip()
{
    auto constant = std::make_unique<ClipMuscleConstant>();
    constant->m_IndexArray[7] = 0;        // root translation x
    constant->m_IndexArray[42 + 5] = 1;   // body muscle 5
    constant->m_IndexArray[42 + 46] = 2;  // body muscle 46 (right shoulder)
    constant->m_IndexArray[14 + 14] = 3;  // left hand goal translation x
    constant->m_IndexArray[97 + 2] = 4;   // left hand muscle 2
    constant->m_IndexArray[137 + 3] = 5;  // translation DoF 1, x
    return constant;
}

constexpr float kSample[6] = {3.0f, 0.25f, -0.5f, 0.2f, 0.75f, 0.1f};

kinetra::math::xform RootAt(float x, float y)
{
    kinetra::math::xform root;
    root.t = float3{x, y, 0, 0};
    return root;
}

TEST(ClipHumanPoseTest, ChannelsComeFromTheBindingIndexAndTheRootFromTheMotion)
{
    const auto constant = HumanClip();
    HumanPose pose;
    EvaluateClipHumanPose(*constant, ClipMuscleInput{}, kSample, RootAt(0.0f, 1.0f), pose);
    EXPECT_EQ(pose.m_DoFArray[5], 0.25f);
    EXPECT_EQ(pose.m_DoFArray[46], -0.5f);
    EXPECT_EQ(pose.m_DoFArray[6], 0.0f) << "no curve";
    EXPECT_EQ(pose.m_LeftHandPose.m_DoFArray[2], 0.75f);
    EXPECT_EQ(pose.m_TDoFArray[1].x, 0.1f);
    EXPECT_EQ(pose.m_TDoFArray[1].unused, 0.0f);
    EXPECT_EQ(pose.m_RootX.t.x, 0.0f) << "the sampled root is replaced by the given root";
    EXPECT_EQ(pose.m_RootX.t.y, 1.0f);
    // Goals in the root's space: the one without curves stands at the root.
    EXPECT_EQ(pose.m_GoalArray[0].m_X.t.y, 1.0f);
    EXPECT_FLOAT_EQ(pose.m_GoalArray[2].m_X.t.x, 0.2f);
    EXPECT_EQ(pose.m_GoalArray[2].m_X.t.y, 1.0f);
}

TEST(ClipHumanPoseTest, AMirrorRequestMatchingTheClipsOwnLeavesThePose)
{
    auto constant = HumanClip();
    ClipMuscleInput input;
    input.m_Mirror = true;
    HumanPose pose;
    EvaluateClipHumanPose(*constant, input, kSample, RootAt(0, 0), pose);
    EXPECT_EQ(pose.m_DoFArray[37], -0.5f) << "mirrored: the right shoulder's muscle on the left";
    EXPECT_EQ(pose.m_DoFArray[5], -0.25f);
    constant->m_Mirror = true;
    EvaluateClipHumanPose(*constant, input, kSample, RootAt(0, 0), pose);
    EXPECT_EQ(pose.m_DoFArray[46], -0.5f);
    EXPECT_EQ(pose.m_DoFArray[5], 0.25f);
}

TEST(ClipHumanPoseTest, ALoopingPoseSpreadsItsMismatchOverTheClip)
{
    auto constant = HumanClip();
    constant->m_LoopTime = true;
    constant->m_LoopBlend = true;
    constant->m_DeltaPose.m_DoFArray[5] = 0.4f;
    ClipMuscleInput input;
    input.m_Time = 1.25f;
    HumanPose pose;
    EvaluateClipHumanPose(*constant, input, kSample, RootAt(0, 0), pose);
    EXPECT_FLOAT_EQ(pose.m_DoFArray[5], 0.25f + 0.25f * 0.4f) << "a quarter into the second loop";
}

TEST(ClipHumanPoseTest, TheDeltaStartsOfConstantCurvesGiveTheSamplesPose)
{
    auto constant = HumanClip();
    ValueDelta deltas[6];
    for (int i = 0; i < 6; ++i)
        deltas[i] = ValueDelta{kSample[i], kSample[i]};
    constant->m_ValueArrayDeltaCount = 6;
    HumanPose fromValues;
    HumanPose fromDeltas;
    ClipHumanPoseFromValues(*constant, kSample, fromValues);
    ClipHumanPoseFromDeltaStart(*constant, deltas, fromDeltas);
    EXPECT_EQ(fromDeltas.m_RootX.t.x, fromValues.m_RootX.t.x);
    EXPECT_EQ(fromDeltas.m_DoFArray[46], fromValues.m_DoFArray[46]);
    EXPECT_EQ(fromDeltas.m_GoalArray[2].m_X.t.x, fromValues.m_GoalArray[2].m_X.t.x);
    EXPECT_EQ(fromDeltas.m_TDoFArray[1].x, fromValues.m_TDoFArray[1].x);
    EXPECT_EQ(fromValues.m_RootX.t.x, 3.0f) << "without a motion the sampled root stands";
}
}
}
