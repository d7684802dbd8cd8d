#pragma once

#include <cstddef>
#include <cstring>

#include "Runtime/Math/Color.h"

// The sRGB curve from gamma to linear values: t / 12.92 up to 0.04045, the
// 2.4 power segment below 1, exactly 1 at 1, and t^2.2 above it.
float GammaToLinearSpace(float value);
// Its inverse: 0 at or below 0, t * 12.92 up to 0.0031308, the 1/2.4 power
// segment below 1, exactly 1 at 1, and t^(1/2.2) above it.
float LinearToGammaSpace(float value);

// The colour of a black body at the temperature (kelvin, 1000 to 40000; lower
// values count as 1000, higher as 40000), opaque.
ColorRGBAf ColorTemperatureToRGB(float kelvin);

// Parses a colour name ("red", "lightblue", ... compared without regard to
// case) or "#" followed by 3, 4, 6 or 8 hexadecimal digits (RGB, RGBA,
// RRGGBB, RRGGBBAA). out is opaque white unless a colour was parsed.
bool ParseHtmlColor(const char* text, size_t length, ColorRGBA32& out);
inline bool ParseHtmlColor(const char* text, ColorRGBA32& out)
{
    return ParseHtmlColor(text, text != nullptr ? std::strlen(text) : 0, out);
}
