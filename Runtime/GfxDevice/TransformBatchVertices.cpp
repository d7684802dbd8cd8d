#include "Runtime/GfxDevice/TransformBatchVertices.h"

#include <cstring>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Simd/BatchTransforms.h"

namespace
{
// The 2D kernels read 20-byte vertices: position, then two dwords (the texture coordinate).
constexpr uint32_t kSpriteVertexStride = 20;
// The strided kernels carry at most five extra dwords.
constexpr uint32_t kStridedMaxExtraDwords = 5;

void Store3(uint8_t*& destination, const float (&value)[3])
{
    std::memcpy(destination, value, sizeof(value));
    destination += sizeof(value);
}

void Load3(const uint8_t* source, float (&value)[3])
{
    std::memcpy(value, source, sizeof(value));
}

// Same order of operations as the batch kernels: c0*x + c1*y + c2*z (+ c3).
void TransformPoint(const float* m, const float (&p)[3], float (&out)[3])
{
    for (int row = 0; row < 3; ++row)
        out[row] = m[row] * p[0] + m[4 + row] * p[1] + m[8 + row] * p[2] + m[12 + row];
}

void TransformDirection(const float* m, const float (&d)[3], float (&out)[3])
{
    for (int row = 0; row < 3; ++row)
        out[row] = m[row] * d[0] + m[4 + row] * d[1] + m[8 + row] * d[2];
}

// The upper 3x3 of m (in a 4x4 layout), replaced by its inverse transpose.
void InverseTranspose3x3(const float* m, float* out)
{
    auto at = [m](int row, int column) { return m[row + 4 * column]; };
    float cofactor[3][3];
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
        {
            const int r0 = (row + 1) % 3, r1 = (row + 2) % 3;
            const int c0 = (column + 1) % 3, c1 = (column + 2) % 3;
            cofactor[row][column] = at(r0, c0) * at(r1, c1) - at(r0, c1) * at(r1, c0);
        }
    const float determinant = at(0, 0) * cofactor[0][0] + at(0, 1) * cofactor[0][1] + at(0, 2) * cofactor[0][2];
    const float scale = determinant != 0.0f ? 1.0f / determinant : 0.0f;
    // The inverse is the adjugate (transposed cofactors) over the determinant; its transpose the cofactors.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            out[row + 4 * column] = cofactor[row][column] * scale;
}

Matrix4x4f Mirrored(const Matrix4x4f& matrix, uint32_t flags)
{
    Matrix4x4f mirrored = matrix;
    for (int row = 0; row < 4; ++row)
    {
        if (flags & kBatchMirrorX)
            mirrored.Get(row, 0) = -mirrored.Get(row, 0);
        if (flags & kBatchMirrorY)
            mirrored.Get(row, 1) = -mirrored.Get(row, 1);
    }
    return mirrored;
}

bool ExtraInsideSource(const BatchVertexSource& source)
{
    return source.extra == nullptr || source.extraStride == source.stride;
}

// The 2D kernels: position, [normal,] colour, the two dwords at byte 12, [tangent].
uint8_t* TryTransformFlat2D(uint8_t* destination, const Matrix4x4f& mirrored, uint32_t vertexCount,
                            const BatchVertexSource& source, uint32_t flags, uint32_t color)
{
    const bool normal = (flags & kBatchGenerateNormal) != 0;
    const bool tangent = (flags & kBatchGenerateTangent) != 0;
    const bool applies = (flags & kBatchFlat2D) && (flags & kBatchWriteColor) && !(flags & kBatchWriteZeros) &&
                         source.normalOffset < 0 && source.tangentOffset < 0 && source.stride == kSpriteVertexStride &&
                         source.extra == source.vertices + 12 && source.extraStride == source.stride &&
                         source.extraBytes / 4 == 2 && !(tangent && !normal) &&
                         // The kernels take the generated normal and tangent from the mirrored matrix as it is.
                         !(normal && (flags & kBatchInverseTransposeNormals)) && !(tangent && (flags & kBatchMirrorX));
    if (!applies)
        return nullptr;
    const uint8_t* end = source.vertices + size_t(vertexCount) * source.stride;
    if (tangent)
        TransformSpriteVerticesNormalTangent(mirrored, source.vertices, end, color, destination);
    else if (normal)
        TransformSpriteVerticesNormal(mirrored, source.vertices, end, color, destination);
    else
        TransformSpriteVertices(mirrored, source.vertices, end, color, destination);
    return destination + size_t(vertexCount) * GetBatchVertexSize(source, flags);
}

// The strided kernels: position, [normal at byte 12,] extra dwords, [tangent].
uint8_t* TryTransformStrided(uint8_t* destination, const Matrix4x4f& matrix, uint32_t vertexCount,
                             const BatchVertexSource& source, uint32_t flags)
{
    const uint32_t extraDwords = source.extra != nullptr ? source.extraBytes / 4 : 0;
    const bool hasNormal = source.normalOffset >= 0;
    const bool hasTangent = source.tangentOffset >= 0;
    if (flags != 0 || !ExtraInsideSource(source) || extraDwords > kStridedMaxExtraDwords ||
        (hasNormal && source.normalOffset != 12) || (hasTangent && !hasNormal))
        return nullptr;
    const int slot = int(extraDwords) + (hasTangent ? 13 : hasNormal ? 7 : 1);
    const uint8_t* end = source.vertices + size_t(vertexCount) * source.stride;
    const uint8_t* tangents = hasTangent ? source.vertices + source.tangentOffset : nullptr;
    TransformVerticesStrided(slot, source.vertices, end, source.extra, matrix, destination, source.stride, tangents);
    return destination + size_t(vertexCount) * GetBatchVertexSize(source, flags);
}
} // namespace

