#pragma once

// Rays, segments and triangles against planes and triangles. A degenerate
// input (a zero-length direction, NaN coordinates) is no hit, and a "t" or
// point written out is never NaN on a hit.

#include "Runtime/Math/Plane.h"
#include "Runtime/Math/Ray.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

// Where the ray's line meets the plane: t is written whenever the line is not
// parallel to the plane (|n . dir| > 1e-6); the result is t > 0, so a ray
// starting on the plane does not hit it.
bool IntersectRayPlane(const Ray& ray, const Plane& plane, float& t);
// As IntersectRayPlane, but only for a ray running against the normal
// (n . dir < 0): otherwise false with t untouched.
bool IntersectRayPlaneFrontFacing(const Ray& ray, const Plane& plane, float& t);
// The index of the plane the ray meets first from the front (the first plane
// on ties) with its t; -1 with t = -1 when none is met.
int IntersectRayPlanesNearest(const Ray& ray, const Plane* planes, int count, float& t);

// Where the segment from a to b crosses the plane, ends included.
bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f& point);

// Both faces of the triangle are hit, edges and vertices included; t >= 0.
bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float& t);
bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c);

float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c);

// The 2D crossing of segment a0-a1 with the infinite line through b0 and b1.
// The segment's parameter may overshoot its ends by 1e-5.
bool IntersectSegmentWithLine(const Vector2f& a0, const Vector2f& a1, const Vector2f& b0, const Vector2f& b1,
                              Vector2f& out);
