#pragma once

// Copying one image view into another with format conversion and scaling.

#include <cstdint>

#include "Runtime/Graphics/Image/ImageReference.h"

enum ImageBlitMode : int
{
    // No scaling: the overlapping top-left region is converted.
    kImageBlitCopy = 0,
    kImageBlitPointScale = 1,
    kImageBlitBilinearScale = 2,
    // The separable resampler with filter kernels.
    kImageBlitFilteredResample = 3,
};

// What every row kernel is handed. Positions are unsigned 16.16 fixed point.
struct BlitRowJob
{
    uint8_t* destination;
    const uint8_t* sourceRow0;
    // The row below, for bilinear kernels.
    const uint8_t* sourceRow1;
    int count;
    uint32_t x;
    uint32_t step;
    // 0 is the first source row, 65535 almost the second.
    uint32_t fraction;
    // The last pixel of the source rows: bilinear kernels never read past it.
    int sourceLastColumn;
};

using BlitRowFunction = void (*)(const BlitRowJob& job);

// Converts and, for modes 1 to 3, scales the source into the destination;
// nothing happens unless both views have data.
void BlitImage(const ImageReference& destination, const ImageReference& source, ImageBlitMode mode);
// Copies the source without scaling so that its top-left pixel lands at
// (x, y) of the destination, clipped to it.
void BlitImage(const ImageReference& destination, int x, int y, const ImageReference& source);
