// A humanoid avatar loaded by the real player, evaluated frame by frame
// through the avatar's records and steps as an animator does: a human pose
// retargeted onto its skeleton lands on the avatar skeleton, the IK pass puts
// the left hand on a reachable target and reaches toward one out of reach,
// turns the head toward a look-at target, and the finger muscles open and
// close the index finger.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Director/AvatarEvaluation.h"
#include "Runtime/Animation/Director/HumanPoseOperations.h"
#include "Runtime/Animation/Director/MuscleRotation.h"
#include "Runtime/Director/Core/Avatar.h"
#include "Runtime/Director/Core/Tests/HumanAvatarScene.h"
#include "Tests/Support/GameTestScene.h"

namespace avatar_evaluation_test
{
namespace
{
using namespace kinetra;
using namespace human_avatar_scene;
using math::float3;
using math::float4;

float Distance(const float3& a, const float3& b)
{
    return math::Length3(math::Subtract(a, b));
}

float AngleBetween(const float3& a, const float3& b)
{
    // Both vectors need a length above zero, since their lengths are the divisor. For nearly
    // parallel vectors rounding can put the cosine slightly above 1, where acos gives NaN, so the
    // next line clamps it to -1 to 1.
    const float cosine = math::Dot3(a, b) / (math::Length3(a) * math::Length3(b));
    return std::acos(std::fmax(-1.0f, std::fmin(1.0f, cosine)));
}

// What the animator asks of one frame's IK pass.
struct IKRequest
{
    float3 handTarget;
    float handWeight = 0.0f;
    float3 lookTarget;
    float4 lookWeights;
    // Muscle value for the left hand; the finger test uses -0.8 and 0.8.
    float fingerStretch = 0.0f;
};

// The avatar's records, made as an animator makes them for its avatar.
class EvaluatedAvatar
{
public:
    // Keeps a reference to the constant, which must outlive this object. The tests meet this by
    // holding the object as a local of the test body, gone before TearDown stops the game.
    explicit EvaluatedAvatar(const AvatarConstant& constant) : m_Constant(constant)
    {
        m_Input = CreateAvatarInput(m_Allocator);
        m_Memory = CreateAvatarMemory(m_Allocator);
        m_Workspace = CreateAvatarWorkspace(constant, m_Allocator);
        m_Output = CreateAvatarOutput(constant, false, m_Allocator);
        m_Values = CreateValueArrayConstant(kValueTypeFloat, 1, m_Allocator);
        BindAvatarOutput(*m_Output, true, *m_Values, m_Allocator);
        m_Global = skeleton::CreateSkeletonPose(*constant.m_AvatarSkeleton, m_Allocator);
    }
    ~EvaluatedAvatar()
    {
        // The output goes before the values it was bound to, and the allocator, a member, is still
        // alive while this body runs.
        skeleton::DestroySkeletonPose(m_Global, m_Allocator);
        DestroyAvatarOutput(m_Output, m_Allocator);
        DestroyValueArrayConstant(m_Values, m_Allocator);
        DestroyAvatarWorkspace(m_Workspace, m_Allocator);
        DestroyAvatarMemory(m_Memory, m_Allocator);
        DestroyAvatarInput(m_Input, m_Allocator);
    }

