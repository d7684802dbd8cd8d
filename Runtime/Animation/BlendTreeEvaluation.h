#pragma once

// Which clips a state's blend tree plays and how much: the tree's nodes are
// walked root first, each interior node splits its weight among its children
// by its blend parameters (1D thresholds, three 2D schemes, or one parameter
// per child), and every leaf left with a positive weight gets one output
// record; the state's blended duration follows from the leaves' clip lengths.

#include <cstdint>

#include "Runtime/Animation/Director/BlendTreeConstant.h"
#include "Runtime/Animation/Director/BlendTreeRecords.h"

struct AnimationSet;

namespace kinetra
{
// The length of the clip of a clip index (stop minus start time of its
// muscle clip); 0 for a missing clip or one without a muscle clip.
float GetAnimationSetClipLength(const AnimationSet* set, uint32_t clipIndex);

void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input, BlendTreeOutput& output,
                       BlendTreeWorkspace& workspace, const AnimationSet* set);

// The weights of one interior node's children (types 0 to 3); a direct node only gets its weights zeroed.
void ComputeBlendChildWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, float* weights,
                              float x, float y);

void GetWeights1d(const Blend1dDataConstant& data, float* weights, float x);
void GetWeightsSimpleDirectional(const Blend2dDataConstant& data, float* weights, float x, float y);
void GetWeightsFreeformDirectional(const Blend2dDataConstant& data, float* weights, Vector2f* inputVectors, float x,
                                   float y);
void GetWeightsFreeformCartesian(const Blend2dDataConstant& data, float* weights, Vector2f* inputVectors, float x,
                                 float y);
}
