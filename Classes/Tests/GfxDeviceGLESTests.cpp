// The OpenGL ES device on llvmpipe without a display: creation, its
// capability record, contexts, frames and a captured clear.

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <sstream>
#include <thread>

#include "Classes/GLESContexts.h"
#include "Platform/EGL/EGLDisplaySurface.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Misc/NativePluginCallbacks.h"
#include "Runtime/GfxDevice/opengles/Tests/GLESTestSupport.h"
#include "Tests/Support/PNGFile.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// Creates the device for a renderer with a selected rendering API, keeping its console text.
class DeviceOnLlvmpipe
{
public:
    // The API is selected before the factory runs, because the level a device gets depends on both
    // the renderer and that selection. The log capture lives only in this constructor, so its text
    // is copied out before it goes. A failed creation leaves device null, which is why the tests
    // assert on it first.
    explicit DeviceOnLlvmpipe(int renderingAPI = apiOpenGLES3,
                              GfxDeviceRenderer renderer = kGfxRendererOpenGLES3x)
    {
        SetFenraSelectedRenderingAPI(renderingAPI);
        LogCapture log;
        device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(renderer));
        console = log.GetConsoleText();
    }
    // Selects OpenGL ES 3 again rather than whatever was selected before, so a test that picked
    // another API does not pass it on to the next one.
    ~DeviceOnLlvmpipe()
    {
        FENRA_DELETE(device, kMemGfxDevice);
        SetFenraSelectedRenderingAPI(apiOpenGLES3);
    }

    GfxDeviceGLES* device = nullptr;
    std::string console;
};

// Cuts from the marker up to, but not including, the next newline. With no newline the count is
// huge and substr stops at the end of the text. A missing marker gives an empty string, which
// fails the callers' matches.
std::string CreationLine(const std::string& console)
{
    const size_t start = console.find("OPENGL LOG: Creating");
    return start == std::string::npos ? std::string() : console.substr(start, console.find('\n', start) - start);
}
} // namespace

TEST(GfxDeviceGLES, CreatedHeadlessOnLlvmpipe)
{
    DeviceOnLlvmpipe created;
    ASSERT_NE(created.device, nullptr);
    // regex_match must cover the whole line. The version the context reports (3.2) and the level
    // the device runs at (3.0) are separate: the second follows the selected API. Two spaces stand
    // before the bracket because the level name brings its own leading space.
    const std::regex line(
        "OPENGL LOG: Creating OpenGL ES 3\\.2 graphics device ; Context level  <OpenGL ES 3\\.0> ; Context handle [0-9]+");
    EXPECT_TRUE(std::regex_match(CreationLine(created.console), line)) << CreationLine(created.console);
    EXPECT_EQ(created.device->GetRenderer(), kGfxRendererOpenGLES3x);
    EXPECT_EQ(created.device->GetContextLevel(), kGfxLevelES3);
    EXPECT_NE(created.console.find("Renderer: llvmpipe"), std::string::npos);
    EXPECT_EQ(GetCurrentGLESApi(), &created.device->GetApi());
    EXPECT_TRUE(created.device->GetApi().IsCacheEnabled());
    EXPECT_EQ(GetPluginRendererType(), kGfxRendererOpenGLES3x) << "plug-ins heard of the device";
}

TEST(GfxDeviceGLES, RegisteredAsTheFactoryOfTheOpenGLESRenderers)
{
    RegisterGfxDeviceGLES();
    LogCapture quiet;
    GfxDevice* device = CreateRealGfxDevice(kGfxRendererOpenGLES3x);
    // The cast gives null both for a failed creation and for a device of another class, so one
    // check covers both.
    ASSERT_NE(dynamic_cast<GfxDeviceGLES*>(device), nullptr);
    FENRA_DELETE(device, kMemGfxDevice);
    // The factory table outlives this test, so the entries for these renderers are cleared again.
    for (GfxDeviceRenderer renderer : {kGfxRendererOpenGLES20, kGfxRendererOpenGLES3x, kGfxRendererOpenGLCore})
        RegisterRealGfxDeviceFactory(renderer, nullptr);
}

