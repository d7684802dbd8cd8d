#pragma once

// One skinning of one skinned mesh: bones, weights and matrices, blend
// shapes and their weights, where the source vertices come from and where the
// deformed ones go. One 64-byte aligned block holds the record, its bone
// matrices and its blend-shape weights.

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/GfxDevice/GfxGeometryJobs.h"

class GfxBuffer;
struct BlendShapeData;
struct Matrix4x4f;
struct SharedMeshData;

struct SkinMeshInfo
{
    // Filled by the device when the record runs as a geometry job.
    GeometryJobData deviceOutput;

    // 1, 2 or 4; any other value skins nothing.
    int32_t bonesPerVertex;
    // Per vertex: one int32 index (1 bone), BoneInfluence2 or BoneInfluence4.
    const void* boneWeights;
    int32_t boneCount;
    const void* sourceVertices;
    void* destinationVertices;
    int32_t sourceStride;
    int32_t destinationStride;
    uint32_t normalOffset;
    uint32_t tangentOffset;
    bool hasNormals;
    bool hasTangents;
    int32_t vertexCount;
    // In the tail; null when no bone transform applies.
    Matrix4x4f* boneMatrices;
    // In the tail; null when none.
    float* blendShapeWeights;
    int32_t blendShapeCount;
    const BlendShapeData* blendShapes;
    JobFence boneMatrixJob;
    bool releaseAfterJob;
    bool onGPU;
    GfxBuffer* gpuBoneWeights;
    // Kept alive while a CPU job may still read the source vertices.
    SharedMeshData* sourceData;
    std::atomic<int32_t> refCount;

    // Room for max(1, bones) matrices and blendShapes weights; null (logged)
    // when the block is not 64-byte aligned.
    static SkinMeshInfo* Create(int bones, int blendShapes);
    // At the last reference: waits for the bone-matrix job, drops the source
    // data and frees the block.
    static void Release(SkinMeshInfo* info);
    static void ReleaseIfAny(SkinMeshInfo* info);
    // One more holder, released by its own Release.
    static void AddReference(SkinMeshInfo* info) { info->refCount.fetch_add(1, std::memory_order_relaxed); }
    // Keeps the caller's reference on the source data until the record goes.
    void AdoptSourceData(SharedMeshData* data);

    // Writes the deformed vertices to the destination.
    static void Skin(SkinMeshInfo& info);
};

// The job: skins into the mapped range when the device gave one, then
// releases the record when it was created to be released after the job.
void SkinMeshJob(void* info);
