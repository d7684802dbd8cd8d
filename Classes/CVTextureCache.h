#pragma once

// Texture caches over pixel buffers (Platform/CoreVideo), chosen by the
// selected rendering API: video frames and, on request, a display's
// rendering target go through them. Every cache, texture and pixel buffer
// returned is the caller's, released with ReleaseCVObject. Metal has no
// device on this host, so its caches always fail.

#include <cstdint>

struct FenraDisplaySurfaceBase;
namespace cv
{
struct PixelBuffer;
struct Texture;
struct TextureCache;
}

// Null after printing "Error at CVOpenGLESTextureCacheCreate: %d" (for both APIs).
cv::TextureCache* CreateCVTextureCache();
void FlushCVTextureCache(cv::TextureCache* cache);
// Null after printing "Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d".
cv::Texture* CreateTextureFromCVTextureCache(cv::TextureCache* cache, cv::PixelBuffer* image, int width, int height);
// The texture's GL name; 0 after the failed assertion "FenraSelectedRenderingAPI() != apiMetal" under Metal.
uint32_t GetGLTextureFromCVTextureCache(cv::Texture* texture);
// Null after the failed assertion "FenraSelectedRenderingAPI() == apiMetal" under OpenGL ES.
void* GetMetalTextureFromCVTextureCache(cv::Texture* texture);
// The Metal texture or the GL name, by API.
uintptr_t GetTextureFromCVTextureCache(cv::Texture* texture);
// A BGRA pixel buffer compatible with the selected API.
cv::PixelBuffer* CreatePixelBufferForCVTextureCache(int width, int height);
// The pixel buffer above (through pixelBuffer), then a texture of the same size from it.
cv::Texture* CreateRenderTextureFromCVTextureCache(cv::TextureCache* cache, int width, int height,
                                                   cv::PixelBuffer** pixelBuffer);
// Releases a surface's cache texture, pixel buffer and cache, in that order, and clears them.
void ReleaseCVTextureCacheObjects(FenraDisplaySurfaceBase* surface);
