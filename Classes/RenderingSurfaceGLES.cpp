// The OpenGL ES rendering surfaces of the displays: the on-screen renderbuffer
// with storage from the view's layer, the target texture and multisample
// buffers, the depth buffer, the engine render surfaces over them, and a
// frame's resolve, copy and present. Every GL call runs in the record's
// context (ScopedCurrentContext) through the OpenGL ES device's GL layer, and
// does nothing while no device exists.


#include "Classes/CVTextureCache.h"
#include "Classes/DisplayManager.h"
#include "Classes/DisplaySurface.h"
#include "Classes/FenraAppController.h"
#include "Classes/GLESContexts.h"
#include "Classes/RenderPluginDelegate.h"
#include "Platform/CoreVideo/CVPixelBuffer.h"
#include "Platform/EGL/EGLContexts.h"
#include "Platform/Host/AssertionHandler.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/DisplaySurfacesGLES.h"
#include "Runtime/GfxDevice/opengles/GLESApi.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

namespace
{
// One set of flags for all displays, all false until an init function runs. Surface creation and
// presenting both read them, so they must be set before the first surface is created and stay
// unchanged while surfaces exist.
DisplaySurfaceFlags gFlags = {};

// Null means that there is no GL layer to call; callers test for it before their first GL call.
const GLESEntryPoints* GL()
{
    GLESApi* api = GetGLESApiForPlatform();
    return api != nullptr ? &api->gl : nullptr;
}

// Framebuffer blits honour the scissor test: the device's scissor is switched off first.
void DisableScissorForBlit()
{
    // A scissor left over from the frame's last draw would clip the copy to its rectangle.
    if (GfxDeviceGLES* device = GetGfxDeviceGLES())
        device->DisableScissor();
}

// Clearing the name makes a second deletion harmless, which lets the create functions begin by
// destroying. It also lets zero mean "no such buffer" in the tests elsewhere.
void DeleteRenderbuffer(const GLESEntryPoints& gl, uint32_t& name)
{
    if (name != 0)
        gl.glDeleteRenderbuffers(1, &name);
    name = 0;
}

void DeleteFramebuffer(const GLESEntryPoints& gl, uint32_t& name)
{
    if (name != 0)
        gl.glDeleteFramebuffers(1, &name);
    name = 0;
}

// Multisample storage: the core call from API 3 on; before, the Apple call
// only where framebuffers can be discarded (none otherwise).
void MultisampleStorage(const FenraDisplaySurfaceGLES& surface, const GLESEntryPoints& gl, GLenum format)
{
    // Gives storage to the renderbuffer bound at the time, at the target's size. When the
    // condition fails, the renderbuffer stays without storage.
    if ((surface.api >= 3 || gFlags.hasDiscardFramebuffer) && gl.glRenderbufferStorageMultisample)
        gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, surface.msaaSamples, format, GLsizei(surface.targetW),
                                            GLsizei(surface.targetH));
}

// The attachments' contents are undefined afterwards, so a discard belongs after the last read of
// them. It only saves memory traffic, so skipping it where the call is absent does not change the
// picture.
void Discard(const FenraDisplaySurfaceGLES& surface, const GLESEntryPoints& gl, GLenum target, int count,
             const GLenum* attachments)
{
    if ((surface.api >= 3 || gFlags.hasDiscardFramebuffer) && gl.glInvalidateFramebuffer)
        gl.glInvalidateFramebuffer(target, count, attachments);
}

// The layer's drawable becomes the context's; the bound renderbuffer takes RGBA8 storage of its size.
void RenderbufferStorageFromDrawable(const FenraDisplaySurfaceGLES& surface, const GLESEntryPoints& gl)
{
    int width = int(surface.systemW), height = int(surface.systemH);
    // The layer's size is read only once the drawable is attached. Without a layer or context, or
    // when attaching fails, the record's system size is used.
    if (surface.layer != nullptr && surface.context != nullptr && egl::AttachDrawable(surface.context, surface.layer))
    {
        width = egl::GetLayerWidth(surface.layer);
        height = egl::GetLayerHeight(surface.layer);
    }
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
}

