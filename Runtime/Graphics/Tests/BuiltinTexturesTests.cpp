/*
 * Checks the built-in textures in three ways: their pixels against formulas worked out again here,
 * their format and presence when the device lacks a capability, and the global names and
 * default-texture tables they are bound to. The fixture sets the device caps, a test may change
 * them, and only then does it call InitializeBuiltinTextures. Pixel checks find a texture by name
 * among the live objects and read its CPU copy, while binding checks read the records held by the
 * fake device. The destructor destroys the set, so the next test starts without it. The last test
 * stands alone and covers a texture bound to a property of another dimension.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Graphics/LightAttenuation.h"
#include "Runtime/Shaders/Materials/TexturePropertyDimensionCheck.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/GfxDevice/DefaultTextures.h"
#include "Runtime/Graphics/Tests/TextureTestSupport.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Graphics/TextureImageData.h"
#include "Runtime/GfxDevice/ShaderTextureEntry.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// The built-in set on a device with volumes and both array kinds; every
// texture it made is destroyed afterwards.
class BuiltinTexturesTest : public TextureTest
{
protected:
    BuiltinTexturesTest()
    {
        // Set before InitializeBuiltinTextures, which decides from the caps what to create and in
        // which format. A test that takes a cap away has to do so before that call too.
        Caps().has3DTextures = true;
        Caps().shaderCaps |= kGfxCaps2DArrays | kGfxCapsCubeArrays;
        Caps().maxTextureArraySlices = 64;
    }
    ~BuiltinTexturesTest() override { CleanupAndDestroy(); }

    // Gathers the objects first, because CleanupBuiltinTextures empties the tables that
    // GetDefaultTexture reads. The cube array is added by hand, which relies on the class listing
    // not returning it: an object in the list twice would be destroyed twice. A second call finds
    // nothing left, so a test may clean up before the destructor does.
    void CleanupAndDestroy()
    {
        std::vector<Object*> made;
        for (int id : LiveTextureIDs())
            made.push_back(Object::FindLiveObject(id));
        if (Texture* cubeArray = GetDefaultTexture(kTexDimCubeArray))
            made.push_back(cubeArray);
        CleanupBuiltinTextures();
        for (Object* object : made)
            DestroyAndFreeObject(object);
    }

    static std::vector<int> LiveTextureIDs()
    {
        dynamic_array<int> ids(kMemTest);
        Object::FindInstanceIDsOfClass(Texture::s_ClassTypeRecord, ids, true);
        return std::vector<int>(ids.begin(), ids.end());
    }
    static Texture* Find(const char* name)
    {
        for (int id : LiveTextureIDs())
        {
            auto* texture = static_cast<Texture*>(Object::FindLiveObject(id));
            if (std::string(texture->GetName()) == name)
                return texture;
        }
        return nullptr;
    }
    // Returns the texture's own memory, valid until the texture is destroyed. Volumes are told
    // apart at run time; anything else is taken to be a Texture2D and gives its first image. A
    // missing name fails the test and gives null.
    static const uint8_t* Pixels(const char* name)
    {
        Texture* texture = Find(name);
        EXPECT_NE(texture, nullptr) << name;
        if (texture == nullptr)
            return nullptr;
        if (auto* volume = dynamic_cast<Texture3D*>(texture))
            return volume->GetData();
        return const_cast<TextureImageData*>(static_cast<Texture2D*>(texture)->GetImageData())->GetImageData(0);
    }
    static uint16_t Texel16(const char* name, int index)
    {
        return reinterpret_cast<const uint16_t*>(Pixels(name))[index];
    }
    const BuiltinTextureRecord& Global(const char* name)
    {
        int index = 0;
        EXPECT_TRUE(FindBuiltinTexture(name, &index)) << name;
        return device.GetBuiltinParamValues().textures[index];
    }
};

float NHxRoughness(int x, int y)
{
    // The column holds the fourth power of the cosine, so the fourth root gets it back. Half of
    // the columns thus cover the narrow range from about 0.84 to 1, where the highlight changes
    // fastest.
    const double nh = std::pow(x / 255.0, 0.25);
    const double r = y / 63.5;
    // Turns the row into a specular exponent: row 0 gives about 3 million, a very tight highlight,
    // and row 63 about 1.1. The 0.03 keeps the logarithm finite, and the sum is 0.998 at most, so
    // p is never 0.
    const double p = std::log2((1.0 - r) * 0.968 + 0.03);
    const double n = (10.0 / p) * (10.0 / p) * 0.25;
    double v = std::pow(nh, n) * ((n + 2.0) / (2.0 * M_PI)) / 445.72195;
    v = std::fmin(std::fmax(v, 0.0), 1.0);
    // The sRGB encoding curve, with its linear part near black.
    v = v <= 0.0031308 ? v * 12.92 : v < 1.0 ? 1.055 * std::pow(v, 1.0 / 2.4) - 0.055 : 1.0;
    // In the last column nh is 1, so the power is 1 whatever the exponent, and smooth rows would
    // stay clamped at 1. This fades them out instead: row 0 gives 0, and row 2, with r = 0.0315,
    // gives 0.63.
    if (x == 255 && r <= 0.05)
        v *= r / 0.05;
    return float(v);
}

// The first rotations the process's generator gives, as stored bytes.
std::vector<uint8_t> FirstRotationPixels(int count)
{
    uint32_t x = 0, y = 1, z = 0x6C078966u, w = 0x714ACB3Fu;
    std::vector<uint8_t> bytes;
    auto toByte = [](double value) { return uint8_t(std::fmin(std::fmax(value, 0.0), 1.0) * 255.0 + 0.5); };
    for (int i = 0; i < count; ++i)
    {
        // One step of the xorshift128 generator, from a fixed state, so the sequence is the same
        // each time. The low 23 bits divided by 2^23 give a fraction from 0 up to but not
        // including 1, which becomes an angle within a full turn.
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        const float angle = float(w & 0x7FFFFF) / 8388608.0f * 2.0f * float(M_PI);
        const float c = std::cos(angle), s = std::sin(angle);
        const uint8_t r = toByte(c * 0.5f + 0.5f);
        // The 2 x 2 rotation matrix cos, -sin, sin, cos, moved from -1..1 to 0..1. An angle of 0
        // gives the bytes 255, 128, 128, 255.
        bytes.insert(bytes.end(), {r, toByte(0.5f - s * 0.5f), toByte(s * 0.5f + 0.5f), r});
    }
    return bytes;
}

TEST_F(BuiltinTexturesTest, TexturesHoldThePixelsOfTheirFormulas)
{
    // A test added above this one must not initialise the set in the same process, or the
    // rotations compared below would already have been drawn.
    InitializeBuiltinTextures();

    const uint8_t* ramp = Pixels("FenraGrayscaleRamp");
    for (int channel = 0; channel < 4; ++channel)
        EXPECT_EQ(ramp[(1 * 256 + 200) * 4 + channel], 200);
    EXPECT_EQ(Pixels("FenraHalo")[32 * 64 + 32], 255);
    EXPECT_EQ(Pixels("FenraHalo")[0], 0);
    EXPECT_EQ(Texel16("FenraAttenuation", 0), 65535);
    EXPECT_EQ(Texel16("FenraAttenuation", 1023), 0);
    // Texel i samples the curve at i / 1024 and is rounded to the nearest 16-bit step.
    EXPECT_EQ(Texel16("FenraAttenuation", 700), uint16_t(LightAttenuation(700.0f / 1024.0f) * 65535.0f + 0.5f));

    // Layer i is rows 4i..4i+3 of the 2D mask and slice i of the volume.
    for (const char* mask : {"FenraDitherMask2D", "FenraDitherMask3D"})
    {
        const uint8_t* layers = Pixels(mask);
        for (int p = 0; p < 16; ++p)
        {
            EXPECT_EQ(layers[1 * 16 + p], p == 0 ? 255 : 0) << mask << " layer 1 pixel " << p;
            EXPECT_EQ(layers[14 * 16 + p], p == 0 ? 0 : 255) << mask << " layer 14 pixel " << p;
        }
    }

    for (auto [x, y] : {std::pair{0, 0}, {128, 32}, {255, 0}, {255, 2}, {200, 63}, {64, 10}})
        EXPECT_EQ(Texel16("FenraNHxRoughness", y * 256 + x), uint16_t(NHxRoughness(x, y) * 65535.0f + 0.5f))
            << x << ", " << y;

    // The process's first initialisation draws the generator's first 256 rotations.
    const std::vector<uint8_t> rotations = FirstRotationPixels(256);
    const uint8_t* stored = Pixels("FenraRandomRotation");
    EXPECT_EQ(std::vector<uint8_t>(stored, stored + 16), std::vector<uint8_t>(rotations.begin(), rotations.begin() + 16));

    const uint8_t* normal = Pixels("FenraNormalMap");
    EXPECT_EQ(std::vector<uint8_t>(normal, normal + 4), (std::vector<uint8_t>{127, 127, 255, 255}));
    EXPECT_EQ(GetWhiteTexture()->GetStoredColorSpace(), 1);
    EXPECT_EQ(Find("FenraNormalMap")->GetStoredColorSpace(), 0);
    // 125 and 61 differ in a single bit, 64, which the cube texture lacks.
    EXPECT_EQ(GetWhiteTexture()->GetHideFlags(), 125u);
    EXPECT_EQ(GetBlackCubeTexture()->GetHideFlags(), 61u);
    EXPECT_TRUE(static_cast<Texture2D*>(Find("FenraRed"))->HasMipMap());
    EXPECT_FALSE(GetWhiteTexture()->HasMipMap());
    EXPECT_EQ(GetHaloTexture()->GetSettings().m_WrapU, kTexWrapClamp);
    EXPECT_EQ(Find("FenraDitherMask2D")->GetSettings().m_FilterMode, kTexFilterPoint);
    EXPECT_EQ(device.uploads.count(GetWhiteTexture()->GetTextureID()), 1u);
}

TEST_F(BuiltinTexturesTest, WithoutSixteenBitAlphaTheLookupsAreEightBit)
{
    // Without the 16-bit format both lookup tables keep their layout and formulas but are rounded
    // to 255 steps instead of 65535.
    Caps().supportsTextureFormat[kTexFormatAlpha16] = false;
    InitializeBuiltinTextures();

    EXPECT_EQ(GetAttenuationTexture()->GetTextureFormat(), kTexFormatAlpha8);
    EXPECT_EQ(Pixels("FenraAttenuation")[0], 255);
    EXPECT_EQ(Pixels("FenraAttenuation")[1023], 0);
    EXPECT_EQ(Pixels("FenraAttenuation")[300], uint8_t(LightAttenuation(300.0f / 1024.0f) * 255.0f + 0.5f));
    EXPECT_EQ(static_cast<Texture2D*>(Find("FenraNHxRoughness"))->GetTextureFormat(), kTexFormatAlpha8);
    for (auto [x, y] : {std::pair{0, 0}, {128, 32}, {255, 1}})
        EXPECT_EQ(Pixels("FenraNHxRoughness")[y * 256 + x], uint8_t(NHxRoughness(x, y) * 255.0f + 0.5f));
}

TEST_F(BuiltinTexturesTest, GlobalNamesAndDefaultsAreBound)
{
    InitializeBuiltinTextures();

    EXPECT_EQ(Global("white").textureID, GetWhiteTexture()->GetTextureID());
    EXPECT_EQ(Global("white").values[0], kTexDim2D);
    EXPECT_EQ(Global("fenra_ShadowMask").textureID, GetWhiteTexture()->GetTextureID());
    EXPECT_EQ(Global("lightmap").textureID, GetBlackTextureID());
    EXPECT_EQ(Global("blackCube").textureID, GetBlackCubeTextureID());
    EXPECT_EQ(Global("blackCube").values[0], kTexDimCube);
    EXPECT_EQ(Global("_DitherMaskLOD").values[0], kTexDim3D);
    EXPECT_EQ(Global("fenra_SpecCube1").textureID, 0);
    EXPECT_EQ(Global("fenra_ProbeVolumeSH").textureID, 0);
    EXPECT_NE(device.GetBuiltinParamValues().changed, 0);

    const TextureID default2D = Find("FenraDefault2D")->GetTextureID();
    EXPECT_EQ(GetDefaultTextureId(kTexDimAny), default2D);
    EXPECT_EQ(GetDefaultTextureId(kTexDim2D), default2D);
    EXPECT_EQ(GetDefaultTextureId(kTexDimCube), Find("FenraDefaultCube")->GetTextureID());
    EXPECT_EQ(GetDefaultTextureId(kTexDim3D), Find("FenraDefault3D")->GetTextureID());
    EXPECT_NE(GetDefaultTexture(kTexDimCubeArray), nullptr);
    EXPECT_NE(GetDefaultTexture(kTexDim2DArray), nullptr);
    // The binding records were made before entry 1 of the table was filled.
    EXPECT_EQ(GetDefaultTexEnv(kTexDimAny, false).textureID, 0);
    EXPECT_EQ(GetDefaultTexEnv(kTexDimAny, false).dimension, kTexDimAny);
    EXPECT_EQ(GetDefaultTexEnv(kTexDim2D, false).textureID, default2D);
    EXPECT_EQ(GetDefaultTexEnv(kTexDimCube, false).dimension, kTexDimCube);
    EXPECT_EQ(GetDefaultTexEnv(kTexDim2D, true).textureID, default2D);
    EXPECT_EQ(GetDefaultTexEnv(kTexDim2D, true).surfaceFlags, kTextureHasSecondarySurface);

    // A second initialisation makes nothing; after clean-up the tables are empty.
    const size_t textures = LiveTextureIDs().size();
    InitializeBuiltinTextures();
    EXPECT_EQ(LiveTextureIDs().size(), textures);
    // Cleaning up here rather than in the destructor lets the test look at the emptied tables.
    CleanupAndDestroy();
    EXPECT_EQ(GetWhiteTexture(), nullptr);
    EXPECT_EQ(GetDefaultTextureId(kTexDim2D), 0);
    EXPECT_EQ(GetDefaultTexEnv(kTexDim2D, true).textureID, 0);
    EXPECT_EQ(GetDefaultTexEnv(kTexDim2D, true).defaultTextureID, -1);
}

TEST_F(BuiltinTexturesTest, WithoutVolumesTheDitherVolumeIsUnbound)
{
    Caps().has3DTextures = false;
    InitializeBuiltinTextures();

    EXPECT_EQ(Find("FenraDitherMask3D"), nullptr);
    EXPECT_EQ(Find("FenraDefault3D"), nullptr);
    EXPECT_EQ(GetDefaultTextureId(kTexDim3D), 0);
    // An unbound name has neither texture nor dimension, while the 2D layout of the mask stays
    // bound.
    EXPECT_EQ(Global("_DitherMaskLOD").textureID, 0);
    EXPECT_EQ(Global("_DitherMaskLOD").values[0], 0);
    EXPECT_NE(Global("_DitherMaskLOD2D").textureID, 0);
}

TEST(TexturePropertyDimensionCheckTest, AMismatchedBindingIsReportedAndKept)
{
    // The record describes a 2D property, which is where the message gets its "2D". The mismatch
    // is logged, but the new texture is written all the same. Clearing the property with ID 0 and
    // dimension 0 does not count as a mismatch.
    BuiltinTextureRecord record = {0, {0, kTexDim2D, 0, 0, -1}};
    LogCapture log;
    TexturePropertyDimensionCheck(record, 7, kTexDimCube, 0, 1, "_MainTex");
    EXPECT_TRUE(log.HasMessage("Error assigning cubemap texture to 2D texture property '_MainTex': Dimensions must match"));
    EXPECT_EQ(record.textureID, 7);
    EXPECT_EQ(record.values[0], kTexDimCube);
    EXPECT_EQ(record.values[3], 1);
    log.Clear();
    TexturePropertyDimensionCheck(record, 0, 0, 0, 0, "_MainTex");
    EXPECT_TRUE(log.GetEntries().empty());
}
}  // namespace
