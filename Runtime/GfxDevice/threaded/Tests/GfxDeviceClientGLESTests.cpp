// The OpenGL ES device on llvmpipe behind a threaded client.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Shaders/Materials/ShaderPropertySheet.h"
#include "Runtime/Shaders/Runtime/FastPropertyName.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Tests/Support/LogCapture.h"

// Draws three plain frames through the ring and then looks for errors in two places: in GL itself,
// and in the log from creation to destruction.
TEST(GfxDeviceClient, TheGLESDeviceOnTheRenderThreadRunsFramesWithoutGLErrors)
{
    // The flag has to be parsed before the mode is adjusted, because the test expects the threaded
    // mode to be left as it is for this renderer.
    const char* arguments[] = {"FenraTests", "-gles-on-render-thread"};
    ParseCommandLine(2, arguments);
    GfxThreadingMode mode = AdjustThreadingModeForRenderer(kGfxThreadingModeThreaded, kGfxRendererOpenGLES3x);
    EXPECT_EQ(kGfxThreadingModeThreaded, mode);
    RegisterGfxDeviceGLES();

    LogCapture log;
    auto* client = static_cast<GfxDeviceClient*>(CreateGfxDevice(kGfxRendererOpenGLES3x, mode));
    ASSERT_NE(nullptr, client);
    ASSERT_TRUE(client->GetWorker()->HasThread());
    auto* real = static_cast<GfxDeviceGLES*>(client->GetRealDevice());
    const float color[4] = {0.2f, 0.4f, 0.6f, 1};
    for (int frame = 0; frame < 3; ++frame)
    {
        client->BeginFrame();
        client->SetViewport({0, 0, 16, 16});
        client->SetScissorRect({2, 2, 8, 8});
        client->Clear(kGfxClearAll, color, 1.0f, 0);
        client->DisableScissor();
        client->EndFrame();
        client->PresentFrameImpl();
    }
    // The clears must have run on the render thread before GL is asked for errors.
    client->FinishCommands();

    // GL errors are read on the thread the context is current on.
    client->AcquireThreadOwnership();
    EXPECT_TRUE(real->GetApi().CheckError("after the frames", __FILE__, __LINE__));
    // Handed back before the client is deleted, so that ownership is balanced when the device is
    // torn down.
    client->ReleaseThreadOwnership();
    FENRA_DELETE(client, kMemGfxDevice);
    SetGfxDevice(nullptr);
    // Deleting the client takes the real device with it.
    EXPECT_FALSE(IsRealGfxDeviceCreated());
    // Read after the deletion, so that errors logged while the device is torn down count as well.
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_NE(kLogTypeError, entry.logType) << entry.message;

    // Factories are registered for the whole process, so they are removed again for the tests that
    // follow.
    for (GfxDeviceRenderer renderer : {kGfxRendererOpenGLES20, kGfxRendererOpenGLES3x, kGfxRendererOpenGLCore})
        RegisterRealGfxDeviceFactory(renderer, nullptr);
    // A count of 1 passes the program's name alone, which leaves the flag out again.
    ParseCommandLine(1, arguments);
}

