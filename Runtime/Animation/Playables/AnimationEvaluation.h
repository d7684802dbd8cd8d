#pragma once

// What the animator hands to its animation playables and what they evaluate
// into. The constant names the value layout (one value per binding of the
// animator's binding set), the clips with their curve maps, the default
// values that complete partly weighted results, and whether root motion, a
// human pose and animated values are wanted. An output holds the values, the
// flags of the values written so far, their accumulated weights and the root
// motion. Mixers accumulate outputs and complete them with the defaults;
// layers blend them over the layers below.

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
    const AnimationSetBindings* bindings = nullptr;
    const kinetra::ValueArray* defaultValues = nullptr;
    // The transform values that no clip varies, flagged in the mask; every clip poses them.
    const kinetra::ValueArray* constantValues = nullptr;
    const kinetra::ValueArrayMask* constantMask = nullptr;
    const EvaluationGenericBinding* genericBindings = nullptr;
    uint32_t genericBindingCount = 0;
    // Path hash of the avatar's root node; 0 when it has none.
    uint32_t avatarRootNode = 0;
    bool rootMotion = false;
    bool human = false;
    bool hasValues = true;
    // The clip binding's curve count sizes a clip's sample cache rather than the clip's own.
    bool useBindingCurveCount = false;

    const kinetra::ValueArrayConstant* GetValueConstant() const;
    // The clip's entry in the binding set, or null.
    const AnimationSetClip* FindClip(const AnimationClip* clip) const;
};

struct AnimationEvaluationOutput
{
    kinetra::ValueArray* values = nullptr;
    kinetra::ValueArrayMask* written = nullptr;
    kinetra::ValueArrayWeight* weights = nullptr;
    kinetra::motion::MotionOutput motion;
    int32_t flags = 0;
    // Set by a layer mixer for its additive layers: mixers below then leave missing weight empty.
    bool additive = false;
};

// A pass evaluates either the animated floats and integers with the root
// motion (the first pass) or every value, transforms included (the second).
enum class EvaluationPass
{
    kRootMotion,
    kPose,
};

// Null when the constant has no value layout.
AnimationEvaluationOutput* CreateEvaluationOutput(const AnimationEvaluationConstant& constant,
                                                  kinetra::memory::Allocator& allocator);
void DestroyEvaluationOutput(AnimationEvaluationOutput* output, kinetra::memory::Allocator& allocator);

// Nothing written, no root motion.
void ResetEvaluationOutput(AnimationEvaluationOutput& output);
// Ready for one playable to evaluate the pass into: nothing of the pass written yet.
void PrepareForPass(AnimationEvaluationOutput& output, EvaluationPass pass);
// The default values, all marked written; the root motion reset.
void WriteDefaultValues(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output);

void ClearAccumulators(AnimationEvaluationOutput& output, EvaluationPass pass);
void AccumulateOutput(const AnimationEvaluationOutput& source, AnimationEvaluationOutput& destination, float weight,
                      EvaluationPass pass);
// Adds the default with the missing weight wherever less than 1 was accumulated (none for additive results);
// normalises the root motion by the summed weight.
void FinishAccumulation(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output, float weightSum,
                        bool additive, EvaluationPass pass);
// source over destination through the mask (null: all values).
void BlendLayerOutput(const AnimationEvaluationConstant& constant, const AnimationEvaluationOutput& source,
                      const kinetra::ValueArrayMask* mask, bool additive, float weight, bool blendRootMotion,
                      AnimationEvaluationOutput& destination, EvaluationPass pass);
// source into destination through the mask (null: all values).
void CopyOutput(const AnimationEvaluationOutput& source, const kinetra::ValueArrayMask* mask,
                AnimationEvaluationOutput& destination, EvaluationPass pass);
