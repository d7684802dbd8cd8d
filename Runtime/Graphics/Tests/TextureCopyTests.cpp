// Texture copies: the order of the refusals with their messages, the CPU copy
// kept in step with the device copy, and the device calls issued.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Tests/TextureTestSupport.h"
#include "Runtime/Graphics/Texture2DArray.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Graphics/TextureCopy.h"
#include "Runtime/Graphics/TextureImageData.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Copies textures through the copy functions and checks three results after a call: the message
// logged, the CPU bytes of the destination, and the list of copies the test device recorded.
// Textures come from Make or Numbered, which fills them with a running byte pattern so that copied
// bytes can be told from untouched ones. Refused calls must leave device.copies empty. Accepted
// ones are recorded there with the kind "slice", "region" or "whole". A LogCapture opened before
// the call collects the messages, and OnlyMessage turns them into one string to compare.
class TextureCopyTest : public TextureTest
{
protected:
    TextureCopyTest()
    {
        // The array and volume tests create Texture2DArray and Texture3D objects, so the device
        // has to report support for both. gtest builds a new fixture for each test, so this is in
        // place before a test body runs.
        Caps().shaderCaps |= kGfxCaps2DArrays;
        Caps().maxTextureArraySlices = 2048;
        Caps().has3DTextures = true;
    }
    // A 2D texture with the mip count given (-1: the full chain), bytes numbered from first.
    Texture2D& Numbered(int side, TextureFormat format, int mipCount, uint8_t first)
    {
        Texture2D& texture = Make<Texture2D>();
        // Any count other than 1 sets the flag, so both 4 and -1 ask for mips, while 1 passes no
        // flags.
        const uint32_t flags = mipCount != 1 ? uint32_t(Texture2D::kMipMaps) : 0u;
        // gtest's ASSERT macros return without a value, so a function that returns a reference has
        // to use EXPECT here.
        EXPECT_TRUE(texture.InitTexture(side, side, format, flags, 1, mipCount, 0, kTexDim2D));
        Fill(*texture.GetUnsharedImageData(), first);
        return texture;
    }
    // Byte i gets (first + i) modulo 256. Two images filled from 0 and 100 therefore differ at
    // every offset, and a byte that was copied can't be mistaken for one that was already there.
    static void Fill(TextureImageData& image, uint8_t first)
    {
        for (uint64_t i = 0; i < image.GetDataSize(); ++i)
            image.GetBytes()[i] = uint8_t(first + i);
    }
    // The only logged entry's message, or a note of how many there were.
    static std::string OnlyMessage(const LogCapture& log)
    {
        // Returning the count as text makes a failed comparison show how many entries there were,
        // and keeps this function from indexing an empty list.
        if (log.GetEntries().size() != 1)
            return std::to_string(log.GetEntries().size()) + " entries";
        return log.GetEntries()[0].message;
    }
};

TEST_F(TextureCopyTest, IdenticalTextureOrElementIsRefusedWithoutADeviceCopy)
{
    // The full chain of an 8x8 texture has four levels (8, 4, 2, 1), so level 1 used below exists
    // and the refusal comes from the identity of the two sides.
    Texture2D& texture = Numbered(8, kTexFormatRGBA32, -1, 0);
    {
        LogCapture log;
        EXPECT_FALSE(CopyTexture(&texture, &texture));
        EXPECT_EQ("Graphics.CopyTexture(Texture, Texture) called with identical source and destination texture.",
                  OnlyMessage(log));
        // The entry carries the texture's instance ID, which ties the message to the object
        // concerned.
        EXPECT_EQ(texture.GetInstanceID(), log.GetEntries()[0].instanceID);
    }
    {
        LogCapture log;
        // For a single level, identical means the same texture, element and mip together. The next
        // test passes one texture with two different mips and gets as far as the size check.
        EXPECT_FALSE(CopyTextureElementMip(&texture, 0, 1, &texture, 0, 1));
        EXPECT_EQ("Graphics.CopyTexture called with identical source and destination element (srcElement 0, srcMip "
                  "1, dstElement 0, dstMip 1).",
                  OnlyMessage(log));
    }
    {
        // Both null cases log into one capture, so the messages are looked up with HasMessage;
        // OnlyMessage would report two entries.
        LogCapture log;
        EXPECT_FALSE(CopyTexture(nullptr, &texture));
        EXPECT_FALSE(CopyTexture(&texture, nullptr));
        EXPECT_TRUE(log.HasMessage("Graphics.CopyTexture called with null source texture"));
        EXPECT_TRUE(log.HasMessage("Graphics.CopyTexture called with null destination texture"));
    }
    // Nothing clears the recorded copies in between, so this one check covers the three blocks
    // above.
    EXPECT_TRUE(device.copies.empty());
}

