/*
 * Combines arrays of animation values by weight. Inputs are accumulated one after another, with a
 * written flag and a weight kept beside each value; a defaults pass then adds the share missing up
 * to weight 1 and normalises the rotations. Layers go on top by override or addition, and
 * reference poses can be subtracted or scaled differences added. Inputs are value arrays or rows
 * of clip curves, and a pair of dense rows has a path for four rotations at a time that must match
 * the single steps bit for bit. Written flags must be clear before the first input, and defaults
 * run once after the last.
 */
#include "Runtime/Animation/Director/ValueArrayBlend.h"

#include <cmath>
#include <cstring>

#include "Runtime/Math/Simd/Float4.h"
#include "Runtime/Objects/Transform/TransformRotationStore.h"

namespace kinetra
{
namespace
{
// Four lanes of a 16-byte slot in one vector register (positions and scales carry their fourth lane along); its
// arithmetic is lane by lane, as four scalar steps would be.
using Lanes = Float4;

// Copying the bytes puts no alignment or aliasing demands on the slot. The assertion rejects a
// type that is not exactly four floats wide, for which the copy would read past its end.
template<typename T>
Lanes Load(const T& slot)
{
    static_assert(sizeof(T) == sizeof(Lanes));
    Lanes lanes;
    std::memcpy(&lanes, &slot, sizeof(Lanes));
    return lanes;
}

// Writes all sixteen bytes, so the fourth lane of a position or scale is replaced along with x, y
// and z.
template<typename T>
void Store(T& slot, const Lanes& lanes)
{
    std::memcpy(static_cast<void*>(&slot), &lanes, sizeof(Lanes));
}

// x, y and z of a transform part (its fourth lane means nothing).
Lanes LoadXYZ(const math::float3& value)
{
    // With 0 in the fourth lane, adding or subtracting the result leaves the fourth lane of the
    // value it is applied to unchanged.
    return Lanes{value.x, value.y, value.z, 0.0f};
}

// The per-value steps of the blend loops are inlined: each runs for every value of a rig every frame.
[[gnu::always_inline]] inline float Dot(const Lanes& a, const Lanes& b)
{
    // The products are added in the order x, y, z, w. The four-rotation Dot below adds in the same
    // order; changing one alone would make their last bits differ.
    const Lanes products = a * b;
    return products[0] + products[1] + products[2] + products[3];
}

// p negated when its dot product with q has the sign bit set (negative or -0).
[[gnu::always_inline]] inline Lanes AlignTo(const Lanes& p, const Lanes& q)
{
    // Testing the sign bit and not "less than zero" matters against a cleared sum, where the dot
    // product is a zero that may be -0. The four-rotation form flips by the same bit, so both
    // treat that case alike.
    return std::signbit(Dot(p, q)) ? -p : p;
}

// The length must not be zero: for a zero quaternion the factor is infinite and the products are
// not numbers.
[[gnu::always_inline]] inline Lanes Normalize(const Lanes& q)
{
    return q * (1.0f / std::sqrt(Dot(q, q)));
}

// Hamilton product: b applied first.
Lanes Multiply(const Lanes& a, const Lanes& b)
{
    return Lanes{a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1],
                 a[3] * b[1] + a[1] * b[3] + a[2] * b[0] - a[0] * b[2],
                 a[3] * b[2] + a[2] * b[3] + a[0] * b[1] - a[1] * b[0],
                 a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
}

// For a unit quaternion this is the inverse rotation, which the subtract and delta steps below
// depend on.
Lanes Conjugate(const Lanes& q)
{
    return Lanes{-q[0], -q[1], -q[2], q[3]};
}

// The rotation q scaled towards identity by w.
Lanes Weighted(const Lanes& q, float w)
{
    // Shrinking the vector part scales the tangent of the half angle, not the angle itself. A 90
    // degree turn at w = 0.5 has the tangent 1 cut to 0.5 and becomes about 53 degrees; w = 1
    // gives the whole turn.
    return Normalize(Lanes{w * q[0], w * q[1], w * q[2], q[3]});
}

// One entry of each operation, shared by the full and the TQS forms ----------

template<typename T>
void AccumulateVector(const T& src, T& dst, bool& written, float& weight, float w)
{
    // The first input clears the value and its weight, so whatever the arrays held before does not
    // matter as long as the written flag was clear. For example, 4 at weight 0.25 and 8 at 0.5
    // give the sum 5 with weight 0.75.
    if (!written)
    {
        weight = 0.0f;
        Store(dst, Lanes{0.0f, 0.0f, 0.0f, 0.0f});
        written = true;
    }
    weight += w;
    Store(dst, Load(dst) + Load(src) * w);
}

// As AccumulateVector, but each input is first brought to the same side as the sum. q and -q are
// the same rotation and would cancel if added as they are. The sum is not of unit length until
// DefaultQuaternion has run.
[[gnu::always_inline]] inline void AccumulateQuaternion(const math::float4& src, math::float4& dst, bool& written,
                                                         float& weight, float w)
{
    if (!written)
    {
        weight = 0.0f;
        Store(dst, Lanes{0.0f, 0.0f, 0.0f, 0.0f});
        written = true;
    }
    weight += w;
    const Lanes sum = Load(dst);
    Store(dst, sum + AlignTo(Load(src) * w, sum));
}

[[gnu::always_inline]] inline void AccumulateFloat(float src, float& dst, bool& written, float& weight, float w)
{
    if (!written)
    {
        weight = 0.0f;
        dst = 0.0f;
        written = true;
    }
    weight += w;
    dst += src * w;
}

// Completes a sum whose weights do not reach 1: a sum of 5 at weight 0.75 with a default of 2
// becomes 5 + 2 * 0.25 = 5.5. A weight above 1 is not scaled back.
template<typename T>
void DefaultVector(const T* defaults, float weight, T& dst)
{
    if (defaults != nullptr && weight < 1.0f)
        Store(dst, Load(dst) + Load(*defaults) * (1.0f - weight));
}

// Normalises even when there is no default or the weight is already full, because the sum of
// weighted rotations is not of unit length by itself.
[[gnu::always_inline]] inline void DefaultQuaternion(const math::float4* defaults, float weight, math::float4& dst)
{
    Lanes q = Load(dst);
    if (defaults != nullptr && weight < 1.0f)
        q = q + AlignTo(Load(*defaults) * (1.0f - weight), q);
    Store(dst, Normalize(q));
}

// Layers build on the result of the layers below, or on the default while nothing has been
// written. With base 2, source 6 and w = 0.25, an additive layer gives 3.5 and an override gives
// 3. The additive weight is not limited to 1.
template<typename T>
void LayerVector(const T& defaults, const T& src, bool additive, T& dst, bool& written, float w)
{
    const Lanes base = written ? Load(dst) : Load(defaults);
    const Lanes source = Load(src);
    Lanes result;
    if (additive)
        result = source * w + base;
    else if (w < 1.0f)
        result = base + (source - base) * w;
    else
        result = source;
    Store(dst, result);
    written = true;
}

// An additive rotation is multiplied on the right of the base, so it turns within the base's own
// axes. A partial override first brings the source to the base's side, so that it mixes along the
// shorter way; a full override copies the source as it is.
void LayerQuaternion(const math::float4& defaults, const math::float4& src, bool additive, math::float4& dst,
                     bool& written, float w)
{
    const Lanes base = written ? Load(dst) : Load(defaults);
    const Lanes source = Load(src);
    Lanes result;
    if (additive)
        result = Multiply(base, Weighted(source, w));
    else if (w < 1.0f)
        result = Normalize(base + (AlignTo(source, base) - base) * w);
    else
        result = source;
    Store(dst, result);
    written = true;
}

template<typename T>
void SubtractVector(const T& reference, T& dst)
{
    Store(dst, Load(dst) - Load(reference));
}

// Gives the rotation d for which reference * d is the old value. That is the order in which
// LayerQuaternion applies an additive rotation, so layering d at full weight over the reference
// gives the pose back, up to sign.
void SubtractQuaternion(const Lanes& reference, math::float4& dst)
{
    Store(dst, Normalize(Multiply(Conjugate(reference), Load(dst))));
}

// The delta is the turn that leads from b to a. It is scaled toward identity by w and applied on
// the right of the value, in the value's own axes.
void AddDeltaQuaternion(const Lanes& a, const Lanes& b, math::float4& dst, float w)
{
    const Lanes delta = Multiply(Conjugate(b), a);
    Store(dst, Normalize(Multiply(Load(dst), Weighted(delta, w))));
}

// Whole arrays ------------------------------------------------------------

template<typename T>
void AccumulateVectors(const OffsetPtr<T>& src, const OffsetPtr<bool>& srcMask, uint32_t count, const OffsetPtr<T>& dst,
                       const OffsetPtr<bool>& written, const OffsetPtr<float>& weights, float w)
{
    // Inputs whose mask is clear leave value, flag and weight alone, so a value that no input
    // provides stays unwritten.
    for (uint32_t i = 0; i < count; ++i)
        if (srcMask[i])
            AccumulateVector(src[i], dst[i], written[i], weights[i], w);
}

void AccumulateFloatArray(const ValueArray& src, const ValueArrayMask& srcMask, ValueArray& dst, ValueArrayMask& dstWritten,
                          ValueArrayWeight& weights, float w)
{
    const float* from = src.m_FloatValues.Get();
    const bool* provided = srcMask.m_FloatValues.Get();
    float* to = dst.m_FloatValues.Get();
    bool* written = dstWritten.m_FloatValues.Get();
    float* weight = weights.m_FloatValues.Get();
    // The destination's count drives the loop, so the source, the masks and the weights must reach
    // at least as far.
    for (uint32_t i = 0; i < dst.m_FloatCount; ++i)
        if (provided[i])
            AccumulateFloat(from[i], to[i], written[i], weight[i], w);
}

void AccumulateInt(int32_t src, int32_t& dst, bool& written, float& weight, float w)
{
    if (!written)
    {
        weight = -1.0f;
        dst = 0;
        written = true;
    }
    // The input with the greatest weight wins; on a tie the earlier one stays.
    if (weight < w)
    {
        weight = w;
        dst = src;
    }
}

// The defaults are read without a null test; both callers make that test first.
void ApplyFloatDefaults(const float* defaults, const ValueArrayMask& dstWritten, const ValueArrayWeight& weights,
                        ValueArray& dst)
{
    for (uint32_t i = 0; i < dst.m_FloatCount; ++i)
    {
        const float c = weights.m_FloatValues[i];
        if (dstWritten.m_FloatValues[i] && c < 1.0f)
            dst.m_FloatValues[i] += (1.0f - c) * defaults[i];
    }
}

// Four floats and their flags at a time.
using FloatLanes = float __attribute__((vector_size(16)));
using FlagLanes = int32_t __attribute__((vector_size(16)));

FloatLanes LoadFloats(const float* values)
{
    FloatLanes lanes;
    __builtin_memcpy(&lanes, values, sizeof(lanes));
    return lanes;
}

// All bits set in a lane whose flag is set.
FlagLanes LoadFlags(const bool* flags)
{
    // Each bool is widened to a 32-bit lane first, because the mask has to be as wide as the
    // floats it selects.
    const FlagLanes bytes = {flags[0], flags[1], flags[2], flags[3]};
    return bytes != 0;
}

// Treats four bools as one word. As each is stored as 0 or 1, the result holds valid bools again.
void OrFlags(bool* to, const bool* from)
{
    uint32_t a, b;
    __builtin_memcpy(&a, to, 4);
    __builtin_memcpy(&b, from, 4);
    a |= b;
    __builtin_memcpy(to, &a, 4);
}

// Picked once for a whole array and passed as a template argument, so the inner loops have no
// branch on the kind of layer.
enum class LayerMode
{
    kAdditive,
    kPartial,
    kFull
};

using ByteLanes = uint8_t __attribute__((vector_size(16)));

// Has to stay a multiple of 16, the step of AllProvidedAndWritten, which also makes it a multiple
// of the 4 floats blended at a time.
constexpr uint32_t kRunLength = 64;

// Whether every value of a run is both provided and already written (bools are 0 or 1).
bool AllProvidedAndWritten(const bool* provided, const bool* written)
{
    ByteLanes anyClear = {};
    for (uint32_t k = 0; k < kRunLength; k += sizeof(ByteLanes))
    {
        ByteLanes p, w;
        __builtin_memcpy(&p, provided + k, sizeof(p));
        __builtin_memcpy(&w, written + k, sizeof(w));
        // A byte becomes all ones where either flag is clear. The bytes are collected over the
        // whole run without leaving early, and one non-zero bit at the end means that the run is
        // not complete.
        anyClear |= (p & w) == 0;
    }
    uint64_t halves[2];
    __builtin_memcpy(halves, &anyClear, sizeof(halves));
    return (halves[0] | halves[1]) == 0;
}

// The same formulas in the same order as the scalar tail of BlendFloatLanes, so how a value is
// blended does not depend on where it falls in the array.
template<LayerMode Mode>
FloatLanes BlendLanes(FloatLanes source, FloatLanes base, float w, float keep)
{
    if constexpr (Mode == LayerMode::kAdditive)
        return source * w + base;
    else if constexpr (Mode == LayerMode::kPartial)
        return source * w + keep * base;
    else
        return source;
}

// Four values: each lane takes the layer's result where its source flag is set.
template<LayerMode Mode>
void BlendFourFloats(const float* from, const float* fallback, const bool* provided, float* to, bool* written, float w,
                     float keep)
{
    // The defaults are loaded for all four lanes even when none needs them, so that array must
    // cover the whole group. Lanes without a source value are written back with the bits they had.
    const FlagLanes take = LoadFlags(provided);
    const FloatLanes current = LoadFloats(to);
    const FloatLanes base = LoadFlags(written) ? current : LoadFloats(fallback);
    const FloatLanes result = BlendLanes<Mode>(LoadFloats(from), base, w, keep);
    const FloatLanes stored = take ? result : current;
    __builtin_memcpy(to, &stored, sizeof(stored));
    OrFlags(written, provided);
}

// One straight pass, a run of values at a time; a run whose values are all
// provided and all written already needs neither the flags nor the defaults.
template<LayerMode Mode>
void BlendFloatLanes(const float* from, const float* fallback, const bool* provided, float* to, bool* written,
                     uint32_t count, float w)
{
    // Three stages take the array in turn: 150 floats go as two runs of 64, five groups of four up
    // to 147, and 148 and 149 one by one.
    const float keep = 1.0f - w;
    uint32_t i = 0;
    for (; i + kRunLength <= count; i += kRunLength)
    {
        if (AllProvidedAndWritten(provided + i, written + i))
        {
            for (uint32_t k = i; k < i + kRunLength; k += 4)
            {
                const FloatLanes result = BlendLanes<Mode>(LoadFloats(from + k), LoadFloats(to + k), w, keep);
                __builtin_memcpy(to + k, &result, sizeof(result));
            }
            continue;
        }
        for (uint32_t k = i; k < i + kRunLength; k += 4)
            BlendFourFloats<Mode>(from + k, fallback + k, provided + k, to + k, written + k, w, keep);
    }
    for (; i + 4 <= count; i += 4)
    {
        uint32_t p, d;
        __builtin_memcpy(&p, provided + i, 4);
        __builtin_memcpy(&d, written + i, 4);
        // Both words must have all four flags set for the short way: each set flag is a byte of 1,
        // so the combined word is then exactly 0x01010101.
        if ((p & d) == 0x01010101u)
        {
            const FloatLanes result = BlendLanes<Mode>(LoadFloats(from + i), LoadFloats(to + i), w, keep);
            __builtin_memcpy(to + i, &result, sizeof(result));
        }
        else
        {
            BlendFourFloats<Mode>(from + i, fallback + i, provided + i, to + i, written + i, w, keep);
        }
    }
    for (; i < count; ++i)
    {
        // A value the layer does not provide keeps both its number and its written flag.
        if (!provided[i])
            continue;
        const float base = written[i] ? to[i] : fallback[i];
        if constexpr (Mode == LayerMode::kAdditive)
            to[i] = from[i] * w + base;
        else if constexpr (Mode == LayerMode::kPartial)
            to[i] = from[i] * w + keep * base;
        else
            to[i] = from[i];
        written[i] = true;
    }
}

void BlendFloatLayer(const ValueArray& defaults, const ValueArray& src, const ValueArrayMask& srcMask, bool additive,
                     ValueArray& dst, ValueArrayMask& dstWritten, float w)
{
    const float* from = src.m_FloatValues.Get();
    const float* fallback = defaults.m_FloatValues.Get();
    const bool* provided = srcMask.m_FloatValues.Get();
    float* to = dst.m_FloatValues.Get();
    bool* written = dstWritten.m_FloatValues.Get();
    // Layers run over the source's count, while the accumulation runs over the destination's.
    const uint32_t count = src.m_FloatCount;
    // A weight that is not a number overrides like a full one.
    if (additive)
        BlendFloatLanes<LayerMode::kAdditive>(from, fallback, provided, to, written, count, w);
    else if (w < 1.0f)
        BlendFloatLanes<LayerMode::kPartial>(from, fallback, provided, to, written, count, w);
    else
        BlendFloatLanes<LayerMode::kFull>(from, fallback, provided, to, written, count, w);
}

void BlendInt(int32_t defaults, int32_t src, int32_t& dst, bool& written, float w)
{
    const int32_t base = written ? dst : defaults;
    // A layer's integer replaces the base when its weight is above one half; at exactly 0.5 the
    // base stays. Additive layers go by the same rule, as no sum is formed.
    const bool wins = w > 0.5f;
    dst = wins ? src : base;
    written = wins;
}
}

// Accumulation -------------------------------------------------------------

void ValueArrayAccumulate(const ValueArray& src, const ValueArrayMask& srcMask, ValueArray& dst,
                          ValueArrayMask& dstWritten, ValueArrayWeight& weights, float w)
{
    // Call once per input with the same destination, flags and weights. Until
    // ValueArrayApplyDefaults has run, the values are weighted sums and the rotations are not of
    // unit length.
    AccumulateVectors(src.m_PositionValues, srcMask.m_PositionValues, dst.m_PositionCount, dst.m_PositionValues,
                      dstWritten.m_PositionValues, weights.m_PositionValues, w);
    // Through plain pointers: the stores would otherwise make every offset pointer be read again.
    const math::float4* from = src.m_QuaternionValues.Get();
    const bool* provided = srcMask.m_QuaternionValues.Get();
    math::float4* to = dst.m_QuaternionValues.Get();
    bool* written = dstWritten.m_QuaternionValues.Get();
    float* weight = weights.m_QuaternionValues.Get();
    for (uint32_t i = 0, count = dst.m_QuaternionCount; i < count; ++i)
        if (provided[i])
            AccumulateQuaternion(from[i], to[i], written[i], weight[i], w);
    AccumulateVectors(src.m_ScaleValues, srcMask.m_ScaleValues, dst.m_ScaleCount, dst.m_ScaleValues,
                      dstWritten.m_ScaleValues, weights.m_ScaleValues, w);
    AccumulateFloatArray(src, srcMask, dst, dstWritten, weights, w);
    // Integers are settled here, since the greatest weight decides; the defaults pass does not
    // touch them.
    for (uint32_t i = 0; i < dst.m_IntCount; ++i)
        if (srcMask.m_IntValues[i])
            AccumulateInt(src.m_IntValues[i], dst.m_IntValues[i], dstWritten.m_IntValues[i], weights.m_IntValues[i], w);
}

namespace
{
// Four consecutive curves, at any alignment.
[[gnu::always_inline]] inline Lanes LoadFour(const float* curves)
{
    Lanes lanes;
    std::memcpy(&lanes, curves, sizeof(Lanes));
    return lanes;
}

// The curves of one clip sample, read from a sampled row.
struct SampledRow
{
    // Points into the caller's row, which must stay in place while this is used. Curve numbers are
    // not checked against the row's length.
    const float* samples;

