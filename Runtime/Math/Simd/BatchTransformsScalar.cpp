/*
 * Processes one vertex, matrix or box pair at a time in plain C++, and gathers the results as a
 * constant table of function pointers. Small helpers load, transform and store three floats; the
 * strided, sprite and skinning loops are templates over the channels they write, so each layout is
 * compiled without per-vertex branches on it. VertexCount turns byte ranges into loop counts for
 * all three. Skinning first blends a matrix per vertex, then uses the same point and direction
 * helpers as the others.
 */
#include <cstring>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Simd/BatchTransformKernels.h"

// Reference forms: one float at a time, in the same order of operations as
// the vector forms without fused multiply-add.
namespace
{
// Wrapping the array in a struct lets the helpers return it by value.
struct Float3
{
    float v[3];
};

Float3 LoadFloat3(const uint8_t* p)
{
    Float3 result;
    // Copying bytes avoids any alignment demand on the vertex stream, which a cast to a float
    // pointer would impose.
    memcpy(result.v, p, sizeof(result.v));
    return result;
}

void StoreFloat3(uint8_t* p, const Float3& value)
{
    memcpy(p, value.v, sizeof(value.v));
}

// Elements are stored column by column, so m[4 * column + row] is one element and m[12] to m[14]
// hold the translation. With m[0] = 2, m[12] = 5 and the rest of that row 0, x = 3 becomes 11. The
// bottom row is not read, so there is no divide by w.
Float3 TransformPoint(const float* m, const Float3& p)
{
    Float3 result;
    for (int row = 0; row < 3; ++row)
        result.v[row] = m[row] * p.v[0] + m[4 + row] * p.v[1] + m[8 + row] * p.v[2] + m[12 + row];
    return result;
}

Float3 TransformDirection(const float* m, const Float3& d)
{
    Float3 result;
    for (int row = 0; row < 3; ++row)
        result.v[row] = m[row] * d.v[0] + m[4 + row] * d.v[1] + m[8 + row] * d.v[2];
    return result;
}

void Multiply(const float* a, const float* b, float* out)
{
    // The product is built in a local array, so out may be the same matrix as a or b.
    float result[16];
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            result[row + 4 * column] = a[row] * b[4 * column] + a[row + 4] * b[4 * column + 1] + a[row + 8] * b[4 * column + 2] + a[row + 12] * b[4 * column + 3];
    memcpy(out, result, sizeof(result));
}

void CopyMatrixScalar(const float* source, float* destination)
{
    memcpy(destination, source, 16 * sizeof(float));
}

void MultiplyMatricesScalar(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out)
{
    Multiply(a->m_Data, b->m_Data, out->m_Data);
}

void MultiplyMatrixArrayWithBaseScalar(const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        // The grouping is (base x a) x b; regrouping could change the rounding. Both a[i] and b[i]
        // are read before out[i] is written, which is what allows out to be the array a.
        float baseTimesA[16];
        Multiply(base->m_Data, a[i].m_Data, baseTimesA);
        Multiply(baseTimesA, b[i].m_Data, out[i].m_Data);
    }
}

// Counts the steps a loop takes from begin until it reaches or passes end, so a partial last
// stride counts as a whole vertex: 50 bytes at stride 20 give (50 + 19) / 20 = 3. A reversed range
// gives 0, and so does a zero stride, which would otherwise divide by zero.
size_t VertexCount(const uint8_t* begin, const uint8_t* end, size_t stride)
{
    if (end <= begin || stride == 0)
        return 0;
    return (static_cast<size_t>(end - begin) + stride - 1) / stride;
}

enum Channels
{
    kPosition,
    kPositionNormal,
    kPositionNormalTangent,
};

void WriteTangent(const float* m, const uint8_t* tangent, uint8_t* destination)
{
    float w;
    memcpy(&w, tangent + 12, sizeof(w));
    StoreFloat3(destination, TransformDirection(m, LoadFloat3(tangent)));
    memcpy(destination + 12, &w, sizeof(w));
}