    // One update: root motion, the body, the retarget, the IK callbacks' requests, IK, the end and the pose.
    void Evaluate(const IKRequest& request, float deltaTime)
    {
        // Cleared while the pose is being rebuilt and set again below, once the global pose has
        // been computed from it.
        m_Memory->m_SkeletonPoseOutputReady = false;
        m_Input->m_DeltaTime = deltaTime;
        // The motion output holds a delta time of its own, so both are set to the same value.
        m_Output->m_MotionOutput->m_DeltaTime = deltaTime;
        human::HumanPose& pose = *m_Output->m_HumanPose;
        // The reset comes before the frame's own writes to the pose: the root height and the
        // finger muscles below.
        human::HumanPoseReset(pose);
        pose.m_RootX.t = float3{0, 1.0f, 0, 0};
        // The finger test reads these three values back as the z muscles of hand bones 3, 4 and 5.
        for (int muscle : {4, 6, 7})
            pose.m_LeftHandPose.m_DoFArray[muscle] = request.fingerStretch;
        AvatarEvaluateBody(m_Constant, *m_Input, *m_Memory, *m_Workspace, *m_Output);
        AvatarUpdateMemory(m_Constant, *m_Input, *m_Output, *m_Memory, *m_Workspace);
        AvatarEvaluateRetarget(m_Constant, *m_Input, *m_Output, *m_Memory, *m_Workspace, true);
        // Written after the retarget and before AvatarEvaluateIK, so the IK call is the first step
        // to get this frame's targets. Goal 2 is the left hand's. Target and weight are
        // overwritten on every call, so a request with weight 0 cancels the hand goal of the frame
        // before.
        pose.m_GoalArray[2].m_X.t = request.handTarget;
        pose.m_GoalArray[2].m_WeightT = request.handWeight;
        pose.m_LookAtPosition = request.lookTarget;
        pose.m_LookAtWeight = request.lookWeights;
        m_Workspace->m_IKPass = true;
        AvatarEvaluateIK(m_Constant, *m_Input, *m_Output, *m_Memory, *m_Workspace, false);
        AvatarEvaluateEnd(m_Constant, *m_Input, *m_Output, *m_Memory, *m_Workspace);
        // The local pose is final only after the end step. The accessors below read m_Global, so
        // they show the state of the last Evaluate and need at least one call before them.
        skeleton::SkeletonPoseComputeGlobal(*m_Constant.m_AvatarSkeleton, *m_Output->m_SkeletonPose, *m_Global);
        m_Memory->m_SkeletonPoseOutputReady = true;
        AvatarMemoryEndFrame(*m_Memory, deltaTime);
    }

    // The avatar node of a human skeleton node.
    int32_t AvatarNode(int32_t humanNode) const { return m_Constant.m_HumanSkeletonIndexArray[uint32_t(humanNode)]; }
    // Chains two maps: the bone number gives a node of the human skeleton, and that node gives the
    // avatar's node. The bone must be one the avatar has, because a negative node would turn into
    // a huge index in the cast.
    int32_t BoneNode(int bone) const { return AvatarNode(m_Constant.m_Human->m_HumanBoneIndex[bone]); }
    const math::xform& Global(int bone) const { return m_Global->m_X[uint32_t(BoneNode(bone))]; }
    const math::xform& GlobalOfNode(int32_t humanNode) const { return m_Global->m_X[uint32_t(AvatarNode(humanNode))]; }
    // The head looks along its node's local -y; rotating that axis by the node's global rotation
    // gives a direction that can be compared with the one to a target.
    float3 HeadLook() const { return math::Rotate(Global(kHead).q, float3{0, -1, 0, 0}); }
    float3 EyesMidpoint() const
    {
        // Bones 22 and 23 are the eyes. The look-at test both places its targets and measures its
        // angles from this midpoint, not from the head node.
        return math::Times(math::Add(Global(22).t, Global(23).t), 0.5f);
    }
    const AvatarMemory& Memory() const { return *m_Memory; }
    const skeleton::SkeletonPose& HumanLocal() const { return *m_Workspace->m_HumanLocalPose; }

private:
    const AvatarConstant& m_Constant;
    memory::KinetraAllocator m_Allocator{kMemAnimation};
    AvatarInput* m_Input;
    AvatarMemory* m_Memory;
    AvatarWorkspace* m_Workspace;
    AvatarOutput* m_Output;
    ValueArrayConstant* m_Values;
    skeleton::SkeletonPose* m_Global;
};

class AvatarEvaluationPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        scene.AddObject(AvatarJson());
        scene.AddGameObject("Empty", {});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Game.RunFrames(1);
        dynamic_array<Object*> found(kMemTempAlloc);
        Object::FindObjectsOfClass(Avatar::s_ClassTypeRecord, found, false);
        // With exactly one avatar found, found[0] below can only be the one from the scene. A
        // fatal failure in SetUp also keeps the test body from running, so the tests can
        // dereference the constant, its avatar skeleton and its human without checks of their own.
        ASSERT_EQ(found.size(), 1u);
        m_Constant = static_cast<Avatar&>(*found[0]).GetAvatarConstant();
        ASSERT_NE(m_Constant, nullptr);
        ASSERT_FALSE(m_Constant->m_AvatarSkeleton.IsNull());
        ASSERT_FALSE(m_Constant->m_Human.IsNull());
    }
    void TearDown() override { m_Game.Stop(); }

