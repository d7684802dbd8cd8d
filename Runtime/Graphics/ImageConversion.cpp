/*
 * Moves pixels between image files in memory and a Texture2D. Loading picks a decoder by the first
 * byte, lets TryDecode size the texture and decode straight into its pixels, and falls back to a
 * built-in 8 x 8 picture when that fails, before the texture is updated. Encoding goes the other
 * way: the top level is converted to RGB24 or RGBA32 if needed, and WritePNG streams it through
 * libpng callbacks into an ImageOutputBuffer. Both directions flip rows, since textures keep the
 * bottom row first and the files the top row.
 */
#include "Runtime/Graphics/ImageConversion.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include <png.h>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/Image/ImageBlit.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/ImageDecoders.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Graphics/TextureImageData.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
constexpr uint8_t W[3] = {255, 255, 255};
constexpr uint8_t R[3] = {255, 0, 0};

constexpr int kPlaceholderSide = 8;

// One placeholder row from its text: 'R' red, '.' white.
constexpr void FillRow(uint8_t* row, const char* pattern)
{
    // The pattern must hold at least 8 characters. In "...RR..." the character at x = 3 sets bytes
    // 9 to 11 to 255, 0, 0.
    for (int x = 0; x < kPlaceholderSide; ++x)
        for (int channel = 0; channel < 3; ++channel)
            row[x * 3 + channel] = pattern[x] == 'R' ? R[channel] : W[channel];
}

// Built at compile time. The rows are listed bottom first, so the mark stands upside down in the
// text, its dot on top.
struct Placeholder
{
    uint8_t pixels[8 * 8 * 3] = {};
    constexpr Placeholder()
    {
        const char* rows[kPlaceholderSide] = {"...RR...", "...RR...", "........", "...RR...",
                                              "....RR..", ".RR..RR.", ".RR..RR.", "..RRRR.."};
        for (int y = 0; y < kPlaceholderSide; ++y)
            FillRow(pixels + y * kPlaceholderSide * 3, rows[y]);
    }
};
constexpr Placeholder kPlaceholder;

// One decoding attempt into the texture at the wanted format.
bool TryDecode(Texture2D& texture, ImageDecoder& decoder, const uint8_t* data, size_t length, TextureFormat wanted)
{
    // The decoder keeps a pointer to this local stream, so it must not read again once this
    // function has returned.
    ImageDecoderMemoryStream stream{data, length};
    // Parses the header at once, which is why the size can be asked for before anything is
    // decoded.
    decoder.SetReader(&stream, &ImageDecoderMemoryStream::Read);
    if (decoder.HasError())
        return false;
    const int width = int(decoder.GetWidth());
    const int height = int(decoder.GetHeight());
    // Mipmaps survive a re-creation if the texture was created with them or has them now.
    const bool mips = (texture.GetCreationFlags() & Texture2D::kMipMaps) != 0 || texture.HasMipMap();
    const TextureImageData* image = texture.GetImageData();
    const bool reusable = image != nullptr && texture.GetDataWidth() == width && texture.GetDataHeight() == height &&
                          image->GetFormat() == wanted;
    if (!reusable)
    {
        // Filling the new pixels would be wasted work, as the decoder writes them next.
        const uint32_t flags = (mips ? uint32_t(Texture2D::kMipMaps) : 0u) | Texture2D::kDontFillPixels;
        if (!texture.InitTexture(width, height, wanted, flags, 1, -1, 0, kTexDim2D))
            return false;
    }
    TextureImageData* pixels = texture.GetUnsharedImageData();
    ImageReference view;
    if (pixels == nullptr || !pixels->GetImageReference(view, 0, 0))
        return false;
    // Decodes in place, flipped to bottom row first. A failure here can leave the texture resized
    // and partly written, which the caller covers with the placeholder.
    decoder.Decode(view.GetImageData(), view.GetRowBytes(), true, view.GetFormat());
    return !decoder.HasError();
}

void WritePngBytes(png_structp png, png_bytep bytes, size_t count)
{
    static_cast<ImageOutputBuffer*>(png_get_io_ptr(png))->Append(bytes, count);
}

// Memory needs no flushing, but passing null would make libpng use its default, which treats the
// io pointer as a FILE.
void FlushPng(png_structp) {}
} // namespace

const uint8_t* GetImagePlaceholderPixels()
{
    return kPlaceholder.pixels;
}

