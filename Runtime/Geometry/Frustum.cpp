/*
 * Derives the corner points of frusta, frustum slices and spot pyramids, and clips polygons for
 * bounds and extrusion points. There are two separate clippers: one works on homogeneous vertices
 * before the divide by w, for the clip-space bounds, and the other cuts 3D polygons by a plane and
 * also collects the cut points. The extrusion code runs the second one over the six planes of a
 * box, passing polygons between two fixed-size stages. Buffers are caller-owned or on the stack,
 * and an overflow is logged and ends the operation.
 */
#include "Runtime/Geometry/Frustum.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Math/Vector4.h"

namespace
{
// Indices 0 to 3 go round the z = -1 face and 4 to 7 round the z = 1 face in the same order, so i
// and i + 4 are the ends of one side edge. GetFrustumSlice and the face table of the extrusion
// rely on this.
constexpr Vector3f kFrustumCornerCoordinates[kFrustumCornerCount] = {
    {-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};

// Treats the point as having w = 1 and returns the resulting w undivided, because callers must
// inspect it or clip by it first.
Vector4f MultiplyPoint4(const Matrix4x4f& m, const Vector3f& p)
{
    Vector4f result;
    for (int row = 0; row < 4; ++row)
        result[row] = m.Get(row, 0) * p.x + m.Get(row, 1) * p.y + m.Get(row, 2) * p.z + m.Get(row, 3);
    return result;
}
} // namespace

void GetFrustumCorners(const Matrix4x4f& matrix, Vector3f corners[8])
{
    for (int i = 0; i < kFrustumCornerCount; ++i)
    {
        const Vector4f clip = MultiplyPoint4(matrix, kFrustumCornerCoordinates[i]);
        // A corner whose w is nearly zero or NaN has no usable position and becomes the origin
        // instead of an infinite one. A negative w is still divided.
        if (!(std::fabs(clip.w) > 1e-7f))
        {
            corners[i] = Vector3f::zero;
            continue;
        }
        const float inverseW = 1.0f / clip.w;
        corners[i] = Vector3f(clip.x * inverseW, clip.y * inverseW, clip.z * inverseW);
    }
}

// a and b are fractions along the side edges, 0 at the first face and 1 at the second. With corner
// depths 1 and 101, a = 0.25 gives 25.25 + 0.75 = 26. The slice must not share storage with the
// corners: slice[i] is written before corners[i] is read again for slice[i + 4].
void GetFrustumSlice(const Vector3f corners[8], float a, float b, Vector3f slice[8])
{
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f& nearCorner = corners[i];
        const Vector3f& farCorner = corners[i + 4];
        slice[i] = farCorner * a + nearCorner * (1.0f - a);
        slice[i + 4] = farCorner * b + nearCorner * (1.0f - b);
    }
}

void GetSpotPyramidCorners(const Matrix4x4f& matrix, float range, float k, Vector3f corners[5])
{
    const Vector3f apex = matrix.GetPosition();
    // k is the ratio of range to half the base width: range 10 with k = 2 gives a half size of 5.
    // It must not be zero.
    const float halfSize = range / k;
    const Vector3f x = matrix.GetAxisX() * halfSize;
    const Vector3f y = matrix.GetAxisY() * halfSize;
    const Vector3f baseCenter = apex + matrix.GetAxisZ() * range;
    corners[0] = apex;
    // The base corners go round the square, so neighbours in the array share an edge. Any scale in
    // the matrix axes carries into them.
    corners[1] = baseCenter - x - y;
    corners[2] = baseCenter + x - y;
    corners[3] = baseCenter + x + y;
    corners[4] = baseCenter - x + y;
}

