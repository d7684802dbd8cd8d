// The avatar's evaluation records and steps on a human avatar (the test human
// skeleton under an extra avatar root) and a generic one: what each record
// holds for its constant, the first-evaluation flag, the pivot between the
// feet, the feet limits and spacing, the inverse-kinematics step's goals and
// hints, and the human skeleton landing on the avatar skeleton.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Director/AvatarEvaluation.h"
#include "Runtime/Animation/Director/HumanPoseOperations.h"
#include "Runtime/Animation/Director/Tests/HumanRigFixture.h"

namespace kinetra_test
{
namespace
{
using namespace kinetra_test::human_rig;
using kinetra::AnimationNodeOutput;
using kinetra::AvatarConstant;
using kinetra::AvatarInput;
using kinetra::AvatarMemory;
using kinetra::AvatarOutput;
using kinetra::AvatarWorkspace;

// Compares x, y and z and leaves out the fourth component of float3.
float Distance(const float3& a, const float3& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// The avatar skeleton: its own root (node 0), then the human skeleton's nodes one index on.
struct HumanAvatar
{
    // Must stay the first member: the allocator reference below binds to it, and the constructor
    // body builds the other members from its rig and rest pose.
    HumanRig body;
    ChainedAllocator& allocator = body.allocator;
    skeleton::Skeleton* avatarSkeleton;
    skeleton::SkeletonPose* avatarPose;
    AvatarConstant* constant;
    AvatarInput* input;
    AvatarMemory* memory;
    AvatarWorkspace* workspace;
    AvatarOutput* output;

    // With false the skeletons are the same but the constant gets no human, which makes the avatar
    // generic.
    explicit HumanAvatar(bool human = true)
    {
        const uint32_t count = body.rig->m_NodeCount + 1;
        avatarSkeleton = skeleton::CreateSkeleton(count, 0, allocator);
        avatarPose = skeleton::CreateSkeletonPose(*avatarSkeleton, allocator);
        avatarSkeleton->m_ID[0] = 1;
        for (uint32_t node = 1; node < count; ++node)
        {
            const int32_t parent = body.rig->m_Node[node - 1].m_ParentId;
            // The shift by one also handles the root: its parent -1 becomes 0, the added avatar
            // root. A human node with parent 3 gets parent 4.
            avatarSkeleton->m_Node[node].m_ParentId = parent + 1;
            avatarSkeleton->m_ID[node] = body.rig->m_ID[node - 1];
            avatarPose->m_X[node] = body.rest->m_X[node - 1];
        }
        // The same pose is passed twice, and there is no root-motion skeleton or bone (null and
        // -1).
        constant = kinetra::CreateAvatarConstant(avatarSkeleton, avatarPose, avatarPose, human ? &body.human : nullptr,
                                                 nullptr, -1, xform(), allocator);
        input = kinetra::CreateAvatarInput(allocator);
        memory = kinetra::CreateAvatarMemory(allocator);
        workspace = kinetra::CreateAvatarWorkspace(*constant, allocator);
        output = kinetra::CreateAvatarOutput(*constant, false, allocator);
        kinetra::ValueArrayConstant* values = kinetra::CreateValueArrayConstant(kinetra::kValueTypeFloat, 2, allocator);
        // Needed before Motion() is used, since the motion output exists only while the output is
        // bound with this flag set.
        kinetra::BindAvatarOutput(*output, true, *values, allocator);
    }
    kinetra::motion::MotionOutput& Motion() { return *output->m_MotionOutput; }
    // Valid for a human avatar only; a generic output has a null human pose.
    HumanPose& Pose() { return *output->m_HumanPose; }
    // The human's bone table counts human nodes, so one is added for the avatar root. An unmapped
    // bone (-1) would come out as node 0, so callers pass mapped bones.
    int32_t AvatarNode(int bone) const { return body.human.m_HumanBoneIndex[bone] + 1; }
};

TEST(AvatarEvaluationTest, RecordsHoldWhatTheirConstantAsksFor)
{
    HumanAvatar human;
    ASSERT_EQ(human.constant->m_HumanSkeletonIndexCount, human.body.rig->m_NodeCount);
    EXPECT_EQ(human.constant->m_HumanSkeletonIndexArray[0], 1) << "the human root stands on avatar node 1";
    // The added root has no human node, hence -1; avatar node 3 is human node 2, the same shift
    // seen from the other side.
    EXPECT_EQ(human.constant->m_HumanSkeletonReverseIndexArray[0], -1);
    EXPECT_EQ(human.constant->m_HumanSkeletonReverseIndexArray[3], 2);
    EXPECT_NE(human.workspace->m_HumanLocalPose, nullptr);
    EXPECT_NE(human.output->m_HumanPose, nullptr);
    EXPECT_NE(human.output->m_SkeletonAffinePose, nullptr);
    EXPECT_EQ(human.memory->m_PivotWeight, 0.5f);
    EXPECT_TRUE(human.memory->m_FirstEval);

    HumanAvatar generic(false);
    EXPECT_EQ(generic.constant->m_HumanSkeletonIndexArray.Get(), nullptr);
    EXPECT_EQ(generic.workspace->m_HumanLocalPose, nullptr);
    EXPECT_EQ(generic.output->m_HumanPose, nullptr);
    EXPECT_NE(generic.output->m_SkeletonPose, nullptr);
    // The light form differs by avatar kind: a generic one loses both skeleton poses, a human one
    // keeps m_SkeletonPose and loses only the affine pose.
    AvatarOutput* light = kinetra::CreateAvatarOutput(*generic.constant, true, generic.allocator);
    EXPECT_EQ(light->m_SkeletonPose, nullptr) << "a light generic output has no skeleton pose";
    EXPECT_EQ(light->m_SkeletonAffinePose, nullptr);
    AvatarOutput* lightHuman = kinetra::CreateAvatarOutput(*human.constant, true, human.allocator);
    EXPECT_NE(lightHuman->m_SkeletonPose, nullptr);
    EXPECT_EQ(lightHuman->m_SkeletonAffinePose, nullptr);

    // Made at run time for an animator without an avatar: no arrays, no root-motion bone.
    kinetra::memory::KinetraAllocator labelled(kMemAnimation);
    AvatarConstant* bare = kinetra::CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, xform(), labelled);
    EXPECT_EQ(bare->m_RootMotionBoneIndex, -1);
    EXPECT_EQ(bare->m_HumanSkeletonIndexCount, 0u);
    EXPECT_EQ(bare->m_RootMotionSkeletonIndexArray.Get(), nullptr);
    AvatarOutput* bareOutput = kinetra::CreateAvatarOutput(*bare, false, labelled);
    EXPECT_EQ(bareOutput->m_SkeletonPose, nullptr);
    // These two objects are destroyed by hand with the allocator that made them, the output before
    // the constant it was created from.
    kinetra::DestroyAvatarOutput(bareOutput, labelled);
    kinetra::DestroyAvatarConstant(bare, labelled);
    // Destroying a null constant must do nothing.
    kinetra::DestroyAvatarConstant(nullptr, labelled);
}

TEST(AvatarEvaluationTest, TheFirstEvaluationLastsWhileDeltaTimesAreZero)
{
    AvatarMemory memory;
    kinetra::AvatarMemoryEndFrame(memory, 0.0f);
    EXPECT_TRUE(memory.m_FirstEval);
    // Time running backwards counts as an evaluation too; a step of exactly zero is what keeps the
    // flag.
    for (float dt : {0.02f, -0.02f})
    {
        AvatarMemory m;
        kinetra::AvatarMemoryEndFrame(m, dt);
        EXPECT_FALSE(m.m_FirstEval) << dt;
        // A pause after the first real step must not bring the flag back, or the remembered pivot
        // would be ignored again.
        kinetra::AvatarMemoryEndFrame(m, 0.0f);
        EXPECT_FALSE(m.m_FirstEval) << "cleared for good";
    }
}

TEST(AvatarEvaluationTest, RebindingGivesFreshValuesAndNodeOutputsResetAndCopy)
{
    HumanAvatar avatar;
    kinetra::ValueArrayConstant* layout = kinetra::CreateValueArrayConstant(kinetra::kValueTypeFloat, 3, avatar.allocator);
    // Unbinding clears the pointers as well as the data, so a later bind with another layout
    // starts from nothing.
    kinetra::UnbindAvatarOutput(*avatar.output, avatar.allocator);
    EXPECT_EQ(avatar.output->m_Values, nullptr);
    EXPECT_EQ(avatar.output->m_MotionOutput, nullptr);
    // The new binding follows the 3-float layout instead of the fixture's 2, with values at zero
    // and masks off. Without the motion flag m_MotionOutput stays null.
    kinetra::BindAvatarOutput(*avatar.output, false, *layout, avatar.allocator);
    ASSERT_EQ(avatar.output->m_Values->m_FloatCount, 3u);
    EXPECT_EQ(avatar.output->m_Values->m_FloatValues[2], 0.0f);
    EXPECT_FALSE(avatar.output->m_ValuesMask->m_FloatValues[2]);
    EXPECT_EQ(avatar.output->m_MotionOutput, nullptr);

    // Asked for a human pose but not for motion, this node still gets a motion output; the second
    // node is the opposite case, with motion and no human pose.
    AnimationNodeOutput* a = kinetra::CreateAnimationNodeOutput(*layout, false, true, false, avatar.allocator);
    AnimationNodeOutput* b = kinetra::CreateAnimationNodeOutput(*layout, true, false, true, avatar.allocator);
    ASSERT_NE(a->m_HumanPoseBase, nullptr);
    EXPECT_NE(a->m_MotionOutput, nullptr) << "a human output carries root motion";
    EXPECT_EQ(b->m_HumanPose, nullptr);
    a->m_Values->m_FloatValues[1] = 4.0f;
    a->m_ValuesMask->m_FloatValues[1] = true;
    a->m_HumanPose->m_DoFArray[3] = 0.5f;
    a->m_HumanState = true;
    a->m_MotionState = 7;
    // The target has no human pose although the source has one, so the copy has to cope with human
    // data on one side while values and masks still arrive.
    kinetra::AnimationNodeOutputCopy(*a, *b, true, true, FullHumanPoseMask());
    EXPECT_EQ(b->m_Values->m_FloatValues[1], 4.0f);
    EXPECT_TRUE(b->m_ValuesMask->m_FloatValues[1]);
    // The two resets cover separate parts: this one clears the human pose and its state, the next
    // one the motion state.
    kinetra::AnimationNodeOutputResetHuman(*a);
    kinetra::AnimationNodeOutputResetMotion(*a);
    EXPECT_EQ(a->m_HumanPose->m_DoFArray[3], 0.0f);
    EXPECT_FALSE(a->m_HumanState);
    EXPECT_EQ(a->m_MotionState, 0u);
    kinetra::DestroyAnimationNodeOutput(nullptr, avatar.allocator);
}

TEST(AvatarEvaluationTest, ThePivotMovesTowardThePlantedFoot)
{
    struct Case
    {
        float left, right, xzWeight, pivotWeight;
    };
    // The weight runs from 0 at the left foot to 1 at the right. It is the left foot's share of
    // the movement: steps of 1 and 3 give 1 / (1 + 3) = 0.25, nearer the slower left foot. Two
    // still feet give 0.5. The XZ weight then blends from 0.5 toward that result, so a share of 1
    // at half weight gives 0.75.
    for (const Case& c : {Case{0, 0, 1, 0.5f}, Case{1, 0, 1, 1.0f}, Case{1, 0, 0.5f, 0.75f}, Case{1, 0, 0, 0.5f},
                          Case{1, 3, 1, 0.25f}})
    {
        HumanAvatar avatar;
        kinetra::motion::MotionOutput& d = avatar.Motion();
        // One second makes the foot deltas equal to speeds.
        d.m_DeltaTime = 1.0f;
        d.m_MotionXZWeight = c.xzWeight;
        d.m_LeftFootDeltaX.t = float3{c.left, 0, 0, 0};
        // The right foot moves along z and the left along x, so the result must depend on the
        // length of the movement and not on its direction.
        d.m_RightFootDeltaX.t = float3{0, 0, c.right, 0};
        d.m_LeftFootX.t = float3{-0.1f, 0, 0, 0};
        d.m_RightFootX.t = float3{0.1f, 0, 0, 0};
        kinetra::AvatarEvaluateBody(*avatar.constant, *avatar.input, *avatar.memory, *avatar.workspace, *avatar.output);
        EXPECT_NEAR(avatar.memory->m_PivotWeight, c.pivotWeight, 1e-6f) << c.left << " " << c.right << " " << c.xzWeight;
        // The pivot lies on the line between the feet at x -0.1 and 0.1; a weight of 0.25 puts it
        // at -0.05.
        EXPECT_NEAR(avatar.memory->m_Pivot.x, -0.1f + 0.2f * c.pivotWeight, 1e-6f);
    }
}

TEST(AvatarEvaluationTest, TheBodyStepKeepsThePivotWhereItWas)
{
    // The motion steps 0.3 forward. Feet planted at the previous pivot stand 0.3 behind in the new frame
    // and leave the step as it is; feet that came along say the body did not move, and the step and its
    // velocity are corrected back to the pivot.
    struct Case
    {
        float feetZ, correctionWeight, expectedStep;
    };
    // The step is 0.6 * 0.5 = 0.3. The old pivot at 0 then lies at -0.3 in the new frame, so feet
    // at 0 are 0.3 off. The correction takes away that error times its weight: 0.3 - 0.5 * 0.3 =
    // 0.15 at half weight, and nothing at weight 0.
    for (const Case& c : {Case{-0.3f, 1, 0.3f}, Case{0, 1, 0}, Case{0, 0.5f, 0.15f}, Case{0, 0, 0.3f}})
    {
        HumanAvatar avatar;
        // Cleared because a first evaluation skips the correction this test is about.
        avatar.memory->m_FirstEval = false;
        avatar.memory->m_Pivot = float4{0, 0, 0, 0};
        avatar.input->m_PivotCorrectionWeight = c.correctionWeight;
        kinetra::motion::MotionOutput& d = avatar.Motion();
        d.m_DeltaTime = 0.5f;
        d.m_MotionXZWeight = 1.0f;
        d.m_Velocity = float4{0, 0, 0.6f, 0};
        // Both feet have no movement of their own, so the pivot weight is 0.5 and the pivot lies
        // midway at x 0. That keeps the correction purely along z.
        d.m_LeftFootX.t = float3{-0.1f, 0, c.feetZ, 0};
        d.m_RightFootX.t = float3{0.1f, 0, c.feetZ, 0};
        avatar.memory->m_Pivot = float4{0, 0, 0, 0};
        kinetra::AvatarEvaluateBody(*avatar.constant, *avatar.input, *avatar.memory, *avatar.workspace, *avatar.output);
        EXPECT_NEAR(avatar.workspace->m_BodyX.t.z, c.expectedStep, 1e-5f) << c.feetZ << " " << c.correctionWeight;
        // The velocity has to match the corrected step, or root motion built from it would slide:
        // a step of 0.15 in half a second gives 0.3.
        EXPECT_NEAR(d.m_Velocity.z, c.expectedStep / 0.5f, 1e-5f);
        EXPECT_NEAR(avatar.workspace->m_BodyX.t.x, 0.0f, 1e-6f);
    }
    // The first evaluation has no pivot to keep.
    HumanAvatar first;
    first.Motion().m_DeltaTime = 0.5f;
    first.Motion().m_MotionXZWeight = 1.0f;
    first.Motion().m_Velocity = float4{0, 0, 0.6f, 0};
    // An old pivot far away at z 5 must have no influence here; the step stays at 0.6 * 0.5 = 0.3.
    first.memory->m_Pivot = float4{0, 0, 5, 0};
    kinetra::AvatarEvaluateBody(*first.constant, *first.input, *first.memory, *first.workspace, *first.output);
    EXPECT_NEAR(first.workspace->m_BodyX.t.z, 0.3f, 1e-6f);
}

TEST(AvatarEvaluationTest, StabilizedFeetMoveNoFasterThanTheBodyAllows)
{
    struct Case
    {
        const char* what;
        float dt, bodyMoved, goalDistance, expectedDistance;
    };
    // The foot starts from the origin held in memory. A body moving 0.001 in a thirtieth of a
    // second is slow enough to hold the foot still. At 1.5 per second the foot may go 3 of the 5
    // asked for, and a goal 0.3 away is reached in full.
    for (const Case& c : {Case{"slow body: the foot stays", 1.0f / 30.0f, 0.001f, 0.05f, 0.0f},
                          Case{"an allowed 1.5 becomes 3", 1.0f, 1.5f, 5.0f, 3.0f},
                          Case{"within the allowed speed", 1.0f, 0.5f, 0.3f, 0.3f}})
    {
        HumanAvatar avatar;
        avatar.memory->m_FirstEval = false;
        avatar.input->m_StabilizeFeet = true;
        avatar.input->m_DeltaTime = c.dt;
        // The body step is not run here, so its movement for the frame is put into the workspace
        // directly.
        avatar.workspace->m_BodyX.t = float3{c.bodyMoved, 0, 0, 0};
        avatar.Pose().m_GoalArray[0].m_X.t = float3{c.goalDistance, 0, 0, 0};
        // The first argument picks the side: 1 is the left foot with goal 0, and 0 is the right
        // foot with goal 1.
        kinetra::AvatarEvaluateFeet(1, *avatar.constant, *avatar.input, *avatar.memory, *avatar.workspace, *avatar.output);
        EXPECT_NEAR(avatar.Pose().m_GoalArray[0].m_X.t.x, c.expectedDistance, 1e-5f) << c.what;
        // Memory keeps the limited position, not the requested one, so the next frame's limit is
        // measured from where the foot really stood.
        EXPECT_NEAR(avatar.memory->m_LeftFootX.t.x, c.expectedDistance, 1e-5f) << c.what;
        // The test never sets this weight: the feet step raises it to 1 so that the solver holds
        // the foot at the limited goal.
        EXPECT_EQ(avatar.Pose().m_GoalArray[0].m_WeightT, 1.0f);
    }
}

TEST(AvatarEvaluationTest, StabilizedFeetTurnNoFasterThanTheBodyAllows)
{
    constexpr float kDegree = 0.017453292f;
    struct Case
    {
        float bodyDegreesPerSecond, footDegrees, expectedDegrees;
    };
    // Below a slow turn of the body the foot does not turn at all (5 gives 0). At 60 degrees per
    // second a 90 degree request is cut to 60, while at 120 even 170 passes unchanged, so the
    // allowance grows faster than the body's own turn.
    for (const Case& c : {Case{5, 30, 0}, Case{120, 30, 30}, Case{120, 170, 170}, Case{60, 90, 60}})
    {
        HumanAvatar avatar;
        avatar.memory->m_FirstEval = false;
        avatar.input->m_StabilizeFeet = true;
        avatar.input->m_DeltaTime = 1.0f;
        avatar.workspace->m_BodyX.q = Turn(0, 1, 0, c.bodyDegreesPerSecond * kDegree);
        avatar.Pose().m_GoalArray[1].m_X.q = Turn(0, 1, 0, c.footDegrees * kDegree);
        kinetra::AvatarEvaluateFeet(0, *avatar.constant, *avatar.input, *avatar.memory, *avatar.workspace, *avatar.output);
        const float4& q = avatar.Pose().m_GoalArray[1].m_X.q;
        // For a turn about the y axis alone, y and w are the sine and cosine of half the angle, so
        // twice their arctangent gives the angle back.
        EXPECT_NEAR(2.0f * std::atan2(q.y, q.w) / kDegree, c.expectedDegrees, 0.05f) << c.bodyDegreesPerSecond;
    }
}

TEST(AvatarEvaluationTest, FeetSpacingMovesTheFeetApartWithoutChangingTheirHeight)
{
    HumanAvatar avatar;
    // Set after the constant was made, and still seen by it, because the constant was given the
    // address of this human. The offset for each foot is spacing times scale, 0.1 * 2 = 0.2.
    avatar.body.human.m_FeetSpacing = 0.1f;
    avatar.body.human.m_Scale = 2.0f;
    for (int g : {0, 1})
    {
        avatar.Pose().m_GoalArray[g].m_X.t = float3{0, 0.2f, 0, 0};
        // A tilted foot makes the height rule visible, since an offset along its own z axis then
        // has a vertical part as well.
        avatar.Pose().m_GoalArray[g].m_X.q = Turn(1, 0, 0, 0.5f);
    }
    kinetra::AvatarEvaluateFeet(1, *avatar.constant, *avatar.input, *avatar.memory, *avatar.workspace, *avatar.output);
    kinetra::AvatarEvaluateFeet(0, *avatar.constant, *avatar.input, *avatar.memory, *avatar.workspace, *avatar.output);
    const HumanGoal& left = avatar.Pose().m_GoalArray[0];
    const HumanGoal& right = avatar.Pose().m_GoalArray[1];
    EXPECT_EQ(left.m_X.t.y, 0.2f);
    EXPECT_EQ(right.m_X.t.y, 0.2f);
    // The offset of 0.2 along the tilted axis leaves 0.2 * cos(0.5), about 0.176, along z. Its
    // vertical part is dropped, and the feet go opposite ways, left to negative z.
    EXPECT_NEAR(left.m_X.t.z, -0.2f * std::cos(0.5f), 1e-5f);
    EXPECT_NEAR(right.m_X.t.z, 0.2f * std::cos(0.5f), 1e-5f);
}

TEST(AvatarEvaluationTest, AGenericAvatarOnlyAccumulatesItsRootMotion)
{
    HumanAvatar avatar(false);
    kinetra::motion::MotionOutput& d = avatar.Motion();
    d.m_DeltaTime = 0.5f;
    d.m_Velocity = float4{0, 0, 2, 0};
    for (int frame = 0; frame < 2; ++frame)
    {
        // The steps run in the order of a real frame. For a generic avatar just the accumulated
        // root motion may change; the human steps must return without touching their null poses.
        kinetra::AvatarEvaluateBody(*avatar.constant, *avatar.input, *avatar.memory, *avatar.workspace, *avatar.output);
        kinetra::AvatarUpdateMemory(*avatar.constant, *avatar.input, *avatar.output, *avatar.memory, *avatar.workspace);
        kinetra::AvatarEvaluateRetarget(*avatar.constant, *avatar.input, *avatar.output, *avatar.memory,
                                        *avatar.workspace, false);
        kinetra::AvatarEvaluateIK(*avatar.constant, *avatar.input, *avatar.output, *avatar.memory, *avatar.workspace,
                                  true);
        kinetra::AvatarEvaluateEnd(*avatar.constant, *avatar.input, *avatar.output, *avatar.memory, *avatar.workspace);
    }
    // Two frames of half a second at speed 2 add 1 each.
    EXPECT_NEAR(avatar.memory->m_AvatarX.t.z, 2.0f, 1e-5f);
    EXPECT_EQ(avatar.memory->m_Pivot.x, 0.0f) << "no body step";
    EXPECT_EQ(avatar.workspace->m_BodyX.t.z, 0.0f);
    EXPECT_EQ(avatar.output->m_SkeletonPose->m_X[2].t.y, 0.0f) << "no end step";
}

// The whole frame's sequence: retarget, the animator's IK requests, inverse kinematics, end.
struct EvaluatedFrame : HumanAvatar
{
    // These initialisers run after the base class constructor, so the allocator and both skeletons
    // already exist.
    skeleton::SkeletonPose* global = skeleton::CreateSkeletonPose(*avatarSkeleton, allocator);
    skeleton::SkeletonPose* human = skeleton::CreateSkeletonPose(*body.rig, allocator);

