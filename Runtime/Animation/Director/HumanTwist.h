#pragma once

// How a limb's twist about its own axis is shared between two adjacent bones
// of a local pose: by the human's twist factors after retargeting, and from a
// hand or foot into its forearm or lower leg when a goal sets its rotation.
// The child's orientation in space does not change.

#include "Runtime/Animation/Director/Human.h"

namespace kinetra::human
{
// The eight limb pairs, forearms and lower legs before upper arms and legs. scratch is a pose of the
// same size; only its rotations are used.
void HumanFixTwist(const Human& human, skeleton::SkeletonPose& local, skeleton::SkeletonPose& scratch);
// The bone keeps factor of its twist; the child takes up the rest.
void DistributeBoneTwist(const Human& human, skeleton::SkeletonPose& local, skeleton::SkeletonPose& scratch, int bone,
                         int child, float factor);
// Moves the end bone's twist into the mid bone, until it is below the threshold (degrees).
void TransferEndTwist(const Human& human, skeleton::SkeletonPose& local, skeleton::SkeletonPose& scratch, int midBone,
                      int endBone, int iterations, float thresholdDegrees);
}
