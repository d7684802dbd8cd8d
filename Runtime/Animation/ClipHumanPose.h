#pragma once

// The human pose of a humanoid clip at one step: its sampled muscle curves
// read into a pose, the loop mismatch spread over the clip, mirrored when
// asked, with the body root relative to the motion transform and the goals
// moved into that space. Also the pose of the clip's reference values, from
// which an additive clip's reference pose is made.

#include "Runtime/Animation/ClipMotion.h"
#include "Runtime/Animation/Director/HumanPose.h"

namespace kinetra::clip
{
// The pose of a sample of the clip's curves; absent channels 0 (rotations identity).
void ClipHumanPoseFromValues(const ClipMuscleConstant& constant, const float* values, human::HumanPose& pose);
// The same from the start values of the constant's value deltas.
void ClipHumanPoseFromDeltaStart(const ClipMuscleConstant& constant, const ValueDelta* deltas, human::HumanPose& pose);
// values: the curves sampled at the step's time; root: the body root the pose stands on (what
// EvaluateClipMotion gave for the step, or the clip's own root transform).
void EvaluateClipHumanPose(const ClipMuscleConstant& constant, const ClipMuscleInput& input, const float* values,
                           const math::xform& root, human::HumanPose& pose);
}
