/*
 * Builds, copies and releases the value arrays, masks and weight sets shaped by a
 * ValueArrayConstant. Counts per type, taken from the constant, size the storage: a value array is
 * one block with its header in front, while a mask or weight set is a header plus one shared block
 * for five kinds, bools having none. Sets made from the same constant match in shape, which the
 * masked copies and mask operations count on, as they loop over the destination's counts alone.
 * ValueArrayCopy takes the smaller count instead. Each object goes back to the allocator that made
 * it.
 */
#include "Runtime/Animation/Director/ValueArrayOperations.h"

#include <algorithm>
#include <cstring>

namespace kinetra
{
namespace
{
// How many entries of a constant store into each typed array.
struct ValueCounts
{
    uint32_t positions = 0;
    uint32_t quaternions = 0;
    uint32_t scales = 0;
    uint32_t floats = 0;
    uint32_t ints = 0;
    uint32_t bools = 0;

    // Leaves the bools out, because masks and weights hold nothing for them; this is the element
    // count of a shaped set's block.
    uint32_t MaskedTotal() const { return positions + quaternions + scales + floats + ints; }
};

// Counts by type alone and does not look at m_Index. Arrays sized from the result hold an entry
// only if its index is below the count of its type: two float entries need indices 0 and 1.
ValueCounts CountValues(const ValueArrayConstant& constant)
{
    ValueCounts counts;
    for (uint32_t i = 0; i < constant.m_ValueCount; ++i)
    {
        switch (constant.m_ValueArray[i].m_Type)
        {
            case kValueTypePosition: ++counts.positions; break;
            case kValueTypeQuaternion: ++counts.quaternions; break;
            case kValueTypeScale: ++counts.scales; break;
            case kValueTypeFloat: ++counts.floats; break;
            case kValueTypeInt: ++counts.ints; break;
            case kValueTypeBool:
            case kValueTypeTrigger: ++counts.bools; break;
            default: break;
        }
    }
    return counts;
}

// The alignment must be a power of two, since its lower bits serve as the mask: RoundUp(97, 16) is
// 112 and RoundUp(96, 16) stays 96.
uint64_t RoundUp(uint64_t value, uint64_t alignment)
{
    return (value + alignment - 1) & ~(alignment - 1);
}

// The bytes of a value array block: the header, then each typed array at its alignment.
uint64_t ValueArrayBlockSize(const ValueCounts& counts)
{
    uint64_t size = sizeof(ValueArray);
    auto add = [&size](uint32_t count, uint64_t bytes, uint64_t alignment) {
        // An empty kind adds neither bytes nor padding, in step with PlaceArray, which allocates
        // nothing for it.
        if (count != 0)
            size = RoundUp(size, alignment) + bytes * count;
    };
    // Same order as the PlaceArray calls in CreateValueArray, so that the computed size fits what
    // is placed. One position, two floats and three bools give 96 + 16 = 112, then 120, then 123
    // bytes.
    add(counts.positions, 16, 16);
    add(counts.quaternions, 16, 16);
    add(counts.scales, 16, 16);
    add(counts.floats, 4, 4);
    add(counts.ints, 4, 4);
    add(counts.bools, 1, 1);
    return size;
}

template<typename T>
void PlaceArray(uint32_t count, uint32_t& countField, OffsetPtr<T>& pointer, memory::Allocator& allocator, const T& initial)
{
    // The count is stored even when zero, while the pointer is then left unset; code that walks an
    // array has to test the count before it uses the pointer.
    countField = count;
    if (count == 0)
        return;
    T* elements = static_cast<T*>(allocator.Allocate(sizeof(T) * count, alignof(T)));
    for (uint32_t i = 0; i < count; ++i)
        new (&elements[i]) T(initial);
    pointer.Set(elements);
}

// Each kind's flags or weights at its place in one block (every pointer set, also for an empty kind).
template<typename T>
void PlaceInBlock(T*& cursor, uint32_t count, uint32_t& countField, OffsetPtr<T>& pointer)
{
    // The cursor is shared by successive calls, so their order fixes the layout: counts 2, 0 and 3
    // put the pointers at elements 0, 2 and 2 and leave the cursor at 5.
    countField = count;
    pointer.Set(cursor);
    cursor += count;
}

template<typename T>
void CopyPrefix(uint32_t srcCount, const OffsetPtr<T>& src, uint32_t dstCount, const OffsetPtr<T>& dst)
{
    // Going by the smaller count lets arrays of different shape be copied: with 3 source and 5
    // destination elements, the last two destination elements keep their values. A zero count
    // skips the memcpy, as the pointers may be unset.
    const uint32_t count = std::min(srcCount, dstCount);
    if (count != 0)
        std::memcpy(static_cast<void*>(dst.Get()), src.Get(), sizeof(T) * count);
}

// The loops below run through plain pointers: each store would otherwise make the offset pointers be read again.
template<typename T>
void MaskedCopyArray(const OffsetPtr<T>& src, uint32_t dstCount, const OffsetPtr<T>& dst, const OffsetPtr<bool>& flags)
{
    // Only the destination's count bounds the loop, so the source and the flags need at least as
    // many elements. Elements whose flag is false keep their old value.
    if (dstCount == 0)
        return;
    const T* from = src.Get();
    T* to = dst.Get();
    const bool* copied = flags.Get();
    for (uint32_t i = 0; i < dstCount; ++i)
        if (copied[i])
            to[i] = from[i];
}

// Copies one value between the typed arrays of two value arrays; entries of other types are skipped.
void CopyEntry(const ValueConstant& from, const ValueArray& src, const ValueConstant& to, ValueArray& dst)
{
    // The codes must be equal, so a bool entry is not copied to a trigger entry although both live
    // in the bool array.
    if (from.m_Type != to.m_Type)
        return;
    // Each side uses its own index, so a float at index 2 of the source can land at index 0 of the
    // destination.
    switch (from.m_Type)
    {
        case kValueTypeFloat: dst.m_FloatValues[to.m_Index] = src.m_FloatValues[from.m_Index]; break;
        case kValueTypeInt: dst.m_IntValues[to.m_Index] = src.m_IntValues[from.m_Index]; break;
        case kValueTypeBool:
        case kValueTypeTrigger: dst.m_BoolValues[to.m_Index] = src.m_BoolValues[from.m_Index]; break;
        case kValueTypePosition: dst.m_PositionValues[to.m_Index] = src.m_PositionValues[from.m_Index]; break;
        case kValueTypeQuaternion: dst.m_QuaternionValues[to.m_Index] = src.m_QuaternionValues[from.m_Index]; break;
        case kValueTypeScale: dst.m_ScaleValues[to.m_Index] = src.m_ScaleValues[from.m_Index]; break;
        default: break;
    }
}

// Applies operation (dst flag, src flag) to the flags of every kind.
template<typename Operation>
void CombineMasks(const ValueArrayMask& src, ValueArrayMask& dst, Operation operation)
{
    // The destination's count is used for both sides, so the source mask must be at least as large
    // in each kind.
    auto combine = [&](const OffsetPtr<bool>& source, uint32_t count, const OffsetPtr<bool>& destination) {
        if (count == 0)
            return;
        const bool* from = source.Get();
        bool* to = destination.Get();
        // Each flag is read before it is written and depends on its own position only, so source
        // and destination may be the same mask, as in ValueArrayMaskInvert.
        for (uint32_t i = 0; i < count; ++i)
            to[i] = operation(to[i], from[i]);
    };
    combine(src.m_PositionValues, dst.m_PositionCount, dst.m_PositionValues);
    combine(src.m_QuaternionValues, dst.m_QuaternionCount, dst.m_QuaternionValues);
    combine(src.m_ScaleValues, dst.m_ScaleCount, dst.m_ScaleValues);
    combine(src.m_FloatValues, dst.m_FloatCount, dst.m_FloatValues);
    combine(src.m_IntValues, dst.m_IntCount, dst.m_IntValues);
}

void FillFlags(const OffsetPtr<bool>& flags, uint32_t count, bool value)
{
    if (count != 0)
        std::memset(flags.Get(), value ? 1 : 0, count);
}

void FillAllButQuaternionFlags(ValueArrayMask& mask, bool value)
{
    FillFlags(mask.m_PositionValues, mask.m_PositionCount, value);
    FillFlags(mask.m_ScaleValues, mask.m_ScaleCount, value);
    FillFlags(mask.m_FloatValues, mask.m_FloatCount, value);
    FillFlags(mask.m_IntValues, mask.m_IntCount, value);
}
}

// Creation and release -------------------------------------------------------

ValueArrayConstant* CreateValueArrayConstant(uint32_t type, uint32_t count, memory::Allocator& allocator)
{
    ValueArrayConstant* constant = allocator.Construct<ValueArrayConstant>();
    constant->m_ValueCount = count;
    if (count == 0)
        return constant;
    auto* values = static_cast<ValueConstant*>(allocator.Allocate(sizeof(ValueConstant) * count, alignof(ValueConstant)));
    // Entries get ID 0, the shared type and their own position as index. Three entries of
    // kValueTypeFloat thus map to floats 0, 1 and 2, which suits a constant of a single type;
    // mixed types need their indices set anew.
    for (uint32_t i = 0; i < count; ++i)
        values[i] = ValueConstant{0, type, i};
    constant->m_ValueArray.Set(values);
    return constant;
}

ValueArrayConstant* CloneValueArrayConstant(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    // The unset type is only a filler: the memcpy overwrites whole entries, IDs and indices
    // included. The clone has its own entry array and does not depend on the source afterwards.
    ValueArrayConstant* clone = CreateValueArrayConstant(kValueTypeUnset, constant.m_ValueCount, allocator);
    if (constant.m_ValueCount != 0)
        std::memcpy(clone->m_ValueArray.Get(), constant.m_ValueArray.Get(), sizeof(ValueConstant) * constant.m_ValueCount);
    return clone;
}

void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    // The entries go first because their pointer is stored in the header. A constant created with
    // count zero has no entry array.
    if (!constant->m_ValueArray.IsNull())
        allocator.Deallocate(constant->m_ValueArray.Get());
    allocator.Deallocate(constant);
}

