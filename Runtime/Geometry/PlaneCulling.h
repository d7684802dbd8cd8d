#pragma once

// Boxes, spheres and points against sets of planes, for culling. A box or
// sphere passes a plane unless it lies entirely behind it.

#include <cstdint>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Math/Sphere.h"
#include "Runtime/Math/Vector3.h"

// Four planes transposed: their normal x values, then y, then z, then the
// distances, so that one vector operation tests four planes.
struct alignas(16) TransposedPlanes
{
    float normalX[4];
    float normalY[4];
    float normalZ[4];
    float distance[4];
};

// False as soon as the box lies entirely behind a plane; a box touching a
// plane from behind passes; true for count <= 0.
bool TestPlanesAABB(const AABB& box, const Plane* planes, int count);
// The six planes of a frustum.
bool TestPlanesAABB(const AABB& box, const Plane (&frustumPlanes)[6]);
// Tests plane i only when bit i of mask is set; mask 0 gives true.
bool TestPlanesAABBMasked(const AABB& box, const Plane* planes, uint32_t mask);

// Writes groups of four planes, (count + 3) / 4 of them, repeating the last
// plane to fill the final group; returns the padded count (a multiple of 4).
// count < 1 writes nothing and returns 0.
int TransposePlanes(const Plane* planes, int count, TransposedPlanes* groups);
// TestPlanesAABB four planes at a time over TransposePlanes' groups.
bool TestTransposedPlanesAABB(const AABB& box, const TransposedPlanes* groups, int paddedCount);
// Keeps, in order, the indices of the boxes that pass TestTransposedPlanesAABB
// (the groups loaded once for the whole list); answers how many are kept.
int FilterTransposedPlanesAABB(const AABB* boxes, int32_t* indices, int count, const TransposedPlanes* groups,
                               int paddedCount);
// False when the sphere lies entirely behind a plane (n . c + d < -r).
bool TestTransposedPlanesSphere(const Sphere& sphere, const TransposedPlanes* groups, int paddedCount);

// How far the point lies behind the planes it is behind: of the negative
// plane distances, the one closest to 0, negated. 0 when the point is in
// front of or on every plane, and for count <= 0.
float DistanceBehindPlanes(const Vector3f& point, const Plane* planes, int count);
