/*
 * Turns one image of a texture, possibly crunched, mipmapped or block-compressed, into plain
 * texels. ExtractTextureImage drives the whole path: it undoes the crunch layer into a
 * DecrunchedTextureImage and calls itself on the result, finds the bytes of one mip level, has
 * DecompressTextureImage decode them into a temporary RGBA32 image, and blits that into the
 * destination. DecompressTextureImage can also be called alone; it hands PVRTC and ASTC to their
 * own decoders and sends the other formats through a table of 4 x 4 block decoders that share one
 * scratch block.
 */
#include "Runtime/Graphics/Image/TextureDecompression.h"

#include <algorithm>
#include <cstring>

#include "Platform/ASTC/ASTCDecoder.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/Image/BlockDecoders.h"
#include "Runtime/Graphics/Image/DecrunchTexture.h"
#include "Runtime/Graphics/Image/ImageSizes.h"
#include "Runtime/Graphics/Image/PVRTCDecoder.h"

namespace
{
// Decodes the 8 or 16 bytes of one 4 x 4 block into the scratch.
using BlockDecoder = void (*)(const uint8_t* block, DecodedBlock texels);

// Serves ETC and ETC2 RGB alike, because ETC2 decoders also read ETC1 blocks.
void DecodeETC(const uint8_t* block, DecodedBlock texels)
{
    DecodeETC2ColorBlock(ReadBigEndianWord(block), false, texels);
}
void DecodeETC2PunchThrough(const uint8_t* block, DecodedBlock texels)
{
    DecodeETC2ColorBlock(ReadBigEndianWord(block), true, texels);
}
void DecodeETC2WithAlpha(const uint8_t* block, DecodedBlock texels)
{
    // The colour block writes alpha 255; the alpha block then replaces it.
    DecodeETC2ColorBlock(ReadBigEndianWord(block + 8), false, texels);
    // Channel 3 is alpha. The 16-byte block holds alpha in its first 8 bytes and colour in the
    // last 8.
    DecodeEACBlock(ReadBigEndianWord(block), 3, texels);
}
void ClearToOpaqueBlack(DecodedBlock texels)
{
    for (int i = 0; i < 16; ++i)
    {
        texels[i * 4] = texels[i * 4 + 1] = texels[i * 4 + 2] = 0;
        texels[i * 4 + 3] = 255;
    }
}
// The EAC block fills a single channel of the scratch, which still holds the previous block's
// texels, so green, blue and alpha must be set first.
void DecodeEACR(const uint8_t* block, DecodedBlock texels)
{
    ClearToOpaqueBlack(texels);
    DecodeEACBlock(ReadBigEndianWord(block), 0, texels);
}
void DecodeEACRG(const uint8_t* block, DecodedBlock texels)
{
    ClearToOpaqueBlack(texels);
    DecodeEACBlock(ReadBigEndianWord(block), 0, texels);
    DecodeEACBlock(ReadBigEndianWord(block + 8), 1, texels);
}
void DecodeDXT1(const uint8_t* block, DecodedBlock texels)
{
    DecodeDXTColorBlock(block, true, texels);
}
void DecodeDXT3(const uint8_t* block, DecodedBlock texels)
{
    DecodeDXTColorBlock(block + 8, false, texels);
    DecodeDXT3AlphaBlock(block, texels);
}
// Alpha comes first in the block but is decoded last, so that the colour step cannot overwrite it.
void DecodeDXT5(const uint8_t* block, DecodedBlock texels)
{
    DecodeDXTColorBlock(block + 8, false, texels);
    DecodeRGTCChannelBlock(block, 3, texels);
}
void DecodeBC4(const uint8_t* block, DecodedBlock texels)
{
    ClearToOpaqueBlack(texels);
    DecodeRGTCChannelBlock(block, 0, texels);
}
void DecodeBC5(const uint8_t* block, DecodedBlock texels)
{
    ClearToOpaqueBlack(texels);
    DecodeRGTCChannelBlock(block, 0, texels);
    DecodeRGTCChannelBlock(block + 8, 1, texels);
}

// How to decode a format and how far apart its blocks lie in the source; a null decode marks a
// format the table does not handle.
struct BlockFormat
{
    BlockDecoder decode;
    int bytes;
};

BlockFormat GetBlockFormat(TextureFormat format)
{
    switch (format)
    {
        case kTexFormatETC_RGB4:
        case kTexFormatETC2_RGB: return {&DecodeETC, 8};
        case kTexFormatETC2_RGBA1: return {&DecodeETC2PunchThrough, 8};
        case kTexFormatETC2_RGBA8: return {&DecodeETC2WithAlpha, 16};
        case kTexFormatEAC_R: return {&DecodeEACR, 8};
        case kTexFormatEAC_RG: return {&DecodeEACRG, 16};
        case kTexFormatDXT1: return {&DecodeDXT1, 8};
        case kTexFormatDXT3: return {&DecodeDXT3, 16};
        case kTexFormatDXT5: return {&DecodeDXT5, 16};
        case kTexFormatBC4: return {&DecodeBC4, 8};
        case kTexFormatBC5: return {&DecodeBC5, 16};
        default: return {nullptr, 0};
    }
}

// Decodes each block into the scratch, then copies only the part that lies inside the destination.
// Clipping is against the pitch and row count, not the image size: a 5 texel wide image with a
// pitch of 8 gets both blocks copied whole, so texels 5 to 7 are written too. With a pitch of 6,
// the second block gives only 6 - 4 = 2 columns.
void DecodeBlockImage(const BlockFormat& blockFormat, int width, int height, const uint8_t* src, int destinationPitch,
                      int destinationRows, uint8_t* dst)
{
    uint8_t* scratch = static_cast<uint8_t*>(FENRA_MALLOC(kMemTempAlloc, sizeof(DecodedBlock)));
    // Partial blocks count as whole ones, since the source stores them in full: width 5 gives (5 +
    // 3) / 4 = 2 blocks.
    const int blocksPerRow = (width + 3) / 4, blockRows = (height + 3) / 4;
    const size_t rowBytes = size_t(destinationPitch) * 4;
    for (int by = 0; by < blockRows; ++by)
    {
        // With fewer destination rows than image rows the loop stops early instead of writing past
        // the end.
        const int rows = std::min(4, destinationRows - 4 * by);
        if (rows <= 0)
            break;
        for (int bx = 0; bx < blocksPerRow; ++bx)
        {
            // At least 1, because the caller has checked that the pitch is no smaller than the
            // width.
            const int columns = std::min(4, destinationPitch - 4 * bx);
            blockFormat.decode(src + size_t(by * blocksPerRow + bx) * size_t(blockFormat.bytes), scratch);
            uint8_t* out = dst + size_t(4 * by) * rowBytes + size_t(4 * bx) * 4;
            for (int y = 0; y < rows; ++y)
                std::memcpy(out + size_t(y) * rowBytes, scratch + y * 16, size_t(columns) * 4);
        }
    }
    FENRA_FREE(kMemTempAlloc, scratch);
}

// The base-2 logarithm of the smallest power of two at or above v.
int CeilLog2(int v)
{
    int log = 0;
    // The limit of 31 keeps the shift inside an int. Values of 1 or less give 0, 4 gives 2 and 5
    // gives 3.
    while (log < 31 && (1 << log) < v)
        ++log;
    return log;
}
} // namespace

