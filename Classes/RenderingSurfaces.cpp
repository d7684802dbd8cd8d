// The steps of the display surfaces dispatched on the record's API, the
// recreation of a surface's layers, and the Metal variants, which reach the
// Metal device through GetMetalDevice and do nothing while it is absent (this
// host has no Metal driver).

#include "Classes/DisplaySurface.h"
#include "Classes/GLESContexts.h"
#include "Platform/EGL/EGLContexts.h"

namespace
{
bool IsMetal(const FenraDisplaySurfaceBase* surface)
{
    return surface->api == apiMetal;
}
FenraDisplaySurfaceGLES* AsGLES(FenraDisplaySurfaceBase* surface)
{
    return static_cast<FenraDisplaySurfaceGLES*>(surface);
}
FenraDisplaySurfaceMTL* AsMTL(FenraDisplaySurfaceBase* surface)
{
    return static_cast<FenraDisplaySurfaceMTL*>(surface);
}
// Metal is judged by systemColorRB and GLES by systemFB. EndFrameRenderingMTL clears
// systemColorRB, so a Metal surface counts as never built again once a frame has ended.
bool NeverBuilt(const FenraDisplaySurfaceBase* surface)
{
    return IsMetal(surface) ? static_cast<const FenraDisplaySurfaceMTL*>(surface)->systemColorRB == nullptr
                            : static_cast<const FenraDisplaySurfaceGLES*>(surface)->systemFB == 0;
}
} // namespace

// Each use defines one public step. The argument is pasted into the callee's name, so Present
// becomes a function that calls PresentMTL or PresentGLES. A new step needs both variants, or the
// expansion does not compile.
#define FENRA_DISPATCH_SURFACE_STEP(name)                                                                               \
    void name(FenraDisplaySurfaceBase* surface)                                                                        \
    {                                                                                                                  \
        if (IsMetal(surface))                                                                                          \
            name##MTL(AsMTL(surface));                                                                                 \
        else                                                                                                           \
            name##GLES(AsGLES(surface));                                                                               \
    }
FENRA_DISPATCH_SURFACE_STEP(CreateSystemRenderingSurface)
FENRA_DISPATCH_SURFACE_STEP(DestroySystemRenderingSurface)
FENRA_DISPATCH_SURFACE_STEP(CreateRenderingSurface)
FENRA_DISPATCH_SURFACE_STEP(DestroyRenderingSurface)
FENRA_DISPATCH_SURFACE_STEP(CreateSharedDepthbuffer)
FENRA_DISPATCH_SURFACE_STEP(DestroySharedDepthbuffer)
FENRA_DISPATCH_SURFACE_STEP(CreateEngineRenderBuffers)
FENRA_DISPATCH_SURFACE_STEP(DestroyEngineRenderBuffers)
FENRA_DISPATCH_SURFACE_STEP(StartFrameRendering)
FENRA_DISPATCH_SURFACE_STEP(EndFrameRendering)
FENRA_DISPATCH_SURFACE_STEP(PreparePresent)
FENRA_DISPATCH_SURFACE_STEP(Present)
#undef FENRA_DISPATCH_SURFACE_STEP