// A window's system buffers draw straight into it and presenting only swaps
// it; a headless layer takes a copy of the system framebuffer first.
void PresentRenderbuffer(const FenraDisplaySurfaceGLES& surface, const GLESEntryPoints& gl)
{
    // Without a drawable there is nothing to swap.
    if (egl::GetDrawable(surface.context) == nullptr)
        return;
    // Zero means that the frame was drawn into the window's own framebuffer, so only the swap
    // remains.
    if (SystemDrawFramebufferGLES(surface) != 0)
    {
        if (!gl.glBlitFramebuffer)
            return;
        const int width = egl::GetLayerWidth(surface.layer), height = egl::GetLayerHeight(surface.layer);
        // The first argument selects the binding: 1 for reading, 0 for drawing. The copy goes from
        // the system framebuffer into framebuffer 0, the drawable, and is scaled if the layer's
        // size differs from the record's.
        GLESBindFramebuffer(1, surface.systemFB);
        GLESBindFramebuffer(0, 0);
        DisableScissorForBlit();
        gl.glBlitFramebuffer(0, 0, GLint(surface.systemW), GLint(surface.systemH), 0, 0, width, height,
                             GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    egl::SwapDrawable(surface.context);
}

// Discards the depth and stencil of the system buffers, named as the bound framebuffer names them.
void DiscardSystemDepthAndStencil(const FenraDisplaySurfaceGLES& surface, const GLESEntryPoints& gl)
{
    // OpenGL ES names the buffers of framebuffer 0 GL_DEPTH and GL_STENCIL, those of a framebuffer
    // object by attachment point. The wrong set raises a GL error and discards nothing.
    const GLenum attachments[] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
    const GLenum layerBuffers[] = {GL_DEPTH, GL_STENCIL};
    const uint32_t framebuffer = SystemDrawFramebufferGLES(surface);
    GLESBindFramebuffer(0, framebuffer);
    Discard(surface, gl, GL_FRAMEBUFFER, 2, framebuffer == 0 ? layerBuffers : attachments);
}

RenderSurfaceDescriptor TargetDescriptor(const FenraDisplaySurfaceBase& surface)
{
    return {int32_t(surface.targetW), int32_t(surface.targetH), 1, surface.msaaSamples, 1};
}

// The system buffers are single-sampled whatever the display's sample count; multisampling ends at
// the resolve.
RenderSurfaceDescriptor SystemDescriptor(const FenraDisplaySurfaceBase& surface)
{
    return {int32_t(surface.systemW), int32_t(surface.systemH), 1, 1, 1};
}
} // namespace

// Zero, the window's own framebuffer, needs both a window layer and that layer as the context's
// current drawable. The answer changes when a drawable is attached or detached, so callers ask
// again instead of keeping it.
uint32_t SystemDrawFramebufferGLES(const FenraDisplaySurfaceGLES& surface)
{
    const bool intoWindow = egl::IsWindowLayer(surface.layer) && egl::GetDrawable(surface.context) == surface.layer;
    return intoWindow ? 0 : surface.systemFB;
}

DisplaySurfaceFlags& GetDisplaySurfaceFlags()
{
    return gFlags;
}

void InitRenderingGLES(int api)
{
    // Any other value is reported and leaves the flags as they were.
    if (api != apiOpenGLES2 && api != apiOpenGLES3)
    {
        PlatformHost::ReportAssertionFailure("api == apiOpenGLES2 || api == apiOpenGLES3");
        return;
    }
    // With version 2 these features depend on extensions; version 3 has them in the core, so all
    // three flags are set without a query.
    if (api == apiOpenGLES2)
    {
        gFlags.hasDiscardFramebuffer = IsGLESExtensionSupported("GL_EXT_discard_framebuffer");
        gFlags.hasMultisample = IsGLESExtensionSupported("GL_APPLE_framebuffer_multisample");
        gFlags.hasPackedDepthStencil = IsGLESExtensionSupported("GL_OES_packed_depth_stencil");
    }
    else
        gFlags = {true, true, true};
}

void InitRenderingMTL()
{
    // Touches the multisample flag alone; the other two keep their values.
    gFlags.hasMultisample = true;
}

// Must come before CreateRenderingSurfaceGLES, which uses the colour format set here for its
// multisample buffer. The depth buffer comes later still and is attached to whichever framebuffer
// is drawn into.
void CreateSystemRenderingSurfaceGLES(FenraDisplaySurfaceGLES* surface)
{
    ScopedCurrentContext scope(surface);
    // Frees the previous buffers first, so the function can be called again after a size change
    // without losing GL names.
    DestroySystemRenderingSurfaceGLES(surface);
    const GLESEntryPoints* gl = GL();
    if (gl == nullptr)
        return;
    // The layer is opaque and keeps no backing between frames: an RGBA8 pbuffer or window.
    surface->colorFormat = GL_RGBA8;
    gl->glGenRenderbuffers(1, &surface->systemColorRB);
    // The storage call below works on the bound renderbuffer, so this binding has to come first.
    gl->glBindRenderbuffer(GL_RENDERBUFFER, surface->systemColorRB);
    RenderbufferStorageFromDrawable(*surface, *gl);
    gl->glGenFramebuffers(1, &surface->systemFB);
    GLESBindFramebuffer(0, surface->systemFB);
    gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, surface->systemColorRB);
}

