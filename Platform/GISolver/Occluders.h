#pragma once

// Surfaces that block light, as triangles of three corners each, and the
// segment and ray tests against them that the precompute and the direct
// light share.

#include <vector>

#include "Runtime/Math/Vector3.h"

namespace gisolver
{
// Does the segment from a point just off a surface to a target (a light, a probe: no surface) cross one
// of the triangles? Hits within a thousandth of a unit of the start are the surface it leaves and do not
// count; every other up to the target does, however near it.
bool SegmentBlocked(const Vector3f& surfacePoint, const Vector3f& target, const std::vector<Vector3f>& triangles);

// The nearest triangle that a ray from origin along the unit direction meets beyond a thousandth of a unit
// and within maxDistance.
struct RayHit
{
    // The index of the triangle's first corner divided by 3; -1: none.
    int triangle = -1;
    Vector3f point;
};
RayHit FirstHit(const Vector3f& origin, const Vector3f& direction, float maxDistance,
                const std::vector<Vector3f>& triangles);
}  // namespace gisolver
