// Edge manifolds: an edge (or a chain's child edge) against a circle or a polygon.
#include "Modules/Physics2D/Solver/Collision.h"

// Sorts the circle's centre into one of three regions of the edge: beyond the first vertex, beyond
// the second, or alongside the face. Each region yields at most one point, and each early return
// leaves the count at zero.
void ManifoldEdgeCircle(b2ContactManifold* manifold, const b2EdgeShape& edgeA, const b2Transform2D& xfA, const b2CircleShape& circleB,
    const b2Transform2D& xfB)
{
    manifold->pointCount = 0;
    // The centre is moved into the edge's frame, so the edge's vertices can be used untransformed.
    b2Vector2D q = InverseApply(xfA, Apply(xfB, circleB.m_Position));
    b2Vector2D a = edgeA.m_Vertex1;
    b2Vector2D b = edgeA.m_Vertex2;
    b2Vector2D e = b - a;
    // Unscaled weights of the centre's projection onto the edge, with u + v equal to the squared
    // length. For a = (0, 0), b = (4, 0) and q = (1, 0.5), u is 12 and v is 4, so the nearest
    // point is (12a + 4b) / 16 = (1, 0).
    float u = Dot(e, b - q);
    float v = Dot(e, q - a);
    float radius = edgeA.m_Radius + circleB.m_Radius;

    // A vertex contact has no fixed face normal, so it is stored as a circle pair with a zero
    // normal. indexA tells the two ends apart in the key.
    auto setVertexPoint = [&](const b2Vector2D& vertex, uint8_t indexA) {
        manifold->pointCount = 1;
        manifold->kind = kManifoldCircles;
        manifold->localNormal = {};
        manifold->localPoint = vertex;
        manifold->points[0].key = {indexA, 0, kFeatureVertex, kFeatureVertex};
        manifold->points[0].localPoint = circleB.m_Position;
    };

    // A zero-length edge gives v = 0 and ends up here, so the division by den further down is
    // never reached with zero.
    if (v <= 0.0f)
    {
        if (DistanceSquared(q, a) > radius * radius)
            return;
        // The previous edge owns a centre beyond its end.
        if (edgeA.m_HasVertex0 && Dot(a - edgeA.m_Vertex0, a - q) > 0.0f)
            return;
        setVertexPoint(a, 0);
        return;
    }
    if (u <= 0.0f)
    {
        if (DistanceSquared(q, b) > radius * radius)
            return;
        // Mirror of the test at the first vertex: a centre lying forward along the next edge is
        // left to that edge, which avoids a duplicate contact at the shared vertex.
        if (edgeA.m_HasVertex3 && Dot(edgeA.m_Vertex3 - b, q - b) > 0.0f)
            return;
        setVertexPoint(b, 1);
        return;
    }

    float den = Dot(e, e);
    b2Vector2D p = (1.0f / den) * (u * a + v * b);
    if (DistanceSquared(q, p) > radius * radius)
        return;
    b2Vector2D n(-e.y, e.x);
    // The normal is turned toward the circle's centre, so the edge collides from both sides.
    if (Dot(n, q - a) < 0.0f)
        n = -n;
    n.Normalize();
    manifold->pointCount = 1;
    manifold->kind = kManifoldFaceA;
    manifold->localNormal = n;
    manifold->localPoint = a;
    manifold->points[0].key = {0, 0, kFeatureFace, kFeatureVertex};
    manifold->points[0].localPoint = circleB.m_Position;
}

namespace
{
// Result of a separation search. While kind is kUnknown no axis was accepted, and the separation
// must not be used.
struct SeparatingAxis
{
    enum Kind
    {
        kUnknown,
        kEdgeA,
        kEdgeB,
    };
    Kind kind = kUnknown;
    int32_t index = -1;
    float separation = 0.0f;
};

// The face that the other shape's edge is clipped against. The two side planes bound the strip
// between v1 and v2.
struct ReferenceFace
{
    int32_t i1, i2;
    b2Vector2D v1, v2;
    b2Vector2D normal;
    b2Vector2D sideNormal1;
    float sideOffset1;
    b2Vector2D sideNormal2;
    float sideOffset2;
};

// The edge against the polygon, with the edge's neighbours deciding which
// normals the polygon may be pushed along.
class EdgePolygonCollider
{
public:
    void Collide(b2ContactManifold* manifold, const b2EdgeShape& edgeA, const b2Transform2D& xfA, const b2PolygonShape& polygonB,
        const b2Transform2D& xfB);

private:
    SeparatingAxis ComputeEdgeSeparation() const;
    SeparatingAxis ComputePolygonSeparation() const;
    void ClassifyEdge(bool hasVertex0, bool hasVertex3);

