#pragma once

// The shared upload of one 2D image (all its mips) to the graphics device:
// undoes crunch compression, skips top mips for the master texture limit and
// the device's size limit, and falls back to a 1 x 1 placeholder when even
// the smallest level is too large.

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/TextureFormat.h"

class GfxDevice;

struct TextureUpload2DRecord
{
    TextureID texture = 0;
    const uint8_t* data = nullptr;
    uint64_t dataSize = 0;
    int width = 0;
    int height = 0;
    int mipCount = 1;
    TextureFormat format = kTexFormatNone;
    // Bit 0: keep a CPU copy on the device side.
    uint32_t uploadFlags = 0;
    int usage = 0;
    int colorSpace = 0;
    int masterTextureLimit = 0;
    GfxDevice* device = nullptr;
    // The image being uploaded is larger than the texture's stored image.
    bool enlarged = false;
};

// The graphics format of an upload: the sRGB entry when the colour space asks
// for it and there is one, else the linear entry.
GfxFormat GetUploadGfxFormat(TextureFormat format, int colorSpace);

// How many top levels to skip for a wanted skip: never so many that a side
// drops to 7 or less, one fewer for an enlarged image, never all levels.
int ComputeMipSkip(int wantedSkip, int mipCount, int width, int height, bool enlarged);

// True once the device has the image (or the placeholder).
bool UploadTexture2DData(const TextureUpload2DRecord& record);
