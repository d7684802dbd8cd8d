/*
 * Turns one 2D image record into a single device upload. Crunched data is transcoded first, then
 * top levels are dropped, first for the wanted limit and then for the device's maximum size. The
 * remaining levels are checked against the bytes at hand, and the data pointer, size and
 * dimensions are moved to the first kept level before the device is called.
 */
#include "Runtime/Graphics/TextureUpload.h"

#include <algorithm>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image/DecrunchTexture.h"
#include "Runtime/Graphics/Image/ImageSizes.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Sides at or below this keep their level.
constexpr int kMinSkippedSide = 7;
// What a texture too large for the device shows: one opaque white ARGB32 texel.
constexpr uint8_t kPlaceholderTexel[4] = {255, 255, 255, 255};

// Frees the transcoded copy of crunched data on every path.
struct TranscodedData
{
    uint8_t* bytes = nullptr;
    ~TranscodedData()
    {
        if (bytes != nullptr)
            FENRA_FREE(kMemTexture, bytes);
    }
};
} // namespace

GfxFormat GetUploadGfxFormat(TextureFormat format, int colorSpace)
{
    // A result of 0 counts as no entry, and the lookup is repeated without sRGB.
    const GfxFormat gfxFormat = TextureFormatToGfxFormat(format, colorSpace != 0);
    return gfxFormat != 0 ? gfxFormat : TextureFormatToGfxFormat(format, false);
}

int ComputeMipSkip(int wantedSkip, int mipCount, int width, int height, bool enlarged)
{
    int skip = std::max(0, wantedSkip);
    // For 64 x 64 and a wanted skip of 4, 64 >> 4 is 4, which is too small, so the skip becomes 3,
    // leaving 8 x 8. An enlarged image then skips 2.
    while (skip > 0 && ((width >> skip) <= kMinSkippedSide || (height >> skip) <= kMinSkippedSide))
        --skip;
    if (enlarged)
        skip = std::max(0, skip - 1);
    // Leaves at least one level: 3 mips allow a skip of 2 at most.
    return std::min(skip, std::max(0, mipCount - 1));
}

bool UploadTexture2DData(const TextureUpload2DRecord& record)
{
    if (record.device == nullptr)
        return false;
    const uint8_t* data = record.data;
    uint64_t dataSize = record.dataSize;
    TextureFormat format = record.format;
    uint32_t uploadFlags = record.uploadFlags;
    int width = record.width;
    int height = record.height;
    const int mipCount = std::max(1, record.mipCount);

    // Declared at function scope, so the buffer outlives the upload call below and is freed on
    // return.
    TranscodedData transcoded;
    if (TextureFormatIsCrunched(format))
    {
        // The size is handed on as 32 bits, so a larger one is refused rather than truncated.
        if (data == nullptr || dataSize > UINT32_MAX)
            return false;
        uint32_t size = uint32_t(dataSize);
        transcoded.bytes = DecrunchTexture(data, size, format, mipCount, width, height, 1, kMemTexture);
        if (transcoded.bytes == nullptr)
        {
            ErrorString(FormatString("Failed to decompress Crunch texture data (size %dx%d format %d mips %d)", width,
                                     height, record.format, mipCount));
            return false;
        }
        // From here on, the offsets and sizes refer to the transcoded bytes, not the record's.
        data = transcoded.bytes;
        dataSize = size;
        // The device is not asked to keep a CPU copy of the transcoded data.
        uploadFlags &= ~1u;
    }

    const int maxSize = GetGraphicsCaps().maxTextureSize;
    // A maximum of 0 or less means no limit.
    auto tooLarge = [maxSize](int w, int h) { return maxSize > 0 && (w > maxSize || h > maxSize); };
    int skip = ComputeMipSkip(std::min(record.masterTextureLimit, mipCount - 1), mipCount, width, height,
                              record.enlarged);
    // Each skipped level adds its byte size before the sides are halved, so this ends as the
    // offset of the first kept level.
    uint64_t skippedBytes = 0;
    auto skipLevel = [&] {
        skippedBytes += CalculateImageSize(width, height, format);
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
    };
    for (int level = 0; level < skip; ++level)
        skipLevel();
    // The size limit may skip further than ComputeMipSkip allowed, but keeps the last level. With
    // a maximum of 2048, an 8192 x 8192 image with 3 mips ends at 2048 x 2048.
    while (skip < mipCount - 1 && tooLarge(width, height))
    {
        skipLevel();
        ++skip;
    }

    if (tooLarge(width, height))
    {
        record.device->UploadTexture2D(record.texture, kTexDim2D, kPlaceholderTexel, sizeof(kPlaceholderTexel), 1, 1,
                                       TextureFormatToGfxFormat(kTexFormatARGB32, false), 1, uploadFlags);
        return true;
    }
    // Without data the device makes storage only; with data it gets no level whose bytes are missing.
    int levels = mipCount - skip;
    if (data != nullptr)
    {
        int fitting = 0;
        // Starting from the skipped bytes ensures that, once one level fits, the subtraction from
        // dataSize below cannot wrap. For 8 x 8 ARGB32 with 4 mips and 330 bytes, the running sums
        // are 256, 320 and 336, so 2 levels are uploaded.
        uint64_t used = skippedBytes;
        for (; fitting < levels; ++fitting)
        {
            used += CalculateMipLevelSize(width, height, format, fitting);
            if (used > dataSize)
                break;
        }
        if (fitting == 0)
        {
            ErrorString(FormatString("Texture data of %llu bytes is too short for a %dx%d image of format %d",
                                     static_cast<unsigned long long>(dataSize), record.width, record.height,
                                     record.format));
            return false;
        }
        levels = fitting;
        data += skippedBytes;
        dataSize -= skippedBytes;
    }
    // The device takes the size as an int, so it is capped at INT32_MAX.
    record.device->UploadTexture2D(record.texture, kTexDim2D, data, int(std::min<uint64_t>(dataSize, INT32_MAX)),
                                   width, height, int(GetUploadGfxFormat(format, record.colorSpace)), levels,
                                   uploadFlags);
    return true;
}