TEST_F(TextureCopyTest, MipToAnotherMipOfADifferentSizeIsRefused)
{
    Texture2D& texture = Numbered(8, kTexFormatRGBA32, -1, 0);
    LogCapture log;
    // Level 1 of an 8x8 texture is 4x4 and level 2 is 2x2.
    EXPECT_FALSE(CopyTextureElementMip(&texture, 0, 1, &texture, 0, 2));
    EXPECT_EQ("Graphics.CopyTexture called with mismatching sizes (src 4x4 dst 2x2)", OnlyMessage(log));
    // OnlyMessage wants exactly one entry, so the log is emptied before the next refusal.
    log.Clear();
    // The four levels are numbered 0 to 3, which makes 4 the first index past the end.
    EXPECT_FALSE(CopyTextureElementMip(&texture, 0, 4, &texture, 0, 0));
    EXPECT_EQ("Graphics.CopyTexture called with invalid source mip level (got 4, have 4 mips)", OnlyMessage(log));
    log.Clear();
    // The sizes differ here too, 8x8 against 4x4, yet the message is about the element. The index
    // check therefore has to come before the size check.
    EXPECT_FALSE(CopyTextureElementMip(&texture, 1, 0, &texture, 0, 1));
    EXPECT_EQ("Graphics.CopyTexture called with invalid source element index (got 1, have 1 elements/layers)",
              OnlyMessage(log));
    EXPECT_TRUE(device.copies.empty());
}

TEST_F(TextureCopyTest, MipCopyMovesTheLevelAndIssuesASliceCopy)
{
    Texture2D& source = Numbered(8, kTexFormatRGBA32, -1, 0);
    Texture2D& destination = Numbered(8, kTexFormatRGBA32, -1, 100);
    ASSERT_TRUE(CopyTextureElementMip(&source, 0, 1, &destination, 0, 1));
    const uint8_t* from = source.GetUnsharedImageData()->GetBytes();
    const uint8_t* to = destination.GetUnsharedImageData()->GetBytes();
    // Level 0 (256 bytes) untouched, level 1 (64 bytes) copied, level 2 untouched.
    EXPECT_EQ(uint8_t(100), to[0]);
    // Level 0 takes 8 * 8 * 4 = 256 bytes and level 1 takes 4 * 4 * 4 = 64, so level 1 covers
    // bytes 256 to 319. ASSERT stops at the first wrong byte instead of reporting up to 64 of
    // them.
    for (int i = 256; i < 256 + 64; ++i)
        ASSERT_EQ(from[i], to[i]) << i;
    // 100 + 320 = 420 wraps to 164, the destination's own pattern. Had level 2 been copied as
    // well, this byte would be 320 modulo 256 = 64.
    EXPECT_EQ(uint8_t(100 + 320), to[320]);
    ASSERT_EQ(1u, device.copies.size());
    EXPECT_EQ("slice", device.copies[0].kind);
    EXPECT_EQ(source.GetTextureID(), device.copies[0].source);
    EXPECT_EQ(1, device.copies[0].sourceMip);
    EXPECT_EQ(destination.GetTextureID(), device.copies[0].destination);
    EXPECT_EQ(1, device.copies[0].destinationMip);
}

