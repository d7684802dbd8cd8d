/*
 * Maps a lightmap format number to a four-component decode vector, either plain or with an
 * intensity multiplied into the first component; numbers without a case get the neutral (1, 1, 0,
 * 0).
 */
#include "Runtime/Graphics/Image/TextureDecodeValues.h"

#include "Runtime/Math/ColorUtility.h"

namespace
{
// 5 and 2 to the power 2.2.
constexpr float kFivePow22 = 34.493244f;
constexpr float kTwoPow22 = 4.594794f;
} // namespace

Vector4f GetTextureDecodeValues(int lightmapFormat, bool decodeSRGB)
{
    switch (lightmapFormat)
    {
        case 2:
        case 5:
        case 9: return decodeSRGB ? Vector4f(kFivePow22, 2.2f, 0, 1) : Vector4f(5, 1, 0, 1);
        case 1:
        case 7: return decodeSRGB ? Vector4f(kTwoPow22, 1, 0, 0) : Vector4f(2, 1, 0, 0);
        case 4: return Vector4f(2, 1, -1, 0);
        default: return Vector4f(1, 1, 0, 0);
    }
}

Vector4f GetTextureDecodeValuesWithIntensity(int lightmapFormat, bool decodeSRGB, ColorSpace activeColorSpace,
                                             float intensity)
{
    const bool linear = activeColorSpace == kLinearColorSpace;
    switch (lightmapFormat)
    {
        case 0: return Vector4f(linear ? GammaToLinearSpace(intensity) : intensity, 1, 0, 0);
        case 1:
        // The doubled intensity is converted as a whole, and the active colour space is not
        // consulted.
        case 7: return Vector4f(decodeSRGB ? GammaToLinearSpace(2 * intensity) : 2 * intensity, 1, 0, 0);
        case 2:
        case 5:
        case 9:
            // Here decodeSRGB alone forces the conversion to linear; the active colour space
            // matters only in the return below.
            if (decodeSRGB)
                return Vector4f(GammaToLinearSpace(intensity) * kFivePow22, 2.2f, 0, 1);
            return Vector4f(5 * (linear ? GammaToLinearSpace(intensity) : intensity), 1, 0, 1);
        // Ignores the intensity, matching the plain function.
        case 4: return Vector4f(2, 1, -1, 0);
        default: return Vector4f(1, 1, 0, 0);
    }
}
