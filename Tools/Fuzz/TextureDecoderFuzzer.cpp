// Feeds random blocks of random sizes to every software decoder, to the
// rectangle reads over them and to the device-format conversion: each must
// decode or refuse, never read or write outside its buffers. The first bytes
// pick the format and the sides; the rest are the blocks, zero-padded to the
// size the format needs.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Graphics/Image/GfxFormatConvertImages.h"
#include "Runtime/Graphics/Image/ImagePixels.h"
#include "Runtime/Graphics/Image/ImageSizes.h"
#include "Runtime/Graphics/Image/TextureDecompression.h"
#include "Tools/Fuzz/FuzzSupport.h"

namespace
{
constexpr TextureFormat kFormats[] = {10, 11, 12, 26, 27, 30, 31, 32, 33, 34, 41, 43, 45, 46, 47,
                                      48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 24, 25, 35};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool initialized = (InitializeQuietRuntime(), true);
    (void)initialized;
    if (size < 6)
        return 0;
    const TextureFormat format = kFormats[data[0] % (sizeof(kFormats) / sizeof(kFormats[0]))];
    const int width = 1 + data[1] % 70, height = 1 + data[2] % 70;
    const int pitch = width + data[3] % 5, rows = height + data[4] % 5;
    const uint8_t* payload = data + 6;
    const size_t payloadSize = size - 6;

    const size_t needed = size_t(CalculateImageSize(width, height, format));
    std::vector<uint8_t> blocks(std::max(needed, payloadSize));
    std::memcpy(blocks.data(), payload, payloadSize);
    // An exact-size destination, so that any overrun is seen.
    std::vector<uint8_t> rgba(size_t(pitch) * size_t(rows) * 4);
    DecompressTextureImage(format, kTexFormatRGBA32, width, height, blocks.data(), pitch, rows, rgba.data());

    const TextureImagePixels image = {blocks.data(), width, height, format};
    const int x = data[5] % width, y = data[3] % height;
    std::vector<ColorRGBA32> colors(size_t(width - x) * size_t(height - y));
    ReadImagePixels32(image, x, y, width - x, height - y, colors.data());
    SampleImageBilinear(image, data[4] & 1, data[4] & 2, float(data[5]) / 97.0f, float(data[1]) / 89.0f);

    const GfxFormat gfxFormat = TextureFormatToGfxFormat(format, false);
    const GfxFormat fallback = GetGfxFormatDesc(gfxFormat).fallbackFormat;
    if (fallback != kGfxFormatNone)
    {
        std::vector<uint8_t> converted(size_t(GfxFormatImageSize(width, height, fallback)));
        GfxFormatConvertImagesPacked(gfxFormat, blocks.data(), fallback, converted.data(), width, height, 1);
    }
    return 0;
}