TEST_F(TextureCopyTest, RegionNotFittingIsRefused)
{
    Texture2D& source = Numbered(4, kTexFormatRGBA32, 1, 0);
    Texture2D& destination = Numbered(4, kTexFormatRGBA32, 1, 100);
    LogCapture log;
    // The source rectangle would reach 2 + 4 = 6 in a texture 4 wide. The destination corner is
    // 0,0, so the source side alone is at fault.
    EXPECT_FALSE(CopyTextureRegion(&source, 0, 0, 2, 2, 4, 4, &destination, 0, 0, 0, 0));
    EXPECT_EQ("Graphics.CopyTexture called with region not fitting in source element (srcX 2, srcY 2, srcWidth 4, "
              "srcHeight 4, srcMip 0)",
              OnlyMessage(log));
    log.Clear();
    // Now the source rectangle fits exactly (0 + 4 = 4), and the destination would reach 2 + 4 =
    // 6.
    EXPECT_FALSE(CopyTextureRegion(&source, 0, 0, 0, 0, 4, 4, &destination, 0, 0, 2, 2));
    EXPECT_EQ("Graphics.CopyTexture called with region not fitting in destination element (dstX 2, dstY 2, srcWidth "
              "4, srcHeight 4, dstMip 0)",
              OnlyMessage(log));
    log.Clear();
    // A range check on the far edge would not notice this one, since -1 + 2 = 1 lies inside the
    // texture. Negative values have a check and a message of their own.
    EXPECT_FALSE(CopyTextureRegion(&source, 0, 0, -1, 0, 2, 2, &destination, 0, 0, 0, 0));
    EXPECT_EQ("Graphics.CopyTexture called with negative region coordinate or size (srcX -1, srcY 0, srcWidth 2, "
              "srcHeight 2, dstX 0, dstY 0)",
              OnlyMessage(log));
    EXPECT_EQ(uint8_t(100), destination.GetUnsharedImageData()->GetBytes()[0]);
    EXPECT_TRUE(device.copies.empty());
}

TEST_F(TextureCopyTest, RegionBetweenFormatsConvertsTheCPUPixels)
{
    Texture2D& source = Numbered(4, kTexFormatRGBA32, 1, 0);
    Texture2D& destination = Numbered(4, kTexFormatARGB32, 1, 0);
    uint8_t* from = source.GetUnsharedImageData()->GetBytes();
    // The channels hold 0-15, 20-35, 40-55 and 60-75. These ranges don't overlap, so a channel
    // that lands in the wrong place gives a wrong value.
    for (int pixel = 0; pixel < 16; ++pixel)
    {
        from[pixel * 4 + 0] = uint8_t(pixel);       // red
        from[pixel * 4 + 1] = uint8_t(pixel + 20);  // green
        from[pixel * 4 + 2] = uint8_t(pixel + 40);  // blue
        from[pixel * 4 + 3] = uint8_t(pixel + 60);  // alpha
    }
    uint8_t* to = destination.GetUnsharedImageData()->GetBytes();
    // The marker 0xEE is 238, above the largest channel value of 75, so it can't be confused with
    // a copied byte. The pointer is read again after the copy, which relies on the copy writing
    // into this same buffer.
    std::fill(to, to + 64, uint8_t(0xEE));
    // Takes the 2x2 block at 1,1 of the source to 0,2 of the destination, both in element 0, mip
    // 0.
    ASSERT_TRUE(CopyTextureRegion(&source, 0, 0, 1, 1, 2, 2, &destination, 0, 0, 0, 2));
    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 4; ++x)
        {
            const uint8_t* pixel = to + (y * 4 + x) * 4;
            if (x < 2 && y >= 2)
            {
                // Maps a destination pixel back to its source. For x = 1, y = 3 this is (3 - 2 +
                // 1) * 4 + (1 + 1) = 10, the source pixel at 2,2, so the ARGB bytes must be 70,
                // 10, 30, 50.
                const int sourcePixel = (y - 2 + 1) * 4 + (x + 1);
                EXPECT_EQ(sourcePixel + 60, pixel[0]) << x << "," << y;
                EXPECT_EQ(sourcePixel, pixel[1]) << x << "," << y;
                EXPECT_EQ(sourcePixel + 20, pixel[2]) << x << "," << y;
                EXPECT_EQ(sourcePixel + 40, pixel[3]) << x << "," << y;
            }
            else
                EXPECT_EQ(0xEE, pixel[0]) << x << "," << y;
        }
    }
    // The differing formats don't stop the device copy: it is issued as a region with the same
    // rectangle and target corner as the call.
    ASSERT_EQ(1u, device.copies.size());
    const TextureTestDevice::Copy& copy = device.copies[0];
    EXPECT_EQ("region", copy.kind);
    EXPECT_EQ(1, copy.sourceRect.x);
    EXPECT_EQ(1, copy.sourceRect.y);
    EXPECT_EQ(2, copy.sourceRect.width);
    EXPECT_EQ(2, copy.sourceRect.height);
    EXPECT_EQ(0, copy.destinationX);
    EXPECT_EQ(2, copy.destinationY);
}

