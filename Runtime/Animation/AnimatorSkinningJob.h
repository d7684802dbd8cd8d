#pragma once

// Animator skinning: a skinned mesh whose bones exist only in the pose of an
// animator without a transform hierarchy maps its bones onto the avatar
// skeleton by their path hashes, and a job computes its skin matrices from
// the animator's pose rather than from Transform components.

#include <cstdint>

#include "Runtime/Objects/Modules/AnimatorSkinning.h"

class Animator;

// The avatar skeleton node of each hash, in order, on the animator's avatar binding (bound first when it is
// not). False without logging for an animator with a transform hierarchy or without an avatar skeleton; false
// with the bone mismatch error when a hash has no node.
bool GetSkeletonBoneIndices(Animator& animator, const uint32_t* boneHashes, int count, int16_t* indices);

// The skinning job. Output matrix i: the pose of bone i relative to the root node (and times bind pose i
// with mesh data); without per-bone output the pose matrices as they are. Frees the description when it
// owns it.
void SkinMeshFromAnimatorPose(AnimatorSkinningDescription& description);
