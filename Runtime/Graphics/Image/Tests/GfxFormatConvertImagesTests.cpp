// Conversion of image data into a fallback device format.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/Graphics/Image/GfxFormatConvertImages.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Tests/Support/LogCapture.h"

TEST(GfxFormatConvertImages, CompressedSourceFillsExactlyTheDestinationFormat)
{
    // EAC R falling back to R8: one byte a texel, of the one image only.
    // An exact-size heap block lets the sanitizer see any overrun.
    uint8_t blocks[16] = {};
    blocks[0] = 200;
    blocks[8] = 50;
    const GfxFormat eacR = TextureFormatToGfxFormat(kTexFormatEAC_R, false);
    ASSERT_TRUE(GfxFormatIsCompressed(eacR));
    std::unique_ptr<uint8_t[]> r8(new uint8_t[4 * 4]);
    GfxFormatConvertImagesPacked(eacR, blocks, kGfxFormatR8UNorm, r8.get(), 4, 4, 2);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(r8[i], 200);

    // EAC RG into RGBA8: four bytes a texel.
    const GfxFormat eacRG = TextureFormatToGfxFormat(kTexFormatEAC_RG, false);
    std::unique_ptr<uint8_t[]> rgba(new uint8_t[4 * 4 * 4]);
    GfxFormatConvertImagesPacked(eacRG, blocks, kGfxFormatRGBA8UNorm, rgba.get(), 4, 4, 1);
    EXPECT_EQ((std::vector<int>{rgba[60], rgba[61], rgba[62], rgba[63]}), (std::vector<int>{200, 50, 0, 255}));
}

TEST(GfxFormatConvertImages, UncompressedSourcesConvertEveryImage)
{
    // Six RGBA8 faces of 2 x 2 into RGB8 with rows of 8 bytes (2 spare).
    std::vector<uint8_t> faces(6 * 2 * 2 * 4);
    for (size_t i = 0; i < faces.size(); ++i)
        faces[i] = uint8_t(i / 16 * 10 + (i % 4 == 0 ? 1 : 0));
    const GfxFormat rgb8 = TextureFormatToGfxFormat(kTexFormatRGB24, false);
    std::vector<uint8_t> out(6 * 16 + 16, 0xCD);
    GfxFormatConvertImages(kGfxFormatRGBA8UNorm, faces.data(), rgb8, out.data(), 8, 2, 2, 6);
    // Each face takes its two padded rows; none overlaps the one before.
    for (int face = 0; face < 6; ++face)
        for (int row = 0; row < 2; ++row)
        {
            const uint8_t* pixels = &out[face * 16 + row * 8];
            EXPECT_EQ((std::vector<int>{pixels[0], pixels[1], pixels[3], pixels[5], pixels[6]}),
                      (std::vector<int>{face * 10 + 1, face * 10, face * 10 + 1, face * 10, 0xCD}))
                << face << " row " << row;
        }
}

TEST(GfxFormatConvertImages, WarningNamesTheDescription)
{
    LogCapture log;
    WarnGfxFormatDecompressed(TextureFormatToGfxFormat(kTexFormatDXT1, false));
    EXPECT_EQ(log.GetConsoleText(),
              "WARNING: RGB Compressed DXT1 UNorm texture format is not supported, decompressing texture\n");
}

namespace
{
bool OnlyUncompressed(GfxFormat format)
{
    return !GfxFormatIsCompressed(format);
}
bool Everything(GfxFormat)
{
    return true;
}
bool Nothing(GfxFormat)
{
    return false;
}
} // namespace

TEST(GetUploadFormatOrDecompress, WalksTheFallbackChainAndWarns)
{
    const GfxFormat etc2 = TextureFormatToGfxFormat(kTexFormatETC2_RGBA8, false);
    LogCapture log;
    EXPECT_EQ(GetUploadFormatOrDecompress(etc2, &Everything), etc2);
    EXPECT_EQ(log.GetConsoleText(), "");
    const GfxFormat upload = GetUploadFormatOrDecompress(etc2, &OnlyUncompressed);
    EXPECT_EQ(GfxFormatToTextureFormat(upload), uint32_t(kTexFormatRGBA32));
    EXPECT_EQ(log.GetConsoleText(), "WARNING: ETC2 texture format is not supported, decompressing texture\n");
    EXPECT_EQ(GetUploadFormatOrDecompress(kGfxFormatRGBA8UNorm, &Nothing), kGfxFormatNone);
}