TEST_F(TextureCopyTest, RegionOfACompressedTextureWarnsAndCopiesOnTheDeviceOnly)
{
    Texture2D& source = Numbered(8, kTexFormatDXT1, 1, 0);
    Texture2D& destination = Numbered(8, kTexFormatDXT1, 1, 100);
    LogCapture log;
    // The rectangle is one whole 4x4 DXT1 block on both sides. The call succeeds because the
    // device copy goes ahead, but the CPU pixels are left out, so afterwards the two copies of the
    // destination no longer match.
    EXPECT_TRUE(CopyTextureRegion(&source, 0, 0, 0, 0, 4, 4, &destination, 0, 0, 4, 4));
    EXPECT_EQ("Graphics.CopyTexture with a region will not copy readable texture data for compressed formats "
              "(source texture format 10)",
              OnlyMessage(log));
    // A warning and not an error, in line with the true result.
    EXPECT_EQ(kLogTypeWarning, log.GetEntries()[0].logType);
    EXPECT_EQ(uint8_t(100), destination.GetUnsharedImageData()->GetBytes()[0]);
    ASSERT_EQ(1u, device.copies.size());
    EXPECT_EQ("region", device.copies[0].kind);
}

TEST_F(TextureCopyTest, ElementCopyNeedsEqualMipCounts)
{
    // A 16x16 texture has five levels down to 1x1. The second texture stops at 2x2, so the two
    // agree in size and format and differ in mip count alone.
    Texture2D& five = Numbered(16, kTexFormatRGBA32, -1, 0);
    Texture2D& four = Numbered(16, kTexFormatRGBA32, 4, 0);
    ASSERT_EQ(5, five.GetMipmapCount());
    ASSERT_EQ(4, four.GetMipmapCount());
    LogCapture log;
    EXPECT_FALSE(CopyTextureElement(&five, 0, &four, 0));
    EXPECT_EQ("Graphics.CopyTexture called with mismatching mip counts (src 5 dst 4)", OnlyMessage(log));
    EXPECT_TRUE(device.copies.empty());

    // Filled from 7 instead of 0, so that equal bytes afterwards can come only from the copy.
    Texture2D& other = Numbered(16, kTexFormatRGBA32, -1, 7);
    EXPECT_TRUE(CopyTextureElement(&five, 0, &other, 0));
    EXPECT_EQ(0, std::memcmp(five.GetUnsharedImageData()->GetBytes(), other.GetUnsharedImageData()->GetBytes(),
                             size_t(five.GetUnsharedImageData()->GetDataSize())));
    // An element is copied level by level on the device, which gives one recorded copy for each of
    // the five mips.
    EXPECT_EQ(5u, device.copies.size());
}

TEST_F(TextureCopyTest, WholeCopyOfDifferentDataSizesIsRefused)
{
    // Both are 4x4 2D textures with one mip. Four bytes a pixel make 64 bytes and three make 48,
    // so the data size is the one thing that stops the copy.
    Texture2D& source = Numbered(4, kTexFormatRGBA32, 1, 0);
    Texture2D& destination = Numbered(4, kTexFormatRGB24, 1, 100);
    LogCapture log;
    EXPECT_FALSE(CopyTexture(&source, &destination));
    EXPECT_EQ("Graphics.CopyTexture called with mismatching texture data sizes, perhaps formats are incompatible? "
              "(srcsize=64 dstsize=48)",
              OnlyMessage(log));
    EXPECT_EQ(uint8_t(100), destination.GetUnsharedImageData()->GetBytes()[0]);
    EXPECT_TRUE(device.copies.empty());
}

TEST_F(TextureCopyTest, WholeCopyBetweenTextureTypesIsRefused)
{
    Texture2D& flat = Numbered(4, kTexFormatRGBA32, 1, 0);
    Texture2DArray& array = Make<Texture2DArray>();
    // One layer of 4x4 RGBA32 has the same size and format as the flat texture, which leaves the
    // texture type as the difference.
    ASSERT_TRUE(array.InitTexture(4, 4, 1, kTexFormatRGBA32, false));
    LogCapture log;
    EXPECT_FALSE(CopyTexture(&flat, &array));
    EXPECT_EQ("Graphics.CopyTexture called with mismatching texture types (src=2 dst=5)", OnlyMessage(log));
    log.Clear();
    Texture2D& wide = Make<Texture2D>();
    // The data sizes differ as well, 64 bytes against 128, but the message names the dimensions,
    // so that check has to come first.
    ASSERT_TRUE(wide.InitTexture(8, 4, kTexFormatRGBA32, 0, 1, 1, 0, kTexDim2D));
    EXPECT_FALSE(CopyTexture(&flat, &wide));
    EXPECT_EQ("Graphics.CopyTexture called with mismatching texture sizes (src 4x4x1 dst 8x4x1)", OnlyMessage(log));
    EXPECT_TRUE(device.copies.empty());
}

