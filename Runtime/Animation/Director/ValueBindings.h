#pragma once

// Moving animated values between their three forms: the flat floats a clip
// evaluation produces (or a muscle clip's start/stop table), a value array
// with its mask, and a skeleton pose. A clip's curves reach the values
// through the index maps of its entry in the animation set: per destination
// value the clip's first curve for it, -1 where it has none.

#include <cstdint>

#include "Runtime/Animation/Director/ClipData.h"
#include "Runtime/Animation/Director/ClipEvaluation.h"
#include "Runtime/Animation/Director/Skeleton.h"
#include "Runtime/Animation/Director/ValueArrayOperations.h"

namespace kinetra
{
// One clip's index maps, one entry per value of the destination layout (null maps: no curves).
struct ClipBindings
{
    // First of three curves (x, y, z).
    const int16_t* m_PositionMap = nullptr;
    // First of four curves (x, y, z, w).
    const int16_t* m_QuaternionMap = nullptr;
    // First of three Euler curves in degrees, used where a rotation has no quaternion curves.
    const int16_t* m_EulerMap = nullptr;
    // The rotation order row (0 to 5) of each rotation's Euler curves.
    const int16_t* m_EulerOrderMap = nullptr;
    const int16_t* m_ScaleMap = nullptr;
    const int16_t* m_FloatMap = nullptr;
    const int16_t* m_DiscreteMap = nullptr;
    // Per integer value: 0 a plain integer curve, otherwise an object-reference curve.
    const int16_t* m_DiscreteIsObjectReference = nullptr;
    // The table object-reference curves index: 32-bit entries a reference stride apart.
    const uint8_t* m_ObjectReferenceTable = nullptr;
    uint64_t m_ObjectReferenceTableSize = 0;
};

// A muscle clip's start and stop value of every curve, and its reference pose (one value per curve; none: the start).
struct ClipDeltaTable
{
    uint32_t m_Count = 0;
    const clip::ValueDelta* m_Deltas = nullptr;
    uint32_t m_ReferenceCount = 0;
    const float* m_Reference = nullptr;
};

// A transform's position, rotation and scale index in a value array; -1 where absent.
struct TQSIndices
{
    int32_t m_PositionIndex = -1;
    int32_t m_QuaternionIndex = -1;
    int32_t m_ScaleIndex = -1;
};

// The rotation of Euler angles in degrees, by a row of the rotation-order table; not normalised.
math::float4 EulerDegreesToQuaternion(float x, float y, float z, int order);

// Clip output to values. Every written value sets its mask flag: true when it came from the clip, else
// unboundFlag (the value then takes the defaults' value; without defaults it is left). filter, when given,
// restricts which positions, rotations, scales and floats are written; integers ignore it.
void ClipToValues(const ValueArray* defaults, const clip::ClipOutput& output, const ClipBindings& bindings,
                  uint32_t referenceStride, ValueArray& values, ValueArrayMask& mask, bool unboundFlag,
                  const ValueArrayMask* filter);
void ClipFloatsToValues(const ValueArray* defaults, const clip::ClipOutput& output, const ClipBindings& bindings,
                        ValueArray& values, ValueArrayMask& mask, bool unboundFlag, const ValueArrayMask* filter);
// One transform's triple; an index of -1 is skipped.
void ClipTQSToValues(int32_t positionIndex, int32_t quaternionIndex, int32_t scaleIndex, const ValueArray* defaults,
                     const clip::ClipOutput& output, const ClipBindings& bindings, ValueArray& values,
                     ValueArrayMask& mask, bool unboundFlag);

// Start/stop table to start, stop and reference values; unbound and filtered values are skipped.
void ClipDeltaToValues(const ClipDeltaTable& table, const ClipBindings& bindings, const ValueArrayMask* filter,
                       ValueArray& start, ValueArray& stop, ValueArray& reference);
void ClipDeltaFloatsToValues(const ClipDeltaTable& table, const ClipBindings& bindings, const ValueArrayMask* filter,
                             ValueArray& start, ValueArray& stop, ValueArray& reference);
// One transform: identity parts where the index or binding is -1 or the filter excludes it.
void ClipDeltaTQS(int32_t positionIndex, int32_t quaternionIndex, int32_t scaleIndex, const ClipDeltaTable& table,
                  const ClipBindings& bindings, const ValueArrayMask* filter, math::xform& start, math::xform& stop,
                  math::xform& reference);

// Poses and values; triples are per node (pose operations) or per binding entry (chain operations).
// Nodes from firstNode on, skipping those whose exclusion entry is not -1; parts without an index take the default.
void SkeletonPoseFromValues(const skeleton::Skeleton& skeleton, const skeleton::SkeletonPose& defaultPose,
                            const ValueArray& values, const TQSIndices* triples, skeleton::SkeletonPose& pose,
                            const int32_t* exclusions, int32_t firstNode);
// The chain from node up to, not including, stopNode (-1: through the root), ancestors first; node a
// reads binding entry map[a] (a node without one is left).
void SkeletonChainFromValues(const skeleton::Skeleton& skeleton, const skeleton::SkeletonPose& defaultPose,
                             const ValueArray& values, const TQSIndices* triples, const int32_t* nodeToBinding,
                             skeleton::SkeletonPose& pose, int32_t node, int32_t stopNode);
void SkeletonChainToValues(const skeleton::Skeleton& skeleton, const skeleton::SkeletonPose& pose,
                           const TQSIndices* triples, const int32_t* nodeToBinding, ValueArray& values, int32_t node,
                           int32_t stopNode);
// Entry i of the pose goes to the values at triple i's indices.
void SkeletonPoseToValues(uint32_t count, const skeleton::SkeletonPose& pose, const TQSIndices* triples,
                          ValueArray& values);
}
