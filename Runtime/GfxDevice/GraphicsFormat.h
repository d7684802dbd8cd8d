#pragma once

// The device-level pixel formats: a dense enumeration of 146 layouts, each
// described by one row of an immutable table. Queries index the table
// directly, so callers pass only values 0 to kGfxFormatCount - 1.

#include <cstdint>

#include "Runtime/Core/Containers/String.h"

using GfxFormat = uint32_t;

inline constexpr int kGfxFormatCount = 146;

// The formats the device code names.
enum : GfxFormat
{
    kGfxFormatNone = 0,
    kGfxFormatRGB8SRGB = 3,
    kGfxFormatRGBA8SRGB = 4,
    kGfxFormatR8UNorm = 5,
    kGfxFormatRGB8UNorm = 7,
    kGfxFormatRGBA8UNorm = 8,
    kGfxFormatRGBA16SFloat = 48,
    kGfxFormatR32SFloat = 49,
    kGfxFormatRGBA32SFloat = 52,
    kGfxFormatAlpha8UNorm = 61,
    kGfxFormatD16UInt = 87,
    kGfxFormatD24UIntS8UInt = 89,
    kGfxFormatS8UInt = 92,
    kGfxFormatDXT1SRGB = 93,
    kGfxFormatDXT5UNorm = 98,
    kGfxFormatASTC4x4UNorm = 129,
};

enum GfxFormatFlags : uint32_t
{
    kFormatCompressed = 0x1,
    kFormatPacked = 0x2,
    kFormatSRGB = 0x4,
    kFormatNormalized = 0x8,
    kFormatUnsigned = 0x10,
    kFormatSigned = 0x20,
    kFormatInteger = 0x40,
    kFormatFloat = 0x80,
    kFormatDepth = 0x100,
    kFormatStencil = 0x200,
    // Each side of an image is at least the largest block dimension.
    kFormatMinimumOneBlock = 0x400,
};

struct GfxFormatDesc
{
    // Bytes of one block (one pixel for uncompressed formats).
    uint8_t blockSize;
    uint8_t blockWidth, blockHeight, blockDepth;
    // Where the sampled red, green, blue and alpha come from: 0..3 stored
    // red, green, blue, alpha; 4 constant 0; 5 constant 1.
    uint32_t swizzle[4];
    // The next format to try when this one is unsupported; 0 ends the chain.
    GfxFormat fallbackFormat;
    // The member of the family with alpha (0 where there is none).
    GfxFormat alphaFormat;
    uint32_t textureFormat;
    // 28 for none.
    uint32_t renderTextureFormat;
    uint8_t colorComponents;
    uint8_t alphaComponents;
    const char* name;
    uint32_t flags;
};

const GfxFormatDesc& GetGfxFormatDesc(GfxFormat format);

// Queries of one row.
int GfxFormatComponentCount(GfxFormat format);
int GfxFormatAlphaCount(GfxFormat format);
bool GfxFormatIsCompressed(GfxFormat format);
bool GfxFormatIsAlphaOnly(GfxFormat format);
bool GfxFormatIsDepth(GfxFormat format);
bool GfxFormatIsStencil(GfxFormat format);
bool GfxFormatIsFloat(GfxFormat format);
bool GfxFormatIs32BitFloat(GfxFormat format);
bool GfxFormatIsHalf(GfxFormat format);
// Channels that are not normalized, or pure integers.
bool GfxFormatIsUnnormalized(GfxFormat format);
bool GfxFormatIsSRGB(GfxFormat format);
// Bytes of one block (one pixel for uncompressed formats).
int GfxFormatBlockSize(GfxFormat format);
// The smallest side of an image: the largest block dimension for the formats
// marked kFormatMinimumOneBlock, else 1.
int GfxFormatMinimumExtent(GfxFormat format);
// The largest block side: 1 for uncompressed formats.
int GfxFormatLargestBlockSide(GfxFormat format);
// Formats that newer Adreno drivers want allocated with their sized internal
// format: those with integer or floating-point channels.
bool IsSizedAllocationFormat(GfxFormat format);

// Bytes of one 2D image; 0 for a width or height below 1. Block formats take
// whole blocks, PVRTC its bit rate over at least one block.
uint64_t GfxFormatImageSize(int width, int height, GfxFormat format);
uint64_t GfxFormatImageSize3D(int width, int height, int depth, GfxFormat format);

// The equivalent texture format (0 for none).
uint32_t GfxFormatToTextureFormat(GfxFormat format);
// "RGBA8 sRGB", "RGB Compressed DXT1 UNorm", "D24 UInt S8 UInt", "None", "YUV".
core::string GfxFormatDescription(GfxFormat format);

// 1 + the bit length of the largest side.
int CalculateMipMapCount3D(int width, int height, int depth);
