// Image views, format conversion without scaling, clears and flips.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Runtime/Graphics/Image/ImageBlit.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Image/Tests/ImageTestSupport.h"
#include "Tests/Support/LogCapture.h"

using namespace ImageTest;

namespace
{
// Rows are packed without padding, so a 3-byte format has a stride of 21 bytes, which is no
// multiple of 4.
constexpr int kImageWidth = 7;

// The expected float to byte rule: clamp to 0 to 1, scale and round to nearest. 0.25 gives 63.75 +
// 0.5, cut to 64, and 1.5 gives 255.
uint8_t ToByte(float c)
{
    // Written as a negated comparison so that a NaN, which fails every comparison, becomes 0 along
    // with the negative values.
    if (!(c >= 0.0f))
        return 0;
    return uint8_t(std::fmin(c, 1.0f) * 255.0f + 0.5f);
}

// Includes values below 0 and above 1, which integer formats must clamp and float formats must
// keep, and 1e-5, which is small enough to be a subnormal half.
const float kFloatSamples[] = {0.0f, 0.25f, 0.5f, 1.0f, 1.5f, -0.1f, 0.75f, 1e-5f, 100.0f, 0.1f, 0.9f, -2.0f};

std::vector<uint8_t> FloatRow(const Layout& layout)
{
    std::vector<uint8_t> row;
    for (int x = 0; x < kImageWidth; ++x)
    {
        Floats value;
        // Deals the twelve samples out four to a pixel, so pixel 1 gets 1.5, -0.1, 0.75 and 1e-5,
        // and pixel 3 repeats pixel 0.
        for (int c = 0; c < 4; ++c)
            value.c[c] = kFloatSamples[(x * 4 + c) % 12];
        const std::vector<uint8_t> pixel = EncodeFloat(layout, value);
        row.insert(row.end(), pixel.begin(), pixel.end());
    }
    return row;
}

// Runs one row through BlitImage. Both views have the same size, so nothing is scaled and the
// result shows the conversion alone.
std::vector<uint8_t> Convert(const Layout& from, const std::vector<uint8_t>& source, const Layout& to)
{
    // The filler makes a byte that the blit fails to write show up in the comparison.
    std::vector<uint8_t> destination(kImageWidth * to.bytes, 0xCD);
    BlitImage(ImageReference(kImageWidth, 1, kImageWidth * to.bytes, to.format, destination.data()),
              ImageReference(kImageWidth, 1, kImageWidth * from.bytes, from.format, const_cast<uint8_t*>(source.data())),
              kImageBlitCopy);
    return destination;
}

// Spells the bytes in decimal, as in "1 2 3 ", so that a failed comparison prints both pixels
// whole.
std::string PixelText(const uint8_t* pixel, int bytes)
{
    std::string text;
    for (int i = 0; i < bytes; ++i)
        text += std::to_string(pixel[i]) + " ";
    return text;
}
} // namespace

TEST(ImageReference, ViewsHoldDataOnlyForImageFormatsAndShapes)
{
    uint8_t memory[64] = {};
    struct Case
    {
        int width, height;
        TextureFormat format;
        bool hasData;
    };
    // The refused cases are formats outside the image set, among them 1001 between two accepted
    // internal layouts, and a width or height that is not positive.
    const Case cases[] = {{2, 2, 4, true},     {2, 2, 1000, true},  {2, 2, 1002, true}, {2, 2, 63, true},
                          {2, 2, 10, false},   {2, 2, 9, false},    {2, 2, 1001, false}, {0, 2, 4, false},
                          {2, -1, 4, false},   {2, 2, 64, false}};
    for (const Case& c : cases)
    {
        const ImageReference view(c.width, c.height, 16, c.format, memory);
        EXPECT_EQ(view.HasData(), c.hasData) << c.format << " " << c.width << " x " << c.height;
    }

    // Operations on a block-compressed view change nothing.
    uint8_t block[16];
    std::memset(block, 0x5A, sizeof(block));
    const ImageReference compressed(4, 4, 8, kTexFormatDXT1, block);
    const uint8_t white[4] = {255, 255, 255, 255};
    compressed.ClearImage(white, 3);
    compressed.FlipImageY();
    // The source view is valid here, so it is the compressed destination that must make the blit
    // do nothing.
    BlitImage(compressed, ImageReference(4, 4, 16, 4, memory), kImageBlitCopy);
    for (uint8_t b : block)
        EXPECT_EQ(b, 0x5A);
    // Clipping a view without data yields an empty view.
    EXPECT_EQ(compressed.ClipImage(0, 0, 2, 2).GetWidth(), 0);
}

