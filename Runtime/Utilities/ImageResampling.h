#pragma once

// Resizing of pixel images with separable filter kernels. The whole input is
// mapped onto the whole output; the numbers of the enumerations are fixed.

#include <cstddef>

enum ImageResizeDataType : int
{
    kImageResizeUInt8 = 0,
    kImageResizeUInt16 = 1,
    kImageResizeUInt32 = 2,
    kImageResizeFloat = 3,
};

// How rows and columns outside the image are fetched.
enum ImageResizeEdge : int
{
    kImageResizeEdgeClamp = 1,
    kImageResizeEdgeReflect = 2,
    kImageResizeEdgeWrap = 3,
    kImageResizeEdgeZero = 4,
};

enum ImageResizeColorSpace : int
{
    kImageResizeColorSpaceLinear = 0,
    kImageResizeColorSpaceSRGB = 1,
};

enum ImageResizeFlags : int
{
    // The colour channels are already multiplied by alpha: no premultiplication around the filtering.
    kImageResizeFlagAlphaPremultiplied = 1 << 0,
    // The alpha channel goes through the colour space conversion like the colour channels.
    kImageResizeFlagAlphaUsesColorSpace = 1 << 1,
};

enum ImageResizeFilter : int
{
    kImageResizeFilterDefault = 0, // Catmull-Rom when enlarging an axis, Mitchell otherwise
    kImageResizeFilterBox = 1,
    kImageResizeFilterTriangle = 2,
    kImageResizeFilterCubicBSpline = 3,
    kImageResizeFilterCatmullRom = 4,
    kImageResizeFilterMitchell = 5,
    kImageResizeFilterMitchellNonNegative = 6, // lifted to stay non-negative, for shrinking float images
};

inline constexpr int kImageResizeMaxChannels = 64;

// The resampler takes one block for all its work buffers and frees it before returning.
struct ImageResizeMemoryCallbacks
{
    void* (*allocate)(size_t size, void* userData); // null when out of memory
    void (*free)(void* pointer, void* userData);
    void* userData;
};

// Resizes inputPixels into outputPixels. A stride of 0 means tightly packed
// rows. alphaChannel is the index of the alpha channel or -1 for none (the
// image is then treated as premultiplied, alpha converted like colour).
// flags combine ImageResizeFlags. Null memoryCallbacks use the engine heap.
// Returns false, without touching the output, for invalid arguments (sizes,
// strides, types, more than 64 channels, an unknown filter, an alpha index
// outside the channels) or when the work block cannot be allocated.
bool ResizeImage(const void* inputPixels, int inputWidth, int inputHeight, int inputStrideBytes,
                 void* outputPixels, int outputWidth, int outputHeight, int outputStrideBytes,
                 ImageResizeDataType dataType, int channelCount, int alphaChannel, int flags,
                 ImageResizeEdge edgeModeHorizontal, ImageResizeEdge edgeModeVertical,
                 ImageResizeFilter filterHorizontal, ImageResizeFilter filterVertical,
                 ImageResizeColorSpace colorSpace, const ImageResizeMemoryCallbacks* memoryCallbacks);
