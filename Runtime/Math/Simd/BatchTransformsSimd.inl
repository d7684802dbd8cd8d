// Four-wide forms of the batch kernels, included by one source file per
// instruction set. The including file defines:
//   FENRA_SIMD_FUNCTION      the attributes of every function here
//   FENRA_SIMD_MULTIPLY_ADD  (a, b, c) -> a * b + c on __m128
//   FENRA_SIMD_KERNELS_NAME  the table's name
// and includes <immintrin.h>, <cstring> and the kernel table header first.
// Everything here has internal linkage, so the forms of two instruction sets
// never meet at link time.
//
// Inside a loop a three-float result is stored as four floats and the next
// field overwrites the fourth; sources are read in whole 16-byte loads. The
// last vertex of a range is read and written at exact width, so nothing
// outside the caller's vertices is touched.

namespace
{
struct MatrixColumns
{
    __m128 c0, c1, c2, c3;
};

FENRA_SIMD_FUNCTION MatrixColumns LoadColumns(const float* m)
{
    return {_mm_loadu_ps(m), _mm_loadu_ps(m + 4), _mm_loadu_ps(m + 8), _mm_loadu_ps(m + 12)};
}

FENRA_SIMD_FUNCTION __m128 Splat(__m128 v, int lane)
{
    switch (lane)
    {
        case 0: return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 0, 0, 0));
        case 1: return _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1));
        case 2: return _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2));
        default: return _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3));
    }
}

FENRA_SIMD_FUNCTION __m128 TransformDirection(const MatrixColumns& m, __m128 d)
{
    __m128 result = _mm_mul_ps(m.c0, Splat(d, 0));
    result = FENRA_SIMD_MULTIPLY_ADD(m.c1, Splat(d, 1), result);
    return FENRA_SIMD_MULTIPLY_ADD(m.c2, Splat(d, 2), result);
}

FENRA_SIMD_FUNCTION __m128 TransformPoint(const MatrixColumns& m, __m128 p)
{
    return _mm_add_ps(TransformDirection(m, p), m.c3);
}

// Loads three floats; the wide form also reads the float after them.
template <bool kExact>
FENRA_SIMD_FUNCTION __m128 Load3(const uint8_t* p)
{
    if constexpr (kExact)
    {
        float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        memcpy(v, p, 12);
        return _mm_loadu_ps(v);
    }
    else
        return _mm_loadu_ps(reinterpret_cast<const float*>(p));
}

// Stores three floats; the wide form also writes the float after them.
template <bool kExact>
FENRA_SIMD_FUNCTION void Store3(uint8_t* p, __m128 value)
{
    if constexpr (kExact)
    {
        float v[4];
        _mm_storeu_ps(v, value);
        memcpy(p, v, 12);
    }
    else
        _mm_storeu_ps(reinterpret_cast<float*>(p), value);
}

FENRA_SIMD_FUNCTION __m128 KeepW(__m128 xyz, __m128 w)
{
    const __m128 xyzMask = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    return _mm_or_ps(_mm_and_ps(xyzMask, xyz), _mm_andnot_ps(xyzMask, w));
}

FENRA_SIMD_FUNCTION void MultiplyColumns(const MatrixColumns& a, const float* b, float* out)
{
    __m128 result[4];
    for (int column = 0; column < 4; ++column)
    {
        const __m128 bColumn = _mm_loadu_ps(b + 4 * column);
        __m128 sum = _mm_mul_ps(a.c0, Splat(bColumn, 0));
        sum = FENRA_SIMD_MULTIPLY_ADD(a.c1, Splat(bColumn, 1), sum);
        sum = FENRA_SIMD_MULTIPLY_ADD(a.c2, Splat(bColumn, 2), sum);
        result[column] = FENRA_SIMD_MULTIPLY_ADD(a.c3, Splat(bColumn, 3), sum);
    }
    for (int column = 0; column < 4; ++column)
        _mm_storeu_ps(out + 4 * column, result[column]);
}

FENRA_SIMD_FUNCTION void CopyMatrixSimd(const float* source, float* destination)
{
    const MatrixColumns m = LoadColumns(source);
    _mm_storeu_ps(destination, m.c0);
    _mm_storeu_ps(destination + 4, m.c1);
    _mm_storeu_ps(destination + 8, m.c2);
    _mm_storeu_ps(destination + 12, m.c3);
}

