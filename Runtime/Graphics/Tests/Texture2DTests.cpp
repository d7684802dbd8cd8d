// Texture2D: creation checks, upload with its unscaled copy, pixel access,
// read-back, Apply, and the stored form with its refusals.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/Image/ImageSizes.h"
#include "Runtime/Graphics/Tests/TextureTestSupport.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Graphics/TextureImageData.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/StoredObjectForms.h"

namespace
{
// Drives Texture2D against a test device that records uploads by texture id and readbacks in
// order, so the tests can check what reached the device as well as what the object reports.
// Textures are either made directly or read from a stored record through the helper here, which
// runs the same record through the plain stream read and the converting read. Capability fields
// set through Caps() steer the creation and upload paths, and LogCapture collects the messages
// that refusals leave.
class Texture2DTest : public TextureTest
{
protected:
    // Reads the stored form into a new texture, both ways; answers the converted one.
    Texture2D& ReadBothWays(StoredTexture2D& stored, Texture2D** streamed = nullptr)
    {
        const StoredForm form = StoreRecord(stored, "Texture2D");
        Texture2D& first = Make<Texture2D>();
        StreamReadObject(form, first);
        // Callers that pass no pointer check only the converted texture; the streaming read still
        // runs for them, and anything it logs lands in their capture.
        if (streamed != nullptr)
            *streamed = &first;
        Texture2D& second = Make<Texture2D>();
        ConvertingReadObject(form, second);
        return second;
    }
};

TEST_F(Texture2DTest, CreationRefusesSidesOutOfRangeAndUnsupportedFormats)
{
    struct Case
    {
        int width, height;
        TextureFormat format;
        const char* message;
    };
    // A null message marks the row that has to succeed. The side limit is inclusive: 16384 is
    // accepted and 16385 refused.
    const Case cases[] = {
        {16384, 4, kTexFormatRGBA32, nullptr},
        {16385, 4, kTexFormatRGBA32, "Texture has out of range width / height"},
        {4, -1, kTexFormatRGBA32, "Texture has out of range width / height"},
        {4, 4, 37, "TextureFormat is invalid!"},
    };
    for (const Case& c : cases)
    {
        // Each row gets its own capture, so a message from one row cannot satisfy the next.
        LogCapture log;
        Texture2D& texture = Make<Texture2D>();
        const bool created = texture.InitTexture(c.width, c.height, c.format, Texture2D::kDontFillPixels, 1, -1, 0,
                                                 kTexDim2D);
        EXPECT_EQ(c.message == nullptr, created) << c.width << "x" << c.height;
        if (c.message != nullptr)
        {
            EXPECT_TRUE(log.HasMessage(c.message));
            EXPECT_EQ(0, texture.GetDataWidth()) << "a refused creation leaves the texture as it was";
        }
    }
    // The flag is cleared only after the table has run. The number in the expected message is the
    // value of the format enumerator.
    Caps().supportsTextureFormat[kTexFormatRGBAHalf] = false;
    LogCapture log;
    EXPECT_FALSE(Make<Texture2D>().InitTexture(4, 4, kTexFormatRGBAHalf, 0, 1, -1, 0, kTexDim2D));
    EXPECT_TRUE(log.HasMessage("TextureFormat 17 is not supported on this platform"));
    EXPECT_TRUE(Make<Texture2D>().InitTexture(4, 4, kTexFormatARGBFloat, 0, 1, -1, 0, kTexDim2D))
        << "ARGBFloat needs no support flag";
}

TEST_F(Texture2DTest, RestrictedNPOTUploadsTheImageUnscaledUnderBothIds)
{
    // With this setting a 100x100 image gets a GPU size of 128x128, the next power of two, while
    // the uploads below keep the data size of 100.
    Caps().npotSupport = 1;
    Texture2D& texture = MakeTexture2D(100, 100, kTexFormatRGBA32, true);
    EXPECT_EQ(128, texture.GetGPUWidth());
    EXPECT_EQ(128, texture.GetGPUHeight());
    texture.UploadTexture(false);
    const TextureID first = texture.GetUnmodifiedTextureID();
    const TextureID second = texture.GetSecondTextureID();
    ASSERT_TRUE(device.uploads.count(first) && device.uploads.count(second));
    EXPECT_EQ(100, device.uploads.at(first).width);
    EXPECT_EQ(100, device.uploads.at(second).width);
    // 128 halves down to 1 in 8 levels, whereas 100 would give only 7 (100, 50, 25, 12, 6, 3, 1),
    // so the count shows which size the chain came from.
    EXPECT_EQ(8, device.uploads.at(first).mipCount) << "the chain of the GPU size";
    EXPECT_EQ(3u, device.uploads.at(first).flags) << "readable";
    EXPECT_EQ(1u, device.uploads.at(second).flags);
    EXPECT_TRUE(texture.UsesUnscaledCopy());
    // While the unscaled copy is in use, the texture answers with its second id, so the lookup by
    // id has to know that one too.
    EXPECT_EQ(second, texture.GetTextureID());
    // Texel size follows the data width of 100 and not the GPU width of 128.
    EXPECT_FLOAT_EQ(1.0f / 100, texture.GetTexelSize().x);
    EXPECT_EQ(&texture, Texture::FindTextureByID(second));
}

TEST_F(Texture2DTest, BlockSizesThatDoNotFitAreScaledAndPadded)
{
    // 6 is not a multiple of the block side 4, so the GPU side rounds up to 8. Two copies result:
    // one scaled and held as uncompressed RGBA32, the other padded and still in ETC2.
    Texture2D& texture = MakeTexture2D(6, 6, kTexFormatETC2_RGBA8, false);
    EXPECT_EQ(8, texture.GetGPUWidth()) << "block alignment 4";
    texture.UploadTexture(false);
    const TextureTestDevice::Upload& scaled = device.uploads.at(texture.GetUnmodifiedTextureID());
    EXPECT_EQ(8, scaled.width);
    // Both copies are 8 wide, so it is the format that tells the scaled one from the padded one.
    EXPECT_EQ(int(TextureFormatToGfxFormat(kTexFormatRGBA32, false)), scaled.format);
    EXPECT_GE(scaled.dataSize, 8 * 8 * 4);
    const TextureTestDevice::Upload& unscaled = device.uploads.at(texture.GetSecondTextureID());
    EXPECT_EQ(8, unscaled.width);
    EXPECT_EQ(int(TextureFormatToGfxFormat(kTexFormatETC2_RGBA8, false)), unscaled.format);
    // The padded copy is exactly 2x2 blocks of 16 bytes, 64 bytes in all, against at least 256 for
    // the scaled RGBA32 copy.
    EXPECT_EQ(int(CalculateImageSize(8, 8, kTexFormatETC2_RGBA8)), unscaled.dataSize);
}

TEST_F(Texture2DTest, PixelAccessChecksAndReports)
{
    Texture2D& texture = MakeTexture2D(10, 10, kTexFormatRGBA32, false);
    {
        LogCapture log("SetPixels32");
        // A 10x10 level needs exactly 100 colours, so 99 is refused for being one short.
        std::vector<ColorRGBA32> colors(99, ColorRGBA32(1, 2, 3, 4));
        texture.SetPixels32(0, colors.data(), 99);
        EXPECT_TRUE(log.HasMessage("SetPixels32 called with invalid number of pixels in the array"));
        colors.assign(100, ColorRGBA32(1, 2, 3, 4));
        texture.SetPixels32(0, colors.data(), 100);
        ColorRGBA32 read[1];
        // Pixel (9, 9) is the last of the 100, so reading it back shows that the whole array was
        // taken.
        ASSERT_TRUE(texture.GetPixels32(9, 9, 1, 1, 0, read, 0));
        EXPECT_EQ(3, read[0].b);
    }
    {
        LogCapture log("GetPixelBilinear");
        // The texture has a single image, so index 1 is undefined. The call reports that and falls
        // back to white.
        const ColorRGBAf white = texture.GetPixelBilinear(1, 0.5f, 0.5f);
        EXPECT_EQ(1.0f, white.r);
        EXPECT_EQ(1.0f, white.g);
        EXPECT_TRUE(log.HasMessage("GetPixelBilinear called on an undefined image (valid values are 0 - 0"));
    }
    {
        LogCapture log;
        // The null array, mip 7 and image 3 would all be wrong for this texture, yet the width of
        // 0 ends the call before any of them is looked at.
        texture.SetPixels(0, 0, 0, 5, 0, nullptr, 7, 3);
        EXPECT_TRUE(log.GetEntries().empty()) << "an empty rectangle is done before any check";
        const ColorRGBAf colors[4] = {};
        // Rectangle and colour count agree here, 2x2 and 4. Only the mip level is wrong, since the
        // texture was made without a chain.
        texture.SetPixels(0, 0, 2, 2, 4, colors, 1, 0);
        EXPECT_TRUE(log.HasMessage("Invalid mip level"));
    }
    Texture2D& unreadable = MakeTexture2D(4, 4, kTexFormatRGBA32, false);
    unreadable.SetIsReadable(false);
    unreadable.UploadTexture(false);
    LogCapture log("not readable");
    // The same call is made twice because a report on each call would leave two entries.
    unreadable.SetPixel(0, 1, 1, ColorRGBAf(1, 0, 0, 1));
    unreadable.SetPixel(0, 1, 1, ColorRGBAf(1, 0, 0, 1));
    EXPECT_EQ(1u, log.GetEntries().size()) << "reported once";
}

TEST_F(Texture2DTest, ReadPixelsClipsTheSourceRectangle)
{
    Texture2D& texture = MakeTexture2D(32, 8, kTexFormatRGBA32, true);
    // Columns -5 to 14 are asked for. Clipping drops the five negative ones, which leaves left 0
    // and width 15, and the destination still starts at column 0.
    texture.ReadPixels(0, RectInt{-5, 0, 20, 4}, 0, 0, 0x100);
    ASSERT_EQ(1u, device.readbacks.size());
    EXPECT_EQ(0, device.readbacks[0].left);
    EXPECT_EQ(15, device.readbacks[0].width);
    ColorRGBA32 pixel[1];
    ASSERT_TRUE(texture.GetPixels32(14, 2, 1, 1, 0, pixel, 0));
    // The test device answers a readback with the source column in red and the row in green, so a
    // pixel tells where it came from. Had the destination moved along with the clipping, source
    // column 14 would lie at column 19.
    EXPECT_EQ(14, pixel[0].r) << "source column 14 at destination column 14";
    EXPECT_EQ(2, pixel[0].g);
    ASSERT_TRUE(texture.GetPixels32(0, 0, 1, 1, 1, pixel, 0));
    EXPECT_NE(0xCD, pixel[0].a) << "the mips were rebuilt";

    LogCapture log;
    // Each of these calls has one fault: a destination column just past the last one, 31, then a
    // negative width, then an image index the texture does not have.
    texture.ReadPixels(0, RectInt{0, 0, 4, 4}, 32, 0, 0);
    texture.ReadPixels(0, RectInt{0, 0, -1, 4}, 0, 0, 0);
    texture.ReadPixels(2, RectInt{0, 0, 4, 4}, 0, 0, 0);
    EXPECT_TRUE(log.HasMessage("Trying to read pixels out of bounds"));
    EXPECT_TRUE(log.HasMessage("Negative read pixels rectangle width|height"));
    EXPECT_TRUE(log.HasMessage("ReadPixels called on undefined image 2 (valid values are 0 - 0"));
    // Still only the readback from the clipped call: the refused ones never reach the device.
    EXPECT_EQ(1u, device.readbacks.size());
}

TEST_F(Texture2DTest, ApplyMakingUnreadableDropsTheImageForGood)
{
    Texture2D& texture = MakeTexture2D(8, 8, kTexFormatRGBA32, false);
    // Making the texture unreadable frees the image once it is uploaded. The device then holds the
    // only pixels, which is why the texture no longer counts as reloadable.
    texture.Apply(true, true);
    EXPECT_TRUE(texture.IsUploaded());
    EXPECT_FALSE(texture.IsReadable());
    EXPECT_EQ(nullptr, texture.GetImageData());
    EXPECT_FALSE(texture.IsReloadable());
    // An ordinary unload has to leave such a texture alone, because nothing could fill it again.
    // Only the forced one drops it.
    texture.UnloadFromGfxDevice(false);
    EXPECT_TRUE(texture.IsUploaded()) << "kept without forceAll";
    texture.UnloadFromGfxDevice(true);
    EXPECT_FALSE(texture.IsUploaded());
}

TEST_F(Texture2DTest, RoundTripsTheStoredFormWithAndWithoutTypeTrees)
{
    Texture2D& source = MakeTexture2D(4, 2, kTexFormatRGBA32, true);
    source.SetName("Ground");
    source.GetSettings().m_FilterMode = kTexFilterPoint;
    source.GetSettings().m_WrapV = kTexWrapClamp;
    source.SetStoredColorSpaceNoApply(1);
    const ColorRGBAf red[8] = {{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1},
                               {1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}};
    source.SetPixels(0, 0, 4, 2, 8, red, 0, 0);
    const StoredForm stored = StoreObject(source);
    Texture2D& streamed = Make<Texture2D>();
    // The streaming read answers how many bytes it consumed. Matching the full size shows that
    // writer and reader agree on the layout to the last byte.
    EXPECT_EQ(stored.bytes.size(), StreamReadObject(stored, streamed));
    Texture2D& converted = Make<Texture2D>();
    ConvertingReadObject(stored, converted);
    for (Texture2D* read : {&streamed, &converted})
    {
        EXPECT_STREQ("Ground", read->GetName());
        EXPECT_EQ(4, read->GetDataWidth());
        EXPECT_EQ(2, read->GetDataHeight());
        // 4x2 goes to 2x1 and then 1x1, three levels. The shorter side stays at 1 while the longer
        // one goes on halving.
        EXPECT_EQ(3, read->GetMipmapCount());
        EXPECT_EQ(kTexFilterPoint, read->GetSettings().m_FilterMode);
        EXPECT_EQ(kTexWrapClamp, read->GetSettings().m_WrapV);
        EXPECT_EQ(1, read->GetStoredColorSpace());
        ColorRGBA32 pixel[1];
        ASSERT_TRUE(read->GetPixels32(3, 1, 1, 1, 0, pixel, 0));
        EXPECT_EQ(255, pixel[0].r);
        EXPECT_EQ(0, pixel[0].g);
    }
    // A texture that was never initialised has to survive the round trip as well, with no image to
    // store.
    Texture2D& empty = Make<Texture2D>();
    const StoredForm emptyForm = StoreObject(empty);
    Texture2D& emptyRead = Make<Texture2D>();
    EXPECT_EQ(emptyForm.bytes.size(), StreamReadObject(emptyForm, emptyRead));
    EXPECT_EQ(0, emptyRead.GetDataWidth());
}

TEST_F(Texture2DTest, Version1MipMapFlagGivesTheChainOfTheGPUSize)
{
    Caps().npotSupport = 0;
    StoredTexture2D stored;
    stored.version = 1;
    stored.mipMap = true;
    stored.width = stored.height = 8;
    // The stored size has to match the chain that the flag implies: 8, 4, 2 and 1 make 85 pixels,
    // or 340 bytes. Without the flag it is the 256 bytes of the top level alone.
    stored.completeImageSize = int32_t(CalculateMipMappedImageSize(8, 8, kTexFormatRGBA32));
    stored.bytes.assign(size_t(stored.completeImageSize), 0x22);
    // Only the converting read knows the stored version.
    Texture2D& full = Make<Texture2D>();
    ConvertingReadObject(StoreRecord(stored, "Texture2D"), full);
    EXPECT_EQ(4, full.GetMipmapCount());
    stored.mipMap = false;
    stored.completeImageSize = 8 * 8 * 4;
    stored.bytes.assign(size_t(stored.completeImageSize), 0x22);
    Texture2D& single = Make<Texture2D>();
    ConvertingReadObject(StoreRecord(stored, "Texture2D"), single);
    EXPECT_EQ(1, single.GetMipmapCount());
}

TEST_F(Texture2DTest, ImagesWhoseHeaderDoesNotFitTheirBytesAreRefused)
{
    struct Case
    {
        const char* what;
        void (*corrupt)(StoredTexture2D&);
    };
    // Each row spoils a record that is otherwise accepted, as the unspoiled one at the end shows.
    // The lambdas capture nothing, so they convert to plain function pointers.
    const Case cases[] = {
        {"a format outside the table", [](StoredTexture2D& s) { s.format = 200; }},
        {"a negative format", [](StoredTexture2D& s) { s.format = -7; }},
        {"image data shorter than the images", [](StoredTexture2D& s) { s.bytes.resize(60); }},
        {"an image size the shape does not give", [](StoredTexture2D& s) { s.completeImageSize = 1000; }},
        {"more images than bytes", [](StoredTexture2D& s) { s.imageCount = 6; }},
        {"a mip count beyond the chain", [](StoredTexture2D& s) { s.mipCount = 9; }},
        {"a side out of range", [](StoredTexture2D& s) { s.width = 70000; }},
        {"a stream size that disagrees", [](StoredTexture2D& s) {
             // With the inline bytes gone, the pixels are described by the stream fields alone,
             // and the size of 32 contradicts the complete image size.
             s.bytes.clear();
             s.stream.path = "sharedassets0.resS";
             s.stream.size = 32;
         }},
    };
    for (const Case& c : cases)
    {
        StoredTexture2D stored;
        c.corrupt(stored);
        LogCapture log("is refused");
        Texture2D* streamed = nullptr;
        Texture2D& converted = ReadBothWays(stored, &streamed);
        // One entry from each of the two reads, so neither path may skip the check or report
        // twice.
        EXPECT_EQ(2u, log.GetEntries().size()) << c.what;
        EXPECT_TRUE(log.HasMessage("Texture 'Stored'")) << c.what;
        for (Texture2D* read : {streamed, &converted})
        {
            EXPECT_EQ(nullptr, read->GetImageData()) << c.what;
            // Awakening is where a loaded texture would upload. After a refusal there is no image,
            // and it has to pass without creating anything on the device.
            read->AwakeAfterLoad(kAwakeAfterLoad);
            EXPECT_FALSE(read->IsUploaded()) << c.what;
        }
    }
    // The unspoiled record goes through the same steps, so that the refusals above can be put down
    // to the changed fields. Its first byte has to arrive at the device.
    StoredTexture2D sound;
    LogCapture log("is refused");
    Texture2D& read = ReadBothWays(sound);
    EXPECT_TRUE(log.GetEntries().empty());
    read.AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_TRUE(read.IsUploaded());
    EXPECT_EQ(0x11, device.uploads.at(read.GetTextureID()).bytes[0]);
}

TEST_F(Texture2DTest, StreamedTexturesFillAnUploadRequest)
{
    StoredTexture2D stored;
    stored.width = stored.height = 16;
    stored.mipCount = 5;
    // Five levels, 16 down to 1, make 341 pixels or 1364 bytes. The stream size is set to the same
    // number because a disagreeing one is refused.
    stored.completeImageSize = int32_t(CalculateMipMappedImageSize(16, 16, kTexFormatRGBA32));
    stored.bytes.clear();
    stored.stream = {128, uint32_t(stored.completeImageSize), core::string("/data/stream.resS", kMemTest)};
    Texture2D& texture = ReadBothWays(stored);
    AsyncUploadRequest request;
    // The argument is 2, yet only one level is dropped: the sides go from 16 to 8, where a second
    // step would give 4.
    texture.PrepareAsyncUpload(request, 2);
    EXPECT_EQ(8, request.width) << "the skip leaves both sides at 8";
    EXPECT_EQ(16, request.dataWidth);
    // The request starts after the dropped level: 128 plus 1024 bytes is 1152. The four levels
    // left make up the remaining 340 of the 1364 bytes.
    EXPECT_EQ(128u + 16 * 16 * 4, request.fileOffset);
    EXPECT_EQ(4u, request.GetSettingsField(kUploadSettingsMipCountShift, 8));
    EXPECT_EQ(CalculateImageMipMapSize(8, 8, kTexFormatRGBA32, 4), request.dataSize);
    EXPECT_NE(0, request.flags & kUploadHasMipMaps);
    EXPECT_STREQ("/data/stream.resS", request.filePath.c_str());
    EXPECT_EQ(&texture, request.texture);
    // Filling the request is enough for the texture to count as uploaded; the test itself never
    // hands the request on to be read.
    EXPECT_TRUE(texture.IsUploaded());
}
}
