// The displays' rendering surfaces on llvmpipe (and their recreation on the
// fake GL): what each request builds, a frame's resolve, copy and present read
// back from the system buffer, shared contexts, texture caches, the blit
// program's sRGB conversion and the screen capture.

#include <gtest/gtest.h>

#include <vector>

#include "Classes/CVTextureCache.h"
#include "Classes/DisplayManager.h"
#include "Classes/DisplaySurface.h"
#include "Classes/GLESContexts.h"
#include "Classes/UI/FenraView.h"
#include "Platform/CoreVideo/CVPixelBuffer.h"
#include "Platform/EGL/EGLContexts.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/DisplaySurfacesGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GLESBlitter.h"
#include "Runtime/GfxDevice/opengles/RenderStateGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/DeviceOnFakeGL.h"
#include "Runtime/GfxDevice/opengles/Tests/DeviceOnLlvmpipe.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
using Pixels = std::vector<uint8_t>;

// A display's record over the device's own context (as the main display's is)
// and a layer of its own; destroyed in the display connection's order.
struct TestDisplaySurface
{
    // The context is borrowed from the caller and the layer is owned by this object.
    explicit TestDisplaySurface(egl::Context* context)
    {
        record.api = apiOpenGLES3;
        record.context = context;
        record.layer = egl::CreateLayer(nullptr);
    }
    // The surfaces are released from the system buffer down to the engine's buffers, and the layer
    // goes last because the system surface was built on it. Tests rely on this running at the end
    // of the scope, while the device is still alive.
    ~TestDisplaySurface()
    {
        DestroySystemRenderingSurfaceGLES(&record);
        DestroyRenderingSurfaceGLES(&record);
        DestroySharedDepthbufferGLES(&record);
        DestroyEngineRenderBuffersGLES(&record);
        egl::DestroyLayer(record.layer);
        // The device's back buffer is framebuffer 0 of its context again.
        if (GfxDeviceGLES* device = GetGfxDeviceGLES())
            device->SetActiveContext(reinterpret_cast<void*>(uintptr_t(1)));
    }
    // The record starts zeroed, which is how RecreateSurface recognises a first build and makes
    // each layer.
    FenraDisplaySurfaceGLES record = {};
};

// The defaults ask for the plainest surface: no multisampling, and -1 in both sizes so that the
// target follows the system size. Fields not set here stay zero, so the texture cache, sRGB and
// disabled depth are off until a test turns them on.
RenderingSurfaceParams Params(int samples = 0, int width = -1, int height = -1)
{
    RenderingSurfaceParams params = {};
    params.msaaSampleCount = samples;
    params.renderW = width;
    params.renderH = height;
    return params;
}

class DisplaySurfacesOnLlvmpipe : public DeviceOnLlvmpipe
{
protected:
    void SetUp() override
    {
        DeviceOnLlvmpipe::SetUp();
        InitRenderingGLES(apiOpenGLES3);
        // Displays present through the real device.
        SetRealGfxDevice(device);
    }
    void TearDown() override
    {
        SetRealGfxDevice(nullptr);
        DeviceOnLlvmpipe::TearDown();
    }
    // This gives whichever context is current at the time of the call, so call it while the
    // device's own context is current and not inside a scope that has switched to another.
    egl::Context* DeviceContext() { return GetCurrentEAGLContext(); }