void DestroySystemRenderingSurfaceGLES(FenraDisplaySurfaceGLES* surface)
{
    ScopedCurrentContext scope(surface);
    const GLESEntryPoints* gl = GL();
    if (gl == nullptr)
        return;
    // Unbinds before deleting, so that nothing about to go is still the current renderbuffer or
    // draw framebuffer.
    gl->glBindRenderbuffer(GL_RENDERBUFFER, 0);
    GLESBindFramebuffer(0, 0);
    if (surface->systemColorRB != 0)
    {
        // The layer is detached from the context before the renderbuffer goes. After this
        // SystemDrawFramebufferGLES no longer answers zero for a window, until a drawable is
        // attached again.
        egl::AttachDrawable(surface->context, nullptr);
        DeleteRenderbuffer(*gl, surface->systemColorRB);
    }
    // Without a target or multisample buffer the depth buffer is the system framebuffer's.
    if (surface->targetFB == 0 && surface->msaaFB == 0)
        DeleteRenderbuffer(*gl, surface->depthRB);
    DeleteFramebuffer(*gl, surface->systemFB);
}

void CreateRenderingSurfaceGLES(FenraDisplaySurfaceGLES* surface)
{
    ScopedCurrentContext scope(surface);
    DestroyRenderingSurfaceGLES(surface);
    const GLESEntryPoints* gl = GL();
    if (gl == nullptr)
        return;
    // An intermediate texture is needed when the render size differs from the screen size, or when
    // the frame must lie in a texture-cache buffer. With a system size of 2000x1000, a target of
    // 1000x500 gets a texture; a target of 2000x1000 without the cache gets none, and the frame
    // goes to the system framebuffer directly or through the multisample buffer.
    if (surface->targetW != surface->systemW || surface->targetH != surface->systemH || surface->useCVTextureCache)
    {
        if (surface->useCVTextureCache && (surface->cvTextureCache = CreateCVTextureCache()) != nullptr)
        {
            surface->cvTextureCacheTexture = CreateRenderTextureFromCVTextureCache(
                surface->cvTextureCache, int(surface->targetW), int(surface->targetH), &surface->cvPixelBuffer);
            surface->targetColorRT = GetGLTextureFromCVTextureCache(surface->cvTextureCacheTexture);
        }
        // Decided by the texture name, not by the setting: if the cache could not be created or
        // gave no texture, the name is still 0 and an ordinary texture is made instead.
        const bool fromCache = surface->targetColorRT != 0;
        if (!fromCache)
            gl->glGenTextures(1, &surface->targetColorRT);
        // The texture bound before is put back at the end of this block, so code that counts on
        // the unit's binding finds it unchanged.
        GLint previous = 0;
        gl->glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        gl->glBindTexture(GL_TEXTURE_2D, surface->targetColorRT);
        // The texture has one level, and the default minifying filter expects mipmaps, which would
        // leave it incomplete. Clamping is needed as well, because OpenGL ES 2 accepts sizes that
        // are not powers of two only with it.
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // A texture from the cache already has the pixel buffer as its storage; only an ordinary
        // one is allocated here.
        if (!fromCache)
            gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(surface->targetW), GLsizei(surface->targetH), 0,
                             GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        gl->glGenFramebuffers(1, &surface->targetFB);
        GLESBindFramebuffer(0, surface->targetFB);
        gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, surface->targetColorRT, 0);
        gl->glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    }
    // A sample count of 0 or 1 means no multisampling. The depth buffer and the resolve make the
    // same test, and the three must agree: a framebuffer whose colour and depth differ in sample
    // count is incomplete.
    if (gFlags.hasMultisample && surface->msaaSamples >= 2)
    {
        gl->glGenRenderbuffers(1, &surface->msaaColorRB);
        gl->glBindRenderbuffer(GL_RENDERBUFFER, surface->msaaColorRB);
        gl->glGenFramebuffers(1, &surface->msaaFB);
        GLESBindFramebuffer(0, surface->msaaFB);
        MultisampleStorage(*surface, *gl, surface->colorFormat);
        gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, surface->msaaColorRB);
    }
}

