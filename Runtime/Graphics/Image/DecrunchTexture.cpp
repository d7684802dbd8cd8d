/*
 * Unpacks crunched data into one buffer of native blocks through a decoder context that is opened,
 * queried, read level by level and closed. The record in the data is checked against the caller's
 * sizes before memory is allocated, and each return closes the context first. The caller's size
 * and format are written only after everything has succeeded, so a refused texture leaves them as
 * they were.
 */
#include "Runtime/Graphics/Image/DecrunchTexture.h"

#include "Platform/Crunch/CrunchKit.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/Image/ImageSizes.h"

namespace
{
TextureFormat OutputFormat(uint32_t crunchFormat, TextureFormat given)
{
    switch (crunchFormat)
    {
        case 0: return kTexFormatDXT1;
        case 1: return kTexFormatDXT3;
        case 2: return kTexFormatDXT5;
        case 10: return kTexFormatETC_RGB4;
        case 12: return kTexFormatETC2_RGBA8;
        default: return given;
    }
}

// The container is outside input: its record must describe what the caller
// expects before anything is allocated for it.
bool RecordMatchesCaller(const CrunchTextureInfo& info, int mipCount, int width, int height, int faceCount)
{
    // The signs are tested before the casts, since a width of -1 would turn into 4294967295. The
    // record may hold more levels than asked for; the extra ones are not read.
    return mipCount >= 1 && width >= 1 && height >= 1 && faceCount >= 1 && info.width == uint32_t(width) &&
           info.height == uint32_t(height) && info.levels >= uint32_t(mipCount) && info.faces == uint32_t(faceCount);
}
} // namespace

TextureFormat GetDecrunchedTextureFormat(TextureFormat format)
{
    switch (format)
    {
        case kTexFormatDXT1Crunched: return kTexFormatDXT1;
        case kTexFormatDXT5Crunched: return kTexFormatDXT5;
        case kTexFormatETC_RGB4Crunched: return kTexFormatETC_RGB4;
        case kTexFormatETC2_RGBA8Crunched: return kTexFormatETC2_RGBA8;
        default: return format;
    }
}

uint8_t* DecrunchTexture(const uint8_t* data, uint32_t& size, TextureFormat& format, int mipCount, int width,
                         int height, int faceCount, MemLabelId label)
{
    CrunchUnpackContext* context = CrunchUnpackBegin(data, size);
    CrunchTextureInfo info;
    if (!CrunchGetTextureInfo(context, info) || !RecordMatchesCaller(info, mipCount, width, height, faceCount))
    {
        CrunchUnpackEnd(context);
        ErrorString("Failed getting crunch texture info.");
        return nullptr;
    }
    if (info.userData0 != 1)
    {
        CrunchUnpackEnd(context);
        ErrorString("The texture could not be loaded because it has been encoded with an older version of Crunch. "
                    "This can happen when loading AssetBundles containing Crunch-compressed textures built with "
                    "Fenra version prior to 7.3");
        return nullptr;
    }
    const TextureFormat outputFormat = OutputFormat(info.format, format);
    const uint64_t faceSize = CalculateMipMappedImageSize(width, height, outputFormat);
    const uint64_t totalSize = faceSize * uint64_t(faceCount);
    // The total is formed in 64 bits and must fit the 32-bit size handed back. A zero or larger
    // total leaves the buffer null, which skips the level loop and ends in the failure branch
    // after it.
    uint8_t* buffer = totalSize == 0 || totalSize > UINT32_MAX
                          ? nullptr
                          : static_cast<uint8_t*>(FENRA_MALLOC_ALIGNED(label, size_t(totalSize), 16));
    uint64_t levelOffset = 0;
    int levelWidth = width, levelHeight = height;
    for (int level = 0; buffer != nullptr && level < mipCount; ++level)
    {
        void* faces[6];
        for (int face = 0; face < faceCount; ++face)
            faces[face] = buffer + uint64_t(face) * faceSize + levelOffset;
        // The pitch counts whole blocks: a level 10 texels wide has (10 + 3) / 4 = 3 of them, so
        // 24 bytes at 8 bytes a block.
        const uint32_t rowPitch = uint32_t((levelWidth + 3) / 4) * CrunchBytesPerBlock(info.format);
        const uint64_t levelSize = CalculateImageSize(levelWidth, levelHeight, outputFormat);
        // The size test runs first, so the remaining space passed to the decoder cannot wrap below
        // zero.
        if (levelOffset + levelSize > faceSize ||
            !CrunchUnpackLevel(context, faces, size_t(faceSize - levelOffset), rowPitch, uint32_t(level)))
        {
            FENRA_FREE(label, buffer);
            CrunchUnpackEnd(context);
            ErrorString("Failed unpacking crunch mip level.");
            return nullptr;
        }
        // Halving rounds down and stops at 1: 5 x 2 goes to 2 x 1 and then to 1 x 1.
        levelOffset += levelSize;
        levelWidth = levelWidth > 1 ? levelWidth / 2 : 1;
        levelHeight = levelHeight > 1 ? levelHeight / 2 : 1;
    }
    if (buffer == nullptr)
    {
        CrunchUnpackEnd(context);
        ErrorString("Failed unpacking crunch mip level.");
        return nullptr;
    }
    // Closing can still fail after the levels were unpacked, and then the result is discarded.
    if (!CrunchUnpackEnd(context))
    {
        FENRA_FREE(label, buffer);
        ErrorString("Failed crunch end.");
        return nullptr;
    }
    size = uint32_t(totalSize);
    format = outputFormat;
    return buffer;
}