TEST(ImageReference, ClipImage)
{
    uint8_t memory[100 * 4 * 8];
    // With 4-byte pixels and a stride of 400, the pixel at x, y starts at byte y * 400 + x * 4.
    const ImageReference view(100, 8, 400, kTexFormatRGBA32, memory);
    struct Case
    {
        int x, y, width, height;
        int clippedWidth, clippedHeight;
        ptrdiff_t offset;
    };
    // From 95, 6 only 5 columns and 2 rows remain of the 10 x 10 asked for. An origin of 120 is
    // held at the right edge, 100, which leaves a width of 0, and a negative width also becomes 0.
    const Case cases[] = {
        {-5, 0, 10, 8, 10, 8, 0}, // a negative origin moves to 0 without shortening the width
        {10, 2, 20, 3, 20, 3, 2 * 400 + 40},
        {95, 6, 10, 10, 5, 2, 6 * 400 + 380},
        {120, 0, 5, 5, 0, 5, 400},
        {3, 3, -4, 2, 0, 2, 3 * 400 + 12},
    };
    for (const Case& c : cases)
    {
        const ImageReference clipped = view.ClipImage(c.x, c.y, c.width, c.height);
        EXPECT_EQ(clipped.GetWidth(), c.clippedWidth) << c.x << ", " << c.y;
        EXPECT_EQ(clipped.GetHeight(), c.clippedHeight) << c.x << ", " << c.y;
        EXPECT_EQ(clipped.GetRowBytes(), 400);
        // A view of width 0 holds no data, so the empty results are checked by size and stride
        // alone.
        if (clipped.HasData())
        {
            EXPECT_EQ(clipped.GetImageData() - memory, c.offset) << c.x << ", " << c.y;
        }
    }
}

TEST(Image, OwnsItsBlockAndReformats)
{
    Image image(3, 2, kTexFormatRGB24);
    ASSERT_TRUE(image.HasData());
    // Three pixels of 3 bytes: rows are packed, not padded to a multiple of 4.
    EXPECT_EQ(image.GetRowBytes(), 9);
    // The pixels take 2 * 9 = 18 bytes; at least 16 zeroed bytes must follow them in the block.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(image.GetImageData()[18 + i], 0) << "spare byte " << i;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(image.GetImageData()) % 16, 0u);

    uint8_t* block = image.GetImageData();
    image.ReformatImage(2, 2, kTexFormatRGB24, false); // smaller: the block stays
    EXPECT_EQ(image.GetImageData(), block);
    // The stride follows the new width even though the block is the old one.
    EXPECT_EQ(image.GetRowBytes(), 6);
    image.ReformatImage(2, 2, kTexFormatDXT1, false); // not an image format: no memory
    EXPECT_FALSE(image.HasData());
    // An image left without memory must be able to allocate again.
    image.ReformatImage(4, 4, kTexFormatRGBA32, true);
    ASSERT_TRUE(image.HasData());

    uint8_t pixels[2 * 2 * 4] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // The image is 4 x 4 at this point and must take over the size of its source.
    image.AssignImage(ImageReference(2, 2, 8, kTexFormatRGBA32, pixels), true);
    EXPECT_EQ(image.GetWidth(), 2);
    EXPECT_EQ(std::memcmp(image.GetImageData(), pixels, sizeof(pixels)), 0);
    image.AssignImage(image, true); // itself: nothing happens
    EXPECT_EQ(image.GetWidth(), 2);
}

