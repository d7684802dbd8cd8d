// Typeless data, streaming infos and class ids read as class records, through
// every transfer kind.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Serialization/Hash128Transfer.h"
#include "Runtime/Serialization/Tests/SerializationTestClasses.h"
#include "Runtime/Serialization/Tests/SerializationTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Carries typeless bytes, a streaming info and a trailing integer. The integer comes last so that
// a wrong length or missing padding earlier in the stream shifts its bytes and shows up as a
// mismatch.
struct Blob
{
    static const char* GetTypeString() { return "Blob"; }
    dynamic_array<uint8_t> data{kMemTest};
    StreamingInfo info;
    int32_t after = 0;

    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // On writing this is the count to store; on reading the header call replaces it with the
        // stored count.
        int32_t length = static_cast<int32_t>(data.size());
        transfer.TransferTypelessDataHeader(length, "m_Data");
        // The array must have its new size before data.data() is taken below, because the bytes
        // are read straight into that buffer and resizing may move it. Writing leaves the array
        // untouched.
        if constexpr (TransferFunction::IsReading())
            data.resize_fill(static_cast<size_t>(length), 0);
        transfer.TransferTypelessData(length, data.data());
        transfer.TransferStreamingInfo("m_StreamData", info);
        transfer.Transfer(after, "after");
    }
};

// Fills the bytes with a run from 0xA0 upwards, so a shifted or dropped byte is visible. The cast
// wraps after 96 elements: index 95 gives 0xFF and index 96 gives 0.
Blob MakeBlob(size_t length, const char* path)
{
    Blob blob;
    for (size_t i = 0; i < length; ++i)
        blob.data.push_back(static_cast<uint8_t>(0xA0 + i));
    blob.info.offset = 0x1000;
    blob.info.size = 77;
    blob.info.path = path;
    blob.after = -9;
    return blob;
}

bool SameBlob(const Blob& a, const Blob& b)
{
    // Sizes are compared first because this form of std::equal takes its count from a alone and
    // would run past the end of a shorter b.
    return a.data.size() == b.data.size() && std::equal(a.data.begin(), a.data.end(), b.data.begin()) &&
           a.info.offset == b.info.offset && a.info.size == b.info.size && a.info.path == b.info.path &&
           a.after == b.after;
}

// A streaming info as an older layout stored it: other integer types.
struct OldStreamingInfo
{
    // The same type name as the current struct, so the stored tree differs from it only in the
    // integer types of the fields.
    static const char* GetTypeString() { return "StreamingInfo"; }
    int32_t offset = 0;
    uint16_t size = 0;
    core::string path;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(offset, "offset");
        // Two bytes are stored here, so the flag adds two of padding and the length of the path
        // starts on a multiple of 4.
        transfer.Transfer(size, "size", kAlignBytesFlag);
        transfer.Transfer(path, "path");
    }
};

// Stores m_StreamData alone. Reading it into a Blob also shows what happens to fields that the
// stored data does not have.
struct OldBlob
{
    static const char* GetTypeString() { return "Blob"; }
    OldStreamingInfo info;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(info, "m_StreamData");
    }
};

// T decides which integer type the stored tree records for m_Type, and the converter is looked up
// by that stored type together with "Type*".
template<typename T>
struct StoredID
{
    static const char* GetTypeString() { return "StoredID"; }
    T m_Type{};
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Type, "m_Type");
    }
};

struct HashHolder
{
    static const char* GetTypeString() { return "HashHolder"; }
    Hash128 hash;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(hash, "m_Hash");
    }
};

// Reads the stored id as a class record through the registered converter.
template<typename T>
const ClassTypeRecord* ReadClassRecord(T storedID)
{
    StoredID<T> stored;
    // The id is written as a plain integer; only the read below asks for it as a class record.
    stored.m_Type = storedID;
    StoredData data = Store(stored);
    MemoryCacheReader source(data.bytes);
    ConvertingReadTransfer transfer(0, kMemTest);
    transfer.InitRead(data.tree.Root(), 0, data.bytes.size()).InitRead(source, 0, data.bytes.size());
    transfer.BeginTransfer("Base", "StoredID", nullptr, true);
    ConversionFunction converter = nullptr;
    // Starts at a real record, so a null result must have been written by the converter and cannot
    // be a leftover.
    const ClassTypeRecord* record = &Object::s_ClassTypeRecord;
    // Non-fatal checks are used because gtest's ASSERT macros need a function returning void. That
    // is why the converter is tested for null again before the call.
    EXPECT_EQ(transfer.BeginTransfer("m_Type", "Type*", &converter), ConvertingReadTransfer::kConvert);
    EXPECT_NE(converter, nullptr);
    if (converter != nullptr)
        converter(&record, transfer);
    // Closes m_Type and then the root, one call for each BeginTransfer above.
    transfer.EndTransfer();
    transfer.EndTransfer();
    return record;
}
} // namespace

