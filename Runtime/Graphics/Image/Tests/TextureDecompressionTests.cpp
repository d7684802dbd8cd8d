// The software decoders, the decompression warnings and texture image extraction.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "Platform/Crunch/CrunchKit.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Image/DecrunchTexture.h"
#include "Runtime/Graphics/Image/ImageSizes.h"
#include "Runtime/Graphics/Image/PVRTCDecoder.h"
#include "Runtime/Graphics/Image/TextureDecompression.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// ETC and EAC blocks store their first byte in the highest bits, so a test can write a block as
// one 64-bit number, whatever the byte order of the host.
void PutBigEndianWord(uint8_t* bytes, uint64_t word)
{
    for (int i = 0; i < 8; ++i)
        bytes[i] = uint8_t(word >> (56 - 8 * i));
}

// An individual-mode ETC block of one 4-bit grey (both halves) and table 0,
// every texel index 0 (+2).
uint64_t FlatETCBlock(int grey4)
{
    const uint64_t g = uint64_t(grey4);
    // The six nibbles fill bytes 0 to 2, two for each colour channel. Byte 3 stays zero, which
    // selects individual mode and table 0, and the zero index bits pick +2. Grey 8 therefore
    // decodes to 8 * 17 + 2 = 138.
    return (g << 60) | (g << 56) | (g << 52) | (g << 48) | (g << 44) | (g << 40);
}

// A differential block whose texels all take distinct-looking indices.
constexpr uint64_t kVariedETCBlock = 0x9A5B3C07'1E2D4B87ull;

// pitch and rows count texels, not bytes. The output is filled with 0xCD and has guard bytes after
// the last row, so a caller can detect writes past the end. A failed decode is recorded but the
// buffer is still returned.
std::vector<uint8_t> Decode(TextureFormat format, const std::vector<uint8_t>& blocks, int width, int height,
                            int pitch, int rows, size_t guard = 16)
{
    std::vector<uint8_t> out(size_t(pitch) * rows * 4 + guard, 0xCD);
    EXPECT_TRUE(DecompressTextureImage(format, kTexFormatRGBA32, width, height, blocks.data(), pitch, rows, out.data()));
    return out;
}

// Returned as ints in a vector so that a failed comparison prints all four channels as numbers.
std::vector<int> ColorBytes(const uint8_t* texel)
{
    return {texel[0], texel[1], texel[2], texel[3]};
}

const uint8_t* Texel(const std::vector<uint8_t>& image, int pitch, int x, int y)
{
    return image.data() + (size_t(y) * pitch + x) * 4;
}
} // namespace