// Checks each pair of integer formats, a format with itself included, against the test's own
// decoder and encoder: a source pixel is decoded to four bytes and encoded into the target format,
// and the blit must give the same bytes.
TEST(ImageConversion, EveryIntegerPairMatchesTheLayouts)
{
    for (const Layout& from : kIntegerLayouts)
    {
        const std::vector<uint8_t> source = PatternBytes(kImageWidth * from.bytes, uint32_t(from.format));
        for (const Layout& to : kIntegerLayouts)
        {
            const std::vector<uint8_t> converted = Convert(from, source, to);
            for (int x = 0; x < kImageWidth; ++x)
            {
                const std::vector<uint8_t> expected =
                    EncodeInteger(to, DecodeInteger(from, source.data() + x * from.bytes));
                EXPECT_EQ(PixelText(converted.data() + x * to.bytes, to.bytes), PixelText(expected.data(), to.bytes))
                    << from.format << " -> " << to.format << " pixel " << x;
            }
        }
    }
}

// Does the same for pairs of float formats, then crosses each float format with each integer
// format in both directions.
TEST(ImageConversion, EveryFloatPairMatchesTheLayouts)
{
    for (const Layout& from : kFloatLayouts)
    {
        const std::vector<uint8_t> source = FloatRow(from);
        for (const Layout& to : kFloatLayouts)
        {
            const std::vector<uint8_t> converted = Convert(from, source, to);
            for (int x = 0; x < kImageWidth; ++x)
            {
                const std::vector<uint8_t> expected = EncodeFloat(to, DecodeFloat(from, source.data() + x * from.bytes));
                // Compares bits, not values, so there is no rounding tolerance and a zero of the
                // wrong sign would fail.
                EXPECT_EQ(std::memcmp(converted.data() + x * to.bytes, expected.data(), to.bytes), 0)
                    << from.format << " -> " << to.format << " pixel " << x;
            }
        }
        // To and from every integer format, through ARGB32 bytes.
        for (const Layout& integer : kIntegerLayouts)
        {
            const std::vector<uint8_t> toInteger = Convert(from, source, integer);
            const std::vector<uint8_t> integerSource = PatternBytes(kImageWidth * integer.bytes, 7);
            const std::vector<uint8_t> toFloat = Convert(integer, integerSource, from);
            for (int x = 0; x < kImageWidth; ++x)
            {
                const Floats value = DecodeFloat(from, source.data() + x * from.bytes);
                // The floats are rounded to 8 bits first and only then packed into the integer
                // format. Rounding straight to a narrower field could give another result.
                const Bytes bytes = {{ToByte(value.c[0]), ToByte(value.c[1]), ToByte(value.c[2]), ToByte(value.c[3])}};
                EXPECT_EQ(PixelText(toInteger.data() + x * integer.bytes, integer.bytes),
                          PixelText(EncodeInteger(integer, bytes).data(), integer.bytes))
                    << from.format << " -> " << integer.format << " pixel " << x;

                const Bytes decoded = DecodeInteger(integer, integerSource.data() + x * integer.bytes);
                Floats expected;
                // Multiplies by the reciprocal as the expected rule. Dividing by 255 can differ in
                // the last bit, which the bitwise comparison below would reject.
                for (int c = 0; c < 4; ++c)
                    expected.c[c] = float(decoded.c[c]) * (1.0f / 255.0f);
                EXPECT_EQ(std::memcmp(toFloat.data() + x * from.bytes, EncodeFloat(from, expected).data(), from.bytes), 0)
                    << integer.format << " -> " << from.format << " pixel " << x;
            }
        }
    }
}

