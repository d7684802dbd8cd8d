/*
 * Reads and writes a container of LZ4-packed texture blocks. Beginning an unpack checks the
 * record, walks the byte counts once to prove that they stay inside the data, and notes where each
 * level starts; unpacking a level then jumps to that start and relies on the checked counts.
 * Packing writes the same layout, but its input is ordered by face and then level, while the
 * container is ordered by level and then face.
 */
#include "Platform/Crunch/CrunchKit.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <lz4.h>

struct CrunchUnpackContext
{
    CrunchTextureInfo info;
    // Where each level's first face entry starts.
    std::vector<size_t> levelOffsets;
    // Borrowed from the caller and read again at each level unpacked.
    const uint8_t* bytes;
    size_t size;
};

namespace
{
constexpr uint32_t kMaxSide = 1u << 16;

// Builds the value byte by byte, so neither the alignment of the data nor the host's byte order
// matters.
uint32_t ReadWord(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

void AppendWord(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// Halves once per level and stops at 1: a side of 5 gives 5, 2, 1, 1.
uint32_t LevelSide(uint32_t side, uint32_t level)
{
    return std::max(side >> level, 1u);
}

size_t LevelBlockRows(const CrunchTextureInfo& info, uint32_t level)
{
    // Rounds up to whole blocks of 4 texels: a height of 10 needs (10 + 3) / 4 = 3 rows.
    return (LevelSide(info.height, level) + 3) / 4;
}

size_t LevelRowBytes(const CrunchTextureInfo& info, uint32_t level)
{
    return size_t((LevelSide(info.width, level) + 3) / 4) * info.bytesPerBlock;
}

bool RecordIsSound(const CrunchTextureInfo& info)
{
    // A side of 65536 reaches 1 after 16 halvings, hence at most 17 levels. The limit also keeps
    // the shift in LevelSide below 32.
    return info.structSize == sizeof(CrunchTextureInfo) && info.width >= 1 && info.width <= kMaxSide &&
           info.height >= 1 && info.height <= kMaxSide && info.levels >= 1 && info.levels <= 17 &&
           info.faces >= 1 && info.faces <= 6 && info.bytesPerBlock != 0 &&
           info.bytesPerBlock == CrunchBytesPerBlock(info.format);
}
} // namespace

uint32_t CrunchBytesPerBlock(uint32_t crunchFormat)
{
    switch (crunchFormat)
    {
        case 0:
        case 9:
        case 10:
        case 11: return 8;
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
        case 12: return 16;
        // 0 marks an unknown format, and RecordIsSound refuses a record that has it.
        default: return 0;
    }
}

CrunchUnpackContext* CrunchUnpackBegin(const void* data, size_t size)
{
    if (data == nullptr || size < sizeof(CrunchTextureInfo))
        return nullptr;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    CrunchTextureInfo info;
    // The record is ten 32-bit fields in a row, so it can be filled as an array starting at its
    // first field.
    uint32_t* fields = &info.structSize;
    for (size_t i = 0; i < sizeof(CrunchTextureInfo) / 4; ++i)
        fields[i] = ReadWord(bytes + 4 * i);
    if (!RecordIsSound(info))
        return nullptr;
    std::vector<size_t> levelOffsets;
    size_t offset = sizeof(CrunchTextureInfo);
    for (uint32_t level = 0; level < info.levels; ++level)
    {
        // With two faces of 100 and 60 packed bytes, level 0 starts at 40 and level 1 at 40 + 4 +
        // 100 + 4 + 60 = 208.
        levelOffsets.push_back(offset);
        for (uint32_t face = 0; face < info.faces; ++face)
        {
            // offset never passes size, so the subtraction cannot wrap. Comparing with what is
            // left also avoids a sum of offset and count that could overflow.
            if (size - offset < 4)
                return nullptr;
            const uint32_t packed = ReadWord(bytes + offset);
            offset += 4;
            if (packed > size - offset)
                return nullptr;
            offset += packed;
        }
    }
    // The caller owns the context and gives it back through CrunchUnpackEnd.
    return new CrunchUnpackContext{info, std::move(levelOffsets), bytes, size};
}

bool CrunchGetTextureInfo(const CrunchUnpackContext* context, CrunchTextureInfo& info)
{
    if (context == nullptr)
        return false;
    info = context->info;
    return true;
}

bool CrunchUnpackLevel(CrunchUnpackContext* context, void* const* faceDestinations, size_t destinationSize,
                       uint32_t rowPitch, uint32_t level)
{
    if (context == nullptr || faceDestinations == nullptr || level >= context->info.levels)
        return false;
    const CrunchTextureInfo& info = context->info;
    const size_t rowBytes = LevelRowBytes(info, level), rows = LevelBlockRows(info, level);
    // The last row needs no padding after it: 3 rows of 24 bytes at a pitch of 32 need 32 * 2 + 24
    // = 88 bytes. rows is at least 1, so rows - 1 does not wrap.
    if (rowPitch < rowBytes || destinationSize < size_t(rowPitch) * (rows - 1) + rowBytes)
        return false;
    const size_t levelBytes = rowBytes * rows;
    // LZ4 takes its sizes as int.
    if (levelBytes > size_t(INT_MAX))
        return false;
    // Rows without padding between them unpack in place, touching no more
    // memory than the data fills (a small corrupt container may claim a huge
    // level); padded rows go through a scratch copy.
    const bool inPlace = rowPitch == rowBytes;
    std::vector<uint8_t> scratch(inPlace ? 0 : levelBytes);
    size_t offset = context->levelOffsets[level];
    for (uint32_t face = 0; face < info.faces; ++face)
    {
        uint8_t* destination = static_cast<uint8_t*>(faceDestinations[face]);
        // Faces before this one are already written when a null destination ends the call.
        if (destination == nullptr)
            return false;
        // Not checked against the size again: CrunchUnpackBegin walked these same counts, so the
        // bytes must not change while the context lives.
        const uint32_t packed = ReadWord(context->bytes + offset);
        offset += 4;
        uint8_t* unpackTo = inPlace ? destination : scratch.data();
        const int unpacked = LZ4_decompress_safe(reinterpret_cast<const char*>(context->bytes + offset),
                                                 reinterpret_cast<char*>(unpackTo), int(packed), int(levelBytes));
        offset += packed;
        // LZ4 returns a negative number for malformed data, and a face that unpacks to less than
        // the full level is refused too.
        if (unpacked != int(levelBytes))
            return false;
        // Only the blocks are copied; the padding between the destination's rows keeps its old
        // bytes.
        if (!inPlace)
            for (size_t row = 0; row < rows; ++row)
                std::memcpy(destination + row * rowPitch, scratch.data() + row * rowBytes, rowBytes);
    }
    return true;
}

bool CrunchUnpackEnd(CrunchUnpackContext* context)
{
    if (context == nullptr)
        return false;
    delete context;
    return true;
}

std::vector<uint8_t> CrunchPackTexture(const CrunchTextureInfo& info, const uint8_t* native, size_t nativeSize)
{
    if (!RecordIsSound(info))
        return {};
    std::vector<size_t> levelSizes;
    // The bytes of one face with all its levels, which is the distance between faces in the input.
    size_t faceSize = 0;
    for (uint32_t level = 0; level < info.levels; ++level)
    {
        levelSizes.push_back(LevelRowBytes(info, level) * LevelBlockRows(info, level));
        faceSize += levelSizes.back();
    }
    if (native == nullptr || nativeSize < faceSize * info.faces)
        return {};
    std::vector<uint8_t> out;
    const uint32_t* fields = &info.structSize;
    for (size_t i = 0; i < sizeof(CrunchTextureInfo) / 4; ++i)
        AppendWord(out, fields[i]);
    size_t levelStart = 0;
    for (uint32_t level = 0; level < info.levels; ++level)
    {
        for (uint32_t face = 0; face < info.faces; ++face)
        {
            const size_t size = levelSizes[level];
            // LZ4's worst-case size for this input, so the compressor does not run out of room.
            std::vector<char> packed(static_cast<size_t>(LZ4_compressBound(int(size))));
            // With levels of 32 and 8 bytes, faceSize is 40, and level 1 of face 1 starts at 1 *
            // 40 + 32 = 72.
            const int packedSize = LZ4_compress_default(reinterpret_cast<const char*>(native + face * faceSize + levelStart),
                                                        packed.data(), int(size), int(packed.size()));
            AppendWord(out, uint32_t(packedSize));
            out.insert(out.end(), packed.begin(), packed.begin() + packedSize);
        }
        levelStart += levelSizes[level];
    }
    return out;
}
