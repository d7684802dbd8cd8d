#pragma once

// How an animator evaluates its avatar. Five records per animator: the avatar
// constant, an input filled every frame, a memory carried from frame to
// frame (EvaluationMemory.h), a workspace of scratch human skeleton poses and
// an output with the evaluated values, skeleton pose, human poses and root
// motion; and the smaller node output each animation playable evaluates
// into. Every record and array comes from the caller's allocator and goes
// back through it; destroy calls ignore null.
//
// Each frame the animator calls, in order: AvatarEvaluateBody after the
// root-motion pass, AvatarUpdateMemory once it has used the root motion,
// AvatarEvaluateRetarget after the animation pass; when its IK pass runs,
// AvatarEvaluateIK and AvatarEvaluateEnd; then it writes the output skeleton
// pose to the transforms and ends with AvatarMemoryEndFrame.

#include <cstdint>

#include "Runtime/Animation/Director/AvatarConstant.h"
#include "Runtime/Animation/Director/EvaluationMemory.h"
#include "Runtime/Animation/Director/HumanPose.h"
#include "Runtime/Animation/Director/MotionOutput.h"
#include "Runtime/Animation/Director/SkeletonPose.h"
#include "Runtime/Animation/Director/ValueArrayOperations.h"

namespace kinetra
{
struct AvatarInput
{
    // Seconds covered by this evaluation.
    float m_DeltaTime = 0.0f;
    // Body part the animator's target matching follows; -1 none.
    int32_t m_TargetIndex = -1;
    float m_TargetParameter = 1.0f;
    // Scales the horizontal pivot correction of the body step.
    float m_PivotCorrectionWeight = 1.0f;
    // Limits how fast the feet goals may move.
    bool m_StabilizeFeet = false;
    // The base human pose is copied from the full pose rather than evaluated apart.
    bool m_BaseIsFullPose = false;
    bool m_VelocitiesPerSecond = false;
    // Written by the animator every frame from the evaluated states: runs the feet step.
    bool m_IKOnFeet = false;
};

struct AvatarWorkspace
{
    // Poses of the human skeleton; null for a constant without a human skeleton or avatar skeleton.
    skeleton::SkeletonPose* m_HumanLocalPose = nullptr;
    skeleton::SkeletonPose* m_HumanGlobalPose = nullptr;
    skeleton::SkeletonPose* m_HumanScratchPose = nullptr;
    // The body transform of this frame (the body step writes it).
    math::xform m_BodyX;
    // Set by the animator: recompute the goal hints from the pose before inverse kinematics.
    bool m_GoalsFromPose = false;
    // Set by the animator: run the inverse-kinematics and end steps.
    bool m_IKPass = false;
    // Set by the animator: the output skeleton pose must be written to the transforms.
    bool m_SkeletonPoseChanged = false;
};

struct AvatarOutput
{
    // Shaped after the value constant of the animator's bindings; null until BindAvatarOutput.
    ValueArray* m_Values = nullptr;
    ValueArrayMask* m_ValuesMask = nullptr;
    // Of the avatar skeleton.
    skeleton::SkeletonPose* m_SkeletonPose = nullptr;
    skeleton::SkeletonAffinePose* m_SkeletonAffinePose = nullptr;
    // Null until bound with motion.
    motion::MotionOutput* m_MotionOutput = nullptr;
    // Only for a constant with a human.
    human::HumanPose* m_HumanPoseBase = nullptr;
    human::HumanPose* m_HumanPose = nullptr;
};

// What one animation playable evaluates into.
struct AnimationNodeOutput
{
    ValueArray* m_Values = nullptr;
    ValueArrayMask* m_ValuesMask = nullptr;
    motion::MotionOutput* m_MotionOutput = nullptr;
    // Kept by the playables; 0 after a motion reset.
    uint64_t m_MotionState = 0;
    human::HumanPose* m_HumanPose = nullptr;
    human::HumanPose* m_HumanPoseBase = nullptr;
    // Kept by the playables; false after a human reset.
    bool m_HumanState = false;
};

// A human whose skeleton has nodes: what every evaluation step but AvatarUpdateMemory needs.
bool AvatarHasHumanSkeleton(const AvatarConstant& constant);

// Avatar constant made at run time (for an animator without an avatar of its own that needs one).
// The index maps are built from the skeletons; the skeletons, poses and human stay the caller's.
AvatarConstant* CreateAvatarConstant(skeleton::Skeleton* avatarSkeleton, skeleton::SkeletonPose* avatarSkeletonPose,
                                     skeleton::SkeletonPose* defaultPose, human::Human* human,
                                     skeleton::Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex,
                                     const math::xform& rootMotionBoneX, memory::Allocator& allocator);
// Frees the index maps and the constant, not what they point to.
void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator);

