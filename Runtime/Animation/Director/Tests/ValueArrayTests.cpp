// Value arrays: their stored forms, their creation from a constant, lookup,
// copies and masks, and the table of named value IDs.

#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Animation/Director/NamedValueID.h"
#include "Runtime/Animation/Director/Tests/BlobTransferSupport.h"
#include "Runtime/Animation/Director/ValueArrayOperations.h"
#include "Runtime/Utilities/CRC32.h"

namespace kinetra_test
{
namespace
{
using namespace kinetra;
using kinetra::math::float3;
using kinetra::math::float4;
using kinetra::memory::ChainedAllocator;

// A constant of the given type codes, each indexed within its typed array.
ValueArrayConstant* MakeConstant(std::initializer_list<uint32_t> types, memory::Allocator& allocator)
{
    // The unset type passed here is a placeholder: the loop below overwrites all entries, so the
    // sole thing kept from this call is the allocation and its count.
    ValueArrayConstant* constant = CreateValueArrayConstant(kValueTypeUnset, uint32_t(types.size()), allocator);
    // One running counter for each type code below 16, so an entry's index counts the earlier
    // entries that share its storage and not its place in the list.
    uint32_t perType[16] = {};
    uint32_t i = 0;
    for (uint32_t type : types)
    {
        // Bools and triggers count through one sequence.
        const uint32_t slot = type == kValueTypeTrigger ? kValueTypeBool : type;
        // IDs run from 100 in list order, so entry 1 has ID 101. Bool, trigger, bool gives indices
        // 0, 1 and 2, because triggers draw on the bool counter. A code of 16 or more gets index
        // 0, and the conditional keeps it from reading past the counters.
        constant->m_ValueArray[i] = ValueConstant{100 + i, type, type < 16 ? perType[slot]++ : 0};
        ++i;
    }
    return constant;
}

TEST(ValueArrayFormTest, StreamSizesFollowTheElementKinds)
{
    ChainedAllocator allocator(kMemAnimation);
    ValueArray empty;
    EXPECT_EQ(StoreBlob(empty, "ValueArray", allocator).bytes.size(), 24u) << "six zero counts, no padding";

    // Three entries land in the bool array and two in the position array. Three bools are an odd
    // byte count, which makes the padding after them show up in the stored size.
    ValueArrayConstant* constant = MakeConstant({kValueTypeBool, kValueTypeTrigger, kValueTypeBool, kValueTypePosition,
                                                 kValueTypePosition},
                                                allocator);
    ValueArray* values = CreateValueArray(*constant, allocator);
    // The fourth component is given a value of 9 so that the check after reading can tell a
    // dropped component from one that was stored.
    values->m_PositionValues[1] = float3{1, 2, 3, 9};
    values->m_BoolValues[2] = true;
    const BlobForm stored = StoreBlob(*values, "ValueArray", allocator);
    // Positions 4 + 12 x 2, four empty arrays, bools 4 + 3 + 1 padding.
    EXPECT_EQ(stored.bytes.size(), 4u + 24u + 16u + 8u);

    // The same bytes go through both read paths, and the results have to agree. The stream read
    // also returns how much it consumed, which has to include the trailing padding.
    for (bool converting : {false, true})
    {
        // A new array for each pass, so values from the first read cannot satisfy the checks of
        // the second.
        ValueArray back;
        if (converting)
            ConvertingReadBlob(stored, back, "ValueArray", allocator);
        else
            EXPECT_EQ(StreamReadBlob(stored, back, allocator), stored.bytes.size());
        // An assertion and not an expectation, because the lines after it index into the array and
        // must not run if the count is wrong.
        ASSERT_EQ(back.m_PositionCount, 2u);
        EXPECT_EQ(back.m_PositionValues[1].z, 3.0f);
        EXPECT_EQ(back.m_PositionValues[1].unused, 0.0f) << "a stored position fills x, y and z";
        EXPECT_EQ(back.m_QuaternionCount, 0u);
        // A stored count of zero leaves the pointer null, so code that walks these arrays has to
        // go by the count.
        EXPECT_TRUE(back.m_QuaternionValues.IsNull());
        ASSERT_EQ(back.m_BoolCount, 3u);
        EXPECT_TRUE(back.m_BoolValues[2]);
        EXPECT_FALSE(back.m_BoolValues[0]);
    }
}

TEST(ValueArrayFormTest, AConstantReadsBackItsEntriesAndAnEmptyOneStaysNull)
{
    ChainedAllocator allocator(kMemAnimation);
    ValueArrayConstant empty;
    const BlobForm none = StoreBlob(empty, "ValueArrayConstant", allocator);
    EXPECT_EQ(none.bytes.size(), 4u);
    ValueArrayConstant readEmpty;
    StreamReadBlob(none, readEmpty, allocator);
    EXPECT_EQ(readEmpty.m_ValueCount, 0u);
    EXPECT_TRUE(readEmpty.m_ValueArray.IsNull());

    ValueArrayConstant* constant = MakeConstant({kValueTypeFloat, kValueTypeInt}, allocator);
    const BlobForm stored = StoreBlob(*constant, "ValueArrayConstant", allocator);
    // A 4-byte count, then two entries of three 4-byte fields: ID, type and index.
    EXPECT_EQ(stored.bytes.size(), 4u + 24u);
    ValueArrayConstant back;
    ConvertingReadBlob(stored, back, "ValueArrayConstant", allocator);
    ASSERT_EQ(back.m_ValueCount, 2u);
    EXPECT_EQ(back.m_ValueArray[1].m_ID, 101u);
    EXPECT_EQ(back.m_ValueArray[1].m_Type, kValueTypeInt);
}

// A stored entry without "m_Type" keeps the unset type.
struct EntryWithoutType
{
    uint32_t id = 7;
    // Reports the type name of the real entry, so the stored description differs from it by its
    // fields and not by its name.
    static const char* GetTypeString() { return "ValueConstant"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(id, "m_ID");
    }
};

struct ConstantWithoutTypes
{
    dynamic_array<EntryWithoutType> entries{kMemTempAlloc};
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(entries, "m_ValueArray");
    }
};

TEST(ValueArrayFormTest, AStoredEntryWithoutItsTypeKeepsTheUnsetType)
{
    ChainedAllocator allocator(kMemAnimation);
    ConstantWithoutTypes old;
    old.entries.resize_fill(2);
    const BlobForm stored = StoreBlob(old, "ValueArrayConstant", allocator);
    ValueArrayConstant back;
    // Each stored entry is just a 4-byte ID where the full entry takes 12 bytes. The converting
    // read is therefore needed here, as it matches the data by its description and not by a fixed
    // layout.
    ConvertingReadBlob(stored, back, "ValueArrayConstant", allocator);
    ASSERT_EQ(back.m_ValueCount, 2u);
    EXPECT_EQ(back.m_ValueArray[0].m_ID, 7u);
    EXPECT_EQ(back.m_ValueArray[0].m_Type, kValueTypeUnset);
}

TEST(ValueArrayCreationTest, ValuesAreShapedAfterTheConstantWithTheirInitialValues)
{
    // Blocks from this allocator are handed back one by one at the end of the test, which
    // exercises the destroy functions. The tests on a chained allocator make no such calls.
    memory::KinetraAllocator allocator(kMemAnimation);
    // Types 2, 5 and 10 own no storage.
    ValueArrayConstant* constant = MakeConstant({kValueTypeQuaternion, 2, kValueTypeScale, 5, kValueTypeFloat, kValueTypeInt,
                                                 kValueTypeTrigger, kValueTypeBool, kValueTypeUnset, kValueTypePosition},
                                                allocator);
    ValueArray* values = CreateValueArray(*constant, allocator);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(values) % 64, 0u);
    EXPECT_EQ(values->m_PositionCount, 1u);
    EXPECT_EQ(values->m_QuaternionCount, 1u);
    EXPECT_EQ(values->m_ScaleCount, 1u);
    EXPECT_EQ(values->m_FloatCount, 1u);
    EXPECT_EQ(values->m_IntCount, 1u);
    // The trigger and the bool share one array, so together they count as two.
    EXPECT_EQ(values->m_BoolCount, 2u);
    // Initial values are neutral for a transform: the quaternion has w at 1, scale is 1 and
    // position is 0. An array that nothing has written to yet can still be applied.
    EXPECT_EQ(values->m_QuaternionValues[0].w, 1.0f);
    EXPECT_EQ(values->m_ScaleValues[0].x, 1.0f);
    EXPECT_EQ(values->m_ScaleValues[0].unused, 0.0f);
    EXPECT_EQ(values->m_PositionValues[0].x, 0.0f);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(values->m_PositionValues.Get()) % 16, 0u);
    // Everything in the one block: the bools end it.
    EXPECT_GT(reinterpret_cast<uintptr_t>(values->m_BoolValues.Get()),
              reinterpret_cast<uintptr_t>(values->m_IntValues.Get()));

    ValueArrayMask* mask = CreateValueArrayMask(*constant, allocator);
    EXPECT_EQ(mask->m_FloatCount, 1u);
    // Position is the last entry in the constant yet comes first in memory, so the layout follows
    // the kinds and not the entry order. With one position, the quaternions start one element
    // later.
    EXPECT_EQ(mask->m_QuaternionValues.Get(), mask->m_PositionValues.Get() + 1) << "one block in member order";
    EXPECT_FALSE(mask->m_IntValues[0]);
    ValueArrayWeight* weights = CreateValueArrayWeight(*constant, allocator);
    EXPECT_EQ(weights->m_IntValues.Get(), weights->m_FloatValues.Get() + 1) << "floats before ints in memory";
    ValueArray* floats = CreateFloatValueArray(*constant, allocator);
    EXPECT_EQ(floats->m_FloatCount, 1u);
    EXPECT_EQ(floats->m_PositionCount, 0u);
    EXPECT_TRUE(floats->m_PositionValues.IsNull());

    // Masks hold no bools, so a constant made up of bools and triggers yields a mask with no
    // elements at all and null pointers.
    ValueArrayConstant* onlyBools = MakeConstant({kValueTypeBool, kValueTypeTrigger}, allocator);
    ValueArrayMask* boolMask = CreateValueArrayMask(*onlyBools, allocator);
    EXPECT_EQ(boolMask->m_FloatCount + boolMask->m_PositionCount, 0u);
    EXPECT_TRUE(boolMask->m_PositionValues.IsNull());

    // A constant with no entries still gives a real array object, which has to be destroyed like
    // the others.
    ValueArrayConstant* none = CreateValueArrayConstant(kValueTypeFloat, 0, allocator);
    ValueArray* empty = CreateValueArray(*none, allocator);
    EXPECT_TRUE(empty->m_FloatValues.IsNull() && empty->m_BoolValues.IsNull());

    for (ValueArray* array : {values, floats, empty})
        DestroyValueArray(array, allocator);
    DestroyValueArrayMask(mask, allocator);
    DestroyValueArrayMask(boolMask, allocator);
    DestroyValueArrayWeight(weights, allocator);
    DestroyValueArrayWeight(nullptr, allocator);
    // The clone is destroyed separately from its source below, so it must own its storage. Entry
    // 9, the last of ten, shows that the copy reaches the end.
    ValueArrayConstant* clone = CloneValueArrayConstant(*constant, allocator);
    EXPECT_EQ(clone->m_ValueArray[9].m_ID, 109u);
    for (ValueArrayConstant* c : {constant, onlyBools, none, clone})
        DestroyValueArrayConstant(c, allocator);
}

