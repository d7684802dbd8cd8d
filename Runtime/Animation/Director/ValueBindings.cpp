/*
 * Moves animation values between clip curves, value arrays and skeleton poses. The clip functions
 * look up each value's curve in the binding maps, read its samples, write the value and set its
 * mask flag, with defaults filling in for values that have no curve. The delta functions use the
 * same maps to read start, stop and reference values from a clip's delta table. The skeleton
 * functions then carry values into node transforms and back through index triples, where -1 means
 * no value. Nothing is kept between calls: results go to storage the caller has already sized, and
 * most indices are used without a bounds check.
 */
#include "Runtime/Animation/Director/ValueBindings.h"

#include <cmath>
#include <cstring>

#include "Runtime/Animation/Director/MuscleRotation.h"
#include "Runtime/Animation/Director/RotationOrder.h"

namespace kinetra
{
namespace
{
using math::float3;
using math::float4;
using math::xform;

// Turns degrees into half angles counted in turns, since a quaternion is built from the half
// angle: 180 degrees gives 0.25 turns, whose sine is 1 and cosine 0.
constexpr float kHalfDegreeInTurns = 0.5f / 360.0f;
constexpr float4 kIdentityRotation{0.0f, 0.0f, 0.0f, 1.0f};
constexpr float3 kUnitScale{1.0f, 1.0f, 1.0f, 1.0f};

// A null map counts as one that binds nothing, so callers need only test the result for being
// negative.
int16_t MapEntry(const int16_t* map, uint32_t index)
{
    return map != nullptr ? map[index] : int16_t(-1);
}

// A null filter lets every value through. Otherwise the flags argument picks which kind's array is
// read, and index must lie within that array.
bool Passes(const ValueArrayMask* filter, const OffsetPtr<bool> ValueArrayMask::*flags, uint32_t index)
{
    return filter == nullptr || (filter->*flags)[index];
}

float3 Triple(const float* v)
{
    return {v[0], v[1], v[2], 0.0f};
}

// Scales the sample to unit length: (0, 0, 0, 2) has squared length 4, is scaled by 0.5 and
// becomes (0, 0, 0, 1).
float4 Quaternion(const float* v)
{
    const float4 q{v[0], v[1], v[2], v[3]};
    const float lengthSquared = math::Dot(q, q);
    // The comparison is negated so that a NaN length also ends in the identity; a plain less-than
    // test would let NaN through to the division.
    if (!(lengthSquared > 1e-30f))
        return kIdentityRotation;
    const float scale = 1.0f / std::sqrt(lengthSquared);
    return {q.x * scale, q.y * scale, q.z * scale, q.w * scale};
}

// The rotation of value i from curves read by read(curve, count) into a buffer; false when unbound.
template<typename Read>
bool ReadRotation(const ClipBindings& bindings, uint32_t i, Read read, float4& rotation)
{
    float v[4];
    const int16_t quaternion = MapEntry(bindings.m_QuaternionMap, i);
    // A quaternion curve wins over an Euler curve when a value has both. With neither, rotation is
    // left unwritten and the caller must not use it.
    if (quaternion >= 0)
    {
        read(quaternion, 4, v);
        rotation = Quaternion(v);
        return true;
    }
    const int16_t euler = MapEntry(bindings.m_EulerMap, i);
    if (euler < 0)
        return false;
    read(euler, 3, v);
    rotation = EulerDegreesToQuaternion(v[0], v[1], v[2], MapEntry(bindings.m_EulerOrderMap, i));
    return true;
}

int32_t ReadInteger(const ClipBindings& bindings, uint32_t i, float sample, uint32_t referenceStride)
{
    // Only an entry of exactly 0 marks a plain integer, which is truncated towards zero (2.9 gives
    // 2). A null map yields -1 and therefore takes the object reference path.
    if (MapEntry(bindings.m_DiscreteIsObjectReference, i) == 0)
        return int32_t(sample);
    // The sample is a row number in the reference table; negative and NaN samples become row 0.
    // The product is formed in 64 bits so that a large row cannot wrap round to a small offset.
    // With a stride of 8, sample 3 gives offset 24 and needs a table of at least 28 bytes.
    const uint64_t offset = uint64_t(sample > 0.0f ? uint32_t(sample) : 0u) * referenceStride;
    // A curve value past the table reads no reference.
    if (bindings.m_ObjectReferenceTable == nullptr || offset + sizeof(int32_t) > bindings.m_ObjectReferenceTableSize)
        return 0;
    // Copied through memcpy because the stride need not keep entries aligned for an int32_t.
    int32_t entry;
    std::memcpy(&entry, bindings.m_ObjectReferenceTable + offset, sizeof(entry));
    return entry;
}

// Writes value i of one kind: from the clip when bound, else from the defaults.
template<typename T, typename FromClip>
void WriteValue(T* destination, bool* flag, const T* defaults, bool bound, bool unboundFlag, FromClip fromClip)
{
    // fromClip runs only when bound is true, so callers may pass a lambda that would index with -1
    // otherwise. With no curve and no defaults the destination keeps its old value, yet its flag
    // is still written.
    if (bound)
        *destination = fromClip();
    else if (defaults != nullptr)
        *destination = *defaults;
    *flag = bound || unboundFlag;
}

void PositionToValues(uint32_t i, const ValueArray* defaults, const float* samples, const ClipBindings& bindings,
                      ValueArray& values, ValueArrayMask& mask, bool unboundFlag)
{
    // The map holds the index of the first of three consecutive samples: an entry of 6 reads
    // samples 6, 7 and 8.
    const int16_t k = MapEntry(bindings.m_PositionMap, i);
    WriteValue(&values.m_PositionValues[i], &mask.m_PositionValues[i],
               defaults != nullptr ? &defaults->m_PositionValues[i] : nullptr, k >= 0, unboundFlag,
               [&] { return Triple(samples + k); });
}

void RotationToValues(uint32_t i, const ValueArray* defaults, const float* samples, const ClipBindings& bindings,
                      ValueArray& values, ValueArrayMask& mask, bool unboundFlag)
{
    // Stays uninitialised when no rotation curve is bound; the lambda below reads it only in the
    // bound case.
    float4 rotation;
    const bool bound = ReadRotation(
        bindings, i, [&](int16_t k, int count, float* v) { std::memcpy(v, samples + k, sizeof(float) * size_t(count)); },
        rotation);
    WriteValue(&values.m_QuaternionValues[i], &mask.m_QuaternionValues[i],
               defaults != nullptr ? &defaults->m_QuaternionValues[i] : nullptr, bound, unboundFlag,
               [&] { return rotation; });
}

void ScaleToValues(uint32_t i, const ValueArray* defaults, const float* samples, const ClipBindings& bindings,
                   ValueArray& values, ValueArrayMask& mask, bool unboundFlag)
{
    const int16_t k = MapEntry(bindings.m_ScaleMap, i);
    WriteValue(&values.m_ScaleValues[i], &mask.m_ScaleValues[i],
               defaults != nullptr ? &defaults->m_ScaleValues[i] : nullptr, k >= 0, unboundFlag,
               [&] { return Triple(samples + k); });
}

void FloatsToValues(const ValueArray* defaults, const float* samples, const ClipBindings& bindings, ValueArray& values,
                    ValueArrayMask& mask, bool unboundFlag, const ValueArrayMask* filter)
{
    for (uint32_t i = 0; i < values.m_FloatCount; ++i)
    {
        // A filtered-out float keeps both its value and its mask flag, whereas an unbound one that
        // passes has its flag set to unboundFlag.
        if (!Passes(filter, &ValueArrayMask::m_FloatValues, i))
            continue;
        const int16_t k = MapEntry(bindings.m_FloatMap, i);
        WriteValue(&values.m_FloatValues[i], &mask.m_FloatValues[i],
                   defaults != nullptr ? &defaults->m_FloatValues[i] : nullptr, k >= 0, unboundFlag,
                   [&] { return samples[k]; });
    }
}

// The three values of a delta curve set: start, stop and reference.
struct DeltaReader
{
    // Held by reference, so the table must outlive the reader.
    const ClipDeltaTable& table;

