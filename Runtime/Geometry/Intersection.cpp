/*
 * Solves each crossing with a plane, triangle or 2D line for a parameter along the ray or segment,
 * then accepts it only inside its range. The ray-plane queries share one solver and differ in the
 * directions they admit, and the nearest-plane search builds on the front-facing one. Parameters
 * count in lengths of the direction or segment vector, which is not normalized here.
 */
#include "Runtime/Geometry/Intersection.h"

#include <cmath>

// The tests below are written so that a NaN anywhere fails them: "!(x > limit)"
// rather than "x <= limit".

namespace
{
constexpr float kParallelEpsilon = 1e-6f;

// The ray parameter where its line meets the plane; false when the line is
// (nearly) parallel to the plane or the values are NaN.
bool RayPlaneParameter(const Ray& ray, const Plane& plane, float& denominator, float& t)
{
    denominator = Dot(plane.m_Normal, ray.m_Direction);
    if (!(std::fabs(denominator) > kParallelEpsilon))
        return false;
    // The plane is n . p + d = 0. Origin (0, 5, 0), direction (0, -1, 0), normal (0, 1, 0) and
    // distance -2 give (-5 + 2) / -1 = 3.
    t = (-Dot(plane.m_Normal, ray.m_Origin) - plane.m_Distance) / denominator;
    return !std::isnan(t);
}

float Cross2D(const Vector2f& a, const Vector2f& b)
{
    return a.x * b.y - a.y * b.x;
}
} // namespace

bool IntersectRayPlane(const Ray& ray, const Plane& plane, float& t)
{
    float denominator, parameter;
    if (!RayPlaneParameter(ray, plane, denominator, parameter))
        return false;
    t = parameter;
    return parameter > 0.0f;
}

bool IntersectRayPlaneFrontFacing(const Ray& ray, const Plane& plane, float& t)
{
    float denominator, parameter;
    if (!RayPlaneParameter(ray, plane, denominator, parameter) || denominator > 0.0f)
        return false;
    t = parameter;
    return parameter > 0.0f;
}

int IntersectRayPlanesNearest(const Ray& ray, const Plane* planes, int count, float& t)
{
    int nearest = -1;
    float nearestT = -1.0f;
    for (int i = 0; i < count; ++i)
    {
        float hit;
        // An accepted hit is above 0, and the strict comparison keeps the lower index on ties.
        if (IntersectRayPlaneFrontFacing(ray, planes[i], hit) && (nearest < 0 || hit < nearestT))
        {
            nearest = i;
            nearestT = hit;
        }
    }
    t = nearestT;
    return nearest;
}

bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f& point)
{
    const Vector3f along = b - a;
    const float denominator = Dot(plane.m_Normal, along);
    // Because along keeps its length, this also refuses a segment whose ends differ by 1e-6 or
    // less along the normal.
    if (!(std::fabs(denominator) > kParallelEpsilon))
        return false;
    const float t = (-Dot(plane.m_Normal, a) - plane.m_Distance) / denominator;
    if (!(t >= 0.0f && t <= 1.0f))
        return false;
    point = a + along * t;
    return true;
}

bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float& t)
{
    const Vector3f edge1 = b - a;
    const Vector3f edge2 = c - a;
    const Vector3f p = Cross(ray.m_Direction, edge2);
    // Möller-Trumbore: u and v are the weights of b and c. The determinant's sign tells the face,
    // so testing its magnitude admits both. For a = (0, 0, 0), b = (1, 0, 0), c = (0, 1, 0) and a
    // ray from (0.25, 0.25, 1) along (0, 0, -1), the determinant is 1, u = v = 0.25 and t = 1.
    const float determinant = Dot(edge1, p);
    if (!(std::fabs(determinant) >= kParallelEpsilon))
        return false;
    const float inverseDeterminant = 1.0f / determinant;

    const Vector3f fromA = ray.m_Origin - a;
    const float u = Dot(fromA, p) * inverseDeterminant;
    if (!(u >= 0.0f && u <= 1.0f))
        return false;
    const Vector3f q = Cross(fromA, edge1);
    const float v = Dot(ray.m_Direction, q) * inverseDeterminant;
    if (!(v >= 0.0f && u + v <= 1.0f))
        return false;
    const float hit = Dot(edge2, q) * inverseDeterminant;
    if (!(hit >= 0.0f))
        return false;
    t = hit;
    return true;
}

bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    float t;
    return IntersectRayTriangle(ray, a, b, c, t);
}

float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return 0.5f * Magnitude(Cross(b - a, c - a));
}

bool IntersectSegmentWithLine(const Vector2f& a0, const Vector2f& a1, const Vector2f& b0, const Vector2f& b1,
                              Vector2f& out)
{
    const Vector2f segment = a1 - a0;
    const Vector2f line = b1 - b0;
    const float denominator = Cross2D(segment, line);
    if (!(std::fabs(denominator) > kParallelEpsilon))
        return false;
    // Crossing both sides with line removes the line's own parameter. Segment (0, 0)-(4, 0) and
    // the line through (1, -1) and (1, 1) give 2 / 8 = 0.25, so the point (1, 0).
    const float t = Cross2D(b0 - a0, line) / denominator;
    if (!(t >= -1e-5f && t <= 1.00001f))
        return false;
    out = a0 + segment * t;
    return true;
}