TEST(ValueArrayLookupTest, TheFirstEntryOfAnIDIsFound)
{
    ChainedAllocator allocator(kMemAnimation);
    ValueArrayConstant* constant = CreateValueArrayConstant(kValueTypeFloat, 3, allocator);
    EXPECT_EQ(constant->m_ValueArray[2].m_Index, 2u);
    // Two entries now share ID 5. The search returns the position of the earlier one, 1, and never
    // reaches entry 2.
    constant->m_ValueArray[1].m_ID = 5;
    constant->m_ValueArray[2].m_ID = 5;
    EXPECT_EQ(FindValue(constant, 5), 1);
    EXPECT_EQ(FindValue(constant, 6), -1);
    // A null constant is accepted and reported as not found, with the same -1 as an unknown ID.
    EXPECT_EQ(FindValue(nullptr, 5), -1);
    ValueArrayConstant empty;
    EXPECT_EQ(FindValue(&empty, 0), -1);
}

TEST(ValueArrayCopyTest, CopiesKeepToTheirPrefixMaskAndMap)
{
    ChainedAllocator allocator(kMemAnimation);
    ValueArrayConstant* big = MakeConstant({kValueTypeFloat, kValueTypeFloat, kValueTypeFloat, kValueTypeBool,
                                            kValueTypeInt, kValueTypePosition},
                                           allocator);
    // Entry positions differ between the two constants: the bool is entry 3 in the big one and 2
    // here, the int 4 and 3. The maps further down speak in these entry positions, not in typed
    // indices.
    ValueArrayConstant* small = MakeConstant({kValueTypeFloat, kValueTypeFloat, kValueTypeBool, kValueTypeInt}, allocator);
    ValueArray* src = CreateValueArray(*big, allocator);
    for (uint32_t i = 0; i < 3; ++i)
        src->m_FloatValues[i] = float(i + 1);
    src->m_BoolValues[0] = true;
    src->m_IntValues[0] = 8;
    src->m_PositionValues[0] = float3{1, 2, 3, 4};

    // The destination has room for two of the three source floats and for no position, so the copy
    // must stop at what the destination holds.
    ValueArray* prefix = CreateValueArray(*small, allocator);
    ValueArrayCopy(*src, *prefix);
    EXPECT_EQ(prefix->m_FloatValues[1], 2.0f);
    EXPECT_TRUE(prefix->m_BoolValues[0]);

    ValueArray* masked = CreateValueArray(*big, allocator);
    // A marker that differs from the source's 1, so an unmasked float that was copied by mistake
    // would show.
    masked->m_FloatValues[0] = -1.0f;
    ValueArrayMask* mask = CreateValueArrayMask(*big, allocator);
    mask->m_FloatValues[1] = true;
    mask->m_IntValues[0] = true;
    ValueArrayMaskedCopy(*src, *masked, *mask);
    EXPECT_EQ(masked->m_FloatValues[0], -1.0f);
    EXPECT_EQ(masked->m_FloatValues[1], 2.0f);
    EXPECT_EQ(masked->m_IntValues[0], 8);
    EXPECT_FALSE(masked->m_BoolValues[0]) << "bools are never copied through a mask";
    EXPECT_EQ(masked->m_PositionValues[0].x, 0.0f);

    // Destination entries: float 0 <- source float 2, float 1 <- none, bool <- source int (types differ), int <- int.
    ValueArray* mapped = CreateValueArray(*small, allocator);
    // Indexed by destination entry, holding source entries. An entry mapped to -1, or to a source
    // of another type, keeps its initial value.
    const int32_t byDestination[] = {2, -1, 4, 4};
    ValueArrayCopyByDestinationMap(*big, *src, *small, *mapped, byDestination);
    EXPECT_EQ(mapped->m_FloatValues[0], 3.0f);
    EXPECT_EQ(mapped->m_FloatValues[1], 0.0f);
    EXPECT_FALSE(mapped->m_BoolValues[0]);
    EXPECT_EQ(mapped->m_IntValues[0], 8);
    // The reverse direction: indexed by source entry, holding destination entries. Source float 1,
    // with value 2, goes to entry 0, the bool at 3 goes to entry 2 and the int at 4 to entry 3.
    const int32_t bySource[] = {-1, 0, -1, 2, 3, -1};
    ValueArray* back = CreateValueArray(*small, allocator);
    ValueArrayCopyBySourceMap(*big, *src, *small, *back, bySource);
    EXPECT_EQ(back->m_FloatValues[0], 2.0f);
    EXPECT_TRUE(back->m_BoolValues[0]);
    EXPECT_EQ(back->m_IntValues[0], 8);

    ValueArray* tqs = CreateValueArray(*big, allocator);
    // The indices stand for position, quaternion and scale in that order, and kNoValueIndex skips
    // a part. Unlike the stored form, this copy keeps the fourth component.
    ValueArrayCopyTQS(0, kNoValueIndex, kNoValueIndex, *src, *tqs);
    EXPECT_EQ(tqs->m_PositionValues[0].unused, 4.0f) << "all sixteen bytes";
}

