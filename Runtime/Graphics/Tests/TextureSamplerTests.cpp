// The texture base: sampler settings as the device receives them, their
// stored form, the registry, the shared 2D upload with its mip skip.
#include <gtest/gtest.h>

#include "Runtime/Graphics/Tests/TextureTestSupport.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Graphics/TextureImageData.h"
#include "Runtime/Graphics/TextureUpload.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/StoredObjectForms.h"

namespace
{
// Sends sampler settings and pixel data to a recording test device and checks what arrives there.
// Apply passes one set of settings through Texture::ApplySamplerSettings and returns what the
// device stored. Other tests go through the Texture2D setters, the stored form of the settings and
// UploadTexture2DData. Device caps, the anisotropy mode and its limits are set by the tests before
// the call that depends on them.
class TextureSamplerTest : public TextureTest
{
protected:
    GfxTextureSamplingParams Apply(const GLTextureSettings& settings, bool hasMips = true, bool isNPOT = false,
                                   int dimension = kTexDim2D)
    {
        // Texture ID 77 is just the key under which the device keeps the result, so a later call
        // replaces it.
        Texture::ApplySamplerSettings(settings, device, 77, dimension, hasMips, 0, kShadowSamplingNone, isNPOT);
        // Returned by value, so a result stays valid after the next Apply. If nothing was sent for
        // the ID, at() throws and the test fails.
        return device.samplers.at(77);
    }
};

GLTextureSettings Settings(int filter, int aniso, int wrap = kTexWrapRepeat)
{
    GLTextureSettings settings;
    settings.m_FilterMode = filter;
    settings.m_Aniso = aniso;
    // Gives the three axes the same mode; tests that need different ones change them afterwards.
    settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = wrap;
    return settings;
}

TEST_F(TextureSamplerTest, DeviceReceivesTheSettingsTheDeviceAndTheEngineAllow)
{
    struct Case
    {
        const char* what;
        GLTextureSettings settings;
        bool hasMips;
        // As the cases show, mode 0 holds the level at 1, mode 1 uses the texture's own level and
        // mode 2 raises low ones. Level 0 stays at 1 even in mode 2, so a texture can opt out of
        // the forced filtering.
        int anisoMode;
        int filter;
        int aniso;
    };
    const Case cases[] = {
        {"trilinear without mips is sent as bilinear", Settings(kTexFilterTrilinear, 1), false, 1, 1, 1},
        {"trilinear with mips stays", Settings(kTexFilterTrilinear, 1), true, 1, 2, 1},
        {"anisotropy 0 gives 1", Settings(kTexFilterBilinear, 0), true, 2, 1, 1},
        {"a point filter gives anisotropy 1", Settings(kTexFilterPoint, 8), true, 2, 0, 1},
        {"anisotropy 4 in the forced mode gives 9", Settings(kTexFilterBilinear, 4), true, 2, 1, 9},
        {"anisotropy 12 in the forced mode stays", Settings(kTexFilterBilinear, 12), true, 2, 1, 12},
        {"anisotropy 32 gives the upper bound 16", Settings(kTexFilterBilinear, 32), true, 1, 1, 16},
        {"mode 0 caps every level at 1", Settings(kTexFilterBilinear, 8), true, 0, 1, 1},
    };
    for (const Case& c : cases)
    {
        // The mode is global and outlasts a loop pass, so it has to be set for every case.
        SetAnisotropicFilteringMode(c.anisoMode);
        const GfxTextureSamplingParams sent = Apply(c.settings, c.hasMips);
        EXPECT_EQ(c.filter, sent.filter) << c.what;
        EXPECT_EQ(c.aniso, sent.anisoLevel) << c.what;
        EXPECT_EQ(c.hasMips, sent.hasMipmaps) << c.what;
    }
}

TEST_F(TextureSamplerTest, WrapModesAreClampedAndFollowTheDevice)
{
    GLTextureSettings outOfRange = Settings(kTexFilterBilinear, 1);
    // 7 lies above the last wrap mode and -2 below the first, so they end at mirror-once and
    // repeat.
    outOfRange.m_WrapU = 7;
    outOfRange.m_WrapV = -2;
    GfxTextureSamplingParams sent = Apply(outOfRange);
    EXPECT_EQ(kTexWrapMirrorOnce, sent.wrapU);
    EXPECT_EQ(kTexWrapRepeat, sent.wrapV);

    Caps().npotSupport = 1;
    // Has no mips and is marked as not a power of two. Together with the restricted device this
    // turns repeat into clamp on the three axes.
    sent = Apply(Settings(kTexFilterBilinear, 1, kTexWrapRepeat), false, true);
    EXPECT_EQ(kTexWrapClamp, sent.wrapU) << "NPOT 2D textures clamp on restricted devices";
    EXPECT_EQ(kTexWrapClamp, sent.wrapV);
    EXPECT_EQ(kTexWrapClamp, sent.wrapW);
    sent = Apply(Settings(kTexFilterBilinear, 1, kTexWrapRepeat), false, true, kTexDimCube);
    EXPECT_EQ(kTexWrapRepeat, sent.wrapU) << "only 2D textures";

    // The restriction from above is still set, but the next call uses the defaults of Apply, a
    // power-of-two texture with mips, so it has no effect on the result.
    Caps().hasMirrorOnce = false;
    LogCapture log("mirror once");
    sent = Apply(Settings(kTexFilterBilinear, 1, kTexWrapMirrorOnce));
    EXPECT_EQ(kTexWrapMirror, sent.wrapU);
    EXPECT_EQ(kTexWrapMirror, sent.wrapW);
    // The three axes ask for the missing mode and are each replaced, yet the warning must not be
    // repeated for each one.
    ASSERT_EQ(1u, log.GetEntries().size()) << "one warning for the three axes";
    EXPECT_EQ(kLogTypeWarning, log.GetEntries()[0].logType);
}

TEST_F(TextureSamplerTest, AnisotropyLimitsOutOfRangeAreReportedAndKept)
{
    LogCapture log("gUser");
    SetAnisoLimits(0, 20);
    EXPECT_TRUE(log.HasMessage("gUserMinAniso < 1"));
    EXPECT_TRUE(log.HasMessage("gUserMaxAniso > 16"));
    EXPECT_EQ(0, GetUserMinAniso());
    EXPECT_EQ(20, GetUserMaxAniso());
    // The limit of 20 is really used after the report: level 32 comes out as 20, not as the usual
    // bound of 16.
    EXPECT_EQ(20, Apply(Settings(kTexFilterBilinear, 32)).anisoLevel);
}

TEST_F(TextureSamplerTest, SettersApplyOnlyChanges)
{
    Texture2D& texture = MakeTexture2D(8, 8, kTexFormatRGBA32, false);
    // Counting starts here, so any calls made while the texture was created don't matter.
    const int before = device.GetCallCount("SetTextureParams");
    texture.SetFilterMode(kTexFilterPoint);
    texture.SetFilterMode(kTexFilterPoint);
    texture.SetWrapMode(kTexWrapClamp);
    texture.SetWrapMode(kTexWrapClamp);
    texture.SetAnisoLevel(1);
    // The first filter and the first wrap call each send once. The repeats change nothing, and
    // neither does anisotropy 1, which the texture already has.
    EXPECT_EQ(before + 2, device.GetCallCount("SetTextureParams"));
    EXPECT_EQ(kTexWrapClamp, device.samplers.at(texture.GetTextureID()).wrapV);
}

// The sampler record as version 1 stored it: one wrap mode.
struct LegacySettings
{
    int32_t filter = 2, aniso = 3, wrap = 1;
    float bias = 0.5f;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Marks the record as version 1, so the reader knows to look for a single wrap mode
        // instead of three.
        transfer.SetVersion(1);
        transfer.Transfer(filter, "m_FilterMode");
        transfer.Transfer(aniso, "m_Aniso");
        transfer.Transfer(bias, "m_MipBias");
        transfer.Transfer(wrap, "m_WrapMode");
    }
};

