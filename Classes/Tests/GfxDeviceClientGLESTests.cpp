// The OpenGL ES device on llvmpipe behind a threaded client.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "Classes/GLESContexts.h"
#include "Classes/UI/FenraView.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GPUSkinning.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/MeshTopology.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/GfxDevice/ComputeKernel.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Tests/Support/LogCapture.h"

// Runs an OpenGL ES device behind a GfxDeviceClient whose worker has its own thread, and checks
// that queued commands end in the right pixels, buffer sizes and compute results, with no GL or
// logged errors. The first two tests look at the client alone. The later three run one scene
// function on a direct device, check its results against fixed values, then run it on a client and
// demand equal results. The thread that touches the real device must own the context, so reads
// come after FinishCommands and between taking ownership and giving it back. The tests share
// process-wide state (command line, device factories, current device), which they reset at their
// end.
TEST(GfxDeviceClient, TheGLESDeviceOnTheRenderThreadRunsFramesWithoutGLErrors)
{
    const char* arguments[] = {"FenraTests", "-force-gfx-mt"};
    ParseCommandLine(2, arguments);
    GfxThreadingMode mode = AdjustThreadingModeForRenderer(kGfxThreadingModeThreaded, kGfxRendererOpenGLES3x);
    EXPECT_EQ(kGfxThreadingModeThreaded, mode);
    RegisterGfxDeviceGLES();

    LogCapture log;
    // The cast holds only for the threaded mode, where the created device is a client that wraps
    // the real one. The check for a thread comes next, because a client without one would run the
    // frames without crossing threads.
    auto* client = static_cast<GfxDeviceClient*>(CreateGfxDevice(kGfxRendererOpenGLES3x, mode));
    ASSERT_NE(nullptr, client);
    ASSERT_TRUE(client->GetWorker()->HasThread());
    auto* real = static_cast<GfxDeviceGLES*>(client->GetRealDevice());
    const float color[4] = {0.2f, 0.4f, 0.6f, 1};
    for (int frame = 0; frame < 3; ++frame)
    {
        client->BeginFrame();
        client->SetViewport({0, 0, 16, 16});
        // The scissor lies inside the 16 x 16 viewport, so the clear touches only an 8 x 8 square
        // at (2, 2). Disabling the scissor afterwards keeps it from carrying over into the next
        // frame.
        client->SetScissorRect({2, 2, 8, 8});
        client->Clear(kGfxClearAll, color, 1.0f, 0);
        client->DisableScissor();
        client->EndFrame();
        client->PresentFrameImpl();
    }
    // The frames are only queued until this returns. Checking for errors earlier could miss those
    // from commands the render thread has not reached yet.
    client->FinishCommands();

    // GL errors are read on the thread the context is current on.
    client->AcquireThreadOwnership();
    EXPECT_TRUE(real->GetApi().CheckError("after the frames", __FILE__, __LINE__));
    client->ReleaseThreadOwnership();
    FENRA_DELETE(client, kMemGfxDevice);
    // The global pointer must not go on naming the client just deleted. The real device went with
    // its client, which the next check confirms.
    SetGfxDevice(nullptr);
    EXPECT_FALSE(IsRealGfxDeviceCreated());
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_NE(kLogTypeError, entry.logType) << entry.message;

    // Null factories take back what RegisterGfxDeviceGLES registered, since the registry outlives
    // this test.
    for (GfxDeviceRenderer renderer : {kGfxRendererOpenGLES20, kGfxRendererOpenGLES3x, kGfxRendererOpenGLCore})
        RegisterRealGfxDeviceFactory(renderer, nullptr);
    // A count of 1 leaves only the program name, so the threading flag does not reach later tests.
    ParseCommandLine(1, arguments);
}

// The main thread reads the back buffer's size from the client's records (a camera's rectangle on the screen):
// they follow the real device's back buffer from its start and when it takes a display's new surfaces.
TEST(GfxDeviceClient, TheBackBufferRecordsGiveTheRealBackBuffersSize)
{
    const char* arguments[] = {"FenraTests", "-force-gfx-mt"};
    ParseCommandLine(2, arguments);
    RegisterGfxDeviceGLES();
    // A copy, not a reference: replacing the back buffer below can change the shared screen state,
    // and this value is written back at the end.
    const PlatformScreenState screen = GetPlatformScreenState();
    LogCapture log;
    auto* client = static_cast<GfxDeviceClient*>(CreateGfxDevice(kGfxRendererOpenGLES3x, kGfxThreadingModeThreaded));
    ASSERT_NE(nullptr, client);
    ASSERT_TRUE(client->GetWorker()->HasThread());
    // SetBackBufferFromSurface takes no device argument, so the client has to be the current
    // device before it is called.
    SetGfxDevice(client);
    GfxDevice& real = *client->GetRealDevice();

    // The real surfaces are copied by value while this thread owns the device. The copies stay
    // usable after ownership goes back, both for the comparisons and for restoring the back
    // buffer.
    client->AcquireThreadOwnership();
    RenderSurfaceGLES started = *static_cast<const RenderSurfaceGLES*>(real.GetBackBufferColorSurface());
    RenderSurfaceGLES startedDepth = *static_cast<const RenderSurfaceGLES*>(real.GetBackBufferDepthSurface());
    client->ReleaseThreadOwnership();
    // A zero width on both sides would make the comparisons below pass without proving anything.
    ASSERT_GT(started.width, 0);
    EXPECT_EQ(started.width, client->GetBackBufferColorSurface()->width);
    EXPECT_EQ(started.height, client->GetBackBufferColorSurface()->height);

    // A display's new surfaces of another size become the back buffer.
    RenderSurfaceGLES color = started, depth = startedDepth;
    // Only the sizes differ from the started surfaces; the other fields stay as copied. Width and
    // height grow by different amounts, so swapping them would show unless the start sizes
    // happened to hide it.
    color.width = depth.width = started.width + 32;
    color.height = depth.height = started.height + 16;
    SetBackBufferFromSurface(&color, &depth);
    // The records are read before FinishCommands, so they must hold the new size as soon as the
    // call returns. A back buffer that started 64 wide must read 96 here.
    for (const RenderSurfaceBase* record : {client->GetBackBufferColorSurface(), client->GetBackBufferDepthSurface()})
    {
        EXPECT_EQ(started.width + 32, record->width);
        EXPECT_EQ(started.height + 16, record->height);
    }
    // The started surfaces go back in before the client is deleted, and the queue is drained while
    // the four local descriptors are still in scope.
    SetBackBufferFromSurface(&started, &startedDepth);
    client->FinishCommands();

    FENRA_DELETE(client, kMemGfxDevice);
    SetGfxDevice(nullptr);
    GetPlatformScreenState() = screen;
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_NE(kLogTypeError, entry.logType) << entry.message;
    for (GfxDeviceRenderer renderer : {kGfxRendererOpenGLES20, kGfxRendererOpenGLES3x, kGfxRendererOpenGLCore})
        RegisterRealGfxDeviceFactory(renderer, nullptr);
    ParseCommandLine(1, arguments);
}

