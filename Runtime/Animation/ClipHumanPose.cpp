/*
 * Builds a human pose from clip curves through the constant's index array, which maps a fixed
 * binding number to a curve index. PoseFromCurves does the mapping for both sources, sampled
 * values and delta start values. EvaluateClipHumanPose adds the loop correction and the mirroring
 * to a sampled pose, then puts the caller's root in place and moves the goals by it; these steps
 * depend on their order.
 */
#include "Runtime/Animation/ClipHumanPose.h"

#include "Runtime/Animation/Director/HumanPoseOperations.h"
#include "Runtime/Animation/Director/SkeletonPose.h"

namespace kinetra::clip
{
namespace
{
using math::float4;
using math::xform;

// First binding index of each group of human curves.
constexpr int kRootTransform = 7;
// Each transform takes seven bindings, three for translation and four for rotation, so the second
// goal starts at 21.
constexpr int kFirstGoalTransform = 14;
constexpr int kFirstBodyMuscle = 42;
constexpr int kFirstLeftHandMuscle = 97;
constexpr int kFirstRightHandMuscle = 117;
constexpr int kFirstTranslationDoF = 137;

// Fills the pose from read(curve index) by the constant's binding index.
template<typename Read>
void PoseFromCurves(const ClipMuscleConstant& constant, Read read, human::HumanPose& pose)
{
    // An index of -1 means the clip has no such curve. Only the rotation's w is absent as 1, which
    // makes a rotation without curves the identity.
    auto channel = [&](int binding, float absent) {
        const int32_t index = constant.m_IndexArray[binding];
        return index != -1 ? read(index) : absent;
    };
    auto transform = [&](xform& x, int first) {
        x.t = {channel(first, 0.0f), channel(first + 1, 0.0f), channel(first + 2, 0.0f), 0.0f};
        x.q = math::NormalizeQuaternion(
            {channel(first + 3, 0.0f), channel(first + 4, 0.0f), channel(first + 5, 0.0f), channel(first + 6, 1.0f)});
    };
    transform(pose.m_RootX, kRootTransform);
    pose.m_RootX.s = {1.0f, 1.0f, 1.0f, 1.0f};
    for (int g = 0; g < human::kGoalCount; ++g)
        transform(pose.m_GoalArray[g].m_X, kFirstGoalTransform + 7 * g);
    for (int i = 0; i < human::kBodyMuscleCount; ++i)
        pose.m_DoFArray[i] = channel(kFirstBodyMuscle + i, 0.0f);
    for (int i = 0; i < human::kHandMuscleCount; ++i)
    {
        pose.m_LeftHandPose.m_DoFArray[i] = channel(kFirstLeftHandMuscle + i, 0.0f);
        pose.m_RightHandPose.m_DoFArray[i] = channel(kFirstRightHandMuscle + i, 0.0f);
    }
    for (int k = 0; k < human::kTranslationDoFCount; ++k)
    {
        const int first = kFirstTranslationDoF + 3 * k;
        pose.m_TDoFArray[k] = {channel(first, 0.0f), channel(first + 1, 0.0f), channel(first + 2, 0.0f), 0.0f};
    }
}
}

void ClipHumanPoseFromValues(const ClipMuscleConstant& constant, const float* values, human::HumanPose& pose)
{
    PoseFromCurves(constant, [values](int32_t index) { return values[index]; }, pose);
}

void ClipHumanPoseFromDeltaStart(const ClipMuscleConstant& constant, const ValueDelta* deltas, human::HumanPose& pose)
{
    const uint32_t count = constant.m_ValueArrayDeltaCount;
    // An index past the deltas reads as 0 instead of running over the array.
    PoseFromCurves(constant, [deltas, count](int32_t index) { return uint32_t(index) < count ? deltas[index].m_Start : 0.0f; },
                   pose);
}

void EvaluateClipHumanPose(const ClipMuscleConstant& constant, const ClipMuscleInput& input, const float* values,
                           const math::xform& root, human::HumanPose& pose)
{
    // Only the fraction is used below; the returned clip time is dropped because the values are
    // already sampled.
    float fraction = 0.0f;
    float cycles = 0.0f;
    ComputeClipTime(constant.m_LoopTime, fraction, cycles, input.m_Time < 0.0f, input.m_Time, constant.m_StartTime,
                    constant.m_StopTime, constant.m_CycleOffset + input.m_CycleOffset, input.m_Speed);

    ClipHumanPoseFromValues(constant, values, pose);
    if (constant.m_LoopTime && constant.m_LoopBlend)
    {
        // The loop's mismatch, spread over the clip.
        human::HumanPose share;
        human::HumanPoseWeight(share, constant.m_DeltaPose, fraction);
        human::HumanPoseAdd(pose, pose, share);
    }
    // Two mirror flags cancel out. The loop share is added before this, while the pose is still on
    // the clip's own side.
    if (constant.m_Mirror != input.m_Mirror)
        human::HumanPoseMirror(pose);

    // Set after mirroring because the root from EvaluateClipMotion has already been mirrored. The
    // goals were relative to the body root up to here.
    pose.m_RootX = root;
    for (int g = 0; g < human::kGoalCount; ++g)
        pose.m_GoalArray[g].m_X = skeleton::Multiply(pose.m_RootX, pose.m_GoalArray[g].m_X);
}
}
