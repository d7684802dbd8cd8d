#pragma once

// What the animator hands to its animation playables and what they evaluate
// into. The constant names the value layout (one value per binding of the
// animator's binding set), the clips with their curve maps, the default
// values and human pose that complete partly weighted results, and whether
// root motion, a human pose and animated values are wanted. An output holds
// the values, the flags of the values written so far, their accumulated
// weights, the root motion and, for a human avatar, the human pose. Mixers
// accumulate outputs and complete them with the defaults; layers blend them
// over the layers below.

#include <cstdint>

#include "Runtime/Animation/Director/MotionOutput.h"
#include "Runtime/Animation/Director/ValueArrayOperations.h"

class AnimationClip;
struct AnimationSetBindings;
struct AnimationSetClip;

// One generic binding of the evaluation: the bound path, its kind (1 the
// transform position, 2 and 4 rotation, 3 scale, 5 and above properties),
// the value type that holds it and its index among the values of that type.
struct EvaluationGenericBinding
{
    uint32_t pathHash;
    int32_t kind;
    uint32_t valueType;
    uint32_t index;
};

struct AnimationEvaluationConstant
{
    // What a steady pose pass reads comes first, together.
    const AnimationSetBindings* bindings = nullptr;
    const kinetra::ValueArray* defaultValues = nullptr;
    // The transform values that no clip varies, flagged in the mask; every clip poses them.
    const kinetra::ValueArray* constantValues = nullptr;
    bool rootMotion = false;
    bool human = false;
    bool hasValues = true;
    // The clip binding's curve count sizes a clip's sample cache rather than the clip's own.
    bool useBindingCurveCount = false;
    uint32_t genericBindingCount = 0;
    // Path hash of the avatar's root node; 0 when it has none.
    uint32_t avatarRootNode = 0;
    // The pose a human avatar stands in without clips (null without a human pose).
    const kinetra::human::HumanPose* defaultHumanPose = nullptr;
    const kinetra::ValueArrayMask* constantMask = nullptr;
    const EvaluationGenericBinding* genericBindings = nullptr;

    const kinetra::ValueArrayConstant* GetValueConstant() const;
    // Without root motion and a human pose every source's motion stays at its start: the first pass's mixers then
    // leave the motion their output started the pass with.
    bool BlendsMotion() const { return rootMotion || human; }
    // The clip's entry in the binding set, or null.
    const AnimationSetClip* FindClip(const AnimationClip* clip) const;
    // Whether a clip of the binding set has animation events: only bound clips' playables report any.
    bool AnyClipHasEvents() const;
};

struct AnimationEvaluationOutput
{
    kinetra::ValueArray* values = nullptr;
    kinetra::ValueArrayMask* written = nullptr;
    kinetra::ValueArrayWeight* weights = nullptr;
    kinetra::motion::MotionOutput motion;
    // Only where the constant asks for a human pose.
    kinetra::human::HumanPose* humanPose = nullptr;
    int32_t flags = 0;
    // Set by a layer mixer for its additive layers: mixers below then leave missing weight empty.
    bool additive = false;
};

// A pass evaluates either the animated floats and integers with the root
// motion (the first pass) or every value, transforms included (the second);
// both evaluate the human pose.
enum class EvaluationPass
{
    kRootMotion,
    kPose,
};

// Null when the constant has no value layout.
AnimationEvaluationOutput* CreateEvaluationOutput(const AnimationEvaluationConstant& constant,
                                                  kinetra::memory::Allocator& allocator);
void DestroyEvaluationOutput(AnimationEvaluationOutput* output, kinetra::memory::Allocator& allocator);

// Nothing written, no root motion, the human pose neutral.
void ResetEvaluationOutput(AnimationEvaluationOutput& output);
// Ready for one playable to evaluate the pass into: nothing of the pass written yet. Without root motion and a
// human pose nothing writes the motion, so it stays at its start and is not set again.
void PrepareForPass(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output, EvaluationPass pass);
// PrepareForPass of the pose pass on the output's flags; for an evaluation that writes every rotation without
// reading its flag, the rotations' flags are left as they are.
void PrepareForPosePass(kinetra::ValueArrayMask& written, bool overwritesRotations);
// The default values and human pose, all marked written; the root motion reset.
void WriteDefaultValues(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output);
// The default human pose alone (the neutral pose without one); nothing without a human pose.
void WriteDefaultHumanPose(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output);

void ClearAccumulators(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output, EvaluationPass pass);
void AccumulateOutput(const AnimationEvaluationConstant& constant, const AnimationEvaluationOutput& source,
                      AnimationEvaluationOutput& destination, float weight, EvaluationPass pass);
// Adds the default with the missing weight wherever less than 1 was accumulated (none for additive results);
// normalises the root motion by the summed weight.
void FinishAccumulation(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output, float weightSum,
                        bool additive, EvaluationPass pass);
// source over destination through the value mask (null: all values); the human pose through the human mask.
void BlendLayerOutput(const AnimationEvaluationConstant& constant, const AnimationEvaluationOutput& source,
                      const kinetra::ValueArrayMask* mask, const kinetra::human::HumanPoseMask& humanMask, bool additive,
                      float weight, bool blendRootMotion, AnimationEvaluationOutput& destination, EvaluationPass pass);
// source into destination through the value mask (null: all values) and the human mask.
void CopyOutput(const AnimationEvaluationOutput& source, const kinetra::ValueArrayMask* mask,
                const kinetra::human::HumanPoseMask& humanMask, AnimationEvaluationOutput& destination,
                EvaluationPass pass);
