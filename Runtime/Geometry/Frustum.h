#pragma once

// Frustum corners, slices and spot pyramids, clip-space bounds of polygons,
// and the polygon clipping of the shadow set-up.
//
// Frustum corner order, by normalized device coordinates, near face first:
// (-1,-1,-1), (1,-1,-1), (1,1,-1), (-1,1,-1), (-1,-1,1), (1,-1,1), (1,1,1), (-1,1,1).
// Near corner i pairs with far corner i + 4.

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/MinMaxAABB.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Math/Vector3.h"

inline constexpr int kFrustumCornerCount = 8;

// The corners of the frustum corner order through the matrix (usually an
// inverse view-projection), each divided by its w; a corner whose |w| is at
// most 1e-7 (or NaN) becomes (0, 0, 0).
void GetFrustumCorners(const Matrix4x4f& matrix, Vector3f corners[8]);

// The part of the frustum between the fractions a and b of the way from the near face to the far face.
void GetFrustumSlice(const Vector3f corners[8], float a, float b, Vector3f slice[8]);

// A spot light's pyramid from its matrix: the apex (the translation), then
// the four base corners at range along the z axis, half size range / k.
void GetSpotPyramidCorners(const Matrix4x4f& matrix, float range, float k, Vector3f corners[5]);

// Limits of GetClipSpaceBounds.
inline constexpr int kClipSpaceMaxPolygons = 8;
inline constexpr int kClipSpaceMaxVertices = 64;

// Grows box (in and out) by the normalized device coordinates of the
// polygons (vertexCounts[i] points each, one after the other in points)
// after the matrix and clipping against w >= 0 and z + w >= 0, then clamps
// it to [-1, 1] (a fresh box, from +infinity minima and -infinity maxima,
// stays empty when nothing is left). Coordinates that come out NaN add
// nothing. More than 8 polygons or 64 vertices is refused: an error is logged,
// false returned and box untouched.
bool GetClipSpaceBounds(const Vector3f* points, const int* vertexCounts, int polygonCount, const Matrix4x4f& matrix,
                        MinMaxAABB& box);

// A fixed buffer of vertices that the clipping writes into.
struct ClipVertexBuffer
{
    Vector3f* vertices;
    int capacity;
    int count = 0;

    // False when full.
    bool Append(const Vector3f& vertex)
    {
        if (count >= capacity)
            return false;
        vertices[count++] = vertex;
        return true;
    }
};

// Polygons of more vertices than this are refused by the clipping.
inline constexpr int kClipPolygonMaxVertices = 255;

// Clips the polygon to the front of the plane (points on it stay) into out,
// whose count restarts at 0, and appends the points where the outline crosses
// the plane to cap. True when out holds a vertex. NaN vertices count as
// behind the plane. Fewer than 3 vertices give nothing; so does a polygon
// above kClipPolygonMaxVertices or one that overflows out or cap, with a
// logged error.
bool ClipPolygonAgainstPlane(const Vector3f* vertices, int vertexCount, const Plane& plane, ClipVertexBuffer& out,
                             ClipVertexBuffer& cap);

// Appends, for each vertex of the part of the frustum inside the box, the
// vertex and then, when a ray from it against direction passes through the
// box, the point where that ray leaves the box.
void GetFrustumBoxExtrusionPoints(const Vector3f corners[8], const Vector3f& direction, const MinMaxAABB& box,
                                  dynamic_array<Vector3f>& points);
