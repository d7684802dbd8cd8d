#pragma once

// FenraEngine.Texture, FenraEngine.Texture2D, FenraEngine.RenderTexture with
// FenraEngine.RenderTextureDescriptor, and FenraEngine.ImageConversion.
// Texture data lives natively; here are the constructor defaults, the
// descriptor's build and validation and the mip-size arithmetic of SetPixels.

#include <cstdint>

#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/EngineObject.h"
#include "Runtime/Export/Core/Rect.h"
#include "Runtime/Export/Core/SystemInfo.h"
#include "Runtime/Export/Core/Vector.h"

namespace FenraEngine
{
// FenraEngine.TextureFormat: the engine's texture format codes, passed through.
enum class TextureFormat : int32_t
{
    Alpha8 = 1,
    ARGB4444 = 2,
    RGB24 = 3,
    RGBA32 = 4,
    ARGB32 = 5,
    RGB565 = 7,
    R16 = 9,
    DXT1 = 10,
    DXT5 = 12,
    RGBA4444 = 13,
    BGRA32 = 14,
    RHalf = 15,
    RGHalf = 16,
    RGBAHalf = 17,
    RFloat = 18,
    RGFloat = 19,
    RGBAFloat = 20,
};

enum class FilterMode : int32_t
{
    Point = 0,
    Bilinear = 1,
    Trilinear = 2,
};

enum class TextureWrapMode : int32_t
{
    Repeat = 0,
    Clamp = 1,
    Mirror = 2,
    MirrorOnce = 3,
};

class Texture : public Object
{
public:
    virtual int32_t get_width();
    virtual int32_t get_height();
    // Only a render texture's size may be set: System.Exception here.
    virtual void set_width(int32_t value);
    virtual void set_height(int32_t value);
    void set_filterMode(FilterMode mode);
    TextureWrapMode get_wrapMode();
    void set_wrapMode(TextureWrapMode mode);
    // (1 / width, 1 / height).
    Vector2 get_texelSize();
    int32_t GetNativeTextureID();
};

class Texture2D : public Texture
{
public:
    // RGBA32 with mip maps, sRGB.
    void Construct(int32_t width, int32_t height) { Construct(width, height, TextureFormat::RGBA32, true, false); }
    void Construct(int32_t width, int32_t height, TextureFormat format, bool mipmap)
    {
        Construct(width, height, format, mipmap, false);
    }
    // FenraException when the engine refuses the parameters.
    void Construct(int32_t width, int32_t height, TextureFormat format, bool mipmap, bool linear);

    // The built-in textures; null before rendering starts.
    static Texture2D* get_whiteTexture();
    static Texture2D* get_blackTexture();

    // Every pixel call raises FenraException for a texture that is not readable.
    void SetPixel(int32_t x, int32_t y, Color color);
    Color GetPixelBilinear(float u, float v);
    void SetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, orrery::ArrayOf<Color>* colors,
                   int32_t miplevel);
    void SetPixels(orrery::ArrayOf<Color>* colors) { SetPixels(colors, 0); }
    // The whole mip level: each side shifted by the level, at least 1.
    void SetPixels(orrery::ArrayOf<Color>* colors, int32_t miplevel);
    void Apply() { Apply(true, false); }
    void Apply(bool updateMipmaps, bool makeNoLongerReadable);
    // From the active render target into the texture; mip maps recalculated.
    void ReadPixels(Rect source, int32_t destX, int32_t destY);
};

// FenraEngine.RenderTextureDescriptor: twelve 32-bit fields, the native
// descriptor's layout.
struct RenderTextureDescriptor
{
    // Creation flags of the descriptors built here; every request to the pool carries kFlagTemporary.
    static constexpr int32_t kFlagAutoGenerateMips = 0x2;
    static constexpr int32_t kFlagSRGB = 0x4;
    static constexpr int32_t kFlagTemporary = 0x20;
    static constexpr int32_t kFlagAllowVerticalFlip = 0x80;

    int32_t width;
    int32_t height;
    int32_t msaaSamples;
    int32_t volumeDepth;
    int32_t bindMS;
    int32_t colorFormat;
    int32_t depthBufferBitsIndex;
    int32_t dimension;
    int32_t shadowSamplingMode;
    int32_t vrUsage;
    int32_t flags;
    int32_t memoryless;

    // 0, 16 or 24.
    int32_t get_depthBufferBits() const { return kDepthBits[depthBufferBitsIndex]; }
    // 0 or less: none; up to 16: 16; else 24.
    void set_depthBufferBits(int32_t bits) { depthBufferBitsIndex = bits <= 0 ? 0 : bits <= 16 ? 1 : 2; }

    static constexpr int32_t kDepthBits[3] = {0, 16, 24};
};
static_assert(sizeof(RenderTextureDescriptor) == 48);

class RenderTexture : public Texture
{
public:
    // Sized and deep as asked, of the device's default format, sRGB in a linear project.
    void Construct(int32_t width, int32_t height, int32_t depth);

    int32_t get_width() override;
    int32_t get_height() override;
    // Refused (logged) once the texture exists on the device, as are depth and format.
    void set_width(int32_t value) override;
    void set_height(int32_t value) override;
    // Depth bits.
    void set_depth(int32_t depth);
    RenderTextureFormat get_format();
    void set_format(RenderTextureFormat format);
    // Null selects the back buffer.
    static void set_active(RenderTexture* texture);

    // A pooled texture for the description (read-write default, no anti-aliasing), or null.
    static RenderTexture* GetTemporary(int32_t width, int32_t height, int32_t depthBuffer, RenderTextureFormat format);
    // ArgumentException for a description the pool cannot serve.
    static RenderTexture* GetTemporary(RenderTextureDescriptor desc);
    static void ReleaseTemporary(RenderTexture* temporary);

private:
    void Internal_SetSRGBReadWrite(bool sRGB);
    static void ValidateDescriptor(const RenderTextureDescriptor& desc);
};

class ImageConversion : public orrery::Object
{
public:
    // The texture's pixels as PNG bytes; null when they cannot be encoded.
    static orrery::ArrayOf<uint8_t>* EncodeToPNG(Texture2D* tex);
    // PNG or JPEG bytes replace the texture's size and pixels; other bytes
    // make the 8 x 8 placeholder image.
    static bool LoadImage(Texture2D* tex, orrery::ArrayOf<uint8_t>* data, bool markNonReadable);
};
}
