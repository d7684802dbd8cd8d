/*
 * Tests triangles with a ray, either for any blocker between two points or for the nearest surface
 * along a direction. Both searches walk the whole list, three corners to a triangle, through one
 * shared intersection routine, and keep no state.
 */
#include "Platform/GISolver/Occluders.h"

#include <cmath>

namespace gisolver
{
namespace
{
// A distance in world units. The segment test divides it by the segment's length, while the ray
// test compares it directly because its direction has unit length.
constexpr float kSurfaceGap = 1e-3f;

// Möller-Trumbore: the ray parameter t of the hit (origin + t x direction), or a negative value for none.
float Intersect(const Vector3f& origin, const Vector3f& direction, const Vector3f* triangle)
{
    const Vector3f edge1 = triangle[1] - triangle[0], edge2 = triangle[2] - triangle[0];
    const Vector3f p = Cross(direction, edge2);
    const float determinant = Dot(edge1, p);
    // Near zero when the ray runs parallel to the triangle or the triangle has no area. Only the
    // magnitude is tested, so both faces count as hits.
    if (std::fabs(determinant) < 1e-12f)
        return -1.0f;
    const float inverse = 1.0f / determinant;
    const Vector3f s = origin - triangle[0];
    const float u = Dot(s, p) * inverse;
    if (u < 0.0f || u > 1.0f)
        return -1.0f;
    const Vector3f q = Cross(s, edge1);
    const float v = Dot(direction, q) * inverse;
    if (v < 0.0f || u + v > 1.0f)
        return -1.0f;
    return Dot(edge2, q) * inverse;
}
}  // namespace

bool SegmentBlocked(const Vector3f& surfacePoint, const Vector3f& target, const std::vector<Vector3f>& triangles)
{
    const Vector3f direction = target - surfacePoint;
    const float length = Magnitude(direction);
    if (length <= kSurfaceGap)
        return false;
    // The direction is not normalised, so hits are fractions of the segment: at length 4 the gap
    // becomes 0.00025 and the target lies at 1.
    const float start = kSurfaceGap / length;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3)
    {
        const float hit = Intersect(surfacePoint, direction, &triangles[t]);
        if (hit > start && hit <= 1.0f)
            return true;
    }
    return false;
}

RayHit FirstHit(const Vector3f& origin, const Vector3f& direction, float maxDistance,
                const std::vector<Vector3f>& triangles)
{
    RayHit nearest;
    float nearestDistance = maxDistance;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3)
    {
        const float hit = Intersect(origin, direction, &triangles[t]);
        if (hit > kSurfaceGap && hit < nearestDistance)
        {
            nearestDistance = hit;
            nearest.triangle = int(t / 3);
        }
    }
    if (nearest.triangle >= 0)
        nearest.point = origin + direction * nearestDistance;
    return nearest;
}
}  // namespace gisolver
