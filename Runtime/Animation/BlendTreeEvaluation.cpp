/*
 * Turns a blend tree and the current parameter values into weighted leaf records and one blended
 * duration. EvaluateBlendTree walks the node array once from index 0, hands each interior node's
 * weight down to nodes later in the array, and writes a record when it meets a leaf with a
 * positive weight. The split comes from DirectChildWeights or, once x and y are looked up, from
 * ComputeBlendChildWeights, which checks the data's counts before it picks a weight function. Node
 * weights, child weights and input vectors live in the caller's workspace, so two evaluations must
 * not share one at the same time.
 */
#include "Runtime/Animation/BlendTreeEvaluation.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/Director/ParameterLookup.h"

namespace kinetra
{
namespace
{
constexpr float kInversePi = 0.31830987f;
// Starting score for a best-child search. A score is a dot product with a unit direction, so it
// beats this value for inputs shorter than 100000.
constexpr float kNoScore = -100000.0f;

bool IsOrigin(const Vector2f& position)
{
    return position.x == 0.0f && position.y == 0.0f;
}

float VectorLength(const Vector2f& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// The pair arrays hold one entry per ordered pair of children.
bool HasPairData(const Blend2dDataConstant& data, uint32_t count)
{
    // The product is taken in 64 bits: in 32 bits 65536 children would wrap to 0 and pass against
    // empty arrays. The freeform functions index these arrays without further checks of their
    // sizes.
    const uint64_t pairs = uint64_t(count) * count;
    return data.m_ChildPairVectorCount >= pairs && data.m_ChildPairAvgMagInvCount >= pairs &&
           data.m_ChildNeighborListCount >= count;
}

// Scales the weights to a sum of 1. A zero sum can't be scaled, so the children then either share
// evenly or keep their zeros, as the caller chooses.
void NormalizeWeights(float* weights, uint32_t count, bool evenWhenZero)
{
    float sum = 0.0f;
    for (uint32_t i = 0; i < count; ++i)
        sum += weights[i];
    if (sum > 0.0f)
    {
        const float inverse = 1.0f / sum;
        for (uint32_t i = 0; i < count; ++i)
            weights[i] *= inverse;
    }
    else if (evenWhenZero)
    {
        for (uint32_t i = 0; i < count; ++i)
            weights[i] = 1.0f / float(count);
    }
}

// The share child i keeps against neighbour j: 1 minus how far the input has moved from i towards
// j, measured in angle (x) and length (y). A pair vector of (1, 0) and an input 0.25 radians from
// i give 1 - 0.25 = 0.75.
float PairWeightDirectional(const Blend2dDataConstant& data, const Vector2f* inputVectors, uint32_t i, uint32_t j,
                            bool inputAtOrigin)
{
    const uint32_t count = data.m_ChildPositionCount;
    const uint32_t k = j * count + i;
    const Vector2f& v = data.m_ChildPairVectorArray[k];
    const float m = data.m_ChildPairAvgMagInvArray[k];
    const float a = inputVectors[i].x;
    const float d = inputVectors[i].y;
    float vx = v.x;
    float ax = a;
    // A child at the origin has no direction, so the input's angle to the other child stands in
    // for the stored pair angle. When the pair has no angle between it, or the input is at the
    // origin, ax takes v.x and the measured angle drops out.
    if (IsOrigin(data.m_ChildPositionArray[i]))
        vx = inputVectors[j].x;
    else if (IsOrigin(data.m_ChildPositionArray[j]))
        vx = a;
    else if (v.x == 0.0f || inputAtOrigin)
        ax = v.x;
    return 1.0f - (v.y * (d * m) + vx * ax) / (v.y * v.y + vx * vx);
}

void DirectChildWeights(const BlendTreeNodeConstant& node, const BlendTreeInput& input, float* weights)
{
    const BlendDirectDataConstant* data = node.m_BlendDirectData.Get();
    float rawSum = 0.0f;
    for (uint32_t j = 0; j < node.m_ChildCount; ++j)
    {
        float value = 0.0f;
        if (data != nullptr && j < data->m_ChildBlendEventIDCount && data->m_ChildBlendEventIDArray[j] != kNoParameterID)
            FindFloatParameter(input.m_ParameterConstant, input.m_ParameterValues, data->m_ChildBlendEventIDArray[j], value);
        weights[j] = std::max(value, 0.0f);
        rawSum += value;
    }
    // Only a sum above 1 is scaled back: 1.5 and 0.5 become 0.75 and 0.25, while 0.25 and 0.5 stay
    // as they are and pass on less than the node's full weight.
    if (data != nullptr && data->m_NormalizedBlendValues && rawSum > 1.0f)
        for (uint32_t j = 0; j < node.m_ChildCount; ++j)
            weights[j] /= rawSum;
}
}

float GetAnimationSetClipLength(const AnimationSet* set, uint32_t clipIndex)
{
    if (set == nullptr || clipIndex >= set->clipCount || set->clips[clipIndex].clip == nullptr)
        return 0.0f;
    const clip::ClipMuscleConstant* muscleClip = set->clips[clipIndex].clip->GetMuscleClip();
    return muscleClip != nullptr ? muscleClip->m_StopTime - muscleClip->m_StartTime : 0.0f;
}

// Needs ascending thresholds, since each child is compared only with its neighbours. With
// thresholds 0, 1, 3 and x = 2, child 0 gets 0 because the next threshold is below x, child 1 gets
// (2 - 3) / (1 - 3) = 0.5 and child 2 gets (2 - 1) / (3 - 1) = 0.5.
void GetWeights1d(const Blend1dDataConstant& data, float* weights, float x)
{
    const uint32_t count = data.m_ChildThresholdCount;
    if (count == 0)
        return;
    const float* t = data.m_ChildThresholdArray.Get();
    // An x outside the thresholds counts as the nearest end, so the child at that end plays alone.
    x = std::min(std::max(x, t[0]), t[count - 1]);
    for (uint32_t i = 0; i < count; ++i)
    {
        if (x >= t[i])
        {
            if (i == count - 1)
            {
                weights[i] = 1.0f;
                continue;
            }
            const float next = t[i + 1];
            // Equal neighbouring thresholds are caught before the division, which would be by
            // zero.
            weights[i] = next < x ? 0.0f : t[i] == next ? 1.0f : (x - next) / (t[i] - next);
        }
        else
        {
            if (i == 0)
            {
                weights[i] = 1.0f;
                continue;
            }
            const float previous = t[i - 1];
            weights[i] = previous > x ? 0.0f : t[i] == previous ? 1.0f : (x - previous) / (t[i] - previous);
        }
    }
}

// Finds the nearest child direction on either side of the input and weighs those two so that their
// weighted positions add up to the input. The rest goes to a child at the origin, or to all
// children if there is none. Children (1, 0) and (0, 1) with input (0.25, 0.5) get 0.25 and 0.5,
// which leaves 0.25.
void GetWeightsSimpleDirectional(const Blend2dDataConstant& data, float* weights, float x, float y)
{
    const uint32_t count = data.m_ChildPositionCount;
    const Vector2f* positions = data.m_ChildPositionArray.Get();
    if (weights == nullptr || positions == nullptr || count == 0)
        return;
    std::fill(weights, weights + count, 0.0f);
    if (count == 1)
    {
        weights[0] = 1.0f;
        return;
    }
    // An input at the origin has no direction to compare, so it is settled before the scan.
    if (x == 0.0f && y == 0.0f)
    {
        for (uint32_t i = 0; i < count; ++i)
            if (IsOrigin(positions[i]))
            {
                weights[i] = 1.0f;
                return;
            }
        std::fill(weights, weights + count, 1.0f / float(count));
        return;
    }

    int32_t centre = -1;
    int32_t a = -1;
    int32_t b = -1;
    float scoreA = kNoScore;
    float scoreB = kNoScore;
    for (uint32_t i = 0; i < count; ++i)
    {
        const Vector2f& p = positions[i];
        if (IsOrigin(p))
        {
            // With two children at the origin the centre is ambiguous, and the weights stay at the
            // zeros filled in above.
            if (centre >= 0)
                return;
            centre = int32_t(i);
            continue;
        }
        const float length = VectorLength(p);
        const float dx = p.x / length;
        const float dy = p.y / length;
        // The score grows as the child's direction nears the input's, and the sign of side tells
        // on which side of the child the input lies. An input exactly along a child has side 0 and
        // makes it a candidate for b.
        const float score = dx * x + dy * y;
        const float side = dx * y - dy * x;
        if (side > 0.0f)
        {
            if (score > scoreA)
            {
                a = int32_t(i);
                scoreA = score;
            }
        }
        else if (score > scoreB)
        {
            b = int32_t(i);
            scoreB = score;
        }
    }

    // The share left for the centre. It stays 1 when one side has no child, so a lone a or b gets
    // no weight of its own.
    float h = 1.0f;
    if (a >= 0 && b >= 0)
    {
        const Vector2f& pa = positions[a];
        const Vector2f& pb = positions[b];
        const float det = pa.x * pb.y - pa.y * pb.x;
        // Two children in opposite directions span no triangle with the input: neither takes it alone.
        if (det != 0.0f)
        {
            // Solves wa * pa + wb * pb = (x, y) by Cramer's rule.
            float wa = (pb.y * x - pb.x * y) / det;
            float wb = (pa.x * y - pa.y * x) / det;
            h = 1.0f - wa - wb;
            // A negative rest puts the input beyond the line from pa to pb, so the two weights are
            // scaled to a sum of 1. Input (1, 1) between (1, 0) and (0, 1) gives 1 and 1, then 0.5
            // each.
            if (h < 0.0f)
            {
                h = 0.0f;
                const float sum = wa + wb;
                wa /= sum;
                wb /= sum;
            }
            else if (h > 1.0f)
            {
                h = 1.0f;
                wa = 0.0f;
                wb = 0.0f;
            }
            weights[a] = wa;
            weights[b] = wb;
        }
    }
    // Without a centre child the rest is added on top of what a and b already hold, which keeps
    // the total at 1.
    if (centre >= 0)
        weights[centre] = h;
    else
        for (uint32_t i = 0; i < count; ++i)
            weights[i] += h / float(count);
}

// Each child starts with a weight for how well its direction fits the input and is cut down to its
// smallest share against a listed neighbour. ComputeBlendChildWeights checks the array sizes
// first; inputVectors needs room for one entry per child.
void GetWeightsFreeformDirectional(const Blend2dDataConstant& data, float* weights, Vector2f* inputVectors, float x,
                                   float y)
{
    const uint32_t count = data.m_ChildPositionCount;
    const bool inputAtOrigin = x == 0.0f && y == 0.0f;
    const float r = std::sqrt(x * x + y * y);
    for (uint32_t i = 0; i < count; ++i)
    {
        const Vector2f& p = data.m_ChildPositionArray[i];
        const float magnitude = data.m_ChildMagnitudeArray[i];
        float angle = 0.0f;
        if (!inputAtOrigin && !IsOrigin(p))
        {
            const float cosine = (p.x * x + p.y * y) / (r * VectorLength(p));
            // Rounding can push the cosine just outside -1 to 1, where acos returns NaN.
            angle = std::acos(std::min(std::max(cosine, -1.0f), 1.0f));
            // acos gives no direction of turn; the sign of the cross product restores it.
            if (p.x * y - p.y * x < 0.0f)
                angle = -angle;
        }
        inputVectors[i] = Vector2f(angle, r - magnitude);
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        // Falls from 1 for an input straight along the child to 0 at half a turn away. Where the
        // angle was left at 0 for want of a direction, the child starts at 1.
        float w = 1.0f - std::fabs(inputVectors[i].x) * kInversePi;
        const MotionNeighborList& neighbors = data.m_ChildNeighborListArray[i];
        for (uint32_t n = 0; n < neighbors.m_NeighborCount; ++n)
        {
            const uint32_t j = neighbors.m_NeighborArray[n];
            if (j >= count)
                continue;
            const float h = PairWeightDirectional(data, inputVectors, i, j, inputAtOrigin);
            if (h <= 0.0f)
            {
                w = 0.0f;
                break;
            }
            w = std::min(w, h);
        }
        weights[i] = w;
    }
    // If every child was ruled out, they share evenly, so the node still passes its weight on.
    NormalizeWeights(weights, count, true);
}

// Projects the input's offset from child i onto the vector of each listed pair. With pair vector
// (2, 0), stored factor 0.25 and an input 1 along it, the child keeps 1 - 2 * 0.25 = 0.5; the
// smallest such share is its weight.
void GetWeightsFreeformCartesian(const Blend2dDataConstant& data, float* weights, Vector2f* inputVectors, float x,
                                 float y)
{
    const uint32_t count = data.m_ChildPositionCount;
    for (uint32_t i = 0; i < count; ++i)
        inputVectors[i] = Vector2f(x - data.m_ChildPositionArray[i].x, y - data.m_ChildPositionArray[i].y);
    for (uint32_t i = 0; i < count; ++i)
    {
        float w = 1.0f;
        const MotionNeighborList& neighbors = data.m_ChildNeighborListArray[i];
        for (uint32_t n = 0; n < neighbors.m_NeighborCount; ++n)
        {
            const uint32_t j = neighbors.m_NeighborArray[n];
            if (j == i || j >= count)
                continue;
            const uint32_t k = j * count + i;
            const Vector2f& pair = data.m_ChildPairVectorArray[k];
            const float h = 1.0f - (inputVectors[i].x * pair.x + inputVectors[i].y * pair.y) *
                                       data.m_ChildPairAvgMagInvArray[k];
            if (h < 0.0f)
            {
                w = 0.0f;
                break;
            }
            w = std::min(w, h);
        }
        weights[i] = w;
    }
    // Unlike the directional scheme, a sum of zero stays zero here and the node's children get
    // nothing.
    NormalizeWeights(weights, count, false);
}

void ComputeBlendChildWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, float* weights,
                              float x, float y)
{
    const uint32_t count = node.m_ChildCount;
    std::fill(weights, weights + count, 0.0f);
    if (node.m_BlendType == kBlendTree1D)
    {
        const Blend1dDataConstant* data = node.m_Blend1dData.Get();
        if (data != nullptr && data->m_ChildThresholdCount == count)
            GetWeights1d(*data, weights, x);
        return;
    }
    const Blend2dDataConstant* data = node.m_Blend2dData.Get();
    // The weight functions write as many entries as the data counts, so a count other than the
    // node's could overrun the weights. A mismatch leaves the zeros.
    if (data == nullptr || data->m_ChildPositionCount != count)
        return;
    switch (node.m_BlendType)
    {
        case kBlendTreeSimpleDirectional2D:
            GetWeightsSimpleDirectional(*data, weights, x, y);
            break;
        case kBlendTreeFreeformDirectional2D:
            if (data->m_ChildMagnitudeCount >= count && HasPairData(*data, count))
                GetWeightsFreeformDirectional(*data, weights, workspace.m_ChildInputVectors, x, y);
            break;
        case kBlendTreeFreeformCartesian2D:
            if (HasPairData(*data, count))
                GetWeightsFreeformCartesian(*data, weights, workspace.m_ChildInputVectors, x, y);
            break;
        default:
            break;
    }
}

void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input, BlendTreeOutput& output,
                       BlendTreeWorkspace& workspace, const AnimationSet* set)
{
    // A clip index of -1 marks a record as unused; leaves then fill the records from the front.
    for (uint32_t k = 0; k < output.m_MaxBlendCount; ++k)
        output.m_OutputBlendArray[k].m_ClipIndex = -1;
    output.m_BlendedDuration = 0.0f;
    const uint32_t nodeCount = tree.m_NodeCount;
    if (nodeCount == 0 || workspace.m_NodeWeights == nullptr)
    {
        output.m_BlendedDuration = 1.0f;
        return;
    }
    float* nodeWeights = workspace.m_NodeWeights;
    float* childWeights = workspace.m_ChildWeights;
    nodeWeights[0] = 1.0f;

    uint32_t written = 0;
    int32_t leafOrdinal = 0;
    float weightSum = 0.0f;
    for (uint32_t n = 0; n < nodeCount; ++n)
    {
        const BlendTreeNodeConstant& node = *tree.m_NodeArray[n].Get();
        // A later node's weight was stored by its parent earlier in this loop. That is why
        // interior nodes of weight 0 are expanded too: their children must get 0, not what the
        // workspace held before.
        const float weight = nodeWeights[n];
        if (node.m_ClipID != kNoClipID)
        {
            if (weight > 0.0f && written < output.m_MaxBlendCount)
            {
                BlendTreeLeafOutput& leaf = output.m_OutputBlendArray[written++];
                leaf.m_BlendValue = weight;
                leaf.m_ClipIndex = int32_t(node.m_ClipID);
                leaf.m_TimeScale = node.m_Duration != 0.0f ? 1.0f / node.m_Duration : 1.0f;
                leaf.m_Mirror = node.m_Mirror;
                leaf.m_CycleOffset = node.m_CycleOffset;
                leaf.m_LeafIndex = leafOrdinal;
                // A clip of 2 seconds with node duration 0.5 and weight 0.5 adds 0.5. The absolute
                // value keeps a negative node duration from shortening the total.
                output.m_BlendedDuration += std::fabs(GetAnimationSetClipLength(set, node.m_ClipID) * node.m_Duration) * weight;
                weightSum += weight;
            }
            // Leaves without a record are counted too, so a leaf keeps its index however the
            // weights fall.
            ++leafOrdinal;
            continue;
        }
        // Children stand later in the array, so no node has more children than the tree has nodes.
        if (node.m_ChildCount == 0 || node.m_ChildCount >= nodeCount)
            continue;

        // A parameter the controller lacks gives the node's children nothing.
        std::fill(childWeights, childWeights + node.m_ChildCount, 0.0f);
        if (node.m_BlendType == kBlendTreeDirect)
        {
            DirectChildWeights(node, input, childWeights);
        }
        else
        {
            float x = 0.0f;
            float y = 0.0f;
            const bool found = FindFloatParameter(input.m_ParameterConstant, input.m_ParameterValues, node.m_BlendEventID, x) &&
                               (node.m_BlendType == kBlendTree1D ||
                                FindFloatParameter(input.m_ParameterConstant, input.m_ParameterValues,
                                                   node.m_BlendEventYID, y));
            if (found)
                ComputeBlendChildWeights(node, workspace, childWeights, x, y);
        }
        for (uint32_t j = 0; j < node.m_ChildCount; ++j)
        {
            const uint32_t child = node.m_ChildIndices[j];
            // A single forward pass can't return to an earlier node, so only later indices are
            // accepted. The weight is stored, not added: a node listed by two parents keeps the
            // last one's share.
            if (child > n && child < nodeCount)
                nodeWeights[child] = childWeights[j] * weight;
        }
    }

    // Weights that sum to less than 1 are averaged out: a 2 second clip alone at weight 0.5 adds
    // 1.0, and 1.0 / 0.5 gives 2.0 again. A sum above 1, which direct nodes can reach, is not
    // divided.
    if (weightSum == 0.0f)
        output.m_BlendedDuration = 1.0f;
    else if (weightSum < 1.0f)
        output.m_BlendedDuration /= weightSum;
}
}
