#pragma once

// The GL side of render surfaces: the texture record or renderbuffers that
// hold a surface's pixels, with storage shared by reference count between a
// surface and its aliases.

#include <atomic>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"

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

inline RenderSurfaceGLES* AsGLES(RenderSurfaceBase* surface)
{
    return static_cast<RenderSurfaceGLES*>(surface);
}
inline const RenderSurfaceGLES* AsGLES(const RenderSurfaceBase* surface)
{
    return static_cast<const RenderSurfaceGLES*>(surface);
}

// The GL record of a texture id in the texture-id map, or null; the second
// makes and registers an empty one when missing.
TextureGLES* FindTextureRecord(TextureID texture);
TextureGLES* FindOrAddTextureRecord(TextureID texture);

// Gives the surface its storage count and finds or makes its texture record.
TextureGLES* PrepareRenderSurface(GfxDeviceGLES& device, RenderSurfaceGLES& surface);
// The record of the surface's texture, made with a GL name of the surface's
// target when missing; only found for surfaces without a texture of their own.
TextureGLES* GetOrCreateTextureRecord(GfxDeviceGLES& device, const RenderSurfaceGLES& surface);
void CreateColorSurfaceGLES(GfxDeviceGLES& device, RenderSurfaceGLES& surface, GfxFormat format);
void CreateDepthSurfaceGLES(GfxDeviceGLES& device, RenderSurfaceGLES& surface, GfxFormat format);
void CreateRenderSurfaceObjects(GfxDeviceGLES& device, RenderSurfaceGLES& surface, int srgbDecode);
void DestroyRenderSurfaceGLES(GfxDeviceGLES& device, RenderSurfaceGLES& surface);
// A second texture id for the same storage (the surface already carries the new id).
void AliasRenderSurfaceStorageGLES(RenderSurfaceGLES& surface, TextureID previousTexture);

// What the platform says of a surface it made: its size, sample count, kind
// and, for a surface without a texture, its renderbuffer (0 for none).
struct NativeSurfaceDescription
{
    int32_t width;
    int32_t height;
    int32_t samples;
    bool isBackBuffer;
    uint32_t renderbuffer;
};

// Fills a record for a platform surface: the description's size and kind, one
// sample, 2D, with a storage count of 1.
void InitRenderSurfaceRecord(RenderSurfaceGLES& surface, bool isDepth, const NativeSurfaceDescription& description);
// The same on a new record from the device.
RenderSurfaceGLES* CreateRenderSurfaceRecord(GfxDeviceGLES& device, bool isDepth,
                                             const NativeSurfaceDescription& description);
// Gives a GL texture made outside the engine a texture id (the surface's, else
// a new one, stored into the surface) and a record of the surface's format and
// size (RGBA8 1 x 1 without a surface); 0 when there is neither id nor name.
TextureID RegisterExternalSurfaceTexture(GfxDeviceGLES& device, RenderSurfaceGLES* surface, uint32_t glTexture);
// Fills (allocating when null) a colour or depth record for a platform
// surface; format is a graphics format or a GL internal format. Flag 0x40 only
// initialises the record; flag 0x2000 reads its texture without sRGB decoding
// where GL allows. Then the texture record takes the format, mips and size.
RenderSurfaceGLES* CreateRenderSurfaceFromNative(GfxDeviceGLES& device, RenderSurfaceGLES* surface, bool isDepth,
                                                 int dimension, TextureID texture, int mipCount, uint32_t format,
                                                 uint32_t flags, const NativeSurfaceDescription& description);

inline bool RenderSurfaceUsesRandomWrite(const RenderSurfaceBase& surface)
{
    return (surface.flags & kSurfaceNoGLStorage) != 0;
}
