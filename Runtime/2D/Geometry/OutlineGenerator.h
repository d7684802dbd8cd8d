#pragma once

// Traces the alpha channel of an RGBA image into closed outline paths: outer
// boundaries counter-clockwise, holes clockwise (y up, in pixels from the
// image's first pixel corner). The boundary of the solid pixels is followed
// on the grid of pixel corners, straightened into corner points, pushed
// outwards, simplified to a point budget and rounded to whole pixels; the
// paths can then be triangulated into a small mesh.
//
//   OutlineGenerator generator;
//   generator.Generate(pixels, width, height, 200, true, 1, 1, 0.75f, 1.0f);
//   for (size_t i = 0; i < generator.GetPathCount(); ++i)
//       ... generator.GetOutlinePath(i).points ...

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/DynamicBitset.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

// A bit per grid vertex; coordinates outside the grid read as unset and are
// ignored when written.
class VertexGrid
{
public:
    explicit VertexGrid(MemLabelId label) : m_Bits(label) {}

    // All vertices unset.
    void Reset(int width, int height);
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    bool Get(int x, int y) const { return Contains(x, y) && m_Bits.test(Index(x, y)); }
    void Set(int x, int y)
    {
        if (Contains(x, y))
            m_Bits.set(Index(x, y));
    }
    void Toggle(int x, int y)
    {
        if (Contains(x, y))
            m_Bits.flip(Index(x, y));
    }
    void Clear(int x, int y)
    {
        if (Contains(x, y))
            m_Bits.reset(Index(x, y));
    }
    // The lowest set index (x + y * width), or -1.
    ptrdiff_t FindFirstSet() const { return m_Bits.find_first(); }

private:
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_Width && y < m_Height; }
    size_t Index(int x, int y) const { return size_t(x) + size_t(y) * size_t(m_Width); }

    int m_Width = 0;
    int m_Height = 0;
    DynamicBitset m_Bits;
};

struct OutlinePoint
{
    float x = 0, y = 0;
    // Unit outward normal, or (0, 0).
    float normalX = 0, normalY = 0;
    // +1 reflex, -1 convex (cost-driven simplification only).
    int32_t turn = 0;
    // Sum of the costs of removed neighbours.
    float accumulatedCost = 0;
    // Removal cost; -1 marks a point that may not be removed.
    float cost = 0;
    // For a convex point, how far its neighbours move along their normals when it goes.
    float shift = 0;
};

using OutlinePointList = dynamic_array<OutlinePoint>;

// Drops every point within 1e-4 of the segment joining its neighbours, the
// path's ends included.
void RemoveCollinearPoints(OutlinePointList& points);

struct OutlinePath
{
    static constexpr int32_t kOuterSign = '+';
    static constexpr int32_t kHoleSign = '-';
    // Simplification mode 1; any other removes points by farthest-point subdivision.
    static constexpr int kCostDrivenMode = 1;

    explicit OutlinePath(MemLabelId label) : points(label), basePoints(label), workList(label) {}

    // Keeps the corners of the traced points, moves them offset along their
    // normals and remembers the result as the base of every simplification.
    void Build(const OutlinePointList& traced, int imageWidth, int imageHeight, int32_t pathSign, float pathArea, float offset);
    // For caller-given points: stores the image size and computes the bounds.
    void SetImageSize(int imageWidth, int imageHeight);
    // Starts again from the base points and reduces them by the tolerance
    // (in [0, 1], negative keeps the count); mode 1 then clips outer paths to the bounds.
    void Simplify(int mode, float tolerance);

    OutlinePointList points;
    int32_t width = 0, height = 0;
    int32_t sign = kOuterSign;
    // Absolute traced area in square pixels.
    float area = 0;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    OutlinePointList basePoints;
    // Points whose normal, turn and cost must be refreshed (mode 1).
    dynamic_array<int32_t> workList;

private:
    void ExtractCorners(float offset);
    void ComputeBounds();
    void ComputeNormal(int index);
    // (next - previous) x (current - previous).
    float TurnCrossProduct(int index) const;
    void ComputeTurn(int index);
    void ComputeReflexCost(int index);
    void ComputeConvexCost(int index);
    int FindCheapestPoint() const;
    bool RemoveCheapestPoint();
    bool SegmentCrossesPath(const Vector2f& start, const Vector2f& end) const;
    void SimplifyByCost(int target);
    void SimplifyByFarthestPoints(int target);
    void ClipToBounds();
};

class OutlineGenerator
{
public:
    explicit OutlineGenerator(MemLabelId label);

    // pixels: width * height RGBA records, row 0 first. A pixel is solid when
    // its alpha is above alphaTolerance (unsigned). extrude dilates the solid
    // pixels by that city-block distance first. tolerance in [0, 1] sets the
    // point budget, negative chooses it from the outlines' area (and then
    // drops holes smaller than a quarter of the image). offset moves the
    // corners outwards. Every point ends on whole pixels.
    void Generate(const uint8_t* pixels, int width, int height, int alphaTolerance, bool detectHoles, int extrude, int mode,
                  float tolerance, float offset);

    // Paths as generated; a caller may fill them itself instead (points only,
    // then OutlinePath::SetImageSize on each).
    dynamic_array<OutlinePath>& GetPaths() { return m_Paths; }
    size_t GetPathCount() const { return m_Paths.size(); }
    // A copy of path index without its collinear points.
    OutlinePath GetOutlinePath(size_t index) const;
    // The union of the paths' bounds; false, leaving bounds alone, without paths.
    bool GetBounds(Rectf& bounds) const;
    // Triangulates the paths (non-zero rule), three 16-bit indices per
    // triangle, corners within 1e-5 sharing a vertex; round snaps the
    // vertices to whole pixels. Without paths the lists stay untouched; a
    // mesh of more than 65536 vertices is refused (logged, lists empty).
    void Tessellate(dynamic_array<Vector2f>& vertices, dynamic_array<uint16_t>& indices, bool round) const;

    static constexpr size_t kMaxMeshVertices = 65536;

private:
    void BuildVertexGrid(VertexGrid& grid, const uint8_t* pixels, int width, int height, int alphaTolerance, int extrude);
    // Grows the pixel mask by a diamond of radius extrude.
    void DilateMask(DynamicBitset& mask, int width, int height, int extrude);
    // False when no set vertex is left in the working grid.
    bool TracePath(OutlinePointList& points, int32_t& sign, float& area);
    bool NextBoundaryVertex(int previousX, int previousY, int currentX, int currentY, int& nextX, int& nextY) const;
    void EraseTracedRegion(const OutlinePointList& points);
    float AutoTolerance(float areaSum) const;

    MemLabelId m_Label;
    dynamic_array<OutlinePath> m_Paths;
    VertexGrid m_SolidGrid;
    VertexGrid m_WorkingGrid;
};
