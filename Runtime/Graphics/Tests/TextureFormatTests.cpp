// The texture format queries over every value, and how they agree with the
// device format table.

#include <gtest/gtest.h>

#include <climits>

#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/TextureFormat.h"

// Checks the TextureFormat queries from two sides: a sweep compares them with the GfxFormat
// queries for the device format they map to, and fixed tables pin selected answers. Further tests
// feed in numbers outside the valid ranges and go through the ReadPixels and render texture rules.
// Formats are handled as plain integers throughout, so a test can loop over them and pass values
// that name no format.
TEST(TextureFormat, EveryValueAgreesWithItsDeviceFormat)
{
    // Starts below zero and includes the count itself, so numbers on both sides of the valid
    // ranges are visited.
    for (TextureFormat format = -2; format <= kTextureFormatCount; ++format)
    {
        // The valid numbers form two ranges with a gap from 37 to 40.
        const bool valid = (format >= 1 && format <= 36) || (format >= 41 && format <= 65);
        EXPECT_EQ(TextureFormatIsValid(format), valid) << format;
        const GfxFormat linear = TextureFormatToGfxFormat(format, false);
        const GfxFormat sRGB = TextureFormatToGfxFormat(format, true);
        // An invalid number has to give zero or false from these queries. The loop then moves on,
        // because the checks below need a real device format.
        if (!valid)
        {
            EXPECT_EQ(linear, 0u) << format;
            EXPECT_EQ(sRGB, 0u) << format;
            EXPECT_EQ(TextureFormatPixelBytes(format), 0) << format;
            EXPECT_FALSE(TextureFormatHasAlpha(format)) << format;
            EXPECT_FALSE(TextureFormatIsHDR(format)) << format;
            continue;
        }
        // Zero stands for no device format, so going on to query it would tell nothing.
        ASSERT_NE(linear, 0u) << format;
        EXPECT_FALSE(GfxFormatIsSRGB(linear)) << format;
        // A format without an sRGB variant returns its linear entry for both requests, as RG16
        // does in the table further down.
        EXPECT_TRUE(sRGB == linear || GfxFormatIsSRGB(sRGB)) << format;
        // These two numbers are left out of the comparisons of compression and pixel size. They
        // still have to report 0 row bytes in the else branch.
        const bool unsized = format == 60 || format == 61;
        if (!unsized)
        {
            EXPECT_EQ(TextureFormatIsCompressed(format), GfxFormatIsCompressed(linear)) << format;
        }
        if (!TextureFormatIsCompressed(format) && !unsized)
        {
            // For an uncompressed format a block is a single pixel, so the block size and the
            // bytes per pixel must agree.
            EXPECT_EQ(TextureFormatPixelBytes(format), GfxFormatBlockSize(linear)) << format;
        }
        else
        {
            EXPECT_EQ(GetRowBytesFromWidthAndFormat(10, format), 0) << format;
        }
        const bool hdr = TextureFormatIsHDR(format);
        EXPECT_EQ(GfxFormatIsFloat(linear), hdr) << format;
        // Reads as an implication: a half format needs a half device format, but a half device
        // format may belong to a texture format that doesn't answer yes here. The next line does
        // the same for 32-bit floats.
        EXPECT_TRUE(!TextureFormatIsHalf(format) || GfxFormatIsHalf(linear)) << format;
        EXPECT_TRUE(!TextureFormatIsFloat(format) || GfxFormatIs32BitFloat(linear)) << format;
    }
}

