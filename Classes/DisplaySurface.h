#pragma once

// The rendering-surface record every display owns: the platform objects
// behind the display, the render targets made for it and the engine render
// surfaces the device renders into, for OpenGL ES and for Metal. The display
// connection owns the record and drives the steps below.

#include <cstdint>

struct RenderSurfaceBase;
namespace egl
{
struct Context;
struct Layer;
}
namespace cv
{
struct PixelBuffer;
struct Texture;
struct TextureCache;
}

// A (re)creation request; sizes of 0 or less stand for the system size.
struct RenderingSurfaceParams
{
    int32_t msaaSampleCount;
    int32_t renderW;
    int32_t renderH;
    int32_t srgb;
    int32_t wideColor;
    int32_t metalFramebufferOnly;
    int32_t disableDepthAndStencil;
    int32_t useCVTextureCache;
};

inline bool operator==(const RenderingSurfaceParams& a, const RenderingSurfaceParams& b)
{
    return a.msaaSampleCount == b.msaaSampleCount && a.renderW == b.renderW && a.renderH == b.renderH &&
           a.srgb == b.srgb && a.wideColor == b.wideColor && a.metalFramebufferOnly == b.metalFramebufferOnly &&
           a.disableDepthAndStencil == b.disableDepthAndStencil && a.useCVTextureCache == b.useCVTextureCache;
}

struct FenraDisplaySurfaceBase
{
    RenderSurfaceBase* engineColorBuffer;
    RenderSurfaceBase* engineDepthBuffer;
    RenderSurfaceBase* systemColorBuffer;
    RenderSurfaceBase* systemDepthBuffer;
    cv::TextureCache* cvTextureCache;
    cv::Texture* cvTextureCacheTexture;
    cv::PixelBuffer* cvPixelBuffer;
    uint32_t targetW, targetH;
    uint32_t systemW, systemH;
    int32_t msaaSamples;
    int32_t useCVTextureCache;
    int32_t srgb;
    int32_t wideColor;
    int32_t disableDepthAndStencil;
    int32_t allowScreenshot;
    int32_t api;
};

struct FenraDisplaySurfaceGLES : FenraDisplaySurfaceBase
{
    egl::Layer* layer;
    egl::Context* context;
    uint32_t systemFB;
    uint32_t systemColorRB;
    uint32_t targetFB;
    uint32_t targetColorRT;
    uint32_t msaaFB;
    uint32_t msaaColorRB;
    RenderSurfaceBase* resolvedColorBuffer;
    uint32_t depthRB;
    uint32_t colorFormat;
    uint32_t depthFormat;
};

class MTLDrawableLayer;

// The Metal objects are opaque: this host has no Metal driver.
struct FenraDisplaySurfaceMTL : FenraDisplaySurfaceBase
{
    void* layer;
    void* device;
    void* commandQueue;
    void* drawableCommandQueue;
    void* drawable;
    void* systemColorTextures[3];
    int32_t spare;
    int32_t frameIndex;
    int32_t counter;
    int32_t markers[3];
    void* systemColorRB;
    void* targetColorRT;
    void* targetAAColorRT;
    void* depthRB;
    void* stencilRB;
    uint32_t colorFormat;
    uint32_t spareFormat;
    int32_t framebufferOnly;
    // The window's drawable layer (MTLDrawableLayer) the frames are presented to; null headless.
    MTLDrawableLayer* windowLayer;
};

// Read by every OpenGL ES step; set by InitRenderingGLES / InitRenderingMTL.
struct DisplaySurfaceFlags
{
    bool hasDiscardFramebuffer;
    bool hasMultisample;
    bool hasPackedDepthStencil;
};
DisplaySurfaceFlags& GetDisplaySurfaceFlags();

void InitRenderingGLES(int api);
void InitRenderingMTL();