namespace
{
using Pixel = std::array<int, 4>;

// Blend factors and the operation as the devices number them.
constexpr uint8_t kOne = 1, kSrcAlpha = 5, kOneMinusSrcAlpha = 10, kAdd = 0;

// Both stages stand in one text and are told apart by the VERTEX and FRAGMENT defines. Positions
// pass through unchanged, so the test gives clip coordinates directly, and the colour comes from
// _Tint alone, so the draws differ in colour only through their sheets.
constexpr char kTintProgram[] = "#ifdef VERTEX\n#version 300 es\nin vec4 in_POSITION0;\n"
                                "void main() { gl_Position = in_POSITION0; }\n#endif\n"
                                "#ifdef FRAGMENT\n#version 300 es\nprecision highp float;\nuniform vec4 _Tint;\n"
                                "out vec4 o;\nvoid main() { o = _Tint; }\n#endif\n";

// The pixels the scene leaves: where the near half-transparent red is
// blended over the green, where the green hides the farther blue, and where
// only the blue passed the depth test against the clear.
struct ScenePixels
{
    Pixel blended;
    Pixel greenOverBlue;
    Pixel blueOnly;
};

// Must run on the thread that holds the context, after the drawing is done. The framebuffer
// binding is put back at the end, so the device continues with the one it had. Coordinates count
// from the lower left corner.
Pixel ReadBackBufferPixel(GfxDeviceGLES& real, int x, int y)
{
    GLESApi& api = real.GetApi();
    const GLESContextName saved = api.GetFramebufferBinding(1);
    api.BindFramebuffer(1, GLESContextName{0, api.GetContextHandle()});
    uint8_t pixel[4] = {};
    api.gl.glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    api.BindFramebuffer(1, saved);
    // Widened to int, so that a failed comparison prints numbers and not characters.
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

// Only a client hands the device over: the device itself would give its context away.
void TakeFromRenderThread(GfxDevice& device)
{
    // A direct device fails the cast and nothing happens, so the scene code can call this for
    // either kind of device.
    if (auto* client = dynamic_cast<GfxDeviceClient*>(&device))
        client->AcquireThreadOwnership();
}

void GiveBackToRenderThread(GfxDevice& device)
{
    if (auto* client = dynamic_cast<GfxDeviceClient*>(&device))
        client->ReleaseThreadOwnership();
}

// What the engine does: a threadable device takes prepared values, a client the sheet.
void SetShaders(GfxDevice& device, const GpuProgramStageRecord (&stages)[kShaderStageCount],
                const ShaderPropertySheet& sheet)
{
    auto* threadable = dynamic_cast<GfxThreadableDevice*>(&device);
    if (threadable == nullptr)
    {
        device.SetShadersMainThread(stages, &sheet, nullptr);
        return;
    }
    GpuProgram* programs[kShaderStageCount] = {};
    const GpuProgramParamTable* tables[kShaderStageCount] = {};
    const uint8_t* data[kShaderStageCount] = {};
    // The buffers live until this function returns, and the pointers given to the device are good
    // for no longer than that.
    dynamic_array<uint8_t> values[kShaderStageCount];
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        programs[stage] = stages[stage].program;
        tables[stage] = stages[stage].params;
        // A stage without a table keeps an empty buffer; there are no values to write for it.
        if (tables[stage] != nullptr)
            WriteValueBuffer(*tables[stage], &sheet, nullptr, nullptr, values[stage], 0, nullptr);
        data[stage] = values[stage].data();
    }
    threadable->SetShadersThreadable(programs, tables, data);
}

// Three triangles through `device`, alpha-blended and depth-tested
// (less-or-equal): an opaque green one over the lower left half, a near
// half-transparent red one in its corner, then a far opaque blue one over the
// whole view. The program is made on the real device's thread.
ScenePixels DrawBlendedScene(GfxDevice& device, GfxDeviceGLES& real)
{
    TakeFromRenderThread(device);
    GpuProgramCreateInfo info;
    // The program object is built on the real device itself and not through the client, which is
    // why ownership is taken around it. The size leaves out the terminating null, and
    // info.reflected receives the parameter table used by the draws below.
    auto* program = FENRA_NEW(GlslGpuProgramGLES, kMemGfxDevice)(real, kTintProgram, sizeof(kTintProgram) - 1, info);
    GiveBackToRenderThread(device);
    EXPECT_TRUE(program->IsSupported());

    device.BeginFrame();
    device.SetViewport({0, 0, 16, 16});
    const float black[4] = {0, 0, 0, 1};
    device.Clear(kGfxClearAll, black, 1.0f, 0);
    GfxBlendState blend = {};
    // Colour is source times its alpha plus target times the rest. An opaque tint therefore
    // replaces what is there, while the red with alpha 0.5 leaves half of it.
    for (GfxBlendTargetState& target : blend.targets)
        target = {15, kSrcAlpha, kOneMinusSrcAlpha, kOne, kOneMinusSrcAlpha, kAdd, kAdd, 0};
    device.SetBlendState(device.CreateBlendState(blend));
    device.SetDepthState(device.CreateDepthState({1, 4}));
    device.SetRasterState(device.CreateRasterState({0, 0, 0.0f, 1, {}}));

    // Four floats to a vertex, with w at 1, so the depths are 0.5 for green, 0 for red and 0.9 for
    // blue. The blue corners at 3 lie outside the view, so that this one triangle covers all of
    // it.
    const float positions[] = {-1, -1, 0.5f, 1, 1, -1, 0.5f, 1, -1, 1, 0.5f, 1,
                               -1, -1, 0, 1, 0, -1, 0, 1, -1, 0, 0, 1,
                               -1, -1, 0.9f, 1, 3, -1, 0.9f, 1, -1, 3, 0.9f, 1};
    GfxBuffer* vertices = device.CreateBuffer(
        {sizeof(positions), kGfxBufferUsageStatic, 16, 0, kGfxBufferTargetVertex}, positions, 0);
    VertexChannelsLayout layout = {};
    layout.channels[kShaderChannelVertex] = {0, 0, 0, 4};
    VertexDeclaration* declaration = device.GetVertexDeclaration(layout);
    const VertexStreamSource stream = {vertices, 16};
    GpuProgramStageRecord stages[kShaderStageCount] = {};
    stages[1] = {program, info.reflected};
    const Vector4f tints[3] = {{0, 1, 0, 1}, {1, 0, 0, 0.5f}, {0, 0, 1, 1}};
    for (uint32_t triangle = 0; triangle < 3; ++triangle)
    {
        // The sheet is gone at the end of each pass, possibly before the render thread has drawn,
        // so its values have to be taken while SetShaders runs.
        ShaderPropertySheet sheet(kMemShader);
        sheet.SetVector(FastPropertyName::GetID("_Tint"), tints[triangle], 0);
        SetShaders(device, stages, sheet);
        // The three triangles share one buffer and start at vertices 0, 3 and 6.
        const DrawBuffersRange range = {0, 0, 0, 0, triangle * 3, 3, 1, 0};
        device.DrawBuffers(nullptr, 2, &stream, 1, &range, 1, declaration, 1u << kShaderChannelVertex);
    }
    device.DeleteBuffer(vertices);
    device.EndFrame();
    // The drawing has to be over before the context changes threads and the pixels are read.
    device.FinishCommands();

    TakeFromRenderThread(device);
    // On the 16 by 16 view the centre of pixel (2, 2) is at -0.69 on both axes, inside red and
    // green. Pixel (9, 2) is at (0.19, -0.69): the sum of -0.5 is inside green, which ends at 0,
    // and outside red, which ends at -1. Pixel (14, 14) lies in blue alone.
    ScenePixels pixels = {ReadBackBufferPixel(real, 2, 2), ReadBackBufferPixel(real, 9, 2),
                          ReadBackBufferPixel(real, 14, 14)};
    EXPECT_TRUE(real.GetApi().CheckError("after the scene", __FILE__, __LINE__));
    // Destroyed while this thread still holds the context, and after FinishCommands, so no queued
    // draw refers to the program or its table any more.
    real.DestroyGpuProgram(program);
    real.DestroyGpuProgramParameters(info.reflected);
    info.reflected = nullptr;
    GiveBackToRenderThread(device);
    return pixels;
}
}

