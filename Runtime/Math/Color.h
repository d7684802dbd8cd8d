/*
 * Holds colours as four floats for arithmetic and as four bytes for compact storage.
 * ColorRGBAfToRGBA32 leads from the first form to the second, clamping and rounding each channel,
 * so values outside 0 to 1 are lost on the way.
 */
#pragma once

#include <cstdint>

#include "Runtime/Math/FloatMath.h"

// A colour of four floats.
struct ColorRGBAf
{
    float r, g, b, a;

    // Leaves the channels unset.
    ColorRGBAf() = default;
    constexpr ColorRGBAf(float inR, float inG, float inB, float inA = 1.0f) : r(inR), g(inG), b(inB), a(inA) {}

    // Counts from r, so the channels must stay declared in this order; the index must be 0 to 3
    // and is not checked.
    constexpr float& operator[](int index) { return (&r)[index]; }
    constexpr const float& operator[](int index) const { return (&r)[index]; }

    constexpr bool operator==(const ColorRGBAf& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    constexpr bool operator!=(const ColorRGBAf& c) const { return !(*this == c); }

    static const ColorRGBAf white;
    static const ColorRGBAf black;
    static const ColorRGBAf clear;
};

inline constexpr ColorRGBAf ColorRGBAf::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr ColorRGBAf ColorRGBAf::black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr ColorRGBAf ColorRGBAf::clear{0.0f, 0.0f, 0.0f, 0.0f};

inline constexpr ColorRGBAf operator+(const ColorRGBAf& x, const ColorRGBAf& y) { return ColorRGBAf(x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a); }
inline constexpr ColorRGBAf operator-(const ColorRGBAf& x, const ColorRGBAf& y) { return ColorRGBAf(x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a); }
inline constexpr ColorRGBAf operator*(const ColorRGBAf& x, const ColorRGBAf& y) { return ColorRGBAf(x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a); }
inline constexpr ColorRGBAf operator*(const ColorRGBAf& c, float s) { return ColorRGBAf(c.r * s, c.g * s, c.b * s, c.a * s); }
// t is not clamped: from 0 to 1 with t = 1.5 gives 1.5. Alpha is blended like the other channels.
inline constexpr ColorRGBAf Lerp(const ColorRGBAf& from, const ColorRGBAf& to, float t) { return from + (to - from) * t; }

// A colour of four bytes; as one 32-bit little-endian word r is the lowest byte.
struct ColorRGBA32
{
    uint8_t r, g, b, a;

    ColorRGBA32() = default;
    constexpr ColorRGBA32(uint8_t inR, uint8_t inG, uint8_t inB, uint8_t inA) : r(inR), g(inG), b(inB), a(inA) {}
    // Explicit, so that a plain integer does not silently become a colour. 0x80FF0010 gives r
    // 0x10, g 0, b 0xFF and a 0x80.
    explicit constexpr ColorRGBA32(uint32_t word)
        : r(uint8_t(word)), g(uint8_t(word >> 8)), b(uint8_t(word >> 16)), a(uint8_t(word >> 24)) {}

    // Undoes the constructor from a word; built by shifts, it gives the same number on any byte
    // order.
    constexpr uint32_t GetUInt32() const { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24; }

    constexpr uint8_t& operator[](int index) { return (&r)[index]; }
    constexpr const uint8_t& operator[](int index) const { return (&r)[index]; }

    constexpr bool operator==(const ColorRGBA32& c) const { return GetUInt32() == c.GetUInt32(); }
    constexpr bool operator!=(const ColorRGBA32& c) const { return !(*this == c); }
};

// Each channel clamped to [0, 1], times 255, plus 0.5, truncated.
inline constexpr uint8_t UnitFloatToByte(float value) { return uint8_t(Clamp01(value) * 255.0f + 0.5f); }

// 0.5 becomes 128 (127.5 + 0.5), and 1 becomes 255 because 255.5 is truncated.
inline constexpr ColorRGBA32 ColorRGBAfToRGBA32(const ColorRGBAf& c)
{
    return ColorRGBA32(UnitFloatToByte(c.r), UnitFloatToByte(c.g), UnitFloatToByte(c.b), UnitFloatToByte(c.a));
}

// Guards against padding, which would break indexing from the first channel.
static_assert(sizeof(ColorRGBAf) == 16 && sizeof(ColorRGBA32) == 4);
