// Scaling blits: point and bilinear kernels with their 16.16 geometry, the
// conversions around them, the float path, the filtered resample and blits
// at an offset.

#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Graphics/Image/ImageBlit.h"
#include "Runtime/Graphics/Image/Tests/ImageTestSupport.h"
#include "Runtime/Utilities/ImageResampling.h"

using namespace ImageTest;

namespace
{
// Sizes the vector for tightly packed rows and returns a reference into it. On a vector that
// already has the right size the contents stay, so the tests call it again to view a filled
// buffer. A call that grows the vector can move its storage and leave earlier references dangling.
ImageReference View(std::vector<uint8_t>& pixels, int width, int height, TextureFormat format)
{
    const int rowBytes = width * TextureFormatPixelBytes(format);
    pixels.resize(size_t(rowBytes) * height);
    return ImageReference(width, height, rowBytes, format, pixels.data());
}

// Gives exactly the number of bytes that View asks for with the same arguments, so a View of the
// result doesn't resize it.
std::vector<uint8_t> Pattern(int width, int height, TextureFormat format, uint32_t seed)
{
    return PatternBytes(size_t(width) * height * TextureFormatPixelBytes(format), seed);
}
} // namespace

// The step is 65536 / 3 = 0x5555, cut to an integer, so the last sample lands at 0xFFFF, just
// short of the right pixel. With 8 weight bits that gives 255 * 255 >> 8 = 254. RGB565 keeps 5
// bits: 0x5555 >> 11 = 10 and 31 * 10 >> 5 = 9. RGBA4444 keeps 4: 15 * 5 >> 4 = 4.
TEST(ImageScaling, BilinearEnlargingSamplesAtSixteenSixteenPositions)
{
    // Two pixels become four, sampled at 0, 0x5555, 0xAAAA and 0xFFFF; each
    // kernel keeps the weight bits it works with (8, 5 or 4).
    struct Case
    {
        TextureFormat format;
        uint32_t second; // the right pixel; the left one is 0
        uint32_t expected[4];
    };
    const Case cases[] = {
        {kTexFormatAlpha8, 255, {0, 84, 169, 254}},
        {kTexFormatRGB24, 0xFF640A, {0, 0x542103, 0xA94206, 0xFE6309}},
        {kTexFormatRGBA32, 0x0A3264FF, {0, 0x03102154, 0x062142A9, 0x093163FE}},
        {kTexFormatRGB565, 31u << 11, {0, 9u << 11, 20u << 11, 30u << 11}},
        {kTexFormatRGBA4444, 0xF00F, {0, 0x4004, 0x9009, 0xE00E}},
    };
    for (const Case& c : cases)
    {
        const int bytes = TextureFormatPixelBytes(c.format);
        std::vector<uint8_t> source(2 * bytes, 0), destination;
        // Copies the low bytes of the word, as many as the pixel has, which relies on a
        // little-endian host. The results are read back into a word in the same way.
        std::memcpy(source.data() + bytes, &c.second, bytes);
        BlitImage(View(destination, 4, 1, c.format), ImageReference(2, 1, 2 * bytes, c.format, source.data()),
                  kImageBlitBilinearScale);
        for (int x = 0; x < 4; ++x)
        {
            uint32_t word = 0;
            std::memcpy(&word, destination.data() + x * bytes, bytes);
            EXPECT_EQ(word, c.expected[x]) << c.format << " pixel " << x;
        }
    }

    const float floats[2 * 4] = {0, 0, 0, 0, 1, 2, -4, 8};
    std::vector<uint8_t> scaled;
    // The cast is there because the reference takes a writable pointer. The floats are just the
    // source of this blit.
    BlitImage(View(scaled, 4, 1, kTexFormatRGBAFloat),
              ImageReference(2, 1, 32, kTexFormatRGBAFloat, const_cast<float*>(floats)), kImageBlitBilinearScale);
    const float* out = reinterpret_cast<const float*>(scaled.data());
    // The float path keeps all 16 fraction bits of the position as its weight, so there is no
    // coarser rounding as in the integer kernels.
    const float weights[4] = {0.0f, 0x5555 / 65536.0f, 0xAAAA / 65536.0f, 0xFFFF / 65536.0f};
    for (int x = 0; x < 4; ++x)
    {
        EXPECT_FLOAT_EQ(out[x * 4 + 0], weights[x]) << x;
        EXPECT_FLOAT_EQ(out[x * 4 + 2], -4 * weights[x]) << x;
    }
}