    [[gnu::always_inline]] float One(int16_t curve) const { return samples[curve]; }
    [[gnu::always_inline]] Lanes Three(int16_t curve) const
    {
        // Reads exactly three floats, since a vector load of four could run past the end of the
        // row when the last curves are a position or a scale.
        const float* v = samples + curve;
        return Lanes{v[0], v[1], v[2], 0.0f};
    }
    [[gnu::always_inline]] Lanes Four(int16_t curve) const { return LoadFour(samples + curve); }
};

// The curves of one clip sample, interpolated between two dense rows as the dense sampling does.
struct InterpolatedRows
{
    // Both rows use the same curve numbering. Fraction 0 gives the first row: curve values 2 and 6
    // at 0.25 give 3.
    const float* first;
    const float* second;
    float fraction;

    [[gnu::always_inline]] float One(int32_t curve) const
    {
        return first[curve] + fraction * (second[curve] - first[curve]);
    }
    [[gnu::always_inline]] Lanes Three(int32_t curve) const
    {
        const float* a = first + curve;
        const float* b = second + curve;
        const Lanes from{a[0], a[1], a[2], 0.0f};
        return from + fraction * (Lanes{b[0], b[1], b[2], 0.0f} - from);
    }
    [[gnu::always_inline]] Lanes Four(int32_t curve) const
    {
        // A rotation is interpolated component by component and not normalised here; that is left
        // to the step which completes the sum.
        const Lanes from = LoadFour(first + curve);
        return from + fraction * (LoadFour(second + curve) - from);
    }
};

// Every value but the rotations, whose loop AccumulateRotations and AccumulateRotationPair share.
template<typename Row>
void AccumulateRowExceptRotations(const Row& row, const ClipBindings& bindings, ValueArray& dst,
                                  ValueArrayMask& dstWritten, ValueArrayWeight& weights, float w)
{
    // A missing map means that the clip has no values of that kind, and a negative entry that it
    // lacks this one. Neither sets a written flag.
    if (bindings.m_PositionMap != nullptr)
        for (uint32_t i = 0; i < dst.m_PositionCount; ++i)
            if (const int16_t curve = bindings.m_PositionMap[i]; curve >= 0)
            {
                math::float3 p;
                Store(p, row.Three(curve));
                AccumulateVector(p, dst.m_PositionValues[i], dstWritten.m_PositionValues[i],
                                 weights.m_PositionValues[i], w);
            }
    if (bindings.m_ScaleMap != nullptr)
        for (uint32_t i = 0; i < dst.m_ScaleCount; ++i)
            if (const int16_t curve = bindings.m_ScaleMap[i]; curve >= 0)
            {
                math::float3 v;
                Store(v, row.Three(curve));
                AccumulateVector(v, dst.m_ScaleValues[i], dstWritten.m_ScaleValues[i], weights.m_ScaleValues[i], w);
            }
    if (bindings.m_FloatMap != nullptr)
        for (uint32_t i = 0; i < dst.m_FloatCount; ++i)
            if (const int16_t curve = bindings.m_FloatMap[i]; curve >= 0)
                AccumulateFloat(row.One(curve), dst.m_FloatValues[i], dstWritten.m_FloatValues[i],
                                weights.m_FloatValues[i], w);
    // Discrete curves are stored as floats and cut toward zero, so 2.9 counts as 2. The reference
    // table in the bindings is not read on this path; the curve value itself is the integer.
    if (bindings.m_DiscreteMap != nullptr)
        for (uint32_t i = 0; i < dst.m_IntCount; ++i)
            if (const int16_t curve = bindings.m_DiscreteMap[i]; curve >= 0)
                AccumulateInt(int32_t(row.One(curve)), dst.m_IntValues[i], dstWritten.m_IntValues[i],
                              weights.m_IntValues[i], w);
}

template<typename Row>
void AccumulateRotations(const Row& row, const ClipBindings& bindings, ValueArray& dst, ValueArrayMask& dstWritten,
                         ValueArrayWeight& weights, float w)
{
    // Rotations on the row path come from the quaternion map alone; the Euler map of the bindings
    // is not read.
    if (bindings.m_QuaternionMap == nullptr)
        return;
    // Through plain pointers, as in ValueArrayAccumulate.
    math::float4* to = dst.m_QuaternionValues.Get();
    bool* written = dstWritten.m_QuaternionValues.Get();
    float* weight = weights.m_QuaternionValues.Get();
    const int16_t* curves = bindings.m_QuaternionMap;
    for (uint32_t i = 0, count = dst.m_QuaternionCount; i < count; ++i)
        if (const int16_t curve = curves[i]; curve >= 0)
        {
            math::float4 q;
            Store(q, row.Four(curve));
            AccumulateQuaternion(q, to[i], written[i], weight[i], w);
        }
}

template<typename Row>
void AccumulateRow(const Row& row, const ClipBindings& bindings, ValueArray& dst, ValueArrayMask& dstWritten,
                   ValueArrayWeight& weights, float w)
{
    // The two calls touch separate arrays, so their order does not affect the result.
    AccumulateRowExceptRotations(row, bindings, dst, dstWritten, weights, w);
    AccumulateRotations(row, bindings, dst, dstWritten, weights, w);
}

// A rotation only one row of a pair has takes the one-row step.
[[gnu::always_inline]] inline void AccumulateEitherRow(const InterpolatedRows& first, int32_t a, float firstWeight,
                                                        const InterpolatedRows& second, int32_t b, float secondWeight,
                                                        math::float4& to, bool& written, float& weight)
{
    math::float4 q;
    // The first row goes in before the second, since the alignment of each input depends on the
    // sum so far. If neither row has the rotation, nothing is written.
    if (a >= 0)
        Store(q, first.Four(a)), AccumulateQuaternion(q, to, written, weight, firstWeight);
    if (b >= 0)
        Store(q, second.Four(b)), AccumulateQuaternion(q, to, written, weight, secondWeight);
}

// Both rows' rotations in one pass, the first's contribution before the second's as two passes would add them.
void AccumulateRotationPair(const InterpolatedRows& first, const int16_t* firstCurves, float firstWeight,
                            const InterpolatedRows& second, const int16_t* secondCurves, float secondWeight,
                            ValueArray& dst, ValueArrayMask& dstWritten, ValueArrayWeight& weights)
{
    math::float4* to = dst.m_QuaternionValues.Get();
    bool* written = dstWritten.m_QuaternionValues.Get();
    float* weight = weights.m_QuaternionValues.Get();
    for (uint32_t i = 0, count = dst.m_QuaternionCount; i < count; ++i)
    {
        // Both maps are read without a null test; the caller takes the two-pass way when either is
        // missing.
        const int16_t a = firstCurves[i], b = secondCurves[i];
        if (a < 0 || b < 0)
        {
            AccumulateEitherRow(first, a, firstWeight, second, b, secondWeight, to[i], written[i], weight[i]);
            continue;
        }
        Lanes sum = written[i] ? Load(to[i]) : Lanes{0.0f, 0.0f, 0.0f, 0.0f};
        // The first weight is added here and the second further down, in the order two separate
        // passes would use, so that rounding comes out the same.
        const float total = (written[i] ? weight[i] : 0.0f) + firstWeight;
        sum = sum + AlignTo(first.Four(a) * firstWeight, sum);
        sum = sum + AlignTo(second.Four(b) * secondWeight, sum);
        Store(to[i], sum);
        weight[i] = total + secondWeight;
        written[i] = true;
    }
}

// Four rotations with one component a register: lane k of x, y, z and w is the k-th rotation. Each step below is
// the step of the same name on one rotation, done for four in the same order of operations, so its results are
// bit for bit those of four single steps.
struct FourRotations
{
    Lanes x, y, z, w;
};

// Rows to columns; the same call turns them back.
[[gnu::always_inline]] inline FourRotations Transpose(const Lanes& a, const Lanes& b, const Lanes& c, const Lanes& d)
{
    FourRotations columns{a, b, c, d};
    TransposeFloat4(columns.x, columns.y, columns.z, columns.w);
    return columns;
}

// Dot, added in its order: x, y, z, then w.
[[gnu::always_inline]] inline Lanes Dot(const FourRotations& a, const FourRotations& b)
{
    // The brackets fix the order of the additions; regrouping them would break the bit-for-bit
    // match with the single form.
    return ((a.x * b.x + a.y * b.y) + a.z * b.z) + a.w * b.w;
}

[[gnu::always_inline]] inline FourRotations operator+(const FourRotations& a, const FourRotations& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}

// AlignTo: each rotation of p negated (its sign bits flipped) where its dot product with q has the sign bit set.
[[gnu::always_inline]] inline FourRotations AlignTo(const FourRotations& p, const FourRotations& q)
{
    // Keeps just the sign bit of each rotation's dot product. XOR with it negates all four
    // components of the rotations whose bit is set and leaves the others unchanged.
    const Int4 flip = reinterpret_cast<Int4>(Dot(p, q)) & Int4{INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};
    const auto flipped = [&](const Lanes& lanes) { return reinterpret_cast<Lanes>(reinterpret_cast<Int4>(lanes) ^ flip); };
    return {flipped(p.x), flipped(p.y), flipped(p.z), flipped(p.w)};
}

// Normalize: each rotation times 1 over the root of its dot product with itself.
[[gnu::always_inline]] inline FourRotations Normalize(const FourRotations& q)
{
    const Lanes length2 = Dot(q, q);
    // A full division and square root as in the single form; an approximate reciprocal root would
    // be quicker but would not give the same bits.
    const Lanes scale = Lanes{1.0f, 1.0f, 1.0f, 1.0f} / SqrtFloat4(length2);
    return {q.x * scale, q.y * scale, q.z * scale, q.w * scale};
}

// Where the rotation curves of a pair's rows lie: each row through its own quaternion map, -1 where it has none...
struct TwoRotationMaps
{
    const int16_t* first;
    const int16_t* second;

