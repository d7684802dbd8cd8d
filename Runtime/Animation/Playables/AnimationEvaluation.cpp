/*
 * Holds the buffers that playables evaluate into and the steps that combine them. An output is
 * created for a value layout, prepared at the start of a pass, written by a playable and then
 * merged with others. Weighted mixing runs ClearAccumulators, one AccumulateOutput per source and
 * FinishAccumulation, while layering uses BlendLayerOutput or CopyOutput. The pose pass works on
 * whole value arrays; the root motion pass keeps to the float variants and the motion. The written
 * flags tie the steps together, since they say which values a pass has supplied.
 */
#include "Runtime/Animation/Playables/AnimationEvaluation.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/Director/HumanPoseOperations.h"
#include "Runtime/Animation/Director/ValueArrayBlend.h"

using namespace kinetra;

namespace
{
// Root motion is mixed for every part of the body.
constexpr human::HumanPoseMask kFullMask{0xFFFFFFFFu, 0xFFFFFFFFu, 0x7FFFFu};

bool IsPose(EvaluationPass pass)
{
    return pass == EvaluationPass::kPose;
}
}

const ValueArrayConstant* AnimationEvaluationConstant::GetValueConstant() const
{
    return bindings != nullptr && bindings->animationSet != nullptr ? bindings->animationSet->valueArrayConstant : nullptr;
}

const AnimationSetClip* AnimationEvaluationConstant::FindClip(const AnimationClip* clip) const
{
    // A null clip is turned away before the search, because a set entry may hold a null clip
    // itself and would match it.
    if (clip == nullptr || bindings == nullptr || bindings->animationSet == nullptr)
        return nullptr;
    const AnimationSet& set = *bindings->animationSet;
    // Compares clip pointers in set order, so the first entry wins if a clip is listed twice.
    for (uint32_t i = 0; i < set.clipCount; ++i)
        if (set.clips[i].clip == clip)
            return &set.clips[i];
    return nullptr;
}

bool AnimationEvaluationConstant::AnyClipHasEvents() const
{
    if (bindings == nullptr || bindings->animationSet == nullptr)
        return false;
    const AnimationSet& set = *bindings->animationSet;
    for (uint32_t i = 0; i < set.clipCount; ++i)
        if (set.clips[i].clip != nullptr && !set.clips[i].clip->GetEvents().empty())
            return true;
    return false;
}

AnimationEvaluationOutput* CreateEvaluationOutput(const AnimationEvaluationConstant& constant, memory::Allocator& allocator)
{
    const ValueArrayConstant* layout = constant.GetValueConstant();
    if (layout == nullptr)
        return nullptr;
    AnimationEvaluationOutput* output = allocator.Construct<AnimationEvaluationOutput>();
    if (output == nullptr)
        return nullptr;
    // Values, flags and weights are built from one layout, so the same index means the same value
    // in each.
    output->values = CreateValueArray(*layout, allocator);
    output->written = CreateValueArrayMask(*layout, allocator);
    output->weights = CreateValueArrayWeight(*layout, allocator);
    if (constant.human)
        output->humanPose = allocator.Construct<human::HumanPose>();
    // The parts are checked together and one failure gives back the whole output, so a caller gets
    // a complete output or null. A null human pose is a failure only when the constant asks for
    // one.
    if (output->values == nullptr || output->written == nullptr || output->weights == nullptr ||
        (constant.human && output->humanPose == nullptr))
    {
        DestroyEvaluationOutput(output, allocator);
        return nullptr;
    }
    motion::MotionOutputInit(output->motion);
    return output;
}

void DestroyEvaluationOutput(AnimationEvaluationOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    // The parts are held by plain pointers that the output's destructor does not release, so they
    // go first.
    DestroyValueArray(output->values, allocator);
    DestroyValueArrayMask(output->written, allocator);
    DestroyValueArrayWeight(output->weights, allocator);
    if (output->humanPose != nullptr)
        allocator.Deallocate(output->humanPose);
    output->~AnimationEvaluationOutput();
    allocator.Deallocate(output);
}

void ResetEvaluationOutput(AnimationEvaluationOutput& output)
{
    // Only the flags are cleared; the values keep their old numbers and count as not written.
    ValueArrayMaskClear(*output.written);
    motion::MotionOutputResetMotion(output.motion);
    if (output.humanPose != nullptr)
        human::HumanPoseReset(*output.humanPose);
}

void PrepareForPass(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output, EvaluationPass pass)
{
    if (IsPose(pass))
        PrepareForPosePass(*output.written, false);
    else
    {
        // Transform flags stay as they are, because this pass supplies no transforms.
        ValueArrayMaskClearFloats(*output.written);
        if (constant.BlendsMotion())
            motion::MotionOutputInit(output.motion);
    }
}

void PrepareForPosePass(ValueArrayMask& written, bool overwritesRotations)
{
    // With overwritesRotations the rotation flags may still be set from an earlier pass, so the
    // evaluation must write each rotation itself rather than rely on them.
    if (overwritesRotations)
        ValueArrayMaskClearAllButQuaternions(written);
    else
        ValueArrayMaskClear(written);
}

void WriteDefaultValues(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output)
{
    if (constant.defaultValues != nullptr)
    {
        ValueArrayCopy(*constant.defaultValues, *output.values);
        // Defaults count as written, so a later blend or copy takes them like evaluated values.
        ValueArrayMaskFill(*output.written, true);
    }
    else
        ValueArrayMaskClear(*output.written);
    motion::MotionOutputResetMotion(output.motion);
    WriteDefaultHumanPose(constant, output);
}

