#pragma once

// The arithmetic by which the animator's playables combine value arrays: a
// mixer's weighted accumulation, completing a partly weighted result with
// defaults, blending a layer over the layers below (override or additive),
// and making values relative to a reference pose. Each has a full form, a
// float-only form and, where the playables need it, a form for one TQS
// triple (the root transform). Bools and triggers are never blended.
// Rotations are sign-aligned to the running sum and normalised linearly.

#include <cstddef>
#include <cstdint>

#include "Runtime/Animation/Director/ValueArrayOperations.h"
#include "Runtime/Animation/Director/ValueBindings.h"

struct TransformRotationRun;

namespace kinetra
{
void ValueArrayAccumulate(const ValueArray& src, const ValueArrayMask& srcMask, ValueArray& dst,
                          ValueArrayMask& dstWritten, ValueArrayWeight& weights, float w);
// ValueArrayAccumulate of the values a clip's samples give through its index maps, read from the samples
// directly: positions, quaternion rotations, scales, floats and integers (Euler curves are not read).
void ValueArrayAccumulateSamples(const float* samples, const ClipBindings& bindings, ValueArray& dst,
                                 ValueArrayMask& dstWritten, ValueArrayWeight& weights, float w);
// ValueArrayAccumulateSamples of a sample interpolated between two rows of a dense clip, the rows read directly:
// every mapped curve must lie in the rows.
void ValueArrayAccumulateDenseRows(const float* first, const float* second, float fraction,
                                   const ClipBindings& bindings, ValueArray& dst, ValueArrayMask& dstWritten,
                                   ValueArrayWeight& weights, float w);
// Whether the bindings have curves for each of the rotations.
bool MapsEveryRotation(const ClipBindings& bindings, uint32_t rotationCount);
// One weighted dense clip sample as ValueArrayAccumulateDenseRows reads it.
struct DenseRowsSource
{
    const float* first;
    const float* second;
    float fraction;
    const ClipBindings* bindings;
    float weight;
    // MapsEveryRotation of the bindings for the values blended into. ValueArrayBlendDenseRowPair reads a pair that
    // shares one such quaternion map (the same array) without testing for rotations a row lacks.
    bool mapsEveryRotation = false;
};
// ValueArrayAccumulateDenseRows of first, then of second, in one pass over the rotations.
void ValueArrayAccumulateDenseRowPair(const DenseRowsSource& first, const DenseRowsSource& second, ValueArray& dst,
                                      ValueArrayMask& dstWritten, ValueArrayWeight& weights);
// ValueArrayAccumulateDenseRowPair into values nothing wrote yet, then ValueArrayApplyDefaults, each rotation
// completed as soon as it is summed.
void ValueArrayBlendDenseRowPair(const DenseRowsSource& first, const DenseRowsSource& second,
                                 const ValueArray* defaults, ValueArray& dst, ValueArrayMask& dstWritten,
                                 ValueArrayWeight& weights);
// The rotations a pair blend writes, with their flags and weights: found once for values that stay where they are.
struct DenseRotationPairTarget
{
    math::float4* rotations;
    bool* written;
    float* weights;
    // As wide as an address, so that the four rotations of a step are found from one index.
    size_t count;
};
DenseRotationPairTarget FindDenseRotationPairTarget(ValueArray& dst, ValueArrayMask& dstWritten,
                                                   ValueArrayWeight& weights);
// The defaults' rotations, null without defaults.
inline const math::float4* DefaultRotations(const ValueArray* defaults)
{
    return defaults != nullptr ? defaults->m_QuaternionValues.Get() : nullptr;
}
// ValueArrayBlendDenseRowPair of the common rig, where what it decides was decided once: values of rotations alone,
// both rows read through one quaternion map (curves) that has every rotation.
void ValueArrayBlendDenseRotationPair(const DenseRowsSource& first, const DenseRowsSource& second,
                                      const int16_t* curves, const math::float4* defaultRotations,
                                      const DenseRotationPairTarget& target);
// Whether the run's bones follow the curves of a quaternion map with each of its rotations: its slots are every one
// of [firstSlot, firstSlot + count) and rotation i's is firstSlot + curves[i] / 4 (the bones made in the order the
// clip binds them), where that form is allowed. It holds while the run's find and the map do.
bool BonesFollowCurves(const TransformRotationRun& bones, const int16_t* curves);
// Off, BonesFollowCurves is false (the tests compare both ways).
void SetBonesFollowingCurvesAllowed(bool allowed);
// ValueArrayBlendDenseRotationPair that stores each rotation straight into the bones of a pose rig's run of
// target.count rotations, as the pose batch stores the values, rather than into the values (left as they were; the
// flags and weights are written): bit i set for each rotation i stored, for TransformPoseBatch::MarkRotationRunStored.
// Where the bones follow the curves (BonesFollowCurves), the blend goes over the span in order, reading neither the
// run's offsets nor the map unless the defaults complete the sum or some rotation is left as it was.
uint64_t ValueArrayBlendDenseRotationPairIntoBones(const DenseRowsSource& first, const DenseRowsSource& second,
                                                   const int16_t* curves, const math::float4* defaultRotations,
                                                   const DenseRotationPairTarget& target,
                                                   const TransformRotationRun& bones, bool bonesFollowCurves);
void ValueArrayAccumulateFloats(const ValueArray& src, const ValueArrayMask& srcMask, ValueArray& dst,
                                ValueArrayMask& dstWritten, ValueArrayWeight& weights, float w);
void ValueArrayAccumulateTQS(uint32_t positionIndex, uint32_t quaternionIndex, uint32_t scaleIndex, const ValueArray& src,
                             const ValueArrayMask& srcMask, ValueArray& dst, ValueArrayMask& dstWritten,
                             ValueArrayWeight& weights, float w);

// defaults may be null (additive evaluations): flagged quaternions are still normalised.
void ValueArrayApplyDefaults(const ValueArray* defaults, const ValueArrayMask& dstWritten, const ValueArrayWeight& weights,
                             ValueArray& dst);
void ValueArrayApplyDefaultsFloats(const ValueArray* defaults, const ValueArrayMask& dstWritten,
                                   const ValueArrayWeight& weights, ValueArray& dst);
void ValueArrayApplyDefaultsTQS(uint32_t positionIndex, uint32_t quaternionIndex, uint32_t scaleIndex,
                                const ValueArray* defaults, const ValueArrayMask& dstWritten,
                                const ValueArrayWeight& weights, ValueArray& dst);

void ValueArrayBlendLayer(const ValueArray& defaults, const ValueArray& src, const ValueArrayMask& srcMask, bool additive,
                          ValueArray& dst, ValueArrayMask& dstWritten, float w);
void ValueArrayBlendLayerFloats(const ValueArray& defaults, const ValueArray& src, const ValueArrayMask& srcMask,
                                bool additive, ValueArray& dst, ValueArrayMask& dstWritten, float w);
void ValueArrayBlendLayerTQS(uint32_t positionIndex, uint32_t quaternionIndex, uint32_t scaleIndex,
                             const ValueArray& defaults, const ValueArray& src, const ValueArrayMask& srcMask,
                             bool additive, ValueArray& dst, float w, ValueArrayMask& dstWritten);

void ValueArraySubtract(const ValueArray& reference, const ValueArrayMask& mask, ValueArray& dst);
void ValueArraySubtractFloats(const ValueArray& reference, const ValueArrayMask& mask, ValueArray& dst);
void ValueArraySubtractTQS(uint32_t positionIndex, uint32_t quaternionIndex, uint32_t scaleIndex,
                           const math::xform& reference, ValueArray& dst);

void ValueArrayAddDelta(const ValueArray& a, const ValueArray& b, const ValueArrayMask& mask, ValueArray& dst, float w);
void ValueArrayAddDeltaFloats(const ValueArray& a, const ValueArray& b, const ValueArrayMask& mask, ValueArray& dst,
                              float w);
void ValueArrayAddDeltaTQS(uint32_t positionIndex, uint32_t quaternionIndex, uint32_t scaleIndex, const math::xform& a,
                           const math::xform& b, ValueArray& dst, float w);
}
