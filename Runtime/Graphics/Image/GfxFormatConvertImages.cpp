/*
 * Carries image data from the format it is stored in to one the device accepts.
 * GetUploadFormatOrDecompress walks the fallback chain to pick the format, and
 * GfxFormatConvertImages rewrites the pixels, mostly through BlitImage. Compressed sources go by
 * way of a temporary RGBA32 image, while uncompressed ones are converted image by image straight
 * from the caller's memory.
 */
#include "Runtime/Graphics/Image/GfxFormatConvertImages.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/Image/ImageBlit.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Image/TextureDecompression.h"

namespace
{
// A description without a block width gives 0 instead of a division by zero. With blocks 1 texel
// wide and 4 bytes large, a row of 5 texels takes 5 x 4 / 1 = 20 bytes.
int PackedRowBytes(GfxFormat format, int width)
{
    const GfxFormatDesc& desc = GetGfxFormatDesc(format);
    return desc.blockWidth == 0 ? 0 : width * desc.blockSize / desc.blockWidth;
}
// The red (and green) bytes of RGBA32 texels into R8 or RG16, which the
// image converters do not write.
void CopyLeadingChannels(const ImageReference& destination, const ImageReference& rgba)
{
    if (!destination.HasData())
        return;
    // The destination's pixel size doubles as its channel count: 1 for R8 and 2 for RG16, so the
    // texel 10, 20, 30, 40 becomes 10, or 10, 20.
    const int channels = TextureFormatPixelBytes(destination.GetFormat());
    for (int y = 0; y < destination.GetHeight(); ++y)
    {
        const uint8_t* in = rgba.GetRowPtr(y);
        uint8_t* out = destination.GetRowPtr(y);
        for (int x = 0; x < destination.GetWidth(); ++x)
            for (int c = 0; c < channels; ++c)
                out[x * channels + c] = in[x * 4 + c];
    }
}
} // namespace

void GfxFormatConvertImages(GfxFormat srcFormat, const void* src, GfxFormat dstFormat, void* dst, int dstRowBytes,
                            int width, int height, int count)
{
    const TextureFormat srcTextureFormat = TextureFormat(GfxFormatToTextureFormat(srcFormat));
    const TextureFormat dstTextureFormat = TextureFormat(GfxFormatToTextureFormat(dstFormat));
    const ImageReference destination(width, height, dstRowBytes, dstTextureFormat, dst);
    if (GfxFormatIsCompressed(srcFormat))
    {
        // The decoders write 4 bytes a texel whatever the fallback format, so
        // they decode aside and the result is converted into the destination.
        Image decoded(width, height, kTexFormatRGBA32);
        // A refused decode ends here with the destination untouched.
        if (!DecompressTextureImage(srcTextureFormat, kTexFormatRGBA32, width, height,
                                    static_cast<const uint8_t*>(src), width, height, decoded.GetImageData()))
            return;
        if (dstTextureFormat == kTexFormatR8 || dstTextureFormat == kTexFormatRG16)
            CopyLeadingChannels(destination, decoded);
        else
            BlitImage(destination, decoded, kImageBlitCopy);
        return;
    }
    const uint8_t* source = static_cast<const uint8_t*>(src);
    uint8_t* target = static_cast<uint8_t*>(dst);
    for (int i = 0; i < count; ++i)
    {
        const ImageReference sourceView(width, height, PackedRowBytes(srcFormat, width), srcTextureFormat,
                                        const_cast<uint8_t*>(source));
        BlitImage(ImageReference(width, height, dstRowBytes, dstTextureFormat, target), sourceView, kImageBlitCopy);
        // The two sides advance by different amounts: with packed rows of 20 bytes, a destination
        // pitch of 32 and a height of 4, the target moves by 128 bytes, not 80.
        source += GfxFormatImageSize(width, height, srcFormat);
        // Destination images hold height rows of dstRowBytes: advancing by the
        // packed size would overlap padded rows.
        target += size_t(dstRowBytes) * size_t(height);
    }
}

void GfxFormatConvertImagesPacked(GfxFormat srcFormat, const void* src, GfxFormat dstFormat, void* dst, int width,
                                  int height, int count)
{
    GfxFormatConvertImages(srcFormat, src, dstFormat, dst, PackedRowBytes(dstFormat, width), width, height, count);
}

void WarnGfxFormatDecompressed(GfxFormat format)
{
    ConsolePrintf("WARNING: %s texture format is not supported, decompressing texture\n",
                  GfxFormatDescription(format).c_str());
}

GfxFormat GetUploadFormatOrDecompress(GfxFormat requested, bool (*isSupported)(GfxFormat format))
{
    // kGfxFormatNone ends the chain and is tested first, so isSupported is never asked about it.
    GfxFormat format = requested;
    // The chains are short; the bound only guards a table that loops.
    for (int step = 0; format != kGfxFormatNone && !isSupported(format) && step < kGfxFormatCount; ++step)
        format = GetGfxFormatDesc(format).fallbackFormat;
    // The format is still unsupported here only when the step bound ended the walk.
    if (format != kGfxFormatNone && !isSupported(format))
        format = kGfxFormatNone;
    // The warning is also printed when the chain ended in kGfxFormatNone; uncompressed requests
    // fall back silently.
    if (format != requested && GfxFormatIsCompressed(requested))
        WarnTextureFormatDecompressed(TextureFormat(GfxFormatToTextureFormat(requested)));
    return format;
}