namespace
{
// Polygons in homogeneous clip space, one after the other.
struct ClipSpacePolygons
{
    Vector4f vertices[kClipSpaceMaxVertices];
    // Polygon p starts after the sum of the earlier counts; no start index is stored, so readers
    // must walk the polygons in order.
    int counts[kClipSpaceMaxPolygons];
    int polygonCount = 0;
    int vertexCount = 0;
};

float DistanceToW(const Vector4f& v) { return v.w; }
// z + w >= 0 is z / w >= -1 for positive w, stated without dividing.
float DistanceToNear(const Vector4f& v) { return v.z + v.w; }

// Keeps of each polygon the part where distance(v) >= 0; false when the stage overflows.
bool ClipClipSpacePolygons(const ClipSpacePolygons& in, float (*distance)(const Vector4f&), ClipSpacePolygons& out)
{
    // A polygon clipped away keeps its slot with a count of 0, so the polygon count never changes.
    // The input and output must be different objects, since the input is read while the output is
    // filled.
    out.polygonCount = in.polygonCount;
    out.vertexCount = 0;
    const Vector4f* polygon = in.vertices;
    for (int p = 0; p < in.polygonCount; ++p)
    {
        const int count = in.counts[p];
        const int first = out.vertexCount;
        for (int i = 0; i < count; ++i)
        {
            const Vector4f& current = polygon[i];
            const Vector4f& next = polygon[(i + 1) % count];
            const float currentDistance = distance(current);
            const float nextDistance = distance(next);
            const bool keep = currentDistance >= 0.0f;
            // Strictly negative, so a vertex lying exactly on the boundary is kept once and adds
            // no second, coinciding point.
            const bool crosses = currentDistance * nextDistance < 0.0f;
            // Room for both possible points is checked before either is written.
            if (out.vertexCount + int(keep) + int(crosses) > kClipSpaceMaxVertices)
                return false;
            if (keep)
                out.vertices[out.vertexCount++] = current;
            // Distances 3 and -1 give the fraction 3 / 4, the point where the interpolated
            // distance is 0.
            if (crosses)
                out.vertices[out.vertexCount++] =
                    current + (next - current) * (currentDistance / (currentDistance - nextDistance));
        }
        out.counts[p] = out.vertexCount - first;
        polygon += count;
    }
    return true;
}
} // namespace

// Grows the box it is given, so pass an empty one to get the bounds of these polygons alone. The
// points lie back to back, split by vertexCounts. On failure the box is untouched, because the
// failing checks come before the first write to it.
bool GetClipSpaceBounds(const Vector3f* points, const int* vertexCounts, int polygonCount, const Matrix4x4f& matrix,
                        MinMaxAABB& box)
{
    if (polygonCount < 0 || polygonCount > kClipSpaceMaxPolygons)
    {
        ErrorString("Clip-space bounds: more polygons than the limit of 8");
        return false;
    }
    ClipSpacePolygons projected;
    projected.polygonCount = polygonCount;
    for (int p = 0; p < polygonCount; ++p)
    {
        // Comparing with the space left avoids overflowing a sum: with 60 of 64 vertices used, a
        // count of 5 exceeds the remaining 4.
        if (vertexCounts[p] < 0 || vertexCounts[p] > kClipSpaceMaxVertices - projected.vertexCount)
        {
            ErrorString("Clip-space bounds: more vertices than the limit of 64");
            return false;
        }
        projected.counts[p] = vertexCounts[p];
        for (int i = 0; i < vertexCounts[p]; ++i, ++projected.vertexCount)
            projected.vertices[projected.vertexCount] = MultiplyPoint4(matrix, points[projected.vertexCount]);
    }

    // Clipping precedes the divide, because a vertex with negative w would be mirrored to the
    // wrong side of the view by it.
    ClipSpacePolygons inFront;
    ClipSpacePolygons visible;
    if (!ClipClipSpacePolygons(projected, DistanceToW, inFront) || !ClipClipSpacePolygons(inFront, DistanceToNear, visible))
    {
        ErrorString("Clip-space bounds: the clipped polygons exceed the limit of 64 vertices");
        return false;
    }

    // fmin and fmax pass over NaN coordinates (a vertex on w = 0 at the origin).
    for (int i = 0; i < visible.vertexCount; ++i)
    {
        const Vector4f& v = visible.vertices[i];
        // A vertex left at w = 0 gives infinite coordinates, which the clamp below cuts back to
        // the view's edge.
        const float inverseW = 1.0f / v.w;
        for (int axis = 0; axis < 3; ++axis)
        {
            const float coordinate = v[axis] * inverseW;
            box.m_Min[axis] = std::fmin(box.m_Min[axis], coordinate);
            box.m_Max[axis] = std::fmax(box.m_Max[axis], coordinate);
        }
    }
    for (int axis = 0; axis < 3; ++axis)
    {
        // Only the minimum is raised and only the maximum lowered, so bounds outside the view end
        // up inverted: 2 to 3 becomes minimum 2, maximum 1. An empty box with infinite corners
        // stays empty.
        box.m_Min[axis] = std::fmax(box.m_Min[axis], -1.0f);
        box.m_Max[axis] = std::fmin(box.m_Max[axis], 1.0f);
    }
    return true;
}

