#pragma once

// The geometry a mesh (or a sprite) shares with renderers, jobs and the
// render thread: vertex data, the index buffer cut into sub-meshes, bind
// poses and bone weights. Reference-counted; a writer copies it first when
// another holder still references it.

#include <cstdint>
#include <cstring>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/GfxDevice/GfxGeometryJobs.h"
#include "Runtime/GfxDevice/MeshTopology.h"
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

    static const char* GetTypeString() { return "SubMesh"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct BoneWeights4
{
    float weight[4];
    int32_t boneIndex[4];

    static const char* GetTypeString() { return "BoneWeights4"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);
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

// Writes one index of 2 or 4 bytes (narrowing to 16 bits).
inline void StoreMeshIndex(uint8_t* bytes, int indexSize, uint32_t value)
{
    if (indexSize == 4)
        std::memcpy(bytes, &value, 4);
    else
    {
        const uint16_t narrow = uint16_t(value);
        std::memcpy(bytes, &narrow, 2);
    }
}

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

    // The sprite layout: count vertices with exactly a Float x3 position and
    // a Float x2 first texture coordinate (kept values converted).
    void ResizeVertices(uint32_t count);
    // count 16-bit indices; new ones are not initialised.
    void ResizeIndices(uint32_t count);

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

// Calls visit(index) with a reader of the sub-mesh's indices (index(i) the
// i-th, i below GetAvailableIndexCount) made for the buffer's index format,
// so that loops over indices test the format once.
template<typename Visit>
decltype(auto) VisitMeshIndices(const SharedMeshData& data, const SubMesh& subMesh, Visit&& visit)
{
    const uint8_t* bytes = data.indexBuffer.data() + subMesh.firstByte;
    if (data.indexFormat == kMeshIndexFormat32)
        return visit([bytes](uint32_t i) {
            uint32_t value;
            std::memcpy(&value, bytes + size_t(i) * 4, 4);
            return value;
        });
    return visit([bytes](uint32_t i) {
        uint16_t value;
        std::memcpy(&value, bytes + size_t(i) * 2, 2);
        return uint32_t(value);
    });
}

// Calls emit(a, b, c) for each triangle of a strip of count indices
// (index(j) gives the j-th): positions whose indices repeat one are skipped
// and odd positions swap their first two.
template<typename IndexAt, typename Emit>
void ForEachStripTriangle(uint32_t count, IndexAt&& index, Emit&& emit)
{
    for (uint32_t j = 0; j + 2 < count; ++j)
    {
        const uint32_t a = index(j), b = index(j + 1), c = index(j + 2);
        if (a == b || b == c || a == c)
            continue;
        if (j & 1)
            emit(b, a, c);
        else
            emit(a, b, c);
    }
}

// The triangles of a strip of 16-bit or 32-bit indices appended to a 32-bit index list.
template<typename Index>
void ConvertStripToTriangles(const Index* strip, uint32_t count, dynamic_array<uint32_t>& out)
{
    ForEachStripTriangle(
        count, [strip](uint32_t j) { return uint32_t(strip[j]); },
        [&out](uint32_t a, uint32_t b, uint32_t c) {
            out.push_back(a);
            out.push_back(b);
            out.push_back(c);
        });
}

// Calls emit(a, b, c) for each triangle of the first count indices of a
// triangle, strip or quad sub-mesh: strips as ForEachStripTriangle; each
// quad gives (i0, i1, i2) and (i0, i2, i3). False for lines and points.
template<typename Emit>
bool ForEachTriangle(const SharedMeshData& data, const SubMesh& subMesh, uint32_t count, Emit&& emit)
{
    return VisitMeshIndices(data, subMesh, [&](auto index) {
        switch (subMesh.topology)
        {
            case kPrimitiveTriangles:
                for (uint32_t t = 0; t + 2 < count; t += 3)
                    emit(index(t), index(t + 1), index(t + 2));
                return true;
            case kPrimitiveTriangleStrip:
                ForEachStripTriangle(count, index, emit);
                return true;
            case kPrimitiveQuads:
                for (uint32_t q = 0; q + 3 < count; q += 4)
                {
                    emit(index(q), index(q + 1), index(q + 2));
                    emit(index(q), index(q + 2), index(q + 3));
                }
                return true;
            default:
                return false;
        }
    });
}