    // The sign is tested before the cast, so an unbound -1 is rejected here. In a table of 10, a
    // group of 3 starting at 7 fits (7 + 3 = 10) and one starting at 8 does not.
    bool Covers(int16_t first, int count) const { return first >= 0 && uint32_t(first) + uint32_t(count) <= table.m_Count; }
    void Start(int16_t k, int count, float* v) const
    {
        for (int c = 0; c < count; ++c)
            v[c] = table.m_Deltas[k + c].m_Start;
    }
    void Stop(int16_t k, int count, float* v) const
    {
        for (int c = 0; c < count; ++c)
            v[c] = table.m_Deltas[k + c].m_Stop;
    }
    void Reference(int16_t k, int count, float* v) const
    {
        // The reference array may be absent or shorter than the delta table. The whole group then
        // falls back to its start values, so a result never mixes components from both. Call this
        // only for a group that Covers has accepted, as k is cast without a sign test.
        if (table.m_Reference == nullptr || uint32_t(k) + uint32_t(count) > table.m_ReferenceCount)
        {
            Start(k, count, v);
            return;
        }
        for (int c = 0; c < count; ++c)
            v[c] = table.m_Reference[k + c];
    }
};

// A transform part of the delta table; raw quaternion curves keep their values as stored.
template<typename T, typename Build>
bool DeltaPart(const DeltaReader& reader, int16_t k, int count, Build build, T& start, T& stop, T& reference)
{
    // On failure start, stop and reference are left untouched; the caller decides what an unbound
    // part holds.
    if (!reader.Covers(k, count))
        return false;
    // Sized for the largest group, a quaternion's four components.
    float v[4];
    reader.Start(k, count, v);
    start = build(v);
    reader.Stop(k, count, v);
    stop = build(v);
    reader.Reference(k, count, v);
    reference = build(v);
    return true;
}

bool DeltaRotation(const DeltaReader& reader, const ClipBindings& bindings, uint32_t i, float4& start, float4& stop,
                   float4& reference)
{
    const int16_t quaternion = MapEntry(bindings.m_QuaternionMap, i);
    // Once a quaternion curve is mapped, the Euler map is not tried, even if the table turns out
    // not to cover the quaternion.
    if (quaternion >= 0)
        return DeltaPart(reader, quaternion, 4, [](const float* v) { return float4{v[0], v[1], v[2], v[3]}; }, start,
                         stop, reference);
    const int16_t euler = MapEntry(bindings.m_EulerMap, i);
    const int order = MapEntry(bindings.m_EulerOrderMap, i);
    // An unbound Euler entry of -1 needs no test here, because DeltaPart rejects it.
    return DeltaPart(reader, euler, 3,
                     [order](const float* v) { return EulerDegreesToQuaternion(v[0], v[1], v[2], order); }, start, stop,
                     reference);
}

void DeltaFloats(const DeltaReader& reader, const ClipBindings& bindings, const ValueArrayMask* filter,
                 ValueArray& start, ValueArray& stop, ValueArray& reference)
{
    // The count comes from start alone, so stop, reference and any filter must hold at least as
    // many floats.
    for (uint32_t i = 0; i < start.m_FloatCount; ++i)
    {
        if (Passes(filter, &ValueArrayMask::m_FloatValues, i))
            DeltaPart(reader, MapEntry(bindings.m_FloatMap, i), 1, [](const float* v) { return v[0]; },
                      start.m_FloatValues[i], stop.m_FloatValues[i], reference.m_FloatValues[i]);
    }
}

// Each part is chosen on its own, so a node may take its rotation from the values and its position
// and scale from the fallback. Only -1 means absent; another negative index would be cast to a
// huge one.
void NodeFromValues(const ValueArray& values, const TQSIndices& triple, const xform& fallback, xform& x)
{
    x.t = triple.m_PositionIndex != -1 ? values.m_PositionValues[uint32_t(triple.m_PositionIndex)] : fallback.t;
    x.q = triple.m_QuaternionIndex != -1 ? values.m_QuaternionValues[uint32_t(triple.m_QuaternionIndex)] : fallback.q;
    x.s = triple.m_ScaleIndex != -1 ? values.m_ScaleValues[uint32_t(triple.m_ScaleIndex)] : fallback.s;
}

// The inverse of NodeFromValues: a part without an index is dropped, and no mask flag is set.
void NodeToValues(const xform& x, const TQSIndices& triple, ValueArray& values)
{
    if (triple.m_PositionIndex != -1)
        values.m_PositionValues[uint32_t(triple.m_PositionIndex)] = x.t;
    if (triple.m_QuaternionIndex != -1)
        values.m_QuaternionValues[uint32_t(triple.m_QuaternionIndex)] = x.q;
    if (triple.m_ScaleIndex != -1)
        values.m_ScaleValues[uint32_t(triple.m_ScaleIndex)] = x.s;
}

// Calls visit(node) for the chain from node up to stopNode, ancestors first.
template<typename Visit>
void VisitChainDownward(const skeleton::Skeleton& skeleton, int32_t node, int32_t stopNode, Visit visit)
{
    // The recursion climbs first and visits on the way back. For the chain 5, 3, 1, 0 with
    // stopNode 1, it visits 3 and then 5, never the stop node itself. If stopNode is not on the
    // chain, the climb ends past the root at a negative parent. Stack depth grows with chain
    // length.
    if (node < 0 || node == stopNode)
        return;
    VisitChainDownward(skeleton, skeleton.m_Node[uint32_t(node)].m_ParentId, stopNode, visit);
    visit(node);
}
}

// Takes the sine and cosine of each half angle and lets ComposeHalfAngles combine them in the
// given order. For 90 degrees about x, turns.x is 0.125, an angle of 45 degrees.
float4 EulerDegreesToQuaternion(float x, float y, float z, int order)
{
    const float3 turns{x * kHalfDegreeInTurns, y * kHalfDegreeInTurns, z * kHalfDegreeInTurns, 0.0f};
    const float3 sines{human::SineOfTurns(turns.x), human::SineOfTurns(turns.y), human::SineOfTurns(turns.z), 0.0f};
    const float3 cosines{human::CosineOfTurns(turns.x), human::CosineOfTurns(turns.y), human::CosineOfTurns(turns.z), 0.0f};
    return math::ComposeHalfAngles(sines, cosines, order);
}

// Counts come from values, so mask, defaults, filter and the non-null maps must cover at least as
// many entries of each kind.
void ClipToValues(const ValueArray* defaults, const clip::ClipOutput& output, const ClipBindings& bindings,
                  uint32_t referenceStride, ValueArray& values, ValueArrayMask& mask, bool unboundFlag,
                  const ValueArrayMask* filter)
{
    const float* samples = output.m_Samples;
    for (uint32_t i = 0; i < values.m_PositionCount; ++i)
        if (Passes(filter, &ValueArrayMask::m_PositionValues, i))
            PositionToValues(i, defaults, samples, bindings, values, mask, unboundFlag);
    for (uint32_t i = 0; i < values.m_QuaternionCount; ++i)
        if (Passes(filter, &ValueArrayMask::m_QuaternionValues, i))
            RotationToValues(i, defaults, samples, bindings, values, mask, unboundFlag);
    for (uint32_t i = 0; i < values.m_ScaleCount; ++i)
        if (Passes(filter, &ValueArrayMask::m_ScaleValues, i))
            ScaleToValues(i, defaults, samples, bindings, values, mask, unboundFlag);
    FloatsToValues(defaults, samples, bindings, values, mask, unboundFlag, filter);
    for (uint32_t i = 0; i < values.m_IntCount; ++i)
    {
        // The filter is not consulted for ints: each one is written, along with its flag, whatever
        // the filter holds.
        const int16_t k = MapEntry(bindings.m_DiscreteMap, i);
        WriteValue(&values.m_IntValues[i], &mask.m_IntValues[i], defaults != nullptr ? &defaults->m_IntValues[i] : nullptr,
                   k >= 0, unboundFlag, [&] { return ReadInteger(bindings, i, samples[k], referenceStride); });
    }
}

// Uses the same float path as ClipToValues, and leaves the other kinds and their flags as they
// were.
void ClipFloatsToValues(const ValueArray* defaults, const clip::ClipOutput& output, const ClipBindings& bindings,
                        ValueArray& values, ValueArrayMask& mask, bool unboundFlag, const ValueArrayMask* filter)
{
    FloatsToValues(defaults, output.m_Samples, bindings, values, mask, unboundFlag, filter);
}

// Does for one transform what ClipToValues does for whole arrays, without a filter. An index of -1
// skips that part, leaving its value and flag alone.
void ClipTQSToValues(int32_t positionIndex, int32_t quaternionIndex, int32_t scaleIndex, const ValueArray* defaults,
                     const clip::ClipOutput& output, const ClipBindings& bindings, ValueArray& values,
                     ValueArrayMask& mask, bool unboundFlag)
{
    if (positionIndex != -1)
        PositionToValues(uint32_t(positionIndex), defaults, output.m_Samples, bindings, values, mask, unboundFlag);
    if (quaternionIndex != -1)
        RotationToValues(uint32_t(quaternionIndex), defaults, output.m_Samples, bindings, values, mask, unboundFlag);
    if (scaleIndex != -1)
        ScaleToValues(uint32_t(scaleIndex), defaults, output.m_Samples, bindings, values, mask, unboundFlag);
}

// Values that are filtered out or not covered by the table keep their old contents in all three
// arrays, so the caller must have filled these beforehand if it reads such entries. Ints are not
// handled.
void ClipDeltaToValues(const ClipDeltaTable& table, const ClipBindings& bindings, const ValueArrayMask* filter,
                       ValueArray& start, ValueArray& stop, ValueArray& reference)
{
    const DeltaReader reader{table};
    for (uint32_t i = 0; i < start.m_PositionCount; ++i)
        if (Passes(filter, &ValueArrayMask::m_PositionValues, i))
            DeltaPart(reader, MapEntry(bindings.m_PositionMap, i), 3, Triple, start.m_PositionValues[i],
                      stop.m_PositionValues[i], reference.m_PositionValues[i]);
    for (uint32_t i = 0; i < start.m_QuaternionCount; ++i)
        if (Passes(filter, &ValueArrayMask::m_QuaternionValues, i))
            DeltaRotation(reader, bindings, i, start.m_QuaternionValues[i], stop.m_QuaternionValues[i],
                          reference.m_QuaternionValues[i]);
    for (uint32_t i = 0; i < start.m_ScaleCount; ++i)
        if (Passes(filter, &ValueArrayMask::m_ScaleValues, i))
            DeltaPart(reader, MapEntry(bindings.m_ScaleMap, i), 3, Triple, start.m_ScaleValues[i],
                      stop.m_ScaleValues[i], reference.m_ScaleValues[i]);
    DeltaFloats(reader, bindings, filter, start, stop, reference);
}

void ClipDeltaFloatsToValues(const ClipDeltaTable& table, const ClipBindings& bindings, const ValueArrayMask* filter,
                             ValueArray& start, ValueArray& stop, ValueArray& reference)
{
    DeltaFloats(DeltaReader{table}, bindings, filter, start, stop, reference);
}

void ClipDeltaTQS(int32_t positionIndex, int32_t quaternionIndex, int32_t scaleIndex, const ClipDeltaTable& table,
                  const ClipBindings& bindings, const ValueArrayMask* filter, xform& start, xform& stop,
                  xform& reference)
{
    const DeltaReader reader{table};
    // The order of the tests matters: the index must be known not to be -1 before it is cast and
    // used in the filter and the map.
    const bool position = positionIndex != -1 && Passes(filter, &ValueArrayMask::m_PositionValues, uint32_t(positionIndex)) &&
                          DeltaPart(reader, MapEntry(bindings.m_PositionMap, uint32_t(positionIndex)), 3, Triple, start.t,
                                    stop.t, reference.t);
    // Unlike ClipDeltaToValues, a missing part is overwritten with a neutral value, the same in
    // all three outputs, so it shows no change from start to stop.
    if (!position)
        start.t = stop.t = reference.t = float3{};
    const bool rotation = quaternionIndex != -1 &&
                          Passes(filter, &ValueArrayMask::m_QuaternionValues, uint32_t(quaternionIndex)) &&
                          DeltaRotation(reader, bindings, uint32_t(quaternionIndex), start.q, stop.q, reference.q);
    if (!rotation)
        start.q = stop.q = reference.q = kIdentityRotation;
    const bool scale = scaleIndex != -1 && Passes(filter, &ValueArrayMask::m_ScaleValues, uint32_t(scaleIndex)) &&
                       DeltaPart(reader, MapEntry(bindings.m_ScaleMap, uint32_t(scaleIndex)), 3, Triple, start.s, stop.s,
                                 reference.s);
    if (!scale)
        start.s = stop.s = reference.s = kUnitScale;
}

void SkeletonPoseFromValues(const skeleton::Skeleton& skeleton, const skeleton::SkeletonPose& defaultPose,
                            const ValueArray& values, const TQSIndices* triples, skeleton::SkeletonPose& pose,
                            const int32_t* exclusions, int32_t firstNode)
{
    // A negative firstNode starts at node 0. Here one index serves the skeleton, the triples and
    // both poses.
    for (uint32_t node = uint32_t(firstNode < 0 ? 0 : firstNode); node < skeleton.m_NodeCount; ++node)
    {
        // Any exclusion entry other than -1 leaves that node's transform in pose untouched.
        if (exclusions == nullptr || exclusions[node] == -1)
            NodeFromValues(values, triples[node], defaultPose.m_X[node], pose.m_X[node]);
    }
}

void SkeletonChainFromValues(const skeleton::Skeleton& skeleton, const skeleton::SkeletonPose& defaultPose,
                             const ValueArray& values, const TQSIndices* triples, const int32_t* nodeToBinding,
                             skeleton::SkeletonPose& pose, int32_t node, int32_t stopNode)
{
    VisitChainDownward(skeleton, node, stopNode, [&](int32_t a) {
        const int32_t m = nodeToBinding[a];
        // Two index spaces meet here: triples and defaultPose are indexed by the binding m, while
        // pose is indexed by the skeleton node a. Nodes without a binding keep their transform.
        if (m >= 0)
            NodeFromValues(values, triples[m], defaultPose.m_X[uint32_t(m)], pose.m_X[uint32_t(a)]);
    });
}

void SkeletonChainToValues(const skeleton::Skeleton& skeleton, const skeleton::SkeletonPose& pose,
                           const TQSIndices* triples, const int32_t* nodeToBinding, ValueArray& values, int32_t node,
                           int32_t stopNode)
{
    // Ancestors are written first, so if two nodes on the chain share a value index, the one
    // nearer to node wins.
    VisitChainDownward(skeleton, node, stopNode, [&](int32_t a) {
        const int32_t m = nodeToBinding[a];
        if (m >= 0)
            NodeToValues(pose.m_X[uint32_t(a)], triples[m], values);
    });
}

void SkeletonPoseToValues(uint32_t count, const skeleton::SkeletonPose& pose, const TQSIndices* triples,
                          ValueArray& values)
{
    // Triples pair with pose nodes by position, so both must hold at least count entries.
    for (uint32_t i = 0; i < count; ++i)
        NodeToValues(pose.m_X[i], triples[i], values);
}
}