FENRA_SIMD_FUNCTION void MultiplyMatricesSimd(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out)
{
    MultiplyColumns(LoadColumns(a->m_Data), b->m_Data, out->m_Data);
}

FENRA_SIMD_FUNCTION void MultiplyMatrixArrayWithBaseSimd(const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count)
{
    const MatrixColumns baseColumns = LoadColumns(base->m_Data);
    size_t i = 0;
    for (; i + 2 <= count; i += 2)
    {
        float first[16], second[16];
        MultiplyColumns(baseColumns, a[i].m_Data, first);
        MultiplyColumns(baseColumns, a[i + 1].m_Data, second);
        MultiplyColumns(LoadColumns(first), b[i].m_Data, out[i].m_Data);
        MultiplyColumns(LoadColumns(second), b[i + 1].m_Data, out[i + 1].m_Data);
    }
    if (i < count)
    {
        float last[16];
        MultiplyColumns(baseColumns, a[i].m_Data, last);
        MultiplyColumns(LoadColumns(last), b[i].m_Data, out[i].m_Data);
    }
}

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

// Runs vertex(i, exact) for every vertex, the last one at exact width.
template <typename Vertex>
FENRA_SIMD_FUNCTION void ForEachVertex(size_t count, const Vertex& vertex)
{
    if (count == 0)
        return;
    for (size_t i = 0; i + 1 < count; ++i)
        vertex.template operator()<false>(i);
    vertex.template operator()<true>(count - 1);
}

template <Channels kChannels, int kExtraWords>
struct StridedVertex
{
    const uint8_t* source;
    const uint8_t* extra;
    const uint8_t* tangent;
    uint8_t* destination;
    size_t stride;
    MatrixColumns m;

    static constexpr size_t kRecordSize = (kChannels == kPosition ? 12 : 24) + kExtraWords * 4 + (kChannels == kPositionNormalTangent ? 16 : 0);
    // The last field of a record is stored at exact width in the last vertex.
    static constexpr bool kPositionEndsRecord = kChannels == kPosition && kExtraWords == 0;
    static constexpr bool kNormalEndsRecord = kChannels == kPositionNormal && kExtraWords == 0;

    template <bool kLast>
    FENRA_SIMD_FUNCTION void operator()(size_t i) const
    {
        const uint8_t* from = source + i * stride;
        uint8_t* to = destination + i * kRecordSize;
        // A position followed by its normal is always readable past 12 bytes.
        Store3<kLast && kPositionEndsRecord>(to, TransformPoint(m, Load3<kLast && kChannels == kPosition>(from)));
        to += 12;
        if constexpr (kChannels != kPosition)
        {
            Store3<kLast && kNormalEndsRecord>(to, TransformDirection(m, Load3<kLast>(from + 12)));
            to += 12;
        }
        if constexpr (kExtraWords > 0)
        {
            memcpy(to, extra + i * stride, kExtraWords * 4);
            to += kExtraWords * 4;
        }
        if constexpr (kChannels == kPositionNormalTangent)
        {
            const __m128 t = _mm_loadu_ps(reinterpret_cast<const float*>(tangent + i * stride));
            _mm_storeu_ps(reinterpret_cast<float*>(to), KeepW(TransformDirection(m, t), t));
        }
    }
};

template <Channels kChannels, int kExtraWords>
FENRA_SIMD_FUNCTION void TransformVerticesStridedSimd(const uint8_t* sourceBegin, const uint8_t* sourceEnd, const uint8_t* extraStream,
    const Matrix4x4f& matrix, uint8_t* destination, size_t stride, const uint8_t* tangentStream)
{
    const StridedVertex<kChannels, kExtraWords> vertex{sourceBegin, extraStream, tangentStream, destination, stride, LoadColumns(matrix.m_Data)};
    ForEachVertex(VertexCount(sourceBegin, sourceEnd, stride), vertex);
}

template <bool kNormal, bool kTangent>
struct SpriteVertex
{
    const uint8_t* source;
    uint8_t* destination;
    uint32_t color;
    MatrixColumns m;
    __m128 normal;
    __m128 tangent;

    static constexpr size_t kRecordSize = 24 + (kNormal ? 12 : 0) + (kTangent ? 16 : 0);

