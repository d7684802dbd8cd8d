// Cubemap: the face rules, the cube upload with its forced clamp, and the
// stored form with its source textures.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Image/ImageSizes.h"
#include "Runtime/Graphics/Tests/TextureTestSupport.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Graphics/TextureImageData.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/StoredObjectForms.h"

namespace
{
using CubemapTest = TextureTest;

TEST_F(CubemapTest, FacesMustBeSquareAndPowerOfTwoWhereTheDeviceNeedsIt)
{
    struct Case
    {
        int width, height, npot;
        uint32_t flags;
        const char* message;
    };
    // An npotSupport of 0 or 1 refuses a 48-pixel face with mips and 2 takes it; 32 is a power of
    // two and passes even at 0. The first case has full support and fails on its shape alone.
    const Case cases[] = {
        {64, 32, 2, 0, "Cubemap faces must be square"},
        {48, 48, 0, Texture2D::kMipMaps, "NPOT Cubemaps are not supported"},
        {48, 48, 1, Texture2D::kMipMaps, "NPOT Cubemaps are not supported"},
        {48, 48, 2, Texture2D::kMipMaps, nullptr},
        {32, 32, 0, Texture2D::kMipMaps, nullptr},
    };
    for (const Case& c : cases)
    {
        Caps().npotSupport = c.npot;
        LogCapture log("Cubemap");
        Cubemap& cubemap = Make<Cubemap>();
        // One image is asked for, yet a cubemap made this way holds six.
        EXPECT_EQ(c.message == nullptr, cubemap.InitTexture(c.width, c.height, kTexFormatRGBA32, c.flags, 1, -1, 0,
                                                            kTexDimCube))
            << c.width << "x" << c.height << " npot " << c.npot;
        if (c.message != nullptr)
            EXPECT_TRUE(log.HasMessage(c.message));
        else
            EXPECT_EQ(6, cubemap.GetImageData()->GetImageCount());
    }
}

TEST_F(CubemapTest, UploadSendsSixFacesAndClampsSampling)
{
    Cubemap& cubemap = Make<Cubemap>();
    ASSERT_TRUE(cubemap.InitTexture(16, 16, kTexFormatRGBA32, Texture2D::kMipMaps, 6, -1, 0, kTexDimCube));
    cubemap.GetSettings().m_WrapU = kTexWrapMirror;
    cubemap.GetSettings().m_WrapW = kTexWrapRepeat;
    // A size limit of 4 and two skipped mips would both shrink a 16 x 16 texture if the cube
    // upload obeyed them.
    Caps().maxTextureSize = 4;
    SetMasterTextureLimit(2, false);
    cubemap.UploadTexture(false);
    const TextureTestDevice::CubeUpload& sent = device.cubeUploads.at(cubemap.GetTextureID());
    EXPECT_EQ(16, sent.side) << "no mip is skipped and no face scaled";
    EXPECT_EQ(5, sent.mipCount);
    // 1024 + 256 + 64 + 16 + 4 = 1364 bytes a face for the sides 16 down to 1, and 8184 for all
    // six.
    EXPECT_EQ(int(CalculateMipMappedImageSize(16, 16, kTexFormatRGBA32)), sent.faceSize);
    EXPECT_EQ(6 * sent.faceSize, sent.dataSize);
    // The upload rewrites the cubemap's own settings, so the mirror and repeat set above are gone
    // afterwards, not just overridden in the sampler.
    for (int wrap : {cubemap.GetSettings().m_WrapU, cubemap.GetSettings().m_WrapV, cubemap.GetSettings().m_WrapW})
        EXPECT_EQ(kTexWrapClamp, wrap);
    EXPECT_EQ(kTexDimCube, device.samplers.at(cubemap.GetTextureID()).dimension);
    EXPECT_EQ(&cubemap, Texture::FindTextureByID(cubemap.GetTextureID()));
}

// Gives a test the cubemap's CPU image, to hold fewer faces than a cubemap can be made with.
struct CubemapImageAccess : Cubemap
{
    // Reaches the inherited image pointer through a derived type that adds no data. It returns a
    // reference to the pointer, so that a test can swap the image.
    static TextureImageData*& Of(Cubemap& cubemap) { return static_cast<CubemapImageAccess&>(cubemap).m_ImageData; }
};

TEST_F(CubemapTest, AFaceMissingIsReportedAndNothingUploaded)
{
    Cubemap& cubemap = Make<Cubemap>();
    ASSERT_TRUE(cubemap.InitTexture(4, 4, kTexFormatRGBA32, 0, 6, -1, 0, kTexDimCube));
    TextureImageData*& held = CubemapImageAccess::Of(cubemap);
    // The cubemap's hold on the old image is given up before the pointer is overwritten; the new
    // image then takes its place in the cubemap.
    held->Release();
    held = TextureImageData::Create(kMemTexture, 4, 4, kTexFormatRGBA32, CalculateImageSize(4, 4, kTexFormatRGBA32),
                                    5, 1, TextureImageData::kAllocateBytes);
    LogCapture log("GetImageCount() != 6");
    cubemap.UploadTexture(false);
    // Stops the test when nothing was logged, since the next line reads the first entry.
    ASSERT_TRUE(log.HasMessage("GetGPUWidth() != GetGPUHeight() || GetImageCount() != 6"));
    EXPECT_EQ(0, log.GetEntries()[0].instanceID) << "the face-count error carries no context";
    EXPECT_EQ(0u, device.cubeUploads.count(cubemap.GetTextureID()));
}

TEST_F(CubemapTest, StoredFormKeepsTheSourceTextures)
{
    Cubemap& source = Make<Cubemap>();
    // The six slots exist from construction on, before there is an image.
    ASSERT_EQ(6u, source.GetSourceTextures().size());
    ASSERT_TRUE(source.InitTexture(4, 4, kTexFormatRGBA32, 0, 6, -1, 0, kTexDimCube));
    const StoredForm stored = StoreObject(source);
    Cubemap& streamed = Make<Cubemap>();
    // The streamed read returns the number of bytes it used; equality shows that it stopped
    // exactly at the end of the record, source textures included.
    EXPECT_EQ(stored.bytes.size(), StreamReadObject(stored, streamed));
    Cubemap& converted = Make<Cubemap>();
    ConvertingReadObject(stored, converted);
    for (Cubemap* read : {&streamed, &converted})
    {
        EXPECT_EQ(6u, read->GetSourceTextures().size());
        EXPECT_EQ(4, read->GetDataWidth());
        ASSERT_NE(nullptr, read->GetImageData());
        EXPECT_EQ(6, read->GetImageData()->GetImageCount());
        read->AwakeAfterLoad(kAwakeAfterLoad);
        EXPECT_TRUE(device.cubeUploads.count(read->GetTextureID()));
    }
    // The count (6) follows the Texture2D fields.
    int32_t count = 0;
    // The form ends with a 4-byte count and six references of 12 bytes, 76 bytes in all.
    std::memcpy(&count, stored.bytes.data() + stored.bytes.size() - 4 - 6 * 12, sizeof(count));
    EXPECT_EQ(6, count);
}
}
