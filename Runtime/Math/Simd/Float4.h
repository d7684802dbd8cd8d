#pragma once

// Four floats in one vector register (the compiler's generic vector type:
// SSE on x86-64, NEON on ARM), for the geometry and curve kernels.

#include <cmath>
#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

typedef float Float4 __attribute__((vector_size(16)));
typedef int Int4 __attribute__((vector_size(16)));

// Reads four floats from any address.
inline Float4 LoadFloat4(const float* source)
{
    Float4 value;
    std::memcpy(&value, source, sizeof(value));
    return value;
}

inline Float4 SplatFloat4(float value) { return Float4{value, value, value, value}; }

// Four rows of four floats to four columns, in place (lane k of column c is row k's lane c); a second call turns
// them back.
[[gnu::always_inline]] inline void TransposeFloat4(Float4& a, Float4& b, Float4& c, Float4& d)
{
    const Float4 low0 = __builtin_shufflevector(a, b, 0, 4, 1, 5);
    const Float4 low1 = __builtin_shufflevector(c, d, 0, 4, 1, 5);
    const Float4 high0 = __builtin_shufflevector(a, b, 2, 6, 3, 7);
    const Float4 high1 = __builtin_shufflevector(c, d, 2, 6, 3, 7);
    a = __builtin_shufflevector(low0, low1, 0, 1, 4, 5);
    b = __builtin_shufflevector(low0, low1, 2, 3, 6, 7);
    c = __builtin_shufflevector(high0, high1, 0, 1, 4, 5);
    d = __builtin_shufflevector(high0, high1, 2, 3, 6, 7);
}

inline Float4 AbsFloat4(Float4 value) { return reinterpret_cast<Float4>(reinterpret_cast<Int4>(value) & 0x7fffffff); }

// Whether any of the four values is below zero (false for NaN lanes).
inline bool AnyBelowZero(Float4 value)
{
    const Int4 below = value < SplatFloat4(0.0f);
    return (below[0] | below[1] | below[2] | below[3]) != 0;
}

// The square root of each lane, correctly rounded as std::sqrt's (not a number below zero).
inline Float4 SqrtFloat4(Float4 value)
{
#if defined(__SSE__)
    return reinterpret_cast<Float4>(_mm_sqrt_ps(reinterpret_cast<__m128>(value)));
#else
    return Float4{std::sqrt(value[0]), std::sqrt(value[1]), std::sqrt(value[2]), std::sqrt(value[3])};
#endif
}

// Whether every lane of a comparison's mask is set.
inline bool AllLanes(Int4 mask)
{
#if defined(__SSE__)
    return _mm_movemask_ps(reinterpret_cast<__m128>(mask)) == 0xf;
#else
    return (mask[0] & mask[1] & mask[2] & mask[3]) != 0;
#endif
}
