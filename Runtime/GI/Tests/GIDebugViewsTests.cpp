// The GI debug views' placement of a texture on screen and the decoding each texture kind gets.

#include <gtest/gtest.h>

#include "Runtime/GI/GIDebugViews.h"
#include "Runtime/GI/GISystemTextures.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureFormat.h"

// Checks the debug views against two tables: where a texture is placed on the screen, and how each
// texture kind is decoded. The decoding depends on the global graphics caps, so the second test
// sets one format flag for each row and puts the old value back at the end.
TEST(GIDebugViewsTest, AScaledViewFitsTheScreenLessTenPixelsAndAnUnscaledOneKeepsTheTexturesSize)
{
    // A positive scale multiplies the largest fit that keeps the aspect. For 64 x 128 on 1024 x
    // 768 the room is 1014 x 758 and the fit 379 x 758; half of that is 189 x 379, the fraction
    // dropped.
    const struct
    {
        int width, height, screenWidth, screenHeight;
        float scale;
        RectInt expected;
    } cases[] = {
        {256, 128, 1024, 768, 1.0f, {5, 5, 1014, 507}},
        {256, 128, 1024, 768, 0.0f, {5, 5, 256, 128}},
        {256, 128, 1024, 768, -1.0f, {5, 5, 256, 128}},
        {32, 32, 1280, 720, 1.0f, {5, 5, 710, 710}},
        {64, 128, 1024, 768, 0.5f, {5, 5, 189, 379}},
    };
    for (const auto& c : cases)
    {
        const RectInt rect = GetGITextureViewRect(c.width, c.height, c.screenWidth, c.screenHeight, c.scale);
        EXPECT_EQ(rect.x, c.expected.x);
        EXPECT_EQ(rect.y, c.expected.y);
        EXPECT_EQ(rect.width, c.expected.width) << c.width << " x " << c.height << " at " << c.scale;
        EXPECT_EQ(rect.height, c.expected.height) << c.width << " x " << c.height << " at " << c.scale;
    }
}

TEST(GIDebugViewsTest, EachKindDecodesAsItsTableSaysAndIrradianceWithoutRGB9e5AsRGBM)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool sharedExponent = caps.supportsTextureFormat[kTexFormatRGB9e5Float];
    // Only irradiance without RGB9e5 expects 5 in x. Albedo lacks the format in its row too and
    // still expects -1, so the fallback depends on the kind as well as the caps.
    const struct
    {
        int kind;
        bool rgb9e5;
        float decodeX;
        float staticUV1;
    } cases[] = {
        {kGITextureEmissive, true, -1.0f, 0.0f},      {kGITextureIrradiance, true, -1.0f, 0.0f},
        {kGITextureIrradiance, false, 5.0f, 0.0f},    {kGITextureAlbedo, false, -1.0f, 0.0f},
        {kGITextureInputWorkspace, true, -1.0f, 0.0f}, {kGITextureBakedDirectional, true, -1.0f, 1.0f},
        {8, true, -1.0f, 1.0f},                        {kGITextureBakedTexelValidity, true, -1.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        caps.supportsTextureFormat[kTexFormatRGB9e5Float] = c.rgb9e5;
        const GITextureViewDecode decode = GetGITextureViewDecode(c.kind);
        EXPECT_EQ(decode.decodeHDR.x, c.decodeX) << "kind " << c.kind;
        EXPECT_EQ(decode.decodeHDR.y, 1.0f) << "kind " << c.kind;
        EXPECT_EQ(decode.staticUV1, c.staticUV1) << "kind " << c.kind;
    }
    caps.supportsTextureFormat[kTexFormatRGB9e5Float] = sharedExponent;
}
