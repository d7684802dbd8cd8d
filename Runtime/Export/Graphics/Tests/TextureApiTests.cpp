// FenraEngine.Texture2D, RenderTexture and its descriptor over their internal
// calls: constructor defaults, the mip arithmetic of SetPixels, the depth
// table, descriptor validation and the pool's requests, the render-texture
// constructor's colour space, and a script-made texture read back on llvmpipe
// (directly and from the render thread).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Orrery/InternalCall.h"
#include "Runtime/Export/Core/Tests/ManagedApiTestSupport.h"
#include "Runtime/Export/Graphics/Texture.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/Tests/TextureObjectsThroughTheDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Tests/ScopedColorSpace.h"
#include "Tests/Support/FakeGfxDevice.h"
#include "Tests/Support/LogCapture.h"

namespace export_test
{
namespace
{
using FenraEngine::Color;
using FenraEngine::RenderTextureDescriptor;
using FenraEngine::RenderTextureFormat;

// Every render-texture format supported, the pool made.
class ManagedTextureTest : public ManagedApiTest
{
protected:
    // The base fixture comes up first and the pool last, once the device capabilities have the
    // values the tests rely on.
    void SetUp() override
    {
        ManagedApiTest::SetUp();
        // A copy of the whole structure, taken before the writes below. The caps are shared state
        // behind a reference, so without the copy the changed values would leak into later tests.
        m_SavedCaps = GetGraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.npotSupport = 2;
        caps.maxRenderTextureSize = 4096;
        caps.npotSupportRT = 2;
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = true;
        InitializeRenderBufferManager();
    }
    // Undoes SetUp in reverse. The active target is cleared first because a test may leave its
    // texture active, then the kept textures go, then the pool, the caps and the base fixture.
    void TearDown() override
    {
        ::RenderTexture::SetActive(nullptr);
        // Only textures passed to Keep are destroyed here. Temporaries belong to the pool, so the
        // tests give them back with ReleaseTemporary instead.
        for (FenraEngine::Object* texture : m_Textures)
            FenraEngine::Object::DestroyImmediate(texture);
        CleanupRenderBufferManager();
        GetGraphicsCaps() = m_SavedCaps;
        ManagedApiTest::TearDown();
    }
    // Hands the texture to TearDown for destruction and returns the same pointer with its own
    // type, so the call can wrap the expression that makes the object. A test must not destroy a
    // kept texture itself.
    template<class T>
    T* Keep(T* texture)
    {
        m_Textures.push_back(texture);
        return texture;
    }
    // The depth is given in bits, as Construct takes it, not as an index into the depth table.
    FenraEngine::RenderTexture* NewRenderTexture(int width, int height, int depth)
    {
        auto* texture = orrery::New<FenraEngine::RenderTexture>();
        texture->Construct(width, height, depth);
        return Keep(texture);
    }
    // A descriptor that passes validation for a positive size and 1, 2, 4 or 8 samples. Fields not
    // named here stay zero, which makes the depth index 0, a valid table entry. A test then spoils
    // just the field it is about.
    static RenderTextureDescriptor Descriptor(int width, int height, int samples)
    {
        RenderTextureDescriptor desc{};
        desc.width = width;
        desc.height = height;
        desc.msaaSamples = samples;
        desc.volumeDepth = 1;
        desc.colorFormat = int32_t(RenderTextureFormat::ARGB32);
        desc.dimension = 2;
        desc.shadowSamplingMode = 2;
        desc.flags = RenderTextureDescriptor::kFlagAutoGenerateMips | RenderTextureDescriptor::kFlagAllowVerticalFlip;
        return desc;
    }