    [[gnu::always_inline]] int32_t Curve(int row, size_t i) const { return (row == 0 ? first : second)[i]; }
    // An OR of signed numbers is negative as soon as one of them is, so one comparison tests both
    // maps: 12 | -1 is -1.
    [[gnu::always_inline]] bool BothHave(size_t i) const { return (first[i] | second[i]) >= 0; }
    [[gnu::always_inline]] bool BothHaveFour(size_t at) const
    {
        return (first[at] | first[at + 1] | first[at + 2] | first[at + 3] | second[at] | second[at + 1] |
                second[at + 2] | second[at + 3]) >= 0;
    }
};

// ...or both through one map that has every rotation.
struct OneFullRotationMap
{
    // Valid only when no entry is negative, because BothHave answers true without looking. Callers
    // establish that beforehand, as MapsEveryRotation does.
    const int16_t* curves;

    [[gnu::always_inline]] int32_t Curve(int, size_t i) const { return curves[i]; }
    [[gnu::always_inline]] static bool BothHave(size_t) { return true; }
    [[gnu::always_inline]] static bool BothHaveFour(size_t) { return true; }
};

// ...or both with rotation i the four curves from 4i on, read with no map.
struct RotationsInCurveOrder
{
    // Rotation 0 is read from curves 0 to 3 and rotation 2 from curves 8 to 11. The row must
    // therefore hold four times as many curves as there are rotations.
    [[gnu::always_inline]] static int32_t Curve(int, size_t i) { return int32_t(i * 4); }
    [[gnu::always_inline]] static bool BothHave(size_t) { return true; }
    [[gnu::always_inline]] static bool BothHaveFour(size_t) { return true; }
};

// Shared by the whole process and not synchronised, so it should be changed only while no other
// thread is asking BonesFollowCurves.
bool s_BonesFollowingCurvesAllowed = true;

// The four rotations of a row from at on, each scaled by the weight, as columns.
template<typename RotationMaps>
[[gnu::always_inline]] inline FourRotations WeightedColumns(const InterpolatedRows& rows, const RotationMaps& maps,
                                                            int row, size_t at, const Lanes& weight)
{
    // The weight is applied before the turn to columns, while each register still holds one
    // rotation, as the single step does it.
    return Transpose(rows.Four(maps.Curve(row, at)) * weight, rows.Four(maps.Curve(row, at + 1)) * weight,
                     rows.Four(maps.Curve(row, at + 2)) * weight, rows.Four(maps.Curve(row, at + 3)) * weight);
}

// Where a pair blend puts its rotations: into the values...
struct IntoValues
{
    math::float4* to;

