/*
 * Turns a texture into tightly packed RGBA bytes for a procedural graph's image input. The pixels
 * are extracted at the texture's data size into the image's own buffer, unpacked if they are a
 * normal map, and flipped vertically, all in place. When extraction is impossible the buffer is
 * overwritten with opaque red, so the caller gets a filled image either way.
 */
#include "Runtime/Shaders/Procedural/ProceduralInputImage.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/Image/ImageBlit.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// The usage of a normal map kept as x in alpha and y in green.
constexpr int kNormalMapUsage = 3;

void FillOpaqueRed(ProceduralInputImage& image, int width, int height)
{
    // Clamping to 1 keeps the buffer from being empty; the resize leaves its bytes uninitialized,
    // so the loop has to write all four channels.
    image.width = std::max(width, 1);
    image.height = std::max(height, 1);
    image.pixels.resize_uninitialized(size_t(image.width) * size_t(image.height) * 4);
    for (size_t i = 0; i < image.pixels.size(); i += 4)
    {
        image.pixels[i] = 255;
        image.pixels[i + 1] = 0;
        image.pixels[i + 2] = 0;
        image.pixels[i + 3] = 255;
    }
}
}

void UnpackNormalMapImage(uint8_t* pixels, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        uint8_t* pixel = pixels + i * 4;
        // Maps a byte from 0..255 to -1..1. With alpha and green both 128, x and y are about
        // 0.004, z is about 0.99998, and blue becomes 254 because the conversion truncates.
        const float x = 2.0f * float(pixel[3]) / 255.0f - 1.0f;
        const float y = 2.0f * float(pixel[1]) / 255.0f - 1.0f;
        // Rounding can put (x, y) just outside the unit circle: z is 0 there.
        const float z = std::sqrt(std::max(1.0f - x * x - y * y, 0.0f));
        // Red must take x from alpha before alpha is overwritten with 255.
        pixel[0] = pixel[3];
        pixel[2] = uint8_t(std::min(255.0f, 255.0f * z));
        pixel[3] = 255;
    }
}

void UnpackNormalMapImage(const ImageReference& image)
{
    for (int y = 0; y < image.GetHeight(); ++y)
        UnpackNormalMapImage(image.GetRowPtr(y), size_t(image.GetWidth()));
}

bool DecodeTextureForImageInput(Texture* texture, const char* materialName, ProceduralInputImage& image)
{
    if (texture == nullptr)
    {
        FillOpaqueRed(image, 1, 1);
        return false;
    }
    const int width = std::max(texture->GetDataWidth(), 1);
    const int height = std::max(texture->GetDataHeight(), 1);
    const auto* texture2D = dynamic_cast<const Texture2D*>(texture);
    // Only a Texture2D can be found to lack its pixels here; another texture class goes straight
    // to extraction. The result also selects which error is logged below.
    const bool keepsPixels = texture2D == nullptr || texture2D->GetImageData() != nullptr;
    image.width = width;
    image.height = height;
    image.pixels.resize_uninitialized(size_t(width) * size_t(height) * 4);
    const ImageReference target(width, height, width * 4, kTexFormatRGBA32, image.pixels.data());
    if (keepsPixels && texture->ExtractImage(target, kImageBlitBilinearScale, false, 0))
    {
        if (texture->GetUsageMode() == kNormalMapUsage)
            UnpackNormalMapImage(target);
        // Textures keep their bottom row first.
        target.FlipImageY();
        return true;
    }
    ErrorStringWithInstanceID(
        FormatString(keepsPixels ? "ProceduralMaterial(%s): Texture input is compressed in undecompressable format, "
                                   "you should switch it to RAW, then reimport the material"
                                 : "ProceduralMaterial(%s): Unexpected error (Texture input is not in RAM), try a "
                                   "reimport",
                     materialName)
            .c_str(),
        texture->GetInstanceID());
    FillOpaqueRed(image, width, height);
    return false;
}