    template <bool kLast>
    FENRA_SIMD_FUNCTION void operator()(size_t i) const
    {
        const uint8_t* from = source + i * 20;
        uint8_t* to = destination + i * kRecordSize;
        Store3<false>(to, TransformPoint(m, Load3<false>(from)));
        to += 12;
        if constexpr (kNormal)
        {
            Store3<false>(to, normal);
            to += 12;
        }
        memcpy(to, &color, 4);
        memcpy(to + 4, from + 12, 8);
        if constexpr (kTangent)
            _mm_storeu_ps(reinterpret_cast<float*>(to + 12), tangent);
    }
};

template <bool kNormal, bool kTangent>
FENRA_SIMD_FUNCTION void TransformSpriteVerticesSimd(const Matrix4x4f& matrix, const uint8_t* source, const uint8_t* sourceEnd, uint32_t color, uint8_t* destination)
{
    // Every field of a sprite source and record is followed by more of the
    // same vertex, so whole loads and stores stay inside it.
    const MatrixColumns m = LoadColumns(matrix.m_Data);
    const __m128 normal = _mm_sub_ps(_mm_setzero_ps(), m.c2);
    const __m128 tangent = KeepW(m.c0, _mm_set1_ps(-1.0f));
    const SpriteVertex<kNormal, kTangent> vertex{source, destination, color, m, normal, tangent};
    ForEachVertex(VertexCount(source, sourceEnd, 20), vertex);
}

FENRA_SIMD_FUNCTION MatrixColumns BlendBones(const Matrix4x4f* bones, const int32_t& boneIndex)
{
    return LoadColumns(bones[boneIndex].m_Data);
}

template <typename Influence>
FENRA_SIMD_FUNCTION MatrixColumns BlendBones(const Matrix4x4f* bones, const Influence& influence)
{
    constexpr int kBones = sizeof(influence.weight) / sizeof(float);
    const MatrixColumns first = LoadColumns(bones[influence.boneIndex[0]].m_Data);
    const __m128 weight0 = _mm_set1_ps(influence.weight[0]);
    MatrixColumns sum = {_mm_mul_ps(weight0, first.c0), _mm_mul_ps(weight0, first.c1), _mm_mul_ps(weight0, first.c2), _mm_mul_ps(weight0, first.c3)};
    for (int b = 1; b < kBones; ++b)
    {
        const MatrixColumns bone = LoadColumns(bones[influence.boneIndex[b]].m_Data);
        const __m128 weight = _mm_set1_ps(influence.weight[b]);
        sum.c0 = FENRA_SIMD_MULTIPLY_ADD(weight, bone.c0, sum.c0);
        sum.c1 = FENRA_SIMD_MULTIPLY_ADD(weight, bone.c1, sum.c1);
        sum.c2 = FENRA_SIMD_MULTIPLY_ADD(weight, bone.c2, sum.c2);
        sum.c3 = FENRA_SIMD_MULTIPLY_ADD(weight, bone.c3, sum.c3);
    }
    return sum;
}

template <typename Weights, Channels kChannels>
struct SkinnedVertex
{
    const Matrix4x4f* bones;
    const uint8_t* source;
    const Weights* weights;
    uint8_t* destination;

    static constexpr size_t kVertexSize = kChannels == kPosition ? 12 : kChannels == kPositionNormal ? 24 : 40;

    template <bool kLast>
    FENRA_SIMD_FUNCTION void operator()(size_t i) const
    {
        const MatrixColumns m = BlendBones(bones, weights[i]);
        const uint8_t* from = source + i * kVertexSize;
        uint8_t* to = destination + i * kVertexSize;
        Store3<kLast && kChannels == kPosition>(to, TransformPoint(m, Load3<kLast && kChannels == kPosition>(from)));
        if constexpr (kChannels != kPosition)
            Store3<kLast && kChannels == kPositionNormal>(to + 12, TransformDirection(m, Load3<kLast && kChannels == kPositionNormal>(from + 12)));
        if constexpr (kChannels == kPositionNormalTangent)
        {
            const __m128 t = _mm_loadu_ps(reinterpret_cast<const float*>(from + 24));
            _mm_storeu_ps(reinterpret_cast<float*>(to + 24), KeepW(TransformDirection(m, t), t));
        }
    }
};

