/*
 * Parses colours from text, derives them from a temperature and converts channel values between
 * gamma and linear. ParseHtmlColor branches on the first character: without '#' it walks
 * kNamedColors through EqualsIgnoringCase, with it the digits are decoded into four bytes. The
 * result replaces the opaque white default only once the whole text is accepted.
 */
#include "Runtime/Math/ColorUtility.h"

#include <cmath>

#include "Runtime/Utilities/HexString.h"
#include "Runtime/Utilities/StringComparison.h"

namespace
{
struct NamedColor
{
    const char* name;
    ColorRGBA32 color;
};

// In search order.
const NamedColor kNamedColors[] = {
    {"red", ColorRGBA32(255, 0, 0, 255)},
    {"cyan", ColorRGBA32(0, 255, 255, 255)},
    {"blue", ColorRGBA32(0, 0, 255, 255)},
    {"darkblue", ColorRGBA32(0, 0, 160, 255)},
    {"lightblue", ColorRGBA32(173, 216, 230, 255)},
    {"purple", ColorRGBA32(128, 0, 128, 255)},
    {"yellow", ColorRGBA32(255, 255, 0, 255)},
    {"lime", ColorRGBA32(0, 255, 0, 255)},
    {"fuchsia", ColorRGBA32(255, 0, 255, 255)},
    {"white", ColorRGBA32(255, 255, 255, 255)},
    {"silver", ColorRGBA32(192, 192, 192, 255)},
    {"grey", ColorRGBA32(128, 128, 128, 255)},
    {"black", ColorRGBA32(0, 0, 0, 255)},
    {"orange", ColorRGBA32(255, 165, 0, 255)},
    {"brown", ColorRGBA32(165, 42, 42, 255)},
    {"maroon", ColorRGBA32(128, 0, 0, 255)},
    {"green", ColorRGBA32(0, 128, 0, 255)},
    {"olive", ColorRGBA32(128, 128, 0, 255)},
    {"navy", ColorRGBA32(0, 0, 128, 255)},
    {"teal", ColorRGBA32(0, 128, 128, 255)},
    {"aqua", ColorRGBA32(0, 255, 255, 255)},
    {"magenta", ColorRGBA32(255, 0, 255, 255)},
};

// Only text is lowered, so the names in the table must be lower case. text needs no terminator;
// the loop stops at the end of a shorter name, and the final test rejects a mere prefix: "re"
// leaves name[2] at 'd'.
bool EqualsIgnoringCase(const char* text, size_t length, const char* name)
{
    for (size_t i = 0; i < length; ++i)
    {
        if (name[i] == '\0' || ToLowerASCII(text[i]) != name[i])
            return false;
    }
    return name[length] == '\0';
}

}

ColorRGBAf ColorTemperatureToRGB(float kelvin)
{
    // 6500 becomes 6.5. NaN fails both comparisons and counts as 40000.
    const float t = kelvin < 1000.0f ? 1.0f : (kelvin < 40000.0f ? kelvin : 40000.0f) / 1000.0f;
    const float t2 = t * t;

    // Rational fits of the black-body curve per channel, t in thousands of kelvin.
    float red;
    float green;
    float blue;
    // Below the split red is saturated, above it blue is. The fits in the else branch have
    // denominators that reach zero near t = 3.5 and 2.7, so they must not be used for low
    // temperatures.
    if (t < 6.57f)
    {
        red = 1.0f;
        green = (111.543f * t2 + 414.271f * t - 399.809f) / (84.7356f * t2 + 164.143f * t + 2779.24f);
    }
    else
    {
        red = (0.000633715f * t2 + 0.216422f * t + 1.35651f) / (0.918711f * t - 3.24223f);
        green = (0.689955f * t2 + 734.616f * t + 1370.38f) / (1699.87f * t - 4625.69f);
    }
    if (t > 6.57f)
        blue = 1.0f;
    else
        blue = (183.62f * t2 - 523.53f * t + 348.963f) / (78.8614f * t2 - 214.52f * t + 2848.82f);
    // The fits can leave the unit range: at t = 1.5 the blue numerator is about -23, which the
    // clamp turns into 0.
    return ColorRGBAf(Clamp01(red), Clamp01(green), Clamp01(blue), 1.0f);
}

bool ParseHtmlColor(const char* text, size_t length, ColorRGBA32& out)
{
    out = ColorRGBA32(255, 255, 255, 255);
    if (text == nullptr || length == 0)
        return false;

    if (text[0] != '#')
    {
        for (const NamedColor& named : kNamedColors)
        {
            if (EqualsIgnoringCase(text, length, named.name))
            {
                out = named.color;
                return true;
            }
        }
        return false;
    }

    // '#' and eight digits; a longer text would overrun digits below.
    const size_t kMaxLength = 9;
    if (length > kMaxLength)
        return false;
    int digits[8];
    // A lone '#' gives zero digits and ends in the last rejection below.
    const size_t digitCount = length - 1;
    for (size_t i = 0; i < digitCount; ++i)
    {
        digits[i] = HexDigitValue(text[i + 1]);
        if (digits[i] < 0)
            return false;
    }

    // Short forms stand for each digit doubled.
    int bytes[4] = {255, 255, 255, 255};
    // 17 * d is 16 * d + d, so 8 becomes 0x88 = 136. Forms without alpha digits leave bytes[3] at
    // 255.
    if (digitCount == 3 || digitCount == 4)
    {
        for (size_t i = 0; i < digitCount; ++i)
            bytes[i] = digits[i] * 17;
    }
    else if (digitCount == 6 || digitCount == 8)
    {
        for (size_t i = 0; i < digitCount / 2; ++i)
            bytes[i] = digits[2 * i] * 16 + digits[2 * i + 1];
    }
    else
    {
        return false;
    }
    out = ColorRGBA32(static_cast<uint8_t>(bytes[0]), static_cast<uint8_t>(bytes[1]),
                      static_cast<uint8_t>(bytes[2]), static_cast<uint8_t>(bytes[3]));
    return true;
}

float GammaToLinearSpace(float value)
{
    if (value <= 0.04045f)
        return value / 12.92f;
    if (value < 1.0f)
        return std::pow((value + 0.055f) / 1.055f, 2.4f);
    if (value == 1.0f)
        return 1.0f;
    return std::pow(value, 2.2f);
}

// Negative input becomes 0, while GammaToLinearSpace keeps its sign, so negatives do not survive a
// round trip.
float LinearToGammaSpace(float value)
{
    if (value <= 0.0f)
        return 0.0f;
    if (value <= 0.0031308f)
        return value * 12.92f;
    if (value < 1.0f)
        return 1.055f * std::pow(value, 0.4166667f) - 0.055f;
    if (value == 1.0f)
        return 1.0f;
    return std::pow(value, 0.45454547f);
}