    // The engine's frame: the back buffer (the surface's engine buffers) cleared to a colour.
    void RenderFrame(FenraDisplaySurfaceGLES& surface, const float (&color)[4])
    {
        // The back buffer is switched first, then the viewport is set to the target size and not
        // the system size. For a 640 x 360 target on a 1280 x 720 system buffer the viewport is
        // 640 x 360.
        SetBackBufferFromSurface(surface.engineColorBuffer, surface.engineDepthBuffer);
        device->SetViewport({0, 0, int(surface.targetW), int(surface.targetH)});
        // A scissor rectangle left on by earlier drawing would limit the clear to part of the
        // target.
        device->DisableScissor();
        device->Clear(kGfxClearAll, color, 1.0f, 0);
    }
    // Reads a framebuffer back as tightly packed RGBA, bottom row first. The framebuffer stays
    // bound afterwards, so a caller that draws next has to select its own target, as RenderFrame
    // does. Passing 0 reads what the layer shows.
    Pixels Read(uint32_t framebuffer, int width, int height)
    {
        Pixels pixels(size_t(width) * height * 4);
        GLESBindFramebuffer(1, framebuffer);
        // An alignment of 1 rules out padding between rows, which the buffer size above takes for
        // granted.
        device->GetApi().gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        device->GetApi().gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    // Alpha has to be 255 as well, so a frame that lost its opacity fails even when its colours
    // match. An empty buffer gives false, so a read that returned nothing can't pass.
    static bool AllPixelsAre(const Pixels& pixels, uint8_t r, uint8_t g, uint8_t b)
    {
        for (size_t i = 0; i < pixels.size(); i += 4)
            if (pixels[i] != r || pixels[i + 1] != g || pixels[i + 2] != b || pixels[i + 3] != 255)
                return false;
        return !pixels.empty();
    }
};

TEST_F(DisplaySurfacesOnLlvmpipe, EqualSizesWithoutCacheOrMultisamplingRenderStraightIntoTheSystemBuffer)
{
    TestDisplaySurface display(DeviceContext());
    FenraDisplaySurfaceGLES& surface = display.record;
    // With equal sizes, no samples and no cache there is no need for a separate target. The
    // framebuffers for target and multisampling stay 0, and the engine draws into the renderbuffer
    // that the layer presents.
    RecreateSurface(&surface, 64, 48, Params());
    EXPECT_EQ(0u, surface.targetFB);
    EXPECT_EQ(0u, surface.msaaFB);
    EXPECT_EQ(nullptr, surface.systemColorBuffer);
    EXPECT_EQ(nullptr, surface.systemDepthBuffer);
    EXPECT_EQ(nullptr, surface.resolvedColorBuffer);
    ASSERT_NE(nullptr, surface.engineColorBuffer);
    // This is the proof of the direct path: the engine's colour buffer wraps the very renderbuffer
    // of the system surface.
    EXPECT_EQ(surface.systemColorRB, static_cast<RenderSurfaceGLES*>(surface.engineColorBuffer)->renderbuffer);
    EXPECT_EQ(64, egl::GetLayerWidth(surface.layer));

    const float blue[4] = {0, 0, 1, 1};
    RenderFrame(surface, blue);
    // The count is taken after the frame is drawn and before the present. A copy to the system
    // buffer would be a draw call and would raise it.
    const int drawsBefore = device->GetFrameStats().drawCalls;
    PreparePresentGLES(&surface);
    PresentGLES(&surface);
    EXPECT_EQ(drawsBefore, device->GetFrameStats().drawCalls) << "present copies nothing";
    EXPECT_TRUE(AllPixelsAre(Read(surface.systemFB, 64, 48), 0, 0, 255));
    EXPECT_TRUE(AllPixelsAre(Read(0, 64, 48), 0, 0, 255)) << "the layer shows the frame";
}

TEST_F(DisplaySurfacesOnLlvmpipe, PresentPointsTheScreensBackBufferRecordAtTheDisplaysRenderbuffer)
{
    // The present updates the screen manager's back buffer record, so this test makes a screen
    // manager of its own and removes it again at the end.
    SetScreenManagerFactory(&CreateScreenManagerIPhone);
    InitializeScreenManager();
    ScreenBackBuffer& backBuffer = GetScreenManager()->GetBackBuffer();
    TestDisplaySurface display(DeviceContext());
    FenraDisplaySurfaceGLES& surface = display.record;
    RecreateSurface(&surface, 32, 16, Params());
    const float green[4] = {0, 1, 0, 1};

    // A record already registered under the screen's id is the one pointed at the display.
    backBuffer.textureID = device->AllocateTextureID();
    TextureGLES* registered = FindOrAddTextureRecord(backBuffer.textureID);
    RenderFrame(surface, green);
    PreparePresentGLES(&surface);
    PresentGLES(&surface);
    // The same pointer means that the record was changed in place. Code that holds on to the
    // record therefore sees the display's renderbuffer after the present.
    EXPECT_EQ(registered, FindTextureRecord(backBuffer.textureID));
    EXPECT_EQ(surface.systemColorRB, registered->name);
    EXPECT_EQ(GLenum(GL_RENDERBUFFER), registered->target);
    EXPECT_EQ(32, registered->width);
    EXPECT_EQ(32, backBuffer.width);
    EXPECT_EQ(16, backBuffer.height);
    // The inverse sizes follow the surface: 1/32 and 1/16 for this 32 x 16 display, with a
    // positive sign on the height.
    EXPECT_FLOAT_EQ(1.0f / 32.0f, backBuffer.invWidth);
    EXPECT_FLOAT_EQ(1.0f / 16.0f, backBuffer.invHeight) << "rows run bottom-up on OpenGL ES";
    EXPECT_TRUE(AllPixelsAre(Read(0, 32, 16), 0, 255, 0)) << "the layer shows the frame";

    // Absent: a fresh record is made and registered.
    TextureIdMap::Remove(backBuffer.textureID);
    // The record has left the map by now, so deleting it leaves no dangling pointer for the next
    // lookup. `registered` must not be used after this.
    FENRA_DELETE(registered, kMemGfxDevice);
    PresentGLES(&surface);
    const TextureGLES* made = FindTextureRecord(backBuffer.textureID);
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(surface.systemColorRB, made->name);

    // The reference `backBuffer` points into the screen manager and is dead from here on.
    CleanupScreenManager();
    SetScreenManagerFactory(nullptr);
}

TEST_F(DisplaySurfacesOnLlvmpipe, FourTimesMultisampledHalfSizeTargetResolvesAndFillsEverySystemPixel)
{
    TestDisplaySurface display(DeviceContext());
    FenraDisplaySurfaceGLES& surface = display.record;
    // The longest route a frame can take: drawn into the 4x multisampled buffer, resolved into the
    // 640 x 360 target, then scaled up to 1280 x 720, where each target pixel covers 2 x 2 system
    // pixels.
    RecreateSurface(&surface, 1280, 720, Params(4, 640, 360));
    ASSERT_NE(0u, surface.msaaFB);
    ASSERT_NE(0u, surface.targetFB);
    ASSERT_NE(nullptr, surface.resolvedColorBuffer);
    EXPECT_EQ(4, surface.engineColorBuffer->samples);
    EXPECT_EQ(640, surface.resolvedColorBuffer->width);
    ASSERT_NE(nullptr, surface.systemColorBuffer);
    EXPECT_EQ(1280, surface.systemColorBuffer->width);

    // One flat colour keeps the expected values exact, since neither the resolve nor the scaling
    // can blend it with anything else. The 0.5 is 127.5 out of 255 and is stored as 128.
    const float orange[4] = {1, 0.5f, 0, 1};
    RenderFrame(surface, orange);
    // Both the resolve and the copy happen in this call, so the two reads below come before
    // PresentGLES. The target is read and not the multisampled framebuffer, because glReadPixels
    // can't read a multisampled one.
    PreparePresentGLES(&surface);
    EXPECT_TRUE(AllPixelsAre(Read(surface.targetFB, 640, 360), 255, 128, 0)) << "resolved into the target";
    EXPECT_TRUE(AllPixelsAre(Read(surface.systemFB, 1280, 720), 255, 128, 0)) << "copied over the system buffer";
    PresentGLES(&surface);
    EXPECT_TRUE(AllPixelsAre(Read(0, 1280, 720), 255, 128, 0));
}

TEST_F(DisplaySurfacesOnLlvmpipe, DepthFollowsTheSettingAndMinusOneFollowsTheSystemSize)
{
    TestDisplaySurface display(DeviceContext());
    FenraDisplaySurfaceGLES& surface = display.record;
    RenderingSurfaceParams params = Params(0, -1, -1);
    params.disableDepthAndStencil = 1;
    RecreateSurface(&surface, 96, 64, params);
    EXPECT_EQ(96u, surface.targetW);
    EXPECT_EQ(64u, surface.targetH);
    EXPECT_EQ(0u, surface.depthRB);
    // The engine still gets a depth buffer object when depth is disabled, so it has something to
    // bind. Only the renderbuffer behind it is missing.
    ASSERT_NE(nullptr, surface.engineDepthBuffer);
    EXPECT_EQ(kSurfaceNoStorage, surface.engineDepthBuffer->flags) << "no backing store";

    params.disableDepthAndStencil = 0;
    // The size is unchanged and only the depth setting differs, so the rebuild of the depth buffer
    // comes from that setting alone.
    const SurfaceRebuild rebuild = RecreateSurface(&surface, 96, 64, params);
    EXPECT_TRUE(rebuild.depthBuffer);
    EXPECT_NE(0u, surface.depthRB);
    EXPECT_EQ(GLenum(GL_DEPTH24_STENCIL8), surface.depthFormat);
}

TEST_F(DisplaySurfacesOnLlvmpipe, ATextureOfTheMasterContextIsSeenInADisplaysContext)
{
    const GLESEntryPoints& gl = device->GetApi().gl;
    GLuint texture = 0;
    gl.glGenTextures(1, &texture);
    GLint previous = 0;
    // The binding that the device left is saved and put back after the upload, so the device's
    // idea of the bound texture stays true.
    gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    const uint8_t green[4] = {0, 255, 0, 255};
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, green);
    gl.glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    // Another context can rely on the texture's contents only once the commands that wrote them
    // have completed, so the upload is finished before the switch.
    gl.glFinish();

