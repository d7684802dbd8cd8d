#pragma once

// Turns closed 2D (or planar 3D) contours into triangles, into convex
// polygons of a bounded vertex count, or into cleaned boundary contours, under
// a winding rule. A sweep line over the contours' half-edge mesh splits the
// plane into regions with winding numbers, the inside regions are cut into
// monotone pieces and triangulated, and triangles may then be merged into
// convex polygons.
//
//   Tessellator* tess = Tessellator::Create(nullptr);
//   tess->AddContour(2, points, sizeof(Vector2f), count);
//   if (tess->Tessellate(kTessWindingNonZero, kTessPolygons, 3, 2, nullptr))
//       ... GetVertices(), GetVertexCount(), GetElements(), GetElementCount() ...
//   Tessellator::Destroy(tess);

#include <cstdint>

// Memory hooks and pool sizes; a zero hook or size takes its default.
struct TessAllocator
{
    void* (*memAlloc)(void* userData, uint32_t size);
    void* (*memRealloc)(void* userData, void* pointer, uint32_t size);
    void (*memFree)(void* userData, void* pointer);
    void* userData;
    // Records per block of each pool (default 512, 512, 256, 512, 256),
    // clamped to 16 to 4096 when the pool is made.
    int32_t meshEdgeBucketSize;
    int32_t meshVertexBucketSize;
    int32_t meshFaceBucketSize;
    int32_t dictNodeBucketSize;
    int32_t regionBucketSize;
    // Extra room in the event queue for intersection vertices; at least 8.
    int32_t extraVertices;
};

// A region is inside when its winding number n is odd, not 0, above 0, below
// 0, or at least 2 away from 0. Any other value makes every region outside.
enum TessWindingRule
{
    kTessWindingOdd = 0,
    kTessWindingNonZero = 1,
    kTessWindingPositive = 2,
    kTessWindingNegative = 3,
    kTessWindingAbsGeqTwo = 4,
};

enum TessElementType
{
    // polySize vertex indices per polygon, empty slots -1.
    kTessPolygons = 0,
    // polySize vertex indices, then polySize neighbour polygon indices (-1
    // where an edge has no inside neighbour).
    kTessConnectedPolygons = 1,
    // {first vertex, vertex count} per contour.
    kTessBoundaryContours = 2,
};

// The input index of a vertex made where two edges cross.
inline constexpr int kTessUndefined = -1;

struct TessMesh;
struct TessBucketPool;

class Tessellator
{
public:
    // Null when the first allocation fails. allocator may be null (the C heap and all defaults).
    static Tessellator* Create(const TessAllocator* allocator);
    static void Destroy(Tessellator* tessellator);

    // Appends one closed contour of count vertices read at pointer + i *
    // stride: x and y, and z when size is 3 or more. An allocation failure
    // drops the rest of the contour and fails the next tessellation; so does a
    // coordinate that is not finite (logged).
    void AddContour(int size, const void* pointer, int stride, int count);

    // 1 on success, 0 on failure (no contour added, an allocation failure, or
    // a sweep that could not complete). normal may be null (computed). The
    // outputs hold until the next call or Destroy.
    int Tessellate(int windingRule, int elementType, int polySize, int vertexSize, const float* normal);

    // vertexSize floats per vertex.
    const float* GetVertices() const { return m_Vertices; }
    // Per output vertex its input index, or kTessUndefined for a crossing.
    const int* GetVertexIndices() const { return m_VertexIndices; }
    int GetVertexCount() const { return m_VertexCount; }
    const int* GetElements() const { return m_Elements; }
    int GetElementCount() const { return m_ElementCount; }
    // The allocator in use, with the pool sizes as clamped.
    const TessAllocator& GetAllocator() const { return m_Allocator; }

private:
    friend struct TessSweep;

    explicit Tessellator(const TessAllocator& allocator);

    void FreeOutputs();
    void ProjectPolygon(bool& failed);
    bool ComputeInterior();
    bool TessellateInterior();
    bool MergeConvexFaces(int maxVerticesPerFace);
    void OutputPolygons(int elementType, int polySize, int vertexSize);
    void OutputContours(int vertexSize);
    void* Allocate(uint64_t size);

    TessMesh* m_Mesh = nullptr;
    int32_t m_OutOfMemory = 0;
    // Set by a contour coordinate that is not finite.
    bool m_InvalidInput = false;
    float m_Normal[3] = {0, 0, 0};
    float m_SUnit[3] = {0, 0, 0};
    float m_TUnit[3] = {0, 0, 0};
    double m_BoundsMin[2] = {0, 0};
    double m_BoundsMax[2] = {0, 0};
    int32_t m_WindingRule = kTessWindingOdd;
    TessBucketPool* m_RegionPool = nullptr;
    int32_t m_VertexIndexCounter = 0;

    float* m_Vertices = nullptr;
    int* m_VertexIndices = nullptr;
    int m_VertexCount = 0;
    int* m_Elements = nullptr;
    int m_ElementCount = 0;

    TessAllocator m_Allocator;
};
