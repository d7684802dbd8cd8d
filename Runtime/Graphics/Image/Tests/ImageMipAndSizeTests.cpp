// Mip chains, image and mip-chain sizes, padded block copies, edge padding
// and the HDR decode values.

#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Graphics/Image/ImageMipMap.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Image/ImageSizes.h"
#include "Runtime/Graphics/Image/TextureDecodeValues.h"
#include "Runtime/Graphics/Image/Tests/ImageTestSupport.h"
#include "Tests/Support/LogCapture.h"

using namespace ImageTest;

// Works out the expected bytes in two steps: the two pixels of a row are averaged and truncated,
// then the two row results are averaged and truncated. The order matters to the last bit: 1, 2
// over 1, 0 gives 1 and 0, then 0, while a quarter of the sum of all four would be 1.
TEST(ImageMipMap, EvenSidesAverageEachBlockOfFour)
{
    constexpr int kSide = 4;
    // The buffer is twice the size of level 0, 128 bytes, and the whole chain needs 64 + 16 + 4 =
    // 84.
    std::vector<uint8_t> chain = PatternBytes(kSide * kSide * 4 * 2, 9);
    // The levels are written into the same buffer, so the expected values are computed from a copy
    // taken before the call.
    const std::vector<uint8_t> level0(chain.begin(), chain.begin() + kSide * kSide * 4);
    CreateMipMap(chain.data(), kSide, kSide, 1, kTexFormatRGBA32);
    const uint8_t* level1 = chain.data() + kSide * kSide * 4;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            for (int c = 0; c < 4; ++c)
            {
                auto at = [&](int px, int py) { return int(level0[(py * kSide + px) * 4 + c]); };
                const int top = (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y)) >> 1;
                const int bottom = (at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1)) >> 1;
                EXPECT_EQ(level1[(y * 2 + x) * 4 + c], (top + bottom) >> 1) << x << ", " << y << " channel " << c;
            }
    // Level 2 is checked against the level 1 just verified, not against level 0. Offsets 0, 4, 8
    // and 12 are the top left, top right, bottom left and bottom right pixels of the 2 x 2 level.
    const uint8_t* level2 = level1 + 2 * 2 * 4;
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(level2[c], (((level1[c] + level1[4 + c]) >> 1) + ((level1[8 + c] + level1[12 + c]) >> 1)) >> 1);
}

TEST(ImageMipMap, ChainsOfOddAnd3DImages)
{
    // 5 x 5 fills a 2 x 2 and a 1 x 1 level, and nothing after them.
    std::vector<uint8_t> chain(25 + 4 + 1 + 1, 0xAB);
    // Only the 25 bytes of level 0 hold 60. The rest keep 0xAB, so a level byte that was never
    // written differs from the expected 60.
    std::fill(chain.begin(), chain.begin() + 25, 60);
    CreateMipMap(chain.data(), 5, 5, 1, kTexFormatAlpha8);
    for (int i = 25; i < 30; ++i)
        EXPECT_EQ(chain[i], 60) << "level byte " << i - 25;
    // The last byte lies past the 25 + 4 + 1 bytes of the chain and shows that filling stops at
    // the 1 x 1 level.
    EXPECT_EQ(chain[30], 0xAB);

    // Depth 3 to 1: slices 0 and 1 are averaged, slice 2 is dropped.
    uint8_t volume[2 * 2 * 3 + 1] = {10, 10, 10, 10, 21, 21, 21, 21, 255, 255, 255, 255, 0};
    // The next level is a single byte right after the 12 bytes of the three slices: (10 + 21) >> 1
    // = 15. The 255s of slice 2 would raise the result if they took part.
    CreateMipMap(volume, 2, 2, 3, kTexFormatAlpha8);
    EXPECT_EQ(volume[12], 15);

    // Half slices average through float.
    const uint16_t one = FloatToHalf(1.0f), two = FloatToHalf(2.0f);
    uint16_t halves[2 + 1] = {one, two, 0};
    CreateMipMap(reinterpret_cast<uint8_t*>(halves), 1, 1, 2, kTexFormatRHalf);
    EXPECT_EQ(halves[2], FloatToHalf(1.5f));

    // The largest side decides the count, and shorter sides stay at 1 once they get there. 300
    // halves through 150, 75, 37, 18, 9, 4 and 2 to 1, which makes 9 levels, the same as 256.
    EXPECT_EQ(CalculateMipMapCount3D(1, 1, 1), 1);
    EXPECT_EQ(CalculateMipMapCount3D(256, 1, 1), 9);
    EXPECT_EQ(CalculateMipMapCount3D(300, 20, 1), 9);
}