    egl::Context* display = CreateSharedEAGLContext(DeviceContext(), apiOpenGLES3);
    ASSERT_NE(nullptr, display);
    uint8_t seen[4] = {};
    {
        ScopedCurrentContext scope(display);
        EXPECT_EQ(display, GetCurrentEAGLContext());
        // Framebuffer objects are not shared between contexts, unlike textures. This one is
        // therefore made, used and deleted while the display's context is current.
        GLuint framebuffer = 0;
        gl.glGenFramebuffers(1, &framebuffer);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        gl.glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, seen);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.glDeleteFramebuffers(1, &framebuffer);
    }
    EXPECT_NE(display, GetCurrentEAGLContext()) << "the scope restored the previous context";
    // The scope has ended, so the context is no longer current when it is destroyed. The texture
    // is deleted from the master context that made it.
    egl::DestroyContext(display);
    gl.glDeleteTextures(1, &texture);
    EXPECT_EQ(255, seen[1]);
    EXPECT_EQ(0, seen[0]);

    // Here the requested context is the current one already, the case in which the scope has
    // nothing to switch.
    ScopedCurrentContext same(DeviceContext());
    EXPECT_EQ(DeviceContext(), GetCurrentEAGLContext()) << "a switch to the current context changes nothing";
}

TEST_F(DisplaySurfacesOnLlvmpipe, ACacheTextureClearedRedReadsRedInItsPixelBuffer)
{
    FenraView view(32, 16, 1.0);
    // The texture cache is made for the main display's context, so the main display has to be set
    // up before the surface asks for a cache.
    DisplayManager::Instance().mainDisplay()->createWithWindowAndView(nullptr, &view);
    DisplayManager::Instance().mainDisplay()->initRendering();
    ASSERT_NE(nullptr, GetMainDisplayGLESContext());
    {
        // The block ends the surface, and with it the cache texture, before
        // DisplayManager::Destroy() takes away the main display whose context the cache uses.
        TestDisplaySurface display(DeviceContext());
        FenraDisplaySurfaceGLES& surface = display.record;
        RenderingSurfaceParams params = Params();
        params.useCVTextureCache = 1;
        RecreateSurface(&surface, 32, 16, params);
        ASSERT_NE(nullptr, surface.cvTextureCache);
        ASSERT_NE(nullptr, surface.cvPixelBuffer);
        // The render target is the cache's texture itself, so what the engine draws ends up in the
        // pixel buffer without a copy.
        EXPECT_EQ(GetGLTextureFromCVTextureCache(surface.cvTextureCacheTexture), surface.targetColorRT);
        const float red[4] = {1, 0, 0, 1};
        RenderFrame(surface, red);
        // The pixel buffer is read by the CPU below, so the drawing has to be complete first.
        device->FinishCommands();
        // The base address may only be used between the lock and the unlock.
        ASSERT_EQ(cv::kReturnSuccess, cv::PixelBufferLockBaseAddress(surface.cvPixelBuffer));
        const auto* bgra = static_cast<const uint8_t*>(cv::PixelBufferGetBaseAddress(surface.cvPixelBuffer));
        bool allRed = true;
        // The bytes are in BGRA order, so opaque red reads 0, 0, 255, 255. The loop takes the rows
        // as packed, 32 x 4 = 128 bytes each.
        for (size_t i = 0; i < 32 * 16 * 4; i += 4)
            allRed = allRed && bgra[i] == 0 && bgra[i + 1] == 0 && bgra[i + 2] == 255 && bgra[i + 3] == 255;
        EXPECT_TRUE(allRed);
        cv::PixelBufferUnlockBaseAddress(surface.cvPixelBuffer);
    }
    DisplayManager::Destroy();
}

