// The engine-wide texture settings: the anisotropic mode and the master
// texture limit walk the live textures only when they change.
#include <gtest/gtest.h>

#include "Runtime/Graphics/Mesh/QualitySettings/QualitySettings.h"
#include "Runtime/Graphics/ProceduralTextureService.h"
#include "Runtime/Graphics/SpriteAssetService.h"
#include "Runtime/Graphics/Tests/TextureTestSupport.h"

namespace
{
using TextureSettingsTest = TextureTest;

// The systems above the textures that a reload refreshes.
class CountingProceduralTextures final : public ProceduralTextureService
{
public:
    // Only the number of calls is kept, so a test can tell one refresh from two as well as from
    // none.
    void RegenerateAfterTextureReload() override { ++regenerations; }
    int regenerations = 0;
};

class CountingSprites final : public SpriteAssetService
{
public:
    void MarkAllSpritesDirty() override { ++refreshes; }
    int refreshes = 0;
};

TEST_F(TextureSettingsTest, UnchangedSettersTouchNoTexture)
{
    Texture2D& texture = MakeTexture2D(64, 64, kTexFormatRGBA32, true);
    // The first upload comes before the counts are taken, so that its own device calls are part of
    // the baseline and not mistaken for work done by the setters.
    texture.UploadTexture(false);
    const int params = device.GetCallCount("SetTextureParams");
    const int uploads = device.GetCallCount("UploadTexture2D");
    SetAnisotropicFilteringMode(GetAnisotropicFilteringMode());
    // The reload is asked for with true, yet the limit equals the current one, so even this call
    // must leave both counts alone.
    SetMasterTextureLimit(GetMasterTextureLimit(), true);
    EXPECT_EQ(params, device.GetCallCount("SetTextureParams"));
    EXPECT_EQ(uploads, device.GetCallCount("UploadTexture2D"));

    // The texture itself asks for level 4. Under the forced mode its sampler record must hold 9,
    // without the test applying the texture again.
    texture.SetAnisoLevel(4);
    SetAnisotropicFilteringMode(kAnisotropicForceEnable);
    EXPECT_EQ(9, device.samplers.at(texture.GetTextureID()).anisoLevel) << "every live texture is applied";
}

TEST_F(TextureSettingsTest, MasterLimitAppliesToLaterUploadsOrReloadsAll)
{
    CountingProceduralTextures procedural;
    CountingSprites sprites;
    // The registry is given objects that live on this test's stack, so both must be uninstalled
    // before the test returns.
    ServiceRegistry::Install<ProceduralTextureService>(procedural);
    ServiceRegistry::Install<SpriteAssetService>(sprites);
    Texture2D& texture = MakeTexture2D(64, 64, kTexFormatRGBA32, true);
    texture.UploadTexture(false);
    // With false the new limit waits for the next upload. The record stays at 64 until
    // UploadTexture runs again, then shows 64 >> 1 = 32.
    SetMasterTextureLimit(1, false);
    EXPECT_EQ(64, device.uploads.at(texture.GetTextureID()).width) << "on the device already: kept";
    EXPECT_EQ(0, sprites.refreshes);
    texture.UploadTexture(false);
    EXPECT_EQ(32, device.uploads.at(texture.GetTextureID()).width);

    // With true the setter uploads by itself: 64 >> 2 = 16, and each service is told once.
    SetMasterTextureLimit(2, true);
    EXPECT_EQ(16, device.uploads.at(texture.GetTextureID()).width) << "reloaded with the new limit";
    EXPECT_EQ(1, procedural.regenerations);
    EXPECT_EQ(1, sprites.refreshes);

    // The count is taken relative to the earlier reload, which may have deleted textures too. One
    // live texture means one more deletion here, followed by a new upload.
    const size_t deletedBefore = device.deleted.size();
    ReloadAllTextures(true, true, false);
    EXPECT_EQ(deletedBefore + 1, device.deleted.size());
    EXPECT_TRUE(texture.IsUploaded());
    EXPECT_EQ(2, sprites.refreshes);
    EXPECT_EQ(2, procedural.regenerations);
    ServiceRegistry::Uninstall<SpriteAssetService>(sprites);
    ServiceRegistry::Uninstall<ProceduralTextureService>(procedural);
}

TEST_F(TextureSettingsTest, QualityLevelSetsTheModeAndTheLimit)
{
    // The settings object is made by the test and not by Make, so the fixture doesn't free it and
    // the last line has to.
    QualitySettings& quality = *static_cast<QualitySettings*>(Object::ProduceObject(
        QualitySettings::s_ClassTypeRecord, &QualitySettings::s_ClassTypeRecord, 0, kMemManager, kCreateObjectDefault));
    quality.ResetToDefaults();
    quality.ApplyCurrentLevel();
    const QualitySetting& level = quality.GetCurrent();
    EXPECT_EQ(level.anisotropicTextures, GetAnisotropicFilteringMode());
    EXPECT_EQ(level.textureQuality, GetMasterTextureLimit());
    DestroyAndFreeObject(&quality);
}
}
