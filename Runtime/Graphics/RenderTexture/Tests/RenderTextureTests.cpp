/*
 * Checks render textures against a test device whose capabilities each test can change and whose
 * bound targets and counters it can read. A texture is described through setters, then Create, or
 * SetActive on demand, checks that description and makes the surfaces; from then on the setters
 * refuse changes until it is released. Tests therefore set capabilities and description before
 * creating. Outcomes are read from the descriptor, the surfaces, the device's active targets and
 * the captured log, whose exact message texts are part of what is checked.
 */
#include <cstring>
#include <functional>

#include "Runtime/Graphics/RenderTexture/Tests/RenderTextureTestSupport.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/PropertyValueLookup.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/StoredObjectForms.h"

namespace
{
TEST_F(RenderTextureTest, SizesAboveTheDeviceMaximumAreHalvedButNeverBelowFour)
{
    // The limit is lowered before Create, which is where the size is fitted: 1024 halves to 512
    // and then 256 on both sides.
    Caps().maxRenderTextureSize = 256;
    RenderTexture& square = MakeRenderTexture(1024, 1024);
    EXPECT_TRUE(square.Create());
    EXPECT_EQ(256, square.GetDescriptor().width);
    EXPECT_EQ(256, square.GetDescriptor().height);

    Caps().maxRenderTextureSize = 1024;
    // The width needs two halvings, 4096 to 2048 to 1024. The height of 4 must come through
    // unchanged, where two halvings would have left 1.
    RenderTexture& strip = MakeRenderTexture(4096, 4);
    EXPECT_TRUE(strip.Create());
    EXPECT_EQ(1024, strip.GetDescriptor().width);
    EXPECT_EQ(4, strip.GetDescriptor().height);
}

TEST_F(RenderTextureTest, CreateRefusesWhatTheDeviceCannotMakeAndKeepsTheDescription)
{
    // A case pairs the expected log text with a function that makes a default 256 by 256 texture
    // impossible to create, by changing its description, the capabilities or both.
    struct Case
    {
        const char* message;
        std::function<void(RenderTexture&)> describe;
    };
    const Case cases[] = {
        {"RenderTexture.Create failed: requested size is too large.",
         [this](RenderTexture& texture) {
             // 300 by 200 is over the limit of 256 and must be refused, unlike the power-of-two
             // sizes of the test above, which are halved to fit.
             Caps().maxRenderTextureSize = 256;
             texture.SetWidth(300);
             texture.SetHeight(200);
         }},
        {"RenderTexture.Create failed: cube maps must be power of two and width must match height",
         [](RenderTexture& texture) {
             // Both sides are powers of two, so it is only their inequality that breaks the cube
             // map rule.
             texture.SetDimension(kTexDimCube);
             texture.SetWidth(128);
             texture.SetHeight(64);
         }},
        {"RenderTexture.Create failed: width & height must be larger than 0",
         [](RenderTexture& texture) { texture.SetWidth(0); }},
        {"RenderTexture.Create failed: format unsupported - 5.",
         [this](RenderTexture& texture) {
             // The 5 in the message is this format number. The entry is not switched back on in
             // the loop, so a case added after this one would still find format 5 unsupported.
             Caps().supportsRenderTextureFormat[5] = false;
             texture.SetColorFormat(5);
         }},
    };
    for (const Case& test : cases)
    {
        RenderTexture& texture = MakeRenderTexture();
        test.describe(texture);
        // The copy is taken after the case has changed the description, so the comparison below
        // shows what Create itself did to it.
        const RenderTextureDescriptor before = texture.GetDescriptor();
        LogCapture log;
        EXPECT_FALSE(texture.Create()) << test.message;
        EXPECT_TRUE(log.HasMessage(test.message)) << test.message;
        EXPECT_FALSE(texture.IsCreated());
        EXPECT_EQ(before.width, texture.GetDescriptor().width) << test.message;
        EXPECT_EQ(before.height, texture.GetDescriptor().height) << test.message;
        // Undoes the limit of 256 set by the first case, so that later cases fail for their own
        // reason and not for their size.
        Caps().maxRenderTextureSize = 4096;
    }
}

TEST_F(RenderTextureTest, CreateCorrectsDepthAndMemorylessRequests)
{
    // Colour format 1 without a depth buffer is corrected rather than refused: Create succeeds,
    // logs the change and leaves depth format 1, the 16-bit one, in the descriptor.
    RenderTexture& depth = MakeRenderTexture();
    depth.SetColorFormat(1);
    depth.SetDepthFormat(0);
    {
        LogCapture log;
        EXPECT_TRUE(depth.Create());
        EXPECT_TRUE(log.HasMessage("Changing to a 16 bit depth buffer."));
    }
    EXPECT_EQ(1, depth.GetDescriptor().depthFormat);

    // The request is written into a copy of a new texture's descriptor and handed over whole. With
    // 4 samples, Create must drop the memoryless colour bit and still succeed.
    RenderTextureDescriptor memoryless = MakeRenderTexture().GetDescriptor();
    memoryless.antiAliasing = 4;
    memoryless.memoryless = kRTMemorylessColor;
    RenderTexture& multisampled = MakeRenderTexture();
    multisampled.SetRenderTextureDesc(memoryless);
    // Capturing starts after the description is set, so the empty log shows that Create drops the
    // bit silently, unlike the depth correction above.
    LogCapture log;
    EXPECT_TRUE(multisampled.Create());
    EXPECT_EQ(0u, multisampled.GetDescriptor().memoryless & kRTMemorylessColor);
    EXPECT_TRUE(log.GetEntries().empty());
}

TEST_F(RenderTextureTest, SampleCountsAreClampedAndCheckedOnlyWithADepthBuffer)
{
    // The device renders 2, 4 and 8 samples with its depth formats.
    for (uint64_t& counts : Caps().renderTextureSampleCounts)
        counts = (1u << 2) | (1u << 4) | (1u << 8);
    for (uint64_t& counts : Caps().depthSampleCounts)
        counts = (1u << 2) | (1u << 4) | (1u << 8);
    // 40 samples are more than the largest count the masks offer, so the surface must end up with
    // 8. A mask holds n samples as bit n, which makes 8 samples the bit 1 << 8.
    RenderTexture& withDepth = MakeRenderTexture();
    withDepth.SetAntiAliasing(40);
    ASSERT_TRUE(withDepth.Create());
    EXPECT_EQ(8, withDepth.GetColorSurface()->samples);

    // With no colour sample count supported, a check against these masks would leave nothing to
    // choose. The texture below has no depth buffer, so its 4 samples must survive.
    for (uint64_t& counts : Caps().renderTextureSampleCounts)
        counts = 0;
    RenderTexture& withoutDepth = MakeRenderTexture();
    withoutDepth.SetDepthFormat(0);
    withoutDepth.SetAntiAliasing(4);
    ASSERT_TRUE(withoutDepth.Create());
    EXPECT_EQ(4, withoutDepth.GetColorSurface()->samples);
    // A multisampled texture that is not bound as multisampled has a second surface with one
    // sample, into which the samples are resolved.
    ASSERT_NE(withoutDepth.GetResolveSurface(), nullptr);
    EXPECT_EQ(1, withoutDepth.GetResolveSurface()->samples);
}

TEST_F(RenderTextureTest, MemorySizeCountsColourFacesMipsAndDepth)
{
    RenderTexture& texture = MakeRenderTexture();
    // 256 * 256 is 65536 pixels. At 4 bytes of colour and 4 of depth each, that gives 262144 +
    // 262144 = 524288.
    EXPECT_EQ(524288u, texture.GetMemorySize());
    texture.SetDimension(kTexDimCube);
    // Six colour faces share one depth buffer: 6 * 262144 + 262144 = 1835008.
    EXPECT_EQ(1835008u, texture.GetMemorySize());
    // A mip chain adds a third of the colour bytes; a 16-bit depth buffer two bytes a pixel.
    EXPECT_EQ(262144u + 87381u + 131072u, RenderTexture::ComputeMemorySize(256, 256, 1, 0, 1, kTexDim2D, true));

    // The device's counter holds the surfaces' memory while they exist.
    const int64_t before = device.GetFrameStats().renderTextureBytes;
    // This texture has the default size and formats again, so creating it must add the same 524288
    // bytes that GetMemorySize gave for the first one, and Release must take off exactly as much.
    RenderTexture& created = MakeRenderTexture();
    ASSERT_TRUE(created.Create());
    EXPECT_EQ(before + 524288, device.GetFrameStats().renderTextureBytes);
    created.Release();
    EXPECT_EQ(before, device.GetFrameStats().renderTextureBytes);
}

TEST_F(RenderTextureTest, ClampRectCutsNegativeCornersAndLimitsToTheTexture)
{
    RenderTexture& texture = MakeRenderTexture(64, 64);
    // The negative x moves to 0. The width is over 64 whether or not the 10 columns left of the
    // edge are taken off first, so it ends at 64.
    int x = -10, y = 5, width = 100, height = 100;
    texture.ClampRect(x, y, width, height);
    EXPECT_EQ(0, x);
    EXPECT_EQ(5, y);
    EXPECT_EQ(64, width);
    // The height is limited to the texture's height, not to the 59 rows left below y = 5, so the
    // clamped rectangle can still reach past the edge.
    EXPECT_EQ(64, height);
}

TEST_F(RenderTextureTest, MipCountIsTheSurfacesFullChain)
{
    RenderTexture& texture = MakeRenderTexture();
    texture.SetMipMap(true);
    // 256 halves eight times to reach 1, which makes nine levels. The count is asked for before
    // and after Create because it must be the same with and without surfaces.
    EXPECT_EQ(9, texture.GetMipmapCount());
    ASSERT_TRUE(texture.Create());
    EXPECT_EQ(9, texture.GetMipmapCount());
    EXPECT_NE(0u, texture.GetColorSurface()->flags & kSurfaceMipmaps);
}

TEST_F(RenderTextureTest, SetActiveBindsTheTextureOrTheBackBufferAndClampsTheMip)
{
    RenderTexture& texture = MakeRenderTexture();
    texture.SetMipMap(true);
    // Level 20 is past the end of a nine-level chain and is clamped to the last one, 8. The
    // texture has not been created yet, so this call must do that too.
    RenderTexture::SetActive(&texture, 20);
    EXPECT_TRUE(texture.IsCreated());
    EXPECT_EQ(texture.GetColorSurface(), device.activeTargets.color[0]);
    EXPECT_EQ(texture.GetDepthSurface(), device.activeTargets.depth);
    EXPECT_EQ(8, device.activeTargets.mipLevel);
    EXPECT_EQ(&texture, RenderTexture::GetActive(0));
    // The viewport follows the level and not the base size: 256 >> 8 is 1.
    EXPECT_EQ((RectInt{0, 0, 1, 1}), device.viewport);

    // The back buffer is bound at level 0 whatever level is asked for, here 3.
    RenderTexture::SetActive(nullptr, 3);
    EXPECT_EQ(device.GetBackBufferColorSurface(), device.activeTargets.color[0]);
    EXPECT_EQ(device.GetBackBufferDepthSurface(), device.activeTargets.depth);
    EXPECT_EQ(0, device.activeTargets.mipLevel);
    EXPECT_EQ(nullptr, RenderTexture::GetActive(0));
}

TEST_F(RenderTextureTest, ReleasingTheActiveTextureWarnsAndRebindsTheBackBuffer)
{
    RenderTexture& texture = MakeRenderTexture();
    RenderTexture::SetActive(&texture);
    LogCapture log;
    // Release must not leave the device pointing at surfaces that are going away, so it warns and
    // binds the back buffer in their place.
    texture.Release();
    EXPECT_TRUE(log.HasMessage("Releasing render texture that is set to be RenderTexture.active!"));
    EXPECT_EQ(device.GetBackBufferColorSurface(), device.activeTargets.color[0]);
    EXPECT_FALSE(texture.IsCreated());
    EXPECT_EQ(nullptr, RenderTexture::FindSurfaceOwner(texture.GetColorSurface()));

    // A texture bound only as depth.
    RenderTexture& depthOnly = MakeRenderTexture();
    ASSERT_TRUE(depthOnly.Create());
    // SetActive would bind the colour surface as well. Going through SetActiveSurfaces with a null
    // colour leaves depth as the texture's only link to the active targets, which has a warning of
    // its own.
    const RenderSurfaceHandle colors[1] = {nullptr};
    RenderTexture::SetActiveSurfaces(1, colors, depthOnly.GetDepthSurface(), nullptr, 0, -1, 0, 0);
    log.Clear();
    depthOnly.Release();
    EXPECT_TRUE(log.HasMessage("Releasing render texture that has a target bound as an active depth surface!"));
}

TEST_F(RenderTextureTest, DescriptionSettersCheckTheirValuesAndRefuseCreatedTextures)
{
    // The first half uses a texture without surfaces, so the setters get as far as checking the
    // value instead of refusing the call outright.
    RenderTexture& loose = MakeRenderTexture();
    {
        LogCapture log;
        loose.SetAntiAliasing(0);
        EXPECT_TRUE(log.HasMessage("Invalid antiAliasing value (must be at least 1)"));
        // The texture has to be a cube before the calls below, since binding the multisampled
        // surface is refused for that type.
        loose.SetDimension(kTexDimCube);
        loose.SetBindMS(false);
        loose.SetBindMS(true);
        EXPECT_TRUE(log.HasMessage("Invalid operation for this texture type"));
        loose.SetColorFormat(28);
        EXPECT_TRUE(log.HasMessage("Invalid RenderTextureFormat!"));
        loose.SetDepthFormat(3);
        EXPECT_TRUE(log.HasMessage("Invalid DepthBufferFormat!"));
        loose.SetDimension(7);
        EXPECT_TRUE(log.HasMessage("Setting unsupported RenderTexture dimension 7 (only 2D, Cube, 3D, 2DArray, "
                                   "CubeArray are supported)"));
    }

    struct Case
    {
        const char* message;
        std::function<void(RenderTexture&)> set;
    };
    // A setter given the value it already holds logs nothing, as the end of this test shows, so
    // each case has to ask for something the new texture does not have.
    const Case cases[] = {
        {"Setting width of already created render texture is not supported!", [](RenderTexture& t) { t.SetWidth(8); }},
        {"Setting height of already created render texture is not supported!", [](RenderTexture& t) { t.SetHeight(8); }},
        {"Setting anti-aliasing of already created render texture is not supported!",
         [](RenderTexture& t) { t.SetAntiAliasing(2); }},
        {"Setting volume depth of already created render texture is not supported!",
         [](RenderTexture& t) { t.SetVolumeDepth(2); }},
        {"Setting dimension of already created render texture is not supported!",
         [](RenderTexture& t) { t.SetDimension(kTexDim3D); }},
        {"Setting color format of already created render texture is not supported!",
         [](RenderTexture& t) { t.SetColorFormat(2); }},
        {"Setting depth format of already created render texture is not supported!",
         [](RenderTexture& t) { t.SetDepthFormat(1); }},
        {"Setting mipmap mode of already created render texture is not supported!",
         [](RenderTexture& t) { t.SetMipMap(true); }},
        {"Setting mipmap generation of already created render texture is not supported!",
         [](RenderTexture& t) { t.SetAutoGenerateMips(false); }},
        {"Setting sRGB mode of already created render texture is not supported!",
         [](RenderTexture& t) { t.SetSRGB(true); }},
        {"Setting dynamic scaling of already created render texture is not supported!",
         [](RenderTexture& t) { t.SetUseDynamicScale(true); }},
        {"Setting bind as Texture2DMS of already created render texture is not supported!",
         [](RenderTexture& t) { t.SetBindMS(true); }},
        {"Setting render texture desc of already created render texture is not supported!",
         [](RenderTexture& t) { t.SetRenderTextureDesc(RenderTextureDescriptor()); }},
    };
    RenderTexture& created = MakeRenderTexture();
    ASSERT_TRUE(created.Create());
    const RenderTextureDescriptor before = created.GetDescriptor();
    for (const Case& test : cases)
    {
        LogCapture log;
        test.set(created);
        // Exactly one entry is allowed: a refused setter must not go on to log about the value as
        // well. The entry also has to carry the texture's instance ID.
        ASSERT_EQ(1u, log.GetEntries().size()) << test.message;
        EXPECT_EQ(test.message, log.GetEntries()[0].message);
        EXPECT_EQ(created.GetInstanceID(), log.GetEntries()[0].instanceID);
    }
    // Comparing the whole descriptor byte by byte catches a field that changed although its setter
    // reported a refusal, whichever field it is.
    EXPECT_EQ(0, std::memcmp(&before, &created.GetDescriptor(), sizeof(before)));
    // An unchanged value is no change.
    LogCapture log;
    created.SetAntiAliasing(1);
    created.SetSRGB(false);
    EXPECT_TRUE(log.GetEntries().empty());
}

TEST_F(RenderTextureTest, GenerateMipsNamesWhatIsMissing)
{
    RenderTexture& texture = MakeRenderTexture();
    LogCapture log;
    // The three refusals are reached in turn: no surfaces yet, surfaces without mip maps, then mip
    // maps that the texture generates by itself.
    texture.GenerateMips();
    EXPECT_TRUE(log.HasMessage("RenderTexture.GenerateMips failed: render texture is not rendered into yet, or does "
                               "not have a color surface."));
    texture.Create();
    texture.GenerateMips();
    EXPECT_TRUE(log.HasMessage(
        "RenderTexture.GenerateMips failed: render texture does not have mip maps (set useMipMap to true)."));
    // A new texture is needed because the mipmap mode of the first one can't be changed once it is
    // created. Automatic generation is on unless switched off, so setting the mip maps is enough.
    RenderTexture& automatic = MakeRenderTexture();
    automatic.SetMipMap(true);
    automatic.Create();
    automatic.GenerateMips();
    EXPECT_TRUE(log.HasMessage("RenderTexture.GenerateMips failed:  mipmaps for this render texture are generated "
                               "automatically (set autoGenerateMips to false to disable that behavior)."));
}

TEST_F(RenderTextureTest, StoredFormRoundTripsInStreamAndConvertingReads)
{
    RenderTexture& source = MakeRenderTexture(320, 200);
    source.SetAntiAliasing(4);
    source.SetColorFormat(2);
    source.SetDepthFormat(1);
    source.SetMipMap(true);
    source.SetAutoGenerateMips(false);
    source.SetSRGB(true);
    source.SetUseDynamicScale(true);
    source.SetDimension(kTexDim2DArray);
    source.SetVolumeDepth(3);
    source.GetSettings().m_FilterMode = 2;
    // Storing comes after the last setter and the filter mode, so the stored bytes hold the whole
    // description checked below.
    const StoredForm stored = StoreObject(source);

    // The same bytes are read twice, by the direct stream read and by the converting read. The
    // stream read must also consume exactly the stored size, so a field skipped or read twice
    // shows up.
    for (bool converting : {false, true})
    {
        RenderTexture& read = Make<RenderTexture>();
        if (converting)
            ConvertingReadObject(stored, read);
        else
            EXPECT_EQ(stored.bytes.size(), StreamReadObject(stored, read));
        const RenderTextureDescriptor& d = read.GetDescriptor();
        EXPECT_EQ(320, d.width);
        EXPECT_EQ(200, d.height);
        EXPECT_EQ(4, d.antiAliasing);
        EXPECT_EQ(2, d.colorFormat);
        EXPECT_EQ(1, d.depthFormat);
        // The vertical flip flag was not set above, so it is a default that has to survive the
        // trip. The flag for automatic mip generation must be missing, because it was switched
        // off.
        EXPECT_EQ(kRTFlagMipMap | kRTFlagSRGB | kRTFlagUseDynamicScale | kRTFlagAllowVerticalFlip, d.flags);
        EXPECT_EQ(kTexDim2DArray, d.dimension);
        EXPECT_EQ(3, d.volumeDepth);
        EXPECT_EQ(2, read.GetSettings().m_FilterMode);
    }
}

// A texture that binds its multisampled surface reaches a multisampled
// sampler through a sheet; a plain one on that sampler is refused.
TEST_F(RenderTextureTest, AMultisampledTextureOfASheetBindsToAMultisampledSampler)
{
    const int id = FastPropertyName::GetID("_MultisampledSource");
    for (bool bindMS : {true, false})
    {
        SCOPED_TRACE(bindMS ? "bound multisampled" : "resolved");
        // Each pass makes its own texture, as the multisampled binding can't be switched after
        // Create. Both have 4 samples and differ only in which surface is bound.
        RenderTexture& texture = MakeRenderTexture(64, 64);
        texture.SetAntiAliasing(4);
        texture.SetBindMS(bindMS);
        ASSERT_TRUE(texture.Create());
        ShaderPropertySheet sheet(kMemTest);
        sheet.AssignTexture(TexturePropertyName(id), &texture);
        // The value found through the sheet records whether the texture binds multisampled;
        // PrepareTextureBinding then compares that with what the sampler wants.
        const TextureBindingValue value = FindTextureBinding(&sheet, nullptr, id, kTexDim2D, false);
        EXPECT_EQ(value.multisampled, bindMS ? 1 : 0);
        LogCapture log;
        GpuProgramTextureRecord binding = {};
        PrepareTextureBinding(value, 0, 0, true, binding);
        // When the kinds match, the record gets the texture's own ID and nothing is logged. When
        // they don't, it must get some other ID and a message must be logged.
        EXPECT_EQ(binding.texture == texture.GetTextureID(), bindMS);
        EXPECT_EQ(log.GetEntries().empty(), bindMS);
    }
}

TEST_F(RenderTextureTest, DestroyingATextureTakesItOffTheListAndFreesItsSurfaces)
{
    const size_t before = RenderTexture::GetLiveCount();
    // The object is produced directly instead of through the fixture's helper because this test
    // destroys it itself.
    RenderTexture* texture = static_cast<RenderTexture*>(Object::ProduceObject(
        RenderTexture::s_ClassTypeRecord, &RenderTexture::s_ClassTypeRecord, 0, kMemTexture, kCreateObjectDefault));
    texture->AwakeAfterLoad(kAwakeAfterScriptCreation);
    ASSERT_TRUE(texture->Create());
    // The handle is kept aside, since the texture can't be asked for it after being destroyed.
    const RenderSurfaceHandle color = texture->GetColorSurface();
    EXPECT_EQ(texture, RenderTexture::FindSurfaceOwner(color));
    DestroyAndFreeObject(texture);
    EXPECT_EQ(before, RenderTexture::GetLiveCount());
    EXPECT_EQ(nullptr, RenderTexture::FindSurfaceOwner(color));
    // ReleaseAll walks the list without the destroyed texture.
    RenderTexture& other = MakeRenderTexture();
    ASSERT_TRUE(other.Create());
    RenderTexture::ReleaseAll();
    EXPECT_FALSE(other.IsCreated());
}
}  // namespace
