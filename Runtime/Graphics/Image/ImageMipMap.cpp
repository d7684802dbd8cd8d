/*
 * Builds a mip chain inside one buffer: every level starts right after the last slice of the one
 * before, so each step reads the level just finished and writes the next. Scaling is left to
 * BlitImage in bilinear mode. While the source level has two or more slices, each pair is scaled
 * separately, one into place and one into a scratch slice, and AverageInto merges them. Once the
 * depth reaches 1, a single blit makes each level.
 */
#include "Runtime/Graphics/Image/ImageMipMap.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/Graphics/Image/ImageBlit.h"
#include "Runtime/Graphics/Image/PixelLayout.h"
#include "Runtime/Math/FloatToHalf.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// destination = (destination + other) / 2, element by element.
void AverageInto(uint8_t* destination, const uint8_t* other, size_t bytes, TextureFormat format)
{
    // The layout decides the element size, because averaging the raw bytes of a half or a float
    // would mix exponent and mantissa bits. Byte averages are truncated: 10 and 13 give 11.
    const PixelLayout& layout = GetPixelLayout(format);
    if (layout.isHalf)
    {
        for (size_t i = 0; i + 2 <= bytes; i += 2)
        {
            uint16_t a, b;
            std::memcpy(&a, destination + i, 2);
            std::memcpy(&b, other + i, 2);
            const uint16_t average = FloatToHalf((HalfToFloat(a) + HalfToFloat(b)) * 0.5f);
            std::memcpy(destination + i, &average, 2);
        }
    }
    else if (layout.is32BitFloat)
    {
        for (size_t i = 0; i + 4 <= bytes; i += 4)
        {
            float a, b;
            std::memcpy(&a, destination + i, 4);
            std::memcpy(&b, other + i, 4);
            const float average = (a + b) * 0.5f;
            std::memcpy(destination + i, &average, 4);
        }
    }
    else
        for (size_t i = 0; i < bytes; ++i)
            destination[i] = uint8_t((destination[i] + other[i]) >> 1);
}
} // namespace

void CreateMipMap(uint8_t* pixels, int width, int height, int depth, TextureFormat format)
{
    if (width <= 0 || height <= 0)
    {
        WarningString(FormatString("Invalid width (%d) or height (%d) used for creating mipmaps.", width, height));
        return;
    }
    depth = std::max(depth, 1);
    const int levels = CalculateMipMapCount3D(width, height, depth);
    const int pixelBytes = TextureFormatPixelBytes(format);
    if (levels < 2 || pixels == nullptr || !IsImageFormat(format))
        return;

    // The scratch slice of 3D steps: one pixel more than the first destination slice.
    uint8_t* scratch = nullptr;
    // Later levels are never larger than the first destination, so this one allocation serves the
    // whole chain.
    if (depth >= 2)
    {
        const size_t sliceBytes = size_t(std::max(width / 2, 1)) * size_t(std::max(height / 2, 1)) * pixelBytes;
        scratch = static_cast<uint8_t*>(FENRA_MALLOC(kMemTempAlloc, sliceBytes + pixelBytes));
    }

    uint8_t* level = pixels;
    int w = width, h = height, d = depth;
    for (int i = 1; i < levels; ++i)
    {
        // Each side halves on its own and stops at 1: 8 x 2 x 1 becomes 4 x 1 x 1, then 2 x 1 x 1.
        const int nw = std::max(w / 2, 1), nh = std::max(h / 2, 1), nd = std::max(d / 2, 1);
        const size_t sliceBytes = size_t(w) * size_t(h) * pixelBytes;
        const size_t nextSliceBytes = size_t(nw) * size_t(nh) * pixelBytes;
        uint8_t* next = level + sliceBytes * d;
        if (d < 2)
            BlitImage(ImageReference(nw, nh, nw * pixelBytes, format, next),
                      ImageReference(w, h, w * pixelBytes, format, level), kImageBlitBilinearScale);
        else
            for (int k = 0; k < nd; ++k)
            {
                // Slice k is made from source slices 2k and 2k + 1. With d = 5, nd is 2, so slices
                // 0 to 3 are used and 2k + 1 stays inside the level.
                uint8_t* target = next + nextSliceBytes * k;
                BlitImage(ImageReference(nw, nh, nw * pixelBytes, format, target),
                          ImageReference(w, h, w * pixelBytes, format, level + sliceBytes * (2 * k)),
                          kImageBlitBilinearScale);
                BlitImage(ImageReference(nw, nh, nw * pixelBytes, format, scratch),
                          ImageReference(w, h, w * pixelBytes, format, level + sliceBytes * (2 * k + 1)),
                          kImageBlitBilinearScale);
                AverageInto(target, scratch, nextSliceBytes, format);
            }
        level = next;
        w = nw;
        h = nh;
        d = nd;
    }
    FENRA_FREE(kMemTempAlloc, scratch);
}