TEST(TextureDecompression, PartialBlocksCopyOnlyTheTexelsInsideThePitchAndRows)
{
    // 6 x 6: 2 x 2 blocks, each its own grey; right-hand blocks copy two
    // columns, bottom blocks two rows, nothing lands past the buffer.
    std::vector<uint8_t> blocks(32);
    // The greys are 2, 5, 8 and 11 in row order, which decode to 36, 87, 138 and 189, so a
    // misplaced block is noticed.
    for (int i = 0; i < 4; ++i)
        PutBigEndianWord(&blocks[i * 8], FlatETCBlock(2 + 3 * i));
    const std::vector<uint8_t> image = Decode(kTexFormatETC_RGB4, blocks, 6, 6, 6, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
        {
            // The bracketed part is the block index: texel (5, 1) lies in block 1, whose grey is
            // 5.
            const int grey4 = 2 + 3 * ((y / 4) * 2 + x / 4);
            EXPECT_EQ(Texel(image, 6, x, y)[0], grey4 * 17 + 2) << x << "," << y;
            EXPECT_EQ(Texel(image, 6, x, y)[3], 255);
        }
    // The image itself takes 144 bytes; the 16 after it are the guard.
    for (size_t i = 6 * 6 * 4; i < image.size(); ++i)
        ASSERT_EQ(image[i], 0xCD);

    // A 2 x 2 level gives the top-left 2 x 2 texels of the whole block.
    std::vector<uint8_t> varied(8);
    PutBigEndianWord(varied.data(), kVariedETCBlock);
    const std::vector<uint8_t> whole = Decode(kTexFormatETC2_RGB, varied, 4, 4, 4, 4);
    const std::vector<uint8_t> small = Decode(kTexFormatETC2_RGB, varied, 2, 2, 2, 2);
    // Eight bytes are two texels. Rows start 8 bytes apart in the small image and 16 apart in the
    // whole one, so each row is compared separately.
    for (int y = 0; y < 2; ++y)
        EXPECT_EQ(std::memcmp(Texel(small, 2, 0, y), Texel(whole, 4, 0, y), 8), 0);
    // Four texels end at byte 16, the first guard byte.
    EXPECT_EQ(small[16], 0xCD);
}

TEST(TextureDecompression, EACAndAlphaChannels)
{
    // EAC R, base 200 and multiplier 0: (200, 0, 0, 255) everywhere.
    std::vector<uint8_t> red(8);
    // The index bits vary on purpose: with multiplier 0 every modifier is cancelled, so they must
    // have no effect.
    PutBigEndianWord(red.data(), uint64_t(200) << 56 | 0x0000'1234'5678'9ABCull);
    const std::vector<uint8_t> r = Decode(kTexFormatEAC_R, red, 4, 4, 4, 4);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(ColorBytes(&r[i * 4]), (std::vector<int>{200, 0, 0, 255}));

    // EAC modifiers: base 100, multiplier 2, table 0, every index 7 (+14).
    std::vector<uint8_t> rg(16);
    PutBigEndianWord(rg.data(), uint64_t(100) << 56 | uint64_t(2) << 52 | 0xFFFF'FFFF'FFFFull);
    // Index 0 of table 0 is -3, so green is 20 - 3 = 17, while red above is 100 + 2 * 14 = 128.
    PutBigEndianWord(rg.data() + 8, uint64_t(20) << 56 | uint64_t(1) << 52);
    const std::vector<uint8_t> two = Decode(kTexFormatEAC_RG, rg, 4, 4, 4, 4);
    EXPECT_EQ(ColorBytes(&two[20]), (std::vector<int>{128, 17, 0, 255}));

    // ETC2 RGBA: an alpha block of 0 keeps alpha 0 under its colour block.
    std::vector<uint8_t> rgba(16);
    // The alpha block takes the first 8 bytes and the colour block the next 8. All zero bits mean
    // base 0 and multiplier 0, hence alpha 0.
    PutBigEndianWord(rgba.data(), 0);
    PutBigEndianWord(rgba.data() + 8, FlatETCBlock(8));
    const std::vector<uint8_t> a = Decode(kTexFormatETC2_RGBA8, rgba, 4, 4, 4, 4);
    EXPECT_EQ(ColorBytes(&a[0]), (std::vector<int>{138, 138, 138, 0}));
}

TEST(TextureDecompression, S3TCAndRGTCBlocks)
{
    // DXT1 in three-colour mode (c0 <= c1): index 2 the midpoint, 3 transparent black.
    const std::vector<uint8_t> dxt1 = {0x00, 0x00, 0xFF, 0xFF, 0b11100100, 0, 0, 0};
    // Indices are read from the low bits up, so 0b11100100 gives the first four texels indices 0,
    // 1, 2 and 3. The endpoints are 0x0000, black, and 0xFFFF, white.
    const std::vector<uint8_t> one = Decode(kTexFormatDXT1, dxt1, 4, 4, 4, 4);
    EXPECT_EQ(ColorBytes(&one[0]), (std::vector<int>{0, 0, 0, 255}));
    EXPECT_EQ(ColorBytes(&one[4]), (std::vector<int>{255, 255, 255, 255}));
    EXPECT_EQ(ColorBytes(&one[8]), (std::vector<int>{127, 127, 127, 255}));
    EXPECT_EQ(ColorBytes(&one[12]), (std::vector<int>{0, 0, 0, 0}));

    // DXT5: the same endpoints always interpolate in thirds; alpha 6-value
    // mode (a0 <= a1) gives 0 and 255 for indices 6 and 7.
    std::vector<uint8_t> dxt5 = {10, 20, 0x3E, 0, 0, 0, 0, 0};
    dxt5.insert(dxt5.end(), dxt1.begin(), dxt1.end());
    // The 3-bit alpha indices in 0x3E are 6, 7 and 0 from the low end, giving alphas 0, 255 and a0
    // = 10. Colour index 2 is two thirds black and one third white, so 85 where DXT1 gave 127.
    const std::vector<uint8_t> five = Decode(kTexFormatDXT5, dxt5, 4, 4, 4, 4);
    EXPECT_EQ(ColorBytes(&five[0]), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(ColorBytes(&five[4]), (std::vector<int>{255, 255, 255, 255}));
    EXPECT_EQ(ColorBytes(&five[8]), (std::vector<int>{85, 85, 85, 10}));

    // BC5: red and green from their blocks, blue 0 and alpha 255.
    const std::vector<uint8_t> bc5 = {200, 100, 2, 0, 0, 0, 0, 0, 50, 60, 0, 0, 0, 0, 0, 0};
    // Red has its larger endpoint first, which selects the 8-value mode. Texel 0 uses index 2, (6
    // * 200 + 100) / 7 = 185.7, expected rounded to 186; texel 1 uses index 0, the endpoint 200.
    const std::vector<uint8_t> rg = Decode(kTexFormatBC5, bc5, 4, 4, 4, 4);
    EXPECT_EQ(ColorBytes(&rg[0]), (std::vector<int>{186, 50, 0, 255}));
    EXPECT_EQ(ColorBytes(&rg[4]), (std::vector<int>{200, 50, 0, 255}));
}

TEST(TextureDecompression, FormatsWithoutADecoderWriteNothing)
{
    std::vector<uint8_t> blocks(64, 0x5A), out(64, 0xCD);
    // The list also holds a crunched format, which has to be transcoded before it can be decoded,
    // and RGBA32, which is not a block format.
    for (TextureFormat format : {kTexFormatBC6H, kTexFormatBC7, kTexFormatATC_RGB4, kTexFormatEAC_R_SIGNED,
                                 kTexFormatEAC_RG_SIGNED, kTexFormatETC_RGB4Crunched, kTexFormatRGBA32})
    {
        EXPECT_FALSE(DecompressTextureImage(format, kTexFormatRGBA32, 4, 4, blocks.data(), 4, 4, out.data())) << format;
        // The buffer is not refilled between formats, so a stray write also fails the check for
        // the formats after it.
        EXPECT_EQ(out, std::vector<uint8_t>(64, 0xCD));
    }
}

TEST(TextureDecompression, PVRTCHandBuiltBlocks)
{
    // 4 x 4 at 4 bpp reads the minimum 2 x 2 blocks. Every block: colour A
    // opaque black, colour B opaque white, standard modulation; block 0's
    // texels take index 0 to 3 by column, the others index 3.
    std::vector<uint8_t> blocks(32);
    for (int i = 0; i < 4; ++i)
    {
        // Each byte holds one row of 2-bit indices with column 0 in the low bits, so 0xE4 reads 0,
        // 1, 2, 3. All blocks share the same two colours, so blending them between neighbouring
        // blocks changes nothing and only the indices matter.
        const uint32_t modulation = i == 0 ? 0xE4E4E4E4u : 0xFFFFFFFFu;
        // Colour B is the high half and colour A the low half. In 0x8000 only the opaque flag is
        // set, and the clear bit 0 of the word selects standard modulation.
        const uint32_t colors = 0xFFFFu << 16 | 0x8000u;
        // Both words are stored low byte first, the reverse of the ETC blocks, with modulation
        // before colours.
        for (int b = 0; b < 4; ++b)
        {
            blocks[i * 8 + b] = uint8_t(modulation >> (8 * b));
            blocks[i * 8 + 4 + b] = uint8_t(colors >> (8 * b));
        }
    }
    const std::vector<uint8_t> image = Decode(kTexFormatPVRTC_RGB4, blocks, 4, 4, 4, 4, 0);
    // Weights 0, 3/8, 5/8 and 1 of white over black.
    const int expected[4] = {0, (255 * 3 + 4) >> 3, (255 * 5 + 4) >> 3, 255};
    // The four columns should be 0, 96, 159 and 255: (765 + 4) >> 3 is 96 and (1275 + 4) >> 3 is
    // 159.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(ColorBytes(Texel(image, 4, x, y)), (std::vector<int>{expected[x], expected[x], expected[x], 255}))
                << x << "," << y;

    // Punch-through: index 2 is transparent.
    blocks[4] |= 1;
    // Byte 4 begins the colour word, so its bit 0 has just switched block 0 to punch-through. This
    // byte gives the whole first row index 2.
    blocks[0] = 0b10101010;
    const std::vector<uint8_t> punched = Decode(kTexFormatPVRTC_RGBA4, blocks, 4, 4, 4, 4, 0);
    EXPECT_EQ(Texel(punched, 4, 0, 0)[3], 0);
    // Only alpha is cleared; the colour is still an even blend, (255 * 4 + 4) >> 3 = 128.
    EXPECT_EQ(Texel(punched, 4, 0, 0)[0], 128);

    // Sides that are not powers of two are refused.
    std::vector<uint8_t> out(12 * 8 * 4, 0xCD);
    // Created before the call, since the capture has to be in place when the message is logged.
    LogCapture log;
    EXPECT_FALSE(DecompressTextureImage(kTexFormatPVRTC_RGB4, kTexFormatRGBA32, 12, 8, blocks.data(), 12, 8, out.data()));
    EXPECT_TRUE(log.HasMessage("PVRTC texture sides must be powers of two"));
}

TEST(TextureDecompression, PVRTCTwiddledOrderPutsYInTheLowBit)
{
    EXPECT_EQ(PVRTCTwiddledBlockIndex(0, 1, 4, 4), 1u);
    EXPECT_EQ(PVRTCTwiddledBlockIndex(1, 0, 4, 4), 2u);
    EXPECT_EQ(PVRTCTwiddledBlockIndex(3, 3, 4, 4), 15u);
    // A wide grid appends the extra x bits above the square part.
    EXPECT_EQ(PVRTCTwiddledBlockIndex(5, 1, 8, 2), 8u + 3u);
}

TEST(TextureDecompression, ASTCCopiesTheRowsAsked)
{
    // 16 x 16 at 10 x 10: 2 x 2 void-extent blocks of constant colour.
    std::vector<uint8_t> blocks;
    const uint16_t colors[4][4] = {{0xFFFF, 0, 0, 0xFFFF}, {0, 0xFFFF, 0, 0xFFFF}, {0, 0, 0xFFFF, 0xFFFF},
                                   {0xFFFF, 0xFFFF, 0xFFFF, 0}};
    for (const auto& color : colors)
    {
        // The first two bytes mark a void-extent block with 16-bit normalised colour. Setting all
        // the extent coordinates to ones means that no extent is given.
        const uint8_t head[8] = {0xFC, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        blocks.insert(blocks.end(), head, head + 8);
        for (uint16_t c : color)
        {
            // The four channels follow the header as 16-bit values, low byte first, which
            // completes the 16-byte block.
            blocks.push_back(uint8_t(c));
            blocks.push_back(uint8_t(c >> 8));
        }
    }
    const std::vector<uint8_t> all = Decode(TextureFormat(58), blocks, 16, 16, 16, 16, 0);
    EXPECT_EQ(ColorBytes(Texel(all, 16, 0, 0)), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(ColorBytes(Texel(all, 16, 15, 0)), (std::vector<int>{0, 255, 0, 255}));
    // Column 9 is the last one of the left blocks and row 10 the first one of the lower blocks, so
    // this texel checks both seams.
    EXPECT_EQ(ColorBytes(Texel(all, 16, 9, 10)), (std::vector<int>{0, 0, 255, 255}));
    EXPECT_EQ(ColorBytes(Texel(all, 16, 15, 15)), (std::vector<int>{255, 255, 255, 0}));

    std::vector<uint8_t> twelve(16 * 16 * 4, 0xCD);
    // Twelve rows end inside the second row of blocks, which starts at row 10, so those blocks
    // must be copied in part.
    ASSERT_TRUE(DecompressTextureImage(TextureFormat(58), kTexFormatRGBA32, 16, 16, blocks.data(), 16, 12,
                                       twelve.data()));
    EXPECT_EQ(std::memcmp(twelve.data(), all.data(), 12 * 16 * 4), 0);
    EXPECT_EQ(twelve[12 * 16 * 4], 0xCD);
}

TEST(TextureDecompression, WarningsNameTheFamily)
{
    LogCapture log;
    // The element type is spelled out because a braced list that mixes format constants with a
    // plain 37 may not deduce to a single type.
    for (TextureFormat format : std::initializer_list<TextureFormat>{kTexFormatDXT5, kTexFormatETC_RGB4Crunched, kTexFormatETC2_RGBA8Crunched, 37,
                                 kTexFormatBC5, kTexFormatDXT1Crunched, kTexFormatASTC_RGB_12x12})
        WarnTextureFormatDecompressed(format);
    // Comparing the whole text checks order and count too. The crunched ETC formats are reported
    // under their own family, while crunched DXT1 is reported as Crunch, and 37 falls back to its
    // number.
    EXPECT_EQ(log.GetConsoleText(),
              "WARNING: DXT texture format is not supported, decompressing texture\n"
              "WARNING: ETC texture format is not supported, decompressing texture\n"
              "WARNING: ETC2 texture format is not supported, decompressing texture\n"
              "WARNING: Compressed texture format (37) is not supported, decompressing texture\n"
              "WARNING: BC4/BC5 texture format is not supported, decompressing texture\n"
              "WARNING: Crunch texture format is not supported, decompressing texture\n"
              "WARNING: ASTC texture format is not supported, decompressing texture\n");
}

namespace
{
// An RGBA32 mip chain whose every level is filled with its level number.
std::vector<uint8_t> LevelNumberedChain(int width, int height, int levels)
{
    std::vector<uint8_t> bytes(CalculateImageMipMapSize(width, height, kTexFormatRGBA32, levels));
    for (int level = 0; level < levels; ++level)
    {
        // Passing the level number as the level count gives the size of all levels before it,
        // which is where this level starts.
        const uint64_t start = CalculateImageMipMapSize(width, height, kTexFormatRGBA32, level);
        std::memset(bytes.data() + start, level, CalculateMipLevelSize(width, height, kTexFormatRGBA32, level));
    }
    return bytes;
}
} // namespace

TEST(ExtractTextureImage, MatchesTheMipToTheDestinationAndPadsTheCopy)
{
    struct Case
    {
        int width, height, levels, expectedLevel, levelWidth, levelHeight;
    };
    // The first case has a level exactly as wide as the destination. In the second, level 2 is 75
    // wide and is passed over for 37. In the third the chain stops at 128, so the copy is cropped
    // instead of padded.
    for (const Case& c : {Case{256, 128, 9, 2, 64, 32}, Case{300, 300, 9, 3, 37, 37}, Case{256, 256, 2, 1, 128, 128}})
    {
        const std::vector<uint8_t> chain = LevelNumberedChain(c.width, c.height, c.levels);
        // The last column and row of the level are marked so the padding shows.
        std::vector<uint8_t> bytes = chain;
        const uint64_t start = CalculateImageMipMapSize(c.width, c.height, kTexFormatRGBA32, c.expectedLevel);
        // Sets only the red byte of the last texel in each row; the other channels keep the level
        // number.
        for (int y = 0; y < c.levelHeight; ++y)
            bytes[start + (uint64_t(y) * c.levelWidth + c.levelWidth - 1) * 4] = 200;
        const TextureImageSource source = {bytes.data(), bytes.size(), c.width, c.height, 1, kTexFormatRGBA32, c.levels};
        Image destination(64, 64, kTexFormatRGBA32);
        ASSERT_TRUE(ExtractTextureImage(source, destination, kImageBlitCopy, true, 0));
        // The part of the destination that receives real texels: 64 x 32, 37 x 37 and 64 x 64.
        const int w = std::min(c.levelWidth, 64), h = std::min(c.levelHeight, 64);
        // Reads green, which the marking leaves alone, so it still tells which level was chosen.
        EXPECT_EQ(destination.GetRowPtr(0)[1], c.expectedLevel) << c.width;
        // In the cropped case column 63 lies well before the marked column 127, so the plain level
        // number is expected there.
        EXPECT_EQ(destination.GetRowPtr(h - 1)[(w - 1) * 4], w == c.levelWidth ? 200 : c.expectedLevel);
        // Padding repeats the last copied column to the right and the last copied row downwards,
        // so the far corner matches the corner of the copied part.
        EXPECT_EQ(destination.GetRowPtr(63)[63 * 4], w == c.levelWidth ? 200 : c.expectedLevel);
        EXPECT_EQ(std::memcmp(destination.GetRowPtr(63), destination.GetRowPtr(h - 1), 64 * 4), 0);
    }
}

TEST(ExtractTextureImage, DecompressesAndRefusesWhatItCannotRead)
{
    // Two EAC R images of 4 x 4; image 1 is taken and scaled.
    std::vector<uint8_t> blocks(16);
    PutBigEndianWord(blocks.data(), uint64_t(10) << 56);
    PutBigEndianWord(blocks.data() + 8, uint64_t(90) << 56);
    // The size is that of one image, not of the array: image 1 starts 8 bytes in. Both blocks have
    // multiplier 0 and are therefore flat.
    const TextureImageSource source = {blocks.data(), 8, 4, 4, 2, kTexFormatEAC_R, 1};
    Image destination(8, 8, kTexFormatRGBA32);
    // Scaling a flat image gives the same colour under any filter weights, so the check does not
    // depend on the exact filter.
    ASSERT_TRUE(ExtractTextureImage(source, destination, kImageBlitBilinearScale, false, 1));
    EXPECT_EQ(ColorBytes(destination.GetRowPtr(5) + 12), (std::vector<int>{90, 0, 0, 255}));

    // BC7 has no decoder, and an image index past the count is refused;
    // neither touches the destination.
    destination.ClearImage(std::array<uint8_t, 4>{1, 2, 3, 4}.data(), 3);
    // Sixteen bytes are exactly one 4 x 4 BC7 block, so the size is right and the format is the
    // reason for the refusal.
    const TextureImageSource bc7 = {blocks.data(), 16, 4, 4, 1, kTexFormatBC7, 1};
    EXPECT_FALSE(ExtractTextureImage(bc7, destination, kImageBlitCopy, false, 0));
    EXPECT_FALSE(ExtractTextureImage(source, destination, kImageBlitCopy, false, 2));
    EXPECT_EQ(ColorBytes(destination.GetRowPtr(7) + 28), (std::vector<int>{1, 2, 3, 4}));
}

namespace
{
// Builds a container from a square texture with a full mip chain, and leaves the unpacked bytes in
// native for comparison. Faces follow one another, each with all its levels. A userData0 of 0
// yields a container that is refused as too old.
std::vector<uint8_t> Crunched(uint32_t crunchFormat, uint32_t bytesPerBlock, uint32_t side, uint32_t faces,
                              std::vector<uint8_t>& native, uint32_t userData0 = 1)
{
    CrunchTextureInfo info;
    info.width = info.height = side;
    // Position of the highest set bit plus one: side 16 gives 32 - 27 = 5 levels, down to 1 x 1.
    // side must not be zero, for which the builtin is undefined.
    info.levels = 32 - uint32_t(__builtin_clz(side));
    info.faces = faces;
    info.bytesPerBlock = bytesPerBlock;
    info.userData0 = userData0;
    info.format = crunchFormat;
    size_t faceSize = 0;
    for (uint32_t level = 0; level < info.levels; ++level)
    {
        // Rounds up to whole blocks, so levels under 4 texels still take one. Side 16 needs 16 + 4
        // + 1 + 1 + 1 = 23 blocks, or 184 bytes at 8 bytes each.
        const uint32_t blocks = (std::max(side >> level, 1u) + 3) / 4;
        faceSize += blocks * blocks * bytesPerBlock;
    }
    native.resize(faceSize * faces);
    // Adding the face number gives faces different contents, so a wrong face order fails the
    // comparison.
    for (size_t i = 0; i < native.size(); ++i)
        native[i] = uint8_t(i * 7 + i / faceSize);
    return CrunchPackTexture(info, native.data(), native.size());
}
} // namespace

TEST(DecrunchTexture, TranscodesToTheNativeFormatWithFacesInOrder)
{
    struct Case
    {
        TextureFormat crunched;
        uint32_t crunchFormat, bytesPerBlock, faces;
        TextureFormat expected;
    };
    for (const Case& c : {Case{kTexFormatDXT1Crunched, 0, 8, 1, kTexFormatDXT1},
                          Case{kTexFormatETC_RGB4Crunched, 10, 8, 6, kTexFormatETC_RGB4},
                          Case{kTexFormatETC2_RGBA8Crunched, 12, 16, 1, kTexFormatETC2_RGBA8}})
    {
        std::vector<uint8_t> native;
        const std::vector<uint8_t> container = Crunched(c.crunchFormat, c.bytesPerBlock, 16, c.faces, native);
        // size and format go in describing the container and come back describing the result, so
        // each case needs fresh copies.
        uint32_t size = uint32_t(container.size());
        TextureFormat format = c.crunched;
        uint8_t* buffer = DecrunchTexture(container.data(), size, format, 5, 16, 16, int(c.faces), kMemTempAlloc);
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(format, c.expected);
        EXPECT_EQ(GetDecrunchedTextureFormat(c.crunched), c.expected);
        ASSERT_EQ(size, native.size());
        EXPECT_EQ(std::memcmp(buffer, native.data(), size), 0);
        // The returned buffer belongs to the caller and is freed under the label it was allocated
        // with.
        FENRA_FREE(kMemTempAlloc, buffer);
    }
}

// The engine's rows are unpadded and unpack in place; padded rows keep their
// padding untouched.
TEST(DecrunchTexture, UnpacksALevelIntoPaddedRows)
{
    std::vector<uint8_t> native;
    const std::vector<uint8_t> container = Crunched(0, 8, 16, 1, native);
    CrunchUnpackContext* context = CrunchUnpackBegin(container.data(), container.size());
    ASSERT_NE(context, nullptr);
    // Level 0 is four blocks wide, 32 bytes a row; the pitch of 37 leaves 5 bytes of padding.
    constexpr uint32_t kRowBytes = 4 * 8, kRowPitch = kRowBytes + 5;
    std::vector<uint8_t> padded(kRowPitch * 4, 0xAB);
    void* faces[] = {padded.data()};
    // The rows reach byte 3 * 37 + 32 = 143 when the last one goes without padding, and 148 - 6 =
    // 142 is one byte short of that.
    EXPECT_FALSE(CrunchUnpackLevel(context, faces, padded.size() - 6, kRowPitch, 0));
    ASSERT_TRUE(CrunchUnpackLevel(context, faces, padded.size(), kRowPitch, 0));
    for (uint32_t row = 0; row < 4; ++row)
    {
        EXPECT_EQ(std::memcmp(&padded[row * kRowPitch], &native[row * kRowBytes], kRowBytes), 0) << row;
        EXPECT_EQ(padded[row * kRowPitch + kRowBytes], 0xAB) << row;
    }
    CrunchUnpackEnd(context);
}

TEST(DecrunchTexture, RefusesContainersThatDoNotHold)
{
    std::vector<uint8_t> native;
    const std::vector<uint8_t> container = Crunched(10, 8, 16, 1, native);
    struct Case
    {
        size_t bytes;
        int width;
        int mips;
        const char* message;
    };
    // In turn: one byte cut off, a very short container, a width that differs from the packed 16,
    // and one mip more than the 5 packed.
    for (const Case& c : {Case{container.size() - 1, 16, 5, "Failed getting crunch texture info."},
                          Case{20, 16, 5, "Failed getting crunch texture info."},
                          Case{container.size(), 32, 5, "Failed getting crunch texture info."},
                          Case{container.size(), 16, 6, "Failed getting crunch texture info."}})
    {
        LogCapture log;
        uint32_t size = uint32_t(c.bytes);
        TextureFormat format = kTexFormatETC_RGB4Crunched;
        EXPECT_EQ(DecrunchTexture(container.data(), size, format, c.mips, c.width, 16, 1, kMemTempAlloc), nullptr);
        EXPECT_TRUE(log.HasMessage(c.message)) << c.bytes;
        // A failed call leaves the caller's format as it was.
        EXPECT_EQ(format, kTexFormatETC_RGB4Crunched);
    }

    // Packed data that does not unpack to the level's size.
    std::vector<uint8_t> damaged = container;
    // The expected message is the unpacking one, so a container with this byte flipped still has
    // to pass the earlier checks.
    damaged[44] ^= 0xFF;
    {
        LogCapture log;
        uint32_t size = uint32_t(damaged.size());
        TextureFormat format = kTexFormatETC_RGB4Crunched;
        EXPECT_EQ(DecrunchTexture(damaged.data(), size, format, 5, 16, 16, 1, kMemTempAlloc), nullptr);
        EXPECT_TRUE(log.HasMessage("Failed unpacking crunch mip level."));
    }

    // Differs from the first container only in userData0, so that value alone brings about the
    // refusal.
    const std::vector<uint8_t> old = Crunched(10, 8, 16, 1, native, 0);
    LogCapture log;
    uint32_t size = uint32_t(old.size());
    TextureFormat format = kTexFormatETC_RGB4Crunched;
    EXPECT_EQ(DecrunchTexture(old.data(), size, format, 5, 16, 16, 1, kMemTempAlloc), nullptr);
    EXPECT_TRUE(log.HasMessage("encoded with an older version of Crunch"));
}

TEST(ExtractTextureImage, DecrunchesBeforeDecoding)
{
    // Crunched ETC2 with alpha: one level of one 4 x 4 block, alpha 0 over grey 8.
    std::vector<uint8_t> native(16);
    // The first 8 bytes stay zero as the alpha block, and the colour block follows.
    PutBigEndianWord(native.data() + 8, FlatETCBlock(8));
    CrunchTextureInfo info;
    info.width = info.height = 4;
    info.levels = 1;
    info.faces = 1;
    info.bytesPerBlock = 16;
    info.userData0 = 1;
    info.format = 12;
    const std::vector<uint8_t> container = CrunchPackTexture(info, native.data(), native.size());
    const TextureImageSource source = {container.data(), container.size(), 4, 4, 1, kTexFormatETC2_RGBA8Crunched, 1};
    Image destination(4, 4, kTexFormatRGBA32);
    ASSERT_TRUE(ExtractTextureImage(source, destination, kImageBlitCopy, false, 0));
    EXPECT_EQ(ColorBytes(destination.GetRowPtr(3) + 12), (std::vector<int>{138, 138, 138, 0}));

    LogCapture log;
    // The container is cut to 30 bytes. Both messages are expected: one from reading the header,
    // one from the extraction that gave up because of it.
    const TextureImageSource truncated = {container.data(), 30, 4, 4, 1, kTexFormatETC2_RGBA8Crunched, 1};
    EXPECT_FALSE(ExtractTextureImage(truncated, destination, kImageBlitCopy, false, 0));
    EXPECT_TRUE(log.HasMessage("Failed getting crunch texture info."));
    EXPECT_TRUE(log.HasMessage("Decrunching failed."));
}
