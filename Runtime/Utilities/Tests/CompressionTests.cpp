/*
 * Checks the LZ4 and LZMA codecs on generated sample bytes, through both the factory and the
 * concrete classes. Sizes passed by reference carry the available room or input into a call and
 * the amount produced or consumed out of it, so the tests set them again before reuse. LZ4 works
 * on whole blocks only, while LZMA also decodes piece by piece through a state that is created,
 * fed and released. The LZMA input comes from liblzma's encoder, which makes the decoder's results
 * independent of any encoder in the runtime.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Utilities/Compression.h"
#include "Runtime/Utilities/Tests/CompressionTestData.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Pairs the factory's allocation with a delete under the same memory label; a plain delete would
// bypass it. unique_ptr skips the deleter for null, so a refused type code needs no special
// handling.
struct DecompressorDeleter
{
    void operator()(IDecompressor* decompressor) const { FENRA_DELETE(decompressor, kMemTest); }
};
using DecompressorPtr = std::unique_ptr<IDecompressor, DecompressorDeleter>;

DecompressorPtr MakeDecompressor(int32_t type)
{
    return DecompressorPtr(CreateDecompressor(type, kMemTest));
}

TEST(CreateDecompressor, ChoosesTheCodecByTypeCode)
{
    struct Case
    {
        int32_t code;
        int32_t expectedType;  // 0: no decompressor
        bool reports;
    };
    // Code 0 means no compression and yields null silently, whereas the unknown codes 4 and -1
    // yield null and log an error. Codes 2 and 3 both end in a decompressor that reports
    // kCompressionLz4.
    const Case cases[] = {
        {0, 0, false}, {1, kCompressionLzma, false}, {2, kCompressionLz4, false},
        {3, kCompressionLz4, false}, {4, 0, true}, {-1, 0, true},
    };
    for (const Case& c : cases)
    {
        // A fresh capture for each case keeps messages of earlier codes out of the count.
        LogCapture log;
        DecompressorPtr decompressor = MakeDecompressor(c.code);
        EXPECT_EQ(decompressor ? decompressor->GetCompressionType() : 0, c.expectedType) << "code " << c.code;
        if (c.reports)
        {
            // Must be fatal, because the next checks read entry 0.
            ASSERT_EQ(log.GetEntries().size(), 1u) << "code " << c.code;
            EXPECT_EQ(log.GetEntries()[0].message, "Decompressing this format (" + std::to_string(c.code) +
                                                       ") is not supported on this platform.");
            EXPECT_EQ(log.GetEntries()[0].logType, kLogTypeError);
        }
        else
        {
            EXPECT_TRUE(log.GetEntries().empty()) << "code " << c.code;
        }
    }
}

TEST(Lz4Compressor, BoundFollowsTheCodecLimit)
{
    Lz4Compressor compressor;
    EXPECT_EQ(compressor.GetCompressionType(), kCompressionLz4);
    EXPECT_EQ(compressor.GetMaxCompressedSize(0), 16);
    // The bound is n + n / 255 + 16 in integer arithmetic, here 1000 + 3 + 16 = 1019.
    EXPECT_EQ(compressor.GetMaxCompressedSize(1000), 1000 + 1000 / 255 + 16);
    // The largest input LZ4 accepts; its bound of 2122219150 still fits in a signed 32-bit
    // integer. One byte more gives 0, which callers have to treat as a refusal and not as a buffer
    // size.
    EXPECT_EQ(compressor.GetMaxCompressedSize(0x7E000000), 0x7E000000 + 0x7E000000 / 255 + 16);
    EXPECT_EQ(compressor.GetMaxCompressedSize(0x7E000001), 0);
}

TEST(Lz4, BlockRoundTripsAndReportsSizes)
{
    std::vector<uint8_t> source = MakeSampleBytes(100000);
    Lz4Compressor compressor;
    std::vector<uint8_t> compressed(compressor.GetMaxCompressedSize(static_cast<int32_t>(source.size())));
    // Goes in as the room in the buffer and comes back as the length of the block.
    uint64_t compressedSize = compressed.size();
    ASSERT_TRUE(compressor.Compress(source.data(), source.size(), compressed.data(), compressedSize));
    EXPECT_LT(compressedSize, source.size());

    // The high-compression variant differs only in how it searches for matches, so its
    // decompressor must read a block written by the plain compressor.
    DecompressorPtr decompressor = MakeDecompressor(kCompressionLz4HC);
    // The 100 spare bytes make the size check meaningful: decodedSize starts at 100100 and must
    // come back as 100000.
    std::vector<uint8_t> decoded(source.size() + 100);
    uint64_t sourceSize = compressedSize;
    uint64_t decodedSize = decoded.size();
    ASSERT_TRUE(decompressor->Decompress(compressed.data(), sourceSize, decoded.data(), decodedSize));
    EXPECT_EQ(sourceSize, compressedSize);
    ASSERT_EQ(decodedSize, source.size());
    EXPECT_TRUE(std::equal(source.begin(), source.end(), decoded.begin()));

    // One byte less room than the block needs.
    decodedSize = source.size() - 1;
    // Unlike the LZMA one-shot call further down, LZ4 fails when the destination is too small and
    // does not report a partial result.
    EXPECT_FALSE(decompressor->Decompress(compressed.data(), sourceSize, decoded.data(), decodedSize));
    // A destination too small for the compressed form.
    uint64_t tooSmall = 10;
    EXPECT_FALSE(compressor.Compress(source.data(), source.size(), compressed.data(), tooSmall));
}

TEST(Lz4, RefusesOversizedArgumentsBeforeTheCodec)
{
    // Null buffers: the codec must not be reached.
    Lz4Compressor compressor;
    Lz4Decompressor decompressor;
    // Fits in a signed 32-bit integer but lies above the codec's input limit of 0x7E000000, so a
    // check for integer overflow alone would let it through.
    uint64_t huge = 2147483647u, small = 16;
    EXPECT_FALSE(compressor.Compress(nullptr, huge, nullptr, small));
    EXPECT_FALSE(compressor.Compress(nullptr, small, nullptr, huge));
    EXPECT_FALSE(decompressor.Decompress(nullptr, huge, nullptr, small));
    // Set again because Decompress takes both sizes by reference and may have changed it.
    huge = 2147483647u;
    EXPECT_FALSE(decompressor.Decompress(nullptr, small, nullptr, huge));
}

TEST(Lz4, EmptyBlockAndStreamsFail)
{
    Lz4Compressor compressor;
    const uint8_t nothing = 0;
    uint8_t compressed[16];
    uint64_t compressedSize = sizeof(compressed);
    // Compressing nothing succeeds and still writes a block, but decoding that block to zero bytes
    // counts as failure. Callers have to handle empty data themselves.
    ASSERT_TRUE(compressor.Compress(&nothing, 0, compressed, compressedSize));

    Lz4Decompressor decompressor;
    uint8_t decoded[16];
    uint64_t decodedSize = sizeof(decoded);
    EXPECT_FALSE(decompressor.Decompress(compressed, compressedSize, decoded, decodedSize));

    void* state = nullptr;
    // LZ4 offers no streaming here, so both the creation of a state and a stream call with the
    // null state must report failure.
    EXPECT_FALSE(decompressor.CreateStreamState(state));
    EXPECT_FALSE(compressor.CreateStreamState(state));
    uint64_t size = 1;
    EXPECT_FALSE(decompressor.DecompressStream(state, compressed, size, decoded, size, kCompressionFinishAny));
}

// Encoded once per form: with the end mark and without.
class LzmaDecompressorTest : public ::testing::TestWithParam<bool>
{
protected:
    // Runs once for the suite, since encoding 300000 bytes for each test would be wasted work. The
    // tests see the results through const references. The flag doubles as the index: 0 holds the
    // form without the end mark, 1 the form with it.
    static void SetUpTestSuite()
    {
        sampleSource = MakeSampleBytes(300000);
        for (bool endMark : {false, true})
            sampleEncoded[endMark] = EncodeLzma(sampleSource, endMark, 1);
    }
    static void TearDownTestSuite()
    {
        sampleSource = {};
        sampleEncoded[0] = sampleEncoded[1] = {};
    }
    // EncodeLzma returns an empty vector on failure; a fatal failure in SetUp keeps the test body
    // from running on it.
    void SetUp() override { ASSERT_FALSE(encoded.empty()); }

    static inline std::vector<uint8_t> sampleSource;
    static inline std::vector<uint8_t> sampleEncoded[2];
    const std::vector<uint8_t>& source = sampleSource;
    // Bound when the fixture is constructed, which happens after the suite setup has filled the
    // vectors and after the parameter is set.
    const std::vector<uint8_t>& encoded = sampleEncoded[GetParam()];
    LzmaDecompressor decompressor;
};

TEST_P(LzmaDecompressorTest, OneShotDecodesTheWholeUnit)
{
    std::vector<uint8_t> decoded(source.size());
    uint64_t sourceSize = encoded.size();
    uint64_t decodedSize = decoded.size();
    ASSERT_TRUE(decompressor.Decompress(encoded.data(), sourceSize, decoded.data(), decodedSize));
    EXPECT_EQ(decodedSize, source.size());
    EXPECT_LE(sourceSize, encoded.size());
    // The decoder may leave a few closing bytes unread once the destination is full, so the
    // consumed size is checked against a range of 16 bytes and not for equality.
    EXPECT_GT(sourceSize, encoded.size() - 16);
    EXPECT_EQ(decoded, source);
}

TEST_P(LzmaDecompressorTest, OneShotStopsAtTheDestinationsEnd)
{
    std::vector<uint8_t> decoded(1000);
    uint64_t sourceSize = encoded.size();
    uint64_t decodedSize = decoded.size();
    // A destination smaller than the unit is a success for LZMA: 1000 bytes are decoded, and
    // sourceSize tells how much input that took.
    ASSERT_TRUE(decompressor.Decompress(encoded.data(), sourceSize, decoded.data(), decodedSize));
    EXPECT_EQ(decodedSize, 1000u);
    EXPECT_LT(sourceSize, encoded.size());
    EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), source.begin()));
}

TEST_P(LzmaDecompressorTest, PiecewiseStreamEqualsOneShot)
{
    // Pieces of uneven length (the first holds the header and two more bytes)
    // into output windows of uneven length.
    const size_t pieceLengths[] = {7, 1, 2, 300, 4096, 13};
    // The lists have different lengths and a new piece starts only when the old one is used up, so
    // small pieces meet large windows and the reverse.
    const size_t windowLengths[] = {65536, 1, 17, 4000};
    std::vector<uint8_t> decoded(source.size());

    void* state = nullptr;
    ASSERT_TRUE(decompressor.CreateStreamState(state));
    size_t inputPosition = 0, outputPosition = 0, pieceIndex = 0, windowIndex = 0;
    size_t pieceEnd = 0;
    // Counts calls in a row that move nothing after all input is on offer. Two of them end the
    // loop, so a decoder stuck at that point fails the size check below and doesn't hang the test.
    int idleCalls = 0;
    while (outputPosition < decoded.size() && idleCalls < 2)
    {
        // The piece grows only after its bytes are consumed; anything left over is offered again
        // first. The end runs 7, 8, 10, 310 and so on, capped at the encoded size.
        if (inputPosition == pieceEnd && pieceEnd < encoded.size())
            pieceEnd = std::min(encoded.size(), pieceEnd + pieceLengths[pieceIndex++ % 6]);
        uint64_t sourceSize = pieceEnd - inputPosition;
        uint64_t destinationSize = std::min(windowLengths[windowIndex++ % 4], decoded.size() - outputPosition);
        // The end is announced only when the final piece is on offer, as more input may follow any
        // earlier one.
        bool last = pieceEnd == encoded.size();
        ASSERT_TRUE(decompressor.DecompressStream(state, encoded.data() + inputPosition, sourceSize,
                                                  decoded.data() + outputPosition, destinationSize,
                                                  last ? kCompressionFinishEnd : kCompressionFinishAny));
        // Guards the next step: consuming more than was offered would move the position past
        // pieceEnd and make the following subtraction wrap.
        ASSERT_LE(sourceSize, pieceEnd - inputPosition);
        inputPosition += sourceSize;
        outputPosition += destinationSize;
        idleCalls = sourceSize == 0 && destinationSize == 0 && last ? idleCalls + 1 : 0;
    }
    decompressor.ReleaseStreamState(state);
    EXPECT_EQ(outputPosition, source.size());
    EXPECT_EQ(decoded, source);
}

INSTANTIATE_TEST_SUITE_P(EndMark, LzmaDecompressorTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "WithEndMark" : "WithoutEndMark"; });

TEST(LzmaDecompressor, RefusesShortTruncatedAndCorruptInput)
{
    std::vector<uint8_t> source = MakeSampleBytes(50000);
    std::vector<uint8_t> encoded = EncodeLzma(source, true);
    LzmaDecompressor decompressor;
    std::vector<uint8_t> decoded(source.size());

    // One byte short of the 5-byte properties header.
    uint64_t sourceSize = 4, decodedSize = decoded.size();
    EXPECT_FALSE(decompressor.Decompress(encoded.data(), sourceSize, decoded.data(), decodedSize));
    // The input runs out before the destination is full, which separates this failure from the
    // short destination that succeeds above.
    sourceSize = encoded.size() / 2;
    EXPECT_FALSE(decompressor.Decompress(encoded.data(), sourceSize, decoded.data(), decodedSize)) << "truncated";

    std::vector<uint8_t> badProperties = encoded;
    // The first byte packs three settings as (pb * 5 + lp) * 9 + lc, whose maximum is (4 * 5 + 4)
    // * 9 + 8 = 224. So 225 is the smallest invalid value.
    badProperties[0] = 225;
    sourceSize = badProperties.size();
    EXPECT_FALSE(decompressor.Decompress(badProperties.data(), sourceSize, decoded.data(), decodedSize));

    std::vector<uint8_t> garbage(2000, 0xA5);
    // A valid first byte gets past the properties check, so the refusal has to come from the bytes
    // after it.
    garbage[0] = encoded[0];
    sourceSize = garbage.size();
    EXPECT_FALSE(decompressor.Decompress(garbage.data(), sourceSize, decoded.data(), decodedSize));
}

TEST(LzmaDecompressor, StreamNeedsStateAndHeader)
{
    std::vector<uint8_t> encoded = EncodeLzma(MakeSampleBytes(1000), true);
    LzmaDecompressor decompressor;
    uint8_t decoded[64];
    uint64_t sourceSize = encoded.size(), decodedSize = sizeof(decoded);
    EXPECT_FALSE(decompressor.DecompressStream(nullptr, encoded.data(), sourceSize, decoded, decodedSize,
                                               kCompressionFinishAny));

    void* state = nullptr;
    ASSERT_TRUE(decompressor.CreateStreamState(state));
    // The header must arrive whole in one call. The failed attempt leaves the state usable, as the
    // next call with 5 bytes succeeds on it.
    sourceSize = 4;
    EXPECT_FALSE(decompressor.DecompressStream(state, encoded.data(), sourceSize, decoded, decodedSize,
                                               kCompressionFinishAny));
    // The header alone: counted as consumed, nothing produced yet.
    sourceSize = 5;
    ASSERT_TRUE(decompressor.DecompressStream(state, encoded.data(), sourceSize, decoded, decodedSize,
                                              kCompressionFinishAny));
    EXPECT_EQ(sourceSize, 5u);
    EXPECT_EQ(decodedSize, 0u);
    decompressor.ReleaseStreamState(state);
    // Releasing null must be harmless, so cleanup code needs no check of its own.
    decompressor.ReleaseStreamState(nullptr);
}

TEST(LzmaDecompressor, ResetStateStartsANewStream)
{
    std::vector<uint8_t> source = MakeSampleBytes(20000);
    std::vector<uint8_t> encoded = EncodeLzma(source, true);
    LzmaDecompressor decompressor;
    std::vector<uint8_t> decoded(source.size());

    void* state = nullptr;
    ASSERT_TRUE(decompressor.CreateStreamState(state));
    // Half the input and a 3000-byte window leave the stream in the middle, with history that a
    // reset must discard.
    uint64_t sourceSize = encoded.size() / 2, decodedSize = 3000;
    ASSERT_TRUE(decompressor.DecompressStream(state, encoded.data(), sourceSize, decoded.data(), decodedSize,
                                              kCompressionFinishAny));
    void* before = state;
    // Passing an existing state resets it in place. The pointer stays the same, so there is still
    // just one state to release.
    ASSERT_TRUE(decompressor.CreateStreamState(state));
    EXPECT_EQ(state, before);

    sourceSize = encoded.size();
    decodedSize = decoded.size();
    // Starts over at the header, which would be read as compressed data if anything of the old
    // stream were left.
    ASSERT_TRUE(decompressor.DecompressStream(state, encoded.data(), sourceSize, decoded.data(), decodedSize,
                                              kCompressionFinishEnd));
    EXPECT_EQ(decodedSize, source.size());
    EXPECT_EQ(decoded, source);
    decompressor.ReleaseStreamState(state);
}

TEST(LzmaDecompressor, StreamRefusesADictionaryBeyondTheLimit)
{
    // The same data with a header that names a 4 GB dictionary.
    std::vector<uint8_t> source = MakeSampleBytes(20000);
    std::vector<uint8_t> encoded = EncodeLzma(source, true);
    // Bytes 1 to 4 of the header hold the dictionary size in little-endian order; all ones give
    // the 4294967295 in the message. Streaming needs a dictionary of its own, hence the limit of
    // 134217728 bytes (128 MB).
    std::memset(encoded.data() + 1, 0xFF, 4);
    LzmaDecompressor decompressor;
    std::vector<uint8_t> decoded(source.size());

    void* state = nullptr;
    ASSERT_TRUE(decompressor.CreateStreamState(state));
    uint64_t sourceSize = encoded.size(), decodedSize = decoded.size();
    {
        LogCapture log;
        EXPECT_FALSE(decompressor.DecompressStream(state, encoded.data(), sourceSize, decoded.data(), decodedSize,
                                                   kCompressionFinishEnd));
        EXPECT_TRUE(log.HasMessage("LZMA dictionary of 4294967295 bytes is larger than the supported 134217728 bytes."));
    }
    decompressor.ReleaseStreamState(state);

    // A whole unit needs no more dictionary than its destination.
    sourceSize = encoded.size();
    decodedSize = decoded.size();
    ASSERT_TRUE(decompressor.Decompress(encoded.data(), sourceSize, decoded.data(), decodedSize));
    EXPECT_EQ(decoded, source);
}
}
