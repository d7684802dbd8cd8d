#include "Runtime/Math/Simd/BatchTransformKernels.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include <cstring>

#include "Runtime/Math/Matrix4x4.h"

// Only this file's own functions are compiled for fused multiply-add; they
// run only after the processor check below.
#define FENRA_SIMD_FUNCTION __attribute__((target("fma")))
#define FENRA_SIMD_MULTIPLY_ADD(a, b, c) _mm_fmadd_ps(a, b, c)
#define FENRA_SIMD_KERNELS_NAME "fma"
#include "Runtime/Math/Simd/BatchTransformsSimd.inl"

const BatchTransformKernels* GetFmaBatchTransformKernels()
{
    static const bool supported = __builtin_cpu_supports("fma") && __builtin_cpu_supports("avx");
    return supported ? &kSimdKernels : nullptr;
}
#else
const BatchTransformKernels* GetFmaBatchTransformKernels()
{
    return nullptr;
}
#endif
