// Script pixel access of Texture2D: single pixels, rectangles, bilinear
// samples, whole 8-bit levels and read-back from the render target. Every
// entry checks the CPU image first; writers make it exclusive.

#include <algorithm>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image/ImageBlit.h"
#include "Runtime/Graphics/Image/ImagePixels.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Image/ImageSizes.h"
#include "Runtime/Graphics/Image/TextureDecompression.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureImageData.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Separate bits of m_ReportedAccessErrors, so one texture can report each kind of failure once.
// After the "no data" and the "degenerate" message the field holds 1 + 4 = 5.
constexpr uint8_t kReportedNoData = 1;
constexpr uint8_t kReportedNotReadable = 2;
constexpr uint8_t kReportedDegenerate = 4;
const ColorRGBAf kWhite(1.0f, 1.0f, 1.0f, 1.0f);

// Describes one mip level by a raw pointer into the image block. Writers must call it after
// MakeExclusive, since a pointer taken earlier could still lead into the block shared with other
// textures.
TextureImagePixels PixelsOf(TextureImageData& data, int image, int mip)
{
    TextureImagePixels pixels;
    pixels.data = data.GetMipData(image, mip);
    pixels.width = data.GetMipWidth(mip);
    pixels.height = data.GetMipHeight(mip);
    pixels.format = data.GetFormat();
    return pixels;
}
} // namespace

bool Texture2D::CheckPixelAccess()
{
    // Script code may access pixels in a loop, so a message whose bit is already set is dropped.
    // The caller still gets false every time.
    const auto report = [this](uint8_t bit, const core::string& message) {
        if (m_ReportedAccessErrors & bit)
            return;
        m_ReportedAccessErrors |= bit;
        ErrorStringWithInstanceID(message, GetInstanceID());
    };
    // What counts is whether bytes are present. m_IsReadable only picks the message that explains
    // their absence.
    if (m_ImageData == nullptr || !m_ImageData->HasBytes())
    {
        if (m_IsReadable)
            report(kReportedNoData, FormatString("Texture '%s' has no data", GetName()));
        else
            report(kReportedNotReadable,
                   FormatString("Texture '%s' is not readable, the texture memory can not be accessed from scripts. "
                                "You can make the texture readable in the Texture Import Settings.",
                                GetName()));
        return false;
    }
    // Comes after the test for bytes because it reads the size from the image record, which may be
    // null before that.
    if (m_ImageData->GetWidth() == 0 || m_ImageData->GetHeight() == 0)
    {
        report(kReportedDegenerate, FormatString("Texture '%s' is degenerate (dimensions %dx%d)", GetName(),
                                                 m_ImageData->GetWidth(), m_ImageData->GetHeight()));
        return false;
    }
    return true;
}

// Reads m_ImageData without a null test, so callers must have passed CheckPixelAccess first.
// Unlike that check, it logs on every failing call.
bool Texture2D::CheckImageIndex(int image, const char* operation)
{
    if (image >= 0 && image < m_ImageData->GetImageCount())
        return true;
    ErrorStringWithInstanceID(FormatString("%s called on an undefined image (valid values are 0 - %d", operation,
                                           m_ImageData->GetImageCount() - 1),
                              GetInstanceID());
    return false;
}

// Writes to level 0 of the CPU image only. Smaller mips and the device texture keep their old
// content until they are rebuilt and uploaded.
void Texture2D::SetPixel(int image, int x, int y, const ColorRGBAf& color)
{
    if (!CheckPixelAccess() || !CheckImageIndex(image, "SetPixel"))
        return;
    // Compressed formats are refused because they have no separately stored pixel to overwrite.
    if (TextureFormatIsCompressed(m_ImageData->GetFormat()))
    {
        ErrorStringWithInstanceID(
            "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats",
            GetInstanceID());
        return;
    }
    // The result must be stored back, as the exclusive record may be a different one from the
    // shared record passed in.
    m_ImageData = TextureImageData::MakeExclusive(m_ImageData, GetImageDataLabel());
    ImageReference view;
    // The reference serves only as a test that the level can be addressed; the write below goes
    // through PixelsOf.
    if (!m_ImageData->GetImageReference(view, image, 0))
    {
        ErrorStringWithInstanceID("Unable to retrieve image reference", GetInstanceID());
        return;
    }
    // The two flags are true for any wrap mode other than repeat, chosen separately for U and V.
    SetImagePixel(PixelsOf(*m_ImageData, image, 0), x, y, m_TextureSettings.m_WrapU != kTexWrapRepeat,
                  m_TextureSettings.m_WrapV != kTexWrapRepeat, color);
}