TEST(TypelessData, StreamLayoutPadsTheBytes)
{
    Blob blob = MakeBlob(5, "");
    std::vector<uint8_t> bytes = StreamWrite(blob);
    std::vector<uint8_t> expected;
    Append<int32_t>(expected, 5);
    for (uint8_t i = 0; i < 5; ++i)
        expected.push_back(0xA0 + i);
    // The length takes 4 bytes and the data 5, which makes 9; three zeros bring the position to
    // 12.
    expected.insert(expected.end(), 3, 0);
    // The streaming info with an empty path: offset, size, length 0.
    Append<uint32_t>(expected, 0x1000);
    Append<uint32_t>(expected, 77);
    Append<uint32_t>(expected, 0);
    Append<int32_t>(expected, -9);
    EXPECT_EQ(bytes, expected);

    // The lengths cover no data at all, data that needs no padding, data that needs three bytes of
    // it, and data far longer than the 16-byte blocks used for reading.
    for (size_t length : {size_t(0), size_t(4), size_t(5), size_t(300)})
    {
        Blob written = MakeBlob(length, "sharedassets0.resource");
        std::vector<uint8_t> stored = StreamWrite(written);
        Blob read;
        EXPECT_EQ(StreamRead(stored, read, 0, 16), stored.size()) << length;
        EXPECT_TRUE(SameBlob(written, read)) << length;
    }
}

TEST(TypelessData, NullDestinationSkipsTheBytesAndPadding)
{
    Blob blob = MakeBlob(5, "x");
    std::vector<uint8_t> bytes = StreamWrite(blob);
    // With blocks of 8 bytes, the skipped range from 4 to 12 crosses a block boundary.
    FakeCacheSource source(bytes, 8);
    StreamReadTransfer transfer(0, kMemTest);
    transfer.GetCachedReader().InitRead(source, 0, bytes.size());
    int32_t length = 0;
    transfer.TransferTypelessDataHeader(length, "m_Data");
    EXPECT_EQ(length, 5);
    transfer.TransferTypelessData(length, nullptr);
    // 4 for the length, 5 skipped and 3 of padding. Stopping at 9 would make the streaming info
    // read its offset from the wrong bytes.
    EXPECT_EQ(transfer.GetCachedReader().GetPosition(), 12u);
    StreamingInfo info;
    transfer.TransferStreamingInfo("m_StreamData", info);
    EXPECT_EQ(info.path, core::string("x"));
    // The streaming info takes 16 bytes: offset 4, size 4, path length 4, then one character and
    // three of padding.
    EXPECT_EQ(transfer.GetCachedReader().End(), 12u + 16u);
}

TEST(TypelessData, LengthIsSwappedAndCheckedAgainstTheBytesLeft)
{
    std::vector<uint8_t> bytes = {0, 0, 0, 2, 0xB1, 0xB2, 0, 0};
    StreamingInfo none;
    {
        FakeCacheSource source(bytes, 256);
        StreamReadTransfer transfer(kTransferSwapBytes, kMemTest);
        transfer.GetCachedReader().InitRead(source, 0, bytes.size());
        int32_t length = 0;
        transfer.TransferTypelessDataHeader(length, "m_Data");
        // Fatal, because the buffer below has room for just two bytes and the transfer writes as
        // many as length says.
        ASSERT_EQ(length, 2);
        uint8_t data[2] = {};
        transfer.TransferTypelessData(length, data);
        EXPECT_EQ(data[1], 0xB2);
        EXPECT_EQ(transfer.GetCachedReader().End(), 8u);
    }
    {
        // Read in the machine's order the length is 0x02000000: far more than is there.
        FakeCacheSource source(bytes, 256);
        StreamReadTransfer transfer(0, kMemTest);
        transfer.GetCachedReader().InitRead(source, 0, bytes.size());
        LogCapture log;
        // Starts at -1, so the 0 expected below has to come from the refused header.
        int32_t length = -1;
        transfer.TransferTypelessDataHeader(length, "m_Data");
        EXPECT_EQ(length, 0);
        EXPECT_TRUE(log.HasMessage("[Position out of bounds!]"));
    }
}

