#pragma once

// CPU images: ImageReference is a view on pixel memory someone else owns,
// Image the same view over memory it owns. A view holds its data pointer only
// for a valid shape (width and height above 0) of an image format (see
// IsImageFormat); every operation does nothing on a view without data.
// Rows run bottom first, as textures store them.

#include <cstdint>

#include "Runtime/GfxDevice/TextureFormat.h"

class ImageReference
{
public:
    ImageReference() = default;
    ImageReference(int width, int height, int rowBytes, TextureFormat format, void* data);

    TextureFormat GetFormat() const { return m_Format; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetRowBytes() const { return m_RowBytes; }
    uint8_t* GetImageData() const { return m_Data; }
    uint8_t* GetRowPtr(int y) const { return m_Data + intptr_t(y) * m_RowBytes; }
    bool HasData() const { return m_Data != nullptr; }

    // The sub-view of the rectangle, clamped to the view; a view without data
    // gives an empty view of the same format.
    ImageReference ClipImage(int x, int y, int width, int height) const;

    // Writes the colour (red, green, blue, alpha bytes) into every pixel: mask
    // bit 0 selects the colour channels, bit 1 alpha. Half and float images
    // are refused with an error.
    void ClearImage(const uint8_t color[4], int channelMask) const;
    // Mirrors the rows in place.
    void FlipImageY() const;

protected:
    TextureFormat m_Format = kTexFormatNone;
    int m_Width = 0;
    int m_Height = 0;
    int m_RowBytes = 0;
    uint8_t* m_Data = nullptr;
};

// A tightly packed image over a block of its own (label "NewDelete", 16 spare
// zeroed bytes after the last row); the pixels start uninitialised.
class Image : public ImageReference
{
public:
    Image() = default;
    Image(int width, int height, TextureFormat format);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Takes the new shape; the block is kept when it is as large (exactly as
    // large when shrink is set), else replaced without keeping the pixels.
    void ReformatImage(int width, int height, TextureFormat format, bool shrink);
    // Reformats to the source's shape and copies its pixels in.
    void AssignImage(const ImageReference& source, bool shrink);

private:
    void Allocate();
    void Release();
};