TEST_F(TextureSamplerTest, SettingsRoundTripAndReadTheSingleWrapModeOfVersion1)
{
    GLTextureSettings source = Settings(kTexFilterTrilinear, 5);
    source.m_MipBias = -1.5f;
    // Each axis gets its own value, so axes swapped while writing or reading would be noticed.
    source.m_WrapU = 1;
    source.m_WrapV = 2;
    source.m_WrapW = 3;
    const StoredForm stored = StoreRecord(source, "GLTextureSettings");
    // The same stored form is read in two ways, directly as a stream and through the converting
    // reader, and both must give equal settings.
    GLTextureSettings streamed, converted;
    StreamReadRecord(stored, streamed);
    ConvertingReadRecord(stored, converted, "GLTextureSettings");
    for (const GLTextureSettings* read : {&streamed, &converted})
    {
        EXPECT_EQ(2, read->m_FilterMode);
        EXPECT_EQ(5, read->m_Aniso);
        EXPECT_EQ(-1.5f, read->m_MipBias);
        EXPECT_EQ(1, read->m_WrapU);
        EXPECT_EQ(2, read->m_WrapV);
        EXPECT_EQ(3, read->m_WrapW);
    }

    LegacySettings legacy;
    // Stored under the type name of the current settings, so the converting reader takes it for an
    // older version of that type.
    const StoredForm old = StoreRecord(legacy, "GLTextureSettings");
    GLTextureSettings upgraded;
    ConvertingReadRecord(old, upgraded, "GLTextureSettings");
    EXPECT_EQ(2, upgraded.m_FilterMode);
    EXPECT_EQ(0.5f, upgraded.m_MipBias);
    EXPECT_EQ(1, upgraded.m_WrapU);
    EXPECT_EQ(1, upgraded.m_WrapV);
    EXPECT_EQ(1, upgraded.m_WrapW);

    // Filter 9 and wrap -4 are out of range and must be clamped to the last filter and the first
    // wrap mode.
    GLTextureSettings wild = Settings(9, 3, -4);
    wild.CheckConsistency();
    EXPECT_EQ(kTexFilterTrilinear, wild.m_FilterMode);
    EXPECT_EQ(kTexWrapRepeat, wild.m_WrapU);
}

