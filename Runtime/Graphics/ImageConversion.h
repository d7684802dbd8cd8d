#pragma once

// PNG and JPEG files in memory into a Texture2D's pixels, and a readable
// Texture2D into a PNG file.

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/GfxDevice/TextureFormat.h"

class Texture2D;

// The bytes of an encoded file; appending grows the capacity to
// max(length + n, capacity x 1.5) when it is too small.
class ImageOutputBuffer
{
public:
    explicit ImageOutputBuffer(MemLabelId label) : m_Bytes(label) {}
    void Reserve(size_t capacity) { m_Bytes.reserve(capacity); }
    void Append(const void* bytes, size_t count);
    const dynamic_array<uint8_t>& GetBytes() const { return m_Bytes; }

private:
    dynamic_array<uint8_t> m_Bytes;
};

// Decodes a JPEG (first byte 0xFF, into RGB24) or a PNG (first byte 0x89,
// into ARGB32) into the texture, re-creating it when its size or format
// differ; anything else becomes the 8 x 8 placeholder. Then rebuilds the mips
// and uploads. A texture wanting compression is loaded uncompressed. False
// only when the texture cannot be re-created.
bool LoadImageIntoTexture(Texture2D& texture, const uint8_t* data, size_t length, bool markNonReadable);

// Image 0, level 0 as an 8-bit RGB or RGBA PNG; false (logged) for
// compressed textures, a texture without pixels or a failed encoding.
bool EncodeTextureToPNG(Texture2D& texture, ImageOutputBuffer& output);

// Rows are stored bottom-up and written top-down; format 3 (RGB24) or 4 (RGBA32).
bool WritePNG(const uint8_t* pixels, int width, int height, int rowBytes, TextureFormat format,
              ImageOutputBuffer& output);

// The placeholder of undecodable data: a red question mark on white, 8 x 8
// RGB24 (192 bytes), bottom row first.
const uint8_t* GetImagePlaceholderPixels();
