#pragma once

// The events and parameter block of GfxDevice::UpdateTextureFromCallback: the
// callback may point texData at mip 0's pixels between the two events.

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

enum GfxTextureUpdateEvent
{
    kGfxTextureUpdateBegin = 7,
    kGfxTextureUpdateEnd = 8,
};

struct GfxTextureUpdateParams
{
    void* userData;
    TextureID texture;
    int32_t format;
    int32_t width;
    int32_t height;
    int32_t bytesPerPixel;
    void* texData;
};
