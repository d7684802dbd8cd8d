#pragma once

// The OpenGL ES device on llvmpipe as start-up makes it, once per test suite
// and with the engine's classes registered: CreateGfxDevice in the threading
// mode that FENRA_TEST_GFX_THREADING names ("0" direct, the default; "2"
// threaded, the device on the render thread).
// Suites whose names end in "ThroughTheDevice" draw and read back through
// the device only, and CTest runs them again threaded. GL called by the test
// itself goes inside a ScopedDeviceOwnership.
// ColorDrawOnTheDevice adds a program that draws vertex colours and 16x16
// targets read back through the device.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxThreadableDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/MeshTopology.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Tests/Support/LogCapture.h"

// The GPU program type of GLSL ES 3.00 text.
inline constexpr int kGlslES3ProgramType = 4;

class GfxDeviceOnLlvmpipe : public testing::Test
{
protected:
    static GfxThreadingMode ModeFromEnvironment()
    {
        const char* value = std::getenv("FENRA_TEST_GFX_THREADING");
        return value != nullptr && std::strcmp(value, "2") == 0 ? kGfxThreadingModeThreaded
                                                                : kGfxThreadingModeDirect;
    }

    static void SetUpTestSuite()
    {
        RegisterAllClasses();
        GetClassTypeRegistry().AssignRuntimeTypeIndices();
        if (!TextureIdMap::IsInitialized())
        {
            TextureIdMap::Initialize();
            ownsTextureIdMap = true;
        }
        const GfxThreadingMode wanted = ModeFromEnvironment();
        if (wanted == kGfxThreadingModeThreaded)
        {
            // The command line keeps the pointers: the array outlives the suite.
            static const char* arguments[] = {"FenraTests", "-force-gfx-mt"};
            ParseCommandLine(2, arguments);
        }
        RegisterGfxDeviceGLES();
        LogCapture quiet;
        const GfxThreadingMode mode = AdjustThreadingModeForRenderer(wanted, kGfxRendererOpenGLES3x);
        device = CreateGfxDevice(kGfxRendererOpenGLES3x, mode);
        if (device == nullptr)
            return;
        if (auto* client = dynamic_cast<GfxDeviceClient*>(device))
            real = static_cast<GfxDeviceGLES*>(client->GetRealDevice());
        else
        {
            real = static_cast<GfxDeviceGLES*>(device);
            SetRealGfxDevice(real);
        }
        SetGfxDevice(device);
    }
    static void TearDownTestSuite()
    {
        SetGfxDevice(nullptr);
        // A client's render thread ends the real device.
        if (device != nullptr && device == real)
            SetRealGfxDevice(nullptr);
        if (device != nullptr)
            FENRA_DELETE(device, kMemGfxDevice);
        device = nullptr;
        real = nullptr;
        for (GfxDeviceRenderer renderer : {kGfxRendererOpenGLES20, kGfxRendererOpenGLES3x, kGfxRendererOpenGLCore})
            RegisterRealGfxDeviceFactory(renderer, nullptr);
        SetGpuProgramFactory(kGpuProgramFamilyGLSL, nullptr);
        const char* arguments[] = {"FenraTests"};
        ParseCommandLine(1, arguments);
        if (ownsTextureIdMap)
            TextureIdMap::Uninitialize();
        ownsTextureIdMap = false;
    }
    void SetUp() override
    {
        ASSERT_NE(device, nullptr);
        device->InvalidateState();
    }
    void TearDown() override
    {
        if (device == nullptr)
            return;
        device->SetRenderTargetsImpl(Setup(device->GetBackBufferColorSurface(), device->GetBackBufferDepthSurface()));
        for (RenderSurfaceBase*& surface : surfaces)
            device->DestroyRenderSurface(surface);
        surfaces.clear();
        device->FinishCommands();
        ScopedDeviceOwnership owned;
        EXPECT_TRUE(real->GetApi().CheckError("after the test", __FILE__, __LINE__));
    }

    // The calling thread may use the real device (and GL) while it lives. Only
    // a client hands the device over: the device itself would give its context away.
    struct ScopedDeviceOwnership
    {
        ScopedDeviceOwnership() : client(dynamic_cast<GfxDeviceClient*>(device))
        {
            if (client != nullptr)
                client->AcquireThreadOwnership();
        }
        ~ScopedDeviceOwnership()
        {
            if (client != nullptr)
                client->ReleaseThreadOwnership();
        }
        GfxDeviceClient* client;
        ScopedDeviceOwnership(const ScopedDeviceOwnership&) = delete;
        ScopedDeviceOwnership& operator=(const ScopedDeviceOwnership&) = delete;
    };