// The range tests rely on the order of the TextureFormat values, so inserting a format inside a
// range changes the family printed for it. The first match wins.
void WarnTextureFormatDecompressed(TextureFormat format)
{
    const char* family = nullptr;
    if (format >= kTexFormatDXT1 && format <= kTexFormatDXT5)
        family = "DXT";
    else if (format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatPVRTC_RGBA4)
        family = "PVRTC";
    else if (format == kTexFormatETC_RGB4 || format == kTexFormatETC_RGB4Crunched)
        family = "ETC";
    else if (format == kTexFormatATC_RGB4 || format == kTexFormatATC_RGBA8)
        family = "ATC";
    else if (format >= kTexFormatEAC_R && format <= kTexFormatEAC_RG_SIGNED)
        family = "EAC";
    else if ((format >= kTexFormatETC2_RGB && format <= kTexFormatETC2_RGBA8) || format == kTexFormatETC2_RGBA8Crunched)
        family = "ETC2";
    else if (IsASTCFormat(format))
        family = "ASTC";
    else if (format == kTexFormatBC6H || format == kTexFormatBC7)
        family = "BC6H/BC7";
    else if (format == kTexFormatBC4 || format == kTexFormatBC5)
        family = "BC4/BC5";
    else if (format == kTexFormatDXT1Crunched || format == kTexFormatDXT5Crunched)
        family = "Crunch";
    if (family != nullptr)
        ConsolePrintf("WARNING: %s texture format is not supported, decompressing texture\n", family);
    else
        ConsolePrintf("WARNING: Compressed texture format (%d) is not supported, decompressing texture\n", format);
}

bool DecompressTextureImage(TextureFormat srcFormat, TextureFormat, int width, int height, const uint8_t* src,
                            int destinationPitch, int destinationRows, uint8_t* dst)
{
    if (width < 1 || height < 1 || src == nullptr || dst == nullptr || destinationPitch < width ||
        destinationRows < 1)
        return false;
    if (srcFormat >= kTexFormatPVRTC_RGB2 && srcFormat <= kTexFormatPVRTC_RGBA4)
    {
        const bool twoBits = srcFormat <= kTexFormatPVRTC_RGBA2;
        // The PVRTC decoder is not told the row count, so a destination that is too short has to
        // be refused here. The ASTC and block decoders receive it.
        if (destinationRows < height)
            return false;
        if (DecodePVRTCImage(src, width, height, twoBits, destinationPitch, dst))
            return true;
        ErrorString("PVRTC texture sides must be powers of two");
        return false;
    }
    if (IsASTCFormat(srcFormat))
        return DecodeASTCImage(CompressedBlockSide(srcFormat), src, width, height, destinationPitch, destinationRows, dst);
    const BlockFormat blockFormat = GetBlockFormat(srcFormat);
    if (blockFormat.decode == nullptr)
        return false;
    DecodeBlockImage(blockFormat, width, height, src, destinationPitch, destinationRows, dst);
    return true;
}

