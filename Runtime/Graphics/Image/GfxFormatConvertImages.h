#pragma once

// Converting image data into the device format chosen when the asked one is
// unsupported, decompressing compressed sources.

#include <cstdint>

#include "Runtime/GfxDevice/GraphicsFormat.h"

// Converts count images of width x height from srcFormat to dstFormat, the
// destination rows dstRowBytes apart. A compressed source converts one
// image: it is decoded to RGBA32 and then converted into dstFormat.
void GfxFormatConvertImages(GfxFormat srcFormat, const void* src, GfxFormat dstFormat, void* dst, int dstRowBytes,
                            int width, int height, int count);
// The same with rows of width x blockSize / blockWidth of dstFormat.
void GfxFormatConvertImagesPacked(GfxFormat srcFormat, const void* src, GfxFormat dstFormat, void* dst, int width,
                                  int height, int count);
// The format a device uploads for the requested one: the requested format
// when isSupported accepts it, else the first supported format down its
// fallback chain (kGfxFormatNone when there is none). A compressed request
// that falls back prints its family's decompression warning.
GfxFormat GetUploadFormatOrDecompress(GfxFormat requested, bool (*isSupported)(GfxFormat format));
// "WARNING: <description> texture format is not supported, decompressing texture".
void WarnGfxFormatDecompressed(GfxFormat format);