namespace
{
// Overflow is kept apart from a polygon that vanished, since both leave no output but only
// overflow is an error.
enum ClipResult
{
    kClipVanished,
    kClipKept,
    kClipOverflow,
};

// Walks the edges and emits the end point of each, so an uncut polygon comes out starting at its
// second vertex. out is reset on entry, while cap only grows, letting one cap gather the cut
// points of several polygons. Fewer than three vertices count as vanished, even on the inner side.
ClipResult ClipPolygon(const Vector3f* vertices, int vertexCount, const Plane& plane, ClipVertexBuffer& out,
                       ClipVertexBuffer& cap)
{
    out.count = 0;
    if (vertexCount <= 2)
        return kClipVanished;
    if (vertexCount > kClipPolygonMaxVertices)
        return kClipOverflow;
    const int capStart = cap.count;
    bool fits = true;
    for (int i = 0; i < vertexCount && fits; ++i)
    {
        const Vector3f& current = vertices[i];
        const Vector3f& next = vertices[i + 1 < vertexCount ? i + 1 : 0];
        // Points on the plane are inside; NaN points are outside.
        const bool currentInside = plane.GetDistanceToPoint(current) >= 0.0f;
        const bool nextInside = plane.GetDistanceToPoint(next) >= 0.0f;
        Vector3f crossing;
        if (currentInside && nextInside)
            fits = out.Append(next);
        else if (currentInside != nextInside)
        {
            // The crossing goes in before the end point when the edge enters, which keeps the
            // vertices in order.
            if (IntersectSegmentPlane(current, next, plane, crossing))
                fits = out.Append(crossing) && cap.Append(crossing);
            if (nextInside)
                fits = fits && out.Append(next);
        }
    }
    // Drops the partial polygon and only this call's cap points; those of earlier polygons stay.
    if (!fits)
    {
        out.count = 0;
        cap.count = capStart;
        return kClipOverflow;
    }
    return out.count != 0 ? kClipKept : kClipVanished;
}
} // namespace

// False means either nothing left or an overflow; only the overflow logs an error. As cap is
// appended to, callers set its count before the first polygon.
bool ClipPolygonAgainstPlane(const Vector3f* vertices, int vertexCount, const Plane& plane, ClipVertexBuffer& out,
                             ClipVertexBuffer& cap)
{
    const ClipResult result = ClipPolygon(vertices, vertexCount, plane, out, cap);
    if (result == kClipOverflow)
        ErrorString("Polygon clipping: the polygon or its result exceeds the vertex buffers");
    return result == kClipKept;
}

namespace
{
constexpr int kExtrusionMaxPolygons = 128;
constexpr int kExtrusionMaxVertices = 256;

struct ExtrusionPolygons
{
    Vector3f vertices[kExtrusionMaxVertices];
    int counts[kExtrusionMaxPolygons];
    int polygonCount = 0;
    // Only Commit advances this, so a polygon that vanished after being written through
    // NextPolygon is overwritten by the next one. Hence one buffer at a time may be in use.
    int vertexCount = 0;

    // A buffer for the next polygon, in the space left.
    ClipVertexBuffer NextPolygon() { return ClipVertexBuffer{vertices + vertexCount, kExtrusionMaxVertices - vertexCount}; }
    // Takes the polygon written into the buffer; false when no polygon slot is left.
    bool Commit(const ClipVertexBuffer& polygon)
    {
        if (polygonCount >= kExtrusionMaxPolygons)
            return false;
        counts[polygonCount++] = polygon.count;
        vertexCount += polygon.count;
        return true;
    }
};

// Where the ray from point along rayDirection leaves the box; false when it misses the box.
bool ExitPointOfBox(const Vector3f& point, const Vector3f& rayDirection, const MinMaxAABB& box, Vector3f& exit)
{
    // Starting at 0 restricts the search to the ray's forward side. Both bounds are multiples of
    // rayDirection, which need not have unit length.
    float entryBound = 0.0f;
    float exitBound = 1e30f;
    for (int axis = 2; axis >= 0; --axis)
    {
        const float along = rayDirection[axis];
        if (along >= -1e-10f && along <= 1e-10f)
        {
            // A ray nearly parallel to these two faces can't cross them, so it only has to start
            // between them; dividing by the tiny component is avoided.
            if (!(point[axis] - box.m_Min[axis] >= 0.0f && box.m_Max[axis] - point[axis] >= 0.0f))
                return false;
            continue;
        }
        const float toMin = (box.m_Min[axis] - point[axis]) / along;
        const float toMax = (box.m_Max[axis] - point[axis]) / along;
        // A negative component meets the maximum face first, hence the ordering. For faces at 0
        // and 10, start 4 and component -1, toMin is 4 and toMax is -6, so the ray leaves at 4.
        const float entry = std::min(toMin, toMax);
        const float leave = std::max(toMin, toMax);
        if (entry > exitBound || leave < entryBound)
            return false;
        entryBound = std::max(entryBound, entry);
        exitBound = std::min(exitBound, leave);
    }
    exit = point + rayDirection * exitBound;
    return true;
}
} // namespace