TEST(GfxDeviceGLES, CapabilityRecordOnLlvmpipe)
{
    DeviceOnLlvmpipe created;
    ASSERT_NE(created.device, nullptr);
    // The record comes from a global function, not from the device, so it is read while the device
    // created above is alive.
    const GraphicsCaps& caps = GetGraphicsCaps();
    std::ostringstream dump;
    dump << "renderer " << caps.rendererString.c_str() << "\nversion " << caps.versionString.c_str()
         << "\nlevel " << caps.gles.glesLevel << " (GL " << caps.gles.glMajorVersion << "." << caps.gles.glMinorVersion
         << ", ES major " << caps.gles.glesMajorVersion << ")\nshaderCaps 0x" << std::hex << caps.shaderCaps << std::dec
         << "\ntexture units " << caps.maxTextureUnits << "\nvertex attributes " << caps.maxVertexAttributes
         << "\nantialias samples " << caps.maxAntialiasSamples << "\nrender targets " << caps.maxMRTs
         << "\ntexture size " << caps.maxTextureSize << "\n";
    std::cout << dump.str();

    EXPECT_EQ(caps.maxTextureUnits, 32);
    EXPECT_EQ(caps.maxVertexAttributes, 15);
    EXPECT_EQ(caps.maxAntialiasSamples, 4);
    EXPECT_TRUE(caps.hasMSAA);
    EXPECT_EQ(caps.gles.glesMajorVersion, 3);
    EXPECT_TRUE(caps.gles.isESContext);
    EXPECT_TRUE(caps.gles.hasSamplerObjects);
    EXPECT_EQ(caps.gles.drawFramebufferTarget, GLenum(GL_FRAMEBUFFER));
    EXPECT_NE(caps.shaderCaps & kGfxCapsInstancing, 0u);
    // Compute shaders entered OpenGL ES with 3.1. The bit stays clear at level 3.0 even though the
    // context itself reports 3.2.
    EXPECT_EQ(caps.shaderCaps & kGfxCapsCompute, 0u) << "level 2 has no compute";
    EXPECT_GE(caps.maxMRTs, 4);
    EXPECT_NE(caps.formatUsage[8] & kFormatUsageRender, 0u) << "RGBA8 renders";
}

TEST(GfxDeviceGLES, RequestedLevelFollowsTheSelectedAPI)
{
    struct Case
    {
        int api;
        GfxDeviceRenderer renderer;
        const char* levelName;
        // The renderer the device reports, which may differ from the one asked for: 3x with the ES
        // 2 API selected becomes ES 2.0, and an ES 2.0 request stays so although ES 3 is selected.
        GfxDeviceRenderer stored;
    } cases[] = {{apiOpenGLES2, kGfxRendererOpenGLES3x, " <OpenGL ES 2.0>", kGfxRendererOpenGLES20},
                 {7, kGfxRendererOpenGLES3x, " <OpenGL ES 3.1 AEP>", kGfxRendererOpenGLES3x},
                 {apiOpenGLES3, kGfxRendererOpenGLES20, " <OpenGL ES 2.0>", kGfxRendererOpenGLES20}};
    for (const Case& c : cases)
    {
        // Scoped to the loop body, so each device is destroyed and the API reset before the next
        // case creates its own.
        DeviceOnLlvmpipe created(c.api, c.renderer);
        ASSERT_NE(created.device, nullptr);
        EXPECT_NE(CreationLine(created.console).find(std::string("Context level ") + c.levelName), std::string::npos)
            << CreationLine(created.console);
        EXPECT_EQ(created.device->GetRenderer(), c.stored);
    }
    // Asked directly, without a device: a desktop core request ignores the selected ES API, and a
    // renderer that is not OpenGL has no level.
    EXPECT_EQ(GetRequestedGLESLevel(kGfxRendererOpenGLCore, apiOpenGLES3), kGfxLevelCore45);
    EXPECT_EQ(GetRequestedGLESLevel(kGfxRendererMetal, apiOpenGLES3), kGfxLevelUninitialized);
}

TEST(GfxDeviceGLES, ForceClampedNamesTheLevel)
{
    // Declared before the device, so the argument is in place during creation and is withdrawn
    // only after the device is destroyed.
    ScopedCommandLine arguments({"-force-clamped"});
    DeviceOnLlvmpipe created;
    ASSERT_NE(created.device, nullptr);
    EXPECT_NE(CreationLine(created.console).find(" <OpenGL ES 3.0 (no extensions)>"), std::string::npos);
}

TEST(GfxDeviceGLES, InitFailsWithoutCoreEntryPoints)
{
    FakeGL gl;
    gl.missing = {"glClear"};
    LogCapture log;
    EXPECT_EQ(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x), nullptr);
    EXPECT_TRUE(log.HasMessage("lacks its core entry points"));
    // A failed creation must not leave its function table behind as the current one.
    EXPECT_EQ(GetCurrentGLESApi(), nullptr);
}