AvatarInput* CreateAvatarInput(memory::Allocator& allocator);
void DestroyAvatarInput(AvatarInput* input, memory::Allocator& allocator);

// Identity transforms, pivot weight 0.5, first evaluation.
AvatarMemory* CreateAvatarMemory(memory::Allocator& allocator);
void DestroyAvatarMemory(AvatarMemory* memory, memory::Allocator& allocator);
// The first evaluation lasts while the delta times are exactly 0.
void AvatarMemoryEndFrame(AvatarMemory& memory, float deltaTime);

AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant& constant, memory::Allocator& allocator);
void DestroyAvatarWorkspace(AvatarWorkspace* workspace, memory::Allocator& allocator);

// light: only the skeleton pose, and only for a human avatar (the animator decides when).
AvatarOutput* CreateAvatarOutput(const AvatarConstant& constant, bool light, memory::Allocator& allocator);
void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& allocator);
// Values and mask after the value constant, and with withMotion the motion output.
void BindAvatarOutput(AvatarOutput& output, bool withMotion, const ValueArrayConstant& valueConstant,
                      memory::Allocator& allocator);
void UnbindAvatarOutput(AvatarOutput& output, memory::Allocator& allocator);

AnimationNodeOutput* CreateAnimationNodeOutput(const ValueArrayConstant& valueConstant, bool rootMotion, bool human,
                                               bool noBasePose, memory::Allocator& allocator);
void DestroyAnimationNodeOutput(AnimationNodeOutput* output, memory::Allocator& allocator);
void AnimationNodeOutputCopyMotion(const AnimationNodeOutput& source, AnimationNodeOutput& destination, bool rootMotion,
                                   bool human, const human::HumanPoseMask& mask);
void AnimationNodeOutputCopyHuman(const AnimationNodeOutput& source, AnimationNodeOutput& destination,
                                  const human::HumanPoseMask& mask);
void AnimationNodeOutputCopy(const AnimationNodeOutput& source, AnimationNodeOutput& destination, bool rootMotion,
                             bool human, const human::HumanPoseMask& mask);
void AnimationNodeOutputResetMotion(AnimationNodeOutput& output);
void AnimationNodeOutputResetHuman(AnimationNodeOutput& output);

// The evaluation steps, in the animator's order. All but AvatarUpdateMemory do nothing without a
// human skeleton with nodes; every step needs the output's motion output where it reads root motion.

// The body transform of the frame and the pivot between the feet; corrects the motion's velocity so
// that the pivot stays put.
void AvatarEvaluateBody(const AvatarConstant& constant, const AvatarInput& input, AvatarMemory& memory,
                        AvatarWorkspace& workspace, AvatarOutput& output);
// Accumulates the frame's root motion into the memory's avatar transform.
void AvatarUpdateMemory(const AvatarConstant& constant, const AvatarInput& input, const AvatarOutput& output,
                        AvatarMemory& memory, AvatarWorkspace& workspace);
// The human pose onto the human skeleton, then (with the input's IK-on-feet) the feet goals.
void AvatarEvaluateRetarget(const AvatarConstant& constant, const AvatarInput& input, AvatarOutput& output,
                            AvatarMemory& memory, AvatarWorkspace& workspace, bool baseIsFull);
// foot 1 the left foot (goal 0), 0 the right foot (goal 1).
void AvatarEvaluateFeet(int foot, const AvatarConstant& constant, const AvatarInput& input, AvatarMemory& memory,
                        AvatarWorkspace& workspace, AvatarOutput& output);
// The look-at and limb goals the pose asks for; the feet goals kept for the next frame.
void AvatarEvaluateIK(const AvatarConstant& constant, const AvatarInput& input, AvatarOutput& output,
                      AvatarMemory& memory, AvatarWorkspace& workspace, bool goalsFromPose);
// Twist distribution, then the human skeleton pose onto the output's avatar skeleton pose.
void AvatarEvaluateEnd(const AvatarConstant& constant, const AvatarInput& input, AvatarOutput& output,
                       AvatarMemory& memory, AvatarWorkspace& workspace);
}
