/*
 * Wraps the OpenGL ES texture cache calls so that callers get null or 0 instead of a status code,
 * choosing by the selected rendering API on each call. Under Metal the creating functions start
 * from an invalid-argument result without touching the cache, so they take the same
 * print-and-return-null path as a real failure. A render texture needs a cache first, then a pixel
 * buffer, then the texture made from both.
 */
#include "Classes/CVTextureCache.h"

#include <cstdio>

#include "Classes/DisplayManager.h"
#include "Classes/DisplaySurface.h"
#include "Classes/GLESContexts.h"
#include "Platform/CoreVideo/CVPixelBuffer.h"
#include "Platform/Host/AssertionHandler.h"

namespace
{
constexpr uint32_t kGLTexture2D = 0x0DE1;
// The texture is RGBA inside GL while the source bytes are BGRA, matching the kPixelFormat32BGRA
// buffers made below.
constexpr int32_t kGLRGBA = 0x1908;
constexpr uint32_t kGLBGRA = 0x80E1;
constexpr uint32_t kGLUnsignedByte = 0x1401;

bool UsesMetal()
{
    return FenraSelectedRenderingAPI() == apiMetal;
}
} // namespace

cv::TextureCache* CreateCVTextureCache()
{
    cv::TextureCache* cache = nullptr;
    // Just one side of the conditional runs, so under Metal no GL context is looked up and cache
    // stays null.
    const cv::Return result = UsesMetal() ? cv::kReturnInvalidArgument
                                          : cv::GLESTextureCacheCreate(GetMainDisplayGLESContext(), &cache);
    if (result != cv::kReturnSuccess)
    {
        std::printf("Error at CVOpenGLESTextureCacheCreate: %d", result);
        std::fflush(stdout);
        return nullptr;
    }
    return cache;
}

void FlushCVTextureCache(cv::TextureCache* cache)
{
    cv::GLESTextureCacheFlush(cache, 0);
}

cv::Texture* CreateTextureFromCVTextureCache(cv::TextureCache* cache, cv::PixelBuffer* image, int width, int height)
{
    cv::Texture* texture = nullptr;
    const cv::Return result = UsesMetal() ? cv::kReturnInvalidArgument
                                          : cv::GLESTextureCacheCreateTextureFromImage(
                                                cache, image, kGLTexture2D, kGLRGBA, width, height, kGLBGRA,
                                                kGLUnsignedByte, 0, &texture);
    if (result != cv::kReturnSuccess)
    {
        std::printf("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d", result);
        std::fflush(stdout);
        return nullptr;
    }
    return texture;
}

uint32_t GetGLTextureFromCVTextureCache(cv::Texture* texture)
{
    if (UsesMetal())
    {
        // Reporting does not end the function, so the 0 below is what the caller gets.
        PlatformHost::ReportAssertionFailure("FenraSelectedRenderingAPI() != apiMetal");
        return 0;
    }
    return cv::GLESTextureGetName(texture);
}

void* GetMetalTextureFromCVTextureCache(cv::Texture* texture)
{
    (void)texture;
    if (!UsesMetal())
        PlatformHost::ReportAssertionFailure("FenraSelectedRenderingAPI() == apiMetal");
    return nullptr;
}

// An integer wide enough for either a pointer or a 32-bit GL name; the caller must know the API to
// read it back.
uintptr_t GetTextureFromCVTextureCache(cv::Texture* texture)
{
    return UsesMetal() ? reinterpret_cast<uintptr_t>(GetMetalTextureFromCVTextureCache(texture))
                       : GetGLTextureFromCVTextureCache(texture);
}

cv::PixelBuffer* CreatePixelBufferForCVTextureCache(int width, int height)
{
    cv::PixelBufferAttributes attributes;
    attributes.pixelFormat = cv::kPixelFormat32BGRA;
    attributes.width = width;
    attributes.height = height;
    // Exactly one of the two compatibility flags is set.
    attributes.metalCompatible = UsesMetal();
    attributes.openGLESCompatible = !UsesMetal();
    attributes.ioSurfaceBacked = true;
    cv::PixelBuffer* buffer = nullptr;
    cv::PixelBufferCreate(width, height, cv::kPixelFormat32BGRA, &attributes, &buffer);
    return buffer;
}

cv::Texture* CreateRenderTextureFromCVTextureCache(cv::TextureCache* cache, int width, int height,
                                                   cv::PixelBuffer** pixelBuffer)
{
    *pixelBuffer = CreatePixelBufferForCVTextureCache(width, height);
    // The buffer is handed out before the texture is tried, so when this returns null the caller
    // may still hold a pixel buffer to release.
    return CreateTextureFromCVTextureCache(cache, *pixelBuffer, width, height);
}

void ReleaseCVTextureCacheObjects(FenraDisplaySurfaceBase* surface)
{
    cv::Release(surface->cvTextureCacheTexture);
    cv::Release(surface->cvPixelBuffer);
    cv::Release(surface->cvTextureCache);
    // Cleared because DisplayConnection::present reads a non-null cvTextureCache as a wish to
    // rebuild the surface with a cache.
    surface->cvTextureCacheTexture = nullptr;
    surface->cvPixelBuffer = nullptr;
    surface->cvTextureCache = nullptr;
}
