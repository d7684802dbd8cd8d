// Pixel reads and writes of texture images: the single-pixel codec, the
// bilinear sample and rectangle reads and writes.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Graphics/Image/ImagePixels.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Writes the word with its highest byte first, whatever the byte order of the host: byte 0 takes
// bits 56 to 63 and byte 7 takes bits 0 to 7. The ETC test needs this because its blocks are laid
// out from the high end of a 64-bit word.
void PutBigEndian(uint8_t* bytes, uint64_t word)
{
    for (int i = 0; i < 8; ++i)
        bytes[i] = uint8_t(word >> (56 - 8 * i));
}

// The result points into the vector, so writes through it show up in the vector. The vector must
// outlive the image and must not be resized while the image is in use, and it has to be large
// enough for the given sides and format.
TextureImagePixels ImageOf(std::vector<uint8_t>& bytes, int width, int height, TextureFormat format)
{
    return {bytes.data(), width, height, format};
}
} // namespace

TEST(ImagePixelCodec, RoundTripsEveryFormat)
{
    // A colour every format keeps exactly (values on the 4-bit grid, alpha 1
    // for the formats without one), through both colour types.
    struct Case
    {
        TextureFormat format;
        ColorRGBA32 stored;
    };
    // Channels a format doesn't store are listed as they read back: 255 for colour and alpha
    // alike, as in the Alpha8 and RHalf rows. The RGB565 values are bit expansions: 5-bit 16
    // becomes 0x84 and 6-bit 32 becomes 0x82. Internal8 needs a grey, since one stored byte
    // supplies all three channels.
    const Case cases[] = {
        {kTexFormatAlpha8, {255, 255, 255, 0x88}}, {kTexFormatARGB4444, {0x11, 0x22, 0x33, 0x44}},
        {kTexFormatRGB24, {1, 2, 3, 255}},        {kTexFormatRGBA32, {1, 2, 3, 4}},
        {kTexFormatARGB32, {1, 2, 3, 4}},         {kTexFormatARGBFloat, {0, 51, 102, 255}},
        {kTexFormatRGB565, {0x84, 0x82, 0x84, 255}}, {kTexFormatBGR24, {9, 8, 7, 255}},
        {kTexFormatRGBA4444, {0x11, 0x22, 0x33, 0x44}}, {kTexFormatBGRA32, {1, 2, 3, 4}},
        {kTexFormatRHalf, {0, 255, 255, 255}},   {kTexFormatRGHalf, {255, 0, 255, 255}},
        {kTexFormatRGBAHalf, {0, 255, 0, 255}},  {kTexFormatRFloat, {51, 255, 255, 255}},
        {kTexFormatRGFloat, {51, 102, 255, 255}}, {kTexFormatRGBAFloat, {51, 102, 153, 204}},
        {kTexFormatRGB9e5Float, {255, 0, 0, 255}}, {kTexFormatRGBFloat, {51, 102, 153, 255}},
        {kTexFormatABGR32, {1, 2, 3, 4}},         {kTexFormatInternal8, {7, 7, 7, 255}},
        {kTexFormatARGB1555, {0x84, 0x08, 0xFF, 255}},
    };
    for (const Case& c : cases)
    {
        // Sixteen bytes hold the largest pixel here, four 32-bit floats.
        uint8_t pixel[16] = {};
        EncodePixelFromColor32(pixel, c.stored, c.format);
        EXPECT_EQ(DecodePixelToColor32(pixel, c.format), c.stored) << c.format;
        const ColorRGBAf asFloat = DecodePixelToColor(pixel, c.format);
        uint8_t again[16] = {};
        EncodePixelFromColor(again, asFloat, c.format);
        // Comparing all 16 bytes, not just those of the pixel, also shows that both encoders leave
        // the same bytes beyond a smaller pixel untouched.
        EXPECT_EQ(std::memcmp(pixel, again, 16), 0) << c.format;
    }
}