uint32_t GetBatchVertexSize(const BatchVertexSource& source, uint32_t flags)
{
    uint32_t size = 12;
    if (source.normalOffset >= 0 || (flags & kBatchGenerateNormal))
        size += 12;
    if (flags & kBatchWriteColor)
        size += 4;
    if (source.extra != nullptr)
        size += source.extraBytes / 4 * 4;
    if (flags & kBatchWriteZeros)
        size += 8;
    if (source.tangentOffset >= 0 || (flags & kBatchGenerateTangent))
        size += 16;
    return size;
}

uint8_t* TransformBatchVerticesGeneral(uint8_t* destination, const Matrix4x4f& matrix, uint32_t vertexCount,
                                       const BatchVertexSource& source, uint32_t flags, uint32_t color)
{
    const Matrix4x4f positions = Mirrored(matrix, flags);
    float normals[16];
    if (flags & kBatchInverseTransposeNormals)
        InverseTranspose3x3(matrix.m_Data, normals);
    else
        std::memcpy(normals, matrix.m_Data, sizeof(normals));
    const float side = (flags & kBatchFlat2D) ? -1.0f : 1.0f;
    // N x (0, 0, side), as a product (so that a zero entry gives +0 as the kernels do).
    const float towards[3] = {0.0f, 0.0f, side};
    float generatedNormal[3];
    TransformDirection(normals, towards, generatedNormal);
    const float generatedTangent[4] = {matrix.m_Data[0], matrix.m_Data[1], matrix.m_Data[2], side};
    const uint32_t extraBytes = source.extraBytes / 4 * 4;
    static constexpr uint8_t kZeros[8] = {};

    const uint8_t* vertex = source.vertices;
    const uint8_t* extra = source.extra;
    for (uint32_t i = 0; i < vertexCount; ++i, vertex += source.stride)
    {
        float in[3], out[3];
        Load3(vertex, in);
        TransformPoint(positions.m_Data, in, out);
        Store3(destination, out);
        if (source.normalOffset >= 0)
        {
            Load3(vertex + source.normalOffset, in);
            TransformDirection(normals, in, out);
            Store3(destination, out);
        }
        else if (flags & kBatchGenerateNormal)
            Store3(destination, generatedNormal);
        if (flags & kBatchWriteColor)
        {
            std::memcpy(destination, &color, 4);
            destination += 4;
        }
        if (extra != nullptr)
        {
            std::memcpy(destination, extra, extraBytes);
            destination += extraBytes;
            extra += source.extraStride;
        }
        if (flags & kBatchWriteZeros)
        {
            std::memcpy(destination, kZeros, sizeof(kZeros));
            destination += sizeof(kZeros);
        }
        if (source.tangentOffset >= 0)
        {
            Load3(vertex + source.tangentOffset, in);
            TransformDirection(matrix.m_Data, in, out);
            Store3(destination, out);
            std::memcpy(destination, vertex + source.tangentOffset + 12, 4);
            destination += 4;
        }
        else if (flags & kBatchGenerateTangent)
        {
            std::memcpy(destination, generatedTangent, sizeof(generatedTangent));
            destination += sizeof(generatedTangent);
        }
    }
    return destination;
}

uint8_t* TransformBatchVertices(uint8_t* destination, const Matrix4x4f& matrix, uint32_t vertexCount,
                                const BatchVertexSource& source, uint32_t flags, uint32_t color)
{
    if (flags & kBatchFlat2D)
    {
        if (uint8_t* end = TryTransformFlat2D(destination, Mirrored(matrix, flags), vertexCount, source, flags, color))
            return end;
    }
    else if (uint8_t* end = TryTransformStrided(destination, matrix, vertexCount, source, flags))
        return end;
    return TransformBatchVerticesGeneral(destination, matrix, vertexCount, source, flags, color);
}