TEST_F(TextureCopyTest, WholeCubemapCopyMirrorsEveryFace)
{
    Cubemap& source = Make<Cubemap>();
    ASSERT_TRUE(source.InitTexture(4, 4, kTexFormatRGBA32, 0, 6, 1, 0, kTexDimCube));
    Cubemap& destination = Make<Cubemap>();
    ASSERT_TRUE(destination.InitTexture(4, 4, kTexFormatRGBA32, 0, 6, 1, 0, kTexDimCube));
    // The patterns start at 3 and 200, so no byte of the two cubemaps matches before the copy.
    Fill(*source.GetUnsharedImageData(), 3);
    Fill(*destination.GetUnsharedImageData(), 200);
    ASSERT_TRUE(CopyTexture(&source, &destination));
    TextureImageData& from = *source.GetUnsharedImageData();
    TextureImageData& to = *destination.GetUnsharedImageData();
    // ASSERT keeps the loop from asking for a face that isn't there.
    ASSERT_EQ(6, to.GetImageCount());
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(0, std::memcmp(from.GetImageData(face), to.GetImageData(face), size_t(from.GetImageSize())))
            << face;
    // The six faces go to the device as a single whole copy, unlike the element copy, which issues
    // one for each mip.
    ASSERT_EQ(1u, device.copies.size());
    EXPECT_EQ("whole", device.copies[0].kind);
}

TEST_F(TextureCopyTest, ArrayLayerAndVolumeCopiesKeepTheCPUDataInStep)
{
    Texture2DArray& source = Make<Texture2DArray>();
    ASSERT_TRUE(source.InitTexture(4, 4, 3, kTexFormatRGBA32, false));
    Texture2DArray& destination = Make<Texture2DArray>();
    ASSERT_TRUE(destination.InitTexture(4, 4, 3, kTexFormatRGBA32, false));
    // A layer is 4 * 4 * 4 = 64 bytes, so layers 0, 1 and 2 are filled with 1, 2 and 3 and a
    // copied byte tells which layer it came from.
    for (uint64_t i = 0; i < source.GetDataSize(); ++i)
        source.GetData()[i] = uint8_t(i / 64 + 1);
    ASSERT_TRUE(CopyTextureElementMip(&source, 2, 0, &destination, 0, 0));
    EXPECT_EQ(3, destination.GetData()[0]);
    // Layer 1 was not part of the copy and still has the 0xFF it held after InitTexture.
    EXPECT_EQ(0xFF, destination.GetData()[64]);
    ASSERT_TRUE(CopyTextureRegion(&source, 0, 0, 0, 0, 1, 1, &destination, 1, 0, 3, 3));
    // Pixel 3,3 is number 3 * 4 + 3 = 15 of its layer, hence byte 64 + 60 = 124. The value 1 shows
    // that it came from source layer 0.
    EXPECT_EQ(1, destination.GetData()[64 + 15 * 4]);
    EXPECT_EQ(0xFF, destination.GetData()[64]);
    ASSERT_EQ(2u, device.copies.size());
    EXPECT_EQ(2, device.copies[0].sourceElement);
    EXPECT_EQ(0, device.copies[0].destinationElement);
    EXPECT_EQ(1, device.copies[1].destinationElement);

    Texture3D& volume = Make<Texture3D>();
    ASSERT_TRUE(volume.InitTexture(4, 4, 2, kTexFormatAlpha8, false));
    Texture3D& copy = Make<Texture3D>();
    ASSERT_TRUE(copy.InitTexture(4, 4, 2, kTexFormatAlpha8, false));
    for (uint64_t i = 0; i < volume.GetDataSize(); ++i)
        volume.GetData()[i] = uint8_t(i);
    ASSERT_TRUE(CopyTexture(&volume, &copy));
    EXPECT_EQ(0, std::memcmp(volume.GetData(), copy.GetData(), size_t(volume.GetDataSize())));
    // The list still holds the two layer copies from above, so the volume copy is the last entry.
    EXPECT_EQ("whole", device.copies.back().kind);
}
} // namespace