TEST(ImagePixelCodec, QuantisationAndSharedExponent)
{
    uint8_t pixel[4] = {};
    // 0.5 x 15 + 0.5 = 8 in every nibble.
    EncodePixelFromColor(pixel, {0.5f, 0.5f, 0.5f, 0.5f}, kTexFormatRGBA4444);
    // The two bytes are joined low byte first. All four nibbles are equal, so this checks the
    // rounding and not the channel order.
    EXPECT_EQ(pixel[0] | pixel[1] << 8, 0x8888);
    // Mantissas 256, 0, 0 with exponent field 16 are red 1.0.
    const uint32_t word = 256u | 16u << 27;
    std::memcpy(pixel, &word, 4);
    EXPECT_EQ(DecodePixelToColor(pixel, kTexFormatRGB9e5Float), ColorRGBAf(1, 0, 0, 1));
    EncodePixelFromColor(pixel, {1, 0, 0, 1}, kTexFormatRGB9e5Float);
    uint32_t encoded;
    std::memcpy(&encoded, pixel, 4);
    EXPECT_EQ(encoded, word);
    // 1002 sets its alpha bit from 128 up.
    EncodePixelFromColor32(pixel, {0, 0, 0, 128}, kTexFormatARGB1555);
    // Alpha is bit 15 of the 16-bit pixel, which is the top bit of its second byte.
    EXPECT_EQ(pixel[1] & 0x80, 0x80);
    EncodePixelFromColor32(pixel, {0, 0, 0, 127}, kTexFormatARGB1555);
    EXPECT_EQ(pixel[1] & 0x80, 0);
    // Luminance from the weighted channels, truncated.
    EncodePixelFromColor32(pixel, {100, 200, 50, 255}, kTexFormatInternal8);
    // The weighted sum lies right at 153, where float rounding can decide what truncation gives,
    // so the expected value repeats the float arithmetic instead of a literal.
    EXPECT_EQ(pixel[0], uint8_t(0.299f * 100 + 0.587f * 200 + 0.114f * 50));
}

