// Render targets of the OpenGL ES device on the fake GL: framebuffers made
// once per attachment set, lazy binding with load and store actions, clears,
// resolves and surfaces destroyed in this and in other contexts.

#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/DeviceOnFakeGL.h"
#include "Runtime/GfxDevice/TextureDimension.h"

namespace
{
// Makes 64 x 64 surfaces and render target setups for the tests, and keeps the surfaces so that
// TearDown can destroy them.
class RenderTargetsOnFakeGL : public DeviceOnFakeGL
{
protected:
    void TearDown() override
    {
        LogCapture quiet;
        // The back buffer becomes the target first, so no surface is destroyed while it is active.
        device->SetRenderTargetsImpl(BackBuffer());
        for (RenderSurfaceBase*& surface : surfaces)
            device->DestroyRenderSurface(surface);
        surfaces.clear();
    }

    // Hands the surface to TearDown and returns it for use in place. A test that destroys such a
    // surface itself must take it off the list before, or it would be destroyed twice.
    RenderSurfaceBase* Keep(RenderSurfaceBase* surface)
    {
        surfaces.push_back(surface);
        return surface;
    }
    // A 64 x 64 colour surface: a texture (ARGB32), or a renderbuffer without a texture id.
    RenderSurfaceBase* Color(uint32_t flags = 0, bool texture = true, int samples = 1)
    {
        const TextureID id = texture ? device->AllocateTextureID() : 0;
        return Keep(device->CreateRenderColorSurface(id, 64, 64, samples, 1, kTexDim2D, 0, flags));
    }
    // A 64 x 64 depth renderbuffer with stencil.
    RenderSurfaceBase* Depth() { return Keep(device->CreateRenderDepthSurface(0, 64, 64, 1, 1, kTexDim2D, 2, 0)); }
    // A surface without storage: it can fill a colour slot, but there is nothing to attach to a
    // framebuffer.
    RenderSurfaceBase* Placeholder()
    {
        return Keep(device->CreateRenderColorSurface(0, 64, 64, 1, 1, kTexDim2D, 0, kSurfaceNoStorage | kSurfaceNoGLStorage));
    }
    // A null colour gives a setup with no colour targets. The cube map face of -1 selects none.
    static RenderTargetSetup Setup(RenderSurfaceBase* color, RenderSurfaceBase* depth, int mip = 0)
    {
        RenderTargetSetup setup = {};
        setup.color[0] = color;
        setup.colorCount = color ? 1 : 0;
        setup.depth = depth;
        setup.mipLevel = mip;
        setup.cubemapFace = -1;
        return setup;
    }
    RenderTargetSetup BackBuffer() const
    {
        return Setup(device->GetBackBufferColorSurface(), device->GetBackBufferDepthSurface());
    }
    // The framebuffer state of the context that is current now; after SetActiveContext this is
    // another object.
    FramebufferGLES& Framebuffer() { return device->GetContextState(); }
    // Binds the active setup as a draw would.
    void Apply() { Framebuffer().ApplyPending(); }

    std::vector<RenderSurfaceBase*> surfaces;
};
} // namespace

TEST_F(RenderTargetsOnFakeGL, AFramebufferIsMadeOncePerAttachmentSetAndTheSameSetupTwiceCallsNothing)
{
    // The surfaces are made before the calls are cleared, so only the framebuffer's own calls are
    // counted.
    const RenderTargetSetup setup = Setup(Color(), Depth());
    GL().ClearCalls();
    // Setting the target makes and fills the framebuffer, but its viewport is set only when the
    // setup is applied.
    device->SetRenderTargetsImpl(setup);
    EXPECT_EQ(GL().CallCount("glGenFramebuffers"), 1);
    EXPECT_EQ(GL().CallCount("glFramebufferTexture2D"), 1);
    EXPECT_EQ(GL().CallCount("glFramebufferRenderbuffer"), 2) << "depth and its packed stencil";
    EXPECT_EQ(GL().CallCount("glViewport"), 0) << "nothing is bound before a draw";
    Apply();
    EXPECT_EQ(NthCall(GL(), "glViewport"), (std::vector<double>{0, 0, 64, 64}));

    GL().ClearCalls();
    device->SetRenderTargetsImpl(setup);
    Apply();
    EXPECT_TRUE(GL().calls.empty());

    // Leaving the setup and coming back finds the framebuffer by its attachments, so none is
    // generated.
    device->SetRenderTargetsImpl(BackBuffer());
    device->SetRenderTargetsImpl(setup);
    EXPECT_EQ(GL().CallCount("glGenFramebuffers"), 0) << "the framebuffer is kept after its setup was left";
}

