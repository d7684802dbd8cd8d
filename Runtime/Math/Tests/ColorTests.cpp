/*
 * Checks the colour helpers and the half-float conversion with tables of inputs and exact expected
 * results: the packed 32-bit colour, HTML colour text, colour temperature and the active colour
 * space. The colour space is state shared by the whole process, so its test puts it back when
 * done.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Math/FloatToHalf.h"

TEST(ColorRGBA32, WordHasRedInTheLowestByte)
{
    const ColorRGBA32 c(0x11, 0x22, 0x33, 0x44);
    EXPECT_EQ(c.GetUInt32(), 0x44332211u);
    EXPECT_EQ(ColorRGBA32(0x44332211u), c);
    uint32_t stored;
    std::memcpy(&stored, &c, sizeof(stored));
    EXPECT_EQ(stored, c.GetUInt32()); // little-endian memory layout
    // Channels are clamped to 0 to 1 first, then rounded: 0.5 * 255 = 127.5 becomes 128.
    EXPECT_EQ(ColorRGBAfToRGBA32(ColorRGBAf(-1.0f, 0.5f, 2.0f, 1.0f)), ColorRGBA32(0, 128, 255, 255));
}

TEST(ParseHtmlColor, AcceptsNamesAndHexForms)
{
    struct Case
    {
        const char* text;
        ColorRGBA32 expected;
    };
    // With three or four digits each digit is doubled, so the 8 in #f008 means 0x88. Without alpha
    // digits the colour is opaque, and letter case does not matter.
    const Case cases[] = {
        {"#F00", ColorRGBA32(255, 0, 0, 255)},
        {"#f008", ColorRGBA32(255, 0, 0, 0x88)},
        {"#12ab9C", ColorRGBA32(0x12, 0xAB, 0x9C, 255)},
        {"#ff000080", ColorRGBA32(255, 0, 0, 128)},
        {"RED", ColorRGBA32(255, 0, 0, 255)},
        {"LightBlue", ColorRGBA32(173, 216, 230, 255)},
        {"aqua", ColorRGBA32(0, 255, 255, 255)},
        {"grey", ColorRGBA32(128, 128, 128, 255)},
    };
    for (const Case& c : cases)
    {
        // Starts from an odd colour, so a parser that returns true without writing is caught.
        ColorRGBA32 out(1, 2, 3, 4);
        EXPECT_TRUE(ParseHtmlColor(c.text, out)) << c.text;
        EXPECT_EQ(out, c.expected) << c.text;
    }
}

TEST(ParseHtmlColor, RefusalsLeaveOpaqueWhite)
{
    // Refused are digit counts other than 3, 4, 6 or 8, non-hex digits, a name that is only a
    // prefix or has more behind it, and a leading space.
    const char* refused[] = {"#12345", "#GG0000", "#", "#ff0000801", "#12", "gray", "reddish", "re", "", " red"};
    for (const char* text : refused)
    {
        ColorRGBA32 out(1, 2, 3, 4);
        EXPECT_FALSE(ParseHtmlColor(text, out)) << text;
        EXPECT_EQ(out, ColorRGBA32(255, 255, 255, 255)) << text;
    }

    // Only the given length is read.
    ColorRGBA32 out;
    // Four characters are exactly "blue"; the rest of the text must not matter.
    EXPECT_TRUE(ParseHtmlColor("bluegarbage", 4, out));
    EXPECT_EQ(out, ColorRGBA32(0, 0, 255, 255));
    EXPECT_FALSE(ParseHtmlColor(nullptr, 0, out));
}

TEST(ColorTemperature, RangeAndClamping)
{
    const ColorRGBAf daylight = ColorTemperatureToRGB(6500.0f);
    EXPECT_EQ(daylight.r, 1.0f);
    EXPECT_GT(daylight.b, 0.9f);
    EXPECT_LT(daylight.b, 1.0f);

    // Temperatures are clamped to 1000 to 40000 before conversion, so 500 gives the colour of
    // 1000.
    const ColorRGBAf low = ColorTemperatureToRGB(500.0f);
    EXPECT_EQ(low, ColorTemperatureToRGB(1000.0f));
    EXPECT_EQ(low.r, 1.0f);
    EXPECT_LT(low.b, 0.01f);
    EXPECT_LT(low.g, low.r);
    EXPECT_EQ(ColorTemperatureToRGB(90000.0f), ColorTemperatureToRGB(40000.0f));

    const ColorRGBAf hot = ColorTemperatureToRGB(12000.0f);
    EXPECT_EQ(hot.b, 1.0f);
    EXPECT_LT(hot.r, 1.0f);
    EXPECT_EQ(hot.a, 1.0f);
}

TEST(ColorSpace, DefaultsToNoPlayerSettings)
{
    // Holds only while nothing earlier in the process has set a colour space.
    EXPECT_EQ(GetActiveColorSpace(), kUninitializedColorSpace);
    SetActiveColorSpace(kLinearColorSpace);
    EXPECT_EQ(GetActiveColorSpace(), kLinearColorSpace);
    SetActiveColorSpace(kUninitializedColorSpace);
}

namespace
{
float FloatFromBits(uint32_t bits)
{
    // Copying the bits makes exact NaN patterns, which a float literal cannot express.
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}
}

TEST(FloatToHalf, ConvertsWithHalfUpRounding)
{
    struct Case
    {
        float value;
        uint16_t expected;
    };
    // Halves near 1 are 1/1024 apart, so 1 + 1/2048 is a tie and goes up to 0x3C01, where rounding
    // to even would give 0x3C00. At the top, 65520 lies midway between 65504 and 65536 and becomes
    // infinity.
    const Case cases[] = {
        {0.0f, 0x0000},
        {-0.0f, 0x8000},
        {1.0f, 0x3C00},
        {-2.0f, 0xC000},
        {0.5f, 0x3800},
        {0.1f, 0x2E66},
        {1.0f + 1.0f / 2048.0f, 0x3C01}, // exactly half way: rounds up
        {65504.0f, 0x7BFF},
        {65519.0f, 0x7BFF},
        {65520.0f, 0x7C00},
        {-70000.0f, 0xFC00},
        {1e30f, 0x7C00},
        {std::numeric_limits<float>::infinity(), 0x7C00},
        {-std::numeric_limits<float>::infinity(), 0xFC00},
        {std::ldexp(1.0f, -14), 0x0400},  // smallest normal half
        {std::ldexp(1.0f, -15), 0x0200},  // subnormal
        {std::ldexp(1.0f, -24), 0x0001},  // smallest subnormal
        {std::ldexp(1.0f, -25), 0x0001},  // rounds up to it
        {-std::ldexp(1.0f, -25), 0x8001},
        {std::ldexp(1.0f, -26), 0x0000},
        {std::ldexp(1.0f, -126), 0x0000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToHalf(c.value), c.expected) << c.value;
}

TEST(FloatToHalf, NaNStaysNaN)
{
    // A half keeps 10 of the 23 mantissa bits. 0x7F800001 has its one set bit among those dropped,
    // so plain truncation would turn it into infinity.
    for (uint32_t bits : {0x7FC00000u, 0x7F800001u, 0xFFC00000u, 0x7F802000u})
    {
        const uint16_t half = FloatToHalf(FloatFromBits(bits));
        EXPECT_EQ(half & 0x7C00, 0x7C00) << std::hex << bits;
        EXPECT_NE(half & 0x03FF, 0) << std::hex << bits;
    }
}
