#pragma once

// PVRTC (version 1) decoding, 2 and 4 bits per texel, into 8-bit RGBA.

#include <cstdint>

// Block index of block (x, y) in the twiddled order over a grid of
// blocksX x blocksY blocks (powers of two).
uint32_t PVRTCTwiddledBlockIndex(uint32_t x, uint32_t y, uint32_t blocksX, uint32_t blocksY);

// Decodes every texel of width x height into dst (rows destinationPitch
// texels apart). The sides must be powers of two; false otherwise.
bool DecodePVRTCImage(const uint8_t* src, int width, int height, bool twoBitsPerTexel, int destinationPitch,
                      uint8_t* dst);