TEST_F(RenderTargetsOnFakeGL, APlaceholderOnlyColourKeysAsNoColourWithDrawBufferNone)
{
    ScopedGraphicsCaps caps;
    GetGraphicsCaps().gles.hasMRT = false;
    GetGraphicsCaps().gles.drawBufferNoneWithoutColor = true;
    const RenderTargetSetup setup = Setup(Placeholder(), Depth());
    // The setup has one colour, the key has none, because a placeholder attaches nothing. The next
    // line uses a different placeholder with the same depth and gets an equal key, so both setups
    // share a framebuffer.
    EXPECT_EQ(AttachmentKeyGLES::Of(setup).colorCount, 0);
    EXPECT_TRUE(AttachmentKeyGLES::Of(setup) == AttachmentKeyGLES::Of(Setup(Placeholder(), setup.depth)));
    GL().ClearCalls();
    device->SetRenderTargetsImpl(setup);
    // One draw buffer set to GL_NONE tells GL that the framebuffer has no colour output.
    EXPECT_EQ(NthCall(GL(), "glDrawBuffers"), (std::vector<double>{1, GL_NONE}));
    EXPECT_EQ(GL().CallCount("glFramebufferTexture2D"), 0) << "a placeholder is not attached";
}

TEST_F(RenderTargetsOnFakeGL, MipLevelsWithoutRenderToMipmapAndPastTheLastLevel)
{
    ScopedGraphicsCaps caps;
    RenderSurfaceBase* mipmapped = Color(kSurfaceMipmaps);
    GetGraphicsCaps().gles.hasFboRenderMipmap = false;
    {
        LogCapture log;
        GL().ClearCalls();
        // Argument 4 of glFramebufferTexture2D is the mip level: the request for level 2 is logged
        // and attached as level 0.
        device->SetRenderTargetsImpl(Setup(mipmapped, nullptr, 2));
        EXPECT_TRUE(log.HasMessage("Warning: Rendering to mipmap levels other than zero is not supported on this device"));
        EXPECT_EQ(NthCall(GL(), "glFramebufferTexture2D")[4], 0) << "mip 0 instead";
    }
    GetGraphicsCaps().gles.hasFboRenderMipmap = true;
    GL().ClearCalls();
    // Level 10 is limited to the last one: 64 halves six times down to 1. The setup differs from
    // the one above, so a new framebuffer is filled and the call can be seen.
    device->SetRenderTargetsImpl(Setup(mipmapped, nullptr, 10));
    EXPECT_EQ(NthCall(GL(), "glFramebufferTexture2D")[4], 6) << "64 x 64 has levels 0 to 6";
}

TEST_F(RenderTargetsOnFakeGL, ClearsOnlyWhatTheTargetHas)
{
    const float color[4] = {1, 0, 0, 1};
    device->SetRenderTargetsImpl(Setup(Placeholder(), Depth()));
    GL().ClearCalls();
    // The clear asks for everything, but the colour bit is dropped because the only colour is a
    // placeholder.
    device->Clear(kGfxClearAll, color, 1.0f, 0);
    EXPECT_EQ(NthCall(GL(), "glClear"), (std::vector<double>{GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT}));
    GL().ClearCalls();
    // When no bit is left there is no glClear at all, rather than one with an empty mask.
    device->Clear(kGfxClearColor, color, 1.0f, 0);
    EXPECT_EQ(GL().CallCount("glClear"), 0) << "a depth-only target has no colour to clear";

    device->SetRenderTargetsImpl(Setup(Color(), nullptr));
    GL().ClearCalls();
    device->Clear(kGfxClearAll, color, 1.0f, 0);
    EXPECT_EQ(NthCall(GL(), "glClear"), (std::vector<double>{GL_COLOR_BUFFER_BIT}));
}

TEST_F(RenderTargetsOnFakeGL, AClearWritesThroughTheMasksAndLeavesTheVariantsSelected)
{
    GfxBlendState opaque = {};
    // The mask 14 is binary 1110: red, green and blue are written and the lowest bit, alpha, is
    // not, as the last expectation shows.
    for (GfxBlendTargetState& target : opaque.targets)
        target = {14, 1, 0, 1, 0, 0, 0, 0};
    const DeviceBlendState* blend = device->CreateBlendState(opaque);
    device->SetBlendState(blend);
    // The leading 0 turns depth writes off, so the clear below has to turn them on.
    device->SetDepthState(device->CreateDepthState({0, 4}));
    Apply();
    GL().ClearCalls();
    const float color[4] = {0, 0, 0, 1};
    // glClear obeys the colour and depth masks. Without opening them first, alpha and depth would
    // keep their old contents.
    device->Clear(kGfxClearColor | kGfxClearDepth, color, 1.0f, 0);
    EXPECT_EQ(NthCall(GL(), "glColorMask"), (std::vector<double>{1, 1, 1, 1}));
    EXPECT_EQ(NthCall(GL(), "glDepthMask"), (std::vector<double>{1}));
    EXPECT_EQ(GL().CallCount("glClear"), 1);
    GL().ClearCalls();
    // The same state object is set again and must still reach GL. If the device skipped it as
    // already selected, alpha would stay writable after the clear.
    device->SetBlendState(blend);
    EXPECT_EQ(NthCall(GL(), "glColorMask"), (std::vector<double>{1, 1, 1, 0})) << "the caller's state comes back";
}

