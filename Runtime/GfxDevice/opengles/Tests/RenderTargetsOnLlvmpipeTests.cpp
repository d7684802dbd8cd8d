// Render targets and draws of the OpenGL ES device on llvmpipe, directly and
// from the render thread, read back through the device: clears of a target
// and of the back buffer, a multisampled resolve, a drawn triangle and a
// depth-tested overlap.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Tests/Support/GfxDeviceOnLlvmpipe.h"

namespace
{
// Each stage block carries its own #version, and the fragment stage outputs the tint unchanged, so
// the pixels can be compared exactly.
constexpr char kTintProgram[] = "#ifdef VERTEX\n#version 300 es\nin vec4 in_POSITION0;\n"
                                "void main() { gl_Position = in_POSITION0; }\n#endif\n"
                                "#ifdef FRAGMENT\n#version 300 es\nprecision highp float;\nuniform vec4 _Tint;\n"
                                "out vec4 o;\nvoid main() { o = _Tint; }\n#endif\n";

class RenderTargetsThroughTheDevice : public GfxDeviceOnLlvmpipe
{
protected:
    RenderSurfaceBase* Color(int samples = 1) { return CreateColorSurface(16, 16, samples); }
    RenderSurfaceBase* Depth()
    {
        surfaces.push_back(device->CreateRenderDepthSurface(0, 16, 16, 1, 1, kTexDim2D, 2, 0));
        return surfaces.back();
    }
    // A pixel of a colour surface, which stays current (the back buffer with its depth).
    Pixel Read(RenderSurfaceBase* surface, int x, int y)
    {
        device->SetRenderTargetsImpl(surface->isBackBuffer ? Setup(surface, device->GetBackBufferDepthSurface())
                                                           : Setup(surface));
        return ReadPixel(x, y);
    }
    // Depth is cleared to 1, the far end of the range, so the first triangle of a depth-tested
    // draw is nearer than what is stored.
    void Clear(const float (&color)[4], uint32_t flags = kGfxClearAll) { device->Clear(flags, color, 1.0f, 0); }

    // The tint program made current with the colour.
    void UseTintProgram(const Vector4f& tint)
    {
        // The size excludes the string's terminating zero.
        program = CreateProgram(kTintProgram, sizeof(kTintProgram) - 1, info);
        ASSERT_NE(program, nullptr);
        ShaderPropertySheet sheet(kMemShader);
        sheet.SetVector(FastPropertyName::GetID("_Tint"), tint, 0);
        // Only entry 1 is filled, with the program that holds both stages. The other entries stay
        // null.
        GpuProgramStageRecord stages[kShaderStageCount] = {};
        stages[1] = {program, info.reflected};
        SetShaders(stages, &sheet);
    }
    // Changes the uniform of the program that is already current, so UseTintProgram must have run
    // before.
    void SetTint(const Vector4f& tint)
    {
        ShaderPropertySheet sheet(kMemShader);
        sheet.SetVector(FastPropertyName::GetID("_Tint"), tint, 0);
        device->ApplyShaderPrograms(&sheet);
    }
    void TearDown() override
    {
        // The program is destroyed after the base teardown, and only if there is a device. It is
        // still null in tests that never call UseTintProgram.
        GfxDeviceOnLlvmpipe::TearDown();
        if (device != nullptr)
            DestroyProgram(program, info);
    }
    // Triangles of float4 positions, the second one green; depthFunc 8 draws without depth.
    void DrawTriangles(const std::vector<float>& positions, int depthFunc)
    {
        device->SetDepthState(device->CreateDepthState({uint8_t(depthFunc != 8 ? 1 : 0), uint8_t(depthFunc)}));
        device->SetRasterState(device->CreateRasterState({0, 0, 0.0f, 1, {}}));
        // A triangle is 3 positions of 4 floats, so 24 floats give two rounds, at 0 and 12, and an
        // incomplete rest is not drawn. Each triangle is its own draw because the tint changes
        // between them.
        for (size_t first = 0; first + 12 <= positions.size(); first += 12)
        {
            if (first == 12)
                SetTint({0, 1, 0, 1});
            GfxDeviceOnLlvmpipe::DrawTriangles({positions.begin() + first, positions.begin() + first + 12});
        }
    }

    GpuProgramCreateInfo info;
    GpuProgram* program = nullptr;
};
} // namespace

TEST_F(RenderTargetsThroughTheDevice, ATargetAndTheBackBufferKeepTheirClears)
{
    RenderSurfaceBase* target = Color();
    device->SetRenderTargetsImpl(Setup(target));
    Clear({1, 0, 0, 1});
    device->SetRenderTargetsImpl(Setup(device->GetBackBufferColorSurface(), device->GetBackBufferDepthSurface()));
    Clear({0, 0, 1, 1});
    // Both surfaces are read only after both clears, so a clear that reached the wrong target
    // would show up here.
    EXPECT_EQ(Read(target, 8, 8), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(Read(device->GetBackBufferColorSurface(), 2, 2), (Pixel{0, 0, 255, 255}));
}

TEST_F(RenderTargetsThroughTheDevice, AMultisampledTargetResolvesIntoATexture)
{
    RenderSurfaceBase* multisampled = Color(4);
    RenderSurfaceBase* texture = Color();
    // With fewer samples the resolve would not be put to the test, so the count is checked first.
    ASSERT_EQ(multisampled->samples, 4);
    device->SetRenderTargetsImpl(Setup(texture));
    // The texture starts out black, so green in it can only come from the resolve.
    Clear({0, 0, 0, 1});
    device->SetRenderTargetsImpl(Setup(multisampled));
    Clear({0, 1, 0, 1});
    device->ResolveColorSurface(multisampled, texture);
    EXPECT_EQ(Read(texture, 8, 8), (Pixel{0, 255, 0, 255}));
}

TEST_F(RenderTargetsThroughTheDevice, ATriangleShowsItsColourAtItsCentreAndTheClearColourOutside)
{
    RenderSurfaceBase* target = Color();
    device->SetRenderTargetsImpl(Setup(target));
    Clear({0, 0, 1, 1});
    UseTintProgram({1, 0, 0, 1});
    DrawTriangles({-0.5f, -0.5f, 0, 1, 0.5f, -0.5f, 0, 1, 0, 0.5f, 0, 1}, 8);
    // The centre of pixel (8, 7) is at (0.0625, -0.0625) in clip space, where the triangle reaches
    // about 0.28 to either side. Pixel (1, 14) is at (-0.8125, 0.8125), above the tip at 0.5.
    EXPECT_EQ(Read(target, 8, 7), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(Read(target, 1, 14), (Pixel{0, 0, 255, 255}));
}

TEST_F(RenderTargetsThroughTheDevice, TheNearerOfTwoDepthTestedTrianglesWins)
{
    RenderSurfaceBase* target = Color();
    device->SetRenderTargetsImpl(Setup(target, Depth()));
    Clear({0, 0, 0, 1});
    UseTintProgram({1, 0, 0, 1});
    // The near red triangle first, then a far green one over the same pixels.
    DrawTriangles({-1, -1, -0.5f, 1, 3, -1, -0.5f, 1, -1, 3, -0.5f, 1, -1, -1, 0.5f, 1, 3, -1, 0.5f, 1, -1, 3, 0.5f, 1},
                  2);
    EXPECT_EQ(Read(target, 8, 8), (Pixel{255, 0, 0, 255}));
}
