/*
 * Builds, reference-counts and runs one skinning record. Create lays out a single block, the
 * callers fill in the fields and the tail, and Skin turns source vertices into deformed ones. Skin
 * first waits for the bone matrices, then applies blend shapes into a temporary copy, then
 * transforms the result by each vertex's blended bone matrix. Packed layouts go through a vector
 * kernel and other strides through a scalar loop. SkinMeshJob wraps Skin for the job system and
 * gives up the record's reference afterwards, so the record must not be used once that job may
 * have run, unless another reference is held.
 */
#include "Runtime/Graphics/Mesh/SkinMeshInfo.h"

#include <cstring>
#include <new>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/Mesh/BlendShapeSkinning.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Simd/BatchTransforms.h"

namespace
{
constexpr size_t kBlockAlignment = 64;
// The header is rounded up to a multiple of 64 so that the matrices behind it start on a 64-byte
// boundary too: a 200-byte record would take (200 + 63) / 64 * 64 = 256 bytes.
constexpr size_t kHeaderSize = (sizeof(SkinMeshInfo) + kBlockAlignment - 1) / kBlockAlignment * kBlockAlignment;
constexpr size_t kMatrixSize = 64;

// Keeps one matrix slot even for zero bones. Create repeats the same max(1, bones) when it places
// the weights, so the two must change together: 0 bones and 3 shapes give the header plus 64 plus
// 12 bytes.
size_t BlockSize(int bones, int blendShapes)
{
    return kHeaderSize + kMatrixSize * size_t(bones > 0 ? bones : 1) + sizeof(float) * size_t(blendShapes);
}

// The blended matrix of one vertex: the weighted sum of its bones.
template<int kBones>
void BlendMatrix(const Matrix4x4f* bones, const void* weights, int vertex, float (&out)[12])
{
    if constexpr (kBones == 1)
    {
        const float* m = bones[static_cast<const int32_t*>(weights)[vertex]].m_Data;
        // i + i / 3 skips the fourth element of each column: i = 2 reads element 2, i = 3 reads 4
        // and i = 11 reads 14. The bottom row is never used.
        for (int i = 0; i < 12; ++i)
            out[i] = m[i + (i / 3)];
        return;
    }
    else
    {
        const float* w;
        const int32_t* indices;
        if constexpr (kBones == 2)
        {
            const BoneInfluence2& influence = static_cast<const BoneInfluence2*>(weights)[vertex];
            w = influence.weight;
            indices = influence.boneIndex;
        }
        else
        {
            const BoneInfluence4& influence = static_cast<const BoneInfluence4*>(weights)[vertex];
            w = influence.weight;
            indices = influence.boneIndex;
        }
        for (int i = 0; i < 12; ++i)
            out[i] = 0.0f;
        // The weights are used as they come, without normalising: weights that sum to 0.5 give
        // half the matrix, translation included.
        for (int b = 0; b < kBones; ++b)
        {
            const float* m = bones[indices[b]].m_Data;
            for (int i = 0; i < 12; ++i)
                out[i] += w[b] * m[i + (i / 3)];
        }
    }
}

// Writes the transformed three floats and the 4 source bytes after them.
void StoreTransformed(const float (&m)[12], const uint8_t* from, uint8_t* to, bool point)
{
    // Sixteen bytes are read and written, so both sides need four bytes past the three floats. The
    // fourth float passes through untouched, which keeps a tangent's w.
    float v[4];
    std::memcpy(v, from, 16);
    const float x = v[0], y = v[1], z = v[2];
    // m holds the first three rows of columns 0..3: m[c * 3 + r].
    for (int r = 0; r < 3; ++r)
        v[r] = m[r] * x + m[3 + r] * y + m[6 + r] * z + (point ? m[9 + r] : 0.0f);
    std::memcpy(to, v, 16);
}

struct VertexSkinning
{
    const SkinMeshInfo& info;
    const uint8_t* source;
    uint8_t* destination;
    bool normals;
    bool tangents;
};

// Position is taken from offset 0 of the vertex and has to be stored first. Its 16-byte store also
// puts four source bytes at offset 12, where a packed normal begins, and the normal's own store
// then replaces them; in the opposite order the normal's x would end up unskinned.
template<int kBones>
void SkinOneVertex(const VertexSkinning& s, int vertex, const uint8_t* from, uint8_t* to)
{
    float m[12];
    BlendMatrix<kBones>(s.info.boneMatrices, s.info.boneWeights, vertex, m);
    StoreTransformed(m, from, to, true);
    if (s.normals)
        StoreTransformed(m, from + s.info.normalOffset, to + s.info.normalOffset, false);
    if (s.tangents)
        StoreTransformed(m, from + s.info.tangentOffset, to + s.info.tangentOffset, false);
}

// Any stride: vertices before the last in place with 16-byte accesses, the
// last through aligned temporaries so that nothing passes either buffer.
template<int kBones>
void SkinStrided(const VertexSkinning& s)
{
    const int count = s.info.vertexCount;
    const size_t sourceStride = size_t(s.info.sourceStride), destinationStride = size_t(s.info.destinationStride);
    for (int i = 0; i + 1 < count; ++i)
        SkinOneVertex<kBones>(s, i, s.source + i * sourceStride, s.destination + i * destinationStride);
    if (count <= 0)
        return;
    constexpr size_t kMaxVertex = 256 + 16;
    if (sourceStride + 16 > kMaxVertex || destinationStride + 16 > kMaxVertex)
        return;
    alignas(16) uint8_t from[kMaxVertex] = {};
    alignas(16) uint8_t to[kMaxVertex] = {};
    const size_t last = size_t(count - 1);
    std::memcpy(from, s.source + last * sourceStride, sourceStride);
    // The destination's present bytes are loaded first, so that copying the whole stride back
    // leaves the bytes that skinning did not write as they were.
    std::memcpy(to, s.destination + last * destinationStride, destinationStride);
    SkinOneVertex<kBones>(s, count - 1, from, to);
    std::memcpy(s.destination + last * destinationStride, to, destinationStride);
}

using VectorKernel = void (*)(const Matrix4x4f*, const uint8_t*, const uint8_t*, const void*, uint8_t*);

// Gives kernels with differently typed weights one signature, so that a single table can hold them
// without casting function pointers.
template<typename Weights, void (*kKernel)(const Matrix4x4f*, const uint8_t*, const uint8_t*, const Weights*, uint8_t*)>
void CallKernel(const Matrix4x4f* bones, const uint8_t* source, const uint8_t* end, const void* weights, uint8_t* out)
{
    kKernel(bones, source, end, static_cast<const Weights*>(weights), out);
}

// The vectorised kernel for packed position (12), position-normal (24) or
// position-normal-tangent (40) vertices; null for any other layout.
VectorKernel FindVectorKernel(const SkinMeshInfo& info, bool normals, bool tangents)
{
    const int layout = tangents ? 2 : normals ? 1 : 0;
    static constexpr int32_t kStrides[3] = {12, 24, 40};
    if (info.sourceStride != kStrides[layout] || info.destinationStride != kStrides[layout])
        return nullptr;
    // The stride alone does not prove the layout: a 24-byte vertex may hold its normal somewhere
    // other than offset 12, and the kernels take no offsets.
    if ((normals && info.normalOffset != 12) || (tangents && info.tangentOffset != 24))
        return nullptr;
    static constexpr VectorKernel kKernels[3][3] = {
        {CallKernel<int32_t, SkinVertices1Pos>, CallKernel<int32_t, SkinVertices1PosNormal>,
         CallKernel<int32_t, SkinVertices1PosNormalTangent>},
        {CallKernel<BoneInfluence2, SkinVertices2Pos>, CallKernel<BoneInfluence2, SkinVertices2PosNormal>,
         CallKernel<BoneInfluence2, SkinVertices2PosNormalTangent>},
        {CallKernel<BoneInfluence4, SkinVertices4Pos>, CallKernel<BoneInfluence4, SkinVertices4PosNormal>,
         CallKernel<BoneInfluence4, SkinVertices4PosNormalTangent>},
    };
    // Anything but 1 or 2 selects the four-bone row, which holds only because SkinBones has
    // already turned away counts other than 1, 2 and 4.
    const int bones = info.bonesPerVertex == 1 ? 0 : info.bonesPerVertex == 2 ? 1 : 2;
    return kKernels[bones][layout];
}

void SkinBones(const SkinMeshInfo& info, const uint8_t* source, uint8_t* destination)
{
    const int bones = info.bonesPerVertex;
    if (bones != 1 && bones != 2 && bones != 4)
        return;
    // Tangents are skinned only beside normals; without normals only positions are.
    const bool normals = info.hasNormals;
    const bool tangents = info.hasNormals && info.hasTangents;
    if (const VectorKernel kernel = FindVectorKernel(info, normals, tangents))
    {
        kernel(info.boneMatrices, source, source + size_t(info.sourceStride) * size_t(info.vertexCount),
               info.boneWeights, destination);
        return;
    }
    const VertexSkinning skinning{info, source, destination, normals, tangents};
    if (bones == 1)
        SkinStrided<1>(skinning);
    else if (bones == 2)
        SkinStrided<2>(skinning);
    else
        SkinStrided<4>(skinning);
}
} // namespace