TEST(ImagePixelCodec, UnsupportedFormatsLogAndWriteNothing)
{
    LogCapture log;
    uint8_t pixel[4] = {1, 2, 3, 4};
    EncodePixelFromColor32(pixel, {9, 9, 9, 9}, kTexFormatR8);
    // The extra parentheses are needed because the preprocessor would otherwise split the macro
    // arguments at the commas inside the braces.
    EXPECT_EQ((std::vector<uint8_t>{pixel, pixel + 4}), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_TRUE(log.HasMessage("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats"));
    // Reading has a message of its own, different from the one for writing, and falls back to
    // white.
    EXPECT_EQ(DecodePixelToColor(pixel, kTexFormatYUY2), ColorRGBAf::white);
    EXPECT_TRUE(log.HasMessage("Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, "
                               "RGBAFloat, RGBAHalf or one of supported compressed formats."));
}

TEST(ImagePixels, BilinearSampleWrapsOrClampsAtTheEdge)
{
    // One row of four: red, black, black, green.
    std::vector<uint8_t> bytes = {255, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 255, 0, 255};
    const TextureImagePixels image = ImageOf(bytes, 4, 1, kTexFormatRGBA32);
    // Coordinate 1.0 is position 4 in a row of four. With the flags false it wraps round to pixel
    // 0, red, and with them true it clamps to pixel 3, green.
    EXPECT_EQ(SampleImageBilinear(image, false, false, 1.0f, 0.0f), ColorRGBAf(1, 0, 0, 1));
    EXPECT_EQ(SampleImageBilinear(image, true, true, 1.0f, 0.0f), ColorRGBAf(0, 1, 0, 1));
    // 0.125 * 4 = 0.5, halfway from pixel 0 to pixel 1, so red drops to one half. Positions count
    // from the pixel's index, with no half-pixel shift.
    const ColorRGBAf between = SampleImageBilinear(image, true, true, 0.125f, 0.0f);
    EXPECT_FLOAT_EQ(between.r, 0.5f);

    // SetImagePixel wraps x = -1 to the last column.
    SetImagePixel(image, -1, 0, false, false, ColorRGBAf(0, 0, 1, 1));
    // Bytes 12 to 15 are the last pixel, which held green until this write.
    EXPECT_EQ((std::vector<int>{bytes[12], bytes[13], bytes[14], bytes[15]}), (std::vector<int>{0, 0, 255, 255}));
}

TEST(ImagePixels, RectangleChecksReportInOrder)
{
    std::vector<uint8_t> bytes(8 * 8 * 4);
    const TextureImagePixels image = ImageOf(bytes, 8, 8, kTexFormatRGBA32);
    std::vector<ColorRGBAf> out(64);
    struct Case
    {
        int x, y, width, height;
        const char* message;
    };
    // A rectangle with several faults reports just the first one found: at (-1, -3) the message is
    // about y, not x. That is why the loop expects exactly one log entry per call.
    for (const Case& c : {Case{0, 0, 0, 2, "Width and height must be positive"},
                          Case{-1, 2, 4, 2, "Texture rectangle is out of bounds (-1 < 0)"},
                          Case{-1, -3, 4, 2, "Texture rectangle is out of bounds (-3 < 0)"},
                          Case{6, 0, 4, 2, "Texture rectangle is out of bounds (6 + 4 > 8)"},
                          Case{0, 7, 2, 2, "Texture rectangle is out of bounds (7 + 2 > 8)"}})
    {
        LogCapture log;
        EXPECT_FALSE(ReadImagePixels(image, c.x, c.y, c.width, c.height, out.data()));
        ASSERT_EQ(log.GetEntries().size(), 1u);
        EXPECT_EQ(log.GetEntries()[0].message, c.message);
    }

    LogCapture log;
    const std::vector<ColorRGBAf> colors(10, ColorRGBAf(1, 0, 0, 1));
    // 4 * 3 needs 12 colours and 10 are given. The next call needs 8, passes that check and fails
    // on its bounds, 6 + 4 > 8.
    EXPECT_FALSE(WriteImagePixels(image, 0, 0, 4, 3, 10, colors.data()));
    EXPECT_TRUE(log.HasMessage("Array size must be at least width*height"));
    EXPECT_FALSE(WriteImagePixels(image, 6, 0, 4, 2, 10, colors.data()));
    EXPECT_TRUE(log.HasMessage("Texture rectangle is out of bounds"));
    std::vector<uint8_t> bgra(16);
    // The size and the bounds are fine here, so it is the format that is refused. The single-pixel
    // encoder above does accept BGRA32, so the two don't support the same set of formats.
    EXPECT_FALSE(WriteImagePixels(ImageOf(bgra, 2, 2, kTexFormatBGRA32), 0, 0, 2, 2, 4, colors.data()));
    EXPECT_EQ(bgra, std::vector<uint8_t>(16));
    // None of the refused writes may have stored a part of the rectangle first.
    EXPECT_EQ(bytes, std::vector<uint8_t>(8 * 8 * 4));
}

TEST(ImagePixels, WritesThenReadsARectangle)
{
    for (TextureFormat format : {kTexFormatRGBA32, kTexFormatRGB565, kTexFormatRGBAHalf, kTexFormatRGB9e5Float})
    {
        // Sixteen bytes per pixel are more than any format in the list takes.
        std::vector<uint8_t> bytes(4 * 4 * 16);
        const TextureImagePixels image = ImageOf(bytes, 4, 4, format);
        // Channels of 0 and 1 survive all four formats exactly, and alpha stays 1 because two of
        // the formats don't store it.
        const std::vector<ColorRGBAf> colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
        ASSERT_TRUE(WriteImagePixels(image, 1, 2, 2, 2, 4, colors.data()));
        std::vector<ColorRGBA32> read(4);
        ASSERT_TRUE(ReadImagePixels32(image, 1, 2, 2, 2, read.data()));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(read[i], ColorRGBAfToRGBA32(colors[i])) << format << " " << i;
    }
}

TEST(ImagePixels, CompressedReads)
{
    // 8 x 4 ETC: two blocks of grey 2 and grey 9; a 1 x 1 read decodes one block.
    std::vector<uint8_t> blocks(16);
    for (int i = 0; i < 2; ++i)
    {
        const uint64_t g = uint64_t(i == 0 ? 2 : 9);
        // The six top nibbles are the red, green and blue of the block's two halves, so both
        // halves get the same grey. The remaining zero bits select the +2 modifier for every
        // pixel: 2 * 17 + 2 = 36 and 9 * 17 + 2 = 155.
        PutBigEndian(&blocks[i * 8], g << 60 | g << 56 | g << 52 | g << 48 | g << 44 | g << 40);
    }
    const TextureImagePixels etc = ImageOf(blocks, 8, 4, kTexFormatETC_RGB4);
    ColorRGBA32 one;
    ASSERT_TRUE(ReadImagePixels32(etc, 5, 3, 1, 1, &one));
    EXPECT_EQ(one, ColorRGBA32(155, 155, 155, 255));
    std::vector<ColorRGBAf> row(6);
    ASSERT_TRUE(ReadImagePixels(etc, 1, 1, 6, 1, row.data()));
    // The row starts at x = 1, so index 2 is x = 3, the last column of the first block, and index
    // 3 is x = 4, the first of the second.
    EXPECT_FLOAT_EQ(row[2].g, 36 / 255.0f);
    EXPECT_FLOAT_EQ(row[3].g, 155 / 255.0f);
    // Between the blocks: the 2 x 2 footprint straddles them.
    EXPECT_NEAR(SampleImageBilinear(etc, true, true, 3.5f / 8, 0.5f).r, (36 + 155) / 2.0f / 255.0f, 1e-6f);

    // PVRTC reads only whole; crunched data not at all.
    std::vector<uint8_t> pvrtc(32);
    const TextureImagePixels whole = ImageOf(pvrtc, 8, 8, kTexFormatPVRTC_RGB4);
    std::vector<ColorRGBA32> all(64);
    EXPECT_TRUE(ReadImagePixels32(whole, 0, 0, 8, 8, all.data()));
    // The PVRTC image that was just read whole is refused here because 4 x 4 covers only part of
    // it.
    for (TextureImagePixels refused : {whole, ImageOf(blocks, 8, 4, kTexFormatETC_RGB4Crunched)})
    {
        LogCapture log;
        EXPECT_FALSE(ReadImagePixels32(refused, 0, 0, 4, 4, all.data()));
        EXPECT_TRUE(log.HasMessage("Cannot access pixel data of compressed texture formats which cannot be partially "
                                   "decompressed (such as Crunch)."));
    }
}