void WriteDefaultHumanPose(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output)
{
    if (output.humanPose == nullptr)
        return;
    if (constant.defaultHumanPose != nullptr)
        human::HumanPoseCopy(*output.humanPose, *constant.defaultHumanPose, false);
    else
        human::HumanPoseReset(*output.humanPose);
}

void ClearAccumulators(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output, EvaluationPass pass)
{
    if (IsPose(pass))
    {
        ValueArrayMaskClear(*output.written);
    }
    else
    {
        ValueArrayMaskClearFloats(*output.written);
        if (constant.BlendsMotion())
            motion::MotionOutputClearForAdd(output.motion);
    }
    // Both passes blend the human values.
    if (output.humanPose != nullptr)
        human::HumanPoseClearForBlend(*output.humanPose);
}

void AccumulateOutput(const AnimationEvaluationConstant& constant, const AnimationEvaluationOutput& source,
                      AnimationEvaluationOutput& destination, float weight, EvaluationPass pass)
{
    if (IsPose(pass))
    {
        ValueArrayAccumulate(*source.values, *source.written, *destination.values, *destination.written,
                             *destination.weights, weight);
    }
    else
    {
        ValueArrayAccumulateFloats(*source.values, *source.written, *destination.values, *destination.written,
                                   *destination.weights, weight);
        if (constant.BlendsMotion())
            motion::MotionOutputAdd(destination.motion, source.motion, true, false, kFullMask, weight);
    }
    if (source.humanPose != nullptr && destination.humanPose != nullptr)
        human::HumanPoseBlendAccumulate(*destination.humanPose, *source.humanPose, weight);
    // Flags are merged without regard to weight, so one source is enough to set a flag in the
    // result.
    destination.flags |= source.flags;
}

void FinishAccumulation(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output, float weightSum,
                        bool additive, EvaluationPass pass)
{
    // Sources of 4 and 8 at weights 0.5 and 0.25 sum to 4 with a weight of 0.75; a default of 8
    // then adds 0.25 * 8, giving 6. An additive result is an offset, so completing it with the
    // default would add the standing value again on top of the layers below.
    const ValueArray* defaults = additive ? nullptr : constant.defaultValues;
    if (IsPose(pass))
    {
        ValueArrayApplyDefaults(defaults, *output.written, *output.weights, *output.values);
    }
    else
    {
        ValueArrayApplyDefaultsFloats(defaults, *output.written, *output.weights, *output.values);
        // Guarded like the clearing and adding steps, so that a motion that was not accumulated is
        // not normalised either.
        if (constant.BlendsMotion())
            motion::MotionOutputNormalize(output.motion, true, false, kFullMask, &weightSum);
    }
    if (output.humanPose != nullptr)
        human::HumanPoseBlendEnd(*output.humanPose, weightSum);
}

void BlendLayerOutput(const AnimationEvaluationConstant& constant, const AnimationEvaluationOutput& source,
                      const ValueArrayMask* mask, const human::HumanPoseMask& humanMask, bool additive, float weight,
                      bool blendRootMotion, AnimationEvaluationOutput& destination, EvaluationPass pass)
{
    // The layer's own written values, narrowed by the layer's mask.
    ValueArrayMask& provided = *source.written;
    // Narrows the source's own flags in place: source is const, but written is a pointer to a mask
    // that is not. Flags cut here stay cut until the source is prepared again.
    if (mask != nullptr)
        ValueArrayMaskAnd(*mask, provided);
    // Without defaults the destination's current values stand in, so the blend still has a
    // reference array.
    const ValueArray& defaults = constant.defaultValues != nullptr ? *constant.defaultValues : *destination.values;
    if (IsPose(pass))
    {
        ValueArrayBlendLayer(defaults, *source.values, provided, additive, *destination.values, *destination.written,
                             weight);
    }
    else
    {
        ValueArrayBlendLayerFloats(defaults, *source.values, provided, additive, *destination.values,
                                   *destination.written, weight);
        // An additive layer leaves the root motion below it as it is, even when blendRootMotion is
        // set.
        if (blendRootMotion && !additive)
            motion::MotionOutputBlend(destination.motion, source.motion, true, false, kFullMask, weight);
    }
    if (source.humanPose != nullptr && destination.humanPose != nullptr)
    {
        if (additive)
            human::HumanPoseAddMasked(*destination.humanPose, *source.humanPose, humanMask, weight);
        else
            human::HumanPoseBlendMasked(*destination.humanPose, *source.humanPose, humanMask, weight);
    }
    destination.flags |= source.flags;
}

void CopyOutput(const AnimationEvaluationOutput& source, const ValueArrayMask* mask, const human::HumanPoseMask& humanMask,
                AnimationEvaluationOutput& destination, EvaluationPass pass)
{
    ValueArrayMask& provided = *source.written;
    if (mask != nullptr)
        ValueArrayMaskAnd(*mask, provided);
    if (IsPose(pass))
    {
        ValueArrayMaskedCopy(*source.values, *destination.values, provided);
        // The destination's flags are replaced rather than merged, so it need not be prepared
        // before the copy. Values that the mask holds back keep their old numbers but end up
        // flagged as not written.
        ValueArrayMaskCopy(provided, *destination.written);
    }
    else
    {
        ValueArrayMaskedCopyFloats(*source.values, *destination.values, provided);
        ValueArrayMaskCopyFloats(provided, *destination.written);
        // The motion is taken whole; neither mask applies to it.
        destination.motion = source.motion;
    }
    if (source.humanPose != nullptr && destination.humanPose != nullptr)
        human::HumanPoseCopyMasked(*destination.humanPose, *source.humanPose, humanMask);
    destination.flags |= source.flags;
}