// Zeroes the header only. The matrices and weights in the tail are uninitialised, so the caller
// must write them before Skin reads them. Negative counts give null.
SkinMeshInfo* SkinMeshInfo::Create(int bones, int blendShapes)
{
    if (bones < 0 || blendShapes < 0)
        return nullptr;
    void* block = FENRA_MALLOC_ALIGNED(kMemTempJobAlloc, BlockSize(bones, blendShapes), kBlockAlignment);
    if (block == nullptr)
        return nullptr;
    if (reinterpret_cast<uintptr_t>(block) % kBlockAlignment != 0)
    {
        // The kernels read the matrices as aligned vectors: a misaligned block is not used.
        ErrorString("cachedPose should be 64-byte aligned");
        FENRA_FREE(kMemTempJobAlloc, block);
        return nullptr;
    }
    std::memset(block, 0, kHeaderSize);
    SkinMeshInfo* info = new (block) SkinMeshInfo{};
    // The creator's single reference is the one SkinMeshJob gives up. A caller that runs Skin
    // itself must release the record itself.
    info->releaseAfterJob = true;
    info->refCount.store(1, std::memory_order_relaxed);
    uint8_t* tail = static_cast<uint8_t*>(block) + kHeaderSize;
    info->boneMatrices = reinterpret_cast<Matrix4x4f*>(tail);
    if (blendShapes > 0)
        info->blendShapeWeights = reinterpret_cast<float*>(tail + kMatrixSize * size_t(bones > 0 ? bones : 1));
    return info;
}

