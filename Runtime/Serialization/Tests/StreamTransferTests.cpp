/*
 * Checks the binary stream format by writing sample values to bytes and reading them back, or by
 * reading bytes built by hand. A sample's Transfer method names its fields in order, and that
 * order together with the align flags fixes the layout. StreamWrite produces the bytes, while
 * StreamRead fills a value and returns the position it reached, which shows whether the whole
 * stream was used. The later tests feed in impossible counts and a cut-off stream, and use
 * LogCapture to confirm that the error is reported.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Serialization/Hash128Transfer.h"
#include "Runtime/Serialization/Tests/SerializationTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
struct Mixed
{
    bool flag = false;
    uint8_t small = 0;
    int16_t shortValue = 0;
    int32_t intValue = 0;
    int64_t longValue = 0;
    float floatValue = 0;
    double doubleValue = 0;
    core::string name;
    dynamic_array<float> values{kMemTest};
    dynamic_array<core::string> names{kMemTest};
    Hash128 hash;

    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(flag, "flag");
        // flag and small share the first two bytes; the flag here then pads to offset 4.
        transfer.Transfer(small, "small", kAlignBytesFlag);
        transfer.Transfer(shortValue, "shortValue", kAlignBytesFlag);
        transfer.Transfer(intValue, "intValue");
        // Starts at offset 12. Eight-byte values get no alignment of their own, so they need not
        // lie on a multiple of 8.
        transfer.Transfer(longValue, "longValue");
        transfer.Transfer(floatValue, "floatValue");
        transfer.Transfer(doubleValue, "doubleValue");
        transfer.Transfer(name, "name");
        transfer.Transfer(values, "values");
        transfer.Transfer(names, "names", kAlignBytesFlag);
        transfer.Transfer(hash, "hash");
    }

    bool operator==(const Mixed& other) const
    {
        // The sizes are compared here, and both loops stop once same is false, so neither can
        // index past the end of the other array.
        bool same = flag == other.flag && small == other.small && shortValue == other.shortValue &&
                    intValue == other.intValue && longValue == other.longValue && floatValue == other.floatValue &&
                    doubleValue == other.doubleValue && name == other.name && values.size() == other.values.size() &&
                    names.size() == other.names.size() && hash == other.hash;
        for (size_t i = 0; same && i < values.size(); ++i)
            same = values[i] == other.values[i];
        for (size_t i = 0; same && i < names.size(); ++i)
            same = names[i] == other.names[i];
        return same;
    }
};

// Mixes aligned and unaligned fields so that each padding rule leaves a mark in the bytes.
struct LayoutSample
{
    bool flag = true;
    core::string text{"abcde"};
    uint8_t byte = 9;
    dynamic_array<int16_t> shorts{{1, 2, 3}, kMemTest};
    int32_t last = 7;

    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(flag, "flag", kAlignBytesFlag);
        transfer.Transfer(text, "text");  // strings align after their characters
        transfer.Transfer(byte, "byte");
        // The count begins at offset 17, right behind the single byte, because the flag pads after
        // the elements and not before the count.
        transfer.Transfer(shorts, "shorts", kAlignBytesFlag);
        transfer.Transfer(last, "last");
    }
};

// Has no align flags, so the only padding that could occur is the string's own.
struct SwapSample
{
    int16_t shortValue = 0;
    uint32_t intValue = 0;
    int64_t longValue = 0;
    float floatValue = 0;
    dynamic_array<uint16_t> shorts{kMemTest};
    core::string text;
    uint8_t byte = 0;

    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(shortValue, "shortValue");
        transfer.Transfer(intValue, "intValue");
        transfer.Transfer(longValue, "longValue");
        transfer.Transfer(floatValue, "floatValue");
        transfer.Transfer(shorts, "shorts");
        transfer.Transfer(text, "text");
        transfer.Transfer(byte, "byte");
    }
};

struct BoolSample
{
    bool single = false;
    dynamic_array<bool> many{kMemTest};
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(single, "single");
        transfer.Transfer(many, "many");
    }
};

Mixed MakeMixed()
{
    Mixed value;
    value.flag = true;
    value.small = 200;
    value.shortValue = -3;
    value.intValue = 0x12345678;
    value.longValue = -0x123456789ABCDEFll;
    value.floatValue = 1.5f;
    value.doubleValue = -2.25;
    value.name = "a name longer than the inline text";
    for (int i = 0; i < 300; ++i)
        value.values.push_back(i * 0.5f);
    value.names.push_back(core::string("x"));
    value.names.push_back(core::string("yz"));
    value.hash = Hash128(0x0123456789ABCDEFull, 0xFEDCBA9876543210ull);
    return value;
}

TEST(StreamTransfer, MixedFieldsRoundTripOnEveryBlockSize)
{
    Mixed written = MakeMixed();
    std::vector<uint8_t> bytes = StreamWrite(written);
    // The 300 floats alone take 1200 bytes, so they spread over many blocks at the three smaller
    // sizes, while 7168 holds the whole stream. Blocks of 4 also split every 8-byte value.
    for (uint64_t blockSize : {4u, 12u, 256u, 7168u})
    {
        Mixed read;
        EXPECT_EQ(StreamRead(bytes, read, kNoTransferInstructionFlags, blockSize), bytes.size()) << blockSize;
        EXPECT_TRUE(read == written) << blockSize;
    }
}

TEST(StreamTransfer, LayoutIsFieldsInOrderWithAlignmentWhereAsked)
{
    LayoutSample value;

    std::vector<uint8_t> expected = {1, 0, 0, 0, 5, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 0, 0, 0, 9};
    Append<int32_t>(expected, 3);
    Append<int16_t>(expected, 1);
    Append<int16_t>(expected, 2);
    Append<int16_t>(expected, 3);
    // The count at 17 and three shorts end at 27, so one zero pads to 28.
    expected.push_back(0);
    Append<int32_t>(expected, 7);
    EXPECT_EQ(StreamWrite(value), expected);
}

TEST(StreamTransfer, SwappedReadReversesEveryMultiByteValue)
{
    SwapSample value;

    // Big-endian bytes.
    std::vector<uint8_t> bytes = {0xFF, 0xFE, 0x01, 0x02, 0x03, 0x04, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02};
    std::vector<uint8_t> floatBytes = {0x3F, 0xC0, 0x00, 0x00};  // 1.5f
    bytes.insert(bytes.end(), floatBytes.begin(), floatBytes.end());
    // The shorts end at offset 26 and the string's length follows at once, since arrays pad only
    // when asked. The characters then end at 32.
    std::vector<uint8_t> rest = {0, 0, 0, 2, 0x12, 0x34, 0xAB, 0xCD, 0, 0, 0, 2, 'h', 'i', 0x77};  // the string ends on a multiple of 4
    bytes.insert(bytes.end(), rest.begin(), rest.end());

    // Swapping applies to the counts of the array and the string too: read unswapped on a
    // little-endian machine, a count of 2 would be 0x02000000.
    EXPECT_EQ(StreamRead(bytes, value, kTransferSwapBytes), bytes.size());
    EXPECT_EQ(value.shortValue, -2);
    EXPECT_EQ(value.intValue, 0x01020304u);
    EXPECT_EQ(value.longValue, 0x0000000100000002ll);
    EXPECT_EQ(value.floatValue, 1.5f);
    ASSERT_EQ(value.shorts.size(), 2u);
    EXPECT_EQ(value.shorts[0], 0x1234);
    EXPECT_EQ(value.shorts[1], 0xABCD);
    EXPECT_EQ(value.text, "hi");
    EXPECT_EQ(value.byte, 0x77);
}

TEST(StreamTransfer, Hash128RoundTripsOnBothByteOrders)
{
    // The constants are chosen so that byte i of the hash has the value i on a little-endian
    // machine.
    Hash128 hash(0x0706050403020100ull, 0x0F0E0D0C0B0A0908ull);
    std::vector<uint8_t> bytes = StreamWrite(hash);
    ASSERT_EQ(bytes.size(), 16u);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(bytes[i], hash.bytes[i]);
    // The same bytes must give the same hash with and without the swap flag, because a hash is
    // stored as 16 single bytes. Blocks of 12 split it into 12 and 4.
    for (uint32_t flags : {uint32_t(kNoTransferInstructionFlags), uint32_t(kTransferSwapBytes)})
    {
        Hash128 read;
        EXPECT_EQ(StreamRead(bytes, read, flags, 12), 16u);
        EXPECT_EQ(read, hash) << flags;
    }
}

TEST(StreamTransfer, CountsLargerThanTheBytesLeftAreRefusedBeforeAllocating)
{
    struct Case
    {
        const char* what;
        int32_t count;
    };
    // 16 bytes follow the count, enough for two doubles. Three would need 24, and the huge count
    // would need 17179869176 bytes, which does not fit in 32 bits.
    for (Case c : {Case{"huge", 0x7FFFFFFF}, Case{"negative", -1}, Case{"one too many", 3}})
    {
        std::vector<uint8_t> bytes;
        Append<int32_t>(bytes, c.count);
        Append<double>(bytes, 1.0);
        Append<double>(bytes, 2.0);
        dynamic_array<double> values(kMemTest);
        // The array starts with an element, so finding it empty shows that a refused count clears
        // old contents.
        values.push_back(5.0);
        LogCapture log;
        StreamRead(bytes, values);
        EXPECT_TRUE(values.empty()) << c.what;
        EXPECT_TRUE(log.HasMessage("[Position out of bounds!]")) << c.what;
    }

    std::vector<uint8_t> bytes;
    // The string's length is checked in the same way: it claims nearly 4 GB while one byte
    // follows.
    Append<uint32_t>(bytes, 0xFFFFFFF0u);
    bytes.push_back('a');
    core::string text("kept?");
    LogCapture log;
    StreamRead(bytes, text);
    EXPECT_TRUE(text.empty());
    EXPECT_TRUE(log.HasMessage("[Position out of bounds!]"));
}

TEST(StreamTransfer, ArrayOfStringsChecksTheSmallestElementSize)
{
    // Two strings need at least 8 bytes after the count; 7 are there.
    std::vector<uint8_t> bytes;
    Append<int32_t>(bytes, 2);
    // The first string is complete and empty, yet the result must have no elements at all, not
    // one.
    Append<uint32_t>(bytes, 0);
    bytes.insert(bytes.end(), {0, 0, 0});
    dynamic_array<core::string> names(kMemTest);
    LogCapture log;
    StreamRead(bytes, names);
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(log.HasMessage("[Position out of bounds!]"));
}

TEST(StreamTransfer, AnyNonZeroByteReadsAsTrue)
{
    BoolSample value;
    // The array's count follows directly at offset 1. Values such as 0x80 and 2 must be turned
    // into true, since a C++ bool may not hold other bit patterns.
    std::vector<uint8_t> bytes = {0x80};
    Append<int32_t>(bytes, 3);
    bytes.insert(bytes.end(), {0, 2, 1});
    StreamRead(bytes, value);
    EXPECT_TRUE(value.single);
    ASSERT_EQ(value.many.size(), 3u);
    EXPECT_FALSE(value.many[0]);
    EXPECT_TRUE(value.many[1]);
    EXPECT_TRUE(value.many[2]);
}

TEST(StreamTransfer, TruncatedStreamReadsZerosAndReportsOnce)
{
    Mixed written = MakeMixed();
    std::vector<uint8_t> bytes = StreamWrite(written);
    // The cut falls inside doubleValue, which occupies offsets 24 to 32. The fields before it are
    // complete and everything after it is gone.
    bytes.resize(30);
    // Starts fully filled, so the zero and the empty containers below must come from the failed
    // read and not from defaults.
    Mixed read = MakeMixed();
    LogCapture log;
    StreamRead(bytes, read);
    EXPECT_EQ(read.intValue, written.intValue);
    EXPECT_EQ(read.doubleValue, 0.0);
    EXPECT_TRUE(read.name.empty());
    EXPECT_TRUE(read.values.empty());
    EXPECT_FALSE(read.hash.IsValid());
    int reports = 0;
    for (const LogCapture::Entry& entry : log.GetEntries())
        reports += entry.message.find("[Position out of bounds!]") != std::string::npos;
    EXPECT_EQ(reports, 2);  // one check, past both the file and the range
}
}