// With 4000 bytes held in a capacity of 4096, adding 200 reserves max(4200, 6144) = 6144. Growing
// by half keeps many small appends from reallocating each time.
void ImageOutputBuffer::Append(const void* bytes, size_t count)
{
    const size_t length = m_Bytes.size();
    if (length + count > m_Bytes.capacity())
        m_Bytes.reserve(std::max(length + count, m_Bytes.capacity() + m_Bytes.capacity() / 2));
    m_Bytes.resize_uninitialized(length + count);
    if (count != 0)
        std::memcpy(m_Bytes.data() + length, bytes, count);
}

bool LoadImageIntoTexture(Texture2D& texture, const uint8_t* data, size_t length, bool markNonReadable)
{
    texture.GetUnsharedImageData();
    bool decoded = false;
    if (data != nullptr && length > 0)
    {
        // The first byte only selects the decoder; the library checks the rest, and the other
        // decoder is not tried after a failure.
        if (data[0] == 0xFF)
        {
            JpegDecoder jpeg;
            decoded = TryDecode(texture, jpeg, data, length, kTexFormatRGB24);
        }
        else if (data[0] == 0x89)
        {
            PngDecoder png;
            decoded = TryDecode(texture, png, data, length, kTexFormatARGB32);
        }
    }
    if (!decoded)
    {
        if (!texture.InitTexture(kPlaceholderSide, kPlaceholderSide, kTexFormatRGB24, 0, 1, -1, 0, kTexDim2D))
            return false;
        TextureImageData* pixels = texture.GetUnsharedImageData();
        if (pixels == nullptr || !pixels->HasBytes())
            return false;
        // Relies on 8 x 8 RGB24 rows lying back to back, 24 bytes each, in the same bottom-first
        // order.
        std::memcpy(pixels->GetBytes(), kPlaceholder.pixels, sizeof(kPlaceholder.pixels));
    }
    // Marked before the update, so UpdateImageData already runs on a texture flagged as
    // non-readable.
    if (markNonReadable)
        texture.MarkNonReadable();
    texture.UpdateImageData();
    return true;
}

// The caller must pass rows of at least width x 3 or width x 4 bytes, which is not checked. On
// failure the bytes appended so far stay in the output.
bool WritePNG(const uint8_t* pixels, int width, int height, int rowBytes, TextureFormat format,
              ImageOutputBuffer& output)
{
    if (pixels == nullptr || width <= 0 || height <= 0 ||
        (format != kTexFormatRGB24 && format != kTexFormatRGBA32))
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // A libpng error in any later call jumps back here and takes the failure branch. The null test
    // comes first because the jump buffer lives inside the png structure.
    if (info == nullptr || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, &output, &WritePngBytes, &FlushPng);
    // Level 1 is zlib's fastest setting; it affects the file size, never the pixels.
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 format == kTexFormatRGB24 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Stored bottom-up, written top-down.
    for (int row = height - 1; row >= 0; --row)
        png_write_row(png, pixels + size_t(row) * size_t(rowBytes));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool EncodeTextureToPNG(Texture2D& texture, ImageOutputBuffer& output)
{
    const TextureFormat format = texture.GetTextureFormat();
    if (TextureFormatIsCompressed(format))
    {
        ErrorStringWithInstanceID(
            "Unsupported texture format - Texture2D::EncodeTo functions do not support compressed texture formats.",
            texture.GetInstanceID());
        return false;
    }
    TextureImageData* pixels = texture.GetUnsharedImageData();
    ImageReference view;
    if (pixels == nullptr || !pixels->GetImageReference(view, 0, 0))
    {
        ErrorStringWithInstanceID("Unable to retrieve image reference", texture.GetInstanceID());
        return false;
    }
    const TextureFormat target = TextureFormatHasAlpha(format) ? kTexFormatRGBA32 : kTexFormatRGB24;
    Image converted;
    // A view already in the target format is written directly, using its own row stride. Others,
    // such as ARGB32, are converted first.
    if (view.GetFormat() != target)
    {
        converted.ReformatImage(view.GetWidth(), view.GetHeight(), target, true);
        BlitImage(converted, view, kImageBlitCopy);
        // The view now points into converted, which is declared outside this block so that its
        // pixels last until the file is written.
        view = converted;
    }
    // Reserves without clearing: a buffer that already holds bytes gets the file appended after
    // them.
    output.Reserve(4096);
    // A file cut short by an error counts as a failure too.
    if (!WritePNG(view.GetImageData(), view.GetWidth(), view.GetHeight(), view.GetRowBytes(), target, output) ||
        output.GetBytes().empty())
    {
        ErrorStringWithInstanceID(FormatString("Failed to encode to %s", "PNG"), texture.GetInstanceID());
        return false;
    }
    return true;
}