// Clips the frustum's faces to the box, then appends each remaining vertex and the point where a
// ray from it against direction leaves the box. Existing points are kept, and an overflow returns
// before any is added. Shared corners appear once per face: a frustum wholly inside the box yields
// 24 vertices and up to 48 points.
void GetFrustumBoxExtrusionPoints(const Vector3f corners[8], const Vector3f& direction, const MinMaxAABB& box,
                                  dynamic_array<Vector3f>& points)
{
    static constexpr int kFaces[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {0, 3, 7, 4}, {1, 5, 6, 2}, {4, 5, 1, 0}, {6, 7, 3, 2}};
    // The normals point into the box, so a distance of at least 0 is inside: a minimum y of -2
    // gives the plane y + 2 >= 0.
    const Plane boxPlanes[6] = {Plane(0, 1, 0, -box.m_Min.y), Plane(0, -1, 0, box.m_Max.y),
                                Plane(1, 0, 0, -box.m_Min.x), Plane(-1, 0, 0, box.m_Max.x),
                                Plane(0, 0, 1, -box.m_Min.z), Plane(0, 0, -1, box.m_Max.z)};

    // The clipping alternates between two stages.
    ExtrusionPolygons stages[2];
    ExtrusionPolygons* current = &stages[0];
    ExtrusionPolygons* next = &stages[1];
    for (const auto& face : kFaces)
    {
        ClipVertexBuffer polygon = current->NextPolygon();
        for (int corner : face)
            polygon.Append(corners[corner]);
        current->Commit(polygon);
    }

    Vector3f capVertices[kExtrusionMaxVertices];
    for (int planeIndex = 0; planeIndex < 6; ++planeIndex)
    {
        next->polygonCount = 0;
        next->vertexCount = 0;
        ClipVertexBuffer cap{capVertices, kExtrusionMaxVertices};
        const Vector3f* polygon = current->vertices;
        for (int p = 0; p < current->polygonCount; ++p)
        {
            ClipVertexBuffer clipped = next->NextPolygon();
            const ClipResult result = ClipPolygon(polygon, current->counts[p], boxPlanes[planeIndex], clipped, cap);
            if (result == kClipOverflow || (result == kClipKept && !next->Commit(clipped)))
            {
                ErrorString("Frustum extrusion points: the clipped frustum exceeds the polygon buffers");
                return;
            }
            // Steps by the input polygon's count, whether or not anything of it was kept.
            polygon += current->counts[p];
        }
        // The cut points become a face of their own so that later planes can clip it too;
        // otherwise corners of the box inside the frustum would be lost. After the last plane
        // nothing is left to clip, and its cut points are already vertices of the clipped faces.
        if (planeIndex < 5 && cap.count > 0)
        {
            ClipVertexBuffer capPolygon = next->NextPolygon();
            bool fits = true;
            for (int i = 0; i < cap.count && fits; ++i)
                fits = capPolygon.Append(capVertices[i]);
            if (!fits || !next->Commit(capPolygon))
            {
                ErrorString("Frustum extrusion points: the clipped frustum exceeds the polygon buffers");
                return;
            }
        }
        // After the swap the newest result is in current, also when the loop ends.
        std::swap(current, next);
    }

    if (current->polygonCount == 0)
        return;
    points.reserve(points.size() + 2 * current->vertexCount);
    const Vector3f rayDirection = -direction;
    for (int i = 0; i < current->vertexCount; ++i)
    {
        const Vector3f& point = current->vertices[i];
        points.push_back(point);
        Vector3f exit;
        if (ExitPointOfBox(point, rayDirection, box, exit))
            points.push_back(exit);
    }
}
