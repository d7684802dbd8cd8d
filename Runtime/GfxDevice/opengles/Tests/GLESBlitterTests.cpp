// The device's blit program: its sources per context level, and blits on
// llvmpipe read back (the sRGB variant, a whole-texture rectangle).

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GLESBlitter.h"
#include "Runtime/GfxDevice/opengles/Tests/DeviceOnLlvmpipe.h"
#include "Runtime/GfxDevice/TextureDimension.h"

namespace
{
using Pixel = std::array<int, 4>;

// Checks the blit program in two ways: as generated text and as pixels it draws. The source test
// needs no device, since Build only fills two character buffers for a level, an alpha expression
// and an sRGB choice. The drawing tests share a fixture that clears a source and a destination,
// leaves the destination bound, draws with the blitter and reads single pixels back.
struct Sources
{
    char vertex[1024];
    char fragment[1024];
};

Sources Build(GfxDeviceLevelGL level, int expression, bool srgb)
{
    Sources sources;
    GLESBlitter::BuildSources(level, expression, srgb, sources.vertex, sizeof(sources.vertex), sources.fragment,
                              sizeof(sources.fragment));
    return sources;
}

// The fixture owns the blitter but not the surfaces it points to; those are recorded in the
// inherited list as Color() creates them.
class GLESBlitterOnLlvmpipe : public DeviceOnLlvmpipe
{
protected:
    void TearDown() override
    {
        // The blitter needs a live device to release what it made, so it goes before the base
        // class tears down.
        blitter.Destroy(*device);
        DeviceOnLlvmpipe::TearDown();
    }
    RenderSurfaceBase* Color()
    {
        surfaces.push_back(device->CreateRenderColorSurface(device->AllocateTextureID(), 16, 16, 1, 1, kTexDim2D, 0, 0));
        return surfaces.back();
    }
    Pixel Read(RenderSurfaceBase* surface, int x, int y)
    {
        GLESApi& api = device->GetApi();
        // The read binding is saved and put back, so a Read between draws doesn't disturb the
        // state under test.
        const GLESContextName saved = api.GetFramebufferBinding(1);
        api.BindFramebuffer(1, device->GetContextState().GetFramebuffer(Setup(surface)));
        uint8_t pixel[4] = {};
        api.gl.glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        api.BindFramebuffer(1, saved);
        return {pixel[0], pixel[1], pixel[2], pixel[3]};
    }
    // A source target cleared to the colour, and a destination cleared to black.
    void MakeSourceAndDestination(const float (&color)[4])
    {
        source = Color();
        destination = Color();
        device->SetRenderTargetsImpl(Setup(source));
        device->Clear(kGfxClearAll, color, 1.0f, 0);
        // The destination is bound last and stays the render target, so a blit drawn after this
        // call lands in it.
        device->SetRenderTargetsImpl(Setup(destination));
        const float black[4] = {0, 0, 0, 0};
        device->Clear(kGfxClearAll, black, 1.0f, 0);
    }

    GLESBlitter blitter;
    RenderSurfaceBase* source = nullptr;
    RenderSurfaceBase* destination = nullptr;
};

// Linear to sRGB, rounded to 8 bits. For 51 / 255 = 0.2 the power branch gives about 0.4845, hence
// 124; 128 / 255 gives 188. Even 1 / 255 = 0.0039 lies above the 0.00313 limit, so it takes the
// power branch too and gives 13.
int ToSRGB8(float linear)
{
    const float c = linear < 0.00313f ? linear * 12.92f : std::pow(linear, 0.41666f) * 1.055f - 0.055f;
    return int(std::lround(c * 255.0f));
}
} // namespace

