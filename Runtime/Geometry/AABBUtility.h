#pragma once

// Axis-aligned boxes: distances, corners, transforms, containment and
// overlap, on both the centre-extent AABB and the two-corner MinMaxAABB.

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/MinMaxAABB.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

// The sum over the axes of max(|p - c| - e, 0) squared; 0 inside the box,
// NaN for a NaN point.
float SqrDistancePointAABB(const Vector3f& point, const AABB& box);

// c +- e with x changing fastest, then y, then z, minus before plus:
// (-,-,-), (+,-,-), (-,+,-), (+,+,-), (-,-,+), (+,-,+), (-,+,+), (+,+,+).
void GetAABBCorners(const AABB& box, Vector3f corners[8]);

// Points on a face are inside.
bool IsPointInsideAABB(const AABB& box, const Vector3f& point);
// Touching faces count as inside; a box is inside itself.
bool IsAABBInsideAABB(const AABB& inner, const AABB& outer);

// Affine: the centre as a point, the extent through the absolute 3x3 block.
AABB TransformAABB(const AABB& box, const Matrix4x4f& matrix);
// centre' = R c + position, extent'_i = sum_j |R_ij e_j|.
AABB TransformAABBByRotation(const AABB& box, const Vector3f& position, const Quaternionf& rotation);
// The inverse of TransformAABBByRotation's pose: R^-1 (c - position).
AABB InverseTransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation);
// Affine: the box around the eight transformed corners.
AABB TransformAABBByCorners(const AABB& box, const Matrix4x4f& matrix);
// Affine: the box around the eight transformed corner combinations. An empty
// box (or one with NaN corners) stays empty.
MinMaxAABB TransformMinMaxAABB(const MinMaxAABB& box, const Matrix4x4f& matrix);

// Strict: boxes that only touch do not intersect.
bool IntersectAABBAABB(const AABB& a, const AABB& b);
// Touching boxes intersect.
bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b);
// Touching boxes intersect; the empty box and boxes with NaN corners intersect nothing.
bool IntersectMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b);
// The overlap of the two boxes when they intersect; otherwise false with out untouched.
bool IntersectionMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b, MinMaxAABB& out);
