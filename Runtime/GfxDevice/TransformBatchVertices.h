#pragma once

// Copies one mesh's or sprite's vertices into a dynamic batch, transformed
// into the batch's space. Output vertex, each part only when present:
// position (3 floats); normal (3 floats: the source's, or generated);
// colour (4 bytes, constant); the extra bytes' whole dwords; 8 zero bytes;
// tangent (4 floats: the source's, or generated).

#include <cstdint>

struct Matrix4x4f;

enum TransformBatchFlags : uint32_t
{
    kBatchGenerateNormal = 0x1,
    kBatchWriteColor = 0x2,
    kBatchWriteZeros = 0x4,
    kBatchGenerateTangent = 0x8,
    // Normals use the inverse transpose of the matrix (non-uniform scale).
    kBatchInverseTransposeNormals = 0x10,
    // Flat 2D geometry: generated normals face -z and generated tangents have w -1.
    kBatchFlat2D = 0x20,
    // Positions mirrored in x or y; tangents are not.
    kBatchMirrorX = 0x40,
    kBatchMirrorY = 0x80,
};

struct BatchVertexSource
{
    const uint8_t* vertices;
    uint32_t stride;
    // Byte offsets in a source vertex, -1 when absent; the position is at 0.
    int32_t normalOffset = -1;
    int32_t tangentOffset = -1;
    // Further data copied verbatim (null for none): only its whole dwords.
    const uint8_t* extra = nullptr;
    uint32_t extraStride = 0;
    uint32_t extraBytes = 0;
};

// Answers the destination after the last vertex written.
uint8_t* TransformBatchVertices(uint8_t* destination, const Matrix4x4f& matrix, uint32_t vertexCount,
                                const BatchVertexSource& source, uint32_t flags, uint32_t color);

// The general form alone, without the faster equivalents (for comparing them).
uint8_t* TransformBatchVerticesGeneral(uint8_t* destination, const Matrix4x4f& matrix, uint32_t vertexCount,
                                       const BatchVertexSource& source, uint32_t flags, uint32_t color);

// Bytes of one output vertex.
uint32_t GetBatchVertexSize(const BatchVertexSource& source, uint32_t flags);