    [[gnu::always_inline]] void Four(size_t i, const FourRotations& normalized)
    {
        // Turns the columns back, so that each register holds one whole rotation to store.
        const FourRotations rows = Transpose(normalized.x, normalized.y, normalized.z, normalized.w);
        Store(to[i], rows.x), Store(to[i + 1], rows.y), Store(to[i + 2], rows.z), Store(to[i + 3], rows.w);
    }
    [[gnu::always_inline]] void One(size_t i, const Lanes& normalized) { Store(to[i], normalized); }
};

// ...or straight into the bones, as the pose batch stores the values, gathering which were stored (rotation i the
// run's i or, in span order, the span's i). The fours are held until the blend is done and stored in a loop of their
// own (Finish): within the blend's steps each store would wait on its rotation's normalising, one step after
// another. A copy of the run: the stores could alias the caller's.
template<bool kSpanOrder>
struct IntoBones
{
    // Leaves held as it is: only what the blend fills is read.
    explicit IntoBones(const TransformRotationRun& run) : bones(run) {}

    const TransformRotationRun bones;
    // Bit i tells that rotation i was stored, which limits a run to 64 rotations.
    uint64_t stored = 0;
    FourRotations held[TransformRotationRun::kMostRotations / 4];

    // Dividing by 4 needs i to be a multiple of 4. That holds for maps that have every rotation,
    // where the blend advances from 0 in fours; with TwoRotationMaps a gap could shift the groups,
    // so that map is not paired with this sink.
    [[gnu::always_inline]] void Four(size_t i, const FourRotations& normalized) { held[i / 4] = normalized; }
    [[gnu::always_inline]] void One(size_t i, const Lanes& normalized)
    {
        // The one to three rotations left after the last group of four come this way and are
        // stored at once.
        stored |= uint64_t(StoreRotationIfChanged(bones.template At<kSpanOrder>(i),
                                                  reinterpret_cast<const float*>(&normalized)))
                  << i;
    }
    [[gnu::always_inline]] void Finish()
    {
        // Walks the same groups as the blend did, so the run's count must equal the target's;
        // otherwise slots of held that were not filled would be read. Must be called before stored
        // is used.
        for (size_t i = 0; i + 4 <= bones.count; i += 4)
        {
            const FourRotations& q = held[i / 4];
            stored |= uint64_t(bones.template StoreFour<kSpanOrder>(i, q.x, q.y, q.z, q.w)) << i;
        }
    }
};

// AccumulateRotationPair over rotations nothing wrote yet, each completed at once as DefaultQuaternion completes it,
// the rotations given to the sink.
template<typename RotationMaps, typename Sink>
[[gnu::always_inline]] inline void BlendRotationPair(const DenseRowsSource& firstSource,
                                                     const DenseRowsSource& secondSource, const RotationMaps& maps,
                                                     const math::float4* defaultRotations,
                                                     const DenseRotationPairTarget& target, Sink& sink)
{
    // The written flags must be clear on entry. Where both rows have a rotation, value, weight and
    // flag are overwritten without looking at them; where one row is missing, the flag decides
    // whether the sum starts from zero.
    const InterpolatedRows first{firstSource.first, firstSource.second, firstSource.fraction};
    const InterpolatedRows second{secondSource.first, secondSource.second, secondSource.fraction};
    const float firstWeight = firstSource.weight, secondWeight = secondSource.weight;
    math::float4* to = target.rotations;
    bool* written = target.written;
    float* weight = target.weights;
    // What every rotation both rows have takes, the default's share included, set once.
    const float total = firstWeight + secondWeight;
    // Decided once, as every rotation both rows have gets the same total. Weights 0.25 and 0.5
    // leave 0.25 for the default.
    const bool completes = defaultRotations != nullptr && total < 1.0f;
    const float missing = 1.0f - total;
    const Lanes firstLanes{firstWeight, firstWeight, firstWeight, firstWeight};
    const Lanes secondLanes{secondWeight, secondWeight, secondWeight, secondWeight};
    const Lanes missingLanes{missing, missing, missing, missing};
    const Lanes totalLanes{total, total, total, total};
    // Four true flags (bools are 0 or 1) in one word, stored as an immediate.
    constexpr uint32_t kFourWritten = 0x01010101u;
    const size_t count = target.count;
    for (size_t i = 0; i < count;)
    {
        if (i + 4 <= count && maps.BothHaveFour(i))
        {
            // Starting from zero repeats what the single steps do on a cleared value, including
            // the sign test against a zero sum, and keeps the bits equal.
            const FourRotations zero{};
            FourRotations sum = zero + AlignTo(WeightedColumns(first, maps, 0, i, firstLanes), zero);
            sum = sum + AlignTo(WeightedColumns(second, maps, 1, i, secondLanes), sum);
            // The default is aligned to the sum of both rows, not to either one, as
            // DefaultQuaternion does after two accumulations.
            if (completes)
                sum = sum + AlignTo(Transpose(Load(defaultRotations[i]) * missingLanes,
                                              Load(defaultRotations[i + 1]) * missingLanes,
                                              Load(defaultRotations[i + 2]) * missingLanes,
                                              Load(defaultRotations[i + 3]) * missingLanes),
                                    sum);
            sink.Four(i, Normalize(sum));
            // Four weights and four flags, each set in one store.
            std::memcpy(weight + i, &totalLanes, sizeof(totalLanes));
            std::memcpy(written + i, &kFourWritten, sizeof(kFourWritten));
            i += 4;
            continue;
        }
        const int32_t a = maps.Curve(0, i), b = maps.Curve(1, i);
        // Reached only with TwoRotationMaps. The result goes straight to the target and not
        // through the sink, and it is completed with its own weight, which here is that of one
        // row. If neither row has the rotation, the flag stays clear and the old value is left
        // alone.
        if (!maps.BothHave(i))
        {
            AccumulateEitherRow(first, a, firstWeight, second, b, secondWeight, to[i], written[i], weight[i]);
            if (written[i])
                DefaultQuaternion(defaultRotations != nullptr ? &defaultRotations[i] : nullptr, weight[i], to[i]);
            ++i;
            continue;
        }
        // A rotation both rows have but which does not fit into a group of four: near the end of
        // the array, or close to a gap in one of the maps.
        Lanes sum = Lanes{0.0f, 0.0f, 0.0f, 0.0f};
        sum = sum + AlignTo(first.Four(a) * firstLanes, sum);
        sum = sum + AlignTo(second.Four(b) * secondLanes, sum);
        if (completes)
            sum = sum + AlignTo(Load(defaultRotations[i]) * missingLanes, sum);
        sink.One(i, Normalize(sum));
        weight[i] = total;
        written[i] = true;
        ++i;
    }
}

// ValueArrayApplyDefaults of the positions, scales and floats.
void ApplyDefaultsExceptRotations(const ValueArray* defaults, const ValueArrayMask& dstWritten,
                                  const ValueArrayWeight& weights, ValueArray& dst)
{
    // Integers are left out, since one input was chosen for each and there is no missing share to
    // fill.
    for (uint32_t i = 0; i < dst.m_PositionCount; ++i)
        if (dstWritten.m_PositionValues[i])
            DefaultVector(defaults != nullptr ? &defaults->m_PositionValues[i] : nullptr, weights.m_PositionValues[i],
                          dst.m_PositionValues[i]);
    for (uint32_t i = 0; i < dst.m_ScaleCount; ++i)
        if (dstWritten.m_ScaleValues[i])
            DefaultVector(defaults != nullptr ? &defaults->m_ScaleValues[i] : nullptr, weights.m_ScaleValues[i],
                          dst.m_ScaleValues[i]);
    if (defaults != nullptr)
        ApplyFloatDefaults(defaults->m_FloatValues.Get(), dstWritten, weights, dst);
}
}

// Tells whether bone i lies in the span at the place its curve number gives, so that blending in
// curve order also walks the span in order. With firstSlot 10, a rotation at curve 8 must have its
// bone at slot 10 + 8 / 4 = 12. One bone elsewhere, or a curve that is not a multiple of 4, rules
// it out.
bool BonesFollowCurves(const TransformRotationRun& bones, const int16_t* curves)
{
    if (!s_BonesFollowingCurvesAllowed || bones.firstSlot == TransformRotationRun::kNoSpan)
        return false;
    for (uint32_t i = 0; i < bones.count; ++i)
        if (curves[i] < 0 || curves[i] % 4 != 0 ||
            bones.offsets[i] != (bones.firstSlot + uint32_t(curves[i] / 4)) * sizeof(TransformPose))
            return false;
    return true;
}

void SetBonesFollowingCurvesAllowed(bool allowed)
{
    s_BonesFollowingCurvesAllowed = allowed;
}

// Scans the whole map, and a single negative entry makes it false. A true result is what
// OneFullRotationMap needs. With no rotations at all, a map that exists still counts as complete.
bool MapsEveryRotation(const ClipBindings& bindings, uint32_t rotationCount)
{
    if (bindings.m_QuaternionMap == nullptr)
        return false;
    for (uint32_t i = 0; i < rotationCount; ++i)
        if (bindings.m_QuaternionMap[i] < 0)
            return false;
    return true;
}

void ValueArrayAccumulateSamples(const float* samples, const ClipBindings& bindings, ValueArray& dst,
                                 ValueArrayMask& dstWritten, ValueArrayWeight& weights, float w)
{
    AccumulateRow(SampledRow{samples}, bindings, dst, dstWritten, weights, w);
}

void ValueArrayAccumulateDenseRows(const float* first, const float* second, float fraction,
                                   const ClipBindings& bindings, ValueArray& dst, ValueArrayMask& dstWritten,
                                   ValueArrayWeight& weights, float w)
{
    AccumulateRow(InterpolatedRows{first, second, fraction}, bindings, dst, dstWritten, weights, w);
}

void ValueArrayAccumulateDenseRowPair(const DenseRowsSource& first, const DenseRowsSource& second, ValueArray& dst,
                                      ValueArrayMask& dstWritten, ValueArrayWeight& weights)
{
    const InterpolatedRows firstRows{first.first, first.second, first.fraction};
    const InterpolatedRows secondRows{second.first, second.second, second.fraction};
    // Everything but the rotations goes through in two passes, the first row completely before the
    // second, which also settles integer ties in favour of the first.
    AccumulateRowExceptRotations(firstRows, *first.bindings, dst, dstWritten, weights, first.weight);
    AccumulateRowExceptRotations(secondRows, *second.bindings, dst, dstWritten, weights, second.weight);
    // The joint loop reads both maps at every rotation, so a missing one sends each row through on
    // its own; the row without a map then adds nothing.
    if (first.bindings->m_QuaternionMap == nullptr || second.bindings->m_QuaternionMap == nullptr)
    {
        AccumulateRotations(firstRows, *first.bindings, dst, dstWritten, weights, first.weight);
        AccumulateRotations(secondRows, *second.bindings, dst, dstWritten, weights, second.weight);
        return;
    }
    AccumulateRotationPair(firstRows, first.bindings->m_QuaternionMap, first.weight, secondRows,
                           second.bindings->m_QuaternionMap, second.weight, dst, dstWritten, weights);
}

void ValueArrayBlendDenseRowPair(const DenseRowsSource& first, const DenseRowsSource& second,
                                 const ValueArray* defaults, ValueArray& dst, ValueArrayMask& dstWritten,
                                 ValueArrayWeight& weights)
{
    // Accumulates two rows and applies the defaults in one go, with the result of
    // ValueArrayAccumulateDenseRowPair followed by ValueArrayApplyDefaults. The destination must
    // be fresh, with clear written flags.
    const int16_t* firstMap = first.bindings->m_QuaternionMap;
    const int16_t* secondMap = second.bindings->m_QuaternionMap;
    // The test is for the same map in memory, not for equal contents. Two separate maps with equal
    // entries take the slower way, with the same result.
    const bool oneFullMap = firstMap == secondMap && first.mapsEveryRotation && second.mapsEveryRotation;
    // A rig of rotations alone has none of the other kinds to go through.
    const bool others = (dst.m_PositionCount | dst.m_ScaleCount | dst.m_FloatCount | dst.m_IntCount) != 0;
    if (firstMap == nullptr || secondMap == nullptr)
    {
        ValueArrayAccumulateDenseRowPair(first, second, dst, dstWritten, weights);
        ValueArrayApplyDefaults(defaults, dstWritten, weights, dst);
        return;
    }
    const DenseRotationPairTarget target = FindDenseRotationPairTarget(dst, dstWritten, weights);
    const math::float4* defaultRotations = DefaultRotations(defaults);
    if (others)
    {
        AccumulateRowExceptRotations(InterpolatedRows{first.first, first.second, first.fraction}, *first.bindings, dst,
                                     dstWritten, weights, first.weight);
        AccumulateRowExceptRotations(InterpolatedRows{second.first, second.second, second.fraction},
                                     *second.bindings, dst, dstWritten, weights, second.weight);
    }
    if (oneFullMap)
        ValueArrayBlendDenseRotationPair(first, second, firstMap, defaultRotations, target);
    else
    {
        IntoValues values{target.rotations};
        BlendRotationPair(first, second, TwoRotationMaps{firstMap, secondMap}, defaultRotations, target, values);
    }
    // Has to wait until both rows are in, because the default's share depends on the sum of their
    // weights. The rotations were already completed in the blend and must not be completed again.
    if (others)
        ApplyDefaultsExceptRotations(defaults, dstWritten, weights, dst);
}

DenseRotationPairTarget FindDenseRotationPairTarget(ValueArray& dst, ValueArrayMask& dstWritten,
                                                   ValueArrayWeight& weights)
{
    // The pointers lead into the caller's arrays; nothing is copied, so those arrays must stay in
    // place while the target is used.
    return {dst.m_QuaternionValues.Get(), dstWritten.m_QuaternionValues.Get(), weights.m_QuaternionValues.Get(),
            dst.m_QuaternionCount};
}

void ValueArrayBlendDenseRotationPair(const DenseRowsSource& first, const DenseRowsSource& second,
                                      const int16_t* curves, const math::float4* defaultRotations,
                                      const DenseRotationPairTarget& target)
{
    IntoValues values{target.rotations};
    BlendRotationPair(first, second, OneFullRotationMap{curves}, defaultRotations, target, values);
}

// Blends straight into the bones and returns a mask in which bit i belongs to rotation i. The
// target's flags and weights are set as usual, but its rotation values are not written, so they
// must not be read as the result.
uint64_t ValueArrayBlendDenseRotationPairIntoBones(const DenseRowsSource& first, const DenseRowsSource& second,
                                                   const int16_t* curves, const math::float4* defaultRotations,
                                                   const DenseRotationPairTarget& target,
                                                   const TransformRotationRun& bones, bool bonesFollowCurves)
{
    // In span order rotation i is the span's i, from curve 4i. Every rotation takes the same flag and weight; only
    // the defaults (read where they complete the sum) and the bits stored are by value, found through the curves.
    if (bonesFollowCurves && (defaultRotations == nullptr || first.weight + second.weight >= 1.0f))
    {
        IntoBones<true> into(bones);
        // No defaults are passed, since this branch is taken only when they would add nothing.
        // Passing them would also be out of step, as they are ordered by rotation and not by
        // curve.
        BlendRotationPair(first, second, RotationsInCurveOrder{}, nullptr, target, into);
        into.Finish();
        const size_t count = bones.count;
        // When every bit is set, their order makes no difference and the reordering can be
        // skipped. 64 is handled apart because shifting a 64-bit number by 64 is undefined; for 3
        // rotations the full mask is binary 111.
        if (into.stored == (count == 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1))
            return into.stored;
        uint64_t stored = 0;
        // Moves the bits from span order to rotation order: if rotation 0 is at curve 8, it was
        // blended as number 2, so bit 2 of the blend becomes bit 0 of the result.
        for (size_t i = 0; i < count; ++i)
            stored |= ((into.stored >> (curves[i] / 4)) & 1) << i;
        return stored;
    }
    IntoBones<false> into(bones);
    BlendRotationPair(first, second, OneFullRotationMap{curves}, defaultRotations, target, into);
    into.Finish();
    return into.stored;
}

void ValueArrayAccumulateFloats(const ValueArray& src, const ValueArrayMask& srcMask, ValueArray& dst,
                                ValueArrayMask& dstWritten, ValueArrayWeight& weights, float w)
{
    AccumulateFloatArray(src, srcMask, dst, dstWritten, weights, w);
}

void ValueArrayAccumulateTQS(uint32_t positionIndex, uint32_t quaternionIndex, uint32_t scaleIndex, const ValueArray& src,
                             const ValueArrayMask& srcMask, ValueArray& dst, ValueArrayMask& dstWritten,
                             ValueArrayWeight& weights, float w)
{
    // kNoValueIndex leaves that part out. Other indices are used without a range test, so they
    // must fit the arrays.
    if (positionIndex != kNoValueIndex && srcMask.m_PositionValues[positionIndex])
        AccumulateVector(src.m_PositionValues[positionIndex], dst.m_PositionValues[positionIndex],
                         dstWritten.m_PositionValues[positionIndex], weights.m_PositionValues[positionIndex], w);
    if (quaternionIndex != kNoValueIndex && srcMask.m_QuaternionValues[quaternionIndex])
        AccumulateQuaternion(src.m_QuaternionValues[quaternionIndex], dst.m_QuaternionValues[quaternionIndex],
                             dstWritten.m_QuaternionValues[quaternionIndex], weights.m_QuaternionValues[quaternionIndex], w);
    if (scaleIndex != kNoValueIndex && srcMask.m_ScaleValues[scaleIndex])
        AccumulateVector(src.m_ScaleValues[scaleIndex], dst.m_ScaleValues[scaleIndex], dstWritten.m_ScaleValues[scaleIndex],
                         weights.m_ScaleValues[scaleIndex], w);
}

// Defaults -------------------------------------------------------------------

void ValueArrayApplyDefaults(const ValueArray* defaults, const ValueArrayMask& dstWritten, const ValueArrayWeight& weights,
                             ValueArray& dst)
{
    // Through plain pointers, as in ValueArrayAccumulate.
    const math::float4* defaultRotations = defaults != nullptr ? defaults->m_QuaternionValues.Get() : nullptr;
    const bool* written = dstWritten.m_QuaternionValues.Get();
    const float* weight = weights.m_QuaternionValues.Get();
    math::float4* rotations = dst.m_QuaternionValues.Get();
    // Unwritten rotations are passed over, as they may hold leftovers that mean nothing. Run this
    // once per blend: the weights are not raised to 1, so a second run would add the default's
    // share again.
    for (uint32_t i = 0, count = dst.m_QuaternionCount; i < count; ++i)
        if (written[i])
            DefaultQuaternion(defaultRotations != nullptr ? &defaultRotations[i] : nullptr, weight[i], rotations[i]);
    ApplyDefaultsExceptRotations(defaults, dstWritten, weights, dst);
}

void ValueArrayApplyDefaultsFloats(const ValueArray* defaults, const ValueArrayMask& dstWritten,
                                   const ValueArrayWeight& weights, ValueArray& dst)
{
    // Without defaults there is nothing to do for floats, whereas rotations still need normalising
    // in the full form.
    if (defaults != nullptr)
        ApplyFloatDefaults(defaults->m_FloatValues.Get(), dstWritten, weights, dst);
}

void ValueArrayApplyDefaultsTQS(uint32_t positionIndex, uint32_t quaternionIndex, uint32_t scaleIndex,
                                const ValueArray* defaults, const ValueArrayMask& dstWritten,
                                const ValueArrayWeight& weights, ValueArray& dst)
{
    if (positionIndex != kNoValueIndex && dstWritten.m_PositionValues[positionIndex])
        DefaultVector(defaults != nullptr ? &defaults->m_PositionValues[positionIndex] : nullptr,
                      weights.m_PositionValues[positionIndex], dst.m_PositionValues[positionIndex]);
    // Called even without defaults, because the accumulated rotation still has to be normalised.
    if (quaternionIndex != kNoValueIndex && dstWritten.m_QuaternionValues[quaternionIndex])
        DefaultQuaternion(defaults != nullptr ? &defaults->m_QuaternionValues[quaternionIndex] : nullptr,
                          weights.m_QuaternionValues[quaternionIndex], dst.m_QuaternionValues[quaternionIndex]);
    if (scaleIndex != kNoValueIndex && dstWritten.m_ScaleValues[scaleIndex])
        DefaultVector(defaults != nullptr ? &defaults->m_ScaleValues[scaleIndex] : nullptr,
                      weights.m_ScaleValues[scaleIndex], dst.m_ScaleValues[scaleIndex]);
}

// Layers ---------------------------------------------------------------------

void ValueArrayBlendLayer(const ValueArray& defaults, const ValueArray& src, const ValueArrayMask& srcMask, bool additive,
                          ValueArray& dst, ValueArrayMask& dstWritten, float w)
{
    // Call once per layer from the bottom up with the same destination and flags, since each layer
    // builds on what the previous ones wrote. Values the layer does not provide keep the result so
    // far.
    for (uint32_t i = 0; i < src.m_PositionCount; ++i)
        if (srcMask.m_PositionValues[i])
            LayerVector(defaults.m_PositionValues[i], src.m_PositionValues[i], additive, dst.m_PositionValues[i],
                        dstWritten.m_PositionValues[i], w);
    for (uint32_t i = 0; i < src.m_QuaternionCount; ++i)
        if (srcMask.m_QuaternionValues[i])
            LayerQuaternion(defaults.m_QuaternionValues[i], src.m_QuaternionValues[i], additive,
                            dst.m_QuaternionValues[i], dstWritten.m_QuaternionValues[i], w);
    for (uint32_t i = 0; i < src.m_ScaleCount; ++i)
        if (srcMask.m_ScaleValues[i])
            LayerVector(defaults.m_ScaleValues[i], src.m_ScaleValues[i], additive, dst.m_ScaleValues[i],
                        dstWritten.m_ScaleValues[i], w);
    BlendFloatLayer(defaults, src, srcMask, additive, dst, dstWritten, w);
    for (uint32_t i = 0; i < src.m_IntCount; ++i)
        if (srcMask.m_IntValues[i])
            BlendInt(defaults.m_IntValues[i], src.m_IntValues[i], dst.m_IntValues[i], dstWritten.m_IntValues[i], w);
}

void ValueArrayBlendLayerFloats(const ValueArray& defaults, const ValueArray& src, const ValueArrayMask& srcMask,
                                bool additive, ValueArray& dst, ValueArrayMask& dstWritten, float w)
{
    BlendFloatLayer(defaults, src, srcMask, additive, dst, dstWritten, w);
}

void ValueArrayBlendLayerTQS(uint32_t positionIndex, uint32_t quaternionIndex, uint32_t scaleIndex,
                             const ValueArray& defaults, const ValueArray& src, const ValueArrayMask& srcMask,
                             bool additive, ValueArray& dst, float w, ValueArrayMask& dstWritten)
{
    // The source mask decides as in the full form, so an index that is present but not provided by
    // the layer changes nothing.
    if (positionIndex != kNoValueIndex && srcMask.m_PositionValues[positionIndex])
        LayerVector(defaults.m_PositionValues[positionIndex], src.m_PositionValues[positionIndex], additive,
                    dst.m_PositionValues[positionIndex], dstWritten.m_PositionValues[positionIndex], w);
    if (quaternionIndex != kNoValueIndex && srcMask.m_QuaternionValues[quaternionIndex])
        LayerQuaternion(defaults.m_QuaternionValues[quaternionIndex], src.m_QuaternionValues[quaternionIndex], additive,
                        dst.m_QuaternionValues[quaternionIndex], dstWritten.m_QuaternionValues[quaternionIndex], w);
    if (scaleIndex != kNoValueIndex && srcMask.m_ScaleValues[scaleIndex])
        LayerVector(defaults.m_ScaleValues[scaleIndex], src.m_ScaleValues[scaleIndex], additive,
                    dst.m_ScaleValues[scaleIndex], dstWritten.m_ScaleValues[scaleIndex], w);
}

// Reference poses --------------------------------------------------------------

void ValueArraySubtract(const ValueArray& reference, const ValueArrayMask& mask, ValueArray& dst)
{
    // Turns a pose into its difference from the reference, in place: plain subtraction for vectors
    // and floats, the relative turn for rotations. Values outside the mask stay absolute, and
    // integers are not changed.
    for (uint32_t i = 0; i < dst.m_PositionCount; ++i)
        if (mask.m_PositionValues[i])
            SubtractVector(reference.m_PositionValues[i], dst.m_PositionValues[i]);
    for (uint32_t i = 0; i < dst.m_QuaternionCount; ++i)
        if (mask.m_QuaternionValues[i])
            SubtractQuaternion(Load(reference.m_QuaternionValues[i]), dst.m_QuaternionValues[i]);
    for (uint32_t i = 0; i < dst.m_ScaleCount; ++i)
        if (mask.m_ScaleValues[i])
            SubtractVector(reference.m_ScaleValues[i], dst.m_ScaleValues[i]);
    ValueArraySubtractFloats(reference, mask, dst);
}

void ValueArraySubtractFloats(const ValueArray& reference, const ValueArrayMask& mask, ValueArray& dst)
{
    for (uint32_t i = 0; i < dst.m_FloatCount; ++i)
        if (mask.m_FloatValues[i])
            dst.m_FloatValues[i] -= reference.m_FloatValues[i];
}

void ValueArraySubtractTQS(uint32_t positionIndex, uint32_t quaternionIndex, uint32_t scaleIndex,
                           const math::xform& reference, ValueArray& dst)
{
    // There is no mask here; the caller leaves a part out by passing kNoValueIndex for it.
    if (positionIndex != kNoValueIndex)
        Store(dst.m_PositionValues[positionIndex], Load(dst.m_PositionValues[positionIndex]) - LoadXYZ(reference.t));
    if (quaternionIndex != kNoValueIndex)
        SubtractQuaternion(Load(reference.q), dst.m_QuaternionValues[quaternionIndex]);
    if (scaleIndex != kNoValueIndex)
        Store(dst.m_ScaleValues[scaleIndex], Load(dst.m_ScaleValues[scaleIndex]) - LoadXYZ(reference.s));
}

void ValueArrayAddDelta(const ValueArray& a, const ValueArray& b, const ValueArrayMask& mask, ValueArray& dst, float w)
{
    // Moves the destination by the weighted difference of two poses: 10 with a = 5, b = 2 and w =
    // 0.5 becomes 11.5. The weight is not limited, and integers are left as they are.
    for (uint32_t i = 0; i < dst.m_PositionCount; ++i)
        if (mask.m_PositionValues[i])
            Store(dst.m_PositionValues[i],
                  Load(dst.m_PositionValues[i]) + (Load(a.m_PositionValues[i]) - Load(b.m_PositionValues[i])) * w);
    for (uint32_t i = 0; i < dst.m_QuaternionCount; ++i)
        if (mask.m_QuaternionValues[i])
            AddDeltaQuaternion(Load(a.m_QuaternionValues[i]), Load(b.m_QuaternionValues[i]), dst.m_QuaternionValues[i], w);
    for (uint32_t i = 0; i < dst.m_ScaleCount; ++i)
        if (mask.m_ScaleValues[i])
            Store(dst.m_ScaleValues[i], Load(dst.m_ScaleValues[i]) + (Load(a.m_ScaleValues[i]) - Load(b.m_ScaleValues[i])) * w);
    ValueArrayAddDeltaFloats(a, b, mask, dst, w);
}

void ValueArrayAddDeltaFloats(const ValueArray& a, const ValueArray& b, const ValueArrayMask& mask, ValueArray& dst,
                              float w)
{
    // The difference is formed before it is weighted, so where a equals b the float stays as it
    // was for any finite weight.
    for (uint32_t i = 0; i < dst.m_FloatCount; ++i)
        if (mask.m_FloatValues[i])
            dst.m_FloatValues[i] += (a.m_FloatValues[i] - b.m_FloatValues[i]) * w;
}

void ValueArrayAddDeltaTQS(uint32_t positionIndex, uint32_t quaternionIndex, uint32_t scaleIndex, const math::xform& a,
                           const math::xform& b, ValueArray& dst, float w)
{
    if (positionIndex != kNoValueIndex)
        Store(dst.m_PositionValues[positionIndex],
              Load(dst.m_PositionValues[positionIndex]) + (LoadXYZ(a.t) - LoadXYZ(b.t)) * w);
    // As in the full form, a - b has no meaning for rotations, so the turn from b to a is scaled
    // and multiplied on.
    if (quaternionIndex != kNoValueIndex)
        AddDeltaQuaternion(Load(a.q), Load(b.q), dst.m_QuaternionValues[quaternionIndex], w);
    if (scaleIndex != kNoValueIndex)
        Store(dst.m_ScaleValues[scaleIndex], Load(dst.m_ScaleValues[scaleIndex]) + (LoadXYZ(a.s) - LoadXYZ(b.s)) * w);
}
}