// The sources advance by the shared stride while the destination advances by the bytes written:
// with normals and two extra words, 12 + 12 + 8 = 32 a vertex. Steps a layout lacks are compiled
// out, so extraStream is not touched with zero words, nor tangentStream without tangents.
template <Channels kChannels, int kExtraWords>
void TransformVerticesStridedScalar(const uint8_t* sourceBegin, const uint8_t* sourceEnd, const uint8_t* extraStream,
    const Matrix4x4f& matrix, uint8_t* destination, size_t stride, const uint8_t* tangentStream)
{
    const float* m = matrix.m_Data;
    const size_t count = VertexCount(sourceBegin, sourceEnd, stride);
    for (size_t i = 0; i < count; ++i)
    {
        const uint8_t* source = sourceBegin + i * stride;
        StoreFloat3(destination, TransformPoint(m, LoadFloat3(source)));
        destination += 12;
        if constexpr (kChannels != kPosition)
        {
            StoreFloat3(destination, TransformDirection(m, LoadFloat3(source + 12)));
            destination += 12;
        }
        if constexpr (kExtraWords > 0)
        {
            memcpy(destination, extraStream + i * stride, kExtraWords * 4);
            destination += kExtraWords * 4;
        }
        if constexpr (kChannels == kPositionNormalTangent)
        {
            WriteTangent(m, tangentStream + i * stride, destination);
            destination += 16;
        }
    }
}

template <bool kNormal, bool kTangent>
void TransformSpriteVerticesScalar(const Matrix4x4f& matrix, const uint8_t* source, const uint8_t* sourceEnd, uint32_t color, uint8_t* destination)
{
    const float* m = matrix.m_Data;
    // The normal and tangent depend on the matrix alone, so they are computed once for all
    // vertices. They keep the matrix's scale: a third column of length 2 gives a normal of length
    // 2.
    const Float3 normal = {{-m[8], -m[9], -m[10]}};
    const float tangent[4] = {m[0], m[1], m[2], -1.0f};
    for (size_t i = 0, count = VertexCount(source, sourceEnd, 20); i < count; ++i, source += 20)
    {
        StoreFloat3(destination, TransformPoint(m, LoadFloat3(source)));
        destination += 12;
        if constexpr (kNormal)
        {
            StoreFloat3(destination, normal);
            destination += 12;
        }
        memcpy(destination, &color, 4);
        // The uv follows the position in the source but the colour in the output, hence the
        // different offsets.
        memcpy(destination + 4, source + 12, 8);
        destination += 12;
        if constexpr (kTangent)
        {
            memcpy(destination, tangent, 16);
            destination += 16;
        }
    }
}

// Chosen over the template below for int32_t weights, since a non-template wins an equal match.
void BlendBones(const Matrix4x4f* bones, const int32_t& boneIndex, float* out)
{
    memcpy(out, bones[boneIndex].m_Data, 64);
}

// The bone count comes from the weight array's size, 2 or 4. Weights 0.25 and 0.75 on elements 4
// and 8 give 1 + 6 = 7. Every listed bone is read even at weight 0, so unused entries still need a
// valid index.
template <typename Influence>
void BlendBones(const Matrix4x4f* bones, const Influence& influence, float* out)
{
    constexpr int kBones = sizeof(influence.weight) / sizeof(float);
    for (int e = 0; e < 16; ++e)
    {
        float sum = influence.weight[0] * bones[influence.boneIndex[0]].m_Data[e];
        for (int b = 1; b < kBones; ++b)
            sum = sum + influence.weight[b] * bones[influence.boneIndex[b]].m_Data[e];
        out[e] = sum;
    }
}

template <typename Weights, Channels kChannels>
void SkinVerticesScalar(const Matrix4x4f* bones, const uint8_t* source, const uint8_t* sourceEnd, const Weights* weights, uint8_t* destination)
{
    constexpr size_t kVertexSize = kChannels == kPosition ? 12 : kChannels == kPositionNormal ? 24 : 40;
    for (size_t i = 0, count = VertexCount(source, sourceEnd, kVertexSize); i < count; ++i)
    {
        float m[16];
        BlendBones(bones, weights[i], m);
        StoreFloat3(destination, TransformPoint(m, LoadFloat3(source)));
        if constexpr (kChannels != kPosition)
            StoreFloat3(destination + 12, TransformDirection(m, LoadFloat3(source + 12)));
        if constexpr (kChannels == kPositionNormalTangent)
            WriteTangent(m, source + 24, destination + 24);
        source += kVertexSize;
        destination += kVertexSize;
    }
}