TEST_F(DisplaySurfacesOnLlvmpipe, AFailedCachePrintsItsErrorAndTheTargetIsAPlainTexture)
{
    TestDisplaySurface display(DeviceContext());
    FenraDisplaySurfaceGLES& surface = display.record;
    RenderingSurfaceParams params = Params();
    params.useCVTextureCache = 1;
    testing::internal::CaptureStdout();
    // No main display was set up in this test, so the cache can't be made. RecreateSurface goes on
    // with an ordinary texture as the target, and the frame below shows that this target reaches
    // the system buffer.
    RecreateSurface(&surface, 32, 16, params);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ("Error at CVOpenGLESTextureCacheCreate: -6661", out) << "no main display context to cache for";
    EXPECT_EQ(nullptr, surface.cvTextureCache);
    EXPECT_NE(0u, surface.targetColorRT);
    const float yellow[4] = {1, 1, 0, 1};
    RenderFrame(surface, yellow);
    PreparePresentGLES(&surface);
    EXPECT_TRUE(AllPixelsAre(Read(surface.systemFB, 32, 16), 255, 255, 0));
}

TEST_F(DisplaySurfacesOnLlvmpipe, TheBlitProgramOfALinearProjectWritesHalfAsItsSRGBValue)
{
    ASSERT_TRUE(GetGraphicsCaps().hasSRGB);
    SetActiveColorSpace(kLinearColorSpace);
    {
        TestDisplaySurface display(DeviceContext());
        FenraDisplaySurfaceGLES& surface = display.record;
        // The 32 x 32 target differs from the 64 x 64 system buffer on purpose: with equal sizes
        // the engine would draw straight into the system buffer and the blit program under test
        // would not run.
        RecreateSurface(&surface, 64, 64, Params(0, 32, 32));
        const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
        RenderFrame(surface, grey);
        PreparePresentGLES(&surface);
        const Pixels pixels = Read(surface.systemFB, 64, 64);
        // The pixel at column 32 of row 32, byte offset (32 x 64 + 32) x 4 = 8320, lies well away
        // from the edges.
        const uint8_t* centre = &pixels[(32 * 64 + 32) * 4];
        // 0.5 (stored as 128 / 255) is 0.735 in sRGB.
        EXPECT_NEAR(centre[0], 188, 2);
        EXPECT_NEAR(centre[2], 188, 2);
        // Alpha is not a colour and passes through the conversion unchanged.
        EXPECT_EQ(255, centre[3]);
    }
    // The colour space is a global setting, so it is put back for the tests that follow, after the
    // surface built under the linear setting is gone.
    SetActiveColorSpace(kGammaColorSpace);
}

