#pragma once

// The arithmetic by which the animator's playables combine value arrays: a
// mixer's weighted accumulation, completing a partly weighted result with
// defaults, blending a layer over the layers below (override or additive),
// and making values relative to a reference pose. Each has a full form, a
// float-only form and, where the playables need it, a form for one TQS
// triple (the root transform). Bools and triggers are never blended.
// Rotations are sign-aligned to the running sum and normalised linearly.

#include <cstdint>

#include "Runtime/Animation/Director/ValueArrayOperations.h"

namespace kinetra
{
void ValueArrayAccumulate(const ValueArray& src, const ValueArrayMask& srcMask, ValueArray& dst,
                          ValueArrayMask& dstWritten, ValueArrayWeight& weights, float w);
// A source's curve index for each value it writes (-1 where it writes none; a null map writes none of that type).
struct ValueArraySampleMap
{
    const int16_t* positions = nullptr;
    const int16_t* quaternions = nullptr;
    const int16_t* scales = nullptr;
    const int16_t* floats = nullptr;
    const int16_t* discretes = nullptr;
};
// ValueArrayAccumulate of the values a source would write from its curve samples, taken from the samples
// directly.
void ValueArrayAccumulateSamples(const float* samples, const ValueArraySampleMap& map, ValueArray& dst,
                                 ValueArrayMask& dstWritten, ValueArrayWeight& weights, float w);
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
