#pragma once

// Pixel buffers and the OpenGL ES texture cache over them. A pixel buffer is a
// CPU block of 32-bit BGRA pixels, top row first. A texture made from it by a
// cache is an RGBA8 GL texture in the objects of the context the cache was
// made with, uploaded from the buffer when made and whenever the buffer is
// unlocked; locking the buffer first reads every such texture back into it, so
// drawing into the texture changes the buffer's contents. Objects are
// reference-counted: Release drops one reference; a texture holds its buffer.

#include <cstddef>
#include <cstdint>

namespace cv
{
using Return = int32_t;
inline constexpr Return kReturnSuccess = 0;
inline constexpr Return kReturnInvalidArgument = -6661;
inline constexpr Return kReturnAllocationFailed = -6662;
inline constexpr Return kReturnInvalidPixelFormat = -6680;

// 'BGRA', the only pixel format.
inline constexpr uint32_t kPixelFormat32BGRA = 0x42475241;

struct PixelBufferAttributes
{
    uint32_t pixelFormat = kPixelFormat32BGRA;
    int width = 0;
    int height = 0;
    bool openGLESCompatible = false;
    bool metalCompatible = false;
    // An empty IOSurface properties dictionary was given.
    bool ioSurfaceBacked = false;
};

struct PixelBuffer;
struct TextureCache;
struct Texture;

Return PixelBufferCreate(int width, int height, uint32_t pixelFormat, const PixelBufferAttributes* attributes,
                         PixelBuffer** buffer);
int PixelBufferGetWidth(const PixelBuffer* buffer);
int PixelBufferGetHeight(const PixelBuffer* buffer);
size_t PixelBufferGetBytesPerRow(const PixelBuffer* buffer);
const PixelBufferAttributes* PixelBufferGetAttributes(const PixelBuffer* buffer);
// Reads back the textures that draw into the buffer (with a context current), then opens it.
Return PixelBufferLockBaseAddress(PixelBuffer* buffer);
void* PixelBufferGetBaseAddress(PixelBuffer* buffer);
// Closes it and uploads its pixels into its textures.
Return PixelBufferUnlockBaseAddress(PixelBuffer* buffer);

// A cache over the objects of a GL context (an egl::Context); an invalid argument without one.
Return GLESTextureCacheCreate(void* context, TextureCache** cache);
// A 2D texture of the buffer's plane 0 (target GL_TEXTURE_2D, format GL_BGRA_EXT, type GL_UNSIGNED_BYTE).
Return GLESTextureCacheCreateTextureFromImage(TextureCache* cache, PixelBuffer* buffer, uint32_t target,
                                              int32_t internalFormat, int width, int height, uint32_t format,
                                              uint32_t type, size_t planeIndex, Texture** texture);
void GLESTextureCacheFlush(TextureCache* cache, uint64_t options);
uint32_t GLESTextureGetName(const Texture* texture);
uint32_t GLESTextureGetTarget(const Texture* texture);

void Release(PixelBuffer* buffer);
void Release(TextureCache* cache);
void Release(Texture* texture);
} // namespace cv