TEST(ImageConversion, FloatValuesAtTheEdges)
{
    // One float to ARGB32: the missing channels become 255.
    const float floats[] = {1.5f, -0.1f, std::numeric_limits<float>::quiet_NaN(), 0.5f};
    uint8_t argb[4 * 4];
    BlitImage(ImageReference(4, 1, 16, kTexFormatARGB32, argb),
              ImageReference(4, 1, 16, kTexFormatRFloat, const_cast<float*>(floats)), kImageBlitCopy);
    // Bytes run alpha, red, green, blue, and the source value is red: 1.5 is clamped to 255, -0.1
    // and the NaN give 0, and 0.5 gives 127.5, rounded up to 128.
    const uint8_t expected[] = {255, 255, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 128, 255, 255};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(argb[i], expected[i]) << "byte " << i;

    struct HalfCase
    {
        float value;
        uint16_t half;
    };
    // 65504 is the largest finite half and the next step would be 65536, so their midpoint 65520
    // becomes infinity while 65519 stays finite. 2^-25 is half the smallest subnormal and rounds
    // up to it; 2^-26 falls to zero but keeps its sign. 2^-20 is 16 steps of 2^-24, hence 0x0010.
    const HalfCase cases[] = {
        {65519.0f, 0x7BFF}, {65520.0f, 0x7C00}, {1.00048828125f, 0x3C01}, // the tie goes away from zero
        {std::ldexp(1.0f, -25), 0x0001}, {std::ldexp(1.0f, -26), 0x0000}, {-std::ldexp(1.0f, -26), 0x8000},
        {std::ldexp(1.0f, -20), 0x0010}, {-1e9f, 0xFC00},
    };
    for (const HalfCase& c : cases)
    {
        float value = c.value;
        // Starts from a value that no case expects, so a blit that writes nothing cannot pass.
        uint16_t half = 0xABCD;
        BlitImage(ImageReference(1, 1, 2, kTexFormatRHalf, &half), ImageReference(1, 1, 4, kTexFormatRFloat, &value),
                  kImageBlitCopy);
        EXPECT_EQ(half, c.half) << c.value;
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    uint16_t half = 0;
    BlitImage(ImageReference(1, 1, 2, kTexFormatRHalf, &half), ImageReference(1, 1, 4, kTexFormatRFloat,
              const_cast<float*>(&nan)), kImageBlitCopy);
    // An exponent of all ones fits infinity as well; the mantissa bit tested next is what tells a
    // NaN from it.
    EXPECT_EQ(half & 0x7C00, 0x7C00);
    EXPECT_NE(half & 0x0100, 0) << "a NaN stays a NaN";

    // Half to float is exact: a subnormal, infinity and the largest half.
    const uint16_t halves[] = {0x0001, 0x7C00, 0x7BFF, 0x8000};
    float widened[4];
    BlitImage(ImageReference(4, 1, 16, kTexFormatRFloat, widened),
              ImageReference(4, 1, 8, kTexFormatRHalf, const_cast<uint16_t*>(halves)), kImageBlitCopy);
    EXPECT_EQ(widened[0], std::ldexp(1.0f, -24));
    EXPECT_EQ(widened[1], std::numeric_limits<float>::infinity());
    EXPECT_EQ(widened[2], 65504.0f);
    // Negative zero equals zero, so the sign has to be tested separately.
    EXPECT_TRUE(std::signbit(widened[3]) && widened[3] == 0.0f);
}

// The destination is 4 x 16 and the source 8 x 8, so only 4 x 8 pixels overlap; the lower eight
// rows must keep their filler.
TEST(ImageConversion, CopyConvertsTheOverlappingRegionOnly)
{
    std::vector<uint8_t> source = PatternBytes(8 * 8 * 4, 3);
    std::vector<uint8_t> destination(4 * 16 * 4, 0xEE);
    BlitImage(ImageReference(4, 16, 16, kTexFormatBGRA32, destination.data()),
              ImageReference(8, 8, 32, kTexFormatRGBA32, source.data()), kImageBlitCopy);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const uint8_t* out = &destination[(y * 4 + x) * 4];
            if (y >= 8)
            {
                EXPECT_EQ(out[0], 0xEE) << "row " << y;
                continue;
            }
            // The source is 8 pixels wide and the destination 4, so the two indices step by
            // different row lengths.
            const uint8_t* in = &source[(y * 8 + x) * 4];
            // Going from RGBA to BGRA swaps bytes 0 and 2 and leaves green and alpha in place.
            EXPECT_EQ(PixelText(out, 4), PixelText(std::vector<uint8_t>{in[2], in[1], in[0], in[3]}.data(), 4));
        }
}

