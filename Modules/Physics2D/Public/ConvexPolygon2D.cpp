/*
 * Decides whether a few points can form a convex polygon by building their hull, which is not
 * handed back. Near-duplicates are welded, the remaining points are gift-wrapped
 * counter-clockwise, then edge lengths and area are checked; the first stage that fails returns
 * false.
 */
#include "Modules/Physics2D/Public/ConvexPolygon2D.h"

#include <cmath>

namespace
{
constexpr int kMaximumHullPoints = 8;
constexpr float kMinimumEdgeSquared = 1.4210855e-14f;
constexpr float kMinimumArea = 1.1920929e-7f;

float SquaredLength(const b2Vector2D& v)
{
    return v.x * v.x + v.y * v.y;
}
}

bool IsValidConvexPolygon(const b2Vector2D* points, size_t count, float squaredWeldTolerance)
{
    // Checked before anything is copied, because welded and hull are fixed arrays of eight.
    if (count < 3 || count > static_cast<size_t>(kMaximumHullPoints))
        return false;
    b2Vector2D welded[kMaximumHullPoints];
    int weldedCount = 0;
    for (size_t i = 0; i < count; ++i)
    {
        bool unique = true;
        for (int j = 0; j < weldedCount && unique; ++j)
            unique = SquaredLength(points[i] - welded[j]) >= squaredWeldTolerance;
        if (unique)
            welded[weldedCount++] = points[i];
    }
    if (weldedCount < 3)
        return false;

    // Gift wrapping from the rightmost point (the lower one on ties).
    int start = 0;
    for (int i = 1; i < weldedCount; ++i)
    {
        if (welded[i].x > welded[start].x || (welded[i].x == welded[start].x && welded[i].y < welded[start].y))
            start = i;
    }
    b2Vector2D hull[kMaximumHullPoints];
    int hullCount = 0;
    int current = start;
    for (;;)
    {
        // A true eight-point hull closes at the start check below before coming back here, so this
        // only stops a wrap that never returns to start from writing past hull.
        if (hullCount == kMaximumHullPoints)
            return false;
        hull[hullCount++] = welded[current];
        int next = 0;
        for (int candidate = 1; candidate < weldedCount; ++candidate)
        {
            if (next == current)
            {
                next = candidate;
                continue;
            }
            const b2Vector2D r = welded[next] - welded[current];
            const b2Vector2D v = welded[candidate] - welded[current];
            const float cross = Cross(r, v);
            // A negative cross puts candidate clockwise of the current choice, so it becomes the
            // outer edge. On a collinear tie the farther point wins: from (1, 0), the point (1, 2)
            // beats (1, 1), which never enters the hull.
            if (cross < 0.0f || (cross == 0.0f && SquaredLength(v) > SquaredLength(r)))
                next = candidate;
        }
        current = next;
        if (current == start)
            break;
    }
    if (hullCount < 3)
        return false;

    b2Vector2D centre;
    for (int i = 0; i < hullCount; ++i)
        centre = centre + hull[i];
    centre = (1.0f / static_cast<float>(hullCount)) * centre;
    float area = 0.0f;
    for (int i = 0; i < hullCount; ++i)
    {
        const b2Vector2D& a = hull[i];
        const b2Vector2D& b = hull[i + 1 < hullCount ? i + 1 : 0];
        // Written as a negated greater-than so that a NaN length is refused too.
        if (!(SquaredLength(b - a) > kMinimumEdgeSquared))
            return false;
        // Sums a triangle fan around the mean vertex: a unit square gives four triangles of 0.25,
        // area 1.
        area += 0.5f * Cross(a - centre, b - centre);
    }
    return std::isfinite(area) && area > kMinimumArea;
}