void Texture2D::SetPixels(int x, int y, int width, int height, int arrayLength, const ColorRGBAf* colors, int mip,
                          int image)
{
    // An empty rectangle is a no-op even on a texture without a CPU image, so it returns before
    // any check can log.
    if (width == 0 || height == 0)
        return;
    if (!CheckPixelAccess())
        return;
    // A mip count of 0 is treated as 1, so level 0 stays valid. With 5 levels, mips 0 to 4 pass.
    if (mip < 0 || mip >= std::max(1, m_ImageData->GetMipCount()))
    {
        ErrorStringWithInstanceID("Invalid mip level", GetInstanceID());
        return;
    }
    if (!CheckImageIndex(image, "SetPixels"))
        return;
    m_ImageData = TextureImageData::MakeExclusive(m_ImageData, GetImageDataLabel());
    WriteImagePixels(PixelsOf(*m_ImageData, image, mip), x, y, width, height, arrayLength, colors);
}

// Samples level 0 without making the image exclusive, since nothing is written. A failed check
// yields white, which a caller cannot tell from a white texel.
ColorRGBAf Texture2D::GetPixelBilinear(int image, float u, float v)
{
    if (!CheckPixelAccess() || !CheckImageIndex(image, "GetPixelBilinear"))
        return kWhite;
    return SampleImageBilinear(PixelsOf(*m_ImageData, image, 0), m_TextureSettings.m_WrapU != kTexWrapRepeat,
                               m_TextureSettings.m_WrapV != kTexWrapRepeat, u, v);
}

// The order is fixed: the mip and image tests read m_ImageData, which CheckPixelAccess has proved
// to be present. Both rectangle reads log image errors under the name GetPixels.
bool Texture2D::CheckPixelRead(int mip, int image)
{
    if (!CheckPixelAccess())
        return false;
    if (mip < 0 || mip >= std::max(1, m_ImageData->GetMipCount()))
    {
        ErrorStringWithInstanceID("Invalid mip level", GetInstanceID());
        return false;
    }
    return CheckImageIndex(image, "GetPixels");
}

bool Texture2D::GetPixels(int x, int y, int width, int height, int mip, ColorRGBAf* output, int image)
{
    // Nothing to read counts as success, and the output is left untouched.
    if (width == 0 || height == 0)
        return true;
    if (!CheckPixelRead(mip, image))
        return false;
    return ReadImagePixels(PixelsOf(*m_ImageData, image, mip), x, y, width, height, output);
}

bool Texture2D::GetPixels32(int x, int y, int width, int height, int mip, ColorRGBA32* output, int image)
{
    if (width == 0 || height == 0)
        return true;
    if (!CheckPixelRead(mip, image))
        return false;
    return ReadImagePixels32(PixelsOf(*m_ImageData, image, mip), x, y, width, height, output);
}

// Replaces a whole level of image 0. The checks run before MakeExclusive, so a refused call never
// causes the shared image to be separated.
void Texture2D::SetPixels32(int mip, const ColorRGBA32* colors, int count)
{
    if (!CheckPixelAccess())
        return;
    if (mip < 0 || mip >= std::max(1, m_ImageData->GetMipCount()))
    {
        ErrorStringWithInstanceID("Invalid mip level", GetInstanceID());
        return;
    }
    const int width = m_ImageData->GetMipWidth(mip);
    const int height = m_ImageData->GetMipHeight(mip);
    // The count must match exactly, not merely suffice. Mip 1 of a 256 x 128 texture is 128 x 64
    // and takes 8192 colors.
    if (count != width * height)
    {
        ErrorStringWithInstanceID("SetPixels32 called with invalid number of pixels in the array", GetInstanceID());
        return;
    }
    if (TextureFormatIsCompressed(m_ImageData->GetFormat()))
        return;
    m_ImageData = TextureImageData::MakeExclusive(m_ImageData, GetImageDataLabel());
    ImageReference destination;
    if (!m_ImageData->GetImageReference(destination, 0, mip))
        return;
    // Wraps the caller's array as a tightly packed RGBA32 image, 4 bytes per pixel, so the blit
    // can convert it to the texture's format. The const_cast is there for the reference's pointer
    // type; the array is only the source of the copy.
    const ImageReference source(width, height, width * 4, kTexFormatRGBA32, const_cast<ColorRGBA32*>(colors));
    BlitImage(destination, source, kImageBlitCopy);
}

