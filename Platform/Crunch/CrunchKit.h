#pragma once

// The crunch kit: begin unpacking, texture information, unpack one level of
// every face, end unpacking, and the writer of its container.
//
// Container (little-endian): the 40-byte CrunchTextureInfo record, then for
// each level and each face a uint32 byte count and that many bytes of LZ4
// block data, which unpack to the level's native blocks, rows of
// ceil(width / 4) blocks.

#include <cstddef>
#include <cstdint>
#include <vector>

struct CrunchTextureInfo
{
    uint32_t structSize = sizeof(CrunchTextureInfo);
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t levels = 0;
    uint32_t faces = 0;
    uint32_t bytesPerBlock = 0;
    uint32_t userData0 = 0;
    uint32_t userData1 = 0;
    // 0 DXT1, 1 DXT3, 2 DXT5, 3 to 9 other DXT forms, 10 ETC1, 11 ETC2, 12 ETC2 with alpha.
    uint32_t format = 0;
    uint32_t reserved = 0;
};
static_assert(sizeof(CrunchTextureInfo) == 40);

// 8 or 16 for the formats the kit knows, else 0.
uint32_t CrunchBytesPerBlock(uint32_t crunchFormat);

struct CrunchUnpackContext;

// Checks the record and that every level's data lies inside the bytes; null
// when they do not. The data must outlive the context.
CrunchUnpackContext* CrunchUnpackBegin(const void* data, size_t size);
bool CrunchGetTextureInfo(const CrunchUnpackContext* context, CrunchTextureInfo& info);
// Unpacks level `level` of each face into faceDestinations[face], rows of rowPitch bytes.
bool CrunchUnpackLevel(CrunchUnpackContext* context, void* const* faceDestinations, size_t destinationSize,
                       uint32_t rowPitch, uint32_t level);
bool CrunchUnpackEnd(CrunchUnpackContext* context);

// Packs native blocks laid out as the faces one after another, each its
// levels one after another; empty when nativeSize is too small for the record.
std::vector<uint8_t> CrunchPackTexture(const CrunchTextureInfo& info, const uint8_t* native, size_t nativeSize);
