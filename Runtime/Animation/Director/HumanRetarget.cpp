/*
 * Turns a pose in muscle space into node transforms of the human skeleton. The work pose carries
 * the muscles and the scaled, placed root and goals, while local starts as the default pose, takes
 * the bone rotations and is expanded into global. The body's frame is measured from global, the
 * hips are rewritten relative to it, and node 0 receives the placed root last. The translation
 * offsets use global as scratch space, so global has to be recomputed after them before it is read
 * as a pose.
 */
#include "Runtime/Animation/Director/HumanRetarget.h"

#include "Runtime/Animation/Director/HumanBody.h"
#include "Runtime/Animation/Director/HumanPoseOperations.h"
#include "Runtime/Animation/Director/MuscleRotation.h"
#include "Runtime/Animation/Director/SkeletonPose.h"

namespace kinetra::human
{
namespace
{
using math::float3;
using math::float4;
using math::xform;

// The human parent of each human bone.
constexpr int kHumanParent[kHumanBoneCount] = {-1, 0, 0, 1, 2, 3, 4, 0, 7, 8, 9, 10, 9, 9, 12, 13, 14, 15, 16, 17, 5, 6,
                                               11, 11, 11};

float3 Scaled(const float3& v, float scale)
{
    return {v.x * scale, v.y * scale, v.z * scale, 0.0f};
}

xform& At(skeleton::SkeletonPose& pose, int32_t node)
{
    return pose.m_X[uint32_t(node)];
}

// A bone without axes gives 0, which leaves its goal where the root transform put it.
float FootLength(const Human& human, int bone)
{
    const skeleton::Axes* axes = NodeAxes(*human.m_Skeleton, human.m_HumanBoneIndex[bone]);
    return axes != nullptr ? axes->m_Length : 0.0f;
}

// Folding comes first because it edits the muscles in work that the next call reads. The
// translation offsets come last, since they are turned by the parent rotations the muscles have
// just set.
void ApplyMusclesToBones(const Human& human, HumanPose& work, skeleton::SkeletonPose& local, skeleton::SkeletonPose& global)
{
    HumanFoldMissingMuscles(human, work);
    HumanApplyMuscles(human, work, local);
    if (human.m_HasTDoF)
        HumanApplyTDoF(human, work, *human.m_SkeletonPose, local, global);
}
}

void HumanPoseToSkeletonPose(const Human& human, const HumanPose& pose, const HumanPose* other, const xform& rootX,
                             HumanPose& work, skeleton::SkeletonPose& local, skeleton::SkeletonPose& global)
{
    const skeleton::Skeleton& rig = *human.m_Skeleton;
    const int32_t hips = human.m_HumanBoneIndex[kHips];
    const float scale = human.m_Scale;

    HumanPoseCopy(work, pose, false);
    // Scaled before rootX is applied; scaling afterwards would also scale rootX's own translation.
    work.m_RootX.t = Scaled(work.m_RootX.t, scale);
    work.m_RootX = skeleton::Multiply(rootX, work.m_RootX);
    for (int g = 0; g < kGoalCount; ++g)
    {
        xform goal = (other != nullptr ? *other : pose).m_GoalArray[g].m_X;
        goal.t = Scaled(goal.t, scale);
        xform& placed = work.m_GoalArray[g].m_X;
        placed = skeleton::Multiply(rootX, goal);
        if (g < 2)
        {
            // Feet goals stand at the ankle: back along the goal's own x axis by the foot's length.
            const float back = -FootLength(human, g == 0 ? kLeftFoot : kRightFoot) * rootX.s.x * goal.s.x;
            // With identity rotations, scales of 1 and a foot length of 0.1, back is -0.1 and a
            // goal at x 0.5 moves to x 0.4.
            const float3 offset = math::Rotate(placed.q, float3{back, 0.0f, 0.0f, 0.0f});
            placed.t = {placed.t.x + offset.x, placed.t.y + offset.y, placed.t.z + offset.z, 0.0f};
        }
    }

    skeleton::SkeletonPoseCopy(*human.m_SkeletonPose, local);
    ApplyMusclesToBones(human, work, local, global);
    skeleton::SkeletonPoseComputeGlobal(rig, local, global);

    // The hips relative to the body's centre of mass and orientation.
    if (hips >= 0)
    {
        // Body and hips are both read from the same global pose, so the root it was computed with
        // cancels out of their rotation and offset. With no rotation, a body at height 1.0 and
        // hips at 0.9 give local hips at -0.1.
        const xform body = HumanBodyX(human, global);
        const float4 back = math::Conjugate(body.q);
        const xform& globalHips = At(global, hips);
        xform& localHips = At(local, hips);
        localHips.t = math::Rotate(back, float3{globalHips.t.x - body.t.x, globalHips.t.y - body.t.y,
                                                globalHips.t.z - body.t.z, 0.0f});
        localHips.q = math::QuaternionMultiply(back, globalHips.q);
        localHips.s = globalHips.s;
    }

    if (other != nullptr)
    {
        // The placed root and goals in work stay, and the rest comes from other. The hips were
        // already measured from pose's muscles, so this second pass must come after that step.
        HumanPoseCopy(work, *other, true);
        ApplyMusclesToBones(human, work, local, global);
    }
    // Written after global was computed, so global does not contain the placed root.
    At(local, 0) = work.m_RootX;
}

void HumanApplyTDoF(const Human& human, const HumanPose& pose, const skeleton::SkeletonPose& defaultPose,
                    skeleton::SkeletonPose& local, skeleton::SkeletonPose& global)
{
    const skeleton::Skeleton& rig = *human.m_Skeleton;
    for (int i = 0; i < kTranslationDoFCount; ++i)
    {
        const int bone = TDoFBoneIndex(i);
        const int32_t node = human.m_HumanBoneIndex[bone];
        const int32_t parentNode = human.m_HumanBoneIndex[kHumanParent[bone]];
        if (node < 0 || parentNode < 0)
            continue;
        // The parent bone needs a node above it to serve as the frame of the chain; without one
        // the offset is skipped.
        const int32_t above = rig.m_Node[uint32_t(parentNode)].m_ParentId;
        if (above < 0)
            continue;
        // The chain below is computed relative to the parent bone's parent.
        At(global, above) = xform();
        // Starting from the default translation keeps offsets from adding up when this runs twice
        // on the same local pose, as it does when other is given.
        At(local, node).t = defaultPose.m_X[uint32_t(node)].t;
        skeleton::SkeletonPoseComputeGlobalChain(rig, local, global, node, parentNode);

        const xform& parent = At(global, parentNode);
        const skeleton::Axes* axes = NodeAxes(rig, parentNode);
        const float4 postQ = axes != nullptr ? axes->m_PostQ : float4{0.0f, 0.0f, 0.0f, 1.0f};
        const float3& offset = pose.m_TDoFArray[i];
        // The offset is given in the parent's axes: with a parent scale of 2, an offset of 0.1 and
        // a human scale of 0.9, the bone moves 0.18.
        const float3 scaled{parent.s.x * offset.x * human.m_Scale, parent.s.y * offset.y * human.m_Scale,
                            parent.s.z * offset.z * human.m_Scale, 0.0f};
        const float3 moved = math::Rotate(math::NormalizeQuaternion(math::QuaternionMultiply(parent.q, postQ)), scaled);
        xform& bonePlace = At(global, node);
        bonePlace.t = {bonePlace.t.x + moved.x, bonePlace.t.y + moved.y, bonePlace.t.z + moved.z, 0.0f};
        // Only this node is converted back to local; the nodes between it and the parent bone keep
        // their local values.
        skeleton::SkeletonPoseComputeLocalChain(rig, global, local, node, node);
    }
}
}