    static RenderTargetSetup Setup(RenderSurfaceBase* color, RenderSurfaceBase* depth = nullptr)
    {
        RenderTargetSetup setup = {};
        setup.color[0] = color;
        setup.colorCount = 1;
        setup.depth = depth;
        setup.cubemapFace = -1;
        return setup;
    }

    using Pixel = std::array<int, 4>;
    // A colour surface, destroyed after the test; multisampled ones have no texture.
    RenderSurfaceBase* CreateColorSurface(int width, int height, int samples = 1)
    {
        const TextureID texture = samples == 1 ? device->AllocateTextureID() : TextureID(0);
        surfaces.push_back(device->CreateRenderColorSurface(texture, width, height, samples, 1, kTexDim2D, 0, 0));
        return surfaces.back();
    }
    // A pixel of the current target, read through the device.
    static Pixel ReadPixel(int x, int y)
    {
        uint8_t bytes[4] = {};
        EXPECT_TRUE(device->ReadPixels(RectInt{x, y, 1, 1}, kGfxFormatRGBA8UNorm, bytes));
        return {bytes[0], bytes[1], bytes[2], bytes[3]};
    }
    // Triangles of float4 positions, drawn with the current program and state.
    static void DrawTriangles(const std::vector<float>& positions)
    {
        GfxBuffer* vertices = device->CreateBuffer(
            {uint32_t(positions.size() * sizeof(float)), kGfxBufferUsageStatic, 16, 0, kGfxBufferTargetVertex},
            positions.data(), 0);
        VertexChannelsLayout layout = {};
        layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 4};
        const VertexStreamSource stream = {vertices, 16};
        const DrawBuffersRange range = {kPrimitiveTriangles, 0, 0, 0, 0, uint32_t(positions.size() / 4), 1, 0};
        device->DrawBuffers(nullptr, 2, &stream, 1, &range, 1, device->GetVertexDeclaration(layout),
                            1u << kShaderChannelVertex);
        device->DeleteBuffer(vertices);
    }

    // What the engine does: a threadable device takes prepared values, a client the sheet.
    static void SetShaders(const GpuProgramStageRecord (&stages)[kShaderStageCount], const ShaderPropertySheet* sheet)
    {
        auto* threadable = dynamic_cast<GfxThreadableDevice*>(device);
        if (threadable == nullptr)
        {
            device->SetShadersMainThread(stages, sheet, nullptr);
            return;
        }
        GpuProgram* programs[kShaderStageCount] = {};
        const GpuProgramParamTable* tables[kShaderStageCount] = {};
        const uint8_t* data[kShaderStageCount] = {};
        dynamic_array<uint8_t> values[kShaderStageCount];
        for (int stage = 0; stage < kShaderStageCount; ++stage)
        {
            programs[stage] = stages[stage].program;
            tables[stage] = stages[stage].params;
            if (tables[stage] != nullptr && sheet != nullptr)
                WriteValueBuffer(*tables[stage], sheet, nullptr, nullptr, values[stage], 0, nullptr);
            data[stage] = values[stage].data();
        }
        threadable->SetShadersThreadable(programs, tables, data);
    }

    // A GLSL ES 3.00 program (its stages in VERTEX and FRAGMENT blocks) made by
    // the device, on the render thread when there is one; null when it fails.
    static GpuProgram* CreateProgram(const char* text, size_t length, GpuProgramCreateInfo& info)
    {
        GpuProgram* program =
            device->CreateGpuProgram(kGlslES3ProgramType, reinterpret_cast<const uint8_t*>(text), length, info);
        if (program != nullptr && !program->IsSupported())
            DestroyProgram(program, info);
        return program;
    }
    static void DestroyProgram(GpuProgram*& program, GpuProgramCreateInfo& info)
    {
        if (program != nullptr)
            device->DestroyGpuProgram(program);
        if (info.reflected != nullptr)
            device->DestroyGpuProgramParameters(info.reflected);
        program = nullptr;
        info.reflected = nullptr;
    }

    // RGBA8 texels of level 0 of a texture's native name, read once the device
    // has run what came before: a 2D target when face is -1 and layer -1, a
    // cube face 0-5, else the layer of an array or volume.
    static std::vector<uint8_t> ReadTexture(void* nativeTexture, int width, int height, int face, int layer)
    {
        device->FinishCommands();
        ScopedDeviceOwnership owned;
        GLESApi& api = real->GetApi();
        const GLuint name = GLuint(uintptr_t(nativeTexture));
        GLuint framebuffer = 0;
        api.gl.glGenFramebuffers(1, &framebuffer);
        const GLESContextName saved = api.GetFramebufferBinding(1);
        api.BindFramebuffer(1, GLESContextName{framebuffer, api.GetContextHandle()});
        if (layer >= 0)
            api.gl.glFramebufferTextureLayer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, name, 0, layer);
        else
            api.gl.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          face >= 0 ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face) : GL_TEXTURE_2D,
                                          name, 0);
        std::vector<uint8_t> pixels(size_t(width) * height * 4);
        api.gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        api.BindFramebuffer(1, saved);
        api.gl.glDeleteFramebuffers(1, &framebuffer);
        return pixels;
    }

    // The device's statistics once the render thread has run what came before
    // (a client's sync gives the numbers of the previous request).
    static const GfxDeviceStats& SyncedFrameStats()
    {
        for (int pass = 0; pass < 2; ++pass)
        {
            device->FinishCommands();
            device->SyncFrameStats();
        }
        return device->GetFrameStats();
    }
    static int DrawCalls() { return SyncedFrameStats().drawCalls; }

    std::vector<RenderSurfaceBase*> surfaces;
    static inline GfxDevice* device = nullptr;
    static inline GfxDeviceGLES* real = nullptr;
    static inline bool ownsTextureIdMap = false;
};