void CreateSystemRenderingSurfaceGLES(FenraDisplaySurfaceGLES* surface);
void DestroySystemRenderingSurfaceGLES(FenraDisplaySurfaceGLES* surface);
void CreateRenderingSurfaceGLES(FenraDisplaySurfaceGLES* surface);
void DestroyRenderingSurfaceGLES(FenraDisplaySurfaceGLES* surface);
void CreateSharedDepthbufferGLES(FenraDisplaySurfaceGLES* surface);
void DestroySharedDepthbufferGLES(FenraDisplaySurfaceGLES* surface);
void CreateEngineRenderBuffersGLES(FenraDisplaySurfaceGLES* surface);
void DestroyEngineRenderBuffersGLES(FenraDisplaySurfaceGLES* surface);
inline void StartFrameRenderingGLES(FenraDisplaySurfaceGLES*) {}
inline void EndFrameRenderingGLES(FenraDisplaySurfaceGLES*) {}
void PreparePresentGLES(FenraDisplaySurfaceGLES* surface);
// Presents through PresentDisplaySurfaces, which ends in the renderbuffer present below.
void PresentGLES(FenraDisplaySurfaceGLES* surface);
// Shows the frame on the display's layer and swaps it, in the display's context.
void PresentDisplayRenderbufferGLES(FenraDisplaySurfaceGLES* surface);
// The framebuffer the system buffers draw through. While a window's layer is
// the context's drawable (its renderbuffer took the layer's storage), that is
// the context's framebuffer 0, the window itself, so a present copies nothing.
// Otherwise it is the system framebuffer object, copied to a headless layer at
// present: headless frames keep the rows the engine's framebuffers rasterize
// (Mesa stores framebuffer 0 flipped, which moves some edge pixels).
uint32_t SystemDrawFramebufferGLES(const FenraDisplaySurfaceGLES& surface);

// The Metal steps reach the Metal device through GetMetalDevice and do nothing while it is absent.
void CreateSystemRenderingSurfaceMTL(FenraDisplaySurfaceMTL* surface);
inline void DestroySystemRenderingSurfaceMTL(FenraDisplaySurfaceMTL*) {}
void CreateRenderingSurfaceMTL(FenraDisplaySurfaceMTL* surface);
void DestroyRenderingSurfaceMTL(FenraDisplaySurfaceMTL* surface);
void CreateSharedDepthbufferMTL(FenraDisplaySurfaceMTL* surface);
void DestroySharedDepthbufferMTL(FenraDisplaySurfaceMTL* surface);
void CreateEngineRenderBuffersMTL(FenraDisplaySurfaceMTL* surface);
void DestroyEngineRenderBuffersMTL(FenraDisplaySurfaceMTL* surface);
void StartFrameRenderingMTL(FenraDisplaySurfaceMTL* surface);
void EndFrameRenderingMTL(FenraDisplaySurfaceMTL* surface);
void PreparePresentMTL(FenraDisplaySurfaceMTL* surface);
void PresentMTL(FenraDisplaySurfaceMTL* surface);
// The frame's drawable texture; null for a null record or without a drawable.
void* GetCurrentDrawable(FenraDisplaySurfaceMTL* surface);

// The same steps dispatched on the record's API (4 Metal, else OpenGL ES).
void CreateSystemRenderingSurface(FenraDisplaySurfaceBase* surface);
void DestroySystemRenderingSurface(FenraDisplaySurfaceBase* surface);
void CreateRenderingSurface(FenraDisplaySurfaceBase* surface);
void DestroyRenderingSurface(FenraDisplaySurfaceBase* surface);
void CreateSharedDepthbuffer(FenraDisplaySurfaceBase* surface);
void DestroySharedDepthbuffer(FenraDisplaySurfaceBase* surface);
void CreateEngineRenderBuffers(FenraDisplaySurfaceBase* surface);
void DestroyEngineRenderBuffers(FenraDisplaySurfaceBase* surface);
void StartFrameRendering(FenraDisplaySurfaceBase* surface);
void EndFrameRendering(FenraDisplaySurfaceBase* surface);
void PreparePresent(FenraDisplaySurfaceBase* surface);
void Present(FenraDisplaySurfaceBase* surface);

// What a recreation rebuilt, layer by layer.
struct SurfaceRebuild
{
    bool systemLayer;
    bool renderingSurface;
    bool depthBuffer;
    bool engineBuffers;
};
// Decides and runs the rebuilds for a new system size and request (the
// display connection's step); the caller then re-reads the display's size.
SurfaceRebuild RecreateSurface(FenraDisplaySurfaceBase* surface, uint32_t systemW, uint32_t systemH,
                               const RenderingSurfaceParams& params);