TEST_F(RenderTargetsOnFakeGL, DiscardedBackBufferIsInvalidatedWhenTheTargetChanges)
{
    device->SetRenderTargetsImpl(BackBuffer());
    device->SetRenderTargetsImpl(Setup(Color(), nullptr));
    device->SetRenderTargetsImpl(BackBuffer());
    Apply();
    // Discarding an active surface only marks its load and store actions; the GL call waits until
    // the target changes.
    device->DiscardContents(device->GetBackBufferColorSurface());
    device->DiscardContents(device->GetBackBufferDepthSurface());
    EXPECT_EQ(device->GetBackBufferColorSurface()->storeAction, kGfxStoreActionDontCare);
    EXPECT_EQ(device->GetBackBufferColorSurface()->loadAction, kGfxLoadActionDontCare);
    GL().ClearCalls();
    // surfaces[0] is the colour surface made above, so this call leaves the back buffer.
    device->SetRenderTargetsImpl(Setup(surfaces[0], nullptr));
    // The default framebuffer names its parts GL_COLOR, GL_DEPTH and GL_STENCIL, where a
    // framebuffer object uses attachment points. The depth surface accounts for two of the three.
    EXPECT_EQ(NthCall(GL(), "glInvalidateFramebuffer"),
              (std::vector<double>{GL_FRAMEBUFFER, 3, GL_COLOR, GL_DEPTH, GL_STENCIL}));
    // The mark is used up by one change of target, so the next frame's contents are stored again.
    EXPECT_EQ(device->GetBackBufferColorSurface()->storeAction, kGfxStoreActionStore) << "consumed";

    // A surface outside the active setup keeps storing.
    RenderSurfaceBase* other = Color();
    device->DiscardContents(other);
    EXPECT_EQ(other->storeAction, kGfxStoreActionStore);
    // A null surface is accepted; the call only has to return.
    device->DiscardContents(nullptr);
}

TEST_F(RenderTargetsOnFakeGL, DontCareLoadsAreInvalidatedOrClearedWhenTheCapabilitiesAsk)
{
    ScopedGraphicsCaps caps;
    RenderTargetSetup setup = Setup(Color(), Depth());
    setup.colorLoadAction[0] = kGfxLoadActionDontCare;
    setup.depthLoadAction = kGfxLoadActionDontCare;
    GetGraphicsCaps().gles.invalidateDontCareLoads = true;
    device->SetRenderTargetsImpl(setup);
    GL().ClearCalls();
    Apply();
    EXPECT_EQ(NthCall(GL(), "glInvalidateFramebuffer"),
              (std::vector<double>{GL_FRAMEBUFFER, 3, GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT}));
    // Applying the target uses up the don't-care load, so a second bind would keep what has been
    // drawn.
    EXPECT_EQ(setup.color[0]->loadAction, kGfxLoadActionLoad);

    GetGraphicsCaps().gles.invalidateDontCareLoads = false;
    GetGraphicsCaps().gles.clearDontCareLoads = true;
    // Setting an unchanged setup again does nothing, so the test goes through the back buffer to
    // make the setup's load actions count once more.
    device->SetRenderTargetsImpl(BackBuffer());
    device->SetRenderTargetsImpl(setup);
    GL().ClearCalls();
    Apply();
    EXPECT_EQ(NthCall(GL(), "glClear"),
              (std::vector<double>{GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT}));
    // The emulated load clears to opaque black.
    EXPECT_EQ(NthCall(GL(), "glClearColor"), (std::vector<double>{0, 0, 0, 1}));

    // A clear of the whole target makes the emulation unnecessary.
    device->SetRenderTargetsImpl(BackBuffer());
    device->SetRenderTargetsImpl(setup);
    GL().ClearCalls();
    const float red[4] = {1, 0, 0, 1};
    // The target is still pending here. Had it been applied with the emulated load, there would be
    // two glClear calls: that one and the requested one.
    device->Clear(kGfxClearColor, red, 1.0f, 0);
    EXPECT_EQ(GL().CallCount("glClear"), 1);
}

