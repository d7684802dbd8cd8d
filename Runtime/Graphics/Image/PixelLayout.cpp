/*
 * Maps a run-time format number to a constant pixel layout, and sorts format numbers into image
 * formats and their float subset. GetPixelLayout hands out references to objects built at compile
 * time, so a caller may keep one for the life of the program.
 */
#include "Runtime/Graphics/Image/PixelLayout.h"

namespace
{
template<TextureFormat format>
constexpr PixelLayout kLayout = PixelLayouts::Of(format);
}

const PixelLayout& GetPixelLayout(TextureFormat format)
{
    switch (format)
    {
        case 1: return kLayout<1>;
        case 2: return kLayout<2>;
        case 3: return kLayout<3>;
        case 5: return kLayout<5>;
        case 6: return kLayout<6>;
        case 7: return kLayout<7>;
        case 8: return kLayout<8>;
        case 13: return kLayout<13>;
        case 14: return kLayout<14>;
        case 15: return kLayout<15>;
        case 16: return kLayout<16>;
        case 17: return kLayout<17>;
        case 18: return kLayout<18>;
        case 19: return kLayout<19>;
        case 20: return kLayout<20>;
        case 21: return kLayout<21>;
        case 23: return kLayout<23>;
        case 62: return kLayout<62>;
        case 63: return kLayout<63>;
        case 1000: return kLayout<1000>;
        case 1002: return kLayout<1002>;
        // RGBA32 itself lands here, and so do 22 and numbers that are no image format, so this
        // lookup cannot tell whether a format is supported; IsImageFormat can.
        default: return kLayout<kTexFormatRGBA32>;
    }
}

bool IsImageFormat(TextureFormat format)
{
    return (format >= 1 && format <= 8) || (format >= 13 && format <= 23) || format == kTexFormatRG16 ||
           format == kTexFormatR8 || format == kTexFormatABGR32 || format == kTexFormatARGB1555;
}

bool IsFloatImageFormat(TextureFormat format)
{
    // The range test covers 15 to 20 and relies on those numbers staying adjacent.
    return format == kTexFormatARGBFloat || (format >= kTexFormatRHalf && format <= kTexFormatRGBAFloat) ||
           format == kTexFormatRGBFloat;
}
