/*
 * Keeps a CPU pixel block and the GL textures made from it in step by copying whole images between
 * them. Making a texture enters it in its buffer's list and uploads the pixels; after that, the
 * outermost lock reads the listed textures back and the matching unlock uploads to them again. GL
 * is reached through a table of function pointers that a cache loads when it is made, and the
 * calls act on whatever context is current on the calling thread. A texture counts as one
 * reference on both its buffer and its cache, so the two outlive it.
 */
#include "Platform/CoreVideo/CVPixelBuffer.h"

#include <algorithm>
#include <new>
#include <type_traits>
#include <vector>

#include "Platform/EGL/EGLDisplaySurface.h"

namespace cv
{
namespace
{
constexpr uint32_t kGLTexture2D = 0x0DE1;
constexpr uint32_t kGLTextureBinding2D = 0x8069;
constexpr uint32_t kGLFramebuffer = 0x8D40;
constexpr uint32_t kGLFramebufferBinding = 0x8CA6;
constexpr uint32_t kGLColorAttachment0 = 0x8CE0;
constexpr uint32_t kGLRGBA = 0x1908;
constexpr uint32_t kGLRGBA8 = 0x8058;
constexpr uint32_t kGLBGRA = 0x80E1;
constexpr uint32_t kGLUnsignedByte = 0x1401;
constexpr uint32_t kGLTextureMinFilter = 0x2801;
constexpr uint32_t kGLLinear = 0x2601;

// The GL calls the cache makes, from the OpenGL ES library.
struct GLCalls
{
    void (*genTextures)(int, uint32_t*);
    void (*deleteTextures)(int, const uint32_t*);
    void (*bindTexture)(uint32_t, uint32_t);
    void (*texImage2D)(uint32_t, int, int, int, int, int, uint32_t, uint32_t, const void*);
    void (*texParameteri)(uint32_t, uint32_t, int);
    void (*getIntegerv)(uint32_t, int*);
    void (*genFramebuffers)(int, uint32_t*);
    void (*deleteFramebuffers)(int, const uint32_t*);
    void (*bindFramebuffer)(uint32_t, uint32_t);
    void (*framebufferTexture2D)(uint32_t, uint32_t, uint32_t, uint32_t, int);
    void (*readPixels)(int, int, int, int, uint32_t, uint32_t, void*);