// Both calls must leave the buffer alone, but the zero side also has to log its message, which
// quotes both sides as they were passed.
TEST(ImageMipMap, ZeroSidesWarnAndChangeNothing)
{
    uint8_t pixels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    LogCapture log;
    CreateMipMap(pixels, 0, 4, 1, kTexFormatAlpha8);
    EXPECT_TRUE(log.HasMessage("Invalid width (0) or height (4) used for creating mipmaps."));
    EXPECT_EQ(pixels[4], 5);

    // Block-compressed data is left as it is.
    CreateMipMap(pixels, 2, 2, 1, kTexFormatDXT1);
    EXPECT_EQ(pixels[0], 1);
    EXPECT_EQ(pixels[7], 8);
}

TEST(ImageSizes, LevelsAndChains)
{
    // Block formats round each side up to whole blocks: 25 x 25 ETC is 7 x 7 blocks of 8 bytes,
    // 392. PVRTC at 2 bits has a minimum of 32 bytes, so 2 x 2 and 4 x 4 cost the same. A zero or
    // negative side and the raw format number 39 give 0.
    struct Case
    {
        int width, height;
        TextureFormat format;
        uint64_t bytes;
    };
    const Case cases[] = {
        {1, 1, kTexFormatDXT1, 8},
        {4, 4, kTexFormatPVRTC_RGB2, 32},
        {2, 2, kTexFormatPVRTC_RGB2, 32}, // the same rule as the device's
        {5, 5, kTexFormatETC_RGB4, 32},   // whole blocks
        {25, 25, kTexFormatETC_RGB4, 392},
        {5, 5, kTexFormatEAC_RG, 64},
        {5, 5, kTexFormatETC_RGB4_Legacy, 32},
        {10, 10, kTexFormatASTC_RGB_4x4 + 1, 64},
        {13, 13, kTexFormatASTC_RGBA_12x12, 64},
        {3, 5, kTexFormatYUY2, 30},
        {3, 5, kTexFormatABGR32, 60},
        {3, 5, kTexFormatRGB24, 45},
        {8, 8, kTexFormatDXT1Crunched, 0}, // stored sizes vary
        {0, 4, kTexFormatRGBA32, 0},
        {4, -4, kTexFormatRGBA32, 0},
        {4, 4, 39, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalculateImageSize(c.width, c.height, c.format), c.bytes)
            << c.width << " x " << c.height << " of " << c.format;

    EXPECT_EQ(CalculateMipMappedImageSize(4, 4, kTexFormatRGBA32), 64u + 16u + 4u);
    // Once the height has reached 1 the width goes on halving alone: 8 x 2, 4 x 1, 2 x 1, 1 x 1.
    EXPECT_EQ(CalculateMipMappedImageSize(8, 2, kTexFormatAlpha8), 16u + 4u + 2u + 1u);
    // The last argument here is a number of levels, while CalculateMipLevelSize below takes a
    // level index counted from 0.
    EXPECT_EQ(CalculateImageMipMapSize(16, 16, kTexFormatDXT1, 3), 128u + 32u + 8u);
    // Level 4 of 16 x 16 is 1 x 1, which still takes a whole 16-byte DXT5 block.
    EXPECT_EQ(CalculateMipLevelSize(16, 16, kTexFormatDXT5, 4), 16u);
    EXPECT_EQ(CalculateMipLevelSize(5, 3, kTexFormatRGBA32, 1), 2u * 1u * 4u);
}

TEST(ImageSizes, PaddedBlockCopy)
{
    // DXT1 8 x 4 (2 blocks) into 12 x 8 (3 x 2 blocks).
    std::vector<uint8_t> source = PatternBytes(2 * 8, 4);
    std::vector<uint8_t> destination(3 * 2 * 8, 0xEE);
    // Both source blocks fit in the first destination row of three. With the last argument true,
    // the third block of that row and the whole second row, bytes 16 to 47, become zero.
    CopyBlockImagePadded(kTexFormatDXT1, source.data(), 8, 4, destination.data(), 12, 8, true);
    EXPECT_TRUE(std::equal(source.begin(), source.end(), destination.begin()));
    for (size_t i = 16; i < destination.size(); ++i)
        ASSERT_EQ(destination[i], 0) << i;

    // The destination is refilled first, so that zeros left by the previous copy can't hide what
    // the false flag does: blocks outside the source keep their 0xEE.
    std::fill(destination.begin(), destination.end(), 0xEE);
    CopyBlockImagePadded(kTexFormatDXT1, source.data(), 8, 4, destination.data(), 12, 8, false);
    EXPECT_EQ(destination[16], 0xEE);

    // ASTC 5x5: 16-byte blocks of 5 pixels; 6 x 6 is 2 x 2 blocks.
    std::vector<uint8_t> astc = PatternBytes(4 * 16, 8);
    std::vector<uint8_t> padded(3 * 3 * 16, 0xEE);
    // The destination row is 3 blocks, or 48 bytes, so the second source row of 32 bytes must land
    // at 48 rather than follow on at 32. Byte 32 starts the padding block of the first row and
    // byte 8 * 16 the last block of all.
    CopyBlockImagePadded(kTexFormatASTC_RGBA_4x4 + 1, astc.data(), 6, 6, padded.data(), 15, 15, true);
    EXPECT_TRUE(std::equal(astc.begin(), astc.begin() + 32, padded.begin()));
    EXPECT_TRUE(std::equal(astc.begin() + 32, astc.end(), padded.begin() + 48));
    EXPECT_EQ(padded[32], 0);
    EXPECT_EQ(padded[8 * 16], 0);

    // A destination with fewer blocks only takes what fits.
    std::vector<uint8_t> small(8, 0xEE);
    CopyBlockImagePadded(kTexFormatDXT1, source.data(), 8, 4, small.data(), 4, 4, true);
    EXPECT_TRUE(std::equal(small.begin(), small.end(), source.begin()));
}

TEST(ImageSizes, PadImageEdgesRepeatsTheLastUsedColumnAndRow)
{
    uint8_t pixels[3][4] = {{1, 2, 0, 0}, {3, 4, 0, 0}, {0, 0, 0, 0}};
    // The last two arguments are the used width and height. The corner gets 4, the last used
    // pixel, because the row below repeats row 1 with its padded columns.
    PadImageEdges(ImageReference(4, 3, 4, kTexFormatAlpha8, pixels), 2, 2);
    const uint8_t expected[3][4] = {{1, 2, 2, 2}, {3, 4, 4, 4}, {3, 4, 4, 4}};
    EXPECT_EQ(std::memcmp(pixels, expected, sizeof(pixels)), 0);
}

TEST(TextureDecodeValues, ByLightmapEncoding)
{
    struct Case
    {
        int format;
        bool decodeSRGB;
        Vector4f expected;
    };
    // The expected x values 34.493244 and 4.594794 are 5 and 2 raised to the power 2.2.
    const Case cases[] = {
        {2, true, {34.493244f, 2.2f, 0, 1}}, {5, false, {5, 1, 0, 1}},  {9, true, {34.493244f, 2.2f, 0, 1}},
        {1, true, {4.594794f, 1, 0, 0}},     {7, false, {2, 1, 0, 0}},  {4, true, {2, 1, -1, 0}},
        {4, false, {2, 1, -1, 0}},           {0, true, {1, 1, 0, 0}},   {3, false, {1, 1, 0, 0}},
    };
    for (const Case& c : cases)
    {
        const Vector4f v = GetTextureDecodeValues(c.format, c.decodeSRGB);
        EXPECT_FLOAT_EQ(v.x, c.expected.x) << c.format;
        EXPECT_FLOAT_EQ(v.y, c.expected.y) << c.format;
        EXPECT_FLOAT_EQ(v.z, c.expected.z) << c.format;
        EXPECT_FLOAT_EQ(v.w, c.expected.w) << c.format;
    }

    // This is the sRGB curve at 0.5, about 0.214. Linear colour space converts the intensity this
    // way, while gamma space uses 0.5 as it is.
    const float linearHalf = std::pow((0.5f + 0.055f) / 1.055f, 2.4f);
    EXPECT_FLOAT_EQ(GetTextureDecodeValuesWithIntensity(0, false, kLinearColorSpace, 0.5f).x, linearHalf);
    EXPECT_FLOAT_EQ(GetTextureDecodeValuesWithIntensity(0, false, kGammaColorSpace, 0.5f).x, 0.5f);
    EXPECT_FLOAT_EQ(GetTextureDecodeValuesWithIntensity(1, true, kLinearColorSpace, 1.0f).x, std::pow(2.0f, 2.2f));
    EXPECT_FLOAT_EQ(GetTextureDecodeValuesWithIntensity(7, false, kLinearColorSpace, 0.02f).x, 0.04f);
    // Here the product 2 * 0.01 = 0.02 is what gets converted, and it is small enough for the
    // straight part of the sRGB curve, a division by 12.92. For format 2 below, the intensity is
    // converted first and then multiplied by the factor.
    EXPECT_FLOAT_EQ(GetTextureDecodeValuesWithIntensity(1, true, kLinearColorSpace, 0.01f).x, 0.02f / 12.92f);
    EXPECT_FLOAT_EQ(GetTextureDecodeValuesWithIntensity(2, true, kLinearColorSpace, 0.5f).x, linearHalf * 34.493244f);
    EXPECT_FLOAT_EQ(GetTextureDecodeValuesWithIntensity(5, false, kLinearColorSpace, 0.5f).x, 5 * linearHalf);
    EXPECT_FLOAT_EQ(GetTextureDecodeValuesWithIntensity(5, false, kGammaColorSpace, 0.5f).x, 2.5f);
    // An intensity of 3 must not scale z, which stays the -1 of the table above.
    EXPECT_FLOAT_EQ(GetTextureDecodeValuesWithIntensity(4, true, kLinearColorSpace, 3.0f).z, -1.0f);
}