void Texture2D::ReadPixels(int image, const RectInt& source, int destX, int destY, uint32_t flags)
{
    if (!CheckPixelAccess())
        return;
    // The destination corner must lie inside level 0; this keeps the later m_Width - destX and
    // m_Height - destY above zero.
    if (destX < 0 || destY < 0 || destX >= m_Width || destY >= m_Height)
    {
        ErrorStringWithInstanceID("Trying to read pixels out of bounds", GetInstanceID());
        return;
    }
    if (source.width < 0 || source.height < 0)
    {
        ErrorStringWithInstanceID("Negative read pixels rectangle width|height", GetInstanceID());
        return;
    }
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    // This only logs; the read goes on afterwards.
    if (!device.IsInsideFrame() && device.IsActiveRenderTargetBackBuffer())
        ErrorStringWithInstanceID(
            "ReadPixels was called to read pixels from system frame buffer, while not inside drawing frame.",
            GetInstanceID());
    if (image < 0 || image >= m_ImageData->GetImageCount())
    {
        ErrorStringWithInstanceID(FormatString("ReadPixels called on undefined image %d (valid values are 0 - %d",
                                               image, m_ImageData->GetImageCount() - 1),
                                  GetInstanceID());
        return;
    }
    // Which formats can be read back depends on the renderer, so the device must exist before this
    // test.
    if (!TextureFormatReadableByReadPixels(m_ImageData->GetFormat(), int(device.GetRenderer())))
    {
        ErrorStringWithInstanceID("Unsupported texture format for ReadPixels - needs to be RGBA32, ARGB32, RGB24, "
                                  "RGBAFloat or RGBAHalf",
                                  GetInstanceID());
        return;
    }
    // Done before the view is taken, so that the read-back writes into this texture's own block
    // and not into one shared with others.
    m_ImageData = TextureImageData::MakeExclusive(m_ImageData, GetImageDataLabel());
    ImageReference view;
    if (!m_ImageData->GetImageReference(view, image, 0))
    {
        ErrorStringWithInstanceID("Unable to retrieve image reference", GetInstanceID());
        return;
    }
    // Clips a working copy of the rectangle. A source x of -10 with width 100 becomes x 0 with
    // width 90.
    int x = source.x, y = source.y, width = source.width, height = source.height;
    if (x < 0)
    {
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    // The right and far edges are limited by the room left in the texture: with m_Width 64 and
    // destX 40, at most 24 columns are read.
    width = std::min(width, m_Width - destX);
    height = std::min(height, m_Height - destY);
    // Clipping can leave zero or less, for example x -10 with width 5 gives -5, so the test has to
    // follow it. A source of zero size ends here too, without an error.
    if (width <= 0 || height <= 0)
        return;
    device.ReadbackImage(view, x, y, width, height, destX, destY);
    // Flips only the rectangle just read, leaving the pixels around it in place.
    if (flags & 0xFF)
        view.ClipImage(destX, destY, width, height).FlipImageY();
    if (flags & 0xFF00)
    {
        // A texture neither created with mips nor having any now needs no rebuild. No upload
        // follows here, so the device texture changes only with a later one.
        if (!(m_CreationFlags & kMipMaps) && !HasMipMap())
            return;
        RebuildMipMap();
    }
}

namespace
{
// Capacity counts pixels, not bytes, and a larger buffer is accepted. The product is taken in 64
// bits.
bool HasPixelCapacity(int64_t capacity, int width, int height)
{
    if (capacity >= int64_t(width) * int64_t(height))
        return true;
    ErrorString(FormatString("GetPixels32 failed: insufficent pixel buffer size (%lld), must be at least %d x %d",
                             static_cast<long long>(capacity), width, height));
    return false;
}

// Level mip of the first image of a compressed source as RGBA32 rows of at
// least the format's smallest side; false for formats no decoder reads.
bool DecompressLevelPixels32(const TextureImageSource& source, int mip, ColorRGBA32* output, int64_t capacity)
{
    // Crunched data is first unpacked into an ordinary compressed image, and the call repeats on
    // that. The holder stays in scope until the inner call has finished reading.
    if (TextureFormatIsCrunched(source.format))
    {
        DecrunchedTextureImage holder;
        return DecrunchTextureImageData(holder, source) &&
               DecompressLevelPixels32(holder.GetSource(), mip, output, capacity);
    }
    // Small levels are held at the format's smallest side. With a side of 4, mip 3 of a 16 x 16
    // image would be 2 x 2 but is handled as 4 x 4, so the buffer needs 16 pixels.
    const int side = TextureFormatMinimumMipSide(source.format);
    const int width = std::max(source.width >> mip, side), height = std::max(source.height >> mip, side);
    if (!HasPixelCapacity(capacity, width, height))
        return false;
    // The size of the first mip levels taken together is where the wanted level starts; for mip 0
    // that is 0.
    const uint64_t offset = CalculateImageMipMapSize(source.width, source.height, source.format, mip);
    // The level's end is compared with the stored size before decoding, so a header that promises
    // more than the data holds gives false instead of a read past the end.
    if (source.bytes == nullptr || offset + CalculateImageSize(width, height, source.format) > source.imageSize)
        return false;
    const uint8_t* level = source.bytes + offset;
    auto* out = reinterpret_cast<uint8_t*>(output);
    // Sides that are whole multiples of the block side decode straight into the caller's buffer.
    if (width % side == 0 && height % side == 0)
        return DecompressTextureImage(source.format, kTexFormatRGBA32, width, height, level, width, height, out);

    // Rounds up to whole blocks: with a side of 4, width 10 becomes (10 + 3) / 4 * 4 = 12. The
    // decode goes into a temporary image of that size, since the caller's buffer has room only for
    // the unpadded level.
    const int paddedWidth = (width + side - 1) / side * side, paddedHeight = (height + side - 1) / side * side;
    Image padded;
    padded.ReformatImage(paddedWidth, paddedHeight, kTexFormatRGBA32, false);
    if (!DecompressTextureImage(source.format, kTexFormatRGBA32, width, height, level, paddedWidth, paddedHeight,
                                padded.GetImageData()))
        return false;
    const ImageReference destination(width, height, width * int(sizeof(ColorRGBA32)), kTexFormatRGBA32, out);
    // Copies the real width and height only, which drops the padding columns and rows.
    BlitImage(destination, padded.ClipImage(0, 0, width, height), kImageBlitCopy);
    return true;
}
} // namespace

bool Texture2D::GetPixels32(int mip, ColorRGBA32* output, int64_t capacity)
{
    // Does not go through CheckPixelAccess, so a missing CPU image gives a quiet false and sets no
    // report bit.
    if (m_ImageData == nullptr || !m_ImageData->HasBytes())
        return false;
    const int width = m_ImageData->GetWidth(), height = m_ImageData->GetHeight();
    if (width == 0 || height == 0)
    {
        ErrorStringWithInstanceID(
            FormatString("GetPixels32 called on a degenerate image (dimensions %dx%d)", width, height), GetInstanceID());
        return false;
    }
    if (mip < 0 || mip >= std::max(1, m_ImageData->GetMipCount()))
    {
        ErrorStringWithInstanceID("Invalid mip level", GetInstanceID());
        return false;
    }
    ImageReference level;
    // Formats that can be viewed as plain rows take this path, where the blit converts to RGBA32.
    // When no reference is available, only compressed formats continue to the software decoder
    // below.
    if (m_ImageData->GetImageReference(level, 0, mip))
    {
        if (!HasPixelCapacity(capacity, level.GetWidth(), level.GetHeight()))
            return false;
        const ImageReference destination(level.GetWidth(), level.GetHeight(),
                                         GetRowBytesFromWidthAndFormat(level.GetWidth(), kTexFormatRGBA32),
                                         kTexFormatRGBA32, output);
        BlitImage(destination, level, kImageBlitCopy);
        return true;
    }
    if (!TextureFormatIsCompressed(m_ImageData->GetFormat()))
        return false;
    // Describes the whole image from level 0, not the requested level, because the decoder works
    // out the level's offset and size itself. The bytes are borrowed and only read, so the image
    // may stay shared.
    TextureImageSource source;
    source.bytes = m_ImageData->GetBytes();
    source.imageSize = m_ImageData->GetImageSize();
    source.width = width;
    source.height = height;
    source.imageCount = m_ImageData->GetImageCount();
    source.format = m_ImageData->GetFormat();
    source.mipCount = m_ImageData->GetMipCount();
    return DecompressLevelPixels32(source, mip, output, capacity);
}
