#pragma once

// Operations on human poses in muscle space: the bone, muscle and
// translation tables of the body, the full mask, and copying, masking,
// resetting, composing, differencing, weighting, blending and mirroring
// poses. All work in place on fixed-size records and allocate nothing.

#include <cstdint>

#include "Runtime/Animation/Director/HumanPose.h"

namespace kinetra::human
{
// Mask bits of the parts of a pose.
inline constexpr int kMaskRootBit = 0;
inline constexpr int kMaskFirstMuscleBit = 1;
inline constexpr int kMaskFirstGoalBit = 56;
inline constexpr int kMaskLeftHandBit = 60;
inline constexpr int kMaskRightHandBit = 61;
inline constexpr int kMaskFirstTDoFBit = 62;

// Callers pass 0 to 24 and 0 to 54; the tables are read without a bounds check.
const char* HumanBoneName(int index);
const char* HumanMuscleName(int index);
HumanPoseMask FullHumanPoseMask();
bool HumanPoseMaskTest(const HumanPoseMask& mask, int bit);
void HumanPoseMaskSet(HumanPoseMask& mask, int bit, bool value);

void HandPoseCopyMuscles(const HandPose& source, HandPose& destination);
// Root and goal transforms to identity, muscles and translation DoFs to 0.
void HumanPoseReset(HumanPose& pose);
// Like reset, but root and goal rotations (0, 0, 0, 0), ready to accumulate.
void HumanPoseClearForBlend(HumanPose& pose);
void HumanPoseCopy(HumanPose& destination, const HumanPose& source, bool keepRootAndGoals);
void HumanPoseCopyMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask);
// Unmasked parts to their neutral values.
void HumanPoseApplyMask(HumanPose& pose, const HumanPoseMask& mask);
// destination = a composed with b.
void HumanPoseAdd(HumanPose& destination, const HumanPose& a, const HumanPose& b);
// destination = b's inverse composed with a.
void HumanPoseSub(HumanPose& destination, const HumanPose& a, const HumanPose& b);
void HumanPoseWeight(HumanPose& destination, const HumanPose& source, float weight);
void HumanPoseMirror(HumanPose& pose);
void HumanPoseBlendAccumulate(HumanPose& sum, const HumanPose& pose, float weight);
// Fills the weight missing to 1 with the identity rotation and normalises.
void HumanPoseBlendEnd(HumanPose& sum, float totalWeight);
// Override layer: masked parts move towards other by weight.
void HumanPoseBlendMasked(HumanPose& pose, const HumanPose& other, const HumanPoseMask& mask, float weight);
// Additive layer: masked parts get weight of other added.
void HumanPoseAddMasked(HumanPose& pose, const HumanPose& other, const HumanPoseMask& mask, float weight);
}