SurfaceRebuild RecreateSurface(FenraDisplaySurfaceBase* surface, uint32_t systemW, uint32_t systemH,
                               const RenderingSurfaceParams& params)
{
    // The comparisons down to depthChanged read the record as the last call left it, so they have
    // to stay above the assignments that overwrite it.
    const DisplaySurfaceFlags& flags = GetDisplaySurfaceFlags();
    const bool systemChanged = systemW != surface->systemW || systemH != surface->systemH;
    // Without multisample support a requested sample count is ignored here and stored as 0 below,
    // so asking for 4 samples forces no rebuild.
    const bool msaaChanged = flags.hasMultisample && params.msaaSampleCount != surface->msaaSamples;
    // A render size of 0 or less means "follow the system size". With a target of 960 on a system
    // width of 1920, a renderW of 0 counts as a change because 960 differs from 1920. The
    // comparison uses the old system size; a new one is caught by systemChanged.
    const bool targetChanged = (params.renderW > 0 && uint32_t(params.renderW) != surface->targetW) ||
                               (params.renderH > 0 && uint32_t(params.renderH) != surface->targetH) ||
                               (params.renderW <= 0 && surface->targetW != surface->systemW) ||
                               (params.renderH <= 0 && surface->targetH != surface->systemH);
    // Both sides are reduced to true or false first, so two different non-zero values are no
    // change.
    const bool cvChanged = (params.useCVTextureCache != 0) != (surface->useCVTextureCache != 0);
    const bool depthChanged = (params.disableDepthAndStencil != 0) != (surface->disableDepthAndStencil != 0);

    surface->disableDepthAndStencil = params.disableDepthAndStencil;
    surface->systemW = systemW;
    surface->systemH = systemH;
    // With a system width of 1920, a renderW of 1280 gives 1280, while 0 or -1 gives 1920.
    surface->targetW = params.renderW > 0 ? uint32_t(params.renderW) : systemW;
    surface->targetH = params.renderH > 0 ? uint32_t(params.renderH) : systemH;
    surface->msaaSamples = flags.hasMultisample ? params.msaaSampleCount : 0;
    surface->srgb = params.srgb;
    surface->wideColor = params.wideColor;
    surface->useCVTextureCache = params.useCVTextureCache;

    SurfaceRebuild rebuild = {};
    // The GLES layer gets its new pixel size before CreateSystemRenderingSurface runs below. A
    // surface without a layer skips this.
    if (IsMetal(surface))
        AsMTL(surface)->framebufferOnly = params.metalFramebufferOnly;
    else if (AsGLES(surface)->layer != nullptr)
        egl::SetLayerPixelSize(AsGLES(surface)->layer, int(systemW), int(systemH));
    // A changed system size sets all four flags. A new sample count leaves the system layer alone
    // but remakes the rendering surface, depth and engine buffers; a depth change by itself
    // remakes only the depth buffer.
    rebuild.systemLayer = systemChanged || NeverBuilt(surface);
    rebuild.renderingSurface = msaaChanged || cvChanged || systemChanged || targetChanged;
    rebuild.depthBuffer = msaaChanged || depthChanged || systemChanged || targetChanged;
    rebuild.engineBuffers = rebuild.systemLayer || rebuild.renderingSurface;
    // The steps run from the system layer to the engine buffers, which come last because they are
    // remade whenever either of the first two surfaces is.
    if (rebuild.systemLayer)
        CreateSystemRenderingSurface(surface);
    if (rebuild.renderingSurface)
        CreateRenderingSurface(surface);
    if (rebuild.depthBuffer)
        CreateSharedDepthbuffer(surface);
    if (rebuild.engineBuffers)
        CreateEngineRenderBuffers(surface);
    // Tells the caller which layers were remade in this call.
    return rebuild;
}

// Metal ------------------------------------------------------------------------------

void CreateSystemRenderingSurfaceMTL(FenraDisplaySurfaceMTL* surface)
{
    // Without a device colorFormat keeps its old value. Otherwise wideColor picks the pair and
    // srgb the number within it: wide without sRGB gives 554.
    if (surface->device == nullptr)
        return;
    surface->colorFormat = surface->wideColor ? (surface->srgb ? 555u : 554u) : (surface->srgb ? 81u : 80u);
}

// Repeating this changes nothing, so CreateRenderingSurfaceMTL can call it on a surface that has
// no targets yet.
void DestroyRenderingSurfaceMTL(FenraDisplaySurfaceMTL* surface)
{
    surface->targetColorRT = surface->targetAAColorRT = nullptr;
}

// Both colour targets are null afterwards, whatever the record held before.
void CreateRenderingSurfaceMTL(FenraDisplaySurfaceMTL* surface)
{
    DestroyRenderingSurfaceMTL(surface);
}

void CreateSharedDepthbufferMTL(FenraDisplaySurfaceMTL* surface)
{
    DestroySharedDepthbufferMTL(surface);
}

void DestroySharedDepthbufferMTL(FenraDisplaySurfaceMTL* surface)
{
    surface->depthRB = surface->stencilRB = nullptr;
}

void CreateEngineRenderBuffersMTL(FenraDisplaySurfaceMTL* surface)
{
    (void)surface;
}

void DestroyEngineRenderBuffersMTL(FenraDisplaySurfaceMTL* surface)
{
    (void)surface;
}

// Drops the previous frame's drawable, so GetCurrentDrawable returns null until a new one is set.
void StartFrameRenderingMTL(FenraDisplaySurfaceMTL* surface)
{
    surface->drawable = nullptr;
}

void EndFrameRenderingMTL(FenraDisplaySurfaceMTL* surface)
{
    surface->systemColorRB = surface->drawable = nullptr;
}

void PreparePresentMTL(FenraDisplaySurfaceMTL* surface)
{
    (void)surface;
}

void PresentMTL(FenraDisplaySurfaceMTL* surface)
{
    (void)surface;
}

// The drawable only decides whether there is an answer; what is returned is systemColorRB. A null
// surface gives null.
void* GetCurrentDrawable(FenraDisplaySurfaceMTL* surface)
{
    return surface != nullptr && surface->drawable != nullptr ? surface->systemColorRB : nullptr;
}