// Keeps the pixels of the latest capture only, while `calls` counts all of them.
struct Capture
{
    int calls = 0;
    int width = 0, height = 0;
    bool bottomUp = false;
    Pixels pixels;
};

// The pixels are copied out, so the test doesn't depend on how long the caller keeps its buffer.
// `userData` must point to a Capture that outlives the installed callback.
void StoreCapture(const uint8_t* rgba, int width, int height, bool bottomUp, void* userData)
{
    Capture& capture = *static_cast<Capture*>(userData);
    ++capture.calls;
    capture.bottomUp = bottomUp;
    capture.width = width;
    capture.height = height;
    capture.pixels.assign(rgba, rgba + size_t(width) * height * 4);
}

TEST_F(DisplaySurfacesOnLlvmpipe, AnInstalledCaptureCallbackReceivesEachPresentsPixelsBottomRowFirstAsGLReadsThem)
{
    TestDisplaySurface display(DeviceContext());
    FenraDisplaySurfaceGLES& surface = display.record;
    RecreateSurface(&surface, 16, 8, Params());
    Capture capture;
    surface.allowScreenshot = 1;
    // The callback keeps a raw pointer to the local `capture`. It is removed again right after the
    // loop, before that variable goes out of scope.
    SetScreenCaptureCallback(&StoreCapture, &capture);
    EXPECT_TRUE(IsScreenshotRequested());
    for (int frame = 0; frame < 2; ++frame)
    {
        const float red[4] = {1, 0, 0, 1};
        RenderFrame(surface, red);
        // The bottom half green (GL's rows start at the bottom).
        device->SetScissorRect({0, 0, 16, 4});
        const float green[4] = {0, 1, 0, 1};
        // Only colour is cleared, and only inside the scissor rectangle, so the upper half keeps
        // its red. The two halves make a flipped image visible, which a flat colour would hide.
        device->Clear(kGfxClearColor, green, 1.0f, 0);
        device->DisableScissor();
        PreparePresentGLES(&surface);
        PresentGLES(&surface);
    }
    SetScreenCaptureCallback(nullptr, nullptr);
    EXPECT_FALSE(IsScreenshotRequested());
    EXPECT_EQ(2, capture.calls);
    ASSERT_EQ(16, capture.width);
    ASSERT_EQ(8, capture.height);
    EXPECT_TRUE(capture.bottomUp);
    EXPECT_EQ(Read(0, 16, 8), capture.pixels) << "the captured frame is the presented one";
    // Index 1 is the green byte of the first pixel. A row takes 16 x 4 = 64 bytes, so 7 x 64 is
    // the red byte of the first pixel in the last row.
    EXPECT_EQ(255, capture.pixels[1]) << "first row handed over: the bottom, green";
    EXPECT_EQ(255, capture.pixels[size_t(7) * 64]) << "last row: the top, red";
}

