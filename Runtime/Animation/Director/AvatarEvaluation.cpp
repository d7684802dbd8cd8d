/*
 * Allocates, copies, resets and frees the records an avatar evaluation works on. Which buffers a
 * record gets depends on the avatar and on the flags given at creation, and the copy and reset
 * functions find out what is there by testing pointers for null. An avatar output is made without
 * values: BindAvatarOutput adds them for a given value layout, and UnbindAvatarOutput takes them
 * away while the poses stay. Each record must be destroyed with the allocator that created it.
 */
#include "Runtime/Animation/Director/AvatarEvaluation.h"

#include "Runtime/Animation/Director/HumanPoseOperations.h"

namespace kinetra
{
namespace
{
// A skeleton with zero nodes counts as absent, so CreateAvatarOutput makes no poses for it.
bool HasAvatarSkeleton(const AvatarConstant& constant)
{
    return !constant.m_AvatarSkeleton.IsNull() && constant.m_AvatarSkeleton->m_NodeCount > 0;
}

// Clears the caller's pointer through the reference, so a second call finds null and does nothing.
// DestroyAvatarOutput after UnbindAvatarOutput relies on this for the motion output.
template<typename T>
void Free(T*& record, memory::Allocator& allocator)
{
    if (record != nullptr)
        allocator.Deallocate(record);
    record = nullptr;
}

// Runs the same MotionOutputInit as AnimationNodeOutputResetMotion, so a new motion output and a
// reset one start alike. Null means the allocation failed.
motion::MotionOutput* CreateMotionOutput(memory::Allocator& allocator)
{
    motion::MotionOutput* output = allocator.Construct<motion::MotionOutput>();
    if (output != nullptr)
        motion::MotionOutputInit(*output);
    return output;
}

// Both pointers are cleared in the owner's record, so after an unbind the null tests in this code
// see no values instead of freed arrays.
void DestroyValues(ValueArray*& values, ValueArrayMask*& mask, memory::Allocator& allocator)
{
    DestroyValueArray(values, allocator);
    DestroyValueArrayMask(mask, allocator);
    values = nullptr;
    mask = nullptr;
}
}

// Stricter than a non-null m_Human: the description must also have a skeleton with at least one
// node. The order matters, since each test dereferences what the one before has checked.
bool AvatarHasHumanSkeleton(const AvatarConstant& constant)
{
    return !constant.m_Human.IsNull() && !constant.m_Human->m_Skeleton.IsNull() &&
           constant.m_Human->m_Skeleton->m_NodeCount > 0;
}

// The constant refers to the skeletons, poses and human description passed in without taking
// ownership of them; only the index arrays are allocated here. Null arguments are accepted and
// leave out the maps that would need them.
AvatarConstant* CreateAvatarConstant(skeleton::Skeleton* avatarSkeleton, skeleton::SkeletonPose* avatarSkeletonPose,
                                     skeleton::SkeletonPose* defaultPose, human::Human* human,
                                     skeleton::Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex,
                                     const math::xform& rootMotionBoneX, memory::Allocator& allocator)
{
    AvatarConstant* constant = allocator.Construct<AvatarConstant>();
    if (constant == nullptr)
        return nullptr;
    constant->m_AvatarSkeleton.Set(avatarSkeleton);
    constant->m_AvatarSkeletonPose.Set(avatarSkeletonPose);
    constant->m_DefaultPose.Set(defaultPose);
    constant->m_Human.Set(human);
    constant->m_RootMotionSkeleton.Set(rootMotionSkeleton);
    constant->m_RootMotionBoneIndex = rootMotionBoneIndex;
    constant->m_RootMotionBoneX = rootMotionBoneX;

    if (human != nullptr && !human->m_Skeleton.IsNull() && avatarSkeleton != nullptr)
    {
        const skeleton::Skeleton& humanSkeleton = *human->m_Skeleton;
        constant->m_HumanSkeletonIndexCount = humanSkeleton.m_NodeCount;
        // The forward map must be set before the reverse one, which is built by reading it. With 3
        // human and 10 avatar nodes the forward map has 3 entries and the reverse map 10.
        constant->m_HumanSkeletonIndexArray.Set(skeleton::SkeletonBuildIndexArray(
            NewBlobElements<int32_t>(humanSkeleton.m_NodeCount, allocator), humanSkeleton, *avatarSkeleton));
        constant->m_HumanSkeletonReverseIndexCount = avatarSkeleton->m_NodeCount;
        constant->m_HumanSkeletonReverseIndexArray.Set(skeleton::SkeletonBuildReverseIndexArray(
            NewBlobElements<int32_t>(avatarSkeleton->m_NodeCount, allocator), constant->m_HumanSkeletonIndexArray.Get(),
            humanSkeleton, *avatarSkeleton));
    }
    else if (human == nullptr && rootMotionBoneIndex != -1 && rootMotionSkeleton != nullptr && avatarSkeleton != nullptr)
    {
        // Only an avatar with no human description at all gets this map; one whose description
        // lacks a skeleton gets neither kind.
        constant->m_RootMotionSkeletonIndexCount = rootMotionSkeleton->m_NodeCount;
        constant->m_RootMotionSkeletonIndexArray.Set(skeleton::SkeletonBuildIndexArray(
            NewBlobElements<int32_t>(rootMotionSkeleton->m_NodeCount, allocator), *rootMotionSkeleton, *avatarSkeleton));
    }
    // An empty skeleton gives no arrays: keep the counts with them.
    if (constant->m_HumanSkeletonIndexArray.IsNull())
        constant->m_HumanSkeletonIndexCount = 0;
    if (constant->m_HumanSkeletonReverseIndexArray.IsNull())
        constant->m_HumanSkeletonReverseIndexCount = 0;
    if (constant->m_RootMotionSkeletonIndexArray.IsNull())
        constant->m_RootMotionSkeletonIndexCount = 0;
    return constant;
}

void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    // Frees just the three arrays made by CreateAvatarConstant. The skeletons, poses and human
    // description stay with whoever supplied them.
    for (OffsetPtr<int32_t>* array : {&constant->m_HumanSkeletonIndexArray, &constant->m_HumanSkeletonReverseIndexArray,
                                      &constant->m_RootMotionSkeletonIndexArray})
    {
        if (!array->IsNull())
            allocator.Deallocate(array->Get());
    }
    allocator.Deallocate(constant);
}

