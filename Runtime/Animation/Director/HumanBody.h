#pragma once

// Measures of a human body in a global pose of its human skeleton: the mass
// point of each bone, the body transform (centre of mass, orientation from
// hips and shoulders), the hint position and the fixed axis rotation of each
// limb goal; the folding of the muscles of optional bones a rig lacks; and the
// muscles of a pose turned into the rotations of the body's and hands' bones.

#include "Runtime/Animation/Director/Human.h"
#include "Runtime/Animation/Director/HumanPose.h"

namespace kinetra::human
{
// Human bone numbers used by the measures.
enum HumanBone : int
{
    kHips = 0,
    kLeftUpperLeg = 1,
    kRightUpperLeg = 2,
    kLeftLowerLeg = 3,
    kRightLowerLeg = 4,
    kLeftFoot = 5,
    kRightFoot = 6,
    kSpine = 7,
    kChest = 8,
    kUpperChest = 9,
    kNeck = 10,
    kHead = 11,
    kLeftShoulder = 12,
    kRightShoulder = 13,
    kLeftUpperArm = 14,
    kRightUpperArm = 15,
    kLeftLowerArm = 16,
    kRightLowerArm = 17,
    kLeftHand = 18,
    kRightHand = 19,
};

math::float3 HumanBodyMassPoint(const Human& human, const skeleton::SkeletonPose& globalPose, int bone);
math::xform HumanBodyX(const Human& human, const skeleton::SkeletonPose& globalPose);
math::float4 HumanBodyRotation(const Human& human, const skeleton::SkeletonPose& globalPose);
// Passes the muscles of a missing neck, upper chest, chest or shoulder on to their neighbours.
void HumanFoldMissingMuscles(const Human& human, HumanPose& pose);
// Writes the local rotations of human bones 1 to 24 and of the hands' finger bones from the pose's muscles.
void HumanApplyMuscles(const Human& human, const HumanPose& humanPose, skeleton::SkeletonPose& localPose);
// The 20 muscles of a hand pose onto the 15 finger bones of the hand.
void HandPoseToSkeletonPose(const Hand& hand, const skeleton::Skeleton& skeleton, const HandPose& handPose,
                            skeleton::SkeletonPose& pose);
// Goals 0 to 3: left foot, right foot, left hand, right hand.
math::float3 GoalHintPosition(const Human& human, const skeleton::SkeletonPose& globalPose, int goal);
math::float4 GoalAxisRotation(int goal);
}
