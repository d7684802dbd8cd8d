// Human pose operations: masked copies, composing and differencing, blending
// with the identity filling missing weight, override and additive layers,
// mirroring, and the bone and translation tables.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Director/Human.h"
#include "Runtime/Animation/Director/HumanPoseOperations.h"

namespace kinetra_test
{
namespace
{
using namespace kinetra::human;
using kinetra::math::float3;
using kinetra::math::float4;
using kinetra::math::xform;

// The axis must have unit length, or the result is not a unit quaternion. Sine and cosine take
// half the angle, so a turn of 0.6 has w = cos(0.3).
float4 Turn(float x, float y, float z, float angle)
{
    const float s = std::sin(angle * 0.5f);
    return {x * s, y * s, z * s, std::cos(angle * 0.5f)};
}

// A pose with every part away from its neutral value.
HumanPose Posed(float seed)
{
    HumanPose pose;
    pose.m_RootX.t = float3{seed, 2 * seed, -seed, 0};
    pose.m_RootX.q = Turn(0, 1, 0, seed);
    for (int g = 0; g < kGoalCount; ++g)
    {
        pose.m_GoalArray[g].m_X.t = float3{seed + float(g), 0.5f, -0.25f * float(g), 0};
        pose.m_GoalArray[g].m_X.q = Turn(1, 0, 0, seed * float(g + 1) * 0.3f);
        pose.m_GoalArray[g].m_WeightT = 0.5f;
    }
    // Muscles repeat a cycle of seven, from -0.3 to 0.3 times the seed. With seed 0.4, muscle 1 is
    // 0.4 * -2 * 0.1 = -0.08.
    for (int i = 0; i < kBodyMuscleCount; ++i)
        pose.m_DoFArray[i] = seed * float(i % 7 - 3) * 0.1f;
    for (int i = 0; i < kHandMuscleCount; ++i)
    {
        pose.m_LeftHandPose.m_DoFArray[i] = seed * 0.01f * float(i);
        pose.m_RightHandPose.m_DoFArray[i] = -seed * 0.02f * float(i);
    }
    for (int k = 0; k < kTranslationDoFCount; ++k)
        pose.m_TDoFArray[k] = float3{seed * 0.1f * float(k), -seed, 0.5f * seed, 0};
    return pose;
}

// Scale is not compared. For rotations an angle d apart the absolute dot product is cos(d / 2),
// about 1 - d * d / 8, so a tolerance of 1e-3 accepts some 0.09 rad. The floor of 1e-6 is there
// because rounding can keep even a rotation's dot product with itself off 1.
void ExpectNear(const xform& a, const xform& b, float tolerance, const char* what)
{
    EXPECT_NEAR(a.t.x, b.t.x, tolerance) << what;
    EXPECT_NEAR(a.t.y, b.t.y, tolerance) << what;
    EXPECT_NEAR(a.t.z, b.t.z, tolerance) << what;
    // q and -q are the same rotation.
    EXPECT_NEAR(std::fabs(kinetra::math::Dot(a.q, b.q)), 1.0f, std::fmax(tolerance, 1e-6f)) << what;
}

// Goal weights are left out, so a test that depends on them checks them itself. A tolerance of 0
// asks for exact translations and muscles, while rotations keep the floor of ExpectNear.
void ExpectSamePose(const HumanPose& a, const HumanPose& b, float tolerance)
{
    ExpectNear(a.m_RootX, b.m_RootX, tolerance, "root");
    for (int g = 0; g < kGoalCount; ++g)
        ExpectNear(a.m_GoalArray[g].m_X, b.m_GoalArray[g].m_X, tolerance, "goal");
    for (int i = 0; i < kBodyMuscleCount; ++i)
        EXPECT_NEAR(a.m_DoFArray[i], b.m_DoFArray[i], tolerance) << "muscle " << i;
    for (int i = 0; i < kHandMuscleCount; ++i)
    {
        EXPECT_NEAR(a.m_LeftHandPose.m_DoFArray[i], b.m_LeftHandPose.m_DoFArray[i], tolerance);
        EXPECT_NEAR(a.m_RightHandPose.m_DoFArray[i], b.m_RightHandPose.m_DoFArray[i], tolerance);
    }
    for (int k = 0; k < kTranslationDoFCount; ++k)
    {
        EXPECT_NEAR(a.m_TDoFArray[k].x, b.m_TDoFArray[k].x, tolerance) << "translation DoF " << k;
        EXPECT_NEAR(a.m_TDoFArray[k].y, b.m_TDoFArray[k].y, tolerance) << "translation DoF " << k;
    }
}

TEST(HumanPoseOperationsTest, MaskedCopiesNeutraliseWhatTheMaskLeavesOut)
{
    const HumanPose source = Posed(0.5f);
    // The target starts from another seed, so a part the copy failed to write would keep its old
    // value and show up.
    HumanPose full = Posed(0.9f);
    HumanPoseCopyMasked(full, source, FullHumanPoseMask());
    ExpectSamePose(full, source, 0.0f);
    EXPECT_EQ(full.m_GoalArray[0].m_WeightT, 0.5f) << "weights are never copied";

    HumanPoseMask mask = FullHumanPoseMask();
    HumanPoseMaskSet(mask, kMaskFirstGoalBit + 1, false);
    HumanPoseMaskSet(mask, kMaskFirstMuscleBit + 3, false);
    HumanPoseMaskSet(mask, kMaskRightHandBit, false);
    HumanPoseMaskSet(mask, kMaskFirstTDoFBit + 20, false);
    HumanPose partial = Posed(0.9f);
    HumanPoseCopyMasked(partial, source, mask);
    // A part outside the mask is reset to neutral here, whereas HumanPoseBlendMasked leaves such a
    // part as it was in the target.
    ExpectNear(partial.m_GoalArray[1].m_X, xform(), 0.0f, "an unmasked goal is identity");
    ExpectNear(partial.m_GoalArray[2].m_X, source.m_GoalArray[2].m_X, 0.0f, "a masked goal is copied");
    EXPECT_EQ(partial.m_DoFArray[3], 0.0f);
    EXPECT_EQ(partial.m_DoFArray[4], source.m_DoFArray[4]);
    EXPECT_EQ(partial.m_RightHandPose.m_DoFArray[5], 0.0f);
    EXPECT_EQ(partial.m_LeftHandPose.m_DoFArray[5], source.m_LeftHandPose.m_DoFArray[5]);
    EXPECT_EQ(partial.m_TDoFArray[20].x, 0.0f);

    HumanPose masked = source;
    HumanPoseApplyMask(masked, mask);
    EXPECT_EQ(masked.m_DoFArray[3], 0.0f);
    EXPECT_EQ(masked.m_DoFArray[4], source.m_DoFArray[4]);
    EXPECT_FALSE(HumanPoseMaskTest(mask, kMaskFirstTDoFBit + 20));
    EXPECT_TRUE(HumanPoseMaskTest(FullHumanPoseMask(), 82));
    EXPECT_FALSE(HumanPoseMaskTest(FullHumanPoseMask(), 83));
}

TEST(HumanPoseOperationsTest, SubtractingUndoesAdding)
{
    const HumanPose a = Posed(0.5f);
    const HumanPose b = Posed(-0.3f);
    HumanPose difference;
    HumanPoseSub(difference, a, a);
    ExpectSamePose(difference, HumanPose(), 1e-6f);

    HumanPose sum;
    // For muscle 1, -0.1 + 0.06 = -0.04, and taking -0.1 away again gives 0.06. The tolerance
    // allows for the rounding of both steps.
    HumanPoseAdd(sum, a, b);
    HumanPoseSub(difference, sum, a);
    ExpectSamePose(difference, b, 1e-5f);
}

TEST(HumanPoseOperationsTest, BlendingFillsMissingWeightWithTheIdentity)
{
    const HumanPose a = Posed(0.5f);
    HumanPose sum = a;
    HumanPoseClearForBlend(sum);
    // Clearing leaves w at 0, not at the 1 of an identity, because accumulation is a weighted sum
    // and a starting identity would pull the result towards itself.
    EXPECT_EQ(sum.m_RootX.q.w, 0.0f);
    HumanPoseBlendEnd(sum, 0.0f);
    ExpectNear(sum.m_RootX, xform(), 0.0f, "no weight: identity");

    HumanPoseClearForBlend(sum);
    HumanPoseBlendAccumulate(sum, a, 0.5f);
    HumanPoseBlendAccumulate(sum, a, 1.0f);
    // The caller passes the total of the weights it accumulated. Here 0.5 + 1.0 makes the summed
    // rotation 1.5 times too long, and the end step has to bring it back to unit length.
    HumanPoseBlendEnd(sum, 1.5f);
    EXPECT_NEAR(sum.m_RootX.q.y, a.m_RootX.q.y, 1e-6f) << "weight past 1 adds nothing";
    EXPECT_NEAR(sum.m_DoFArray[10], 1.5f * a.m_DoFArray[10], 1e-6f);

    // A rotation of the opposite sign still adds up to the same rotation.
    HumanPose negated = a;
    negated.m_RootX.q = {-a.m_RootX.q.x, -a.m_RootX.q.y, -a.m_RootX.q.z, -a.m_RootX.q.w};
    HumanPoseClearForBlend(sum);
    // Added as they are, half of q and half of -q would cancel to zero and leave no direction, so
    // the second must be flipped to the sign of the first.
    HumanPoseBlendAccumulate(sum, a, 0.5f);
    HumanPoseBlendAccumulate(sum, negated, 0.5f);
    HumanPoseBlendEnd(sum, 1.0f);
    ExpectNear(sum.m_RootX, xform{a.m_RootX.t, a.m_RootX.q, a.m_RootX.s}, 1e-6f, "sign-aligned");
}

TEST(HumanPoseOperationsTest, LayersBlendOrAddOnlyMaskedParts)
{
    const HumanPose base = Posed(0.2f);
    const HumanPose layer = Posed(0.6f);
    HumanPoseMask mask = FullHumanPoseMask();
    HumanPoseMaskSet(mask, kMaskFirstMuscleBit, false);

    HumanPose pose = base;
    HumanPoseBlendMasked(pose, layer, mask, 0.0f);
    ExpectSamePose(pose, base, 0.0f);
    HumanPoseBlendMasked(pose, layer, mask, 1.0f);
    EXPECT_EQ(pose.m_DoFArray[1], layer.m_DoFArray[1]);
    EXPECT_EQ(pose.m_DoFArray[0], base.m_DoFArray[0]) << "outside the mask";
    ExpectNear(pose.m_RootX, layer.m_RootX, 0.0f, "weight 1 copies");

    pose = base;
    // Muscle 1 goes from -0.04 towards -0.12: 0.75 * -0.04 + 0.25 * -0.12 = -0.06. The pose was
    // set back to the base because the weight 1 call had overwritten it.
    HumanPoseBlendMasked(pose, layer, mask, 0.25f);
    EXPECT_FLOAT_EQ(pose.m_DoFArray[1], 0.75f * base.m_DoFArray[1] + 0.25f * layer.m_DoFArray[1]);
    EXPECT_FLOAT_EQ(pose.m_RootX.t.x, 0.75f * base.m_RootX.t.x + 0.25f * layer.m_RootX.t.x);

    pose = base;
    // The layer is an offset and the base keeps its full share: muscle 1 becomes -0.04 + 0.5 *
    // -0.12 = -0.1, and the root turns by 0.2 + 0.5 * 0.6 = 0.5 about y.
    HumanPoseAddMasked(pose, layer, mask, 0.5f);
    EXPECT_FLOAT_EQ(pose.m_DoFArray[1], base.m_DoFArray[1] + 0.5f * layer.m_DoFArray[1]);
    EXPECT_EQ(pose.m_DoFArray[0], base.m_DoFArray[0]);
    // Half of a turn about y added to one about y.
    EXPECT_NEAR(std::fabs(kinetra::math::Dot(pose.m_RootX.q, Turn(0, 1, 0, 0.2f + 0.3f))), 1.0f, 1e-3f);
}

TEST(HumanPoseOperationsTest, MirroringTwiceGivesThePoseBack)
{
    const HumanPose pose = Posed(0.4f);
    HumanPose mirrored = pose;
    HumanPoseMirror(mirrored);
    // Muscle 1 stays in its place and changes sign, from -0.08 to 0.08. The limb muscles checked
    // next trade places with a partner, 9 further on for the arm and 8 for the leg, and keep their
    // sign.
    EXPECT_EQ(mirrored.m_DoFArray[1], -pose.m_DoFArray[1]);
    EXPECT_EQ(mirrored.m_DoFArray[37], pose.m_DoFArray[46]) << "left arm from the right";
    EXPECT_EQ(mirrored.m_DoFArray[21], pose.m_DoFArray[29]) << "left leg from the right";
    EXPECT_EQ(mirrored.m_LeftHandPose.m_DoFArray[3], pose.m_RightHandPose.m_DoFArray[3]);
    EXPECT_EQ(mirrored.m_RootX.t.x, -pose.m_RootX.t.x);
    // Paired translations swap and also reverse x, the axis being mirrored: entry 5 gets -0.36
    // from the 0.36 of entry 9.
    EXPECT_EQ(mirrored.m_TDoFArray[5].x, -pose.m_TDoFArray[9].x);
    EXPECT_EQ(mirrored.m_GoalArray[0].m_WeightT, pose.m_GoalArray[0].m_WeightT) << "weights stay with their goal";
    HumanPoseMirror(mirrored);
    ExpectSamePose(mirrored, pose, 1e-6f);
    EXPECT_EQ(mirrored.m_TDoFArray[3].unused, 0.0f);
}

TEST(HumanPoseOperationsTest, TheBodyTablesNameEveryBoneAndTranslation)
{
    EXPECT_STREQ(HumanBoneName(9), "UpperChest");
    EXPECT_STREQ(HumanMuscleName(54), "Right Hand In-Out");
    // A translation's number is not its bone's number: 13 belongs to bone 12. The next check has
    // no bone to return and gives -1, which a caller must test for before indexing with it.
    EXPECT_EQ(TDoFBoneIndex(13), 12);
    EXPECT_EQ(TDoFBoneIndex(21), -1);
    HumanPose weighted;
    // Weight 0 must give the identity rotations of a new pose, not quaternions of zeros.
    HumanPoseWeight(weighted, Posed(0.5f), 0.0f);
    ExpectSamePose(weighted, HumanPose(), 0.0f);
}
}
}