TEST(ValueArrayMaskTest, MaskOperationsCombineTheFiveKinds)
{
    ChainedAllocator allocator(kMemAnimation);
    ValueArrayConstant* constant =
        MakeConstant({kValueTypePosition, kValueTypeQuaternion, kValueTypeScale, kValueTypeFloat, kValueTypeFloat,
                      kValueTypeInt},
                     allocator);
    ValueArrayMask* a = CreateValueArrayMask(*constant, allocator);
    ValueArrayMask* b = CreateValueArrayMask(*constant, allocator);
    ValueArrayMaskFill(*a, true);
    EXPECT_TRUE(a->m_PositionValues[0] && a->m_IntValues[0] && a->m_FloatValues[1]);
    b->m_FloatValues[0] = true;
    // The second argument is both operand and result. Only float 0 is set in b, so it alone
    // survives in a.
    ValueArrayMaskAnd(*b, *a);
    EXPECT_TRUE(a->m_FloatValues[0]);
    EXPECT_FALSE(a->m_FloatValues[1]);
    EXPECT_FALSE(a->m_ScaleValues[0]);
    // Float 0 becomes false and the rest true, which gives the next step a cleared float for the
    // Or to bring back.
    ValueArrayMaskInvert(*a);
    EXPECT_TRUE(a->m_ScaleValues[0]);
    EXPECT_FALSE(a->m_FloatValues[0]);
    ValueArrayMaskOr(*b, *a);
    EXPECT_TRUE(a->m_FloatValues[0]);
    ValueArrayMaskClearFloats(*a);
    EXPECT_FALSE(a->m_FloatValues[0] || a->m_FloatValues[1]);
    EXPECT_TRUE(a->m_IntValues[0]);
    ValueArrayMaskOrFloats(*b, *a);
    EXPECT_TRUE(a->m_FloatValues[0]);
    // A copy replaces and does not merge: the int set in a turns false because it is false in b.
    ValueArrayMaskCopy(*b, *a);
    EXPECT_FALSE(a->m_IntValues[0]);

    ValueArrayMaskClear(*a);
    // With no valid index the call must write nothing, even though the value passed is true.
    ValueArrayMaskSetTQS(kNoValueIndex, kNoValueIndex, kNoValueIndex, *a, true);
    EXPECT_FALSE(a->m_PositionValues[0] || a->m_QuaternionValues[0] || a->m_ScaleValues[0]);
    ValueArrayMaskSetTQS(0, kNoValueIndex, 0, *a, true);
    EXPECT_TRUE(a->m_PositionValues[0] && a->m_ScaleValues[0]);
    EXPECT_FALSE(a->m_QuaternionValues[0]);
    // False is copied as well as true, so the position set just above is cleared again.
    ValueArrayMaskCopyTQS(0, 0, 0, *b, *a);
    EXPECT_FALSE(a->m_PositionValues[0]);
}

TEST(NamedValueIDTest, IDsAreTheStandardChecksumsOfTheNames)
{
    // The CRC-32 of "T" as every standard routine gives it.
    EXPECT_EQ(GetNamedValueID(0), 0xBE047A60u);
    const NamedValueID* table = GetNamedValueTable();
    // Repeated calls return the same table, so callers may hold on to the pointer.
    EXPECT_EQ(table, GetNamedValueTable());
    // Names are checked at fixed positions, so inserting or removing a name ahead of them shifts
    // the table and fails here.
    EXPECT_STREQ(table[kNamedValueGravityWeight].name, "GravityWeight");
    EXPECT_STREQ(table[67].name, "LeftFoot.WeightT");
    EXPECT_STREQ(table[102].name, "DynamicCurve");
    // The IDs are recomputed from the names. The length comes from strlen, so the terminating zero
    // is not part of the checksum.
    for (int i : {43, 67, 102})
        EXPECT_EQ(table[i].id, CRC32End(CRC32Update(CRC32Begin(), table[i].name, std::strlen(table[i].name))));
}
}
}
