#pragma once

// Software decompression of compressed texture images into 8-bit RGBA
// (RGBA32 layout, rows of destinationPitch x 4 bytes), the decompression
// warnings, and extraction of one image of a texture into an image view.

#include <cstdint>

#include "Runtime/Core/Allocator/MemoryLabels.h"
#include "Runtime/Graphics/Image/ImageBlit.h"
#include "Runtime/GfxDevice/TextureFormat.h"

// The console line printed when a texture of the format is decompressed for upload.
void WarnTextureFormatDecompressed(TextureFormat format);

// Decodes width x height texels of one image of srcFormat into dst, which
// holds destinationRows rows of destinationPitch texels (both at least the
// image size). Decodes ETC, ETC2, EAC (unsigned), DXT1/3/5, BC4, BC5, PVRTC
// and ASTC; any other format writes nothing and gives false, as do PVRTC
// sides that are not powers of two. dstFormat is not used: every decoder
// writes RGBA32.
bool DecompressTextureImage(TextureFormat srcFormat, TextureFormat dstFormat, int width, int height,
                            const uint8_t* src, int destinationPitch, int destinationRows, uint8_t* dst);

// The CPU image of a texture: imageCount images (faces or slices) of
// imageSize bytes, each a mip chain of mipCount levels below width x height.
struct TextureImageSource
{
    const uint8_t* bytes = nullptr;
    uint64_t imageSize = 0;
    int width = 0;
    int height = 0;
    int imageCount = 0;
    TextureFormat format = kTexFormatNone;
    int mipCount = 0;
};

// Decrunched image data, owned (label TempAlloc unless given another).
class DecrunchedTextureImage
{
public:
    DecrunchedTextureImage() = default;
    ~DecrunchedTextureImage();
    DecrunchedTextureImage(const DecrunchedTextureImage&) = delete;
    DecrunchedTextureImage& operator=(const DecrunchedTextureImage&) = delete;

    // Takes the buffer (allocated with the label) in place of the one held.
    void Assign(const TextureImageSource& source, uint8_t* buffer, MemLabelId label);
    const TextureImageSource& GetSource() const { return m_Source; }

private:
    TextureImageSource m_Source;
    uint8_t* m_Buffer = nullptr;
    MemLabelId m_Label = kMemTempAlloc;
};

// Transcodes crunched image data into the holder; "Decrunching failed." on failure.
bool DecrunchTextureImageData(DecrunchedTextureImage& holder, const TextureImageSource& source);

// Copies image imageIndex of the source into the destination view: undoes
// the crunch layer, picks the mip level nearest the destination size when
// matchMipToDestination is set (else level 0), decompresses, then scales onto
// the whole destination (blitMode other than Copy) or copies the level and
// repeats its last column and row into the rest. False leaves the
// destination untouched.
bool ExtractTextureImage(const TextureImageSource& source, const ImageReference& destination, ImageBlitMode blitMode,
                         bool matchMipToDestination, int imageIndex);
