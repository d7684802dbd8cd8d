#pragma once

// Between the three muscle values of a human bone's node (x its twist, y and
// z its two swings, in the node's axes space) and the node's local rotation,
// through the node's axes: pre- and post-rotation, signs and angular limits.
// Also the re-alignment of a bone's axis after its rotation was edited.

#include <cstdint>

#include "Runtime/Animation/Director/Skeleton.h"

namespace kinetra::human
{
// Writes the node's local rotation (only q) from the muscles (x, y, z).
void MuscleToRotation(const skeleton::Skeleton& skeleton, skeleton::SkeletonPose& pose, const math::float4& muscles,
                      int32_t node);
// The muscles (x, y, z) of the node's local rotation.
math::float4 RotationToMuscle(const skeleton::Skeleton& skeleton, const skeleton::SkeletonPose& pose, int32_t node);
// Turns rotation by the shortest arc that gives it reference's bone axis (the x axis after the post-rotation).
void AlignBoneAxis(const skeleton::Skeleton& skeleton, const math::float4& reference, math::float4& rotation,
                   int32_t node);

// The node's axes; null for a node without.
const skeleton::Axes* NodeAxes(const skeleton::Skeleton& skeleton, int32_t node);

// q divided by its w, a w nearer 0 than 1e-6 taken as 1e-6; w comes back 1.
math::float4 DividedByGuardedW(const math::float4& q);

// The runtime's fast trigonometry, shared by the muscle conversions.
// cos and sin of 2 pi x for x in turns.
float CosineOfTurns(float x);
float SineOfTurns(float x);
// tan(a / 2) of an angle wrapped into [-pi, pi).
float TangentOfHalfAngle(float angle);
float FastArctangent(float t);
float FastArctangent2(float numerator, float denominator);
float FastArcsine(float s);
}