TEST_F(RenderTargetsOnFakeGL, ResolvesRefuseNonColourAndStoragelessSurfaces)
{
    RenderSurfaceBase* texture = Color();
    // A renderbuffer with 4 samples, the kind of source a resolve reads from. The texture surface
    // above has no renderbuffer and so can only be a destination.
    RenderSurfaceBase* multisampled = Color(0, false, 4);
    {
        LogCapture log;
        device->ResolveColorSurface(Depth(), texture);
        EXPECT_TRUE(log.HasMessage("RenderTexture: Resolving non-color surfaces."));
    }
    {
        LogCapture log;
        device->ResolveColorSurface(texture, texture);
        EXPECT_TRUE(log.HasMessage("RenderTexture: Resolving NULL buffers.")) << "the source has no renderbuffer";
        // The null destination gives the same message, so the earlier entry has to go or it would
        // satisfy the next check by itself.
        log.Clear();
        device->ResolveColorSurface(multisampled, nullptr);
        EXPECT_TRUE(log.HasMessage("RenderTexture: Resolving NULL buffers."));
    }
    GL().ClearCalls();
    device->ResolveColorSurface(multisampled, texture);
    EXPECT_EQ(GL().CallCount("glBlitFramebuffer"), 1);
    // The source and destination rectangles are equal, which OpenGL ES requires when the source is
    // multisampled.
    EXPECT_EQ(NthCall(GL(), "glBlitFramebuffer"),
              (std::vector<double>{0, 0, 64, 64, 0, 0, 64, 64, GL_COLOR_BUFFER_BIT, GL_NEAREST}));
}

TEST_F(RenderTargetsOnFakeGL, DestroyingTheActiveTargetFallsBackToTheBackBuffer)
{
    RenderSurfaceBase* color = Color();
    device->SetRenderTargetsImpl(Setup(color, nullptr));
    Apply();
    GL().ClearCalls();
    {
        LogCapture log;
        // Taken off the list first, because this test destroys the surface itself.
        surfaces.erase(std::find(surfaces.begin(), surfaces.end(), color));
        device->DestroyRenderSurface(color);
        EXPECT_TRUE(log.HasMessage("RenderTexture warning: Destroying active render texture. Switching to main context."));
    }
    // The framebuffer that held the surface goes with it.
    EXPECT_EQ(GL().CallCount("glDeleteFramebuffers"), 1);
    EXPECT_EQ(device->GetActiveRenderColorSurface(0), device->GetBackBufferColorSurface());
    // Name 0 is the default framebuffer. It is bound during the destruction, without a call to
    // Apply.
    EXPECT_EQ(Framebuffer().GetAppliedHandle().name, 0u) << "the back buffer is bound";
}

// Framebuffer objects are not shared between GL contexts, so one surface has a framebuffer in each
// context that used it, and each can only be deleted while its own context is current.
TEST_F(RenderTargetsOnFakeGL, AnotherContextsFramebufferIsDeletedWhenThatContextIsNextCurrent)
{
    RenderSurfaceBase* color = Color();
    void* const mainContext = reinterpret_cast<void*>(uintptr_t(1));
    void* const otherContext = reinterpret_cast<void*>(uintptr_t(0x5000));
    device->SetActiveContext(otherContext);
    device->SetRenderTargetsImpl(Setup(color, nullptr));
    EXPECT_EQ(Framebuffer().GetFramebufferCount(), 2u) << "the back buffer's and the target's";
    device->SetActiveContext(mainContext);
    // The main context now has its own framebuffer for the same surface, so two have to be deleted
    // in the end.
    device->SetRenderTargetsImpl(Setup(color, nullptr));

    GL().ClearCalls();
    surfaces.erase(std::find(surfaces.begin(), surfaces.end(), color));
    {
        LogCapture quiet;
        device->DestroyRenderSurface(color);
    }
    EXPECT_EQ(GL().CallCount("glDeleteFramebuffers"), 1) << "only this context's framebuffer";

    GL().ClearCalls();
    // Making the other context current carries out the deletion that was left for it. Its target
    // was the destroyed surface, so it falls back to the back buffer, whose framebuffer is the one
    // left.
    device->SetActiveContext(otherContext);
    EXPECT_EQ(GL().CallCount("glDeleteFramebuffers"), 1);
    EXPECT_EQ(Framebuffer().GetFramebufferCount(), 1u);
    EXPECT_EQ(device->GetActiveRenderColorSurface(0), device->GetBackBufferColorSurface());
    // The main context is made current again for TearDown and the tests after this one.
    device->SetActiveContext(mainContext);
}