    // Plays one player frame, then evaluates the avatar for it.
    void PlayFrame(EvaluatedAvatar& avatar, const IKRequest& request)
    {
        m_Game.RunFrames(1);
        // The step is a fixed 1/60, whatever time the player's own frame took.
        avatar.Evaluate(request, 1.0f / 60.0f);
    }

    GameTestScene m_Game;
    // Not owned: it points to the constant of the avatar loaded in m_Game, and is used only before
    // TearDown stops that game.
    const AvatarConstant* m_Constant = nullptr;
};

TEST_F(AvatarEvaluationPlayerTest, TheLoadedAvatarsHumanSkeletonLandsOnItsAvatarSkeleton)
{
    // One map entry for each human node, which is what lets AvatarNode index the map with any node
    // of the human skeleton.
    ASSERT_EQ(m_Constant->m_HumanSkeletonIndexCount, m_Constant->m_Human->m_Skeleton->m_NodeCount);
    EXPECT_EQ(m_Constant->m_HumanSkeletonIndexArray[0], 1) << "the human root under the avatar's own root";
    EvaluatedAvatar avatar(*m_Constant);
    PlayFrame(avatar, {});
    EXPECT_FALSE(avatar.Memory().m_FirstEval);
    // With no muscles the hips stand at the pose's root height and the feet below them.
    EXPECT_NEAR(avatar.Global(kHips).t.y, 1.0f, 0.15f);
    EXPECT_LT(avatar.Global(kLeftFoot).t.y, avatar.Global(kLeftLowerLeg).t.y);
    EXPECT_LT(avatar.Global(kHips).t.y, avatar.Global(kHead).t.y);
}

TEST_F(AvatarEvaluationPlayerTest, AHandGoalIsReachedWhenReachableAndApproachedWhenNot)
{
    EvaluatedAvatar avatar(*m_Constant);
    PlayFrame(avatar, {});
    const float3 shoulder = avatar.Global(kLeftUpperArm).t;
    // The arm's length, measured on the posed avatar as upper arm to lower arm plus lower arm to
    // hand, so the limits below follow the avatar's own proportions.
    const float reach = Distance(avatar.Global(kLeftLowerArm).t, shoulder) +
                        Distance(avatar.Global(kLeftHand).t, avatar.Global(kLeftLowerArm).t);

    IKRequest reachable;
    // About 0.35 from the shoulder (the root of 0.04 + 0.0225 + 0.0625), so the arm has to bend to
    // reach it.
    reachable.handTarget = math::Add(shoulder, float3{-0.2f, -0.15f, 0.25f, 0});
    reachable.handWeight = 1.0f;
    // Repeated because the avatar's memory carries over between frames: the hand must stay on the
    // target and not drift away from it.
    for (int frame = 0; frame < 3; ++frame)
    {
        PlayFrame(avatar, reachable);
        EXPECT_LT(Distance(avatar.Global(kLeftHand).t, reachable.handTarget), 1e-3f) << "frame " << frame;
    }

    IKRequest far = reachable;
    // About 1.16 from the shoulder (the root of 1 + 0.09 + 0.25), beyond the arm. The hand should
    // then lie on the line to the target with the arm straight.
    far.handTarget = math::Add(shoulder, float3{-1.0f, 0.3f, 0.5f, 0});
    PlayFrame(avatar, far);
    const float3 hand = avatar.Global(kLeftHand).t;
    EXPECT_LT(AngleBetween(math::Subtract(hand, shoulder), math::Subtract(far.handTarget, shoulder)), 2e-3f);
    EXPECT_GT(Distance(hand, shoulder), reach * 0.999f);
    // The arm may lengthen by the human's m_ArmStretch. With a reach of 0.5 and a stretch of 0.05,
    // the hand could be at most 0.525 plus the tolerance from the shoulder.
    EXPECT_LT(Distance(hand, shoulder), reach * (1.0f + m_Constant->m_Human->m_ArmStretch) + 1e-4f);

    // The request lasts one frame: without it the hand goes back to the pose.
    PlayFrame(avatar, {});
    EXPECT_GT(Distance(avatar.Global(kLeftHand).t, reachable.handTarget), 0.05f);
}