TEST(GLESBlitterSources, LevelOneUsesAttributesAndVaryingsAndDeclaresNoOutput)
{
    const Sources es2 = Build(kGfxLevelES2, GLESBlitter::kKeepAlpha, false);
    // rfind with position 0 can match only at the start, so this tests a prefix. It matters for ES
    // 3, where #version must come first.
    EXPECT_EQ(std::string(es2.vertex).rfind("\n#define ATTRIBUTE_IN attribute\n", 0), 0u);
    EXPECT_EQ(std::string(es2.fragment).find("DECLARE_FRAG_COLOR out"), std::string::npos);
    EXPECT_NE(std::string(es2.fragment).find("FRAG_COLOR = c;"), std::string::npos);
    EXPECT_EQ(std::string(es2.fragment).find("LinearToSRGB"), std::string::npos);

    const Sources es3 = Build(kGfxLevelES3, GLESBlitter::kForceAlphaOne, true);
    EXPECT_EQ(std::string(es3.vertex).rfind("#version 300 es\n#define ATTRIBUTE_IN in\n", 0), 0u);
    EXPECT_NE(std::string(es3.fragment).find("#define DECLARE_FRAG_COLOR out vec4 fragColor\n"), std::string::npos);
    EXPECT_NE(std::string(es3.fragment).find("FRAG_COLOR = vec4(LinearToSRGB(c.rgb), 1.0);"), std::string::npos);
    EXPECT_EQ(std::string(Build(kGfxLevelCore32, 0, false).vertex).rfind("#version 150\n", 0), 0u);
}

TEST_F(GLESBlitterOnLlvmpipe, SRGBVariantZeroWritesAlphaOneAndTheSRGBCurve)
{
    // Stored as 51, 128 and 1 (0.002 * 255 = 0.51 rounds up). The alpha of 0.25 differs from 1, so
    // a copied alpha would fail the last check.
    MakeSourceAndDestination({0.2f, 0.5f, 0.002f, 0.25f});
    ASSERT_TRUE(blitter.Create(*device, GLESBlitter::kForceAlphaOne, 1));
    blitter.DrawFull(*device, source->textureID);
    const Pixel pixel = Read(destination, 8, 8);
    // The source holds 8-bit values: convert what it stores.
    const int expected[3] = {ToSRGB8(51 / 255.0f), ToSRGB8(128 / 255.0f), ToSRGB8(1 / 255.0f)};
    // Two steps of slack absorb shader precision and the final rounding.
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(pixel[c], expected[c], 2) << c;
    EXPECT_EQ(pixel[3], 255);
}

TEST_F(GLESBlitterOnLlvmpipe, DrawRectOfTheWholeTextureCopiesItAndRestoresTheScissor)
{
    MakeSourceAndDestination({0, 1, 0, 1});
    ASSERT_TRUE(blitter.Create(*device, GLESBlitter::kKeepAlpha, 0));
    // A 3x4 scissor at (1, 2) contains none of the three pixels read below. They turn green only
    // if DrawRect lifts the scissor while it draws.
    const RectInt scissor = {1, 2, 3, 4};
    device->SetScissorRect(scissor);
    const RectInt viewport = device->GetViewport();
    blitter.DrawRect(*device, 16, 16, source->textureID, 0, 0, 16, 16, 0, 0, 16, 16);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{15, 15}, std::pair{8, 3}})
        EXPECT_EQ(Read(destination, x, y), (Pixel{0, 255, 0, 255})) << x << "," << y;
    GLESApi& api = device->GetApi();
    float uv[4] = {};
    // The whole 16x16 texture means no offset and a scale of 16 / 16 = 1 on both axes.
    api.gl.glGetUniformfv(blitter.GetProgram(), api.gl.glGetUniformLocation(blitter.GetProgram(), "uvOffsetAndScale"), uv);
    EXPECT_EQ(std::vector<float>(uv, uv + 4), (std::vector<float>{0, 0, 1, 1}));
    EXPECT_TRUE(device->IsScissorEnabled());
    const RectInt after = device->GetScissorRect();
    EXPECT_EQ(std::vector<int>({after.x, after.y, after.width, after.height}), (std::vector<int>{1, 2, 3, 4}));
    const RectInt viewportAfter = device->GetViewport();
    EXPECT_EQ(viewportAfter.width, viewport.width);
    device->DisableScissor();
}
