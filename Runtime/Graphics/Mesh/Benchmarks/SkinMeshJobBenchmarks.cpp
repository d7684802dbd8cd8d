// SkinMeshJob over 10,000 vertices (position, normal, tangent) with four bones
// each, beside a plain scalar loop of the same linear blend on the same data
// into another buffer. Target: ratio at most 1 / 1.5.

#include <cstring>
#include <vector>

#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Graphics/Mesh/SkinMeshInfo.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rotations.h"
#include "Runtime/Math/Simd/BatchTransforms.h"

namespace
{
// Runs the engine's skinning job and the plain SkinScalar loop over one interleaved vertex array,
// one weight array and one set of bone matrices, each side writing to its own buffer. A vertex is
// 10 floats: position at 0, normal at 3, tangent at 6 with its fourth component at 9. That gives
// the 40-byte stride and the byte offsets 12 and 24 handed to the job, so a layout change has to
// reach all of these places.
constexpr int kVertexCount = 10000;
constexpr int kBoneCount = 32;
constexpr int kStride = 40;

void SkinScalar(const Matrix4x4f* bones, const float* source, const BoneInfluence4* weights, float* out, int count)
{
    for (int i = 0; i < count; ++i, source += 10, out += 10)
    {
        // The four weighted matrices are summed once per vertex, and the result then serves
        // position, normal and tangent.
        float m[16] = {};
        for (int b = 0; b < 4; ++b)
            for (int k = 0; k < 16; ++k)
                m[k] += weights[i].weight[b] * bones[weights[i].boneIndex[b]].m_Data[k];
        // Matrices are column-major: for r = 1 the row is m[1], m[5], m[9] and m[13]. Only the
        // position adds the translation m[12 + r]; directions must not move with the bone, and
        // they are not renormalized.
        for (int r = 0; r < 3; ++r)
        {
            out[r] = m[r] * source[0] + m[4 + r] * source[1] + m[8 + r] * source[2] + m[12 + r];
            out[3 + r] = m[r] * source[3] + m[4 + r] * source[4] + m[8 + r] * source[5];
            out[6 + r] = m[r] * source[6] + m[4 + r] * source[7] + m[8 + r] * source[8];
        }
        // The tangent's fourth component is a handedness sign, not a direction, so it is copied
        // unchanged.
        out[9] = source[9];
    }
}

void BM_SkinMeshJobBesideScalarLoop(benchmark::State& state)
{
    BenchmarkThreadMemory memory;
    std::vector<float> source(size_t(kVertexCount) * 10);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = float(i % 97) * 0.01f;
    std::vector<BoneInfluence4> weights(kVertexCount);
    // The weights sum to 1, and the offsets 0, 5, 11 and 17 always pick four different bones out
    // of 32: vertex 30 uses 30, 3, 9 and 15.
    for (int i = 0; i < kVertexCount; ++i)
        weights[i] = {{0.4f, 0.3f, 0.2f, 0.1f}, {i % kBoneCount, (i + 5) % kBoneCount, (i + 11) % kBoneCount, (i + 17) % kBoneCount}};
    std::vector<Matrix4x4f> bones(kBoneCount);
    for (int b = 0; b < kBoneCount; ++b)
        bones[b].SetTRS(Vector3f(float(b), 0, 1), EulerToQuaternion(Vector3f(0.1f * float(b), 0, 0.2f)), Vector3f(1, 1, 1));
    std::vector<float> skinned(source.size()), scalar(source.size());

    RunBenchmarkPair(
        state, kVertexCount,
        [&] {
            SkinMeshInfo* info = SkinMeshInfo::Create(kBoneCount, 0);
            // The matrices are copied into the info's own storage, while weights and vertices
            // below are only pointed to and must outlive the job.
            std::memcpy(info->boneMatrices, bones.data(), sizeof(Matrix4x4f) * kBoneCount);
            info->bonesPerVertex = 4;
            info->boneCount = kBoneCount;
            info->boneWeights = weights.data();
            info->sourceVertices = source.data();
            info->destinationVertices = skinned.data();
            info->sourceStride = info->destinationStride = kStride;
            info->hasNormals = info->hasTangents = true;
            info->normalOffset = 12;
            info->tangentOffset = 24;
            info->vertexCount = kVertexCount;
            SkinMeshJob(info);
            benchmark::DoNotOptimize(skinned.data());
        },
        [&] {
            SkinScalar(bones.data(), source.data(), weights.data(), scalar.data(), kVertexCount);
            benchmark::DoNotOptimize(scalar.data());
        });
}
} // namespace

FENRA_BENCHMARK_PAIR(BM_SkinMeshJobBesideScalarLoop)->Unit(benchmark::kMicrosecond);
