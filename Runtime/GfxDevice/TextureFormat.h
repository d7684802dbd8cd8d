#pragma once

// The texture formats of serialized assets and the managed API (a small
// enumeration with gaps), the render-texture formats, and their queries.
// Every query answers its empty result (0, false, graphics format 0) for a
// number that is not a texture format, negative ones included.

#include <cstdint>

#include "Runtime/GfxDevice/GraphicsFormat.h"

using TextureFormat = int32_t;

enum : TextureFormat
{
    kTexFormatNone = 0,
    kTexFormatAlpha8 = 1,
    kTexFormatARGB4444 = 2,
    kTexFormatRGB24 = 3,
    kTexFormatRGBA32 = 4,
    kTexFormatARGB32 = 5,
    kTexFormatARGBFloat = 6,
    kTexFormatRGB565 = 7,
    kTexFormatBGR24 = 8,
    kTexFormatAlpha16 = 9,
    kTexFormatDXT1 = 10,
    kTexFormatDXT3 = 11,
    kTexFormatDXT5 = 12,
    kTexFormatRGBA4444 = 13,
    kTexFormatBGRA32 = 14,
    kTexFormatRHalf = 15,
    kTexFormatRGHalf = 16,
    kTexFormatRGBAHalf = 17,
    kTexFormatRFloat = 18,
    kTexFormatRGFloat = 19,
    kTexFormatRGBAFloat = 20,
    kTexFormatYUY2 = 21,
    kTexFormatRGB9e5Float = 22,
    kTexFormatRGBFloat = 23,
    kTexFormatBC6H = 24,
    kTexFormatBC7 = 25,
    kTexFormatBC4 = 26,
    kTexFormatBC5 = 27,
    kTexFormatDXT1Crunched = 28,
    kTexFormatDXT5Crunched = 29,
    kTexFormatPVRTC_RGB2 = 30,
    kTexFormatPVRTC_RGBA2 = 31,
    kTexFormatPVRTC_RGB4 = 32,
    kTexFormatPVRTC_RGBA4 = 33,
    kTexFormatETC_RGB4 = 34,
    kTexFormatATC_RGB4 = 35,
    kTexFormatATC_RGBA8 = 36,
    kTexFormatEAC_R = 41,
    kTexFormatEAC_R_SIGNED = 42,
    kTexFormatEAC_RG = 43,
    kTexFormatEAC_RG_SIGNED = 44,
    kTexFormatETC2_RGB = 45,
    kTexFormatETC2_RGBA1 = 46,
    kTexFormatETC2_RGBA8 = 47,
    kTexFormatASTC_RGB_4x4 = 48,
    kTexFormatASTC_RGB_12x12 = 53,
    kTexFormatASTC_RGBA_4x4 = 54,
    kTexFormatASTC_RGBA_12x12 = 59,
    kTexFormatETC_RGB4_Legacy = 60,
    kTexFormatETC2_RGBA8_Legacy = 61,
    kTexFormatRG16 = 62,
    kTexFormatR8 = 63,
    kTexFormatETC_RGB4Crunched = 64,
    kTexFormatETC2_RGBA8Crunched = 65,

    // Pixel layouts that exist only for CPU image conversion.
    kTexFormatABGR32 = 1000,   // bytes alpha, blue, green, red
    kTexFormatInternal8 = 1001, // one byte
    kTexFormatARGB1555 = 1002, // 16-bit word: alpha bit 15, red 10-14, green 5-9, blue 0-4
};

inline constexpr int kTextureFormatCount = 66;

bool TextureFormatIsValid(TextureFormat format);
bool TextureFormatIsCompressed(TextureFormat format);
// Bytes of one pixel; 0 for block-compressed and unsized formats.
int TextureFormatPixelBytes(TextureFormat format);
int TextureFormatUncompressedPixelBytes(TextureFormat format);
// The row pitch of uncompressed image memory: width x pixel bytes.
int GetRowBytesFromWidthAndFormat(int width, TextureFormat format);
// The multiple to which a texture's sides are rounded before upload (1 for a
// number that is not a format).
int TextureFormatBlockAlignment(TextureFormat format);
// The smallest side a mip level is given (1 for a number that is not a format).
int TextureFormatMinimumMipSide(TextureFormat format);
bool TextureFormatHasAlpha(TextureFormat format);
bool TextureFormatIsHalf(TextureFormat format);
bool TextureFormatIsFloat(TextureFormat format);
// The half and float formats, RGB9e5 and BC6H.
bool TextureFormatIsHDR(TextureFormat format);
// Stored with an extra lossless layer that is undone before upload.
bool TextureFormatIsCrunched(TextureFormat format);
// The linear graphics format, or the sRGB one when asked and there is one.
GfxFormat TextureFormatToGfxFormat(TextureFormat format, bool sRGB);
// Whether pixels of the format can be read back from a render target by a
// device of that renderer kind.
bool TextureFormatReadableByReadPixels(TextureFormat format, int rendererKind);

// Render-texture formats 0 to 27; 28 stands for none in the graphics format table.
using RenderTextureFormat = int32_t;
inline constexpr RenderTextureFormat kRenderTextureFormatNone = 28;

bool RenderTextureFormatIsDepth(RenderTextureFormat format);
bool RenderTextureFormatIsHDR(RenderTextureFormat format);
