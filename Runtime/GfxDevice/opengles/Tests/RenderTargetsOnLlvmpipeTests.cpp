// Render targets and draws of the OpenGL ES device on llvmpipe, read back:
// clears of a target and of the back buffer, a multisampled resolve, a drawn
// triangle and a depth-tested overlap.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/DeviceOnLlvmpipe.h"
#include "Runtime/GfxDevice/opengles/Tests/GLESTestSupport.h"
#include "Runtime/Graphics/TextureDimension.h"
#include "Runtime/Shaders/Materials/ShaderPropertySheet.h"
#include "Runtime/Shaders/Runtime/FastPropertyName.h"

namespace
{
using Pixel = std::array<int, 4>;

constexpr char kTintProgram[] = "#ifdef VERTEX\n#version 300 es\nin vec4 in_POSITION0;\n"
                                "void main() { gl_Position = in_POSITION0; }\n#endif\n"
                                "#ifdef FRAGMENT\n#version 300 es\nprecision highp float;\nuniform vec4 _Tint;\n"
                                "out vec4 o;\nvoid main() { o = _Tint; }\n#endif\n";

class RenderTargetsOnLlvmpipe : public DeviceOnLlvmpipe
{
protected:
    RenderSurfaceBase* Color(int samples = 1)
    {
        const TextureID id = samples == 1 ? device->AllocateTextureID() : 0;
        surfaces.push_back(device->CreateRenderColorSurface(id, 16, 16, samples, 1, kTexDim2D, 0, 0));
        return surfaces.back();
    }
    RenderSurfaceBase* Depth()
    {
        surfaces.push_back(device->CreateRenderDepthSurface(0, 16, 16, 1, 1, kTexDim2D, 2, 0));
        return surfaces.back();
    }
    // A pixel of a colour surface (the back buffer reads framebuffer 0).
    Pixel Read(RenderSurfaceBase* surface, int x, int y)
    {
        GLESApi& api = device->GetApi();
        const GLESContextName framebuffer = surface->isBackBuffer
                                                ? GLESContextName{0, api.GetContextHandle()}
                                                : device->GetContextState().GetFramebuffer(Setup(surface));
        const GLESContextName saved = api.GetFramebufferBinding(1);
        api.BindFramebuffer(1, framebuffer);
        uint8_t pixel[4] = {};
        api.gl.glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        api.BindFramebuffer(1, saved);
        return {pixel[0], pixel[1], pixel[2], pixel[3]};
    }
    void Clear(const float (&color)[4], uint32_t flags = kGfxClearAll) { device->Clear(flags, color, 1.0f, 0); }

    // The tint program made current with the colour.
    GlslGpuProgramGLES* UseTintProgram(const Vector4f& tint)
    {
        program = FENRA_NEW(GlslGpuProgramGLES, kMemGfxDevice)(*device, kTintProgram, sizeof(kTintProgram) - 1, info);
        EXPECT_TRUE(program->IsSupported());
        ShaderPropertySheet sheet(kMemShader);
        sheet.SetVector(FastPropertyName::GetID("_Tint"), tint, 0);
        dynamic_array<uint8_t> values(kMemShader);
        WriteValueBuffer(*info.reflected, &sheet, nullptr, nullptr, values, 0, nullptr);
        GpuProgram* programs[kShaderStageCount] = {nullptr, program};
        const GpuProgramParamTable* tables[kShaderStageCount] = {nullptr, info.reflected};
        const uint8_t* data[kShaderStageCount] = {nullptr, values.data()};
        device->SetShadersThreadable(programs, tables, data);
        return program;
    }
    void SetTint(const Vector4f& tint)
    {
        ShaderPropertySheet sheet(kMemShader);
        sheet.SetVector(FastPropertyName::GetID("_Tint"), tint, 0);
        device->ApplyShaderPrograms(&sheet);
    }
    void ReleaseProgram()
    {
        device->DestroyGpuProgram(program);
        device->DestroyGpuProgramParameters(info.reflected);
        info.reflected = nullptr;
    }
    // Triangles of float4 positions, one range of three vertices each.
    void DrawTriangles(const std::vector<float>& positions, int depthFunc)
    {
        device->SetDepthState(device->CreateDepthState({uint8_t(depthFunc != 8 ? 1 : 0), uint8_t(depthFunc)}));
        device->SetRasterState(device->CreateRasterState({0, 0, 0.0f, 1, {}}));
        GfxBuffer* vertices = device->CreateBuffer(
            {uint32_t(positions.size() * 4), kGfxBufferUsageStatic, 16, 0, kGfxBufferTargetVertex}, positions.data(), 0);
        VertexChannelsLayout layout = {};
        layout.channels[kShaderChannelVertex] = {0, 0, 0, 4};
        const VertexStreamSource stream = {vertices, 16};
        for (uint32_t first = 0; first + 3 <= positions.size() / 4; first += 3)
        {
            if (first == 3)
                SetTint({0, 1, 0, 1});
            const DrawBuffersRange range = {0, 0, 0, 0, first, 3, 1, 0};
            device->DrawBuffers(nullptr, 2, &stream, 1, &range, 1, device->GetVertexDeclaration(layout),
                                1u << kShaderChannelVertex);
        }
        device->DeleteBuffer(vertices);
    }

