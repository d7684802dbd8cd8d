#pragma once

// A human pose retargeted onto the avatar's human skeleton: the root and the
// goals placed by a root transform and the human's scale, the muscles turned
// into bone rotations, the translation degrees of freedom offsetting their
// bones, and the hips placed in the frame of the body's centre of mass.

#include "Runtime/Animation/Director/Human.h"
#include "Runtime/Animation/Director/HumanPose.h"

namespace kinetra::human
{
// Fills work's root and goals and the human skeleton's local and global poses. With other given, the
// goals and the limbs follow it while the hips follow pose; global then no longer matches local.
void HumanPoseToSkeletonPose(const Human& human, const HumanPose& pose, const HumanPose* other, const math::xform& rootX,
                             HumanPose& work, skeleton::SkeletonPose& local, skeleton::SkeletonPose& global);
// Offsets the translation DoF bones from their default translation, each on top of its parent's offset.
void HumanApplyTDoF(const Human& human, const HumanPose& pose, const skeleton::SkeletonPose& defaultPose,
                    skeleton::SkeletonPose& local, skeleton::SkeletonPose& global);
}
