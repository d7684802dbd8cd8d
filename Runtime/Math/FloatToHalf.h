#pragma once

#include <cstdint>

// Converts a float to the bits of a half-precision float, rounding half up;
// values of 65520 and above become infinity, NaN stays NaN.
uint16_t FloatToHalf(float value);
// The exact float of a half's bits: zero, subnormals, infinity and NaN included.
float HalfToFloat(uint16_t half);