// Header and arrays share one allocation, so a single Deallocate in DestroyValueArray releases
// them all. The arrays must not be freed or replaced one by one.
ValueArray* CreateValueArray(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    const ValueCounts counts = CountValues(constant);
    const uint64_t size = ValueArrayBlockSize(counts);
    void* block = allocator.Allocate(size, 64);
    memory::InPlaceAllocator place(block, size);
    ValueArray* values = place.Construct<ValueArray>();
    // Values start as an identity transform: zero position, unit quaternion, scale one. Zeroed
    // memory would not do, as a zero quaternion is no rotation and a zero scale collapses the
    // transform.
    PlaceArray(counts.positions, values->m_PositionCount, values->m_PositionValues, place, math::float3{});
    PlaceArray(counts.quaternions, values->m_QuaternionCount, values->m_QuaternionValues, place,
               math::float4{0.0f, 0.0f, 0.0f, 1.0f});
    PlaceArray(counts.scales, values->m_ScaleCount, values->m_ScaleValues, place, math::float3{1.0f, 1.0f, 1.0f, 0.0f});
    PlaceArray(counts.floats, values->m_FloatCount, values->m_FloatValues, place, 0.0f);
    PlaceArray(counts.ints, values->m_IntCount, values->m_IntValues, place, int32_t(0));
    PlaceArray(counts.bools, values->m_BoolCount, values->m_BoolValues, place, false);
    return values;
}