    void Retarget()
    {
        // The avatar stands 0.5 to the side and the body root 1 up, so a step that forgets either
        // transform puts the bones in a visibly wrong place.
        memory->m_AvatarX.t = float3{0.5f, 0, 0, 0};
        Pose().m_RootX.t = float3{0, 1.0f, 0, 0};
        kinetra::AvatarEvaluateRetarget(*constant, *input, *output, *memory, *workspace, true);
        HumanSpace();
    }
    // The human skeleton's global pose from the workspace's local pose.
    void HumanSpace() { skeleton::SkeletonPoseComputeGlobal(*body.rig, *workspace->m_HumanLocalPose, *human); }
    // The human pose is recomputed after the step because solving changes the local pose; HumanAt
    // would otherwise return the joints from before it.
    void IK(bool goalsFromPose)
    {
        kinetra::AvatarEvaluateIK(*constant, *input, *output, *memory, *workspace, goalsFromPose);
        HumanSpace();
    }
    // Fills the global pose that At reads, so At has meaningful results only after this call.
    void End()
    {
        kinetra::AvatarEvaluateEnd(*constant, *input, *output, *memory, *workspace);
        skeleton::SkeletonPoseComputeGlobal(*avatarSkeleton, *output->m_SkeletonPose, *global);
    }
    const float3& At(int bone) { return global->m_X[uint32_t(AvatarNode(bone))].t; }
    // Uses the human node index as it is, without the shift by one that At gets through
    // AvatarNode.
    const float3& HumanAt(int bone) { return human->m_X[uint32_t(body.human.m_HumanBoneIndex[bone])].t; }
};

TEST(AvatarEvaluationTest, TheHumanSkeletonLandsOnTheAvatarSkeletonWithItsGoalsReached)
{
    EvaluatedFrame frame;
    frame.Retarget();
    // The retarget clears the clip's requests: the IK pass asks again.
    EXPECT_EQ(frame.Pose().m_GoalArray[2].m_WeightT, 0.0f);
    // The target is set relative to the upper arm, about 0.35 away (the root of 3 * 0.2 * 0.2), so
    // that it lies within the arm's reach.
    const float3 shoulder = frame.HumanAt(kLeftUpperArm);
    const float3 target{shoulder.x - 0.2f, shoulder.y - 0.2f, shoulder.z + 0.2f, 0};
    // Has to come after Retarget, which would clear the weight again.
    frame.Pose().m_GoalArray[2].m_X.t = target;
    frame.Pose().m_GoalArray[2].m_WeightT = 1.0f;
    frame.IK(false);
    EXPECT_LT(Distance(frame.HumanAt(kLeftHand), target), 1e-3f);
    frame.End();
    EXPECT_LT(Distance(frame.At(kLeftHand), target), 1e-3f);
    // Bones outside the solved arm must also agree between the two skeletons, which shows that the
    // transfer covers the whole body and not just the limb with a goal.
    for (int bone : {kHips, kHead, kRightFoot, kRightUpperArm})
        EXPECT_LT(Distance(frame.At(bone), frame.HumanAt(bone)), 1e-4f) << "bone " << bone;
    // The tolerance is loose but smaller than the 0.5 shift, so a body that ignored the avatar's
    // position would still fail.
    EXPECT_NEAR(frame.At(kHips).x, 0.5f + frame.body.rest->m_X[1].t.x, 0.3f) << "the body stands where the avatar moved it";
    EXPECT_EQ(frame.Pose().m_GoalArray[2].m_WeightT, 0.0f) << "requests do not outlive the step";
    // The left foot's goal is carried into memory as the starting point for the next frame.
    EXPECT_EQ(frame.memory->m_LeftFootX.t.y, frame.Pose().m_GoalArray[0].m_X.t.y);
}

TEST(AvatarEvaluationTest, ASeparateBasePoseKeepsItsOwnMusclesAndTheLimbsFollowTheFullPose)
{
    // With true the full pose replaces the base pose, so the base twist becomes 0.6. With false it
    // keeps its -0.3. The arm itself shows 0.6 both times.
    for (bool baseIsFull : {true, false})
    {
        HumanAvatar avatar;
        avatar.output->m_HumanPoseBase->m_DoFArray[41] = -0.3f;
        avatar.Pose().m_DoFArray[41] = 0.6f;  // the left upper arm's twist
        kinetra::AvatarEvaluateRetarget(*avatar.constant, *avatar.input, *avatar.output, *avatar.memory,
                                        *avatar.workspace, baseIsFull);
        EXPECT_EQ(avatar.output->m_HumanPoseBase->m_DoFArray[41], baseIsFull ? 0.6f : -0.3f) << baseIsFull;
        // Reads the twist back from the finished joint rotation, so the check covers the pose that
        // was produced and not merely the input array.
        const float4 muscles = RotationToMuscle(*avatar.body.rig, *avatar.workspace->m_HumanLocalPose,
                                                avatar.body.human.m_HumanBoneIndex[kLeftUpperArm]);
        EXPECT_NEAR(muscles.x, 0.6f, 1e-3f) << "the limbs follow the full pose";
    }
}

TEST(AvatarEvaluationTest, GoalsFromPoseRecomputeTheHintsWithoutSolving)
{
    EvaluatedFrame frame;
    frame.Retarget();
    const float3 elbowBefore = frame.HumanAt(kLeftLowerArm);
    // A goal far out of reach: if the step solved for it, the result would differ clearly, yet it
    // must still be stored for the next frame.
    frame.Pose().m_GoalArray[0].m_X.t = float3{3, 4, 5, 0};
    frame.IK(true);
    // Goal 2 belongs to the left hand; its hint is taken from where the elbow already is, so a
    // later solve bends the arm the same way.
    EXPECT_NEAR(frame.Pose().m_GoalArray[2].m_HintT.x, elbowBefore.x, 1e-5f) << "the elbow is the arm's hint";
    EXPECT_NEAR(frame.Pose().m_GoalArray[2].m_HintT.y, elbowBefore.y, 1e-5f);
    EXPECT_EQ(frame.memory->m_LeftFootX.t.x, 3.0f) << "the feet are kept for the next frame";
    EXPECT_NEAR(frame.HumanAt(kLeftLowerArm).x, elbowBefore.x, 1e-6f) << "nothing was solved";
}
}
}