    // The polygon's vertices and normals in the edge's frame; only the first m_Count entries are
    // valid.
    b2Vector2D m_Vertices[b2MaxPolygonVertices];
    b2Vector2D m_Normals[b2MaxPolygonVertices];
    int32_t m_Count = 0;
    b2Transform2D m_Xf;
    b2Vector2D m_CentroidB;
    b2Vector2D m_V0, m_V1, m_V2, m_V3;
    b2Vector2D m_Normal0, m_Normal1, m_Normal2;
    b2Vector2D m_Normal;
    // The extreme normals along which the polygon may be pushed, one for each end of the edge.
    // ComputePolygonSeparation rejects faces beyond them.
    b2Vector2D m_LowerLimit, m_UpperLimit;
    float m_Offset0 = 0.0f, m_Offset1 = 0.0f, m_Offset2 = 0.0f;
    // Meaningful only when the matching neighbour exists; ClassifyEdge reads them only in that
    // case.
    bool m_Convex1 = false, m_Convex2 = false;
    float m_Radius = 0.0f;
    bool m_Front = false;
};

// Chooses the side of the edge the polygon is on and the range of normals allowed there. Convex
// corners widen the range to the neighbour's normal. An edge with no neighbours gets the reversed
// normal as both limits, so every direction on that side is open.
void EdgePolygonCollider::ClassifyEdge(bool hasVertex0, bool hasVertex3)
{
    const b2Vector2D n0 = m_Normal0, n1 = m_Normal1, n2 = m_Normal2;
    auto set = [&](bool front, b2Vector2D lowerFront, b2Vector2D upperFront, b2Vector2D lowerBack, b2Vector2D upperBack) {
        m_Front = front;
        m_Normal = front ? n1 : -n1;
        m_LowerLimit = front ? lowerFront : lowerBack;
        m_UpperLimit = front ? upperFront : upperBack;
    };
    // Each flag says whether the polygon's centroid is on the front of that edge's line. Flags for
    // absent neighbours carry no meaning and are not consulted.
    bool f0 = m_Offset0 >= 0.0f, f1 = m_Offset1 >= 0.0f, f2 = m_Offset2 >= 0.0f;

    if (hasVertex0 && hasVertex3)
    {
        if (m_Convex1 && m_Convex2)
            set(f0 || f1 || f2, n0, n2, -n1, -n1);
        else if (m_Convex1)
            set(f0 || (f1 && f2), n0, n1, -n2, -n1);
        else if (m_Convex2)
            set(f2 || (f0 && f1), n1, n2, -n1, -n0);
        else
            set(f0 && f1 && f2, n1, n1, -n2, -n0);
    }
    else if (hasVertex0)
    {
        // The end without a neighbour takes the opposite normal as its limit, which lets the
        // polygon slide round it freely.
        if (m_Convex1)
            set(f0 || f1, n0, -n1, n1, -n1);
        else
            set(f0 && f1, n1, -n1, n1, -n0);
    }
    else if (hasVertex3)
    {
        if (m_Convex2)
            set(f1 || f2, -n1, n2, -n1, n1);
        else
            set(f1 && f2, -n1, n1, -n2, n1);
    }
    else
    {
        set(f1, -n1, -n1, n1, n1);
    }
}

// Order matters here: the offsets and convexity feed ClassifyEdge, whose normal and limits feed
// both separation searches, and the better axis then decides which shape supplies the reference
// face. All work is done in the edge's frame.
void EdgePolygonCollider::Collide(b2ContactManifold* manifold, const b2EdgeShape& edgeA, const b2Transform2D& xfA,
    const b2PolygonShape& polygonB, const b2Transform2D& xfB)
{
    m_Xf = InverseMultiply(xfA, xfB);
    m_CentroidB = Apply(m_Xf, polygonB.m_Centroid);
    m_V0 = edgeA.m_Vertex0;
    m_V1 = edgeA.m_Vertex1;
    m_V2 = edgeA.m_Vertex2;
    m_V3 = edgeA.m_Vertex3;
    bool hasVertex0 = edgeA.m_HasVertex0;
    bool hasVertex3 = edgeA.m_HasVertex3;

    b2Vector2D edge1 = m_V2 - m_V1;
    edge1.Normalize();
    // The front is to the right of the direction from m_V1 to m_V2. For (0, 0) to (2, 0) the
    // normal is (0, -1), so a centroid at (1, -0.5) has offset 0.5 and counts as in front.
    m_Normal1 = {edge1.y, -edge1.x};
    m_Offset1 = Dot(m_Normal1, m_CentroidB - m_V1);
    if (hasVertex0)
    {
        b2Vector2D edge0 = m_V1 - m_V0;
        edge0.Normalize();
        m_Normal0 = {edge0.y, -edge0.x};
        m_Convex1 = Cross(edge0, edge1) >= 0.0f;
        m_Offset0 = Dot(m_Normal0, m_CentroidB - m_V0);
    }
    if (hasVertex3)
    {
        b2Vector2D edge2 = m_V3 - m_V2;
        edge2.Normalize();
        m_Normal2 = {edge2.y, -edge2.x};
        // Strict here, whereas the first corner accepts zero. A straight chain therefore counts as
        // convex at its first vertex and not at its second.
        m_Convex2 = Cross(edge1, edge2) > 0.0f;
        m_Offset2 = Dot(m_Normal2, m_CentroidB - m_V2);
    }
    ClassifyEdge(hasVertex0, hasVertex3);

    m_Count = polygonB.m_Count;
    for (int32_t i = 0; i < m_Count; ++i)
    {
        m_Vertices[i] = Apply(m_Xf, polygonB.m_Vertices[i]);
        m_Normals[i] = Rotate(m_Xf.q, polygonB.m_Normals[i]);
    }
    m_Radius = polygonB.m_Radius + edgeA.m_Radius;
    manifold->pointCount = 0;

    SeparatingAxis edgeAxis = ComputeEdgeSeparation();
    if (edgeAxis.kind == SeparatingAxis::kUnknown || edgeAxis.separation > m_Radius)
        return;
    SeparatingAxis polygonAxis = ComputePolygonSeparation();
    if (polygonAxis.kind != SeparatingAxis::kUnknown && polygonAxis.separation > m_Radius)
        return;

    // The polygon axis must win by a margin, so that the choice does not flicker between nearly
    // equal axes. With an edge separation of -0.01 the threshold is -0.0088: -0.009 loses although
    // it is larger, and -0.008 wins.
    const float relativeTolerance = 0.98f;
    const float absoluteTolerance = 0.001f;
    SeparatingAxis primaryAxis = edgeAxis;
    if (polygonAxis.kind != SeparatingAxis::kUnknown &&
        polygonAxis.separation > relativeTolerance * edgeAxis.separation + absoluteTolerance)
        primaryAxis = polygonAxis;

    b2ClipVertex incidentEdge[2];
    ReferenceFace rf;
    if (primaryAxis.kind == SeparatingAxis::kEdgeA)
    {
        manifold->kind = kManifoldFaceA;
        int32_t bestIndex = 0;
        // The incident edge is the polygon face whose normal points most directly against the
        // reference normal.
        float bestValue = Dot(m_Normal, m_Normals[0]);
        for (int32_t i = 1; i < m_Count; ++i)
        {
            float value = Dot(m_Normal, m_Normals[i]);
            if (value < bestValue)
            {
                bestValue = value;
                bestIndex = i;
            }
        }
        int32_t i1 = bestIndex;
        int32_t i2 = i1 + 1 < m_Count ? i1 + 1 : 0;
        incidentEdge[0].v = m_Vertices[i1];
        incidentEdge[0].key = {0, static_cast<uint8_t>(i1), kFeatureFace, kFeatureVertex};
        incidentEdge[1].v = m_Vertices[i2];
        incidentEdge[1].key = {0, static_cast<uint8_t>(i2), kFeatureFace, kFeatureVertex};
        if (m_Front)
        {
            rf.i1 = 0;
            rf.i2 = 1;
            rf.v1 = m_V1;
            rf.v2 = m_V2;
            rf.normal = m_Normal1;
        }
        else
        {
            // On the back side the vertices are swapped along with the normal, so the side planes
            // below still face outward.
            rf.i1 = 1;
            rf.i2 = 0;
            rf.v1 = m_V2;
            rf.v2 = m_V1;
            rf.normal = -m_Normal1;
        }
    }
    else
    {
        manifold->kind = kManifoldFaceB;
        uint8_t index = static_cast<uint8_t>(primaryAxis.index);
        incidentEdge[0].v = m_V1;
        incidentEdge[0].key = {0, index, kFeatureVertex, kFeatureFace};
        incidentEdge[1].v = m_V2;
        incidentEdge[1].key = {0, index, kFeatureVertex, kFeatureFace};
        rf.i1 = primaryAxis.index;
        rf.i2 = rf.i1 + 1 < m_Count ? rf.i1 + 1 : 0;
        rf.v1 = m_Vertices[rf.i1];
        rf.v2 = m_Vertices[rf.i2];
        rf.normal = m_Normals[rf.i1];
    }
    // For a face from (0, 0) to (2, 0) with normal (0, -1), the side normals are (-1, 0) and (1,
    // 0) with offsets 0 and 2, which bounds x between 0 and 2.
    rf.sideNormal1 = {rf.normal.y, -rf.normal.x};
    rf.sideNormal2 = -rf.sideNormal1;
    rf.sideOffset1 = Dot(rf.sideNormal1, rf.v1);
    rf.sideOffset2 = Dot(rf.sideNormal2, rf.v2);

    b2ClipVertex clipPoints1[2];
    b2ClipVertex clipPoints2[2];
    // Fewer than two surviving points means no overlap with the strip, and the manifold keeps its
    // zero count.
    if (ClipToLine(clipPoints1, incidentEdge, rf.sideNormal1, rf.sideOffset1, rf.i1) < 2)
        return;
    if (ClipToLine(clipPoints2, clipPoints1, rf.sideNormal2, rf.sideOffset2, rf.i2) < 2)
        return;

    if (primaryAxis.kind == SeparatingAxis::kEdgeA)
    {
        manifold->localNormal = rf.normal;
        manifold->localPoint = rf.v1;
    }
    else
    {
        // Taken from the original polygon because this manifold kind stores its plane in B's
        // frame, while the copies are in A's.
        manifold->localNormal = polygonB.m_Normals[rf.i1];
        manifold->localPoint = polygonB.m_Vertices[rf.i1];
    }

    int32_t pointCount = 0;
    for (int32_t i = 0; i < b2MaxManifoldPoints; ++i)
    {
        float separation = Dot(rf.normal, clipPoints2[i].v - rf.v1);
        // Clipping limits points sideways only, so a point can still be too far from the face. The
        // manifold may end with zero, one or two points.
        if (separation > m_Radius)
            continue;
        b2ManifoldPoint& point = manifold->points[pointCount++];
        if (primaryAxis.kind == SeparatingAxis::kEdgeA)
        {
            // The point is stored in the frame of the incident shape: B's here, and A's in the
            // other branch, where no transform is needed.
            point.localPoint = InverseApply(m_Xf, clipPoints2[i].v);
            point.key = clipPoints2[i].key;
        }
        else
        {
            point.localPoint = clipPoints2[i].v;
            point.key = clipPoints2[i].key.Swapped();
        }
    }
    manifold->pointCount = pointCount;
}

// Finds the polygon's deepest vertex along the chosen normal. Measuring from m_V1 is enough, since
// that normal is perpendicular to the edge.
SeparatingAxis EdgePolygonCollider::ComputeEdgeSeparation() const
{
    SeparatingAxis axis;
    axis.kind = SeparatingAxis::kEdgeA;
    axis.index = m_Front ? 0 : 1;
    axis.separation = b2MaxFloat;
    for (int32_t i = 0; i < m_Count; ++i)
    {
        float s = Dot(m_Normal, m_Vertices[i] - m_V1);
        if (s < axis.separation)
            axis.separation = s;
    }
    return axis;
}

// Looks for the polygon face with the greatest separation from the edge. If every face is outside
// the admissible range the kind remains kUnknown, and Collide falls back to the edge axis.
SeparatingAxis EdgePolygonCollider::ComputePolygonSeparation() const
{
    SeparatingAxis axis;
    axis.separation = -b2MaxFloat;
    b2Vector2D perp(-m_Normal.y, m_Normal.x);
    for (int32_t i = 0; i < m_Count; ++i)
    {
        b2Vector2D n = -m_Normals[i];
        float s1 = Dot(n, m_Vertices[i] - m_V1);
        float s2 = Dot(n, m_Vertices[i] - m_V2);
        // The nearer endpoint decides. If the endpoints lie 0.5 and 0.2 outside a face, the
        // separation is 0.2.
        float s = s1 < s2 ? s1 : s2;
        // Tested before the range check, because a face that separates the shapes rules out
        // contact whether or not its normal is admissible.
        if (s > m_Radius)
        {
            axis.kind = SeparatingAxis::kEdgeB;
            axis.index = i;
            axis.separation = s;
            return axis;
        }
        // Only normals within the edge's admissible range.
        const b2Vector2D& limit = Dot(n, perp) >= 0.0f ? m_UpperLimit : m_LowerLimit;
        // The sign along perp selects which end's limit applies. The slop tolerates rounding, so a
        // normal equal to the limit is not rejected.
        if (Dot(n - limit, m_Normal) < -b2AngularSlop)
            continue;
        if (s > axis.separation)
        {
            axis.kind = SeparatingAxis::kEdgeB;
            axis.index = i;
            axis.separation = s;
        }
    }
    return axis;
}
}

void ManifoldEdgePolygon(b2ContactManifold* manifold, const b2EdgeShape& edgeA, const b2Transform2D& xfA,
    const b2PolygonShape& polygonB, const b2Transform2D& xfB)
{
    // A new collider for each call, so convexity flags and offsets from another edge cannot carry
    // over.
    EdgePolygonCollider collider;
    collider.Collide(manifold, edgeA, xfA, polygonB, xfB);
}