// The other kinds keep count zero, so ValueArrayCopy to or from this array moves floats only.
// Three floats take 96 + 12 = 108 bytes.
ValueArray* CreateFloatValueArray(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    const uint32_t floats = CountValues(constant).floats;
    const uint64_t size = RoundUp(sizeof(ValueArray), 4) + sizeof(float) * floats;
    void* block = allocator.Allocate(size, 64);
    memory::InPlaceAllocator place(block, size);
    ValueArray* values = place.Construct<ValueArray>();
    PlaceArray(floats, values->m_FloatCount, values->m_FloatValues, place, 0.0f);
    return values;
}

// Fits only arrays whose header starts their block, as the two create functions above make them.
void DestroyValueArray(ValueArray* values, memory::Allocator& allocator)
{
    if (values != nullptr)
        allocator.Deallocate(values);
}

namespace
{
// A mask or weight set: one block of flags or weights for the five kinds, positions first.
template<typename Set, typename Element>
Set* CreateShapedSet(const ValueArrayConstant& constant, memory::Allocator& allocator, Element initial)
{
    const ValueCounts counts = CountValues(constant);
    Set* set = allocator.Construct<Set>();
    const uint32_t total = counts.MaskedTotal();
    // With nothing to flag or weigh, the set is a bare header with zero counts and null pointers.
    if (total == 0)
        return set;
    Element* cursor = static_cast<Element*>(allocator.Allocate(sizeof(Element) * total, alignof(Element)));
    std::fill(cursor, cursor + total, initial);
    // Positions have to come first: DestroyShapedSet frees the block through the position pointer.
    // With 0 positions and 4 floats that pointer still holds the start of the block.
    PlaceInBlock(cursor, counts.positions, set->m_PositionCount, set->m_PositionValues);
    PlaceInBlock(cursor, counts.quaternions, set->m_QuaternionCount, set->m_QuaternionValues);
    PlaceInBlock(cursor, counts.scales, set->m_ScaleCount, set->m_ScaleValues);
    PlaceInBlock(cursor, counts.floats, set->m_FloatCount, set->m_FloatValues);
    PlaceInBlock(cursor, counts.ints, set->m_IntCount, set->m_IntValues);
    return set;
}

// The block starts at the position entries.
template<typename Set>
void DestroyShapedSet(Set* set, memory::Allocator& allocator)
{
    if (set == nullptr)
        return;
    // Tests the pointer rather than the position count, which can be zero while the block exists
    // for other kinds. The remaining pointers lead into the same block and must not be freed.
    if (!set->m_PositionValues.IsNull())
        allocator.Deallocate(set->m_PositionValues.Get());
    allocator.Deallocate(set);
}
}