// The recreation decisions, one step after another on one record.
class DisplaySurfacesOnFakeGL : public DeviceOnFakeGL
{
};

TEST_F(DisplaySurfacesOnFakeGL, EachChangeRebuildsItsLayersAndSRGBAloneNone)
{
    InitRenderingGLES(apiOpenGLES3);
    // One record goes through the whole list, so each step is compared with what the step before
    // it left. Moving or removing a step changes what the next one should rebuild.
    FenraDisplaySurfaceGLES surface = {};
    surface.api = apiOpenGLES3;
    struct Step
    {
        const char* change;
        uint32_t systemW, systemH;
        RenderingSurfaceParams params;
        SurfaceRebuild expected;
    };
    // Each set of parameters copies the one before it and adds to it, so that its step differs
    // from the previous step by the named setting only.
    RenderingSurfaceParams cache = Params(4, 320, 200);
    cache.useCVTextureCache = 1;
    RenderingSurfaceParams noDepth = cache;
    noDepth.disableDepthAndStencil = 1;
    RenderingSurfaceParams srgb = noDepth;
    srgb.srgb = 1;
    srgb.wideColor = 1;
    // The four flags stand for system layer, rendering surface, depth buffer and engine buffers. A
    // new system size rebuilds all four, while a new sample count or target size leaves the layer
    // alone. Turning on the cache keeps the depth buffer, because 4 samples and 320 x 200 are
    // unchanged, and disabling depth touches the depth buffer only.
    const Step steps[] = {
        {"first build", 640, 400, Params(), {true, true, true, true}},
        {"nothing changed", 640, 400, Params(), {false, false, false, false}},
        {"system size", 800, 600, Params(), {true, true, true, true}},
        {"multisampling", 800, 600, Params(4), {false, true, true, true}},
        {"target size", 800, 600, Params(4, 320, 200), {false, true, true, true}},
        {"texture cache", 800, 600, cache, {false, true, false, true}},
        {"depth disabled", 800, 600, noDepth, {false, false, true, false}},
        {"sRGB and wide colour alone", 800, 600, srgb, {false, false, false, false}},
        {"back to the system size", 800, 600, Params(4, -1, -1), {false, true, true, true}},
    };
    // Captured to keep the rebuilds' output out of the test log; the text is dropped after the
    // loop.
    testing::internal::CaptureStdout();
    for (const Step& step : steps)
    {
        const SurfaceRebuild rebuild = RecreateSurface(&surface, step.systemW, step.systemH, step.params);
        EXPECT_EQ(step.expected.systemLayer, rebuild.systemLayer) << step.change;
        EXPECT_EQ(step.expected.renderingSurface, rebuild.renderingSurface) << step.change;
        EXPECT_EQ(step.expected.depthBuffer, rebuild.depthBuffer) << step.change;
        EXPECT_EQ(step.expected.engineBuffers, rebuild.engineBuffers) << step.change;
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(800u, surface.targetW) << "-1 follows the system size";
    // This record has no TestDisplaySurface around it, so the same release order is written out
    // here, followed by making the device's own context active again.
    DestroySystemRenderingSurfaceGLES(&surface);
    DestroyRenderingSurfaceGLES(&surface);
    DestroySharedDepthbufferGLES(&surface);
    DestroyEngineRenderBuffersGLES(&surface);
    device->SetActiveContext(reinterpret_cast<void*>(uintptr_t(1)));
}

TEST_F(DisplaySurfacesOnFakeGL, OpenGLES2TakesItsFlagsFromTheExtensionsAndOtherAPIsAreRefused)
{
    // The fake GL reports a single extension, so on OpenGL ES 2 only the matching flag may be set
    // and the other two must stay off.
    GL().extensions = {"GL_EXT_discard_framebuffer"};
    InitRenderingGLES(apiOpenGLES2);
    EXPECT_TRUE(GetDisplaySurfaceFlags().hasDiscardFramebuffer);
    EXPECT_FALSE(GetDisplaySurfaceFlags().hasMultisample);
    EXPECT_FALSE(GetDisplaySurfaceFlags().hasPackedDepthStencil);
    testing::internal::CaptureStderr();
    // An API that isn't OpenGL ES is reported as a failed assertion, and the call still returns,
    // so the test can go on.
    InitRenderingGLES(apiMetal);
    EXPECT_NE(std::string::npos,
              testing::internal::GetCapturedStderr().find("api == apiOpenGLES2 || api == apiOpenGLES3"));
    // The extension list is unchanged, yet multisampling is now available: on OpenGL ES 3 the flag
    // doesn't depend on the extensions.
    InitRenderingGLES(apiOpenGLES3);
    EXPECT_TRUE(GetDisplaySurfaceFlags().hasMultisample);
}
} // namespace