    // Stops at the first name the library does not have, so true means that all the pointers above
    // can be called.
    bool Load()
    {
        auto load = [](auto& slot, const char* name) {
            // decltype(slot) is a reference to the pointer type; without the reference it is the
            // type to cast to, so each slot keeps its own signature.
            slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(egl::GetGLESLibrarySymbol(name));
            return slot != nullptr;
        };
        return load(genTextures, "glGenTextures") && load(deleteTextures, "glDeleteTextures") &&
               load(bindTexture, "glBindTexture") && load(texImage2D, "glTexImage2D") &&
               load(texParameteri, "glTexParameteri") && load(getIntegerv, "glGetIntegerv") &&
               load(genFramebuffers, "glGenFramebuffers") && load(deleteFramebuffers, "glDeleteFramebuffers") &&
               load(bindFramebuffer, "glBindFramebuffer") && load(framebufferTexture2D, "glFramebufferTexture2D") &&
               load(readPixels, "glReadPixels");
    }
};

// BGRA and RGBA rows differ by swapping bytes 0 and 2 of each pixel, either way.
void SwapRedAndBlue(const uint8_t* from, uint8_t* to, size_t pixels)
{
    // The two ranges must not overlap. In place, a pixel 1 2 3 4 would become 3 2 3 4, as byte 0
    // is overwritten before it is read for byte 2.
    for (size_t i = 0; i < pixels; ++i)
    {
        to[i * 4 + 0] = from[i * 4 + 2];
        to[i * 4 + 1] = from[i * 4 + 1];
        to[i * 4 + 2] = from[i * 4 + 0];
        to[i * 4 + 3] = from[i * 4 + 3];
    }
}
} // namespace

struct PixelBuffer
{
    // The creator's reference; each texture made from the buffer adds one.
    int references = 1;
    PixelBufferAttributes attributes;
    // Rows of width * 4 bytes without padding. The size is fixed at creation, so the base address
    // holds until the buffer is deleted.
    std::vector<uint8_t> pixels;
    // Not counted as references, which would form a cycle: a texture holds the buffer and takes
    // itself off this list before it is deleted.
    std::vector<Texture*> textures;
    // Depth of nested locks; pixels are copied only when it leaves 0 or returns to 0.
    int locks = 0;
};

struct TextureCache
{
    int references = 1;
    void* context = nullptr;
    GLCalls gl = {};
};

struct Texture
{
    int references = 1;
    // Both pointers are counted references, taken when the texture is made and dropped when it
    // goes.
    TextureCache* cache = nullptr;
    PixelBuffer* buffer = nullptr;
    uint32_t name = 0;
    uint32_t target = kGLTexture2D;
};

namespace
{
// GL keeps rows bottom-up: texture row 0 is the buffer's last row.
void Upload(Texture& texture)
{
    const GLCalls& gl = texture.cache->gl;
    const PixelBuffer& buffer = *texture.buffer;
    const int width = buffer.attributes.width, height = buffer.attributes.height;
    std::vector<uint8_t> rgba(buffer.pixels.size());
    const size_t row = size_t(width) * 4;
    // With a height of 4, texture row 0 takes buffer row 3 and texture row 3 takes buffer row 0.
    for (int y = 0; y < height; ++y)
        SwapRedAndBlue(&buffer.pixels[size_t(height - 1 - y) * row], &rgba[size_t(y) * row], size_t(width));
    // The caller's binding is looked up and put back, so an upload in the middle of its drawing
    // does not change which texture it uses.
    int previous = 0;
    gl.getIntegerv(kGLTextureBinding2D, &previous);
    gl.bindTexture(kGLTexture2D, texture.name);
    gl.texImage2D(kGLTexture2D, 0, int(kGLRGBA8), width, height, 0, kGLRGBA, kGLUnsignedByte, rgba.data());
    gl.bindTexture(kGLTexture2D, uint32_t(previous));
}

void ReadBack(Texture& texture)
{
    // OpenGL ES has no call that reads a texture's pixels directly, so the texture is attached to
    // a temporary framebuffer and read from there.
    const GLCalls& gl = texture.cache->gl;
    PixelBuffer& buffer = *texture.buffer;
    const int width = buffer.attributes.width, height = buffer.attributes.height;
    std::vector<uint8_t> rgba(buffer.pixels.size());
    int previous = 0;
    gl.getIntegerv(kGLFramebufferBinding, &previous);
    uint32_t framebuffer = 0;
    gl.genFramebuffers(1, &framebuffer);
    gl.bindFramebuffer(kGLFramebuffer, framebuffer);
    gl.framebufferTexture2D(kGLFramebuffer, kGLColorAttachment0, texture.target, texture.name, 0);
    // RGBA with unsigned bytes is a pair ES accepts for reading an RGBA8 target; the change to
    // BGRA is left to the loop below.
    gl.readPixels(0, 0, width, height, kGLRGBA, kGLUnsignedByte, rgba.data());
    gl.bindFramebuffer(kGLFramebuffer, uint32_t(previous));
    gl.deleteFramebuffers(1, &framebuffer);
    const size_t row = size_t(width) * 4;
    // The same flip as in Upload, the other way round, so a lock and unlock without changes gives
    // back the same image.
    for (int y = 0; y < height; ++y)
        SwapRedAndBlue(&rgba[size_t(y) * row], &buffer.pixels[size_t(height - 1 - y) * row], size_t(width));
}
} // namespace

Return PixelBufferCreate(int width, int height, uint32_t pixelFormat, const PixelBufferAttributes* attributes,
                         PixelBuffer** buffer)
{
    // The side limit keeps the block at 16384 * 16384 * 4 bytes, which is 1 GiB, at most. Refused
    // arguments leave *buffer as it was; the later failures leave it null.
    if (buffer == nullptr || width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return kReturnInvalidArgument;
    *buffer = nullptr;
    // Attributes are optional, but when given they must name the same format as the argument.
    if (pixelFormat != kPixelFormat32BGRA || (attributes != nullptr && attributes->pixelFormat != pixelFormat))
        return kReturnInvalidPixelFormat;
    PixelBuffer* made = new (std::nothrow) PixelBuffer();
    if (made == nullptr)
        return kReturnAllocationFailed;
    if (attributes != nullptr)
        made->attributes = *attributes;
    // The arguments win over the format and size in the caller's attributes; only the flags are
    // kept from those.
    made->attributes.pixelFormat = pixelFormat;
    made->attributes.width = width;
    made->attributes.height = height;
    // A new buffer starts as transparent black.
    made->pixels.assign(size_t(width) * height * 4, 0);
    *buffer = made;
    return kReturnSuccess;
}

int PixelBufferGetWidth(const PixelBuffer* buffer)
{
    return buffer ? buffer->attributes.width : 0;
}

int PixelBufferGetHeight(const PixelBuffer* buffer)
{
    return buffer ? buffer->attributes.height : 0;
}

size_t PixelBufferGetBytesPerRow(const PixelBuffer* buffer)
{
    return buffer ? size_t(buffer->attributes.width) * 4 : 0;
}

const PixelBufferAttributes* PixelBufferGetAttributes(const PixelBuffer* buffer)
{
    return buffer ? &buffer->attributes : nullptr;
}

Return PixelBufferLockBaseAddress(PixelBuffer* buffer)
{
    if (buffer == nullptr)
        return kReturnInvalidArgument;
    // The count goes up even when nothing is read back: with no context current, the pixels stay
    // as the CPU last left them. Each read fills the whole buffer, so with several textures the
    // one made last decides the contents.
    if (buffer->locks++ == 0 && egl::GetCurrentContext() != nullptr)
        for (Texture* texture : buffer->textures)
            ReadBack(*texture);
    return kReturnSuccess;
}

void* PixelBufferGetBaseAddress(PixelBuffer* buffer)
{
    return buffer ? buffer->pixels.data() : nullptr;
}

Return PixelBufferUnlockBaseAddress(PixelBuffer* buffer)
{
    // An unlock without a lock is refused, which keeps the count from going below zero.
    if (buffer == nullptr || buffer->locks == 0)
        return kReturnInvalidArgument;
    // Two nested locks need two unlocks, and only the second one uploads.
    if (--buffer->locks == 0 && egl::GetCurrentContext() != nullptr)
        for (Texture* texture : buffer->textures)
            Upload(*texture);
    return kReturnSuccess;
}

Return GLESTextureCacheCreate(void* context, TextureCache** cache)
{
    if (cache == nullptr)
        return kReturnInvalidArgument;
    *cache = nullptr;
    if (context == nullptr)
        return kReturnInvalidArgument;
    TextureCache* made = new (std::nothrow) TextureCache();
    if (made == nullptr)
        return kReturnAllocationFailed;
    made->context = context;
    // A missing GL function is reported as an allocation failure, and the half-made cache is
    // freed.
    if (!made->gl.Load())
    {
        delete made;
        return kReturnAllocationFailed;
    }
    *cache = made;
    return kReturnSuccess;
}

Return GLESTextureCacheCreateTextureFromImage(TextureCache* cache, PixelBuffer* buffer, uint32_t target,
                                              int32_t internalFormat, int width, int height, uint32_t format,
                                              uint32_t type, size_t planeIndex, Texture** texture)
{
    if (texture == nullptr)
        return kReturnInvalidArgument;
    *texture = nullptr;
    // Only the one supported combination passes, and the size must equal the buffer's, since
    // Upload and ReadBack copy whole images. The GL calls below need a current context.
    if (cache == nullptr || buffer == nullptr || target != kGLTexture2D || internalFormat != int32_t(kGLRGBA) ||
        format != kGLBGRA || type != kGLUnsignedByte || planeIndex != 0 || width != buffer->attributes.width ||
        height != buffer->attributes.height || egl::GetCurrentContext() == nullptr)
        return kReturnInvalidArgument;
    Texture* made = new (std::nothrow) Texture();
    if (made == nullptr)
        return kReturnAllocationFailed;
    made->cache = cache;
    made->buffer = buffer;
    made->target = target;
    // These references belong to the texture; Release(Texture*) gives them back.
    ++cache->references;
    ++buffer->references;
    cache->gl.genTextures(1, &made->name);
    int previous = 0;
    cache->gl.getIntegerv(kGLTextureBinding2D, &previous);
    cache->gl.bindTexture(kGLTexture2D, made->name);
    // GL's default minifying filter expects mipmaps. With level 0 alone the texture would count as
    // incomplete and could not be sampled properly.
    cache->gl.texParameteri(kGLTexture2D, kGLTextureMinFilter, int(kGLLinear));
    cache->gl.bindTexture(kGLTexture2D, uint32_t(previous));
    Upload(*made);
    // From here on, locks and unlocks of the buffer include this texture.
    buffer->textures.push_back(made);
    *texture = made;
    return kReturnSuccess;
}

void GLESTextureCacheFlush(TextureCache* cache, uint64_t options)
{
    // Textures go when released; nothing is pending.
    (void)cache;
    (void)options;
}

uint32_t GLESTextureGetName(const Texture* texture)
{
    return texture ? texture->name : 0;
}

uint32_t GLESTextureGetTarget(const Texture* texture)
{
    return texture ? texture->target : 0;
}

void Release(PixelBuffer* buffer)
{
    if (buffer != nullptr && --buffer->references == 0)
        delete buffer;
}

void Release(TextureCache* cache)
{
    if (cache != nullptr && --cache->references == 0)
        delete cache;
}

void Release(Texture* texture)
{
    if (texture == nullptr || --texture->references > 0)
        return;
    // The texture leaves the list while its own reference still keeps the buffer alive, so a later
    // lock cannot meet a deleted texture.
    std::vector<Texture*>& textures = texture->buffer->textures;
    textures.erase(std::remove(textures.begin(), textures.end(), texture), textures.end());
    // Comes before the cache is released, because the function pointer lives in the cache.
    if (egl::GetCurrentContext() != nullptr)
        texture->cache->gl.deleteTextures(1, &texture->name);
    // Either call may delete its object if this was the last reference, so nothing may use the
    // buffer or the cache afterwards.
    Release(texture->buffer);
    Release(texture->cache);
    delete texture;
}
} // namespace cv