    // As a member it is constructed before SetUp and destroyed after TearDown, so the device is
    // there for as long as textures are made and destroyed.
    FakeGfxDevice m_Device;
    GraphicsCaps m_SavedCaps;
    std::vector<FenraEngine::Object*> m_Textures;
};

// Only the size is passed, so the format, mip and colour space checks pin the default arguments.
TEST_F(ManagedTextureTest, TheTwoArgumentTextureIsAnSRGBRGBA32WithMipMaps)
{
    auto* texture = Keep(orrery::New<FenraEngine::Texture2D>());
    texture->Construct(16, 8);
    ::Texture2D& native = *ScriptingObjectGetNative<::Texture2D>(texture);
    EXPECT_EQ(native.GetTextureFormat(), 4);
    EXPECT_GT(native.GetMipmapCount(), 1);
    EXPECT_EQ(native.GetStoredColorSpace(), 1);
    EXPECT_EQ(texture->get_width(), 16);
    // The texel size is the reciprocal of the size. One eighth has an exact float value, so plain
    // equality works.
    EXPECT_EQ(texture->get_texelSize().y, 1.0f / 8);
    // A plain texture inherits the setter that raises for whatever value it is given.
    EXPECT_EQ(RaisedMessage([&] { texture->set_width(4); }), "Exception: Only a render texture's width and height can be set.");
}

// The caller names only the level, and the block size is worked out from the texture's size. A 20
// x 6 texture has a level 3 of 2 x 1, hence the two colours.
TEST_F(ManagedTextureTest, SetPixelsOfAMipLevelWritesThatLevelsWholeSize)
{
    auto* texture = Keep(orrery::New<FenraEngine::Texture2D>());
    texture->Construct(20, 6, FenraEngine::TextureFormat::RGBA32, true);
    auto* colors = orrery::ArrayOf<Color>::New(2);
    (*colors)[0] = Color(1, 0, 0, 1);
    (*colors)[1] = Color(0, 1, 0, 1);
    // Starts after the construction, so an entry in the log can only come from SetPixels.
    LogCapture log;
    texture->SetPixels(colors, 3);  // 20 >> 3 = 2, 6 >> 3 = 0 taken as 1
    EXPECT_TRUE(log.GetEntries().empty());
    ColorRGBAf written[2];
    // Reads the same 2 x 1 block of level 3 through the native object, so a write to another level
    // or with another width would show.
    ASSERT_TRUE(ScriptingObjectGetNative<::Texture2D>(texture)->GetPixels(0, 0, 2, 1, 3, written, 0));
    EXPECT_EQ(written[0].r, 1.0f);
    EXPECT_EQ(written[1].g, 1.0f);
}

// The wrappers do not check readability themselves. The exception comes out of the internal calls,
// and these cases show that it reaches the script caller with the same text each time.
TEST_F(ManagedTextureTest, PixelCallsOnATextureThatIsNotReadableRaise)
{
    auto* texture = Keep(orrery::New<FenraEngine::Texture2D>());
    texture->Construct(4, 4);
    texture->set_name(orrery::String::New("Sky"));
    // The second argument gives up the readable copy. The name is set beforehand because the
    // message quotes it.
    texture->Apply(false, true);
    const std::string refused = "FenraException: Texture 'Sky' is not readable, the texture memory can not be "
                                "accessed from scripts. You can make the texture readable in the Texture Import "
                                "Settings.";
    EXPECT_EQ(RaisedMessage([&] { texture->SetPixel(0, 0, Color(1, 1, 1, 1)); }), refused);
    EXPECT_EQ(RaisedMessage([&] { texture->GetPixelBilinear(0.5f, 0.5f); }), refused);
    // Sixteen colours fill the 4 x 4 level exactly, so the array's length cannot be the reason for
    // the refusal.
    EXPECT_EQ(RaisedMessage([&] { texture->SetPixels(orrery::ArrayOf<Color>::New(16)); }), refused);
    EXPECT_EQ(RaisedMessage([&] { FenraEngine::ImageConversion::EncodeToPNG(texture); }), refused);
}

TEST_F(ManagedTextureTest, DepthBitsMapToTheThreeEntryTable)
{
    // Besides the exact depths there are values between and outside them: 15 gives the 16-bit
    // entry, 17 already moves up to the 24-bit one, 30 stays at the last entry and -1 falls to the
    // first.
    const struct
    {
        int bits;
        int index;
    } cases[] = {{24, 2}, {16, 1}, {0, 0}, {15, 1}, {30, 2}, {-1, 0}, {17, 2}};
    for (const auto& c : cases)
    {
        RenderTextureDescriptor desc = Descriptor(8, 8, 1);
        desc.set_depthBufferBits(c.bits);
        EXPECT_EQ(desc.depthBufferBitsIndex, c.index) << c.bits;
        // The getter returns the bits of the chosen entry, not the value that was set: 17 goes in
        // and the entry at index 2 comes out.
        EXPECT_EQ(desc.get_depthBufferBits(), RenderTextureDescriptor::kDepthBits[c.index]);
        // The native setter takes bits too.
        FenraEngine::RenderTexture* texture = NewRenderTexture(8, 8, c.bits);
        // The descriptor's setter and the native one convert separately, so both are held to the
        // same table.
        EXPECT_EQ(ScriptingObjectGetNative<::RenderTexture>(texture)->GetDescriptor().depthFormat, c.index) << c.bits;
    }
}

TEST_F(ManagedTextureTest, TheConstructorTakesTheSizeTheDefaultFormatAndTheProjectsColourSpace)
{
    for (ColorSpace space : {kGammaColorSpace, kLinearColorSpace})
    {
        // Has to be in place before the texture is made, because Construct reads the active colour
        // space once and stores the result as a flag.
        ScopedColorSpace colorSpace(space);
        FenraEngine::RenderTexture* texture = NewRenderTexture(64, 32, 16);
        const ::RenderTextureDescriptor& desc = ScriptingObjectGetNative<::RenderTexture>(texture)->GetDescriptor();
        EXPECT_EQ(texture->get_width(), 64);
        EXPECT_EQ(texture->get_height(), 32);
        EXPECT_EQ(desc.depthFormat, 1);
        EXPECT_EQ((desc.flags & kRTFlagSRGB) != 0, space == kLinearColorSpace);
        EXPECT_EQ(desc.flags & kRTFlagCreatedByScript, uint32_t(kRTFlagCreatedByScript));
        // Still accepted here, since nothing has created the texture on the device yet.
        texture->set_format(RenderTextureFormat::ARGBHalf);
        EXPECT_EQ(texture->get_format(), RenderTextureFormat::ARGBHalf);
    }
}

TEST_F(ManagedTextureTest, ACreatedRenderTextureRefusesEveryDescriptionSetter)
{
    FenraEngine::RenderTexture* texture = NewRenderTexture(16, 16, 0);
    // Making the texture active is what creates it. Until then the setters below would succeed.
    FenraEngine::RenderTexture::set_active(texture);
    ASSERT_TRUE(ScriptingObjectGetNative<::RenderTexture>(texture)->IsCreated());
    const auto createdFormat = texture->get_format();  // the default format resolved at creation
    LogCapture log;
    texture->set_width(32);
    texture->set_height(32);
    texture->set_format(RenderTextureFormat::ARGBHalf);
    texture->set_depth(24);
    // Bound by its signature, so the test reaches the native setter directly instead of through a
    // wrapper method.
    orrery::InternalCall<void(FenraEngine::RenderTexture*, int32_t)> setSRGB(
        "FenraEngine.RenderTexture::Internal_SetSRGBReadWrite(FenraEngine.RenderTexture,System.Boolean)");
    setSRGB(texture, 1);
    // A refused setter logs a message and returns; it does not raise. The five names match the
    // five calls above.
    for (const char* what : {"width", "height", "color format", "depth format", "sRGB mode"})
        EXPECT_TRUE(log.HasMessage(std::string("Setting ") + what +
                                   " of already created render texture is not supported!"))
            << what;
    EXPECT_EQ(texture->get_width(), 16);
    EXPECT_EQ(texture->get_format(), createdFormat);
}

TEST_F(ManagedTextureTest, TemporariesAreAskedForWithTheDescriptorsFlagsAndComeBack)
{
    ScopedColorSpace linear(kLinearColorSpace);
    FenraEngine::RenderTexture* temporary =
        FenraEngine::RenderTexture::GetTemporary(256, 256, 24, RenderTextureFormat::Default);
    ASSERT_NE(temporary, nullptr);
    const ::RenderTextureDescriptor& desc = ScriptingObjectGetNative<::RenderTexture>(temporary)->GetDescriptor();
    EXPECT_EQ(desc.depthFormat, 2);
    // 0x86 | 0x20 is 0xA6, the mask itself, so all four masked bits must be set. Bits outside the
    // mask are not compared.
    EXPECT_EQ(desc.flags & 0xA6u, 0x86u | 0x20u);
    EXPECT_EQ(desc.width, 256);
    FenraEngine::RenderTexture::ReleaseTemporary(temporary);
    // The second request has the same size, depth and format as the first. The pointers are
    // compared, so the very same script object must come back.
    EXPECT_EQ(FenraEngine::RenderTexture::GetTemporary(256, 256, 24, RenderTextureFormat::Default), temporary)
        << "the pool hands the free texture out again";
    FenraEngine::RenderTexture::ReleaseTemporary(temporary);
}

TEST_F(ManagedTextureTest, DescriptorsThePoolCannotServeAreRefusedBeforeAnyNativeCall)
{
    // Each row spoils one field of an otherwise valid descriptor, so only that field can cause the
    // refusal.
    const struct
    {
        RenderTextureDescriptor desc;
        const char* parameter;
    } refused[] = {
        {Descriptor(0, 8, 1), "desc.width"},       {Descriptor(8, -2, 1), "desc.height"},
        {Descriptor(8, 8, 3), "desc.msaaSamples"}, {Descriptor(8, 8, 0), "desc.msaaSamples"},
    };
    // The exception type is compared, and the parameter name labels a failing row.
    for (const auto& c : refused)
        EXPECT_NE(RaisedMessage([&] { FenraEngine::RenderTexture::GetTemporary(c.desc); })
                      .find(std::string("ArgumentException: ")),
                  std::string::npos)
            << c.parameter;
    // The helper always fills in a depth of one, so this field is changed by hand. Here the
    // message must name the parameter.
    RenderTextureDescriptor noVolume = Descriptor(8, 8, 1);
    noVolume.volumeDepth = 0;
    EXPECT_NE(RaisedMessage([&] { FenraEngine::RenderTexture::GetTemporary(noVolume); }).find("desc.volumeDepth"),
              std::string::npos);

    // Eight is the highest sample count validation accepts, and it must arrive in the native
    // descriptor unchanged.
    FenraEngine::RenderTexture* eightSamples = FenraEngine::RenderTexture::GetTemporary(Descriptor(8, 8, 8));
    ASSERT_NE(eightSamples, nullptr);
    EXPECT_EQ(ScriptingObjectGetNative<::RenderTexture>(eightSamples)->GetDescriptor().antiAliasing, 8);
    FenraEngine::RenderTexture::ReleaseTemporary(eightSamples);
}

// A texture made, filled and applied by script, read back from the GPU.
class ScriptTextureThroughTheDevice : public TextureObjectsThroughTheDevice
{
protected:
    // The device comes up before the scripting side, and TearDown takes them down in the opposite
    // order.
    void SetUp() override
    {
        TextureObjectsThroughTheDevice::SetUp();
        m_Api = std::make_unique<ScopedManagedApi>();
    }
    void TearDown() override
    {
        m_Api.reset();
        TextureObjectsThroughTheDevice::TearDown();
    }