// The flags start false, so nothing counts as written until an operation sets its flag.
ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    return CreateShapedSet<ValueArrayMask>(constant, allocator, false);
}

void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& allocator)
{
    DestroyShapedSet(mask, allocator);
}

// Weights start at zero, ready to be summed into, and line up index by index with a mask and a
// value array of the same constant.
ValueArrayWeight* CreateValueArrayWeight(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    return CreateShapedSet<ValueArrayWeight>(constant, allocator, 0.0f);
}

void DestroyValueArrayWeight(ValueArrayWeight* weights, memory::Allocator& allocator)
{
    DestroyShapedSet(weights, allocator);
}

void DestroyTripleArrayRecord(TripleArrayRecord* record, memory::Allocator& allocator)
{
    if (record == nullptr)
        return;
    // Unlike a shaped set, the three arrays are separate allocations, each of which may be absent.
    // The record goes last because it holds their pointers.
    for (OffsetPtr<uint8_t>* array : {&record->m_Third, &record->m_Second, &record->m_First})
        if (!array->IsNull())
            allocator.Deallocate(array->Get());
    allocator.Deallocate(record);
}

// Lookup and copies ------------------------------------------------------------

int32_t FindValue(const ValueArrayConstant* constant, uint32_t id)
{
    // A null constant is treated as an empty one. The search is linear, and the first entry wins
    // if an ID occurs twice; the result is an entry's position, not its m_Index.
    if (constant == nullptr)
        return -1;
    for (uint32_t i = 0; i < constant->m_ValueCount; ++i)
        if (constant->m_ValueArray[i].m_ID == id)
            return int32_t(i);
    return -1;
}