TEST_F(TextureSamplerTest, MipSkipKeepsSidesAboveSeven)
{
    struct Case
    {
        // The limit is the number of levels to drop, at most mips - 1. Skipping stops before a
        // side falls below 8: 64 with limit 5 drops three levels to reach 8, and 16 with limit 2
        // drops only one. An enlarged texture skips nothing.
        int limit, side, mips;
        bool enlarged;
        int skip;
    };
    const Case cases[] = {
        {2, 256, 9, false, 2}, {2, 16, 5, false, 1}, {2, 16, 5, true, 0},
        {3, 64, 1, false, 0},  {0, 64, 7, true, 0},  {5, 64, 7, false, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.skip, ComputeMipSkip(std::min(c.limit, c.mips - 1), c.mips, c.side, c.side, c.enlarged))
            << c.side << " with limit " << c.limit;
}

TEST_F(TextureSamplerTest, UploadSkipsTopLevelsForTheLimitAndTheDeviceSize)
{
    struct Case
    {
        int side, mips, limit, maxSize;
        bool enlarged;
        int uploadedSide, uploadedMips;
    };
    // In the last case the limit is 0 and the device allows 100, so 256 and 128 are skipped and
    // the upload starts at 64. Dropping two of nine levels leaves seven.
    const Case cases[] = {
        {256, 9, 2, 4096, false, 64, 7}, {16, 5, 2, 4096, false, 8, 4}, {16, 5, 2, 4096, true, 16, 5},
        {64, 1, 3, 4096, false, 64, 1},  {256, 9, 0, 100, false, 64, 7},
    };
    for (const Case& c : cases)
    {
        Caps().maxTextureSize = c.maxSize;
        dynamic_array<uint8_t> bytes(kMemTest);
        // A full mip chain needs less than 4/3 of its top level, so twice the top level is enough
        // data for every case.
        bytes.resize_fill(size_t(c.side) * c.side * 2 * 4, 0x40);
        TextureUpload2DRecord record;
        record.texture = 5;
        record.data = bytes.data();
        record.dataSize = bytes.size();
        record.width = record.height = c.side;
        record.mipCount = c.mips;
        record.format = kTexFormatRGBA32;
        record.masterTextureLimit = c.limit;
        record.enlarged = c.enlarged;
        record.device = &device;
        ASSERT_TRUE(UploadTexture2DData(record));
        const TextureTestDevice::Upload& sent = device.uploads.at(5);
        EXPECT_EQ(c.uploadedSide, sent.width) << c.side << " limit " << c.limit;
        EXPECT_EQ(c.uploadedSide, sent.height);
        EXPECT_EQ(c.uploadedMips, sent.mipCount);
    }

    // The single 64x64 level exceeds 16 and there is no smaller one to fall back to. The upload
    // still succeeds, with a placeholder in place of the image.
    Caps().maxTextureSize = 16;
    dynamic_array<uint8_t> large(kMemTest);
    large.resize_fill(64 * 64 * 4, 0);
    TextureUpload2DRecord single;
    single.texture = 6;
    single.data = large.data();
    single.dataSize = large.size();
    single.width = single.height = 64;
    single.format = kTexFormatRGBA32;
    single.device = &device;
    ASSERT_TRUE(UploadTexture2DData(single));
    const TextureTestDevice::Upload& placeholder = device.uploads.at(6);
    EXPECT_EQ(1, placeholder.width) << "one level too large for the device: the 1 x 1 placeholder";
    EXPECT_EQ(1, placeholder.height);
    EXPECT_EQ(int(TextureFormatToGfxFormat(kTexFormatARGB32, false)), placeholder.format);
    EXPECT_EQ(4, placeholder.dataSize);

    // Raised again, so the size no longer stands in the way and the length of the data decides the
    // outcome.
    Caps().maxTextureSize = 4096;
    // The copy keeps its pointer into the larger buffer, so only the stated size is short and the
    // memory behind it is still there.
    TextureUpload2DRecord shortData = single;
    shortData.texture = 7;
    shortData.width = shortData.height = 16;
    shortData.mipCount = 5;
    // 16 * 16 * 4 = 1024 bytes cover exactly the first level. The five levels together would need
    // 1024 + 256 + 64 + 16 + 4 = 1364.
    shortData.dataSize = 16 * 16 * 4;
    ASSERT_TRUE(UploadTexture2DData(shortData));
    EXPECT_EQ(1, device.uploads.at(7).mipCount) << "no level is sent whose bytes are missing";
    // 100 bytes don't even fill the first level, so there is nothing to send and the upload fails
    // with one message.
    shortData.dataSize = 100;
    LogCapture log("too short");
    EXPECT_FALSE(UploadTexture2DData(shortData));
    EXPECT_EQ(1u, log.GetEntries().size());
}

TEST_F(TextureSamplerTest, RegistryMapsUploadedIdsToTheirTextures)
{
    Texture2D& first = MakeTexture2D(4, 4, kTexFormatRGBA32, false);
    EXPECT_EQ(nullptr, Texture::FindTextureByID(first.GetTextureID())) << "registered when uploaded";
    first.UploadTexture(false);
    EXPECT_EQ(&first, Texture::FindTextureByID(first.GetTextureID()));
    Texture2D& second = MakeTexture2D(4, 4, kTexFormatRGBA32, false);
    // Registering another texture under an ID that is already taken must not replace the first.
    Texture::RegisterTextureID(first.GetTextureID(), &second);
    EXPECT_EQ(&first, Texture::FindTextureByID(first.GetTextureID())) << "the first registration stays";

    // Created directly, because the test destroys this texture itself in the middle of its run.
    Texture2D* destroyed = static_cast<Texture2D*>(Object::ProduceObject(
        Texture2D::s_ClassTypeRecord, &Texture2D::s_ClassTypeRecord, 0, kMemTexture, kCreateObjectDefault));
    ASSERT_TRUE(destroyed->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1, 0, kTexDim2D));
    destroyed->UploadTexture(false);
    // The ID is saved now, since the object can't be asked for it once it has been freed.
    const TextureID id = destroyed->GetTextureID();
    EXPECT_NE(0u, id);
    DestroyAndFreeObject(destroyed);
    // Destroying the texture has to remove its entry, or the registry would return a pointer to
    // freed memory.
    EXPECT_EQ(nullptr, Texture::FindTextureByID(id));
}

TEST_F(TextureSamplerTest, FilteringOfFloatFormatsFollowsTheDevice)
{
    Caps().hasFloatFiltering = false;
    GLTextureSettings settings = Settings(kTexFilterTrilinear, 1);
    Texture::ClampFilterForTextureFormat(settings, kTexFormatRGBAHalf);
    EXPECT_EQ(kTexFilterTrilinear, settings.m_FilterMode) << "half formats have their own flag";
    Texture::ClampFilterForTextureFormat(settings, kTexFormatRGBAFloat);
    EXPECT_EQ(kTexFilterPoint, settings.m_FilterMode);
    // The filter was lowered to point just before, so it is raised again to let the next change
    // show.
    settings.m_FilterMode = kTexFilterBilinear;
    Caps().hasDepthTextureFiltering = false;
    // Render texture format 1 is a depth format, so the depth filtering flag applies here and not
    // the float one.
    Texture::ClampFilterForRenderTextureFormat(settings, 1);
    EXPECT_EQ(kTexFilterPoint, settings.m_FilterMode);
}
}
