#pragma once

#include <cstddef>
#include <cstdint>

struct Matrix4x4f;

// Kernels that apply Matrix4x4f values to many matrices or vertices at once.
// They take raw pointers, byte strides and counts, allocate nothing and keep
// no state. Points transform as c0*x + c1*y + c2*z + c3, directions (normals,
// tangent xyz) as c0*x + c1*y + c2*z without renormalising; a tangent's w is
// copied unchanged. Matrices need no particular alignment.
//
// Each call goes to the fastest form the processor runs (SSE2 on every
// x86-64, fused multiply-add where the processor has it, plain C++ elsewhere).

// MultiplyMatrices4x4 and CopyMatrix4x4f, declared with Matrix4x4f, are
// kernels of this family too.
// out[i] = base x a[i] x b[i]; out may be the same array as a.
void MultiplyMatrixArrayWithBase4x4(const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count);

// Vertex-stream transform of one vertex layout, chosen by slot (1 to 18):
//   1-6:   position from the main stream, slot-1 extra 32-bit words;
//          writes position, the words (12 to 32 bytes a vertex).
//   7-12:  position and the normal after it, slot-7 extra words;
//          writes position, normal, the words (24 to 44 bytes).
//   13-18: position and normal, slot-13 extra words, a four-float tangent
//          from the tangent stream; writes position, normal, the words,
//          tangent (40 to 60 bytes).
// Every source shares one byte stride; the destination is packed. The loop
// runs from sourceBegin until it reaches sourceEnd (an empty range writes
// nothing) and reads or writes nothing outside the vertices it handles.
using TransformVerticesStridedFunction = void (*)(const uint8_t* sourceBegin, const uint8_t* sourceEnd, const uint8_t* extraStream,
    const Matrix4x4f& matrix, uint8_t* destination, size_t stride, const uint8_t* tangentStream);
inline constexpr int kTransformVerticesStridedSlotCount = 19;
// Null for slot 0 and for slots outside 1 to 18.
TransformVerticesStridedFunction GetTransformVerticesStrided(int slot);
// Runs the kernel of the slot; false, with nothing written, for an empty slot.
bool TransformVerticesStrided(int slot, const uint8_t* sourceBegin, const uint8_t* sourceEnd, const uint8_t* extraStream,
    const Matrix4x4f& matrix, uint8_t* destination, size_t stride, const uint8_t* tangentStream);

// Sprite vertices: 20-byte sources (position xyz, uv); color is one packed
// 32-bit colour for every vertex. Per vertex they write:
//   TransformSpriteVertices:              position, colour, uv (24 bytes)
//   TransformSpriteVerticesNormal:        position, normal = -column2, colour, uv (36 bytes)
//   TransformSpriteVerticesNormalTangent: position, normal, colour, uv, tangent = (column0, -1) (52 bytes)
void TransformSpriteVertices(const Matrix4x4f& matrix, const uint8_t* source, const uint8_t* sourceEnd, uint32_t color, uint8_t* destination);
void TransformSpriteVerticesNormal(const Matrix4x4f& matrix, const uint8_t* source, const uint8_t* sourceEnd, uint32_t color, uint8_t* destination);
void TransformSpriteVerticesNormalTangent(const Matrix4x4f& matrix, const uint8_t* source, const uint8_t* sourceEnd, uint32_t color, uint8_t* destination);

// Skin weights per vertex.
struct BoneInfluence2
{
    float weight[2];
    int32_t boneIndex[2];
};
struct BoneInfluence4
{
    float weight[4];
    int32_t boneIndex[4];
};

// Skinning: the vertex's matrix is the weighted element-wise sum of its bone
// matrices (weights used as given; one bone unweighted). Sources are packed
// position (12 bytes), position and normal (24) or position, normal and
// tangent (40); the destination has the same layout. One-bone weights are
// one int32 bone index per vertex.
void SkinVertices1Pos(const Matrix4x4f* bones, const uint8_t* source, const uint8_t* sourceEnd, const int32_t* boneIndices, uint8_t* destination);
void SkinVertices1PosNormal(const Matrix4x4f* bones, const uint8_t* source, const uint8_t* sourceEnd, const int32_t* boneIndices, uint8_t* destination);
void SkinVertices1PosNormalTangent(const Matrix4x4f* bones, const uint8_t* source, const uint8_t* sourceEnd, const int32_t* boneIndices, uint8_t* destination);
void SkinVertices2Pos(const Matrix4x4f* bones, const uint8_t* source, const uint8_t* sourceEnd, const BoneInfluence2* weights, uint8_t* destination);
void SkinVertices2PosNormal(const Matrix4x4f* bones, const uint8_t* source, const uint8_t* sourceEnd, const BoneInfluence2* weights, uint8_t* destination);
void SkinVertices2PosNormalTangent(const Matrix4x4f* bones, const uint8_t* source, const uint8_t* sourceEnd, const BoneInfluence2* weights, uint8_t* destination);
void SkinVertices4Pos(const Matrix4x4f* bones, const uint8_t* source, const uint8_t* sourceEnd, const BoneInfluence4* weights, uint8_t* destination);
void SkinVertices4PosNormal(const Matrix4x4f* bones, const uint8_t* source, const uint8_t* sourceEnd, const BoneInfluence4* weights, uint8_t* destination);
void SkinVertices4PosNormalTangent(const Matrix4x4f* bones, const uint8_t* source, const uint8_t* sourceEnd, const BoneInfluence4* weights, uint8_t* destination);

// Four boxes held as one four-wide vector per coordinate.
struct alignas(16) FourBoxes
{
    float centerX[4], centerY[4], centerZ[4];
    float extentX[4], extentY[4], extentZ[4];
};
// 1 when some listed box (centre xyz then half-extents xyz, six floats each)
// overlaps some of the four on all three axes (touching counts), else 0.
int AnyBoxOverlapsFour(const float* boxes, int count, const FourBoxes& four);