// Clamps each kind on its own, so the two arrays may differ in shape. Bools are copied here, while
// the masked copy below leaves them alone because a mask has no flags for them.
void ValueArrayCopy(const ValueArray& src, ValueArray& dst)
{
    CopyPrefix(src.m_PositionCount, src.m_PositionValues, dst.m_PositionCount, dst.m_PositionValues);
    CopyPrefix(src.m_QuaternionCount, src.m_QuaternionValues, dst.m_QuaternionCount, dst.m_QuaternionValues);
    CopyPrefix(src.m_ScaleCount, src.m_ScaleValues, dst.m_ScaleCount, dst.m_ScaleValues);
    ValueArrayCopyFloats(src, dst);
    CopyPrefix(src.m_IntCount, src.m_IntValues, dst.m_IntCount, dst.m_IntValues);
    CopyPrefix(src.m_BoolCount, src.m_BoolValues, dst.m_BoolCount, dst.m_BoolValues);
}

void ValueArrayCopyFloats(const ValueArray& src, ValueArray& dst)
{
    CopyPrefix(src.m_FloatCount, src.m_FloatValues, dst.m_FloatCount, dst.m_FloatValues);
}

void ValueArrayMaskedCopy(const ValueArray& src, ValueArray& dst, const ValueArrayMask& mask)
{
    MaskedCopyArray(src.m_PositionValues, dst.m_PositionCount, dst.m_PositionValues, mask.m_PositionValues);
    MaskedCopyArray(src.m_QuaternionValues, dst.m_QuaternionCount, dst.m_QuaternionValues, mask.m_QuaternionValues);
    MaskedCopyArray(src.m_ScaleValues, dst.m_ScaleCount, dst.m_ScaleValues, mask.m_ScaleValues);
    ValueArrayMaskedCopyFloats(src, dst, mask);
    MaskedCopyArray(src.m_IntValues, dst.m_IntCount, dst.m_IntValues, mask.m_IntValues);
}

void ValueArrayMaskedCopyFloats(const ValueArray& src, ValueArray& dst, const ValueArrayMask& mask)
{
    MaskedCopyArray(src.m_FloatValues, dst.m_FloatCount, dst.m_FloatValues, mask.m_FloatValues);
}

void ValueArrayCopyByDestinationMap(const ValueArrayConstant& srcConstant, const ValueArray& src,
                                    const ValueArrayConstant& dstConstant, ValueArray& dst, const int32_t* map)
{
    // The map has one element per destination entry, giving the source entry to read or -1. With
    // {2, -1}, entry 0 takes source entry 2 and entry 1 keeps its value.
    for (uint32_t i = 0; i < dstConstant.m_ValueCount; ++i)
        if (map[i] != -1)
            CopyEntry(srcConstant.m_ValueArray[uint32_t(map[i])], src, dstConstant.m_ValueArray[i], dst);
}

void ValueArrayCopyBySourceMap(const ValueArrayConstant& srcConstant, const ValueArray& src,
                               const ValueArrayConstant& dstConstant, ValueArray& dst, const int32_t* map)
{
    // Here the map is indexed by source entry and names the destination entry. If two source
    // entries name the same destination, the later one wins.
    for (uint32_t i = 0; i < srcConstant.m_ValueCount; ++i)
        if (map[i] != -1)
            CopyEntry(srcConstant.m_ValueArray[i], src, dstConstant.m_ValueArray[uint32_t(map[i])], dst);
}

void ValueArrayCopyTQS(uint32_t positionIndex, uint32_t quaternionIndex, uint32_t scaleIndex, const ValueArray& src,
                       ValueArray& dst)
{
    // The indices address the typed arrays directly, not the constant's entries, and the same
    // index is used on both sides, so both arrays must share a layout. kNoValueIndex skips that
    // part of the triple.
    if (positionIndex != kNoValueIndex)
        dst.m_PositionValues[positionIndex] = src.m_PositionValues[positionIndex];
    if (quaternionIndex != kNoValueIndex)
        dst.m_QuaternionValues[quaternionIndex] = src.m_QuaternionValues[quaternionIndex];
    if (scaleIndex != kNoValueIndex)
        dst.m_ScaleValues[scaleIndex] = src.m_ScaleValues[scaleIndex];
}

// Masks ------------------------------------------------------------------------

