/*
 * Builds the shared vector kernels for x86-64 with no processor check, and returns null on other
 * builds.
 */
#include "Runtime/Math/Simd/BatchTransformKernels.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include <cstring>

#include "Runtime/Math/Matrix4x4.h"

#define FENRA_SIMD_FUNCTION
// Rounds twice, once after the product and once after the sum.
#define FENRA_SIMD_MULTIPLY_ADD(a, b, c) _mm_add_ps(_mm_mul_ps(a, b), c)
#define FENRA_SIMD_KERNELS_NAME "sse2"
#include "Runtime/Math/Simd/BatchTransformsSimd.inl"

const BatchTransformKernels* GetSse2BatchTransformKernels()
{
    return &kSimdKernels;
}
#else
const BatchTransformKernels* GetSse2BatchTransformKernels()
{
    return nullptr;
}
#endif