// Centres 0 and 3 with half-extents 1 and 2 are 3 apart, and 3 <= 3 counts as overlap on that
// axis. One separated axis rules a pair out, and the first overlapping pair ends the search. A
// count of zero or less gives 0.
int AnyBoxOverlapsFourScalar(const float* boxes, int count, const FourBoxes& four)
{
    const float* centers[3] = {four.centerX, four.centerY, four.centerZ};
    const float* extents[3] = {four.extentX, four.extentY, four.extentZ};
    for (int i = 0; i < count; ++i, boxes += 6)
    {
        for (int j = 0; j < 4; ++j)
        {
            bool overlaps = true;
            for (int axis = 0; axis < 3; ++axis)
            {
                float distance = boxes[axis] - centers[axis][j];
                if (distance < 0.0f)
                    distance = -distance;
                overlaps = overlaps && distance <= boxes[3 + axis] + extents[axis][j];
            }
            if (overlaps)
                return 1;
        }
    }
    return 0;
}

// Entries are matched to the struct's members by position. Swapping two of the same type would
// still compile but run the wrong layout: slot 15, for example, must be the tangent form with 15 -
// 13 = 2 extra words.
constexpr BatchTransformKernels kScalarKernels = {
    "scalar",
    CopyMatrixScalar,
    MultiplyMatricesScalar,
    MultiplyMatrixArrayWithBaseScalar,
    {
        nullptr,
        TransformVerticesStridedScalar<kPosition, 0>,
        TransformVerticesStridedScalar<kPosition, 1>,
        TransformVerticesStridedScalar<kPosition, 2>,
        TransformVerticesStridedScalar<kPosition, 3>,
        TransformVerticesStridedScalar<kPosition, 4>,
        TransformVerticesStridedScalar<kPosition, 5>,
        TransformVerticesStridedScalar<kPositionNormal, 0>,
        TransformVerticesStridedScalar<kPositionNormal, 1>,
        TransformVerticesStridedScalar<kPositionNormal, 2>,
        TransformVerticesStridedScalar<kPositionNormal, 3>,
        TransformVerticesStridedScalar<kPositionNormal, 4>,
        TransformVerticesStridedScalar<kPositionNormal, 5>,
        TransformVerticesStridedScalar<kPositionNormalTangent, 0>,
        TransformVerticesStridedScalar<kPositionNormalTangent, 1>,
        TransformVerticesStridedScalar<kPositionNormalTangent, 2>,
        TransformVerticesStridedScalar<kPositionNormalTangent, 3>,
        TransformVerticesStridedScalar<kPositionNormalTangent, 4>,
        TransformVerticesStridedScalar<kPositionNormalTangent, 5>,
    },
    {TransformSpriteVerticesScalar<false, false>, TransformSpriteVerticesScalar<true, false>, TransformSpriteVerticesScalar<true, true>},
    {SkinVerticesScalar<int32_t, kPosition>, SkinVerticesScalar<int32_t, kPositionNormal>, SkinVerticesScalar<int32_t, kPositionNormalTangent>},
    {SkinVerticesScalar<BoneInfluence2, kPosition>, SkinVerticesScalar<BoneInfluence2, kPositionNormal>, SkinVerticesScalar<BoneInfluence2, kPositionNormalTangent>},
    {SkinVerticesScalar<BoneInfluence4, kPosition>, SkinVerticesScalar<BoneInfluence4, kPositionNormal>, SkinVerticesScalar<BoneInfluence4, kPositionNormalTangent>},
    AnyBoxOverlapsFourScalar,
};
}

const BatchTransformKernels& GetScalarBatchTransformKernels()
{
    return kScalarKernels;
}
