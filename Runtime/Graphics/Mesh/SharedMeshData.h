#pragma once

// The geometry a mesh (or a sprite) shares with renderers, jobs and the
// render thread: vertex data, the index buffer cut into sub-meshes, bind
// poses and bone weights. Reference-counted; a writer copies it first when
// another holder still references it.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/GfxDevice/GfxGeometryJobs.h"
#include "Runtime/Graphics/Mesh/MeshTopology.h"
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"

struct SubMesh
{
    // Where the upload put the triangle list of a strip or quad sub-mesh (0 until then).
    uint32_t convertedFirstByte = 0;
    uint32_t convertedIndexCount = 0;
    AABB localAABB = AABB::zero;
    uint32_t firstByte = 0;
    uint32_t indexCount = 0;
    int32_t topology = kPrimitiveTriangles;
    // Added to every index when vertices are addressed.
    uint32_t baseVertex = 0;
    // The lowest index reached and highest - lowest + 1; both 0 when empty.
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
};

struct BoneWeights4
{
    float weight[4];
    int32_t boneIndex[4];
};

struct BoneWeights2
{
    float weight[2];
    int32_t boneIndex[2];
};

enum MeshIndexFormat : int32_t
{
    kMeshIndexFormat16 = 0,
    kMeshIndexFormat32 = 1,
};

// Primitives that n indices of the topology form.
int GetPrimitiveCount(int topology, uint32_t indexCount);

struct SharedMeshData : SharedRenderData
{
    explicit SharedMeshData(MemLabelId memLabel);
    // A copy with count 1; the vertex data keeps the source's channel set.
    SharedMeshData(MemLabelId memLabel, const SharedMeshData& source);

    int GetIndexSize() const { return indexFormat == kMeshIndexFormat32 ? 4 : 2; }
    uint32_t GetIndexCount() const { return uint32_t(indexBuffer.size()) / uint32_t(GetIndexSize()); }
    // The indices of the sub-mesh that lie inside the index buffer (a range
    // reaching past its end is cut there).
    uint32_t GetAvailableIndexCount(const SubMesh& subMesh) const;
    // Index i of the sub-mesh (i below GetAvailableIndexCount).
    uint32_t GetIndex(const SubMesh& subMesh, uint32_t i) const;

    VertexData vertexData;
    dynamic_array<uint8_t> indexBuffer;
    dynamic_array<SubMesh> subMeshes;
    dynamic_array<Matrix4x4f> bindPose;
    dynamic_array<BoneWeights4> skin;
    // Built on first request from skin.
    dynamic_array<BoneWeights2> skin2;
    dynamic_array<int32_t> skin1;
    int32_t indexFormat = kMeshIndexFormat16;
};