// A program that draws each vertex's colour at its position moved by the
// world matrix, made once per suite, and 16x16 targets cleared to black and
// read back through the device.
class ColorDrawOnTheDevice : public GfxDeviceOnLlvmpipe
{
protected:
    static constexpr int kSize = 16;
    static constexpr char kColorProgram[] =
        "#ifdef VERTEX\n#version 300 es\nuniform mat4 fenra_ObjectToWorld;\n"
        "in vec4 in_POSITION0;\nin vec4 in_COLOR0;\nout vec4 c;\n"
        "void main() { c = in_COLOR0; gl_Position = fenra_ObjectToWorld * in_POSITION0; }\n"
        "#endif\n#ifdef FRAGMENT\n#version 300 es\nprecision highp float;\nin vec4 c;\n"
        "out vec4 o;\nvoid main() { o = c; }\n#endif\n";

    static void SetUpTestSuite()
    {
        GfxDeviceOnLlvmpipe::SetUpTestSuite();
        if (device != nullptr)
            colorProgram = CreateProgram(kColorProgram, sizeof(kColorProgram) - 1, colorInfo);
    }
    static void TearDownTestSuite()
    {
        if (device != nullptr)
            DestroyProgram(colorProgram, colorInfo);
        GfxDeviceOnLlvmpipe::TearDownTestSuite();
    }
    void SetUp() override
    {
        GfxDeviceOnLlvmpipe::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NE(colorProgram, nullptr);
        device->SetDepthState(device->CreateDepthState({0, 8}));
        device->SetRasterState(device->CreateRasterState({0, 0, 0.0f, 1, {}}));
        device->SetWorldMatrix(Matrix4x4f::identity);
        GpuProgramStageRecord stages[kShaderStageCount] = {};
        stages[1] = {colorProgram, colorInfo.reflected};
        SetShaders(stages, nullptr);
    }

    // A cleared target made current.
    void BeginTarget()
    {
        device->SetRenderTargetsImpl(Setup(CreateColorSurface(kSize, kSize)));
        const float black[4] = {0, 0, 0, 1};
        device->Clear(kGfxClearAll, black, 1.0f, 0);
    }
    // Every pixel of the current target.
    std::vector<Pixel> ReadAll()
    {
        std::vector<uint8_t> bytes(kSize * kSize * 4);
        EXPECT_TRUE(device->ReadPixels(RectInt{0, 0, kSize, kSize}, kGfxFormatRGBA8UNorm, bytes.data()));
        std::vector<Pixel> pixels;
        for (size_t i = 0; i < bytes.size(); i += 4)
            pixels.push_back({bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]});
        return pixels;
    }
    static Pixel At(const std::vector<Pixel>& pixels, int x, int y) { return pixels[size_t(y * kSize + x)]; }

    static inline GpuProgram* colorProgram = nullptr;
    static inline GpuProgramCreateInfo colorInfo;
};
