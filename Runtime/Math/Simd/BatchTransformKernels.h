#pragma once

#include "Runtime/Math/Simd/BatchTransforms.h"

// One implementation of every batch kernel. The public functions of
// BatchTransforms.h call the table the processor runs best; tests and
// benchmarks reach each table directly to compare them.
struct BatchTransformKernels
{
    template <typename Weights>
    using SkinFunction = void (*)(const Matrix4x4f* bones, const uint8_t* source, const uint8_t* sourceEnd, const Weights* weights, uint8_t* destination);
    using SpriteFunction = void (*)(const Matrix4x4f& matrix, const uint8_t* source, const uint8_t* sourceEnd, uint32_t color, uint8_t* destination);

    const char* name;
    void (*copyMatrix)(const float* source, float* destination);
    void (*multiplyMatrices)(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out);
    void (*multiplyMatrixArrayWithBase)(const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count);
    TransformVerticesStridedFunction transformVerticesStrided[kTransformVerticesStridedSlotCount];
    // Position only, with normal, with normal and tangent.
    SpriteFunction transformSpriteVertices[3];
    SkinFunction<int32_t> skin1[3];
    SkinFunction<BoneInfluence2> skin2[3];
    SkinFunction<BoneInfluence4> skin4[3];
    int (*anyBoxOverlapsFour)(const float* boxes, int count, const FourBoxes& four);
};

// The plain C++ reference.
const BatchTransformKernels& GetScalarBatchTransformKernels();
// SSE2 forms; null where the build is not for x86-64.
const BatchTransformKernels* GetSse2BatchTransformKernels();
// Fused multiply-add forms; null where the processor lacks them.
const BatchTransformKernels* GetFmaBatchTransformKernels();
// The table the public functions use.
const BatchTransformKernels& GetBatchTransformKernels();