AvatarInput* CreateAvatarInput(memory::Allocator& allocator)
{
    return allocator.Construct<AvatarInput>();
}

void DestroyAvatarInput(AvatarInput* input, memory::Allocator& allocator)
{
    Free(input, allocator);
}

AvatarMemory* CreateAvatarMemory(memory::Allocator& allocator)
{
    AvatarMemory* memory = allocator.Construct<AvatarMemory>();
    if (memory != nullptr)
        memory->m_PivotWeight = 0.5f;
    return memory;
}

void DestroyAvatarMemory(AvatarMemory* memory, memory::Allocator& allocator)
{
    Free(memory, allocator);
}

// The flag survives frames with a zero time step and is cleared by the first non-zero one, after
// which this function can't set it again. Steps of 0, 0 and 0.02 leave it true, true, then false.
void AvatarMemoryEndFrame(AvatarMemory& memory, float deltaTime)
{
    memory.m_FirstEval = memory.m_FirstEval && deltaTime == 0.0f;
}

// All three poses are sized for the human skeleton, not the avatar's. For a generic avatar the
// workspace is still returned, without these poses, so null means only that the record's own
// allocation failed.
AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant& constant, memory::Allocator& allocator)
{
    AvatarWorkspace* workspace = allocator.Construct<AvatarWorkspace>();
    if (workspace == nullptr)
        return nullptr;
    if (AvatarHasHumanSkeleton(constant) && !constant.m_AvatarSkeleton.IsNull())
    {
        const skeleton::Skeleton& humanSkeleton = *constant.m_Human->m_Skeleton;
        workspace->m_HumanLocalPose = skeleton::CreateSkeletonPose(humanSkeleton, allocator);
        workspace->m_HumanGlobalPose = skeleton::CreateSkeletonPose(humanSkeleton, allocator);
        workspace->m_HumanScratchPose = skeleton::CreateSkeletonPose(humanSkeleton, allocator);
    }
    return workspace;
}

void DestroyAvatarWorkspace(AvatarWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    // The poses go before the record, because the pointers to them are stored in it.
    skeleton::DestroySkeletonPose(workspace->m_HumanScratchPose, allocator);
    skeleton::DestroySkeletonPose(workspace->m_HumanGlobalPose, allocator);
    skeleton::DestroySkeletonPose(workspace->m_HumanLocalPose, allocator);
    allocator.Deallocate(workspace);
}

AvatarOutput* CreateAvatarOutput(const AvatarConstant& constant, bool light, memory::Allocator& allocator)
{
    AvatarOutput* output = allocator.Construct<AvatarOutput>();
    if (output == nullptr)
        return nullptr;
    const bool human = !constant.m_Human.IsNull();
    // A light output never gets the affine pose, and gets the plain pose only for a human avatar.
    // So light generic has neither, light human has the plain pose, and a full output has both,
    // provided the avatar skeleton has nodes.
    if (HasAvatarSkeleton(constant) && (!light || human))
        output->m_SkeletonPose = skeleton::CreateSkeletonPose(*constant.m_AvatarSkeleton, allocator);
    if (HasAvatarSkeleton(constant) && !light)
        output->m_SkeletonAffinePose = skeleton::CreateSkeletonAffinePose(*constant.m_AvatarSkeleton, allocator);
    if (human)
    {
        output->m_HumanPoseBase = allocator.Construct<human::HumanPose>();
        output->m_HumanPose = allocator.Construct<human::HumanPose>();
    }
    return output;
}

void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    DestroyValues(output->m_Values, output->m_ValuesMask, allocator);
    skeleton::DestroySkeletonPose(output->m_SkeletonPose, allocator);
    skeleton::DestroySkeletonAffinePose(output->m_SkeletonAffinePose, allocator);
    Free(output->m_MotionOutput, allocator);
    Free(output->m_HumanPoseBase, allocator);
    Free(output->m_HumanPose, allocator);
    allocator.Deallocate(output);
}