TEST(GfxDeviceGLES, MasterContextIsFiledOnce)
{
    DeviceOnLlvmpipe created;
    ASSERT_NE(created.device, nullptr);
    ContextMapGLES& contexts = *created.device->GetContextMap();
    EXPECT_EQ(contexts.GetCount(), 1u);
    EXPECT_EQ(contexts.GetMasterKey(), 1u) << "the first context is filed under the current-context value";
    // The pointer is the master key 1 in pointer form, not an address. Activating it, even twice,
    // must find the existing entry instead of filing a second.
    created.device->SetActiveContext(reinterpret_cast<void*>(uintptr_t(1)));
    created.device->SetActiveContext(reinterpret_cast<void*>(uintptr_t(1)));
    EXPECT_EQ(contexts.GetCount(), 1u);
    EXPECT_EQ(contexts.GetCurrent(), contexts.GetMaster());
    EXPECT_EQ(created.device->GetActiveRenderColorSurface(0), created.device->GetBackBufferColorSurface());
    EXPECT_TRUE(created.device->HandleInvalidState());
}

TEST(GfxDeviceGLES, CapturedClearReadsBackItsColour)
{
    DeviceOnLlvmpipe created;
    ASSERT_NE(created.device, nullptr);
    GfxDeviceGLES& device = *created.device;
    device.BeginFrame();
    EXPECT_TRUE(device.IsInsideFrame());
    device.SetViewport({0, 0, egl::GetMainSurfaceWidth(), egl::GetMainSurfaceHeight()});
    const float color[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    device.Clear(kGfxClearAll, color, 1.0f, 0);
    device.FinishCommands();

    TemporaryFolder folder;
    const std::string path = folder / "frame.png";
    // Captured before the frame is ended and presented, since EGL does not by default promise the
    // back buffer's contents after a swap.
    ASSERT_TRUE(egl::CaptureFrameToPNG(path.c_str()));
    device.EndFrame();
    device.PresentFrameImpl();
    EXPECT_FALSE(device.IsInsideFrame());

    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(ReadPNGFile(path, pixels, width, height));
    EXPECT_EQ(width, egl::GetMainSurfaceWidth());
    // Row height / 2, column width / 2, four bytes a pixel: in an 8 by 6 image that is (3 * 8 + 4)
    // * 4 = byte 112. The size_t cast widens the product before it can overflow an int.
    const uint8_t* centre = &pixels[(size_t(height / 2) * width + width / 2) * 4];
    // Channels are the clear colour times 255: 63.75, 127.5 and 191.25. The tolerance of 1 admits
    // either rounding, while alpha 1.0 is exactly 255.
    EXPECT_NEAR(centre[0], 64, 1);
    EXPECT_NEAR(centre[1], 128, 1);
    EXPECT_NEAR(centre[2], 191, 1);
    EXPECT_EQ(centre[3], 255);
    EXPECT_TRUE(device.GetApi().CheckError("after the frame", __FILE__, __LINE__));
}

TEST(GfxDeviceGLES, ContextMovesToAnotherThread)
{
    DeviceOnLlvmpipe created;
    ASSERT_NE(created.device, nullptr);
    GfxDeviceGLES& device = *created.device;
    // An EGL context can be current on only one thread at a time, so this thread lets go before
    // the other takes over.
    device.ReleaseThreadOwnership();
    EXPECT_EQ(GetCurrentGLESContext(), nullptr);
    // Starts at zero, so a failed read-back on the thread shows up as a failed green check at the
    // end.
    uint8_t pixel[4] = {};
    std::thread renderer([&] {
        device.AcquireThreadOwnership();
        const float green[4] = {0, 1, 0, 1};
        device.SetViewport({0, 0, 4, 4});
        device.Clear(kGfxClearColor, green, 1.0f, 0);
        std::vector<uint8_t> frame(size_t(egl::GetMainSurfaceWidth()) * egl::GetMainSurfaceHeight() * 4);
        if (egl::ReadBackBuffer(frame.data(), egl::GetMainSurfaceWidth(), egl::GetMainSurfaceHeight()))
            std::memcpy(pixel, frame.data(), 4);
        // Released before the thread ends, so that the test's own thread can take the context
        // back.
        device.ReleaseThreadOwnership();
    });
    // The join also makes the pixel, written through a reference capture, visible here without a
    // lock.
    renderer.join();
    // Taken back so that the device is destroyed on a thread that holds its context.
    device.AcquireThreadOwnership();
    EXPECT_NE(GetCurrentGLESContext(), nullptr);
    EXPECT_EQ(pixel[1], 255);
}
