/*
 * Converts between float and half bit patterns. FloatToHalf looks up the exponent in a table built
 * at compile time, which reduces normal, subnormal and overflowing values to one shift and one
 * rounding step; HalfToFloat rebuilds the float's fields case by case.
 */
#include "Runtime/Math/FloatToHalf.h"

#include <array>
#include <cstring>

namespace
{
// One entry per biased float exponent: bits 0-15 hold twice the half's base
// value (exponent field, or the implicit bit of a subnormal), bits 16-23 the
// right shift that brings the 23-bit mantissa to the half's mantissa plus
// one rounding bit.
constexpr std::array<uint32_t, 256> BuildFloatToHalfTable()
{
    std::array<uint32_t, 256> table{};
    for (int biased = 0; biased < 256; ++biased)
    {
        const int e = biased - 127;
        uint32_t base;
        uint32_t shift;
        if (e < -25)
        {
            base = 0;
            shift = 24;
        }
        else if (e <= -15)
        {
            // For e = -25 the base is 1, so 2^-25 rounds up to the smallest subnormal; smaller
            // magnitudes give 0.
            base = 0x400u >> (-e - 15);
            shift = static_cast<uint32_t>(-e - 2);
        }
        else if (e <= 15)
        {
            base = static_cast<uint32_t>(e + 15) << 11;
            shift = 12;
        }
        else
        {
            base = 0xF800; // infinity
            // Exponent 128 keeps its upper mantissa bits for the NaN case; other overflows shift
            // them all out.
            shift = e == 128 ? 12 : 24;
        }
        table[biased] = base | shift << 16;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kFloatToHalfTable = BuildFloatToHalfTable();
}

uint16_t FloatToHalf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    const uint32_t entry = kFloatToHalfTable[(bits >> 23) & 0xFF];
    const uint32_t shift = (entry >> 16) & 0xFF;
    const uint32_t v = entry | ((bits & 0x7FFFFF) >> shift);
    const bool isNaN = (bits & 0x7F800000) == 0x7F800000 && (bits & 0x7FFFFF) != 0;
    // Skips the rounding, whose carry could run out of the exponent, and sets a mantissa bit so
    // that a small payload does not turn into infinity. The sign is dropped.
    if (isNaN)
        return static_cast<uint16_t>(((v >> 1) & 0x7FFF) | 0x100);
    const uint32_t sign = (bits >> 16) & 0x8000;
    // The rounding carry may move into the exponent: 65520 gives 0xF7FF in the low bits of v, then
    // 0xF800 >> 1 = 0x7C00, infinity.
    return static_cast<uint16_t>(sign | (((v & 0xFFFF) + 1) >> 1));
}

float HalfToFloat(uint16_t half)
{
    const uint32_t sign = uint32_t(half & 0x8000) << 16;
    uint32_t exponent = (half >> 10) & 0x1F;
    uint32_t mantissa = half & 0x3FF;
    uint32_t bits;
    if (exponent == 0x1F)
        bits = sign | 0x7F800000 | mantissa << 13;
    else if (exponent != 0)
        bits = sign | (exponent + 112) << 23 | mantissa << 13;
    else if (mantissa == 0)
        bits = sign;
    else
    {
        // Subnormal: normalise the mantissa.
        exponent = 113;
        // Ends because mantissa is not zero; 0x0001 takes ten shifts, leaving exponent 103, which
        // is 2^-24.
        while ((mantissa & 0x400) == 0)
        {
            mantissa <<= 1;
            --exponent;
        }
        bits = sign | exponent << 23 | (mantissa & 0x3FF) << 13;
    }
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}