template <typename Weights, Channels kChannels>
FENRA_SIMD_FUNCTION void SkinVerticesSimd(const Matrix4x4f* bones, const uint8_t* source, const uint8_t* sourceEnd, const Weights* weights, uint8_t* destination)
{
    const SkinnedVertex<Weights, kChannels> vertex{bones, source, weights, destination};
    ForEachVertex(VertexCount(source, sourceEnd, vertex.kVertexSize), vertex);
}

FENRA_SIMD_FUNCTION int AnyBoxOverlapsFourSimd(const float* boxes, int count, const FourBoxes& four)
{
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const __m128 centerX = _mm_load_ps(four.centerX), centerY = _mm_load_ps(four.centerY), centerZ = _mm_load_ps(four.centerZ);
    const __m128 extentX = _mm_load_ps(four.extentX), extentY = _mm_load_ps(four.extentY), extentZ = _mm_load_ps(four.extentZ);
    __m128 any = _mm_setzero_ps();
    for (int i = 0; i < count; ++i, boxes += 6)
    {
        const __m128 x = _mm_cmple_ps(_mm_and_ps(absMask, _mm_sub_ps(_mm_set1_ps(boxes[0]), centerX)), _mm_add_ps(_mm_set1_ps(boxes[3]), extentX));
        const __m128 y = _mm_cmple_ps(_mm_and_ps(absMask, _mm_sub_ps(_mm_set1_ps(boxes[1]), centerY)), _mm_add_ps(_mm_set1_ps(boxes[4]), extentY));
        const __m128 z = _mm_cmple_ps(_mm_and_ps(absMask, _mm_sub_ps(_mm_set1_ps(boxes[2]), centerZ)), _mm_add_ps(_mm_set1_ps(boxes[5]), extentZ));
        any = _mm_or_ps(any, _mm_and_ps(x, _mm_and_ps(y, z)));
    }
    return _mm_movemask_ps(any) != 0 ? 1 : 0;
}

constexpr BatchTransformKernels kSimdKernels = {
    FENRA_SIMD_KERNELS_NAME,
    CopyMatrixSimd,
    MultiplyMatricesSimd,
    MultiplyMatrixArrayWithBaseSimd,
    {
        nullptr,
        TransformVerticesStridedSimd<kPosition, 0>,
        TransformVerticesStridedSimd<kPosition, 1>,
        TransformVerticesStridedSimd<kPosition, 2>,
        TransformVerticesStridedSimd<kPosition, 3>,
        TransformVerticesStridedSimd<kPosition, 4>,
        TransformVerticesStridedSimd<kPosition, 5>,
        TransformVerticesStridedSimd<kPositionNormal, 0>,
        TransformVerticesStridedSimd<kPositionNormal, 1>,
        TransformVerticesStridedSimd<kPositionNormal, 2>,
        TransformVerticesStridedSimd<kPositionNormal, 3>,
        TransformVerticesStridedSimd<kPositionNormal, 4>,
        TransformVerticesStridedSimd<kPositionNormal, 5>,
        TransformVerticesStridedSimd<kPositionNormalTangent, 0>,
        TransformVerticesStridedSimd<kPositionNormalTangent, 1>,
        TransformVerticesStridedSimd<kPositionNormalTangent, 2>,
        TransformVerticesStridedSimd<kPositionNormalTangent, 3>,
        TransformVerticesStridedSimd<kPositionNormalTangent, 4>,
        TransformVerticesStridedSimd<kPositionNormalTangent, 5>,
    },
    {TransformSpriteVerticesSimd<false, false>, TransformSpriteVerticesSimd<true, false>, TransformSpriteVerticesSimd<true, true>},
    {SkinVerticesSimd<int32_t, kPosition>, SkinVerticesSimd<int32_t, kPositionNormal>, SkinVerticesSimd<int32_t, kPositionNormalTangent>},
    {SkinVerticesSimd<BoneInfluence2, kPosition>, SkinVerticesSimd<BoneInfluence2, kPositionNormal>, SkinVerticesSimd<BoneInfluence2, kPositionNormalTangent>},
    {SkinVerticesSimd<BoneInfluence4, kPosition>, SkinVerticesSimd<BoneInfluence4, kPositionNormal>, SkinVerticesSimd<BoneInfluence4, kPositionNormalTangent>},
    AnyBoxOverlapsFourSimd,
};
}
