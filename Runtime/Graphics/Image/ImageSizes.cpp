/*
 * Computes byte sizes for single images and mip chains, and fills larger images from smaller ones,
 * by blocks or by pixels. The size functions build on each other: a chain sums its levels, and a
 * level is sized as an image with halved sides. Unsupported input counts as 0 bytes instead of
 * raising an error. The block copy works on raw tightly packed memory, whereas the edge padding
 * goes through an image view and honours its row pitch.
 */
#include "Runtime/Graphics/Image/ImageSizes.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/Graphics/Image/ImageReference.h"

bool IsASTCFormat(TextureFormat format)
{
    return (format >= kTexFormatASTC_RGB_4x4 && format <= kTexFormatASTC_RGB_12x12) ||
           (format >= kTexFormatASTC_RGBA_4x4 && format <= kTexFormatASTC_RGBA_12x12);
}

int CompressedBlockSide(TextureFormat format)
{
    // Indexed by the distance from the family's 4x4 format, so both ASTC families must list their
    // footprints consecutively in this order: three after 4x4 gives 8.
    static constexpr int kASTCEdges[] = {4, 5, 6, 8, 10, 12};
    if (format >= kTexFormatASTC_RGB_4x4 && format <= kTexFormatASTC_RGB_12x12)
        return kASTCEdges[format - kTexFormatASTC_RGB_4x4];
    if (format >= kTexFormatASTC_RGBA_4x4 && format <= kTexFormatASTC_RGBA_12x12)
        return kASTCEdges[format - kTexFormatASTC_RGBA_4x4];
    return 4;
}

uint64_t CalculateImageSize(int width, int height, TextureFormat format)
{
    if (width < 1 || height < 1 || TextureFormatIsCrunched(format))
        return 0;
    // These three are sized from their row bytes and never reach the device format lookup below.
    if (format == kTexFormatABGR32 || format == kTexFormatInternal8 || format == kTexFormatARGB1555)
        return uint64_t(GetRowBytesFromWidthAndFormat(width, format)) * uint64_t(height);
    const GfxFormat gfxFormat = TextureFormatToGfxFormat(format, false);
    return gfxFormat == kGfxFormatNone ? 0 : GfxFormatImageSize(width, height, gfxFormat);
}

uint64_t CalculateMipLevelSize(int width, int height, TextureFormat format, int level)
{
    // Shifting a 32-bit int by 32 or more, or by a negative count, is undefined. Within the range
    // a side of 5 gives 5, 2, 1 and then stays at 1.
    if (level < 0 || level >= 32)
        return 0;
    return CalculateImageSize(std::max(width >> level, 1), std::max(height >> level, 1), format);
}

uint64_t CalculateImageMipMapSize(int width, int height, TextureFormat format, int levelCount)
{
    // Levels past 1 x 1 still add the size of a 1 x 1 image, so levelCount should not exceed the
    // chain. At four bytes a pixel, 4 x 4 with three levels gives 64 + 16 + 4 = 84.
    uint64_t total = 0;
    for (int level = 0; level < levelCount; ++level)
        total += CalculateMipLevelSize(width, height, format, level);
    return total;
}

uint64_t CalculateMipMappedImageSize(int width, int height, TextureFormat format)
{
    return CalculateImageMipMapSize(width, height, format, CalculateMipMapCount3D(width, height, 1));
}

namespace
{
int BlockBytes(TextureFormat format)
{
    // Anything not listed counts as 16 bytes, even a format without blocks, so the caller must
    // pass a block-compressed one.
    switch (format)
    {
        case kTexFormatDXT1:
        case kTexFormatBC4:
        case kTexFormatETC_RGB4:
        case kTexFormatATC_RGB4:
        case kTexFormatEAC_R:
        case kTexFormatEAC_R_SIGNED:
        case kTexFormatETC2_RGB:
        case kTexFormatETC2_RGBA1: return 8;
        default: return 16;
    }
}

int BlockCount(int pixels, int edge)
{
    // Rounds up, because a partly covered block is stored whole: 10 pixels at edge 4 give 13 / 4 =
    // 3 blocks.
    return pixels <= 0 ? 0 : (pixels + edge - 1) / edge;
}
} // namespace

void CopyBlockImagePadded(TextureFormat format, const uint8_t* source, int sourceWidth, int sourceHeight,
                          uint8_t* destination, int destinationWidth, int destinationHeight, bool clear)
{
    if (source == nullptr || destination == nullptr)
        return;
    const int edge = CompressedBlockSide(format);
    const size_t blockBytes = size_t(BlockBytes(format));
    const int destinationColumns = BlockCount(destinationWidth, edge);
    const int destinationRows = BlockCount(destinationHeight, edge);
    // A source larger than the destination is cut to it.
    const int sourceColumns = BlockCount(sourceWidth, edge);
    const int columns = std::min(sourceColumns, destinationColumns);
    const int rows = std::min(BlockCount(sourceHeight, edge), destinationRows);
    // Uses the full source columns, not the cut count, so that each source row starts at the right
    // block when the source is wider.
    const size_t sourcePitch = size_t(sourceColumns) * blockBytes;
    const size_t destinationPitch = size_t(destinationColumns) * blockBytes;
    for (int row = 0; row < rows; ++row)
    {
        uint8_t* to = destination + row * destinationPitch;
        std::memcpy(to, source + row * sourcePitch, size_t(columns) * blockBytes);
        if (clear)
            std::memset(to + size_t(columns) * blockBytes, 0, destinationPitch - size_t(columns) * blockBytes);
    }
    // Clears the block rows below the copied ones. Padding 10 x 10 to 16 x 16 at edge 4 copies 3 x
    // 3 blocks, zeroes one block at the end of each copied row, then the whole fourth row here.
    if (clear && rows < destinationRows)
        std::memset(destination + rows * destinationPitch, 0, size_t(destinationRows - rows) * destinationPitch);
}

void PadImageEdges(const ImageReference& image, int usedWidth, int usedHeight)
{
    const int width = image.GetWidth(), height = image.GetHeight();
    // A used side below 1 would leave no last column or row to repeat, and the index usedWidth - 1
    // would fall before the row.
    if (!image.HasData() || usedWidth < 1 || usedHeight < 1)
        return;
    usedWidth = std::min(usedWidth, width);
    usedHeight = std::min(usedHeight, height);
    const size_t pixelBytes = size_t(TextureFormatPixelBytes(image.GetFormat()));
    for (int y = 0; y < usedHeight; ++y)
    {
        uint8_t* row = image.GetRowPtr(y);
        const uint8_t* last = row + size_t(usedWidth - 1) * pixelBytes;
        for (int x = usedWidth; x < width; ++x)
            std::memcpy(row + size_t(x) * pixelBytes, last, pixelBytes);
    }
    // Whole rows are copied, so the columns must be padded first: the last used row then already
    // carries the values for the corner.
    const size_t rowBytes = size_t(width) * pixelBytes;
    for (int y = usedHeight; y < height; ++y)
        std::memcpy(image.GetRowPtr(y), image.GetRowPtr(usedHeight - 1), rowBytes);
}
