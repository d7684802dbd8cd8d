#pragma once

// The decode vector shaders use to read HDR-encoded textures, by the
// texture's lightmap encoding.

#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/Vector4.h"

// decodeSRGB: the texture's colour-space value while the engine renders in
// linear colour space, else 0.
Vector4f GetTextureDecodeValues(int lightmapFormat, bool decodeSRGB);
// The same scaled by an intensity, taken to linear space where the encoding
// or the active colour space asks for it.
Vector4f GetTextureDecodeValuesWithIntensity(int lightmapFormat, bool decodeSRGB, ColorSpace activeColorSpace,
                                             float intensity);
