/*
 * Moves twist between neighbouring limb bones while the child's rotation in space is held. Both
 * methods follow one pattern: save the child's rotation from the scratch pose, change the upper
 * bone in local, recompute the chain, put the saved rotation back and derive the child's new local
 * rotation from it. The scratch rotations are relative to the parent of the upper bone, whose
 * entry is set to no rotation first. One method scales the twist by a factor in a single step, the
 * other repeats until the end bone has little twist left.
 */
#include "Runtime/Animation/Director/HumanTwist.h"

#include <cmath>

#include "Runtime/Animation/Director/HumanBody.h"
#include "Runtime/Animation/Director/MuscleRotation.h"
#include "Runtime/Animation/Director/SkeletonPose.h"

namespace kinetra::human
{
namespace
{
using math::float4;

constexpr float4 kNoRotation{0.0f, 0.0f, 0.0f, 1.0f};
constexpr float kDegreesPerRadian = 57.29578f;

float4& Rotation(skeleton::SkeletonPose& pose, int32_t node)
{
    return pose.m_X[uint32_t(node)].q;
}

// The scratch pose's rotations relative to the parent of the node `top`.
void ClearAbove(const skeleton::Skeleton& rig, skeleton::SkeletonPose& scratch, int32_t top)
{
    const int32_t above = rig.m_Node[uint32_t(top)].m_ParentId;
    // With this entry at identity, the upper bone's chain rotation equals its local rotation,
    // which the correction in TransferEndTwist relies on.
    if (above >= 0)
        Rotation(scratch, above) = kNoRotation;
}

// A local rotation is read in muscle axes as conjugate(PreQ) * local * PostQ; this is the local
// rotation for which that product is the identity.
float4 ZeroMuscleRotation(const skeleton::Axes& axes)
{
    return math::NormalizeQuaternion(math::QuaternionMultiply(axes.m_PreQ, math::Conjugate(axes.m_PostQ)));
}
}

void DistributeBoneTwist(const Human& human, skeleton::SkeletonPose& local, skeleton::SkeletonPose& scratch, int bone,
                         int child, float factor)
{
    const skeleton::Skeleton& rig = *human.m_Skeleton;
    const int32_t p = human.m_HumanBoneIndex[bone];
    const int32_t c = human.m_HumanBoneIndex[child];
    if (p < 0 || c < 0)
        return;
    ClearAbove(rig, scratch, p);
    skeleton::SkeletonPoseComputeGlobalRotationChain(rig, local, scratch, c, p);
    const float4 before = Rotation(local, p);
    // Saved before the bone changes, as this is the rotation the child must still have at the end.
    const float4 childInSpace = Rotation(scratch, c);

    float4 muscles = RotationToMuscle(rig, local, p);
    // x is the twist component: 0.6 with a factor of 0.5 becomes 0.3, and y and z stay as they
    // are.
    muscles.x *= factor;
    MuscleToRotation(rig, local, muscles, p);
    AlignBoneAxis(rig, before, Rotation(local, p), p);

    // The bone has changed, so the rotations between it and the child are refreshed first; the
    // child's new local rotation is measured against them.
    skeleton::SkeletonPoseComputeGlobalRotationChain(rig, local, scratch, c, p);
    Rotation(scratch, c) = childInSpace;
    skeleton::SkeletonPoseComputeLocalRotationChain(rig, scratch, local, c, c);
}

void TransferEndTwist(const Human& human, skeleton::SkeletonPose& local, skeleton::SkeletonPose& scratch, int midBone,
                      int endBone, int iterations, float thresholdDegrees)
{
    const skeleton::Skeleton& rig = *human.m_Skeleton;
    const int32_t m = human.m_HumanBoneIndex[midBone];
    const int32_t e = human.m_HumanBoneIndex[endBone];
    const skeleton::Axes* midAxes = NodeAxes(rig, m);
    const skeleton::Axes* endAxes = NodeAxes(rig, e);
    if (midAxes == nullptr || endAxes == nullptr)
        return;
    // Nothing has been changed up to here, so a missing set of axes leaves the local pose as it
    // was.
    ClearAbove(rig, scratch, m);
    skeleton::SkeletonPoseComputeGlobalRotationChain(rig, local, scratch, e, m);
    const float4 midBefore = Rotation(local, m);
    const float4 target = Rotation(scratch, e);

    float previous = 360.0f;
    for (int i = 0; i < iterations; ++i)
    {
        const float4 r = math::NormalizeQuaternion(math::QuaternionMultiply(
            math::QuaternionMultiply(math::Conjugate(endAxes->m_PreQ), Rotation(local, e)), endAxes->m_PostQ));
        const float4 h = DividedByGuardedW(r);
        // h.x is the tangent of half the twist angle: 0.268 gives 15 degrees, doubled to 30.
        const float angle = std::fabs(2.0f * std::atan(h.x) * kDegreesPerRadian);
        // The angle is tested before each pass, so an end bone already below the threshold is left
        // alone. Growth ends the loop only from the third pass on, because the first pass discards
        // both rotations and its starting angle is no measure of progress.
        if (angle < thresholdDegrees || (i >= 2 && angle > previous))
            break;
        int32_t chainStart = e;
        if (i == 0)
        {
            Rotation(local, m) = ZeroMuscleRotation(*midAxes);
            Rotation(local, e) = ZeroMuscleRotation(*endAxes);
            // Both bones were reset, so the chain restarts at the mid bone. Later passes change
            // only the end, and the rest of scratch is still current from the previous pass.
            chainStart = m;
        }
        else
        {
            // The end's rotation without its twist.
            const float twist = 1.0f + h.x * h.x;
            // Multiplies h by the inverse of its twist (h.x, 0, 0, 1) and divides by the resulting
            // w. For h = (1, 1, 0) twist is 2 and the swing is (0, 0.5, 0.5, 1) before
            // normalising.
            const float4 swing = math::NormalizeQuaternion({0.0f, (h.y - h.z * h.x) / twist, (h.z + h.y * h.x) / twist, 1.0f});
            Rotation(local, e) = math::NormalizeQuaternion(math::QuaternionMultiply(
                math::QuaternionMultiply(endAxes->m_PreQ, swing), math::Conjugate(endAxes->m_PostQ)));
        }
        skeleton::SkeletonPoseComputeGlobalRotationChain(rig, local, scratch, e, chainStart);
        // target * conjugate(current end) is the turn that would bring the end onto its target,
        // applied here to the mid bone instead.
        Rotation(local, m) = math::NormalizeQuaternion(math::QuaternionMultiply(
            math::QuaternionMultiply(target, math::Conjugate(Rotation(scratch, e))), Rotation(local, m)));
        // Each pass aligns against the rotation from before the loop, not the previous pass's
        // result, so deviations do not build up.
        AlignBoneAxis(rig, midBefore, Rotation(local, m), m);
        skeleton::SkeletonPoseComputeGlobalRotationChain(rig, local, scratch, e, m);
        // Whatever the mid bone could not take up goes back into the end's local rotation, where
        // the next pass measures its twist.
        Rotation(scratch, e) = target;
        skeleton::SkeletonPoseComputeLocalRotationChain(rig, scratch, local, e, e);
        previous = angle;
    }
}

// Lower bones go first. The upper bone's step then passes its remainder into the lower bone, where
// the lower factor no longer scales it. That step holds the lower bone's rotation in space, so the
// hand or foot below keeps its own.
void HumanFixTwist(const Human& human, skeleton::SkeletonPose& local, skeleton::SkeletonPose& scratch)
{
    DistributeBoneTwist(human, local, scratch, kLeftLowerArm, kLeftHand, human.m_ForeArmTwist);
    DistributeBoneTwist(human, local, scratch, kLeftUpperArm, kLeftLowerArm, human.m_ArmTwist);
    DistributeBoneTwist(human, local, scratch, kRightLowerArm, kRightHand, human.m_ForeArmTwist);
    DistributeBoneTwist(human, local, scratch, kRightUpperArm, kRightLowerArm, human.m_ArmTwist);
    DistributeBoneTwist(human, local, scratch, kLeftLowerLeg, kLeftFoot, human.m_LegTwist);
    DistributeBoneTwist(human, local, scratch, kLeftUpperLeg, kLeftLowerLeg, human.m_UpperLegTwist);
    DistributeBoneTwist(human, local, scratch, kRightLowerLeg, kRightFoot, human.m_LegTwist);
    DistributeBoneTwist(human, local, scratch, kRightUpperLeg, kRightLowerLeg, human.m_UpperLegTwist);
}
}
