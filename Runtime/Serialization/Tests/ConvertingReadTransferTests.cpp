/*
 * Checks how stored data is read into a class whose layout differs from the stored one. A test
 * hands a struct to Store, which yields the bytes and the type tree describing them, and
 * ConvertRead then fills another struct from both: fields are looked up by name and type, then
 * read directly, converted, or left at their old value. The template structs supply both sides and
 * share a type name where they are meant to match. Converters and field renames live in global
 * tables, so what one test registers is visible to later ones. Where a test drives
 * ConvertingReadTransfer by hand, it closes each level it opened, innermost first, and ends the
 * cached reader last.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>

#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/MemoryCacheStreams.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/Tests/SerializationTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// One field "m_Value" of type T inside a class named by Name.
template<typename T, const char* Name = nullptr>
struct One
{
    // Without a name argument both sides are called "One", so a One<From> read as a One<To>
    // matches at the root and differs in the field type only.
    static const char* GetTypeString() { return Name ? Name : "One"; }
    T m_Value{};
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The same method serves storing and reading, so the order of these calls is also the
        // order of the stored bytes.
        transfer.Transfer(m_Value, "m_Value");
    }
};

// The reading side of the vector tests. It has the same type name as StoredVector3, so the two are
// matched even when their fields differ.
struct PlainVector3
{
    static const char* GetTypeString() { return "Vector3f"; }
    float x = 0, y = 0, z = 0;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }
};

// A stored "Vector3f" of another layout: components of type T, in reverse
// order, or with a fourth component.
template<typename T, bool Reversed = false, bool Extra = false>
struct StoredVector3
{
    static const char* GetTypeString() { return "Vector3f"; }
    T x{}, y{}, z{}, w{};
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Pointers and names are swapped together: the stored order becomes z, y, x, but each
        // value keeps its own name and can still be found by it.
        T* components[] = {Reversed ? &z : &x, &y, Reversed ? &x : &z};
        const char* names[] = {Reversed ? "z" : "x", "y", Reversed ? "x" : "z"};
        for (int i = 0; i < 3; ++i)
            transfer.Transfer(*components[i], names[i]);
        // Stored last and left at zero. With 4-byte components it widens an element from 12 to 16
        // bytes, so a reader stepping by 12 would drift.
        if (Extra)
            transfer.Transfer(w, "w");
    }
};

template<typename Stored>
StoredData StoreVectors(int count)
{
    One<dynamic_array<Stored>> stored;
    for (int i = 0; i < count; ++i)
    {
        Stored& element = stored.m_Value.emplace_back();
        // Element i holds i, 2i and -i, which are exact both as float and as int, so one set of
        // expected values fits all layouts.
        element.x = static_cast<decltype(element.x)>(i);
        element.y = static_cast<decltype(element.y)>(i * 2);
        element.z = static_cast<decltype(element.z)>(-i);
    }
    return Store(stored);
}

// The stored side. The label and the tags have variable length and lie before the numbers, so
// m_Count and m_Speed can be reached only by stepping over them with the lengths found in the
// data.
struct OldLayout
{
    static const char* GetTypeString() { return "Layout"; }
    int32_t m_Gone = 0;
    core::string m_Label;
    dynamic_array<core::string> m_Tags{kMemTest};
    int32_t m_Count = 0;
    float m_Speed = 0;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Gone, "m_Gone");
        transfer.Transfer(m_Label, "m_Label");
        transfer.Transfer(m_Tags, "m_Tags");
        transfer.Transfer(m_Count, "m_Count");
        transfer.Transfer(m_Speed, "m_Speed");
    }
};

// The reading side: two fields are gone, one is new, and the others come in reverse order. The
// defaults -1 and 42 tell a field that was left alone from one that was read.
struct NewLayout
{
    static const char* GetTypeString() { return "Layout"; }
    float m_Speed = -1;
    int32_t m_Count = -1;
    dynamic_array<core::string> m_Tags{kMemTest};
    int32_t m_Added = 42;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Speed, "m_Speed");
        transfer.Transfer(m_Count, "m_Count");
        transfer.Transfer(m_Tags, "m_Tags");
        transfer.Transfer(m_Added, "m_Added");
    }
};

// Sends one value through storing and converting. The initial value is placed in the destination
// first and comes back unchanged when no converter exists, so pass one that differs from the
// expected result.
template<typename From, typename To>
To Convert(From stored, To initial)
{
    One<From> source;
    source.m_Value = stored;
    StoredData data = Store(source);
    One<To> destination;
    destination.m_Value = initial;
    ConvertRead(data, destination);
    return destination.m_Value;
}

class ConvertingReadTransferTest : public testing::Test
{
protected:
    // Runs before each test while the registry is global, so registering the same pairs again has
    // to be harmless.
    void SetUp() override { RegisterAllowedTypeConversions(); }
};

// Named arrays, because a string literal cannot be a template argument.
constexpr char kRenamedType[] = "Renamed";
constexpr char kOtherType[] = "Other";

// Shares its type name with the OldName of the same argument and differs in the field name, so
// only a rename entry can connect the two.
template<const char* Name>
struct NewName
{
    static const char* GetTypeString() { return Name; }
    int32_t m_NewName = 0;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NewName, "m_NewName");
    }
};

template<const char* Name>
struct OldName
{
    static const char* GetTypeString() { return Name; }
    int32_t m_OldName = 0;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_OldName, "m_OldName");
    }
};
} // namespace

TEST_F(ConvertingReadTransferTest, ConvertersTruncateExtendAndConvert)
{
    EXPECT_EQ((Convert<int32_t, float>(3, 0)), 3.0f);
    // 200 is 0xC8, and the same byte read as signed is 200 - 256 = -56.
    EXPECT_EQ((Convert<uint8_t, int8_t>(200, 0)), -56);
    // The stored type decides how a value is widened: a signed -1 is sign-extended to 0xFFFF,
    // while an unsigned source is filled up with zeros.
    EXPECT_EQ((Convert<int8_t, uint16_t>(-1, 0)), 65535);
    EXPECT_EQ((Convert<int16_t, int32_t>(-2, 0)), -2);
    EXPECT_EQ((Convert<uint16_t, int32_t>(65535, 0)), 65535);
    EXPECT_EQ((Convert<int32_t, uint64_t>(-1, 0)), 0xFFFFFFFFFFFFFFFFull);
    // In contrast to the signed -1 above, the same 32 bits stored as unsigned leave the upper half
    // zero.
    EXPECT_EQ((Convert<uint32_t, int64_t>(0xFFFFFFFFu, 0)), 0xFFFFFFFFll);
    // Narrowing keeps the low bits: the low 32 here, and the low 8 of 0x1FF below.
    EXPECT_EQ((Convert<uint64_t, int32_t>(0x1234567887654321ull, 0)), int32_t(0x87654321u));
    EXPECT_EQ((Convert<uint64_t, uint8_t>(0x1FFull, 0)), 0xFF);
    // The low byte of 256 is zero, so the converter must test the whole value and not a truncated
    // one.
    EXPECT_EQ((Convert<int32_t, bool>(256, false)), true);
    EXPECT_EQ((Convert<int32_t, bool>(0, true)), false);
    EXPECT_EQ((Convert<bool, int32_t>(true, 0)), 1);
    EXPECT_EQ((Convert<bool, uint16_t>(true, 0)), 1);
    EXPECT_EQ((Convert<float, double>(0.25f, 0)), 0.25);
    // 1e300 is beyond the range of float and becomes infinity.
    EXPECT_EQ((Convert<double, float>(1e300, 0)), INFINITY);
    EXPECT_EQ((Convert<double, float>(-0.5, 0)), -0.5f);
    // No converter from SInt64, or from float to int: the field keeps its value.
    EXPECT_EQ((Convert<int64_t, int32_t>(5, 17)), 17);
    EXPECT_EQ((Convert<float, int32_t>(2.0f, 17)), 17);
    // The same type is read directly.
    EXPECT_EQ((Convert<int64_t, int64_t>(-5, 0)), -5);
}

TEST_F(ConvertingReadTransferTest, RegistryRepliesAndReplaces)
{
    EXPECT_NE(FindTypeConverter("int", "float"), nullptr);
    EXPECT_NE(FindTypeConverter("bool", "SInt64"), nullptr);
    EXPECT_EQ(FindTypeConverter("SInt64", "int"), nullptr);
    EXPECT_EQ(FindTypeConverter("float", "int"), nullptr);
    // Ignores the stored data, so a 99 can only have come from this function.
    ConversionFunction custom = [](void* destination, ConvertingReadTransfer&) {
        *static_cast<int32_t*>(destination) = 99;
        return true;
    };
    RegisterTypeConverter("float", "int", custom);
    EXPECT_EQ((Convert<float, int32_t>(2.0f, 0)), 99);
    // The registry outlives the test. Taking the converter out again keeps the tests that expect
    // float to int to be refused independent of the order they run in.
    RegisterTypeConverter("float", "int", nullptr);
}

TEST_F(ConvertingReadTransferTest, ReorderedVanishedAndAddedFields)
{
    OldLayout old;
    old.m_Gone = 7;
    old.m_Label = "label with some length";
    // Lengths 1, 5, 0 and 3 give elements of different size, so each one's place depends on those
    // before it. The empty string is included as the shortest case.
    for (const char* tag : {"a", "bcdef", "", "ghi"})
        old.m_Tags.push_back(core::string(tag));
    old.m_Count = 12;
    old.m_Speed = 2.5f;
    StoredData stored = Store(old);

    NewLayout read;
    // Vanished and added fields are ordinary cases and must not log anything, as the last check
    // confirms.
    LogCapture log;
    ConvertRead(stored, read);
    EXPECT_EQ(read.m_Speed, 2.5f);
    EXPECT_EQ(read.m_Count, 12);
    ASSERT_EQ(read.m_Tags.size(), 4u);
    EXPECT_EQ(read.m_Tags[1], core::string("bcdef"));
    EXPECT_EQ(read.m_Tags[2], core::string(""));
    EXPECT_EQ(read.m_Tags[3], core::string("ghi"));
    EXPECT_EQ(read.m_Added, 42);
    EXPECT_TRUE(log.GetEntries().empty());
}

TEST_F(ConvertingReadTransferTest, RenamedFieldsAreFoundUnderTheirOldNames)
{
    OldName<kRenamedType> old;
    old.m_OldName = 31;
    NewName<kRenamedType> read;
    ConvertRead(Store(old), read);
    // The type matches but no table links the two field names yet, so the default stays.
    EXPECT_EQ(read.m_NewName, 0);

    // This table is passed to a single call and leaves the global one untouched.
    FieldRenameTable perRead;
    perRead.Add(kRenamedType, "m_OldName", "m_NewName");
    ConvertRead(Store(old), read, 0, &perRead);
    EXPECT_EQ(read.m_NewName, 31);

    // Stays registered after the test, which does no harm here because no other test uses this
    // type name.
    RegisterFieldRename(kRenamedType, "m_OldName", "m_NewName");
    // A fresh destination is needed, since the earlier one already holds 31.
    NewName<kRenamedType> global;
    ConvertRead(Store(old), global);
    EXPECT_EQ(global.m_NewName, 31);

    // The rename holds for its own type only.
    OldName<kOtherType> other;
    other.m_OldName = 5;
    // Both field names are the same as in the registered rename, and only the type name differs.
    NewName<kOtherType> otherRead;
    ConvertRead(Store(other), otherRead);
    EXPECT_EQ(otherRead.m_NewName, 0);
}

TEST_F(ConvertingReadTransferTest, FixedSizeArraysUsePositionArithmetic)
{
    One<dynamic_array<PlainVector3>> stored;
    for (int i = 0; i < 1000; ++i)
        stored.m_Value.push_back(PlainVector3{float(i), float(i) * 2, -float(i)});
    StoredData data = Store(stored);

    // Driven by hand because the return values of BeginTransfer, which tell the two ways of
    // reading apart, are not visible through ConvertRead.
    MemoryCacheReader source(data.bytes);
    ConvertingReadTransfer transfer(0, kMemTest);
    // The first call sets the stored tree and the range, and the chained one attaches the memory
    // source over the same bytes.
    transfer.InitRead(data.tree.Root(), 0, data.bytes.size()).InitRead(source, 0, data.bytes.size());
    transfer.BeginTransfer("Base", "One", nullptr, true);
    EXPECT_EQ(transfer.BeginTransfer("m_Value", "vector", nullptr), ConvertingReadTransfer::kMatchesType);
    int32_t size = 0;
    ASSERT_TRUE(transfer.BeginArrayTransfer("Array", "Array", size));
    EXPECT_EQ(size, 1000);
    // Three floats make each element 12 bytes, so element i starts 12 * i bytes after the first
    // and needs no walk through those before it.
    EXPECT_EQ(transfer.BeginTransfer("data", "Vector3f", nullptr, true), ConvertingReadTransfer::kFastPathMatchesType);
    // Closes the element, the array, the field and the root, in that order.
    transfer.EndTransfer();
    transfer.EndArrayTransfer();
    transfer.EndTransfer();
    transfer.EndTransfer();
    transfer.GetCachedReader().End();

    One<dynamic_array<PlainVector3>> read;
    ConvertRead(data, read);
    ASSERT_EQ(read.m_Value.size(), 1000u);
    // An error in the element size grows with the index, so the last element shows it best.
    EXPECT_EQ(read.m_Value[999].x, 999.0f);
    EXPECT_EQ(read.m_Value[999].z, -999.0f);
    EXPECT_EQ(read.m_Value[500].y, 1000.0f);
}

// The elements after the first are read as plain stream data only when the
// first one's fields were the stored ones in stored order and width.
TEST_F(ConvertingReadTransferTest, ElementsOfAnotherStoredLayoutAreLookedUpOneByOne)
{
    // The cases hold the same values in different layouts. Only the first may take the plain path;
    // for the others it would give swapped, shifted or reinterpreted numbers.
    const struct
    {
        const char* layout;
        StoredData data;
    } cases[] = {
        {"same layout", StoreVectors<PlainVector3>(5)},
        {"fields in another order", StoreVectors<StoredVector3<float, true>>(5)},
        {"a field the class no longer has", StoreVectors<StoredVector3<float, false, true>>(5)},
        {"fields of another type", StoreVectors<StoredVector3<int32_t>>(5)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.layout);
        One<dynamic_array<PlainVector3>> read;
        ConvertRead(c.data, read);
        ASSERT_EQ(read.m_Value.size(), 5u);
        for (int i = 0; i < 5; ++i)
        {
            EXPECT_EQ(read.m_Value[i].x, float(i));
            EXPECT_EQ(read.m_Value[i].y, float(i * 2));
            // For i = 0 this is negative zero, which compares equal to the stored zero.
            EXPECT_EQ(read.m_Value[i].z, -float(i));
        }
    }

    // Swapped data through the plain path.
    StoredData swapped = StoreVectors<PlainVector3>(3);
    // The count and the components are all 4-byte words, so reversing word by word turns the whole
    // stream into the other byte order.
    for (size_t at = 0; at + 4 <= swapped.bytes.size(); at += 4)
        std::reverse(swapped.bytes.begin() + at, swapped.bytes.begin() + at + 4);
    One<dynamic_array<PlainVector3>> read;
    ConvertRead(swapped, read, kTransferSwapBytes);
    ASSERT_EQ(read.m_Value.size(), 3u);
    EXPECT_EQ(read.m_Value[2].y, 4.0f);
    EXPECT_EQ(read.m_Value[2].z, -2.0f);
}

TEST_F(ConvertingReadTransferTest, ElementsAreConvertedOneByOne)
{
    One<dynamic_array<uint8_t>> stored;
    // 200 and 255 would turn negative if the bytes were widened as signed. The stored elements are
    // 1 byte wide and the new ones 4, so copying them as a block would merge neighbours.
    for (uint8_t v : {1, 200, 255})
        stored.m_Value.push_back(v);
    One<dynamic_array<int32_t>> read;
    ConvertRead(Store(stored), read);
    ASSERT_EQ(read.m_Value.size(), 3u);
    EXPECT_EQ(read.m_Value[1], 200);
    EXPECT_EQ(read.m_Value[2], 255);
}

TEST_F(ConvertingReadTransferTest, SwappedDataIsReadInTheOtherByteOrder)
{
    One<int32_t> intValue;
    intValue.m_Value = 0x01020304;
    StoredData data = Store(intValue);
    // The stream is a single 4-byte value, so reversing all of it swaps exactly that value.
    std::reverse(data.bytes.begin(), data.bytes.end());
    One<int32_t> read;
    ConvertRead(data, read, kTransferSwapBytes);
    EXPECT_EQ(read.m_Value, 0x01020304);
    One<float> converted;
    // The swap must come before the conversion: reversing the bytes of the finished float would
    // give another number.
    ConvertRead(data, converted, kTransferSwapBytes);
    EXPECT_EQ(converted.m_Value, float(0x01020304));

    // An array of 16-bit values: count and elements are swapped.
    One<dynamic_array<uint16_t>> array;
    array.m_Value.push_back(0x0102);
    array.m_Value.push_back(0x0A0B);
    StoredData arrayData = Store(array);
    // The 4-byte count is reversed as a unit and each 2-byte element on its own. Swapping with one
    // width throughout would garble one or the other.
    std::reverse(arrayData.bytes.begin(), arrayData.bytes.begin() + 4);
    std::swap(arrayData.bytes[4], arrayData.bytes[5]);
    std::swap(arrayData.bytes[6], arrayData.bytes[7]);
    One<dynamic_array<uint16_t>> arrayRead;
    ConvertRead(arrayData, arrayRead, kTransferSwapBytes);
    ASSERT_EQ(arrayRead.m_Value.size(), 2u);
    EXPECT_EQ(arrayRead.m_Value[0], 0x0102);
    EXPECT_EQ(arrayRead.m_Value[1], 0x0A0B);
}

TEST_F(ConvertingReadTransferTest, VersionsAndRootName)
{
    One<int32_t> value;
    StoredData data = Store(value);
    // Stands for data written by version 3 of the class.
    data.tree.GetNode(data.tree.Root()).version = 3;
    MemoryCacheReader source(data.bytes);
    ConvertingReadTransfer transfer(0, kMemTest);
    transfer.InitRead(data.tree.Root(), 0, data.bytes.size()).InitRead(source, 0, data.bytes.size());
    LogCapture log;
    // A wrong root name is logged but does not prevent the match, which depends on the type.
    EXPECT_EQ(transfer.BeginTransfer("Root", "One", nullptr, true), ConvertingReadTransfer::kMatchesType);
    EXPECT_TRUE(log.HasMessage("name != m_OldBaseType.Name()"));
    EXPECT_FALSE(transfer.IsCurrentVersion());
    // Tells the transfer which version the class has now. Until then the stored 3 does not count
    // as current.
    transfer.SetVersion(3);
    EXPECT_TRUE(transfer.IsCurrentVersion());
    EXPECT_TRUE(transfer.IsVersion(3));
    EXPECT_TRUE(transfer.IsVersionAtMost(3));
    EXPECT_FALSE(transfer.IsVersionAtMost(2));
    // A field that is not found opens no level, so the single EndTransfer below belongs to the
    // root.
    EXPECT_EQ(transfer.BeginTransfer("m_Missing", "int", nullptr), ConvertingReadTransfer::kNotFound);
    transfer.EndTransfer();
    transfer.GetCachedReader().End();
}

TEST_F(ConvertingReadTransferTest, CorruptCountsDoNotDriveAllocations)
{
    One<dynamic_array<core::string>> stored;
    stored.m_Value.push_back(core::string("x"));
    StoredData data = Store(stored);
    // The stored element count is the first word.
    const int32_t huge = 0x7FFFFFFF;
    // That many elements cannot fit into the few bytes left, so the count is refused and the array
    // stays empty.
    std::memcpy(data.bytes.data(), &huge, 4);
    One<dynamic_array<core::string>> read;
    LogCapture log;
    ConvertRead(data, read);
    EXPECT_TRUE(read.m_Value.empty());
    EXPECT_TRUE(log.HasMessage("larger than the data left"));

    // A string length past the data: refused the same way.
    One<core::string> text;
    text.m_Value = "abc";
    StoredData textData = Store(text);
    const int32_t tooLong = 1000;
    // Here the first word is the length of the string itself, 1000 against three stored
    // characters.
    std::memcpy(textData.bytes.data(), &tooLong, 4);
    One<core::string> textRead;
    ConvertRead(textData, textRead);
    EXPECT_TRUE(textRead.m_Value.empty());
}

TEST_F(ConvertingReadTransferTest, TypelessData)
{
    // Built by hand, since none of the structs above has typeless data.
    TypeTree tree(kMemTest);
    TypeTreeBuildTransfer build(tree);
    build.BeginTransfer("Base", "Blob", nullptr, 0);
    int32_t storedLength = 5;
    build.TransferTypelessDataHeader(storedLength, "m_Data");
    // Building a tree records the layout only, so there is no data to point to.
    build.TransferTypelessData(storedLength, nullptr);
    build.EndTransfer();
    dynamic_array<uint8_t> bytes(kMemTest);
    // A length word of 5 in little-endian order, five data bytes, and three zeros that fill up to
    // a multiple of four, 12 bytes in all.
    for (uint8_t b : {5, 0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 0})
        bytes.push_back(b);

    MemoryCacheReader source(bytes);
    ConvertingReadTransfer transfer(0, kMemTest);
    transfer.InitRead(tree.Root(), 0, bytes.size()).InitRead(source, 0, bytes.size());
    transfer.BeginTransfer("Base", "Blob", nullptr, true);
    int32_t length = -1;
    transfer.TransferTypelessDataHeader(length, "m_Data");
    ASSERT_EQ(length, 5);
    uint8_t data[5] = {};
    transfer.TransferTypelessData(length, data);
    EXPECT_EQ(data[4], 5);
    // Starts at -1 to show that a missing field sets the length to 0, which tells the caller that
    // no data follows.
    int32_t missing = -1;
    transfer.TransferTypelessDataHeader(missing, "m_Other");
    EXPECT_EQ(missing, 0);
    transfer.EndTransfer();
    transfer.GetCachedReader().End();
}