    GpuProgramCreateInfo info;
    GlslGpuProgramGLES* program = nullptr;
};
} // namespace

TEST_F(RenderTargetsOnLlvmpipe, ATargetAndTheBackBufferKeepTheirClears)
{
    RenderSurfaceBase* target = Color();
    device->SetRenderTargetsImpl(Setup(target));
    Clear({1, 0, 0, 1});
    device->SetRenderTargetsImpl(Setup(device->GetBackBufferColorSurface(), device->GetBackBufferDepthSurface()));
    Clear({0, 0, 1, 1});
    EXPECT_EQ(Read(target, 8, 8), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(Read(device->GetBackBufferColorSurface(), 2, 2), (Pixel{0, 0, 255, 255}));
}

TEST_F(RenderTargetsOnLlvmpipe, AMultisampledTargetResolvesIntoATexture)
{
    RenderSurfaceBase* multisampled = Color(4);
    RenderSurfaceBase* texture = Color();
    ASSERT_EQ(multisampled->samples, 4);
    device->SetRenderTargetsImpl(Setup(texture));
    Clear({0, 0, 0, 1});
    device->SetRenderTargetsImpl(Setup(multisampled));
    Clear({0, 1, 0, 1});
    device->ResolveColorSurface(multisampled, texture);
    EXPECT_EQ(Read(texture, 8, 8), (Pixel{0, 255, 0, 255}));
}

TEST_F(RenderTargetsOnLlvmpipe, ATriangleShowsItsColourAtItsCentreAndTheClearColourOutside)
{
    RenderSurfaceBase* target = Color();
    device->SetRenderTargetsImpl(Setup(target));
    Clear({0, 0, 1, 1});
    UseTintProgram({1, 0, 0, 1});
    DrawTriangles({-0.5f, -0.5f, 0, 1, 0.5f, -0.5f, 0, 1, 0, 0.5f, 0, 1}, 8);
    EXPECT_EQ(Read(target, 8, 7), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(Read(target, 1, 14), (Pixel{0, 0, 255, 255}));
    ReleaseProgram();
}

TEST_F(RenderTargetsOnLlvmpipe, TheNearerOfTwoDepthTestedTrianglesWins)
{
    RenderSurfaceBase* target = Color();
    device->SetRenderTargetsImpl(Setup(target, Depth()));
    Clear({0, 0, 0, 1});
    UseTintProgram({1, 0, 0, 1});
    // The near red triangle first, then a far green one over the same pixels.
    DrawTriangles({-1, -1, -0.5f, 1, 3, -1, -0.5f, 1, -1, 3, -0.5f, 1, -1, -1, 0.5f, 1, 3, -1, 0.5f, 1, -1, 3, 0.5f, 1},
                  2);
    EXPECT_EQ(Read(target, 8, 8), (Pixel{255, 0, 0, 255}));
    ReleaseProgram();
}