DecrunchedTextureImage::~DecrunchedTextureImage()
{
    FENRA_FREE(m_Label, m_Buffer);
}

// The old buffer is freed with its own label before the label is replaced. The buffer passed in
// must therefore not be the one already held.
void DecrunchedTextureImage::Assign(const TextureImageSource& source, uint8_t* buffer, MemLabelId label)
{
    FENRA_FREE(m_Label, m_Buffer);
    m_Source = source;
    // The copied description still points at the caller's bytes; from here on it points at the
    // owned buffer, and is valid only as long as the holder.
    m_Source.bytes = buffer;
    m_Buffer = buffer;
    m_Label = label;
}

bool DecrunchTextureImageData(DecrunchedTextureImage& holder, const TextureImageSource& source)
{
    TextureImageSource decrunched = source;
    // The total is worked out in 64 bits and capped at the largest 32-bit value; a negative image
    // count counts as 0.
    uint32_t size = uint32_t(std::min<uint64_t>(source.imageSize * uint64_t(std::max(source.imageCount, 0)), UINT32_MAX));
    uint8_t* buffer = DecrunchTexture(source.bytes, size, decrunched.format, source.mipCount, source.width,
                                      source.height, source.imageCount, kMemTempAlloc);
    if (buffer == nullptr)
    {
        ReportLogMessage("Decrunching failed.", 0, "", __LINE__, kLogModeError, 0);
        return false;
    }
    // The total is split evenly between the images, and the test avoids a division by zero. Two
    // images in 8192 bytes get 4096 each.
    decrunched.imageSize = source.imageCount == 0 ? 0 : size / uint32_t(source.imageCount);
    holder.Assign(decrunched, buffer, kMemTempAlloc);
    return true;
}

bool ExtractTextureImage(const TextureImageSource& source, const ImageReference& destination, ImageBlitMode blitMode,
                         bool matchMipToDestination, int imageIndex)
{
    if (TextureFormatIsCrunched(source.format))
    {
        DecrunchedTextureImage holder;
        if (!DecrunchTextureImageData(holder, source))
            return false;
        // The recursion ends only if the decrunched format is no longer a crunched one. The holder
        // owns the bytes being read, so it must live until this call returns.
        return ExtractTextureImage(holder.GetSource(), destination, blitMode, matchMipToDestination, imageIndex);
    }
    if (source.bytes == nullptr || source.width < 1 || source.height < 1 || imageIndex < 0 ||
        imageIndex >= source.imageCount || !destination.HasData())
        return false;

    int level = 0;
    if (matchMipToDestination)
    {
        // The larger of the two reductions wins. A 256 x 256 source for a 100 x 64 view gives 8 -
        // 7 = 1 and 8 - 6 = 2, so level 2 (64 x 64) is read; with only two mip levels the next
        // line lowers that to level 1. A destination larger than the source stays at level 0.
        level = std::max({0, CeilLog2(source.width) - CeilLog2(destination.GetWidth()),
                          CeilLog2(source.height) - CeilLog2(destination.GetHeight())});
        level = std::min(level, std::max(source.mipCount - 1, 0));
    }
    const int w = std::max(1, source.width >> level), h = std::max(1, source.height >> level);
    const uint64_t levelOffset = CalculateImageMipMapSize(source.width, source.height, source.format, level);
    // The level must end within its own image, otherwise the read would run into the next face or
    // slice, or past the data.
    if (levelOffset + CalculateImageSize(w, h, source.format) > source.imageSize)
        return false;
    const uint8_t* levelData = source.bytes + uint64_t(imageIndex) * source.imageSize + levelOffset;

    // Declared out here because the view may point into its pixels until the blit is done.
    Image decoded;
    ImageReference view;
    if (TextureFormatIsCompressed(source.format))
    {
        // Rounded up to whole 4 x 4 blocks, 5 becoming 8; the clip below hides the padding texels
        // from the blit.
        const int paddedWidth = (w + 3) & ~3, paddedHeight = (h + 3) & ~3;
        decoded.ReformatImage(paddedWidth, paddedHeight, kTexFormatRGBA32, false);
        if (!DecompressTextureImage(source.format, kTexFormatRGBA32, w, h, levelData, paddedWidth, paddedHeight,
                                    decoded.GetImageData()))
            return false;
        view = decoded.ClipImage(0, 0, w, h);
    }
    else
        view = ImageReference(w, h, w * TextureFormatPixelBytes(source.format), source.format,
                              const_cast<uint8_t*>(levelData));
    if (!view.HasData())
        return false;

    if (blitMode != kImageBlitCopy)
        BlitImage(destination, view, blitMode);
    else
    {
        BlitImage(destination, view, kImageBlitCopy);
        // The level can be smaller than the destination, and the plain copy does not scale it, so
        // the remainder is filled from the level's edges.
        PadImageEdges(destination, w, h);
    }
    return true;
}