TEST(ImageConversion, UnsupportedPairsAreRefusedAndChangeNothing)
{
    struct Case
    {
        TextureFormat from, to;
        ImageBlitMode mode;
        int destinationWidth;
        const char* message;
    };
    // Covers pairs without a conversion, copied and scaled, and scaling between two different
    // float formats, which is refused with a message of its own.
    const Case cases[] = {
        {kTexFormatYUY2, kTexFormatRGBA32, kImageBlitCopy, 4, "Remapping between formats 21 -> 4 is not supported"},
        {kTexFormatRGBA32, kTexFormatR8, kImageBlitCopy, 4, "Remapping between formats 4 -> 63 is not supported"},
        {kTexFormatRG16, kTexFormatRGBA32, kImageBlitBilinearScale, 8,
         "Remapping between formats 62 -> 4 is not supported"},
        {kTexFormatRGB9e5Float, kTexFormatRGBAFloat, kImageBlitCopy, 4,
         "Remapping between formats 22 -> 20 is not supported"},
        {kTexFormatRGBAFloat, kTexFormatR8, kImageBlitBilinearScale, 8,
         "Remapping between formats 20 -> 63 is not supported"},
        {kTexFormatRGBAFloat, kTexFormatRGBAHalf, kImageBlitBilinearScale, 8,
         "Bilinear floating-point blitter is not supported for different pixel formats"},
        {kTexFormatRGBAHalf, kTexFormatRFloat, kImageBlitPointScale, 2,
         "Bilinear floating-point blitter is not supported for different pixel formats"},
    };
    for (const Case& c : cases)
    {
        // Both buffers allow 16 bytes a pixel, the size of the widest format used, so one size
        // serves all the cases.
        std::vector<uint8_t> source = PatternBytes(4 * 4 * 16, 5);
        std::vector<uint8_t> destination(8 * 8 * 16, 0x3C);
        const int bytes = TextureFormatPixelBytes(c.to);
        LogCapture log;
        BlitImage(ImageReference(c.destinationWidth, c.destinationWidth, c.destinationWidth * bytes, c.to,
                                 destination.data()),
                  ImageReference(4, 4, 4 * TextureFormatPixelBytes(c.from), c.from, source.data()), c.mode);
        EXPECT_TRUE(log.HasMessage(c.message)) << c.from << " -> " << c.to;
        // A refusal logs exactly one message, not one for each row or step.
        EXPECT_EQ(log.GetEntries().size(), 1u) << c.from << " -> " << c.to;
        // Asserts rather than expects, so a blit that did write stops at the first changed byte
        // instead of reporting up to 1024.
        for (uint8_t b : destination)
            ASSERT_EQ(b, 0x3C) << c.from << " -> " << c.to;
    }
    // Formats without converters still blit to themselves, copied or point-scaled.
    uint8_t yuv[4] = {1, 2, 3, 4}, wide[8] = {};
    // Doubling the width picks source pixels 0, 0, 1 and 1. Each is moved as two plain bytes,
    // without regard to what they encode.
    BlitImage(ImageReference(4, 1, 8, kTexFormatYUY2, wide), ImageReference(2, 1, 4, kTexFormatYUY2, yuv),
              kImageBlitPointScale);
    const uint8_t expected[8] = {1, 2, 1, 2, 3, 4, 3, 4};
    EXPECT_EQ(std::memcmp(wide, expected, 8), 0);
}

