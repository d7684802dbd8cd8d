/*
 * Prepares a device, fixed state and a current program so that a test only has to call
 * BeginTarget, draw, and check the result of ReadAll. The targets collect in the surfaces list and
 * the newest is the one read. TearDown releases the program while the device still exists, then
 * hands over to the base fixture.
 */
#pragma once

// The OpenGL ES device on llvmpipe with a program that draws each vertex's
// colour at its position moved by the world matrix, 16x16 targets cleared to
// black and their pixels read back.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/DeviceOnLlvmpipe.h"
#include "Runtime/Graphics/TextureDimension.h"

class ColorDrawOnLlvmpipe : public DeviceOnLlvmpipe
{
protected:
    using Pixel = std::array<int, 4>;
    static constexpr int kSize = 16;
    // One string holds both stages; defining VERTEX or FRAGMENT selects which of them is compiled.
    static constexpr char kColorProgram[] =
        "#ifdef VERTEX\n#version 300 es\nuniform mat4 fenra_ObjectToWorld;\n"
        "in vec4 in_POSITION0;\nin vec4 in_COLOR0;\nout vec4 c;\n"
        "void main() { c = in_COLOR0; gl_Position = fenra_ObjectToWorld * in_POSITION0; }\n"
        "#endif\n#ifdef FRAGMENT\n#version 300 es\nprecision highp float;\nin vec4 c;\n"
        "out vec4 o;\nvoid main() { o = c; }\n#endif\n";

    void SetUp() override
    {
        DeviceOnLlvmpipe::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the code below would go on with a device that may be null.
        if (HasFatalFailure())
            return;
        device->SetDepthState(device->CreateDepthState({0, 8}));
        device->SetRasterState(device->CreateRasterState({0, 0, 0.0f, 1, {}}));
        // The length leaves out the string's terminating zero.
        program = FENRA_NEW(GlslGpuProgramGLES, kMemGfxDevice)(*device, kColorProgram, sizeof(kColorProgram) - 1, info);
        ASSERT_TRUE(program->IsSupported());
        // The one program object covers both stages and is passed in slot 1; slot 0 stays null.
        GpuProgram* programs[kShaderStageCount] = {nullptr, program};
        const GpuProgramParamTable* tables[kShaderStageCount] = {nullptr, info.reflected};
        const uint8_t* data[kShaderStageCount] = {};
        device->SetShadersThreadable(programs, tables, data);
    }
    void TearDown() override
    {
        // SetUp can stop before either of these exists, and TearDown still runs then.
        if (device != nullptr && program != nullptr)
        {
            device->DestroyGpuProgram(program);
            device->DestroyGpuProgramParameters(info.reflected);
        }
        info.reflected = nullptr;
        DeviceOnLlvmpipe::TearDown();
    }

    // A cleared target made current.
    void BeginTarget()
    {
        surfaces.push_back(
            device->CreateRenderColorSurface(device->AllocateTextureID(), kSize, kSize, 1, 1, kTexDim2D, 0, 0));
        device->SetRenderTargetsImpl(Setup(surfaces.back()));
        const float black[4] = {0, 0, 0, 1};
        device->Clear(kGfxClearAll, black, 1.0f, 0);
    }
    // Every pixel of the current target.
    std::vector<Pixel> ReadAll()
    {
        std::vector<uint8_t> bytes(kSize * kSize * 4);
        GLESApi& api = device->GetApi();
        // The binding is put back after the read, so a test can go on drawing into the same
        // target.
        const GLESContextName saved = api.GetFramebufferBinding(1);
        api.BindFramebuffer(1, device->GetContextState().GetFramebuffer(Setup(surfaces.back())));
        // 16 x 16 pixels of 4 bytes fill the 1024 bytes exactly. GL returns the bottom row first,
        // so y counts upwards in At.
        api.gl.glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        api.BindFramebuffer(1, saved);
        std::vector<Pixel> pixels;
        for (size_t i = 0; i < bytes.size(); i += 4)
            pixels.push_back({bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]});
        return pixels;
    }
    // Pixels lie row by row: x 3, y 2 is index 2 * 16 + 3 = 35.
    static Pixel At(const std::vector<Pixel>& pixels, int x, int y) { return pixels[size_t(y * kSize + x)]; }

    GpuProgramCreateInfo info;
    GlslGpuProgramGLES* program = nullptr;
};
