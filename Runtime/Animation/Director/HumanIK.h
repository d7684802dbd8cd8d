#pragma once

// The human inverse-kinematics pass run on a retargeted human skeleton: the
// look-at, which turns the spine, chest, neck, head and eyes toward a point,
// then the limb goals, which pull each hand and foot toward its goal (a
// stretch, a two-bone solver, a hint turning the limb about its own line, and
// the goal's rotation with its twist moved into the forearm or lower leg).

#include "Runtime/Animation/Director/Human.h"
#include "Runtime/Animation/Director/HumanPose.h"

namespace kinetra::human
{
// local and global are the human skeleton's poses (global valid from the hips to the head on entry);
// both are updated. scratch is a pose of the same size for the twist transfer.
void HumanSolveIK(const Human& human, const HumanPose& pose, skeleton::SkeletonPose& local,
                  skeleton::SkeletonPose& global, skeleton::SkeletonPose& scratch);

// The rotation, scaled by weight, that turns a bone at bonePosition so that the look point of a frame
// (origin moved along the frame's axis by the target's distance, backwards) moves toward the target.
math::float4 LookAtSwing(const math::float3& bonePosition, const math::float3& origin, const math::float4& frame,
                         const math::float3& axis, const math::float3& target, float weight);

// The limb's steps; top, mid and end are skeleton nodes.
// Lengthens the mid and end bones when the target is nearly out of reach.
void StretchLimb(const skeleton::Skeleton& skeleton, int32_t top, int32_t mid, int32_t end, const math::float3& target,
                 float stretch, skeleton::SkeletonPose& local, skeleton::SkeletonPose& global);
void SolveTwoBoneIK(const skeleton::Skeleton& skeleton, int32_t top, int32_t mid, int32_t end,
                    const math::float3& target, skeleton::SkeletonPose& local, skeleton::SkeletonPose& global,
                    float weight);
// Turns the top bone about the top-end line so the mid joint points toward the hint.
void ApplyLimbHint(const skeleton::Skeleton& skeleton, int32_t top, int32_t mid, int32_t end, const math::float3& hint,
                   skeleton::SkeletonPose& local, skeleton::SkeletonPose& global, float weight, float bendThreshold);
// Gives goal's end bone the global rotation and moves its twist into the mid bone.
void ApplyGoalRotation(const Human& human, const math::float4& rotation, int goal, skeleton::SkeletonPose& local,
                       skeleton::SkeletonPose& global, skeleton::SkeletonPose& scratch);

// (1 - weight)^4 through the runtime's fast logarithm and exponential; exactly 0 for weight 1.
float FastFourthPowerOfComplement(float weight);
}