void DestroyRenderingSurfaceGLES(FenraDisplaySurfaceGLES* surface)
{
    ScopedCurrentContext scope(surface);
    const GLESEntryPoints* gl = GL();
    // A texture from the cache is not deleted by name, since it goes with the cache objects. The
    // test must therefore run before ReleaseCVTextureCacheObjects.
    if (gl != nullptr && surface->targetColorRT != 0 && surface->cvTextureCacheTexture == nullptr)
        gl->glDeleteTextures(1, &surface->targetColorRT);
    surface->targetColorRT = 0;
    if (gl != nullptr)
    {
        // Both bindings are cleared, because the framebuffers deleted below may be bound for
        // reading as well as for drawing.
        GLESBindFramebuffer(0, 0);
        GLESBindFramebuffer(1, 0);
    }
    // Runs without a GL device too, so the cache objects are let go even after the device has
    // gone.
    ReleaseCVTextureCacheObjects(surface);
    if (gl == nullptr)
        return;
    DeleteFramebuffer(*gl, surface->targetFB);
    DeleteRenderbuffer(*gl, surface->msaaColorRB);
    DeleteFramebuffer(*gl, surface->msaaFB);
}

// Call it after the system and rendering surfaces are created: it attaches to one of their
// framebuffers and takes the target's size and sample count.
void CreateSharedDepthbufferGLES(FenraDisplaySurfaceGLES* surface)
{
    ScopedCurrentContext scope(surface);
    DestroySharedDepthbufferGLES(surface);
    const GLESEntryPoints* gl = GL();
    // The old buffer is already gone here, so turning depth off leaves depthRB at 0, and
    // CreateEngineRenderBuffersGLES then makes a dummy depth surface.
    if (gl == nullptr || surface->disableDepthAndStencil)
        return;
    surface->depthFormat = gFlags.hasPackedDepthStencil ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT24;
    gl->glGenRenderbuffers(1, &surface->depthRB);
    gl->glBindRenderbuffer(GL_RENDERBUFFER, surface->depthRB);
    if (gFlags.hasMultisample && surface->msaaSamples >= 2)
        MultisampleStorage(*surface, *gl, surface->depthFormat);
    else
        gl->glRenderbufferStorage(GL_RENDERBUFFER, surface->depthFormat, GLsizei(surface->targetW),
                                  GLsizei(surface->targetH));
    // Depth belongs where the scene is drawn: the multisample framebuffer if there is one, then
    // the target, then the system framebuffer. The order matches the choice in
    // CreateEngineRenderBuffersGLES.
    const uint32_t framebuffer =
        surface->msaaFB != 0 ? surface->msaaFB : surface->targetFB != 0 ? surface->targetFB : surface->systemFB;
    GLESBindFramebuffer(0, framebuffer);
    gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, surface->depthRB);
    // Stencil shares the depth renderbuffer, so it exists only with the packed format; otherwise
    // the framebuffer has no stencil at all.
    if (gFlags.hasPackedDepthStencil)
        gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, surface->depthRB);
}

void DestroySharedDepthbufferGLES(FenraDisplaySurfaceGLES* surface)
{
    ScopedCurrentContext scope(surface);
    if (const GLESEntryPoints* gl = GL())
        DeleteRenderbuffer(*gl, surface->depthRB);
}

