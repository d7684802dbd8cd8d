#pragma once

// Spheres against boxes, and bounding spheres of four points and of frustums.

#include <cstdint>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Sphere.h"
#include "Runtime/Math/Vector3.h"

// Strict: SqrDistancePointAABB(centre, box) < r^2.
bool IntersectSphereAABB(const AABB& box, const Sphere& sphere);

// The box (local centre and extent) placed by matrix against a world sphere.
// transformType holds the transform type bits of the matrix
// (kTransformTypeNonUniformScale: the matrix may scale unevenly or shear; any
// bit set: the matrix may scale). A skewed matrix is tested per face axis,
// which may report boxes that only come close.
bool IntersectSphereTransformedAABB(const AABB& box, const Matrix4x4f& matrix, uint32_t transformType,
                                    const Sphere& sphere);

// The sphere through four points. Coplanar points (or NaN) have none: false,
// with a zero sphere.
bool GetCircumsphere(const Vector3f& p0, const Vector3f& p1, const Vector3f& p2, const Vector3f& p3, Sphere& out);

// A sphere around a frustum, from four of its eight corners (in the frustum
// corner order of GetFrustumCorners). When those four corners are coplanar,
// the sphere around their centroid that reaches the farthest of them.
Sphere GetFrustumBoundingSphere(const Vector3f corners[8]);