TEST_F(AvatarEvaluationPlayerTest, TheHeadTurnsTowardItsLookAtTargetWithinTheClamp)
{
    EvaluatedAvatar avatar(*m_Constant);
    PlayFrame(avatar, {});
    const float3 eyes = avatar.EyesMidpoint();
    const float3 lookBefore = avatar.HeadLook();
    // 40 degrees off the head's look direction, inside a clamp of 0.5.
    const float3 side = math::Cross(lookBefore, float3{1, 0, 0, 0});
    const float3 direction = math::Add(math::Times(lookBefore, std::cos(0.7f)), math::Times(side, std::sin(0.7f) / math::Length3(side)));
    IKRequest look;
    look.lookTarget = math::Add(eyes, math::Times(direction, 2.0f));
    look.lookWeights = float4{0.5f, 0, 1, 0};
    PlayFrame(avatar, look);
    // The eyes' midpoint is taken again because turning the head moves the eyes. The tolerance of
    // 0.03 is about 1.7 degrees.
    EXPECT_LT(AngleBetween(avatar.HeadLook(), math::Subtract(look.lookTarget, avatar.EyesMidpoint())), 0.03f);

    // 150 degrees off: the clamp keeps the turn within 90 degrees.
    const float3 behind = math::Add(math::Times(lookBefore, std::cos(2.6f)), math::Times(side, std::sin(2.6f) / math::Length3(side)));
    look.lookTarget = math::Add(eyes, math::Times(behind, 2.0f));
    PlayFrame(avatar, look);
    // Measured from the look before any request. The lower limit of 0.5, about 29 degrees, shows
    // that the head still turns for a target behind it instead of ignoring it; the upper one is a
    // right angle.
    const float turned = AngleBetween(lookBefore, avatar.HeadLook());
    EXPECT_GT(turned, 0.5f);
    EXPECT_LT(turned, 1.5708f);
}

TEST_F(AvatarEvaluationPlayerTest, FingerMusclesOpenAndCloseTheIndexFinger)
{
    EvaluatedAvatar avatar(*m_Constant);
    const human::Hand& hand = *m_Constant->m_Human->m_LeftHand;
    const skeleton::Skeleton& rig = *m_Constant->m_Human->m_Skeleton;
    const int32_t tip = hand.m_HandBoneIndex[5];
    float3 tips[2];
    for (int closed = 0; closed < 2; ++closed)
    {
        IKRequest request;
        request.fingerStretch = closed ? 0.8f : -0.8f;
        PlayFrame(avatar, request);
        // The muscle value must survive the way to a joint rotation and back on each of the three
        // phalanges.
        for (int phalanx = 3; phalanx < 6; ++phalanx)
            EXPECT_NEAR(human::RotationToMuscle(rig, avatar.HumanLocal(), hand.m_HandBoneIndex[phalanx]).z,
                        request.fingerStretch, 1e-3f)
                << "phalanx " << phalanx;
        // The tip is already a node of the human skeleton, so it goes through GlobalOfNode; Global
        // would take it for a body bone's number.
        tips[closed] = avatar.GlobalOfNode(tip).t;
    }
    EXPECT_GT(Distance(tips[0], tips[1]), 0.01f) << "the fingertip moves between open and closed";
}
}
}