TEST(TextureFormat, ColumnsOfSelectedValues)
{
    struct Case
    {
        TextureFormat format;
        GfxFormat sRGB;
        // In the rows below, the compressed formats have 0 pixel bytes. An alignment or minimum
        // mip side of 1 means no constraint.
        int pixelBytes, alignment, minimumMipSide;
        bool alpha;
    };
    const Case cases[] = {
        {kTexFormatRGB24, 3, 3, 1, 1, false},
        {kTexFormatBGRA32, 64, 4, 1, 1, true},
        {kTexFormatRG16, 6, 2, 1, 1, false}, // its sRGB entry is its linear one
        {kTexFormatETC_RGB4, 118, 0, 4, 4, false},
        {kTexFormatPVRTC_RGBA2, 111, 0, 1, 16, true},
        {kTexFormatPVRTC_RGB4, 109, 0, 1, 8, false},
        {kTexFormatDXT1Crunched, 93, 0, 4, 1, false},
        {kTexFormatASTC_RGBA_4x4 + 1, 130, 0, 1, 1, true},
        {kTexFormatETC2_RGBA8_Legacy, 123, 0, 1, 8, true},
        {kTexFormatRGB9e5Float, 59, 4, 1, 1, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(TextureFormatToGfxFormat(c.format, true), c.sRGB) << c.format;
        EXPECT_EQ(TextureFormatPixelBytes(c.format), c.pixelBytes) << c.format;
        EXPECT_EQ(TextureFormatBlockAlignment(c.format), c.alignment) << c.format;
        EXPECT_EQ(TextureFormatMinimumMipSide(c.format), c.minimumMipSide) << c.format;
        EXPECT_EQ(TextureFormatHasAlpha(c.format), c.alpha) << c.format;
    }
    EXPECT_EQ(TextureFormatPixelBytes(kTexFormatABGR32), 4);
    EXPECT_EQ(TextureFormatPixelBytes(kTexFormatInternal8), 1);
    EXPECT_EQ(TextureFormatPixelBytes(kTexFormatARGB1555), 2);
    EXPECT_EQ(GetRowBytesFromWidthAndFormat(10, kTexFormatDXT1), 0);
    // Four channels of two bytes make 8 bytes a pixel, so 10 pixels take 80.
    EXPECT_EQ(GetRowBytesFromWidthAndFormat(10, kTexFormatRGBAHalf), 80);
    EXPECT_EQ(TextureFormatUncompressedPixelBytes(kTexFormatDXT5), 0);
    // BC6H counts as HDR although the float query denies it, so a test for HDR can't be replaced
    // by the float query.
    EXPECT_TRUE(TextureFormatIsHDR(kTexFormatBC6H));
    EXPECT_FALSE(TextureFormatIsFloat(kTexFormatBC6H));
    EXPECT_TRUE(TextureFormatIsCrunched(kTexFormatETC2_RGBA8Crunched));
}

TEST(TextureFormat, NumbersOutsideTheTableGiveEmptyAnswers)
{
    // 37 and 40 are the two ends of the gap and 66 is the first number past the last valid one.
    // The integer limits show that a lookup has to check the range before it indexes.
    for (TextureFormat format : {INT_MIN, -1, 37, 40, 66, 999, 1003, INT_MAX})
    {
        EXPECT_FALSE(TextureFormatIsValid(format)) << format;
        EXPECT_FALSE(TextureFormatIsCompressed(format)) << format;
        EXPECT_EQ(TextureFormatPixelBytes(format), 0) << format;
        EXPECT_EQ(TextureFormatToGfxFormat(format, true), 0u) << format;
        // The empty answer is 1 here, not 0, so a caller can round a size to this alignment
        // without changing it or dividing by zero.
        EXPECT_EQ(TextureFormatBlockAlignment(format), 1) << format;
        EXPECT_EQ(TextureFormatMinimumMipSide(format), 1) << format;
        EXPECT_FALSE(TextureFormatIsHalf(format) || TextureFormatIsFloat(format) || TextureFormatIsCrunched(format))
            << format;
        // Kind 11 is accepted for Alpha8 in the next test, so the refusal here is down to the
        // format.
        EXPECT_FALSE(TextureFormatReadableByReadPixels(format, 11)) << format;
    }
}

TEST(TextureFormat, ReadPixelsAndRenderTextureQueries)
{
    for (TextureFormat format : {3, 4, 5, 6, 17, 20})
        EXPECT_TRUE(TextureFormatReadableByReadPixels(format, 0)) << format;
    // Kind 0 takes several formats, while kind 11 turns BGRA32 down and accepts Alpha8. The answer
    // depends on the pair, not on either value alone.
    EXPECT_FALSE(TextureFormatReadableByReadPixels(kTexFormatBGRA32, 11));
    for (int kind : {8, 11, 16})
        EXPECT_TRUE(TextureFormatReadableByReadPixels(kTexFormatAlpha8, kind)) << kind;
    EXPECT_FALSE(TextureFormatReadableByReadPixels(kTexFormatAlpha8, 17));

    // Starts at -1, so a number below the first format is covered too and must be neither depth
    // nor HDR.
    for (RenderTextureFormat format = -1; format <= kRenderTextureFormatNone; ++format)
    {
        EXPECT_EQ(RenderTextureFormatIsDepth(format), format == 1 || format == 3) << format;
        const bool hdr = format == 2 || format == 11 || format == 12 || format == 13 || format == 14 ||
                         format == 15 || format == 22;
        EXPECT_EQ(RenderTextureFormatIsHDR(format), hdr) << format;
    }
}
