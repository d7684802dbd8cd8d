#pragma once

// Byte sizes of images and mip chains of every texture format, and the
// helpers that copy block-compressed images and pad images to a larger size.

#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/TextureFormat.h"

class ImageReference;

// The side of a square compressed block: the ASTC footprint, else 4.
int CompressedBlockSide(TextureFormat format);
bool IsASTCFormat(TextureFormat format);

// Bytes of one level; 0 for a side below 1, for crunched formats (whose
// stored size varies) and for numbers that are not formats. The device
// format's size (GfxFormatImageSize), so device and textures agree.
uint64_t CalculateImageSize(int width, int height, TextureFormat format);
// Levels 0 to levelCount - 1, each side halved per level down to 1.
uint64_t CalculateImageMipMapSize(int width, int height, TextureFormat format, int levelCount);
// The whole chain down to 1 x 1.
uint64_t CalculateMipMappedImageSize(int width, int height, TextureFormat format);
uint64_t CalculateMipLevelSize(int width, int height, TextureFormat format, int level);

// Copies the block rows of a block-compressed image into a destination of at
// least as many blocks per side; with clear set, the destination's other
// blocks are zero-filled.
void CopyBlockImagePadded(TextureFormat format, const uint8_t* source, int sourceWidth, int sourceHeight,
                          uint8_t* destination, int destinationWidth, int destinationHeight, bool clear);

// Repeats the last used column and row of the image out to its full size.
void PadImageEdges(const ImageReference& image, int usedWidth, int usedHeight);
