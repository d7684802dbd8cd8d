/*
 * Turns one frame's motion and human poses into an advanced avatar transform and a posed avatar
 * skeleton. The steps hand their results on through the shared memory, workspace and output
 * records, so their order matters: the body step writes a corrected velocity into the motion
 * output, and the memory update then reads that same record. Retargeting fills the workspace's
 * local human pose, inverse kinematics may change it, and the end step maps it onto the avatar's
 * nodes. The pivot, avatar transform and foot placements in the memory link one frame to the next.
 * A step whose poses or skeletons are absent returns early.
 */
#include <algorithm>
#include <cmath>

#include "Runtime/Animation/Director/AvatarEvaluation.h"
#include "Runtime/Animation/Director/HumanBody.h"
#include "Runtime/Animation/Director/HumanIK.h"
#include "Runtime/Animation/Director/HumanPoseOperations.h"
#include "Runtime/Animation/Director/HumanRetarget.h"
#include "Runtime/Animation/Director/HumanTwist.h"
#include "Runtime/Animation/Director/MuscleRotation.h"

namespace kinetra
{
namespace
{
using math::float3;
using math::float4;
using math::xform;

// Radians, compared with turn rates per second in StabilizeFoot.
constexpr float kTenDegrees = 0.17453292f;
constexpr float kHundredDegrees = 1.7453293f;

float3 AsVector(const float4& v)
{
    return {v.x, v.y, v.z, 0.0f};
}

// An output created light has no human poses, so the steps guarded by this do nothing for it.
bool HasHumanPoses(const AvatarConstant& constant, const AvatarOutput& output, const AvatarWorkspace& workspace)
{
    return AvatarHasHumanSkeleton(constant) && output.m_HumanPose != nullptr && output.m_HumanPoseBase != nullptr &&
           workspace.m_HumanLocalPose != nullptr && workspace.m_HumanGlobalPose != nullptr &&
           workspace.m_HumanScratchPose != nullptr;
}

// A step of no time counts as standing still instead of dividing by zero.
float SpeedOver(float distance, float deltaTime)
{
    return deltaTime != 0.0f ? distance / deltaTime : 0.0f;
}

// Twice the arctangents of a rotation's vector part over its guarded w: its angles about x, y and z.
float3 HalfTangentAngles(const float4& q)
{
    const float4 h = human::DividedByGuardedW(q);
    return {2.0f * std::atan(h.x), 2.0f * std::atan(h.y), 2.0f * std::atan(h.z), 0.0f};
}

// Where a foot stood at the start of the step, seen from the current motion frame.
float3 FootAtStepStart(const xform& delta, const xform& foot, const xform& footDelta)
{
    // The translation part of the inverse of the foot's own delta: the way back to where the foot
    // came from.
    float3 back = math::Rotate(math::Conjugate(footDelta.q), Times(footDelta.t, -1.0f));
    // The step back is rotated but not scaled; the combined scale only serves to drop an axis that
    // has collapsed to nearly 0.
    const float3 scale = ScaleBy(foot.s, delta.s);
    if (std::fabs(scale.x) < 1e-9f)
        back.x = 0.0f;
    if (std::fabs(scale.y) < 1e-9f)
        back.y = 0.0f;
    if (std::fabs(scale.z) < 1e-9f)
        back.z = 0.0f;
    return Add(Add(delta.t, math::Rotate(delta.q, ScaleBy(delta.s, foot.t))),
               math::Rotate(math::QuaternionMultiply(delta.q, foot.q), back));
}

// A speed limit is 0 below its threshold and doubled above its upper mark.
float LimitedSpeed(float allowed, float threshold, float upper)
{
    // Written as a negated test so that a NaN also gives 0. With marks 0.1 and 1.0, a speed of
    // 0.05 gives 0, 0.5 stays 0.5 and 1.5 becomes 3.
    if (!(allowed > threshold))
        return 0.0f;
    return allowed > upper ? 2.0f * allowed : allowed;
}

// Only the weights go; goal transforms and hint positions stay for later steps to read.
void ClearIKWeights(human::HumanPose& pose)
{
    for (human::HumanGoal& goal : pose.m_GoalArray)
    {
        goal.m_WeightT = 0.0f;
        goal.m_WeightR = 0.0f;
        goal.m_HintWeightT = 0.0f;
    }
    pose.m_LookAtWeight = float4{};
}

bool IKRequested(const human::HumanPose& pose)
{
    const float4& look = pose.m_LookAtWeight;
    bool requested = look.x > 0.0f || look.y > 0.0f || look.z > 0.0f || look.w > 0.0f;
    for (const human::HumanGoal& goal : pose.m_GoalArray)
        requested = requested || goal.m_WeightT > 0.0f || goal.m_WeightR > 0.0f || goal.m_HintWeightT > 0.0f;
    return requested;
}

// The foot moves from its previous place no faster than the body and the clip's foot allow.
void StabilizeFoot(const AvatarInput& input, const AvatarMemory& memory, const AvatarWorkspace& workspace,
                   const motion::MotionOutput* motion, bool left, const xform& previous, xform& goal)
{
    const float dt = input.m_DeltaTime;
    // The wanted move, in the axes of the previous foot placement.
    float3 x = math::Rotate(math::Conjugate(previous.q), Subtract(goal.t, previous.t));
    const float distance = Length3(x);
    if (distance > 0.0f && dt != 0.0f)
    {
        const float footSpeed = motion == nullptr ? 0.0f : left ? motion->m_LeftFootSpeedT : motion->m_RightFootSpeedT;
        const float allowed = LimitedSpeed(
            Length3(Subtract(workspace.m_BodyX.t, memory.m_AvatarX.t)) / dt + footSpeed, 0.1f, 1.0f);
        const float required = distance / dt;
        // Shortens the move without turning it. A move of 0.05 in 0.02 s requires 2.5 per second;
        // with 0.5 allowed it is scaled by 0.2 to 0.01. An allowed speed of 0 pins the foot where
        // it was. Required is above 0 here because distance is.
        x = Times(x, std::min(required, allowed) / required);
    }

    // The turn from the previous rotation to the wanted one, limited below through its angles in
    // the same way as the move.
    float4 z = math::QuaternionMultiply(math::Conjugate(previous.q), goal.q);
    float3 r = HalfTangentAngles(z);
    const float turn = Length3(r);
    if (turn > 0.0f)
    {
        if (dt != 0.0f)
        {
            const float footSpeed = motion == nullptr ? 0.0f : left ? motion->m_LeftFootSpeedQ : motion->m_RightFootSpeedQ;
            const float3 body =
                HalfTangentAngles(math::QuaternionMultiply(math::Conjugate(memory.m_AvatarX.q), workspace.m_BodyX.q));
            const float allowed = LimitedSpeed(Length3(body) / dt + footSpeed, kTenDegrees, kHundredDegrees);
            const float required = turn / dt;
            r = Times(r, std::min(required, allowed) / required);
        }
        // The inverse of HalfTangentAngles: tangents of the half angles with a w of 1, normalized
        // back to a unit quaternion. With a delta time of 0 the angles were not limited, so the
        // full turn is taken.
        z = math::NormalizeQuaternion(
            {human::TangentOfHalfAngle(r.x), human::TangentOfHalfAngle(r.y), human::TangentOfHalfAngle(r.z), 1.0f});
    }

    xform placed;
    placed.t = Add(previous.t, math::Rotate(previous.q, ScaleBy(previous.s, x)));
    placed.q = math::QuaternionMultiply(previous.q, z);
    placed.s = previous.s;
    goal = placed;
}
}

void AvatarEvaluateBody(const AvatarConstant& constant, const AvatarInput& input, AvatarMemory& memory,
                        AvatarWorkspace& workspace, AvatarOutput& output)
{
    if (!AvatarHasHumanSkeleton(constant) || output.m_MotionOutput == nullptr)
        return;
    motion::MotionOutput& d = *output.m_MotionOutput;
    // The speeds use the time stored with the motion, not the input's delta time.
    const float dt = d.m_DeltaTime;
    xform delta = motion::MotionOutputDeltaX(d);
    const float vL = SpeedOver(Length3(d.m_LeftFootDeltaX.t), dt);
    const float vR = SpeedOver(Length3(d.m_RightFootDeltaX.t), dt);

    // The first evaluation has no pivot from an earlier frame to hold in place.
    if (!memory.m_FirstEval)
    {
        const float3 pL = FootAtStepStart(delta, d.m_LeftFootX, d.m_LeftFootDeltaX);
        const float3 pR = FootAtStepStart(delta, d.m_RightFootX, d.m_RightFootDeltaX);
        // How far the kept pivot lies from the same point between the feet as this frame's motion
        // places it. It needs the old pivot weight, so it must run before that weight is replaced
        // below.
        const float3 c = Subtract(AsVector(memory.m_Pivot), Add(pL, Times(Subtract(pR, pL), memory.m_PivotWeight)));
        const float a = input.m_PivotCorrectionWeight * d.m_MotionXZWeight;
        // Y stays 0: the correction never lifts or lowers the body before it is rotated.
        const float3 correction = ScaleBy(delta.s, float3{a * c.x, 0.0f, a * c.z, 0.0f});
        delta.t = Add(delta.t, math::Rotate(delta.q, correction));
        // Stored before the human scale is applied, because AvatarUpdateMemory reads this delta
        // again and scales it itself; a scaled value here would be scaled twice.
        motion::MotionOutputSetVelocity(d, float4{delta.t.x, delta.t.y, delta.t.z, 0.0f});
    }

    float w = 0.5f;
    // The pivot leans to the slower foot. With speeds 3 left and 1 right, the left share is 0.75;
    // at a motion weight of 1, w is 0.75, three quarters of the way to the right foot, and at 0.5
    // it is 0.625. Two still feet keep the middle.
    if (vL + vR > 0.0f)
        w = (std::clamp(vL / (vL + vR), 0.0f, 1.0f) - 0.5f) * d.m_MotionXZWeight + 0.5f;
    memory.m_PivotWeight = w;
    const float3 pivot = Add(d.m_LeftFootX.t, Times(Subtract(d.m_RightFootX.t, d.m_LeftFootX.t), w));
    memory.m_Pivot = float4{pivot.x, pivot.y, pivot.z, 0.0f};

    delta.t = Times(delta.t, constant.m_Human->m_Scale);
    // Builds on the avatar transform from before this frame's motion, so it must run before
    // AvatarUpdateMemory advances that transform.
    workspace.m_BodyX = skeleton::Multiply(memory.m_AvatarX, delta);
}

void AvatarUpdateMemory(const AvatarConstant& constant, const AvatarInput&, const AvatarOutput& output,
                        AvatarMemory& memory, AvatarWorkspace&)
{
    if (output.m_MotionOutput == nullptr)
        return;
    // Also runs for avatars without a human, whose motion is then taken unscaled. Each call adds
    // the delta again, so it belongs once in a frame.
    xform delta = motion::MotionOutputDeltaX(*output.m_MotionOutput);
    if (AvatarHasHumanSkeleton(constant))
        delta.t = Times(delta.t, constant.m_Human->m_Scale);
    memory.m_AvatarX = skeleton::Multiply(memory.m_AvatarX, delta);
}

void AvatarEvaluateRetarget(const AvatarConstant& constant, const AvatarInput& input, AvatarOutput& output,
                            AvatarMemory& memory, AvatarWorkspace& workspace, bool baseIsFull)
{
    if (!HasHumanPoses(constant, output, workspace))
        return;
    const xform rootX = memory.m_AvatarX;
    // Holds a copy of the full pose, since the conversion below is also handed the output's own
    // full pose as a separate argument.
    human::HumanPose full;
    const human::HumanPose* second = nullptr;
    if (baseIsFull)
        human::HumanPoseCopy(*output.m_HumanPoseBase, *output.m_HumanPose, false);
    else
    {
        human::HumanPoseCopy(full, *output.m_HumanPose, false);
        second = &full;
    }
    human::HumanPoseToSkeletonPose(*constant.m_Human, *output.m_HumanPoseBase, second, rootX, *output.m_HumanPose,
                                   *workspace.m_HumanLocalPose, *workspace.m_HumanGlobalPose);
    // Must precede the feet step, which raises the weights of the two feet goals to 1; clearing
    // afterwards would cancel them.
    ClearIKWeights(*output.m_HumanPose);
    if (input.m_IKOnFeet)
    {
        AvatarEvaluateFeet(1, constant, input, memory, workspace, output);
        AvatarEvaluateFeet(0, constant, input, memory, workspace, output);
    }
}

void AvatarEvaluateFeet(int foot, const AvatarConstant& constant, const AvatarInput& input, AvatarMemory& memory,
                        AvatarWorkspace& workspace, AvatarOutput& output)
{
    if (!AvatarHasHumanSkeleton(constant) || output.m_HumanPose == nullptr)
        return;
    const bool left = foot == 1;
    human::HumanGoal& goal = output.m_HumanPose->m_GoalArray[left ? 0 : 1];
    xform& previous = left ? memory.m_LeftFootX : memory.m_RightFootX;
    goal.m_WeightT = 1.0f;
    goal.m_WeightR = 1.0f;

    if (input.m_StabilizeFeet && !memory.m_FirstEval)
    {
        StabilizeFoot(input, memory, workspace, output.m_MotionOutput, left, previous, goal.m_X);
        // Stored before the spacing shift below, so that the shift is not part of this placement.
        previous = goal.m_X;
    }

    const human::Human& human = *constant.m_Human;
    // Left and right move opposite ways along the goal's own z axis: a scale of 1 and a spacing of
    // 0.1 give -0.1 and 0.1.
    const float spacing = human.m_Scale * human.m_FeetSpacing * (left ? -1.0f : 1.0f);
    float3 shift = math::Rotate(goal.m_X.q, float3{0.0f, 0.0f, spacing, 0.0f});
    // Cleared after the rotation, so a tilted foot is moved sideways without changing its height.
    shift.y = 0.0f;
    goal.m_X.t = Add(goal.m_X.t, ScaleBy(memory.m_AvatarX.s, shift));
}

void AvatarEvaluateIK(const AvatarConstant& constant, const AvatarInput&, AvatarOutput& output, AvatarMemory& memory,
                      AvatarWorkspace& workspace, bool goalsFromPose)
{
    if (!HasHumanPoses(constant, output, workspace))
        return;
    const human::Human& human = *constant.m_Human;
    human::HumanPose& pose = *output.m_HumanPose;
    skeleton::SkeletonPose& local = *workspace.m_HumanLocalPose;
    skeleton::SkeletonPose& global = *workspace.m_HumanGlobalPose;
    const bool requested = IKRequested(pose);
    // Set even when nothing is solved, because the end step starts from this local pose.
    local.m_X[0] = pose.m_RootX;
    if (requested || goalsFromPose)
    {
        // Both the hints and the solver take global transforms, which must first follow the new
        // root.
        skeleton::SkeletonPoseComputeGlobal(*human.m_Skeleton, local, global);
        if (goalsFromPose)
        {
            for (int g = 0; g < human::kGoalCount; ++g)
                pose.m_GoalArray[g].m_HintT = human::GoalHintPosition(human, global, g);
        }
        if (requested)
            human::HumanSolveIK(human, pose, local, global, *workspace.m_HumanScratchPose);
    }
    memory.m_LeftFootX = pose.m_GoalArray[0].m_X;
    memory.m_RightFootX = pose.m_GoalArray[1].m_X;
    // A request lasts for one evaluation; weights left standing would ask for the solve again.
    ClearIKWeights(pose);
}

void AvatarEvaluateEnd(const AvatarConstant& constant, const AvatarInput&, AvatarOutput& output, AvatarMemory& memory,
                       AvatarWorkspace& workspace)
{
    if (!HasHumanPoses(constant, output, workspace) || output.m_SkeletonPose == nullptr ||
        constant.m_AvatarSkeleton.IsNull() || constant.m_AvatarSkeletonPose.IsNull() ||
        constant.m_HumanSkeletonIndexCount == 0)
        return;
    const human::Human& human = *constant.m_Human;
    const skeleton::Skeleton& humanSkeleton = *human.m_Skeleton;
    const skeleton::Skeleton& avatarSkeleton = *constant.m_AvatarSkeleton;
    skeleton::SkeletonPose& s = *output.m_SkeletonPose;
    skeleton::SkeletonPose& global = *workspace.m_HumanGlobalPose;
    // The avatar node that stands for the human root, node 0 of the human skeleton.
    const int32_t d = constant.m_HumanSkeletonIndexArray[0];
    // The human root must stand on an avatar node.
    if (d < 0 || uint32_t(d) >= s.m_XCount)
        return;

    // From here on the workspace's global pose is scratch space: it holds local transforms, apart
    // from the nodes made global for a while below. The local pose itself stays unchanged.
    skeleton::SkeletonPoseCopy(*workspace.m_HumanLocalPose, global);
    human::HumanFixTwist(human, global, *workspace.m_HumanScratchPose);
    // Avatar nodes that no human node maps to keep this pose.
    skeleton::SkeletonPoseCopy(*constant.m_AvatarSkeletonPose, s);
    s.m_X[0] = memory.m_AvatarX;

    // A skeleton of only a root has no node 1 to re-express.
    const bool hasHips = humanSkeleton.m_NodeCount > 1;
    if (hasHips)
        skeleton::SkeletonPoseComputeGlobalChain(humanSkeleton, global, global, 1, 1);
    skeleton::SkeletonPoseComputeGlobalChain(avatarSkeleton, s, s, d, 0);
    // Swaps the human root for the avatar's node while both are global, so that node 1 keeps its
    // global place under the new parent. Without rotation or scale, a node 1 at x 3 under an
    // avatar node at x 2.5 gets a local x of 0.5.
    global.m_X[0] = s.m_X[uint32_t(d)];

    skeleton::SkeletonPoseComputeLocalChain(avatarSkeleton, s, s, d, 0);
    if (hasHips)
        skeleton::SkeletonPoseComputeLocalChain(humanSkeleton, global, global, 1, 1);
    // The root now takes the avatar node's local transform, so the copy by index writes back the
    // value that node already has. Doing this before node 1 is made local would give it the wrong
    // parent.
    global.m_X[0] = s.m_X[uint32_t(d)];

    // Bounded by the smaller of the two counts, so neither the index map nor the human pose is
    // read past its end.
    skeleton::SkeletonPoseCopyByIndex(global, s, std::min(constant.m_HumanSkeletonIndexCount, global.m_XCount),
                                      constant.m_HumanSkeletonIndexArray.Get());
}
}
