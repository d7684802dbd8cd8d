/*
 * Resizes an image by describing its format to the separable resampler as a data type, a channel
 * count and an alpha position. ResampleImage checks the views, looks the description up, picks a
 * filter for each axis and lends the resampler temporary memory.
 */
#include "Runtime/Graphics/Image/ResampleImage.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Utilities/ImageResampling.h"

namespace
{
struct ResampleLayout
{
    ImageResizeDataType dataType;
    int channels;
    // Index of alpha among the interleaved channels, or -1 for none: 0 in ARGB32, 3 in RGBA32.
    int alphaChannel;
};

bool DescribeFormat(TextureFormat format, ResampleLayout& layout)
{
    switch (format)
    {
        case kTexFormatAlpha8: layout = {kImageResizeUInt8, 1, -1}; return true;
        // Red and blue are filtered alike, so their order does not matter and both layouts share
        // an entry.
        case kTexFormatRGB24:
        case kTexFormatBGR24: layout = {kImageResizeUInt8, 3, -1}; return true;
        case kTexFormatRGBA32:
        case kTexFormatBGRA32: layout = {kImageResizeUInt8, 4, 3}; return true;
        case kTexFormatARGB32: layout = {kImageResizeUInt8, 4, 0}; return true;
        case kTexFormatRGBFloat: layout = {kImageResizeFloat, 3, -1}; return true;
        case kTexFormatARGBFloat: layout = {kImageResizeFloat, 4, 0}; return true;
        case kTexFormatRGBAFloat: layout = {kImageResizeFloat, 4, 3}; return true;
        default: return false;
    }
}

ImageResizeFilter AxisFilter(int source, int destination, bool hdr)
{
    // An unchanged size counts as not shrinking: 64 to 64 takes the B-spline, 64 to 63 Mitchell.
    if (destination >= source)
        return kImageResizeFilterCubicBSpline;
    // Mitchell has negative lobes, which can push a dark pixel beside a very bright HDR one below
    // zero.
    return hdr ? kImageResizeFilterMitchellNonNegative : kImageResizeFilterMitchell;
}

void* AllocateTemporary(size_t size, void*)
{
    return FENRA_MALLOC_NULL(kMemTempAlloc, size);
}

void FreeTemporary(void* pointer, void*)
{
    // Must name the same allocator label as AllocateTemporary.
    FENRA_FREE(kMemTempAlloc, pointer);
}
} // namespace

bool ResampleImage(const ImageReference& source, const ImageReference& destination, bool sRGB)
{
    ResampleLayout layout;
    // The layout is filled in only when DescribeFormat succeeds, and it describes the
    // destination's pixels too.
    if (!source.HasData() || !destination.HasData() || !DescribeFormat(source.GetFormat(), layout))
        return false;
    const bool hdr = TextureFormatIsHDR(source.GetFormat());
    const ImageResizeMemoryCallbacks temporaryMemory = {&AllocateTemporary, &FreeTemporary, nullptr};
    return ResizeImage(source.GetImageData(), source.GetWidth(), source.GetHeight(), source.GetRowBytes(),
                       destination.GetImageData(), destination.GetWidth(), destination.GetHeight(),
                       destination.GetRowBytes(), layout.dataType, layout.channels, layout.alphaChannel,
                       kImageResizeFlagAlphaPremultiplied, kImageResizeEdgeClamp, kImageResizeEdgeClamp,
                       AxisFilter(source.GetWidth(), destination.GetWidth(), hdr),
                       AxisFilter(source.GetHeight(), destination.GetHeight(), hdr),
                       sRGB ? kImageResizeColorSpaceSRGB : kImageResizeColorSpaceLinear, &temporaryMemory);
}
