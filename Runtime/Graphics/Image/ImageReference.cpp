/*
 * Views a rectangle of pixel rows through a pointer, a row pitch and a format, and adds an owning
 * kind that allocates and frees its block. The constructor drops the pointer for an invalid shape,
 * so later operations test m_Data alone. Clipping makes another view on the same memory, while
 * clearing and flipping write through the pointer. Reshaping an owned image first decides whether
 * the old block still fits and otherwise runs Release before Allocate.
 */
#include "Runtime/Graphics/Image/ImageReference.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/Image/ImageBlit.h"
#include "Runtime/Graphics/Image/PixelLayout.h"

namespace
{
constexpr size_t kSpareBytes = 16;

bool IsValidShape(int width, int height, TextureFormat format)
{
    return width > 0 && height > 0 && IsImageFormat(format);
}

// Keeps the top bits of the byte and moves them to the field's place: 200 in a 5-bit field becomes
// 200 >> 3 = 25, then shifted. Fields may be at most 8 bits wide, or the shift count turns
// negative.
uint32_t ChannelValue(const ChannelField& field, uint8_t byte)
{
    return field.bits == 0 ? 0 : uint32_t(byte >> (8 - field.bits)) << field.shift;
}
} // namespace

ImageReference::ImageReference(int width, int height, int rowBytes, TextureFormat format, void* data)
    : m_Format(format), m_Width(width), m_Height(height), m_RowBytes(rowBytes)
{
    if (data != nullptr && IsValidShape(width, height, format))
        m_Data = static_cast<uint8_t*>(data);
}

ImageReference ImageReference::ClipImage(int x, int y, int width, int height) const
{
    if (m_Data == nullptr)
        return ImageReference(0, 0, 0, m_Format, nullptr);
    x = std::clamp(x, 0, m_Width);
    y = std::clamp(y, 0, m_Height);
    // The sum is taken in 64 bits so a huge width cannot overflow. In a view 10 wide, x = 8 and
    // width = 5 give min(13, 10) - 8 = 2; a negative width ends at 0.
    const int clippedWidth = std::max(int(std::min<int64_t>(int64_t(x) + width, m_Width) - x), 0);
    const int clippedHeight = std::max(int(std::min<int64_t>(int64_t(y) + height, m_Height) - y), 0);
    // The parent's row pitch is kept, so GetRowPtr on the clip still steps through the parent's
    // rows. An empty clip loses its pointer in the constructor.
    return ImageReference(clippedWidth, clippedHeight, m_RowBytes, m_Format,
                          GetRowPtr(y) + intptr_t(x) * TextureFormatPixelBytes(m_Format));
}

void ImageReference::ClearImage(const uint8_t color[4], int channelMask) const
{
    if (m_Data == nullptr)
        return;
    // Float layouts use a field's shift as a component index, so the bit arithmetic below cannot
    // serve them.
    if (IsFloatImageFormat(m_Format))
    {
        ErrorString("Clearing float images not supported in player");
        return;
    }
    const PixelLayout& layout = GetPixelLayout(m_Format);
    uint32_t value = 0, selected = 0;
    if (channelMask & 1)
    {
        value |= ChannelValue(layout.red, color[0]) | ChannelValue(layout.green, color[1]) |
                 ChannelValue(layout.blue, color[2]);
        selected |= layout.red.mask | layout.green.mask | layout.blue.mask;
    }
    if (channelMask & 2)
    {
        value |= ChannelValue(layout.alpha, color[3]);
        selected |= layout.alpha.mask;
    }
    value &= selected;
    const int bytes = layout.bytesPerPixel;
    for (int y = 0; y < m_Height; ++y)
    {
        uint8_t* pixel = GetRowPtr(y);
        for (int x = 0; x < m_Width; ++x, pixel += bytes)
        {
            // Starts at 0 because a pixel may fill fewer than four bytes; the bits outside the
            // selected masks are written back as they were read.
            uint32_t word = 0;
            std::memcpy(&word, pixel, bytes);
            word = value | (word & ~selected);
            std::memcpy(pixel, &word, bytes);
        }
    }
}

void ImageReference::FlipImageY() const
{
    if (m_Data == nullptr)
        return;
    // Covers the pixels only, not the rest of the pitch, so flipping a clipped view leaves its
    // parent's neighbouring pixels alone.
    const size_t rowSize = size_t(m_Width) * TextureFormatPixelBytes(m_Format);
    for (int top = 0, bottom = m_Height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(GetRowPtr(top), GetRowPtr(top) + rowSize, GetRowPtr(bottom));
}

Image::Image(int width, int height, TextureFormat format)
{
    m_Format = format;
    m_Width = width;
    m_Height = height;
    m_RowBytes = GetRowBytesFromWidthAndFormat(width, format);
    Allocate();
}

Image::~Image()
{
    Release();
}

void Image::Allocate()
{
    if (!IsValidShape(m_Width, m_Height, m_Format))
        return;
    const size_t pixels = size_t(m_Height) * size_t(m_RowBytes);
    m_Data = static_cast<uint8_t*>(FENRA_MALLOC_ALIGNED(kMemNewDelete, pixels + kSpareBytes, 16));
    std::memset(m_Data + pixels, 0, kSpareBytes);
}

void Image::Release()
{
    // The pointer must be cleared after the free, since Allocate returns early for an invalid
    // shape and would otherwise leave it dangling.
    FENRA_FREE(kMemNewDelete, m_Data);
    m_Data = nullptr;
}

void Image::ReformatImage(int width, int height, TextureFormat format, bool shrink)
{
    // Must be computed before the fields change. At four bytes a pixel, going from 4 x 4 to 2 x 8
    // compares 64 + 4 with 64 + 4, so the block stays even with shrink set.
    const int64_t oldSize = int64_t(m_Height) * m_RowBytes + TextureFormatPixelBytes(m_Format);
    const int newRowBytes = GetRowBytesFromWidthAndFormat(width, format);
    const int64_t newSize = int64_t(height) * newRowBytes + TextureFormatPixelBytes(format);
    m_Format = format;
    m_Width = width;
    m_Height = height;
    m_RowBytes = newRowBytes;
    const bool keep = m_Data != nullptr && IsValidShape(width, height, format) &&
                      (oldSize == newSize || (!shrink && oldSize >= newSize));
    if (keep)
        return;
    Release();
    Allocate();
}

void Image::AssignImage(const ImageReference& source, bool shrink)
{
    // Reformatting could free the very pixels about to be copied.
    if (&source == this)
        return;
    ReformatImage(source.GetWidth(), source.GetHeight(), source.GetFormat(), shrink);
    if (HasData() && source.HasData())
        BlitImage(*this, source, kImageBlitCopy);
}
