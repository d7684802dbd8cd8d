#pragma once

// The plumbing of value arrays shared by the animator's evaluations:
// creating value-array constants, value arrays, masks (one flag per value)
// and weight sets (one accumulated weight per value) shaped after a constant;
// finding a value by ID; copies whole, masked, by index map or for one
// transform's TQS triple; and the logical operations on masks. Only the
// creation functions allocate; nothing reports errors.

#include <cstdint>

#include "Runtime/Animation/Director/ValueArrayConstant.h"

namespace kinetra
{
// An index that names no value (all bits set).
inline constexpr uint32_t kNoValueIndex = 0xFFFFFFFFu;

// One flag per position, quaternion, scale, float and int value (no flags for bools and triggers).
struct ValueArrayMask
{
    uint32_t m_PositionCount = 0;
    OffsetPtr<bool> m_PositionValues;
    uint32_t m_QuaternionCount = 0;
    OffsetPtr<bool> m_QuaternionValues;
    uint32_t m_ScaleCount = 0;
    OffsetPtr<bool> m_ScaleValues;
    uint32_t m_FloatCount = 0;
    OffsetPtr<bool> m_FloatValues;
    uint32_t m_IntCount = 0;
    OffsetPtr<bool> m_IntValues;
};

// One weight per value. The int weights come before the float weights here,
// unlike in ValueArray and ValueArrayMask (in memory the floats come first).
struct ValueArrayWeight
{
    uint32_t m_PositionCount = 0;
    OffsetPtr<float> m_PositionValues;
    uint32_t m_QuaternionCount = 0;
    OffsetPtr<float> m_QuaternionValues;
    uint32_t m_ScaleCount = 0;
    OffsetPtr<float> m_ScaleValues;
    uint32_t m_IntCount = 0;
    OffsetPtr<float> m_IntValues;
    uint32_t m_FloatCount = 0;
    OffsetPtr<float> m_FloatValues;
};

// A record of three separately allocated arrays, as the animator keeps its evaluation bindings.
struct TripleArrayRecord
{
    uint32_t m_FirstCount = 0;
    OffsetPtr<uint8_t> m_First;
    uint32_t m_SecondCount = 0;
    OffsetPtr<uint8_t> m_Second;
    uint32_t m_ThirdCount = 0;
    OffsetPtr<uint8_t> m_Third;
};

// Creation and release (release ignores null).
ValueArrayConstant* CreateValueArrayConstant(uint32_t type, uint32_t count, memory::Allocator& allocator);
ValueArrayConstant* CloneValueArrayConstant(const ValueArrayConstant& constant, memory::Allocator& allocator);
void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator);
ValueArray* CreateValueArray(const ValueArrayConstant& constant, memory::Allocator& allocator);
ValueArray* CreateFloatValueArray(const ValueArrayConstant& constant, memory::Allocator& allocator);
void DestroyValueArray(ValueArray* values, memory::Allocator& allocator);
ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant& constant, memory::Allocator& allocator);
void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& allocator);
ValueArrayWeight* CreateValueArrayWeight(const ValueArrayConstant& constant, memory::Allocator& allocator);
void DestroyValueArrayWeight(ValueArrayWeight* weights, memory::Allocator& allocator);
void DestroyTripleArrayRecord(TripleArrayRecord* record, memory::Allocator& allocator);

// The index of the first entry with the ID; -1 for a null or empty constant or a missing ID.
int32_t FindValue(const ValueArrayConstant* constant, uint32_t id);

// Copies, source first.
void ValueArrayCopy(const ValueArray& src, ValueArray& dst);
void ValueArrayCopyFloats(const ValueArray& src, ValueArray& dst);
void ValueArrayMaskedCopy(const ValueArray& src, ValueArray& dst, const ValueArrayMask& mask);
void ValueArrayMaskedCopyFloats(const ValueArray& src, ValueArray& dst, const ValueArrayMask& mask);
// map: one entry per destination entry, the source entry it copies from or -1.
void ValueArrayCopyByDestinationMap(const ValueArrayConstant& srcConstant, const ValueArray& src,
                                    const ValueArrayConstant& dstConstant, ValueArray& dst, const int32_t* map);
// map: one entry per source entry, the destination entry it copies to or -1.
void ValueArrayCopyBySourceMap(const ValueArrayConstant& srcConstant, const ValueArray& src,
                               const ValueArrayConstant& dstConstant, ValueArray& dst, const int32_t* map);
void ValueArrayCopyTQS(uint32_t positionIndex, uint32_t quaternionIndex, uint32_t scaleIndex, const ValueArray& src,
                       ValueArray& dst);

// Masks; counts are the destination's.
void ValueArrayMaskFill(ValueArrayMask& mask, bool value);
void ValueArrayMaskClear(ValueArrayMask& mask);
// Every flag but the quaternions' cleared.
void ValueArrayMaskClearAllButQuaternions(ValueArrayMask& mask);
void ValueArrayMaskCopy(const ValueArrayMask& src, ValueArrayMask& dst);
void ValueArrayMaskOr(const ValueArrayMask& src, ValueArrayMask& dst);
void ValueArrayMaskAnd(const ValueArrayMask& src, ValueArrayMask& dst);
void ValueArrayMaskInvert(ValueArrayMask& mask);
void ValueArrayMaskFillFloats(ValueArrayMask& mask, bool value);
void ValueArrayMaskClearFloats(ValueArrayMask& mask);
void ValueArrayMaskCopyFloats(const ValueArrayMask& src, ValueArrayMask& dst);
void ValueArrayMaskOrFloats(const ValueArrayMask& src, ValueArrayMask& dst);
void ValueArrayMaskSetTQS(uint32_t positionIndex, uint32_t quaternionIndex, uint32_t scaleIndex, ValueArrayMask& mask,
                          bool value);
void ValueArrayMaskClearTQS(uint32_t positionIndex, uint32_t quaternionIndex, uint32_t scaleIndex, ValueArrayMask& mask);
void ValueArrayMaskCopyTQS(uint32_t positionIndex, uint32_t quaternionIndex, uint32_t scaleIndex,
                           const ValueArrayMask& src, ValueArrayMask& dst);
}
