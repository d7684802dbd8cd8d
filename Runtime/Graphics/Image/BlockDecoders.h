#pragma once

// Decoders of single 4 x 4 blocks: the ETC2 colour block (with ETC1 data as a
// subset), the EAC 8-bit block, the S3TC colour and alpha blocks and the RGTC
// channel block. Each writes 16 texels of 8-bit RGBA, rows of 16 bytes, into
// the block it is handed; the channel decoders write only their channel.

#include <cstdint>

using DecodedBlock = uint8_t[64];

// The 8-byte ETC blocks are one big-endian word.
inline uint64_t ReadBigEndianWord(const uint8_t* bytes)
{
    uint64_t word = 0;
    for (int i = 0; i < 8; ++i)
        word = word << 8 | bytes[i];
    return word;
}

// Individual, differential, T, H and planar modes; alpha 255. With
// punchThrough, bit 33 is the opaque flag and translucent blocks give
// transparent black for index 2.
void DecodeETC2ColorBlock(uint64_t word, bool punchThrough, DecodedBlock texels);
// clamp(base + modifier x multiplier, 0, 255) into the channel (0 red .. 3 alpha).
void DecodeEACBlock(uint64_t word, int channel, DecodedBlock texels);

// The 565 colour block. threeColorMode allows the DXT1 three-colour form with
// transparent black (c0 <= c1); the DXT3 and DXT5 colour blocks never use it.
void DecodeDXTColorBlock(const uint8_t* block, bool threeColorMode, DecodedBlock texels);
// Explicit 4-bit alpha.
void DecodeDXT3AlphaBlock(const uint8_t* block, DecodedBlock texels);
// Two endpoints and 3-bit indices (DXT5 alpha, BC4, each BC5 channel).
void DecodeRGTCChannelBlock(const uint8_t* block, int channel, DecodedBlock texels);