// Needs a non-null record; ReleaseIfAny takes null. The acquire-release decrement lets the last
// holder see the other holders' writes before it tears the block down.
void SkinMeshInfo::Release(SkinMeshInfo* info)
{
    if (info->refCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // The bone-matrix job writes into the tail of this block, so it has to finish before the
    // memory goes.
    JobSystem::WaitForGroup(info->boneMatrixJob);
    if (info->sourceData != nullptr)
        info->sourceData->Release();
    info->~SkinMeshInfo();
    FENRA_FREE(kMemTempJobAlloc, info);
}

void SkinMeshInfo::ReleaseIfAny(SkinMeshInfo* info)
{
    if (info != nullptr)
        Release(info);
}

// Takes over the caller's reference without adding one, and drops the reference held before.
// Passing null just lets go of the current data.
void SkinMeshInfo::AdoptSourceData(SharedMeshData* data)
{
    if (sourceData != nullptr)
        sourceData->Release();
    sourceData = data;
}

void SkinMeshInfo::Skin(SkinMeshInfo& info)
{
    JobSystem::WaitForGroup(info.boneMatrixJob);
    info.boneMatrixJob.Reset();
    if (info.destinationVertices == nullptr || info.sourceVertices == nullptr || info.vertexCount <= 0)
        return;
    const size_t bytes = size_t(info.sourceStride) * size_t(info.vertexCount);
    const bool blendShapes = info.blendShapeCount > 0 && info.blendShapes != nullptr && info.blendShapeWeights != nullptr;
    // boneMatrices is not tested here: a record without bone matrices must have boneCount 0, as
    // CreateSkinRecord arranges.
    const bool bones = info.boneCount > 0 && info.boneWeights != nullptr;
    uint8_t* destination = static_cast<uint8_t*>(info.destinationVertices);
    if (!blendShapes && !bones)
    {
        // Nothing deforms the mesh, so the whole stream is copied. This and the shapes-only copy
        // write sourceStride * vertexCount bytes, so the destination needs at least that much
        // room.
        std::memcpy(destination, info.sourceVertices, bytes);
        return;
    }
    const uint8_t* source = static_cast<const uint8_t*>(info.sourceVertices);
    uint8_t* blended = nullptr;
    if (blendShapes)
    {
        blended = static_cast<uint8_t*>(FENRA_MALLOC_ALIGNED(kMemTempAlloc, bytes, 16));
        if (blended == nullptr)
            return;
        ApplyBlendShapes(info, blended);
        if (!bones)
        {
            std::memcpy(destination, blended, bytes);
            FENRA_FREE(kMemTempAlloc, blended);
            return;
        }
        // Bones act on the vertices already moved by the blend shapes, so the temporary copy
        // replaces the mesh data as their input and lives until SkinBones returns.
        source = blended;
    }
    SkinBones(info, source, destination);
    if (blended != nullptr)
        FENRA_FREE(kMemTempAlloc, blended);
}

// data must be the address of a SkinMeshInfo. DispatchSkin queues the address of deviceOutput,
// which works as the record's address because it is the first member; it has to stay first.
void SkinMeshJob(void* data)
{
    SkinMeshInfo& info = *static_cast<SkinMeshInfo*>(data);
    if (info.deviceOutput.vertexData != nullptr)
        info.destinationVertices = info.deviceOutput.vertexData;
    SkinMeshInfo::Skin(info);
    // Runs even when Skin had no destination and wrote nothing. It may free the record, so info
    // cannot be touched after it.
    if (info.releaseAfterJob)
        SkinMeshInfo::Release(&info);
}
