#pragma once

// A multi-path 2D polygon: an ordered list of paths, each an ordered list of
// points. Outer paths run counter-clockwise and holes clockwise (y up); the
// order of paths and points is kept. Every path the polygon creates carries
// the polygon's memory label.
//
// Serialized as "Polygon2D" with one field, "m_Paths": a "vector" of paths,
// each a "vector" of "Vector2f".

#include <cstddef>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/Vector2.h"

class Sprite;

using Polygon2DPath = dynamic_array<Vector2f>;
// The form in which outlines pass between the 2D geometry and the colliders.
using Polygon2DPathList = dynamic_array<Polygon2DPath>;

class Polygon2D
{
public:
    explicit Polygon2D(MemLabelId label = kMemDefault) : m_label(label), m_Paths(label) {}

    static const char* GetTypeString() { return "Polygon2D"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Paths, "m_Paths");
    }

    // Destroys every path and frees the path storage.
    void Clear() { m_Paths.clear_dealloc(); }
    size_t GetPathCount() const { return m_Paths.size(); }
    // New paths are empty; paths from count on are destroyed, the others kept.
    void SetPathCount(size_t count) { ResizeWithEmptyPaths(count); }
    // New paths are copies of fill. exact sizes the storage to count when it grows.
    void ResizeWithFillPath(size_t count, const Polygon2DPath& fill, bool exact = false);
    void ResizeWithEmptyPaths(size_t count, bool exact = false);

    // Replaces path index by a copy of count points. Index 0 on an empty
    // polygon makes the path first; any other index out of range is refused
    // with a logged error.
    void SetPath(int index, const Vector2f* points, size_t count);
    void SetPath(int index, const Polygon2DPath& points) { SetPath(index, points.data(), points.size()); }

    Polygon2DPath& GetPath(size_t index) { return m_Paths[index]; }
    const Polygon2DPath& GetPath(size_t index) const { return m_Paths[index]; }
    const Polygon2DPathList& GetPaths() const { return m_Paths; }
    // The total point count of all paths.
    size_t GetTotalPointCount() const;

    // One path of sides points, the first straight above centre, running
    // counter-clockwise; none for sides <= 0.
    void GenerateRegularPolygon(int sides, const Vector2f& scale, const Vector2f& centre);
    // The sprite's physics shape when it has one, else its outline (traced
    // with extrude 0, in units around the pivot), each point then moved by offset.
    void GenerateFromSprite(const Sprite& sprite, const Vector2f& offset, int alphaTolerance, bool detectHoles,
                            float detail);
    // Keeps only path 0 (made when missing) and appends to it the square from
    // (-1, -1) to (1, 1), counter-clockwise.
    void SetUnitSquare();
    // Points with an infinite or not-a-number coordinate become (0, 0).
    void SanitizePoints();

    MemLabelId GetMemoryLabel() const { return m_label; }

private:
    MemLabelId m_label;
    Polygon2DPathList m_Paths;
};
