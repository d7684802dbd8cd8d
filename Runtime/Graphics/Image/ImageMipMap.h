#pragma once

// Mip chains of CPU images, built in place.

#include <cstdint>

#include "Runtime/GfxDevice/TextureFormat.h"

// Fills the levels after level 0 of a tightly packed mip chain of 2D (depth
// 1) or 3D images: each level is the bilinear half of the one before, and a
// 3D level averages pairs of slices (an odd last slice is dropped). Formats
// that are not image formats are left as they are.
void CreateMipMap(uint8_t* pixels, int width, int height, int depth, TextureFormat format);