// Draws one scene twice, first on the direct device and then through a client with a render
// thread, and expects the same pixels. The direct result is also checked against known colours, so
// two equally wrong pictures do not pass.
TEST(GfxDeviceClient, ThreadedBlendedDepthTestedTrianglesGiveTheDirectCallsPixels)
{
    const char* arguments[] = {"FenraTests", "-gles-on-render-thread"};
    ParseCommandLine(2, arguments);
    RegisterGfxDeviceGLES();
    LogCapture log;

    GfxDevice* direct = CreateGfxDevice(kGfxRendererOpenGLES3x, kGfxThreadingModeDirect);
    ASSERT_NE(nullptr, direct);
    // Without a client the device is its own real device, so both arguments name the same object.
    const ScenePixels expected = DrawBlendedScene(*direct, *static_cast<GfxDeviceGLES*>(direct));
    FENRA_DELETE(direct, kMemGfxDevice);
    // Neither the current nor the real device may go on pointing at the deleted one when the
    // second device is made.
    SetGfxDevice(nullptr);
    SetRealGfxDevice(nullptr);
    // What the scene must show, whatever path drew it: half red over green.
    EXPECT_NEAR(128, expected.blended[0], 1);
    EXPECT_NEAR(128, expected.blended[1], 1);
    EXPECT_EQ(0, expected.blended[2]);
    EXPECT_EQ((Pixel{0, 255, 0, 255}), expected.greenOverBlue);
    EXPECT_EQ((Pixel{0, 0, 255, 255}), expected.blueOnly);

    auto* client = static_cast<GfxDeviceClient*>(CreateGfxDevice(kGfxRendererOpenGLES3x, kGfxThreadingModeThreaded));
    ASSERT_NE(nullptr, client);
    ASSERT_TRUE(client->GetWorker()->HasThread());
    const ScenePixels threaded = DrawBlendedScene(*client, *static_cast<GfxDeviceGLES*>(client->GetRealDevice()));
    // No tolerance here: the same GL implementation gets the same scene, so the pixels must be
    // equal exactly.
    EXPECT_EQ(expected.blended, threaded.blended);
    EXPECT_EQ(expected.greenOverBlue, threaded.greenOverBlue);
    EXPECT_EQ(expected.blueOnly, threaded.blueOnly);
    FENRA_DELETE(client, kMemGfxDevice);
    SetGfxDevice(nullptr);
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_NE(kLogTypeError, entry.logType) << entry.message;

    for (GfxDeviceRenderer renderer : {kGfxRendererOpenGLES20, kGfxRendererOpenGLES3x, kGfxRendererOpenGLCore})
        RegisterRealGfxDeviceFactory(renderer, nullptr);
    ParseCommandLine(1, arguments);
}