namespace
{
using Pixel = std::array<int, 4>;

// Blend factors and the operation as the devices number them.
constexpr uint8_t kOne = 1, kSrcAlpha = 5, kOneMinusSrcAlpha = 10, kAdd = 0;

// One source holds both stages, split by the VERTEX and FRAGMENT macros. Positions pass through
// untouched, so vertices are given directly in clip space, and the colour comes from _Tint alone.
// Callers pass sizeof minus one to leave out the terminating zero.
constexpr char kTintProgram[] = "#ifdef VERTEX\n#version 300 es\nin vec4 in_POSITION0;\n"
                                "void main() { gl_Position = in_POSITION0; }\n#endif\n"
                                "#ifdef FRAGMENT\n#version 300 es\nprecision highp float;\nuniform vec4 _Tint;\n"
                                "out vec4 o;\nvoid main() { o = _Tint; }\n#endif\n";

// The pixels the scene leaves: where the near half-transparent red is
// blended over the green, where the green hides the farther blue, and where
// only the blue passed the depth test against the clear.
struct ScenePixels
{
    // Half red over opaque green: about 128 in red and green, 0 in blue. Alpha is 0.5 + 1 * 0.5 =
    // 1, so it stays full.
    Pixel blended;
    Pixel greenOverBlue;
    Pixel blueOnly;
};

// Binds framebuffer 0, reads one pixel and puts the earlier binding back, so the device's idea of
// what is bound stays true. The caller must own the context and have finished the queued commands.
// As glReadPixels counts, y runs upwards from the bottom row.
Pixel ReadBackBufferPixel(GfxDeviceGLES& real, int x, int y)
{
    GLESApi& api = real.GetApi();
    const GLESContextName saved = api.GetFramebufferBinding(1);
    api.BindFramebuffer(1, GLESContextName{0, api.GetContextHandle()});
    uint8_t pixel[4] = {};
    api.gl.glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    api.BindFramebuffer(1, saved);
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

// Only a client hands the device over: the device itself would give its context away.
void TakeFromRenderThread(GfxDevice& device)
{
    // On a direct device the cast gives null and nothing happens, so scene code can call this for
    // both kinds of device.
    if (auto* client = dynamic_cast<GfxDeviceClient*>(&device))
        client->AcquireThreadOwnership();
}

// Pairs with TakeFromRenderThread. Scenes give the device back before they queue more work, since
// the render thread needs the context to run it.
void GiveBackToRenderThread(GfxDevice& device)
{
    if (auto* client = dynamic_cast<GfxDeviceClient*>(&device))
        client->ReleaseThreadOwnership();
}

// What the engine does: a threadable device takes prepared values, a client the sheet.
void SetShaders(GfxDevice& device, const GpuProgramStageRecord (&stages)[kShaderStageCount],
                const ShaderPropertySheet& sheet)
{
    // A client is not a GfxThreadableDevice, so the cast tells the two paths apart without a flag
    // from the caller.
    auto* threadable = dynamic_cast<GfxThreadableDevice*>(&device);
    if (threadable == nullptr)
    {
        // The scenes let the sheet go out of scope after the draw without waiting, so the client
        // must be done with it by then and cannot leave it to the render thread.
        device.SetShadersMainThread(stages, &sheet, nullptr);
        return;
    }
    GpuProgram* programs[kShaderStageCount] = {};
    const GpuProgramParamTable* tables[kShaderStageCount] = {};
    const uint8_t* data[kShaderStageCount] = {};
    // These arrays own the bytes that the data pointers refer to, so they have to live until
    // SetShadersThreadable returns.
    dynamic_array<uint8_t> values[kShaderStageCount];
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        // Stages the scene left empty keep a null program and table, and no values are written for
        // them.
        programs[stage] = stages[stage].program;
        tables[stage] = stages[stage].params;
        if (tables[stage] != nullptr)
            WriteValueBuffer(*tables[stage], &sheet, nullptr, nullptr, values[stage], 0, nullptr);
        // Taken only after the values are written, because growing the array can move its storage.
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
    // Building the program makes GL calls, which need the context on this thread; hence the take
    // before and the give back after.
    auto* program = FENRA_NEW(GlslGpuProgramGLES, kMemGfxDevice)(real, kTintProgram, sizeof(kTintProgram) - 1, info);
    GiveBackToRenderThread(device);
    EXPECT_TRUE(program->IsSupported());

    device.BeginFrame();
    device.SetViewport({0, 0, 16, 16});
    const float black[4] = {0, 0, 0, 1};
    device.Clear(kGfxClearAll, black, 1.0f, 0);
    GfxBlendState blend = {};
    // Colour is source * alpha + target * (1 - alpha). For red (1, 0, 0, 0.5) over green this
    // gives (0.5, 0.5, 0). The green and blue triangles have alpha 1 and replace what lies
    // beneath.
    for (GfxBlendTargetState& target : blend.targets)
        target = {15, kSrcAlpha, kOneMinusSrcAlpha, kOne, kOneMinusSrcAlpha, kAdd, kAdd, 0};
    device.SetBlendState(device.CreateBlendState(blend));
    device.SetDepthState(device.CreateDepthState({1, 4}));
    device.SetRasterState(device.CreateRasterState({0, 0, 0.0f, 1, {}}));

    // Four floats per vertex, with z at 0.5 for green, 0 for red and 0.9 for blue. Under GL's
    // default depth range these become 0.75, 0.5 and 0.95. Blue, drawn last, therefore fails
    // against green and red but passes against the clear value 1. Its corners at 3 make one
    // triangle large enough to cover the whole view.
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
    // Only this stage is filled: the single GLSL program already contains both the vertex and the
    // fragment shader.
    stages[1] = {program, info.reflected};
    const Vector4f tints[3] = {{0, 1, 0, 1}, {1, 0, 0, 0.5f}, {0, 0, 1, 1}};
    // The order matters: red needs green beneath it to blend with, and blue must come last to be
    // rejected by the depth test. Triangle 2, for example, starts at vertex 6 and uses three
    // vertices.
    for (uint32_t triangle = 0; triangle < 3; ++triangle)
    {
        ShaderPropertySheet sheet(kMemShader);
        sheet.SetVector(FastPropertyName::GetID("_Tint"), tints[triangle], 0);
        SetShaders(device, stages, sheet);
        const DrawBuffersRange range = {0, 0, 0, 0, triangle * 3, 3, 1, 0};
        device.DrawBuffers(nullptr, 2, &stream, 1, &range, 1, declaration, 1u << kShaderChannelVertex);
    }
    // The delete is issued after the draws that use the buffer, and a client runs its commands in
    // order, so those draws still find it.
    device.DeleteBuffer(vertices);
    device.EndFrame();
    device.FinishCommands();

    TakeFromRenderThread(device);
    // A pixel centre maps to (p + 0.5) / 8 - 1. Pixel (2, 2) is at -0.6875 on both axes, a sum
    // below -1, so inside red. Pixel (9, 2) is at (0.1875, -0.6875), past red but still inside
    // green, whose edge is at sum 0. Pixel (14, 14) is beyond green and shows only blue.
    ScenePixels pixels = {ReadBackBufferPixel(real, 2, 2), ReadBackBufferPixel(real, 9, 2),
                          ReadBackBufferPixel(real, 14, 14)};
    EXPECT_TRUE(real.GetApi().CheckError("after the scene", __FILE__, __LINE__));
    // The program and its reflected parameters belong to the real device, so they are destroyed
    // while this thread still owns it. The pointer is then cleared so that info does not name
    // freed memory.
    real.DestroyGpuProgram(program);
    real.DestroyGpuProgramParameters(info.reflected);
    info.reflected = nullptr;
    GiveBackToRenderThread(device);
    return pixels;
}

// Texture coordinates come from the clip position: -1 maps to 0 and 1 maps to 1. A quad over the
// whole view therefore shows its whole texture once.
constexpr char kTextureProgram[] = "#ifdef VERTEX\n#version 300 es\nin vec4 in_POSITION0;\nout vec2 uv;\n"
                                   "void main() { gl_Position = in_POSITION0; uv = in_POSITION0.xy * 0.5 + 0.5; }\n"
                                   "#endif\n#ifdef FRAGMENT\n#version 300 es\nprecision highp float;\n"
                                   "uniform sampler2D _MainTex;\nin vec2 uv;\nout vec4 o;\n"
                                   "void main() { o = texture(_MainTex, uv); }\n#endif\n";

// One colour in every texel of a width x height RGBA8 image.
std::vector<uint8_t> SolidImage(int width, int height, const Pixel& color)
{
    std::vector<uint8_t> image(size_t(width) * size_t(height) * 4);
    // The index modulo 4 walks the channels in turn: byte 5 is the second texel's green.
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = uint8_t(color[i % 4]);
    return image;
}

// Three textures, uploaded by reference, inline and in chunks (larger than
// half the ring), drawn as three bands into a 4x multisampled target inside a
// render pass that resolves it; the resolved texture then fills the back
// buffer. Returns the back buffer's pixels in the three bands.
std::array<Pixel, 3> DrawTexturedPassScene(GfxDevice& device, GfxDeviceGLES& real)
{
    TakeFromRenderThread(device);
    GpuProgramCreateInfo info;
    auto* program =
        FENRA_NEW(GlslGpuProgramGLES, kMemGfxDevice)(real, kTextureProgram, sizeof(kTextureProgram) - 1, info);
    GiveBackToRenderThread(device);
    EXPECT_TRUE(program->IsSupported());

    const std::vector<uint8_t> red = SolidImage(4, 4, {255, 0, 0, 255});
    const std::vector<uint8_t> green = SolidImage(4, 4, {0, 255, 0, 255});
    // 1024 * 1025 * 4 is 4,198,400 bytes, one row over 4 MiB, while the other two images take 64
    // bytes. Making it smaller could move this upload off the chunked path.
    const std::vector<uint8_t> blue = SolidImage(1024, 1025, {0, 0, 255, 255});
    const TextureID textures[3] = {device.AllocateTextureID(), device.AllocateTextureID(), device.AllocateTextureID()};
    // The last argument differs from the other uploads: this one goes by reference, so the vector
    // must stay alive and unchanged until the commands have run. It lives to the end of the
    // function, past several FinishCommands.
    device.UploadTexture2D(textures[0], kTexDim2D, red.data(), int(red.size()), 4, 4, kGfxFormatRGBA8UNorm, 1, 1);
    device.UploadTexture2D(textures[1], kTexDim2D, green.data(), int(green.size()), 4, 4, kGfxFormatRGBA8UNorm, 1, 0);
    device.UploadTexture2D(textures[2], kTexDim2D, blue.data(), int(blue.size()), 1024, 1025, kGfxFormatRGBA8UNorm, 1,
                           0);

    // The resolve target needs a texture ID because it is sampled later. The multisampled colour
    // and depth surfaces are never sampled and are created with 0.
    const TextureID resolvedID = device.AllocateTextureID();
    RenderSurfaceBase* resolved = device.CreateRenderColorSurface(resolvedID, 16, 16, 1, 1, kTexDim2D, 0, 0);
    RenderSurfaceBase* multisampled = device.CreateRenderColorSurface(0, 16, 16, 4, 1, kTexDim2D, 0, 0);
    RenderSurfaceBase* depth = device.CreateRenderDepthSurface(0, 16, 16, 4, 1, kTexDim2D, 2, 0);
    // A descriptor changes only once the commands using it have run.
    device.FinishCommands();
    multisampled->resolveSurface = resolved;

    device.BeginFrame();
    device.SetViewport({0, 0, 16, 16});
    GfxBlendState blend = {};
    for (GfxBlendTargetState& target : blend.targets)
        target = {15, kOne, 0, kOne, 0, kAdd, kAdd, 0};
    device.SetBlendState(device.CreateBlendState(blend));
    device.SetDepthState(device.CreateDepthState({0, 8}));
    device.SetRasterState(device.CreateRasterState({0, 0, 0.0f, 1, {}}));

    RenderPassSetup pass;
    // The order of the attachments matters, since the subpass and the depth index refer to them by
    // position: 0 is the colour, 1 the depth. The colour is stored by resolving into the surface
    // set above, and the depth is dropped.
    pass.attachments.push_back({multisampled, kGfxLoadActionClear, kGfxStoreActionResolve, {0, 0, 0, 1}, 0});
    pass.attachments.push_back({depth, kGfxLoadActionClear, kGfxStoreActionDontCare, {1, 0, 0, 0}, 0});
    pass.subPasses.resize_fill(1);
    pass.subPasses[0].colors.push_back(0);
    pass.depthIndex = 1;
    device.BeginRenderPass(pass);

    // Three bands, bottom to top, then one quad over the whole view.
    std::vector<float> positions;
    // Two triangles per quad and no index buffer, so a quad is six vertices. The lambda appends to
    // the shared list, and a quad's place there is the number drawQuad takes.
    auto addQuad = [&](float bottom, float top) {
        const float corners[6][2] = {{-1, bottom}, {1, bottom}, {-1, top}, {1, bottom}, {1, top}, {-1, top}};
        for (const auto& corner : corners)
            positions.insert(positions.end(), {corner[0], corner[1], 0.5f, 1});
    };
    // Band edges lie at -1, -1/3, 1/3 and 1, which is rows 0, 5.33, 10.67 and 16 of a 16-pixel
    // view.
    for (int band = 0; band < 3; ++band)
        addQuad(-1 + 2.0f * band / 3, -1 + 2.0f * (band + 1) / 3);
    addQuad(-1, 1);
    // The buffer is created only after the last quad is added, as later growth would not reach it.
    // Four quads of six 16-byte vertices make 384 bytes.
    GfxBuffer* vertices = device.CreateBuffer(
        {uint32_t(positions.size() * 4), kGfxBufferUsageStatic, 16, 0, kGfxBufferTargetVertex}, positions.data(), 0);
    VertexChannelsLayout layout = {};
    layout.channels[kShaderChannelVertex] = {0, 0, 0, 4};
    VertexDeclaration* declaration = device.GetVertexDeclaration(layout);
    const VertexStreamSource stream = {vertices, 16};
    GpuProgramStageRecord stages[kShaderStageCount] = {};
    stages[1] = {program, info.reflected};
    // The quad number picks the first vertex: quad 3, over the whole view, starts at vertex 18.
    // The sheet is new for each draw, so no texture carries over from the last one.
    auto drawQuad = [&](uint32_t quad, TextureID texture) {
        ShaderPropertySheet sheet(kMemShader);
        sheet.SetTexture(FastPropertyName::GetID("_MainTex"), texture, kTexDim2D, 0);
        SetShaders(device, stages, sheet);
        const DrawBuffersRange range = {0, 0, 0, 0, quad * 6, 6, 1, 0};
        device.DrawBuffers(nullptr, 2, &stream, 1, &range, 1, declaration, 1u << kShaderChannelVertex);
    };
    for (uint32_t band = 0; band < 3; ++band)
        drawQuad(band, textures[band]);
    // The pass must end before its result is sampled, because the resolve into the single-sample
    // texture is part of storing the attachment.
    device.EndRenderPass();

    RenderTargetSetup backBuffer = {};
    backBuffer.color[0] = device.GetBackBufferColorSurface();
    backBuffer.colorCount = 1;
    backBuffer.depth = device.GetBackBufferDepthSurface();
    backBuffer.cubemapFace = -1;
    device.SetRenderTargets(backBuffer);
    // Setting targets gives the view the whole back buffer again.
    device.SetViewport({0, 0, 16, 16});
    const float black[4] = {0, 0, 0, 1};
    device.Clear(kGfxClearAll, black, 1.0f, 0);
    // Texture and viewport are both 16 x 16, so each back buffer pixel shows the texel at the same
    // place and the bands keep their rows.
    drawQuad(3, resolvedID);
    device.DeleteBuffer(vertices);
    device.EndFrame();
    device.FinishCommands();

    TakeFromRenderThread(device);
    // Rows 2, 8 and 13 lie well inside the bottom, middle and top bands, away from the edges at
    // 5.33 and 10.67 where resolved samples could mix two colours.
    std::array<Pixel, 3> pixels = {ReadBackBufferPixel(real, 8, 2), ReadBackBufferPixel(real, 8, 8),
                                   ReadBackBufferPixel(real, 8, 13)};
    EXPECT_TRUE(real.GetApi().CheckError("after the pass", __FILE__, __LINE__));
    real.DestroyGpuProgram(program);
    real.DestroyGpuProgramParameters(info.reflected);
    info.reflected = nullptr;
    GiveBackToRenderThread(device);
    // Surfaces and textures go through the device under test rather than the real one, so the
    // context is given back first. The final FinishCommands lets these deletes run before the
    // caller deletes the device.
    device.DestroyRenderSurface(multisampled);
    device.DestroyRenderSurface(depth);
    device.DestroyRenderSurface(resolved);
    for (TextureID texture : textures)
        device.DeleteTexture(texture);
    device.DeleteTexture(resolvedID);
    device.FinishCommands();
    return pixels;
}
}

// The direct device is gone before the client is created, so the two never exist together. The
// fixed values are checked on the direct result, and equality then carries them over to the
// threaded one.
TEST(GfxDeviceClient, ThreadedBlendedDepthTestedTrianglesGiveTheDirectCallsPixels)
{
    const char* arguments[] = {"FenraTests", "-force-gfx-mt"};
    ParseCommandLine(2, arguments);
    RegisterGfxDeviceGLES();
    LogCapture log;

    GfxDevice* direct = CreateGfxDevice(kGfxRendererOpenGLES3x, kGfxThreadingModeDirect);
    ASSERT_NE(nullptr, direct);
    const ScenePixels expected = DrawBlendedScene(*direct, *static_cast<GfxDeviceGLES*>(direct));
    FENRA_DELETE(direct, kMemGfxDevice);
    SetGfxDevice(nullptr);
    // In direct mode the device is also the real device, so both global pointers are cleared
    // before the client is created. In the threaded runs the client takes care of the real device.
    SetRealGfxDevice(nullptr);
    // What the scene must show, whatever path drew it: half red over green.
    EXPECT_NEAR(128, expected.blended[0], 1);
    // Half of 255 is 127.5, which may round to 127 or 128, hence the tolerance of one.
    EXPECT_NEAR(128, expected.blended[1], 1);
    EXPECT_EQ(0, expected.blended[2]);
    EXPECT_EQ((Pixel{0, 255, 0, 255}), expected.greenOverBlue);
    EXPECT_EQ((Pixel{0, 0, 255, 255}), expected.blueOnly);

    auto* client = static_cast<GfxDeviceClient*>(CreateGfxDevice(kGfxRendererOpenGLES3x, kGfxThreadingModeThreaded));
    ASSERT_NE(nullptr, client);
    ASSERT_TRUE(client->GetWorker()->HasThread());
    const ScenePixels threaded = DrawBlendedScene(*client, *static_cast<GfxDeviceGLES*>(client->GetRealDevice()));
    // No tolerance here: both runs issue the same drawing to the same GL implementation, so even
    // the rounding has to agree.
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

TEST(GfxDeviceClient, TexturesDrawnThroughAResolvedMultisampledPassGiveTheDirectCallsPixels)
{
    const char* arguments[] = {"FenraTests", "-force-gfx-mt"};
    ParseCommandLine(2, arguments);
    RegisterGfxDeviceGLES();
    // The map is set up only if nobody has done so, and taken down only by the one who set it up.
    // It must be there before the scene allocates texture IDs and stay until both devices are
    // gone.
    const bool ownsTextureIdMap = !TextureIdMap::IsInitialized();
    if (ownsTextureIdMap)
        TextureIdMap::Initialize();
    LogCapture log;

    GfxDevice* direct = CreateGfxDevice(kGfxRendererOpenGLES3x, kGfxThreadingModeDirect);
    ASSERT_NE(nullptr, direct);
    const std::array<Pixel, 3> expected = DrawTexturedPassScene(*direct, *static_cast<GfxDeviceGLES*>(direct));
    FENRA_DELETE(direct, kMemGfxDevice);
    SetGfxDevice(nullptr);
    SetRealGfxDevice(nullptr);
    // Each band shows its texture's one colour.
    EXPECT_EQ((Pixel{255, 0, 0, 255}), expected[0]);
    EXPECT_EQ((Pixel{0, 255, 0, 255}), expected[1]);
    EXPECT_EQ((Pixel{0, 0, 255, 255}), expected[2]);

    auto* client = static_cast<GfxDeviceClient*>(CreateGfxDevice(kGfxRendererOpenGLES3x, kGfxThreadingModeThreaded));
    ASSERT_NE(nullptr, client);
    ASSERT_TRUE(client->GetWorker()->HasThread());
    // The direct result was already checked band by band, so one comparison of the whole array is
    // enough.
    EXPECT_EQ(expected, DrawTexturedPassScene(*client, *static_cast<GfxDeviceGLES*>(client->GetRealDevice())));
    FENRA_DELETE(client, kMemGfxDevice);
    SetGfxDevice(nullptr);
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_NE(kLogTypeError, entry.logType) << entry.message;

    for (GfxDeviceRenderer renderer : {kGfxRendererOpenGLES20, kGfxRendererOpenGLES3x, kGfxRendererOpenGLCore})
        RegisterRealGfxDeviceFactory(renderer, nullptr);
    if (ownsTextureIdMap)
        TextureIdMap::Uninitialize();
    ParseCommandLine(1, arguments);
}

// Dynamic geometry and compute ------------------------------------------------------------------

namespace
{
// Each invocation writes only the element with its own index, so the order in which they run does
// not matter. Index 3 gets 3 * 2 + 1 = 7.
constexpr char kDoubleKernel[] = "#version 310 es\nlayout(local_size_x = 4) in;\n"
                                 "layout(std430, binding = 0) buffer Out { uint v[]; };\n"
                                 "void main() { v[gl_GlobalInvocationID.x] = gl_GlobalInvocationID.x * 2u + 1u; }\n";

struct DynamicGeometryPixels
{
    // The dynamic-buffer quad on the left, the four batched quads on the right,
    // the skinned quad where its bone moved it and where its source lies.
    Pixel quad;
    // In the order of the batch offsets: lower left, lower right, upper left, upper right of the
    // right half.
    std::array<Pixel, 4> batched;
    Pixel skinned;
    // This must still be the clear colour; blue here would mean the quad was drawn from its source
    // position, unskinned.
    Pixel unskinned;
    std::vector<uint32_t> computed;
};

// A red quad from the dynamic vertex buffer over the left half, four green
// quads batched into one draw over the corners of the right half, a blue quad
// skinned on the GPU by one bone that moves it up by a quarter of the view;
// then a kernel writes eight values that GetComputeBufferData reads back.
DynamicGeometryPixels DrawDynamicGeometrySkinningAndCompute(GfxDevice& device, GfxDeviceGLES& real)
{
    TakeFromRenderThread(device);
    GpuProgramCreateInfo info;
    auto* program = FENRA_NEW(GlslGpuProgramGLES, kMemGfxDevice)(real, kTintProgram, sizeof(kTintProgram) - 1, info);
    GiveBackToRenderThread(device);

    device.BeginFrame();
    device.SetViewport({0, 0, 16, 16});
    const float black[4] = {0, 0, 0, 1};
    device.Clear(kGfxClearAll, black, 1.0f, 0);
    GfxBlendState blend = {};
    for (GfxBlendTargetState& target : blend.targets)
        target = {15, kOne, 0, kOne, 0, kAdd, kAdd, 0};
    device.SetBlendState(device.CreateBlendState(blend));
    device.SetDepthState(device.CreateDepthState({0, 8}));
    device.SetRasterState(device.CreateRasterState({0, 0, 0.0f, 1, {}}));
    VertexChannelsLayout layout = {};
    // Three floats per vertex here, while the shader reads a vec4; GL fills the absent w with 1.
    // The same declaration serves the skinned buffer, whose vertices also begin with the position.
    layout.channels[kShaderChannelVertex] = {0, 0, 0, 3};
    VertexDeclaration* declaration = device.GetVertexDeclaration(layout);
    GpuProgramStageRecord stages[kShaderStageCount] = {};
    stages[1] = {program, info.reflected};
    // Two triangles sharing the corners 0 and 2, used by both the dynamic quad and the batched
    // ones.
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};

    ShaderPropertySheet red(kMemShader);
    red.SetVector(FastPropertyName::GetID("_Tint"), {1, 0, 0, 1}, 0);
    SetShaders(device, stages, red);
    DynamicVBO& vbo = device.GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    // The chunk's steps have a fixed order: get it, fill it through its pointers, release it with
    // the counts really written, then draw. Four vertices of 12 bytes and six indices are asked
    // for, and exactly that much is copied in.
    EXPECT_TRUE(vbo.GetChunk(12, 4, 2, 6, kPrimitiveTriangles, chunk));
    const float left[12] = {-1, -1, 0.5f, 0, -1, 0.5f, 0, 1, 0.5f, -1, 1, 0.5f};
    std::memcpy(chunk.vertexPointer, left, sizeof(left));
    std::memcpy(chunk.indexPointer, indices, sizeof(indices));
    vbo.ReleaseChunk(chunk, 4, 6);
    vbo.DrawChunk(chunk, 1u << kShaderChannelVertex, 1u << kShaderChannelVertex, declaration, nullptr, 0);

    ShaderPropertySheet green(kMemShader);
    green.SetVector(FastPropertyName::GetID("_Tint"), {0, 1, 0, 1}, 0);
    SetShaders(device, stages, green);
    // A quarter-size quad moved to each corner of the right half.
    const float corner[12] = {0, 0, 0.5f, 0.375f, 0, 0.5f, 0.375f, 0.375f, 0.5f, 0, 0.375f, 0.5f};
    DynamicBatchVertices vertices = {};
    // The stream is a plain pointer to the local array, which therefore has to outlive the batch.
    vertices.streams[0] = reinterpret_cast<const uint8_t*>(corner);
    vertices.strides[0] = 12;
    vertices.channels = layout;
    // The totals for the whole batch: four quads with 4 vertices and 6 indices each make 16 and
    // 24. Adding a quad below means raising both.
    EXPECT_TRUE(device.BeginDynamicBatching(1u << kShaderChannelVertex, 1u << kShaderChannelVertex, 12, declaration,
                                            16, 24, kPrimitiveTriangles));
    // A quad is 0.375 wide, 3 pixels of 16. The offset 0.0625 puts its left edge at 8.5, so it
    // covers 8.5 to 11.5 and takes in the centre of pixel 9. The offset 0.5625 covers 12.5 to 15.5
    // and takes in pixel 13.
    const float offsets[4][2] = {{0.0625f, -0.9375f}, {0.5625f, -0.9375f}, {0.0625f, 0.5625f}, {0.5625f, 0.5625f}};
    for (const auto& offset : offsets)
    {
        // The translation sits in column 3. All four meshes pass the same vertices and the same
        // indices 0 to 3, so only the matrix sets them apart.
        Matrix4x4f matrix = Matrix4x4f::identity;
        matrix.Get(0, 3) = offset[0];
        matrix.Get(1, 3) = offset[1];
        device.DynamicBatchMesh(matrix, vertices, 0, 4, indices, 6);
    }
    device.EndDynamicBatching(0);

    // Position, normal and tangent per vertex; one bone index per vertex.
    std::vector<float> source;
    // The source covers x from 10 to 14 and y from 2 to 6 in pixels. The bone adds 0.5 to y, which
    // is 4 pixels, so the skinned quad covers rows 6 to 10.
    const float skinCorners[6][2] = {{0.25f, -0.75f}, {0.75f, -0.75f}, {0.75f, -0.25f},
                                     {0.25f, -0.75f}, {0.75f, -0.25f}, {0.25f, -0.25f}};
    for (const auto& position : skinCorners)
        source.insert(source.end(), {position[0], position[1], 0.5f, 0, 0, 1, 1, 0, 0, 1});
    // All zero: the six vertices follow bone 0, the only one in the pose.
    const uint32_t boneIndices[6] = {};
    GfxBuffer* sourceBuffer = device.CreateBuffer(
        {uint32_t(source.size() * 4), kGfxBufferUsageStatic, 40, 0, kGfxBufferTargetVertex}, source.data(), 0);
    GfxBuffer* skinBuffer =
        device.CreateBuffer({sizeof(boneIndices), kGfxBufferUsageStatic, 4, 0, kGfxBufferTargetVertex}, boneIndices, 0);
    // Created without data, since the GPU fills it. Its 40-byte stride matches the source: 3
    // floats of position, 3 of normal and 4 of tangent.
    GfxBuffer* skinnedBuffer =
        device.CreateBuffer({40 * 6, kGfxBufferUsageGPUWritten, 40, 0, kGfxBufferTargetVertex}, nullptr, 0);
    GPUSkinPoseBuffer* poses = device.CreateGPUSkinningPoseBuffer();
    Matrix4x4f bone = Matrix4x4f::identity;
    bone.Get(1, 3) = 0.5f;
    device.UpdateSkinPoseBuffer(poses, &bone, 1);
    // Has to come before the draw that reads skinnedBuffer. The counts are six vertices and one
    // bone per vertex, matching the buffers above.
    device.SkinOnGPU({{sourceBuffer, 40}, skinBuffer, poses, skinnedBuffer, 6, 1,
                      kGPUSkinningPosition | kGPUSkinningNormal | kGPUSkinningTangent, true});
    ShaderPropertySheet blue(kMemShader);
    blue.SetVector(FastPropertyName::GetID("_Tint"), {0, 0, 1, 1}, 0);
    SetShaders(device, stages, blue);
    const VertexStreamSource skinnedStream = {skinnedBuffer, 40};
    const DrawBuffersRange skinnedRange = {0, 0, 0, 0, 0, 6, 1, 0};
    device.DrawBuffers(nullptr, 2, &skinnedStream, 1, &skinnedRange, 1, declaration, 1u << kShaderChannelVertex);
    device.EndFrame();
    // The bone stays the caller's until the render thread has used it.
    device.FinishCommands();
    // Pose and vertex buffers are deleted only after the queue has drained, when neither the
    // skinning nor the draw needs them any longer.
    device.DeleteGPUSkinningPoseBuffer(poses);
    for (GfxBuffer* buffer : {sourceBuffer, skinBuffer, skinnedBuffer})
        device.DeleteBuffer(buffer);

    ComputeProgram* kernelProgram =
        device.CreateComputeProgram(reinterpret_cast<const uint8_t*>(kDoubleKernel), sizeof(kDoubleKernel) - 1);
    // The expected results are all odd, so an element the kernel failed to write would stand out
    // as 0.
    std::vector<uint32_t> zeros(8, 0);
    GfxBuffer* output = device.CreateBuffer({32, kGfxBufferUsageStatic, 4, device.AllocateBufferID(),
                                             kGfxBufferTargetStructured},
                                            zeros.data(), 0);
    ComputeKernelDescription kernel;
    ComputeRandomWriteParam target{0};
    // Must match the binding = 0 of the kernel's buffer block, or the kernel would not write to
    // this buffer.
    target.bindPoint = 0;
    target.buffer = output;
    kernel.randomWrites.push_back(target);
    device.BeginComputeDispatch();
    device.UpdateComputeResources(kernel);
    // Two groups of four invocations give the indices 0 to 7, one for each of the eight values in
    // the 32-byte buffer.
    device.DispatchComputeProgram(kernelProgram, 2, 1, 1);
    DynamicGeometryPixels pixels;
    // Sized before the read back, which writes 32 bytes straight into the vector's storage.
    pixels.computed.resize(8);
    device.GetComputeBufferData(output, pixels.computed.data(), 0, 32);
    device.DeleteBuffer(output);
    device.DestroyComputeProgram(kernelProgram);
    // The destroy call takes the pointer by reference and clears it, so the caller is not left
    // with a dangling one.
    EXPECT_EQ(nullptr, kernelProgram);
    device.FinishCommands();

    TakeFromRenderThread(device);
    pixels.quad = ReadBackBufferPixel(real, 4, 8);
    pixels.batched = {ReadBackBufferPixel(real, 9, 1), ReadBackBufferPixel(real, 13, 1),
                      ReadBackBufferPixel(real, 9, 13), ReadBackBufferPixel(real, 13, 13)};
    // Row 8 is the middle of the moved quad and row 4 the middle of its source. Column 12 lies
    // inside both, and row 4 is above the lower batched quads, which end at 3.5.
    pixels.skinned = ReadBackBufferPixel(real, 12, 8);
    pixels.unskinned = ReadBackBufferPixel(real, 12, 4);
    EXPECT_TRUE(real.GetApi().CheckError("after the dynamic geometry", __FILE__, __LINE__));
    real.DestroyGpuProgram(program);
    real.DestroyGpuProgramParameters(info.reflected);
    info.reflected = nullptr;
    GiveBackToRenderThread(device);
    return pixels;
}
}

TEST(GfxDeviceClient, DynamicGeometrySkinningAndComputeGiveTheDirectCallsResults)
{
    const char* arguments[] = {"FenraTests", "-force-gfx-mt"};
    ParseCommandLine(2, arguments);
    // Compute needs OpenGL ES 3.1.
    SetFenraSelectedRenderingAPI(5);
    // Comes after the choice of API, so that both devices below are created with it.
    RegisterGfxDeviceGLES();
    LogCapture log;

    GfxDevice* direct = CreateGfxDevice(kGfxRendererOpenGLES3x, kGfxThreadingModeDirect);
    ASSERT_NE(nullptr, direct);
    const DynamicGeometryPixels expected =
        DrawDynamicGeometrySkinningAndCompute(*direct, *static_cast<GfxDeviceGLES*>(direct));
    FENRA_DELETE(direct, kMemGfxDevice);
    SetGfxDevice(nullptr);
    SetRealGfxDevice(nullptr);
    EXPECT_EQ((Pixel{255, 0, 0, 255}), expected.quad);
    for (const Pixel& pixel : expected.batched)
        EXPECT_EQ((Pixel{0, 255, 0, 255}), pixel);
    EXPECT_EQ((Pixel{0, 0, 255, 255}), expected.skinned);
    // Black with full alpha is the clear colour: nothing was drawn at the source position.
    EXPECT_EQ((Pixel{0, 0, 0, 255}), expected.unskinned);
    EXPECT_EQ((std::vector<uint32_t>{1, 3, 5, 7, 9, 11, 13, 15}), expected.computed);

    auto* client = static_cast<GfxDeviceClient*>(CreateGfxDevice(kGfxRendererOpenGLES3x, kGfxThreadingModeThreaded));
    ASSERT_NE(nullptr, client);
    ASSERT_TRUE(client->GetWorker()->HasThread());
    const DynamicGeometryPixels threaded =
        DrawDynamicGeometrySkinningAndCompute(*client, *static_cast<GfxDeviceGLES*>(client->GetRealDevice()));
    // Compared field by field, so a failure tells which path differs: dynamic buffer, batching,
    // skinning or compute.
    EXPECT_EQ(expected.quad, threaded.quad);
    EXPECT_EQ(expected.batched, threaded.batched);
    EXPECT_EQ(expected.skinned, threaded.skinned);
    EXPECT_EQ(expected.unskinned, threaded.unskinned);
    EXPECT_EQ(expected.computed, threaded.computed);
    FENRA_DELETE(client, kMemGfxDevice);
    SetGfxDevice(nullptr);
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_NE(kLogTypeError, entry.logType) << entry.message;

    for (GfxDeviceRenderer renderer : {kGfxRendererOpenGLES20, kGfxRendererOpenGLES3x, kGfxRendererOpenGLCore})
        RegisterRealGfxDeviceFactory(renderer, nullptr);
    // The selected API is process-wide state, so it is set to OpenGL ES 3 again for the tests that
    // follow.
    SetFenraSelectedRenderingAPI(apiOpenGLES3);
    ParseCommandLine(1, arguments);
}
