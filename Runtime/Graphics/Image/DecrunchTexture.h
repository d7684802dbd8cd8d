#pragma once

// Transcoding crunched texture data into native block data.

#include <cstdint>

#include "Runtime/Core/Allocator/MemoryLabels.h"
#include "Runtime/GfxDevice/TextureFormat.h"

// Transcodes faceCount faces of mipCount levels of width x height into a new
// buffer (alignment 16, the label), the faces one after another, each with
// its whole mip chain. On success size becomes the buffer's size and format
// the block format it holds; null (logged) when the data is refused.
uint8_t* DecrunchTexture(const uint8_t* data, uint32_t& size, TextureFormat& format, int mipCount, int width,
                         int height, int faceCount, MemLabelId label);

// The block format a crunched texture format transcodes to (28 -> 10,
// 29 -> 12, 64 -> 34, 65 -> 47); other formats unchanged.
TextureFormat GetDecrunchedTextureFormat(TextureFormat format);