TEST(TypelessData, TypeTreeAndConvertingReadAgreeWithTheStream)
{
    // The converters must be registered before the old layout is read, since its integer types
    // differ from the current ones.
    RegisterAllowedTypeConversions();
    Blob written = MakeBlob(7, "level0.resS");
    StoredData stored = Store(written);
    TypeTreeCursor data = stored.tree.Root().FindByPath("m_Data");
    EXPECT_STREQ(data.TypeName(), "TypelessData");
    EXPECT_STREQ(stored.tree.Root().FindByPath("m_StreamData").TypeName(), "StreamingInfo");
    EXPECT_STREQ(stored.tree.Root().FindByPath("m_StreamData.path").TypeName(), "string");

    Blob read;
    EXPECT_EQ(ConvertRead(stored, read), stored.bytes.size());
    EXPECT_TRUE(SameBlob(written, read));

    // Offset and size stored with other integer types go through the converters.
    OldBlob old;
    old.info.offset = 1234;
    // Fits in 16 unsigned bits but not in 16 signed ones, where it would turn into -536.
    old.info.size = 65000;
    old.info.path = "archive:/cab/cab.resS";
    Blob upgraded;
    // Neither the default nor a stored value: the old data has no such field, so the 5 must
    // survive the read.
    upgraded.after = 5;
    ConvertRead(Store(old), upgraded);
    EXPECT_EQ(upgraded.info.offset, 1234u);
    EXPECT_EQ(upgraded.info.size, 65000u);
    EXPECT_EQ(upgraded.info.path, core::string("archive:/cab/cab.resS"));
    EXPECT_TRUE(upgraded.data.empty());
    EXPECT_EQ(upgraded.after, 5);
}

TEST(TypeConverter, ClassIdsBecomeClassRecords)
{
    // The ids 9101 to 9104 used below belong to these test classes, so they must be registered
    // before any lookup.
    RegisterSerializationTestClasses();
    RegisterAllowedTypeConversions();
    EXPECT_EQ(ReadClassRecord<int32_t>(9103), &LinkedNode::s_ClassTypeRecord);
    EXPECT_EQ(ReadClassRecord<uint32_t>(9101), &ReferenceTarget::s_ClassTypeRecord);
    EXPECT_EQ(ReadClassRecord<int16_t>(9102), &OtherTarget::s_ClassTypeRecord);
    EXPECT_EQ(ReadClassRecord<uint16_t>(9104), &OtherNode::s_ClassTypeRecord);
    // All bits set means no class in each of the four integer types, so the unsigned 0xFFFF gives
    // null just as -1 does.
    EXPECT_EQ(ReadClassRecord<int32_t>(-1), nullptr);
    EXPECT_EQ(ReadClassRecord<int16_t>(-1), nullptr);
    EXPECT_EQ(ReadClassRecord<uint16_t>(0xFFFF), nullptr);
    EXPECT_EQ(ReadClassRecord<uint32_t>(0xFFFFFFFFu), nullptr);
    // An id without a class gives a placeholder record that keeps the id, not null.
    const ClassTypeRecord* unknown = ReadClassRecord<int32_t>(31337);
    ASSERT_NE(unknown, nullptr);
    EXPECT_STREQ(unknown->className, "[UNREGISTERED]");
    EXPECT_EQ(unknown->persistentTypeID, 31337);
    // The same pointer is expected, so a second lookup reuses the placeholder, even when the id
    // was stored in another integer type.
    EXPECT_EQ(ReadClassRecord<uint16_t>(31337), unknown);
    EXPECT_EQ(FindTypeConverter("SInt64", "Type*"), nullptr);
}

TEST(Hash128Transfer, TypeTreeAndConvertingRead)
{
    HashHolder written;
    written.hash = Hash128(0x0123456789ABCDEFull, 0xFEDCBA9876543210ull);
    StoredData stored = Store(written);
    TypeTreeCursor hash = stored.tree.Root().FindByPath("m_Hash");
    EXPECT_STREQ(hash.TypeName(), "Hash128");
    EXPECT_EQ(hash.Node().byteSize, 16);
    // The hash is described as single bytes, and index 15 is the last of its 16.
    EXPECT_EQ(hash.FindByPath("bytes[15]").Node().byteSize, 1);

    HashHolder read;
    ConvertRead(stored, read);
    EXPECT_TRUE(read.hash == written.hash);
}