TEST_F(RenderTargetsOnFakeGL, RenderTextureFormatsTranslateThroughTheTable)
{
    RenderSurfaceBase* linear = Color();
    // The format number is the same for both surfaces; the sRGB flag alone selects the other table
    // entry.
    RenderSurfaceBase* srgb = Color(kSurfaceSRGB);
    EXPECT_EQ(static_cast<RenderSurfaceGLES*>(linear)->format, kGfxFormatRGBA8UNorm);
    EXPECT_EQ(static_cast<RenderSurfaceGLES*>(srgb)->format, kGfxFormatRGBA8SRGB);
    EXPECT_EQ(static_cast<RenderSurfaceGLES*>(Depth())->format, kGfxFormatD24UIntS8UInt);
    LogCapture log;
    // An unknown format is logged and still gives a surface, marked as having no storage, so
    // callers get an object and not null.
    RenderSurfaceBase* unknown = Keep(device->CreateRenderColorSurface(0, 4, 4, 1, 1, kTexDim2D, 28, 0));
    EXPECT_TRUE(log.HasMessage("RenderTexture: unknown render texture format 28"));
    EXPECT_NE(unknown->flags & kSurfaceNoStorage, 0u);
    RenderSurfaceBase* noDepth = Keep(device->CreateRenderDepthSurface(0, 4, 4, 1, 1, kTexDim2D, 0, 0));
    EXPECT_NE(noDepth->flags & kSurfaceNoStorage, 0u) << "depth format 0 has no storage";
}

TEST_F(RenderTargetsOnFakeGL, OpenGLES2ResolvesThroughTheMultisampleResolveCall)
{
    RenderSurfaceBase* texture = Color();
    RenderSurfaceBase* multisampled = Color(0, false, 4);
    // The extension list belongs to the suite's fake GL, so it is saved here and put back at the
    // end.
    const std::vector<std::string> extensions = GL().extensions;
    GL().extensions.push_back("GL_APPLE_framebuffer_multisample");
    // The entry points are loaded again after the extension is added, since the resolve call comes
    // with that extension.
    Api().LoadEntryPoints(kGfxLevelES3);
    const int level = GetGraphicsCaps().gles.glesLevel;
    // The level is lowered only around the resolve; the surfaces were made at the device's own
    // level.
    GetGraphicsCaps().gles.glesLevel = kGfxLevelES2;
    GL().ClearCalls();
    device->ResolveColorSurface(multisampled, texture);
    GetGraphicsCaps().gles.glesLevel = level;
    EXPECT_EQ(GL().CallCount("glResolveMultisampleFramebuffer"), 1);
    EXPECT_EQ(GL().CallCount("glBlitFramebuffer"), 0);
    // The list is restored before the entry points are loaded once more, so the following tests
    // get the usual set.
    GL().extensions = extensions;
    Api().LoadEntryPoints(kGfxLevelES3);
}

TEST_F(RenderTargetsOnFakeGL, DepthResolvesNeedFramebufferBlits)
{
    RenderSurfaceBase* depthTexture =
        Keep(device->CreateRenderDepthSurface(device->AllocateTextureID(), 64, 64, 1, 1, kTexDim2D, 2, 0));
    // The first argument of the depth resolves below is null, so the depth comes from this active
    // target.
    device->SetRenderTargetsImpl(Setup(Color(0, false, 4), Depth()));
    Apply();
    const bool blits = GetGraphicsCaps().gles.hasBlitFramebuffer;
    // Without framebuffer blits the resolve makes no attempt at all. The capability is put back
    // right after the call, before anything is checked.
    GetGraphicsCaps().gles.hasBlitFramebuffer = false;
    GL().ClearCalls();
    device->ResolveDepthIntoTexture(nullptr, depthTexture);
    GetGraphicsCaps().gles.hasBlitFramebuffer = blits;
    EXPECT_EQ(GL().CallCount("glBlitFramebuffer"), 0) << "the destination stays as it was";

    GL().ClearCalls();
    device->ResolveDepthIntoTexture(nullptr, depthTexture);
    // Only depth is copied, although the format also has stencil. GL accepts no filter but
    // GL_NEAREST for a depth blit.
    EXPECT_EQ(NthCall(GL(), "glBlitFramebuffer"),
              (std::vector<double>{0, 0, 64, 64, 0, 0, 64, 64, GL_DEPTH_BUFFER_BIT, GL_NEAREST}));
}
