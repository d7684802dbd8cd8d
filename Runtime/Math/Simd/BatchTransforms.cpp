/*
 * Forwards each public batch function to one table of function pointers, which is picked on first
 * use and then kept. Every call goes through GetBatchTransformKernels, so all of them run the same
 * implementation. The table holds arrays where callers see separate functions: strided transforms
 * are indexed by slot, sprites and skinning by channel set. Only the slot is checked here;
 * pointers, counts and bone indices reach the kernel as given.
 */
#include "Runtime/Math/Simd/BatchTransforms.h"

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Simd/BatchTransformKernels.h"

const BatchTransformKernels& GetBatchTransformKernels()
{
    // The lambda runs once, even when several threads make the first call together, because a
    // static local is initialised under a guard. Its explicit reference return type matters: a
    // deduced type would return a copy of the table instead of the getter's own.
    static const BatchTransformKernels& chosen = []() -> const BatchTransformKernels& {
        // Tried from the most specific form to the most general. The scalar getter returns a
        // reference, so the chain always ends in a usable table.
        if (const BatchTransformKernels* fma = GetFmaBatchTransformKernels())
            return *fma;
        if (const BatchTransformKernels* sse2 = GetSse2BatchTransformKernels())
            return *sse2;
        return GetScalarBatchTransformKernels();
    }();
    return chosen;
}

void CopyMatrix4x4f(const float* source, float* destination)
{
    GetBatchTransformKernels().copyMatrix(source, destination);
}

void MultiplyMatrices4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out)
{
    GetBatchTransformKernels().multiplyMatrices(a, b, out);
}

void MultiplyMatrixArrayWithBase4x4(const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count)
{
    GetBatchTransformKernels().multiplyMatrixArrayWithBase(base, a, b, out, count);
}

TransformVerticesStridedFunction GetTransformVerticesStrided(int slot)
{
    // Keeps the index inside the array: -1 and 19 stop here, while slot 0 passes and yields the
    // table's own first entry.
    if (slot < 0 || slot >= kTransformVerticesStridedSlotCount)
        return nullptr;
    return GetBatchTransformKernels().transformVerticesStrided[slot];
}

bool TransformVerticesStrided(int slot, const uint8_t* sourceBegin, const uint8_t* sourceEnd, const uint8_t* extraStream,
    const Matrix4x4f& matrix, uint8_t* destination, size_t stride, const uint8_t* tangentStream)
{
    TransformVerticesStridedFunction kernel = GetTransformVerticesStrided(slot);
    if (kernel == nullptr)
        return false;
    kernel(sourceBegin, sourceEnd, extraStream, matrix, destination, stride, tangentStream);
    return true;
}

void TransformSpriteVertices(const Matrix4x4f& matrix, const uint8_t* source, const uint8_t* sourceEnd, uint32_t color, uint8_t* destination)
{
    GetBatchTransformKernels().transformSpriteVertices[0](matrix, source, sourceEnd, color, destination);
}

void TransformSpriteVerticesNormal(const Matrix4x4f& matrix, const uint8_t* source, const uint8_t* sourceEnd, uint32_t color, uint8_t* destination)
{
    GetBatchTransformKernels().transformSpriteVertices[1](matrix, source, sourceEnd, color, destination);
}

void TransformSpriteVerticesNormalTangent(const Matrix4x4f& matrix, const uint8_t* source, const uint8_t* sourceEnd, uint32_t color, uint8_t* destination)
{
    GetBatchTransformKernels().transformSpriteVertices[2](matrix, source, sourceEnd, color, destination);
}

// The channel index must follow the table order: 0 position, 1 with normal, 2 with normal and
// tangent. Weights must match the header's declaration, or the macro would define a different
// overload and leave the declared one without a body.
#define FENRA_DEFINE_SKIN_KERNEL(Name, table, channel, Weights)                                                                      \
    void Name(const Matrix4x4f* bones, const uint8_t* source, const uint8_t* sourceEnd, const Weights* weights, uint8_t* destination) \
    {                                                                                                                                \
        GetBatchTransformKernels().table[channel](bones, source, sourceEnd, weights, destination);                                  \
    }
FENRA_DEFINE_SKIN_KERNEL(SkinVertices1Pos, skin1, 0, int32_t)
FENRA_DEFINE_SKIN_KERNEL(SkinVertices1PosNormal, skin1, 1, int32_t)
FENRA_DEFINE_SKIN_KERNEL(SkinVertices1PosNormalTangent, skin1, 2, int32_t)
FENRA_DEFINE_SKIN_KERNEL(SkinVertices2Pos, skin2, 0, BoneInfluence2)
FENRA_DEFINE_SKIN_KERNEL(SkinVertices2PosNormal, skin2, 1, BoneInfluence2)
FENRA_DEFINE_SKIN_KERNEL(SkinVertices2PosNormalTangent, skin2, 2, BoneInfluence2)
FENRA_DEFINE_SKIN_KERNEL(SkinVertices4Pos, skin4, 0, BoneInfluence4)
FENRA_DEFINE_SKIN_KERNEL(SkinVertices4PosNormal, skin4, 1, BoneInfluence4)
FENRA_DEFINE_SKIN_KERNEL(SkinVertices4PosNormalTangent, skin4, 2, BoneInfluence4)
#undef FENRA_DEFINE_SKIN_KERNEL

int AnyBoxOverlapsFour(const float* boxes, int count, const FourBoxes& four)
{
    return GetBatchTransformKernels().anyBoxOverlapsFour(boxes, count, four);
}