void ValueArrayMaskFill(ValueArrayMask& mask, bool value)
{
    FillFlags(mask.m_QuaternionValues, mask.m_QuaternionCount, value);
    FillAllButQuaternionFlags(mask, value);
}

void ValueArrayMaskClear(ValueArrayMask& mask)
{
    ValueArrayMaskFill(mask, false);
}

// Leaves the quaternion flags as they are, for callers that deal with those separately.
void ValueArrayMaskClearAllButQuaternions(ValueArrayMask& mask)
{
    FillAllButQuaternionFlags(mask, false);
}

void ValueArrayMaskCopy(const ValueArrayMask& src, ValueArrayMask& dst)
{
    // Ignores the old flag, so false is copied too; ValueArrayMaskOr below can only add flags.
    CombineMasks(src, dst, [](bool, bool from) { return from; });
}

void ValueArrayMaskOr(const ValueArrayMask& src, ValueArrayMask& dst)
{
    CombineMasks(src, dst, [](bool to, bool from) { return to || from; });
}

void ValueArrayMaskAnd(const ValueArrayMask& src, ValueArrayMask& dst)
{
    CombineMasks(src, dst, [](bool to, bool from) { return to && from; });
}

void ValueArrayMaskInvert(ValueArrayMask& mask)
{
    // The mask stands in as its own source, whose flags the operation ignores.
    CombineMasks(mask, mask, [](bool to, bool) { return !to; });
}

void ValueArrayMaskFillFloats(ValueArrayMask& mask, bool value)
{
    FillFlags(mask.m_FloatValues, mask.m_FloatCount, value);
}

void ValueArrayMaskClearFloats(ValueArrayMask& mask)
{
    ValueArrayMaskFillFloats(mask, false);
}

void ValueArrayMaskCopyFloats(const ValueArrayMask& src, ValueArrayMask& dst)
{
    // The destination's float count bounds the loop; the flags of other kinds stay untouched.
    for (uint32_t i = 0; i < dst.m_FloatCount; ++i)
        dst.m_FloatValues[i] = src.m_FloatValues[i];
}

void ValueArrayMaskOrFloats(const ValueArrayMask& src, ValueArrayMask& dst)
{
    for (uint32_t i = 0; i < dst.m_FloatCount; ++i)
        dst.m_FloatValues[i] = dst.m_FloatValues[i] || src.m_FloatValues[i];
}

void ValueArrayMaskSetTQS(uint32_t positionIndex, uint32_t quaternionIndex, uint32_t scaleIndex, ValueArrayMask& mask,
                          bool value)
{
    // A part without an index is skipped, so a root that lacks, say, a scale value changes just
    // its position and rotation flags.
    if (positionIndex != kNoValueIndex)
        mask.m_PositionValues[positionIndex] = value;
    if (quaternionIndex != kNoValueIndex)
        mask.m_QuaternionValues[quaternionIndex] = value;
    if (scaleIndex != kNoValueIndex)
        mask.m_ScaleValues[scaleIndex] = value;
}

void ValueArrayMaskClearTQS(uint32_t positionIndex, uint32_t quaternionIndex, uint32_t scaleIndex, ValueArrayMask& mask)
{
    ValueArrayMaskSetTQS(positionIndex, quaternionIndex, scaleIndex, mask, false);
}

void ValueArrayMaskCopyTQS(uint32_t positionIndex, uint32_t quaternionIndex, uint32_t scaleIndex,
                           const ValueArrayMask& src, ValueArrayMask& dst)
{
    // Copies the flag in either state, so a false source flag clears the destination's; flags
    // outside the triple stay as they were.
    if (positionIndex != kNoValueIndex)
        dst.m_PositionValues[positionIndex] = src.m_PositionValues[positionIndex];
    if (quaternionIndex != kNoValueIndex)
        dst.m_QuaternionValues[quaternionIndex] = src.m_QuaternionValues[quaternionIndex];
    if (scaleIndex != kNoValueIndex)
        dst.m_ScaleValues[scaleIndex] = src.m_ScaleValues[scaleIndex];
}
}
