#pragma once

// The projections between world space and a camera's screen that the
// camera's conversions build on, and the planes of a projection matrix.
// Screen points carry the forward distance from the camera in z; the
// rectangle is the camera's pixel rectangle.

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Vector3.h"

// Screen point of a world point; false (and (0, 0, 0)) when it lies in the camera's plane.
bool CameraProject(const Vector3f& world, const Matrix4x4f& cameraToWorld, const Matrix4x4f& worldToClip,
                   const RectInt& rect, Vector3f& screen);
// World point of a screen point at its forward distance; false (and (0, 0, 0)) outside the frustum.
bool CameraUnProject(const Vector3f& screen, const Matrix4x4f& cameraToWorld, const Matrix4x4f& clipToWorld,
                     const RectInt& rect, Vector3f& world);

enum ProjectionPlane
{
    kPlaneLeft = 0,
    kPlaneRight,
    kPlaneBottom,
    kPlaneTop,
    kPlaneNear,
    kPlaneFar,
    kProjectionPlaneCount,
};

// The six planes of the matrix in ProjectionPlane order, normals pointing inside, normalized.
void ExtractProjectionPlanes(const Matrix4x4f& matrix, Plane planes[kProjectionPlaneCount]);
// The same, with the far plane normalized robustly: a vanishing normal becomes (0, 1, 0).
void ExtractProjectionPlanesRobust(const Matrix4x4f& matrix, Plane planes[kProjectionPlaneCount]);
// Any off-diagonal element of the upper-left 3x3 block is non-zero.
bool HasRotationOrShear3x3(const Matrix4x4f& matrix);
