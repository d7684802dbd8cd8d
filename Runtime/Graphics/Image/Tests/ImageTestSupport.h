/*
 * Converts single pixels to and from bytes by following tables of bit fields, so that tests have a
 * reference to compare image code with. A caller picks a Layout row, and the encode and decode
 * functions walk its channels through FieldOf in red, green, blue, alpha order. Integer pixels
 * pass through one 32-bit word, float pixels through one copy per component. PatternBytes supplies
 * repeatable input data.
 */
#pragma once

// Pixel references for the image tests, written from the channel layouts
// (integer words read little-endian; float formats by component index).

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Math/FloatToHalf.h"

namespace ImageTest
{
// Zero bits marks a channel the format lacks. In the float table a count of 1 only means present;
// the real width comes from Layout::half.
struct Field
{
    int bits = 0;
    int shift = 0; // component index for float formats
};

struct Layout
{
    TextureFormat format;
    int bytes;
    bool half; // float formats only
    Field alpha, red, green, blue;
};

// Each row lists alpha before the colours. In row 7, red is the top 5 bits of a 16-bit word, green
// the 6 bits from bit 5 and blue the low 5.
inline const Layout kIntegerLayouts[] = {
    {1, 1, false, {8, 0}, {}, {}, {}},
    {2, 2, false, {4, 12}, {4, 8}, {4, 4}, {4, 0}},
    {3, 3, false, {}, {8, 0}, {8, 8}, {8, 16}},
    {4, 4, false, {8, 24}, {8, 0}, {8, 8}, {8, 16}},
    {5, 4, false, {8, 0}, {8, 8}, {8, 16}, {8, 24}},
    {7, 2, false, {}, {5, 11}, {6, 5}, {5, 0}},
    {8, 3, false, {}, {8, 16}, {8, 8}, {8, 0}},
    {13, 2, false, {4, 0}, {4, 12}, {4, 8}, {4, 4}},
    {14, 4, false, {8, 24}, {8, 16}, {8, 8}, {8, 0}},
    {1000, 4, false, {8, 0}, {8, 24}, {8, 16}, {8, 8}},
    {1002, 2, false, {1, 15}, {5, 10}, {5, 5}, {5, 0}},
};

inline const Layout kFloatLayouts[] = {
    {6, 16, false, {1, 0}, {1, 1}, {1, 2}, {1, 3}},
    {15, 2, true, {}, {1, 0}, {}, {}},
    {16, 4, true, {}, {1, 0}, {1, 1}, {}},
    {17, 8, true, {1, 3}, {1, 0}, {1, 1}, {1, 2}},
    {18, 4, false, {}, {1, 0}, {}, {}},
    {19, 8, false, {}, {1, 0}, {1, 1}, {}},
    {20, 16, false, {1, 3}, {1, 0}, {1, 1}, {1, 2}},
    {23, 12, false, {}, {1, 0}, {1, 1}, {1, 2}},
};

// Red, green, blue, alpha.
struct Bytes
{
    uint8_t c[4];
};
struct Floats
{
    float c[4];
};

inline const Field& FieldOf(const Layout& layout, int channel)
{
    const Field* fields[] = {&layout.red, &layout.green, &layout.blue, &layout.alpha};
    return *fields[channel];
}

// An n-bit value widened to 8 bits by repeating its bit pattern.
inline uint8_t Widen(uint32_t value, int bits)
{
    uint32_t pattern = value;
    int total = bits;
    // The 5-bit value 10110 becomes 1011010110 after one pass, and dropping the two lowest bits
    // gives 10110101. bits must be at least 1, or total would never grow.
    while (total < 8)
    {
        pattern = (pattern << bits) | value;
        total += bits;
    }
    return uint8_t(pattern >> (total - 8));
}

inline Bytes DecodeInteger(const Layout& layout, const uint8_t* pixel)
{
    // Starts at zero because formats under 4 bytes fill only the low end of the word.
    uint32_t word = 0;
    std::memcpy(&word, pixel, layout.bytes);
    Bytes result;
    for (int channel = 0; channel < 4; ++channel)
    {
        const Field& field = FieldOf(layout, channel);
        if (field.bits == 0)
            result.c[channel] = channel == 3 ? 255 : 0;
        else
            result.c[channel] = Widen((word >> field.shift) & ((1u << field.bits) - 1), field.bits);
    }
    return result;
}

inline std::vector<uint8_t> EncodeInteger(const Layout& layout, const Bytes& value)
{
    uint32_t word = 0;
    for (int channel = 0; channel < 4; ++channel)
    {
        const Field& field = FieldOf(layout, channel);
        // Keeps the top bits without rounding: 0x8F in a 4-bit field is stored as 8 and decodes to
        // 0x88.
        if (field.bits != 0)
            word |= uint32_t(value.c[channel] >> (8 - field.bits)) << field.shift;
    }
    std::vector<uint8_t> bytes(layout.bytes);
    std::memcpy(bytes.data(), &word, layout.bytes);
    return bytes;
}

// Channels a float format lacks read as 1.
inline Floats DecodeFloat(const Layout& layout, const uint8_t* pixel)
{
    Floats result;
    for (int channel = 0; channel < 4; ++channel)
    {
        const Field& field = FieldOf(layout, channel);
        if (field.bits == 0)
            result.c[channel] = 1.0f;
        else if (layout.half)
        {
            // shift counts components here, so it is scaled by the component size. The copy also
            // works for unaligned pixels.
            uint16_t half;
            std::memcpy(&half, pixel + field.shift * 2, 2);
            result.c[channel] = HalfToFloat(half);
        }
        else
            std::memcpy(&result.c[channel], pixel + field.shift * 4, 4);
    }
    return result;
}

inline std::vector<uint8_t> EncodeFloat(const Layout& layout, const Floats& value)
{
    std::vector<uint8_t> bytes(layout.bytes, 0);
    for (int channel = 0; channel < 4; ++channel)
    {
        const Field& field = FieldOf(layout, channel);
        if (field.bits == 0)
            continue;
        if (layout.half)
        {
            const uint16_t half = FloatToHalf(value.c[channel]);
            std::memcpy(bytes.data() + field.shift * 2, &half, 2);
        }
        else
            std::memcpy(bytes.data() + field.shift * 4, &value.c[channel], 4);
    }
    return bytes;
}

// Deterministic bytes.
inline std::vector<uint8_t> PatternBytes(size_t count, uint32_t seed)
{
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
    {
        // Arithmetic wraps at 32 bits. The top byte is used because the low bits of such a
        // sequence repeat quickly.
        seed = seed * 1664525u + 1013904223u;
        bytes[i] = uint8_t(seed >> 24);
    }
    return bytes;
}
} // namespace ImageTest
