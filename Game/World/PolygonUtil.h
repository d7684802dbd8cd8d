#pragma once

// Ear clipping of a simple 2D outline (a closed list of points without a
// repeated closing point) into triangles, indices into the outline in its
// own order, every triangle clockwise in x-right, y-up coordinates (facing a
// camera that looks along +z).

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Vector.h"

namespace Game
{
class PolygonUtil : public orrery::Object
{
public:
    using Vector2 = FenraEngine::Vector2;

    orrery::List<Vector2>* points;

    void Construct(orrery::ArrayOf<Vector2>* outline);
    // Three indices a triangle; empty for fewer than 3 points. An outline in which no ear is found in time
    // (self-intersecting or degenerate) gives the triangles found so far.
    orrery::ArrayOf<int32_t>* Triangulate();
    // Positive for a counter-clockwise outline.
    float Area();
    // Whether the corner at positions u, v, w of the working indices (of which the first n are in use) is
    // convex and holds no other outline point, edges included.
    bool IsEar(int32_t u, int32_t v, int32_t w, int32_t n, orrery::ArrayOf<int32_t>* indices);
    // Edges count as inside.
    static bool InsideTriangle(Vector2 a, Vector2 b, Vector2 c, Vector2 p);
};
}
