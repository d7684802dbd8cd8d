#pragma once

// The GL side of render surfaces: the texture record or renderbuffers that
// hold a surface's pixels, with storage shared by reference count between a
// surface and its aliases.

#include <atomic>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/GraphicsFormat.h"

class GfxDeviceGLES;
struct TextureGLES;

struct RenderSurfaceGLES : RenderSurfaceBase
{
    // Shared with the aliases of the surface; the last release frees the GL objects.
    std::atomic<int32_t>* sharedStorage;
    GfxFormat format;
    // The colour or depth renderbuffer of a surface without a texture.
    uint32_t renderbuffer;
    uint32_t stencilRenderbuffer;
};

// Gives the surface its storage count and finds or makes its texture record.
TextureGLES* PrepareRenderSurface(GfxDeviceGLES& device, RenderSurfaceGLES& surface);
void CreateColorSurfaceGLES(GfxDeviceGLES& device, RenderSurfaceGLES& surface, GfxFormat format);
void CreateDepthSurfaceGLES(GfxDeviceGLES& device, RenderSurfaceGLES& surface, GfxFormat format);
void CreateRenderSurfaceObjects(GfxDeviceGLES& device, RenderSurfaceGLES& surface, int srgbDecode);
void DestroyRenderSurfaceGLES(GfxDeviceGLES& device, RenderSurfaceGLES& surface);
// A second texture id for the same storage (the surface already carries the new id).
void AliasRenderSurfaceStorageGLES(RenderSurfaceGLES& surface, TextureID previousTexture);
inline bool RenderSurfaceUsesRandomWrite(const RenderSurfaceBase& surface)
{
    return (surface.flags & kSurfaceNoGLStorage) != 0;
}