    // Held by pointer so that TearDown can end it before the base fixture takes the device down; a
    // plain member would live until after that.
    std::unique_ptr<ScopedManagedApi> m_Api;
};

TEST_F(ScriptTextureThroughTheDevice, AScriptMadeTextureReadsBackItsTexels)
{
    auto* texture = orrery::New<FenraEngine::Texture2D>();
    // No mip levels, and linear data.
    texture->Construct(2, 2, FenraEngine::TextureFormat::RGBA32, false, true);
    auto* colors = orrery::ArrayOf<Color>::New(4);
    (*colors)[0] = Color(1, 0, 0, 1);
    (*colors)[1] = Color(0, 1, 0, 1);
    (*colors)[2] = Color(0, 0, 1, 1);
    (*colors)[3] = Color(1, 1, 1, 0);
    texture->SetPixels(colors);
    // Replaces the fourth colour, at index 1 * 2 + 1 = 3, so white with zero alpha becomes opaque
    // magenta. The last four expected bytes, 255, 0, 255, 255, show that the later write wins.
    texture->SetPixel(1, 1, Color(1, 0, 1, 1));
    // The pixel calls change the texture's own copy; this sends it to the device, where the read
    // below looks.
    texture->Apply();
    const ::Texture2D& native = *ScriptingObjectGetNative<::Texture2D>(texture);
    EXPECT_EQ(ReadTexture(device->GetNativeTexturePointer(native.GetTextureID()), 2, 2, -1, -1),
              (std::vector<uint8_t>{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 0, 255, 255}));
    // This fixture keeps no list of textures, so the test destroys its own while the scripting
    // side is still up.
    FenraEngine::Object::DestroyImmediate(texture);
}
}
}
