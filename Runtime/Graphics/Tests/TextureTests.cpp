/*
 * Checks the part of a texture that its base class handles: the stored form of the fallback
 * settings, the defaults of a new texture and the names of the dimensions. A small concrete
 * subclass stands in for a real texture. It is stored once and read back in two ways, and both
 * results must match the source.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Graphics/Texture.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Tests/Support/StoredObjectForms.h"

namespace
{
// Fills in the overrides with fixed answers and no device work, which leaves the base class's own
// behaviour to be tested.
class TestTexture : public Texture
{
public:
    TestTexture() : Texture(kMemTexture, kCreateObjectDefault) {}
    int GetDataWidth() const override { return 4; }
    int GetDataHeight() const override { return 2; }
    int GetDimension() const override { return kTexDim2D; }
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}
    bool ExtractImage(const ImageReference&, ImageBlitMode, bool, int) override { return false; }
    void SetFallback(int format, bool downscale)
    {
        m_ForcedFallbackFormat = format;
        m_DownscaleFallback = downscale;
    }
};
}

TEST(Texture, StoresItsFallbackSettingsAfterTheName)
{
    TestTexture source;
    source.SetName("Ground");
    source.SetFallback(13, true);
    const StoredForm stored = StoreObject(source);
    // "m_Name": length, six bytes, two of alignment; the format; the flag and three of alignment.
    ASSERT_EQ(4u + 8 + 4 + 4, stored.bytes.size());
    int32_t format = 0;
    // The format starts at 4 + 8 = 12, after the name's length and padded text, and the flag
    // follows at 12 + 4 = 16.
    std::memcpy(&format, stored.bytes.data() + 12, sizeof(format));
    EXPECT_EQ(13, format);
    EXPECT_EQ(1, stored.bytes[16]);

    TestTexture streamed;
    // The reader returns how many bytes it consumed; matching the stored size shows that nothing
    // is left over.
    EXPECT_EQ(stored.bytes.size(), StreamReadObject(stored, streamed));
    TestTexture converted;
    ConvertingReadObject(stored, converted);
    for (const TestTexture* read : {&streamed, &converted})
    {
        EXPECT_STREQ("Ground", read->GetName());
        EXPECT_EQ(13, read->GetForcedFallbackFormat());
        EXPECT_TRUE(read->GetDownscaleFallback());
    }
    TestTexture fresh;
    EXPECT_EQ(4, fresh.GetForcedFallbackFormat()) << "RGBA32 by default";
    EXPECT_EQ(fresh.GetDataWidth(), fresh.GetGPUWidth());
    EXPECT_EQ(0, fresh.GetSecondaryTextureID());
    EXPECT_FALSE(fresh.IsUnusableAsShaderInput());
}

TEST(Texture, DimensionNames)
{
    // The list is indexed by the dimension's value, so its order must follow the enum.
    const char* names[] = {"NONE", "any", "2D", "3D", "cubemap", "texarray", "cubearray"};
    for (int dimension = 0; dimension <= kTexDimCubeArray; ++dimension)
        EXPECT_STREQ(names[dimension], GetTextureDimensionName(dimension));
    EXPECT_STREQ("unknown", GetTextureDimensionName(kTexDimBuffer));
    EXPECT_STREQ("unknown", GetTextureDimensionName(-1));
}