// Overwrites the pointers without freeing what they held, so an output that is already bound must
// go through UnbindAvatarOutput first. With withMotion false, m_MotionOutput is left as it was.
void BindAvatarOutput(AvatarOutput& output, bool withMotion, const ValueArrayConstant& valueConstant,
                      memory::Allocator& allocator)
{
    output.m_Values = CreateValueArray(valueConstant, allocator);
    output.m_ValuesMask = CreateValueArrayMask(valueConstant, allocator);
    if (withMotion)
        output.m_MotionOutput = CreateMotionOutput(allocator);
}

// Leaves the skeleton and human poses alone, since they depend on the avatar and not on the value
// layout; the output can then be bound to another layout.
void UnbindAvatarOutput(AvatarOutput& output, memory::Allocator& allocator)
{
    Free(output.m_MotionOutput, allocator);
    DestroyValues(output.m_Values, output.m_ValuesMask, allocator);
}

AnimationNodeOutput* CreateAnimationNodeOutput(const ValueArrayConstant& valueConstant, bool rootMotion, bool human,
                                               bool noBasePose, memory::Allocator& allocator)
{
    AnimationNodeOutput* output = allocator.Construct<AnimationNodeOutput>();
    if (output == nullptr)
        return nullptr;
    output->m_Values = CreateValueArray(valueConstant, allocator);
    output->m_ValuesMask = CreateValueArrayMask(valueConstant, allocator);
    // Human motion needs the motion output even when root motion is off. The noBasePose flag has
    // an effect only for human outputs.
    if (rootMotion || human)
        output->m_MotionOutput = CreateMotionOutput(allocator);
    if (human)
    {
        output->m_HumanPose = allocator.Construct<human::HumanPose>();
        if (!noBasePose)
            output->m_HumanPoseBase = allocator.Construct<human::HumanPose>();
    }
    return output;
}

void DestroyAnimationNodeOutput(AnimationNodeOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    DestroyValues(output->m_Values, output->m_ValuesMask, allocator);
    Free(output->m_MotionOutput, allocator);
    Free(output->m_HumanPose, allocator);
    Free(output->m_HumanPoseBase, allocator);
    allocator.Deallocate(output);
}

// Does nothing unless both sides have a motion output; the two flags and the mask are handed on to
// choose what is copied.
void AnimationNodeOutputCopyMotion(const AnimationNodeOutput& source, AnimationNodeOutput& destination, bool rootMotion,
                                   bool human, const human::HumanPoseMask& mask)
{
    if (source.m_MotionOutput != nullptr && destination.m_MotionOutput != nullptr)
        motion::MotionOutputCopy(*destination.m_MotionOutput, *source.m_MotionOutput, rootMotion, human, mask);
}

void AnimationNodeOutputCopyHuman(const AnimationNodeOutput& source, AnimationNodeOutput& destination,
                                  const human::HumanPoseMask& mask)
{
    // The pose and its base are tested separately, so a destination made with noBasePose still
    // receives the pose. The destination comes first in this call, while ValueArrayCopy takes the
    // source first.
    if (source.m_HumanPose != nullptr && destination.m_HumanPose != nullptr)
        human::HumanPoseCopyMasked(*destination.m_HumanPose, *source.m_HumanPose, mask);
    if (source.m_HumanPoseBase != nullptr && destination.m_HumanPoseBase != nullptr)
        human::HumanPoseCopyMasked(*destination.m_HumanPoseBase, *source.m_HumanPoseBase, mask);
}

// Values and their mask are copied whole; the human mask applies only to the motion and human
// poses. m_MotionState and m_HumanState are not copied, so the destination keeps its own.
void AnimationNodeOutputCopy(const AnimationNodeOutput& source, AnimationNodeOutput& destination, bool rootMotion,
                             bool human, const human::HumanPoseMask& mask)
{
    if (source.m_Values != nullptr && destination.m_Values != nullptr)
        ValueArrayCopy(*source.m_Values, *destination.m_Values);
    if (source.m_ValuesMask != nullptr && destination.m_ValuesMask != nullptr)
        ValueArrayMaskCopy(*source.m_ValuesMask, *destination.m_ValuesMask);
    AnimationNodeOutputCopyMotion(source, destination, rootMotion, human, mask);
    if (human)
        AnimationNodeOutputCopyHuman(source, destination, mask);
}

void AnimationNodeOutputResetMotion(AnimationNodeOutput& output)
{
    if (output.m_MotionOutput != nullptr)
        motion::MotionOutputInit(*output.m_MotionOutput);
    // Cleared even when there is no motion output, so the state never outlasts a reset.
    output.m_MotionState = 0;
}

// Resets whichever of the two poses exist and clears the human state in every case.
void AnimationNodeOutputResetHuman(AnimationNodeOutput& output)
{
    if (output.m_HumanPose != nullptr)
        human::HumanPoseReset(*output.m_HumanPose);
    if (output.m_HumanPoseBase != nullptr)
        human::HumanPoseReset(*output.m_HumanPoseBase);
    output.m_HumanState = false;
}
}