// Each clear must change the fields that the mask selects and keep the other bits of the pixel.
TEST(ImageClear, WritesTheSelectedChannelFields)
{
    const uint8_t color[4] = {255, 128, 0, 77};
    struct Case
    {
        TextureFormat format;
        // Bit 1 selects the colour channels and bit 2 alpha; 3 selects both.
        int mask;
        uint32_t before, after;
    };
    // Channels are cut to their top bits. For RGB565, 255 gives 31, 128 gives 32 and 0 gives 0, so
    // the word is 31 << 11 | 32 << 5 = 0xFC00. For RGBA4444, 77 >> 4 is 4, the last digit of
    // 0xF804.
    const Case cases[] = {
        {kTexFormatRGB565, 1, 0x1234, 0xFC00},
        {kTexFormatRGB565, 2, 0x1234, 0x1234}, // no alpha field
        {kTexFormatRGBA32, 2, 0x11223344, 0x4D223344},
        {kTexFormatRGBA32, 1, 0x11223344, 0x110080FF},
        {kTexFormatARGB32, 3, 0x11223344, 0x0080FF4D},
        {kTexFormatRGBA4444, 3, 0x0000, 0xF804},
        {kTexFormatARGB1555, 2, 0x1234, 0x1234}, // alpha 77 keeps bit 15 clear
        {kTexFormatAlpha8, 1, 0x42, 0x42},
        {kTexFormatRGB9e5Float, 3, 0, 0x4D0080FF}, // read as RGBA32 bytes
    };
    for (const Case& c : cases)
    {
        const int bytes = TextureFormatPixelBytes(c.format);
        uint8_t pixels[3 * 2 * 4];
        for (int i = 0; i < 6; ++i)
            std::memcpy(pixels + i * bytes, &c.before, bytes);
        ImageReference(3, 2, 3 * bytes, c.format, pixels).ClearImage(color, c.mask);
        for (int i = 0; i < 6; ++i)
        {
            // Cleared first because formats of 1 or 2 bytes fill only the low end of the word.
            uint32_t word = 0;
            std::memcpy(&word, pixels + i * bytes, bytes);
            EXPECT_EQ(word, c.after) << c.format << " mask " << c.mask << " pixel " << i;
        }
    }

    float pixel[4] = {1, 2, 3, 4};
    LogCapture log;
    // A float image is refused with a message and keeps its values.
    ImageReference(1, 1, 16, kTexFormatRGBAFloat, pixel).ClearImage(color, 3);
    EXPECT_TRUE(log.HasMessage("Clearing float images not supported in player"));
    EXPECT_EQ(pixel[0], 1.0f);
}

TEST(ImageFlip, MirrorsRowsInPlace)
{
    uint16_t pixels[3][2] = {{1, 2}, {3, 4}, {5, 6}};
    // With an odd number of rows the middle one stays where it is, while rows 0 and 2 trade
    // places.
    ImageReference(2, 3, 4, kTexFormatRHalf, pixels).FlipImageY();
    EXPECT_EQ(pixels[0][0], 5);
    EXPECT_EQ(pixels[0][1], 6);
    EXPECT_EQ(pixels[1][0], 3);
    EXPECT_EQ(pixels[2][1], 2);

    // Only width x pixel bytes of each row move; the padding of a wider stride stays.
    uint8_t rows[2][4] = {{1, 2, 3, 9}, {4, 5, 6, 8}};
    ImageReference(1, 2, 4, kTexFormatRGB24, rows).FlipImageY();
    EXPECT_EQ(rows[0][0], 4);
    EXPECT_EQ(rows[0][3], 9);
    EXPECT_EQ(rows[1][2], 3);
    EXPECT_EQ(rows[1][3], 8);
}