// Wraps the GL objects made by the other create functions, so it has to run after them and again
// whenever they are rebuilt.
void CreateEngineRenderBuffersGLES(FenraDisplaySurfaceGLES* surface)
{
    const RenderSurfaceDescriptor target = TargetDescriptor(*surface);
    const RenderSurfaceDescriptor system = SystemDescriptor(*surface);
    // The starting values describe a frame drawn straight into the system buffers. A multisample
    // buffer takes precedence over a target texture; with both, the engine draws multisampled and
    // the texture becomes the resolved buffer below.
    uint32_t framebuffer = SystemDrawFramebufferGLES(*surface), texture = 0, renderbuffer = surface->systemColorRB;
    if (surface->msaaFB != 0)
        framebuffer = surface->msaaFB, renderbuffer = surface->msaaColorRB;
    else if (surface->targetFB != 0)
        framebuffer = surface->targetFB, texture = surface->targetColorRT, renderbuffer = 0;
    surface->engineColorBuffer =
        CreateGLESDisplaySurface(surface->engineColorBuffer, true, texture, renderbuffer, surface->colorFormat, target);
    // Without a depth renderbuffer the engine still gets a depth surface, a dummy, so that the
    // pair is complete.
    surface->engineDepthBuffer =
        surface->depthRB != 0
            ? CreateGLESDisplaySurface(surface->engineDepthBuffer, false, 0, surface->depthRB, surface->depthFormat,
                                       target)
            : CreateDummyDisplaySurface(surface->engineDepthBuffer, false, target);
    {
        ScopedCurrentContext scope(surface);
        RegisterGLESFramebuffer(surface->engineColorBuffer, surface->engineDepthBuffer, framebuffer);
    }
    // The present leaves the system pair bound: the engine's pair, the next
    // frame's back buffer, takes its place before the pair is rebuilt, so that
    // no surface goes while it is bound.
    if (surface->systemColorBuffer != nullptr && IsRealGfxDeviceCreated())
    {
        RenderTargetSetup setup = {};
        setup.color[0] = surface->engineColorBuffer;
        setup.colorCount = 1;
        setup.depth = surface->engineDepthBuffer;
        setup.cubemapFace = -1;
        GetRealGfxDevice().SetRenderTargets(setup);
    }
    // Rebuilt afresh: the previous ones would otherwise be lost.
    DestroyDisplayRenderSurface(surface->systemColorBuffer);
    DestroyDisplayRenderSurface(surface->systemDepthBuffer);
    DestroyDisplayRenderSurface(surface->resolvedColorBuffer);
    // Null is meaningful: PresentGLES reads a null systemColorBuffer as "the engine's pair is the
    // system pair".
    surface->systemColorBuffer = surface->systemDepthBuffer = surface->resolvedColorBuffer = nullptr;
    // The engine already draws into the system framebuffer, so a second pair for it is not needed.
    if (surface->msaaFB == 0 && surface->targetFB == 0)
        return;
    surface->systemColorBuffer =
        CreateGLESDisplaySurface(nullptr, true, 0, surface->systemColorRB, surface->colorFormat, system);
    surface->systemDepthBuffer = CreateDummyDisplaySurface(nullptr, false, system);
    {
        ScopedCurrentContext scope(surface);
        RegisterGLESFramebuffer(surface->systemColorBuffer, surface->systemDepthBuffer, SystemDrawFramebufferGLES(*surface));
    }
    // With multisampling alone the resolve writes straight into the system framebuffer, and with a
    // target alone the engine's colour buffer is the texture itself. Only the two together need a
    // separate surface for the resolved picture.
    if (surface->msaaFB != 0 && surface->targetFB != 0)
        surface->resolvedColorBuffer =
            CreateGLESDisplaySurface(nullptr, true, surface->targetColorRT, 0, surface->colorFormat, target);
}

// The handles are cleared, so a later CreateEngineRenderBuffersGLES starts from nothing and a
// repeated call finds only null.
void DestroyEngineRenderBuffersGLES(FenraDisplaySurfaceGLES* surface)
{
    for (RenderSurfaceBase** buffer : {&surface->engineColorBuffer, &surface->systemColorBuffer,
                                       &surface->engineDepthBuffer, &surface->systemDepthBuffer,
                                       &surface->resolvedColorBuffer})
    {
        DestroyDisplayRenderSurface(*buffer);
        *buffer = nullptr;
    }
}