TEST(ImageScaling, ShrinkingPicksAndAveragesTheRightPixels)
{
    uint8_t row[4] = {0, 100, 200, 0};
    uint8_t one = 0;
    // One destination pixel stands for all four, so it is sampled at their centre, position 1.5:
    // (100 + 200) / 2 = 150.
    BlitImage(ImageReference(1, 1, 1, kTexFormatAlpha8, &one), ImageReference(4, 1, 4, kTexFormatAlpha8, row),
              kImageBlitBilinearScale);
    EXPECT_EQ(one, 150) << "between pixels 1 and 2 with equal weights";

    uint8_t grid[4][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    uint8_t picked[2][2] = {};
    // Each destination pixel covers two source pixels per axis and takes the second of them, so
    // columns 1 and 3 of rows 1 and 3 are picked.
    BlitImage(ImageReference(2, 2, 2, kTexFormatAlpha8, picked), ImageReference(4, 4, 4, kTexFormatAlpha8, grid),
              kImageBlitPointScale);
    EXPECT_EQ(picked[0][0], 6) << "pixel 1 of row 1";
    EXPECT_EQ(picked[0][1], 8);
    EXPECT_EQ(picked[1][0], 14);
    EXPECT_EQ(picked[1][1], 16);
}

// Checks a blit that scales and converts at once against three separate blits, byte for byte. A
// change to the choice of working format shows up here, because truncating before or after the
// scaling gives different bytes.
TEST(ImageScaling, ConversionsAroundScalingMatchConvertingSeparately)
{
    struct Case
    {
        TextureFormat from, to;
        ImageBlitMode mode;
        int sourceWidth, sourceHeight, width, height;
        // The format the scaling works in.
        TextureFormat working;
    };
    // The working format depends on the sizes as well as on the formats. RGB24 to ARGB1555 appears
    // twice: from 4 x 4 to 8 x 8 the 16 source pixels are converted first, while from 8 x 8 to 3 x
    // 5 the 15 scaled pixels are converted last.
    const Case cases[] = {
        {kTexFormatRGB565, kTexFormatBGR24, kImageBlitBilinearScale, 5, 3, 9, 7, kTexFormatBGR24},
        {kTexFormatRGBA32, kTexFormatRGBA4444, kImageBlitBilinearScale, 9, 7, 4, 3, kTexFormatRGBA32},
        {kTexFormatARGB1555, kTexFormatRGB24, kImageBlitBilinearScale, 6, 6, 3, 11, kTexFormatRGB24},
        {kTexFormatARGB1555, kTexFormatAlpha8, kImageBlitBilinearScale, 6, 6, 9, 2, kTexFormatAlpha8},
        {kTexFormatRGB24, kTexFormatARGB1555, kImageBlitPointScale, 4, 4, 8, 8, kTexFormatARGB1555},
        {kTexFormatRGB24, kTexFormatARGB1555, kImageBlitPointScale, 8, 8, 3, 5, kTexFormatRGB24},
        {kTexFormatRGBA32, kTexFormatRGBAFloat, kImageBlitBilinearScale, 3, 3, 7, 5, kTexFormatRGBAFloat},
        {kTexFormatRGBAHalf, kTexFormatBGRA32, kImageBlitPointScale, 7, 5, 3, 3, kTexFormatRGBAHalf},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> source = Pattern(c.sourceWidth, c.sourceHeight, c.from, 11);
        // The odd bytes are the high bytes of the halves. The mask clears the sign and two
        // exponent bits, leaving an exponent field of at most 14, so infinities and NaNs can't
        // occur.
        if (c.from == kTexFormatRGBAHalf)
            for (size_t i = 1; i < source.size(); i += 2)
                source[i] &= 0x3B; // finite halves below 1
        const ImageReference sourceView(c.sourceWidth, c.sourceHeight, c.sourceWidth * TextureFormatPixelBytes(c.from),
                                        c.from, source.data());
        std::vector<uint8_t> blitted, convertedSource, scaled, expected;
        BlitImage(View(blitted, c.width, c.height, c.to), sourceView, c.mode);

        // Convert to the working format, scale there, convert to the destination.
        BlitImage(View(convertedSource, c.sourceWidth, c.sourceHeight, c.working), sourceView, kImageBlitCopy);
        // Viewing convertedSource again with the same size keeps the pixels the previous blit
        // wrote. Where the working format equals the source format, that blit was a plain copy.
        BlitImage(View(scaled, c.width, c.height, c.working), View(convertedSource, c.sourceWidth, c.sourceHeight, c.working),
                  c.mode);
        BlitImage(View(expected, c.width, c.height, c.to), View(scaled, c.width, c.height, c.working), kImageBlitCopy);
        EXPECT_EQ(blitted, expected) << c.from << " -> " << c.to << " mode " << c.mode;
    }
}

TEST(ImageScaling, FilteredResampleIsTheSeparableResampler)
{
    struct Case
    {
        TextureFormat format;
        int sourceWidth, sourceHeight, width, height;
        ImageResizeDataType type;
        int channels, alpha;
        ImageResizeFilter horizontal, vertical;
    };
    // The filter is chosen per axis: a side that grows uses the cubic B-spline and a side that
    // shrinks uses Mitchell, in its non-negative form for the float formats. 8 x 8 to 16 x 4
    // therefore uses both. The alpha index follows the channel order, 3 for RGBA32 and 0 for
    // ARGB32, and is -1 for formats without a separate alpha.
    const Case cases[] = {
        {kTexFormatRGBA32, 8, 8, 16, 4, kImageResizeUInt8, 4, 3, kImageResizeFilterCubicBSpline,
         kImageResizeFilterMitchell},
        {kTexFormatARGB32, 6, 6, 3, 9, kImageResizeUInt8, 4, 0, kImageResizeFilterMitchell,
         kImageResizeFilterCubicBSpline},
        {kTexFormatAlpha8, 4, 4, 8, 8, kImageResizeUInt8, 1, -1, kImageResizeFilterCubicBSpline,
         kImageResizeFilterCubicBSpline},
        {kTexFormatRGBAFloat, 8, 8, 4, 4, kImageResizeFloat, 4, 3, kImageResizeFilterMitchellNonNegative,
         kImageResizeFilterMitchellNonNegative},
        {kTexFormatRGBFloat, 4, 8, 8, 4, kImageResizeFloat, 3, -1, kImageResizeFilterCubicBSpline,
         kImageResizeFilterMitchellNonNegative},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> source = Pattern(c.sourceWidth, c.sourceHeight, c.format, 17);
        // Raw pattern bytes could form NaNs or huge floats, so each float is rebuilt from its own
        // first byte as a value from 0 to 255 / 64, just under 4.
        if (c.type == kImageResizeFloat)
            for (size_t i = 0; i < source.size(); i += 4)
            {
                const float value = source[i] / 64.0f;
                std::memcpy(&source[i], &value, 4);
            }
        std::vector<uint8_t> blitted, expected;
        const ImageReference sourceView = View(source, c.sourceWidth, c.sourceHeight, c.format);
        BlitImage(View(blitted, c.width, c.height, c.format), sourceView, kImageBlitFilteredResample);
        // Called for its resize alone: ResizeImage writes through the bare pointer and needs the
        // storage to be there. Its two row strides are passed as 0, and both buffers are tightly
        // packed.
        View(expected, c.width, c.height, c.format);
        ASSERT_TRUE(ResizeImage(source.data(), c.sourceWidth, c.sourceHeight, 0, expected.data(), c.width, c.height, 0,
                                c.type, c.channels, c.alpha, kImageResizeFlagAlphaPremultiplied, kImageResizeEdgeClamp,
                                kImageResizeEdgeClamp, c.horizontal, c.vertical, kImageResizeColorSpaceLinear, nullptr));
        EXPECT_EQ(blitted, expected) << c.format;
    }

    // RGB565 has no resampler layout of its own: it goes through RGB24.
    std::vector<uint8_t> source = Pattern(4, 4, kTexFormatRGB565, 23), rgb, resized, blitted, expected;
    const ImageReference sourceView = View(source, 4, 4, kTexFormatRGB565);
    BlitImage(View(blitted, 8, 8, kTexFormatRGB565), sourceView, kImageBlitFilteredResample);
    BlitImage(View(rgb, 4, 4, kTexFormatRGB24), sourceView, kImageBlitCopy);
    View(resized, 8, 8, kTexFormatRGB24);
    // RGB24 has three channels and no alpha, hence 3 and -1, and both sides grow from 4 to 8,
    // hence the B-spline on both axes.
    ResizeImage(rgb.data(), 4, 4, 0, resized.data(), 8, 8, 0, kImageResizeUInt8, 3, -1,
                kImageResizeFlagAlphaPremultiplied, kImageResizeEdgeClamp, kImageResizeEdgeClamp,
                kImageResizeFilterCubicBSpline, kImageResizeFilterCubicBSpline, kImageResizeColorSpaceLinear, nullptr);
    BlitImage(View(expected, 8, 8, kTexFormatRGB565), View(resized, 8, 8, kTexFormatRGB24), kImageBlitCopy);
    EXPECT_EQ(blitted, expected);

    // Without a working format (two-channel formats) nothing is written.
    std::vector<uint8_t> rg = Pattern(4, 4, kTexFormatRG16, 3), untouched(8 * 8 * 2, 0x77);
    // The destination is wrapped directly around its 0x77 fill, so any byte the blit wrote with
    // another value would show.
    BlitImage(ImageReference(8, 8, 16, kTexFormatRG16, untouched.data()), View(rg, 4, 4, kTexFormatRG16),
              kImageBlitFilteredResample);
    EXPECT_EQ(untouched, std::vector<uint8_t>(8 * 8 * 2, 0x77));
}

TEST(ImageScaling, BlitAtAnOffsetIsClippedToTheDestination)
{
    uint8_t source[2][2] = {{1, 2}, {3, 4}};
    uint8_t destination[4][4] = {};
    const ImageReference target(4, 4, 4, kTexFormatAlpha8, destination);
    // Source column 0 falls at x = -1 and source row 1 at y = 4, both outside. What remains is the
    // top right pixel, 2, which lands in column 0 of row 3.
    BlitImage(target, -1, 3, ImageReference(2, 2, 2, kTexFormatAlpha8, source));
    EXPECT_EQ(destination[3][0], 2);
    // The destination starts as zeros and no source pixel is 0, so counting the nonzero bytes
    // counts the pixels written.
    int written = 0;
    for (auto& row : destination)
        for (uint8_t b : row)
            written += b != 0;
    EXPECT_EQ(written, 1);

    BlitImage(target, 4, 0, ImageReference(2, 2, 2, kTexFormatAlpha8, source)); // entirely outside
    // This one fits entirely: the source corners 1 and 4 land on (1, 1) and (2, 2).
    BlitImage(target, 1, 1, ImageReference(2, 2, 2, kTexFormatAlpha8, source));
    EXPECT_EQ(destination[1][1], 1);
    EXPECT_EQ(destination[2][2], 4);
}