// The order matters: resolve the samples, take the screenshot, tell the delegate, copy to the
// system buffer, then discard. Each earlier step reads or hands on a picture that the discard
// makes undefined.
void PreparePresentGLES(FenraDisplaySurfaceGLES* surface)
{
    const GLESEntryPoints* gl = GL();
    if (gl == nullptr)
        return;
    {
        // This scope ends before the delegate is called, so the plug-in does not run inside it.
        ScopedCurrentContext scope(surface);
        if (gFlags.hasMultisample && surface->msaaSamples >= 2)
        {
            GLESBindFramebuffer(1, surface->msaaFB);
            // The samples resolve into the target texture if there is one, otherwise directly into
            // the framebuffer to be presented.
            GLESBindFramebuffer(0, surface->targetFB != 0 ? surface->targetFB : SystemDrawFramebufferGLES(*surface));
            const GLenum depthAndStencil[] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
            // Only colour is resolved, so the multisample depth and stencil can go before the blit
            // and need not be written back to memory.
            Discard(*surface, *gl, GL_READ_FRAMEBUFFER, 2, depthAndStencil);
            DisableScissorForBlit();
            // Source and destination have the same rectangle because a multisample blit cannot
            // scale; any change of size is left to the later copy. Before version 3 the Apple call
            // resolves between the two bound framebuffers.
            if (surface->api >= 3 && gl->glBlitFramebuffer)
                gl->glBlitFramebuffer(0, 0, GLint(surface->targetW), GLint(surface->targetH), 0, 0,
                                      GLint(surface->targetW), GLint(surface->targetH), GL_COLOR_BUFFER_BIT, GL_NEAREST);
            else if (gl->glResolveMultisampleFramebuffer)
                gl->glResolveMultisampleFramebuffer();
        }
        if (surface->allowScreenshot && IsScreenshotRequested())
        {
            // By now the picture is single-sampled. The capture takes the target's size if there
            // is a target, so a 1000x500 target on a 2000x1000 screen gives a 1000x500 screenshot.
            const bool target = surface->targetFB != 0;
            GLESBindFramebuffer(1, target ? surface->targetFB : SystemDrawFramebufferGLES(*surface));
            CaptureScreenshot(int(target ? surface->targetW : surface->systemW),
                              int(target ? surface->targetH : surface->systemH));
        }
    }
    if (FenraAppController* controller = GetAppController())
    {
        RenderPluginDelegate* delegate = controller->renderDelegate.get();
        if (delegate != nullptr && delegate->respondsTo(RenderPluginDelegate::kOnFrameResolved))
            delegate->onFrameResolved();
    }
    if (surface->targetColorRT != 0)
    {
        // The engine's device makes this copy, so it runs in the main context instead of the
        // display's own.
        ScopedCurrentContext scope(GetMainGLESContext());
        if (surface->systemColorBuffer == nullptr || surface->systemDepthBuffer == nullptr)
            PlatformHost::ReportAssertionFailure("surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0");
        else
            BlitToDisplaySystemBuffer(surface->resolvedColorBuffer != nullptr ? surface->resolvedColorBuffer
                                                                              : surface->engineColorBuffer,
                                      surface->systemColorBuffer, surface->systemDepthBuffer);
    }
    if (gFlags.hasDiscardFramebuffer)
    {
        ScopedCurrentContext scope(surface);
        // The picture has reached the system buffer, so colour can be discarded here along with
        // depth and stencil.
        const GLenum all[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
        if (surface->msaaFB != 0)
            Discard(*surface, *gl, GL_READ_FRAMEBUFFER, 3, all);
        if (surface->targetFB != 0)
        {
            GLESBindFramebuffer(0, surface->targetFB);
            Discard(*surface, *gl, GL_FRAMEBUFFER, 3, all);
        }
        // The system colour is left out, as it still has to be presented.
        DiscardSystemDepthAndStencil(*surface, *gl);
    }
}

void PresentGLES(FenraDisplaySurfaceGLES* surface)
{
    const GLESEntryPoints* gl = GL();
    // Returns early for a display with no context or whose system surface has been destroyed or
    // not yet created.
    if (gl == nullptr || surface->context == nullptr || surface->systemColorRB == 0)
        return;
    ScopedCurrentContext scope(surface);
    // The engine renders straight into the system pair when there are no separate system buffers.
    const bool separate = surface->systemColorBuffer != nullptr;
    PresentDisplaySurfaces(surface, separate ? surface->systemColorBuffer : surface->engineColorBuffer,
                           separate ? surface->systemDepthBuffer : surface->engineDepthBuffer);
}

// Swaps the drawable, after a copy into it where the frame lies in the system framebuffer. It does
// no resolve, so the finished picture must already be in the system buffer.
void PresentDisplayRenderbufferGLES(FenraDisplaySurfaceGLES* surface)
{
    const GLESEntryPoints* gl = GL();
    if (gl == nullptr)
        return;
    ScopedCurrentContext scope(surface);
    gl->glBindRenderbuffer(GL_RENDERBUFFER, surface->systemColorRB);
    PresentRenderbuffer(*surface, *gl);
}
