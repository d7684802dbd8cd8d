// Circle and polygon manifolds, clipping and world contact points.
#include "Modules/Physics2D/Solver/Collision.h"

namespace
{
// The face of poly1 with the greatest separation from poly2, first on ties.
float FindMaxSeparation(int32_t* edgeIndex, const b2PolygonShape& poly1, const b2Transform2D& xf1, const b2PolygonShape& poly2,
    const b2Transform2D& xf2)
{
    // Mapping poly1 into poly2's frame once lets the inner loop use poly2's vertices as stored, so
    // a normal and a vertex are transformed just once per face.
    b2Transform2D xf = InverseMultiply(xf2, xf1);
    int32_t bestIndex = 0;
    float maxSeparation = -b2MaxFloat;
    for (int32_t i = 0; i < poly1.m_Count; ++i)
    {
        b2Vector2D n = Rotate(xf.q, poly1.m_Normals[i]);
        b2Vector2D v1 = Apply(xf, poly1.m_Vertices[i]);
        // For each face, the smallest projection is poly2's deepest vertex behind it. Take two
        // boxes of half width 1 with centres 1.5 apart on x: the +x face gives 0.5 - 1 = -0.5, the
        // two y faces give -2 and the -x face gives -3.5, so the result is -0.5 with index 1. A
        // positive result means that face separates the polygons.
        float si = b2MaxFloat;
        for (int32_t j = 0; j < poly2.m_Count; ++j)
        {
            float sij = Dot(n, poly2.m_Vertices[j] - v1);
            if (sij < si)
                si = sij;
        }
        if (si > maxSeparation)
        {
            maxSeparation = si;
            bestIndex = i;
        }
    }
    *edgeIndex = bestIndex;
    return maxSeparation;
}

// The edge of poly2 most anti-parallel to the reference normal; ties go to the later edge.
void FindIncidentEdge(b2ClipVertex out[2], const b2PolygonShape& poly1, const b2Transform2D& xf1, int32_t edge1,
    const b2PolygonShape& poly2, const b2Transform2D& xf2)
{
    // The reference normal goes to world space and then into poly2's frame, where it can be
    // compared directly with the stored normals.
    b2Vector2D normal1 = InverseRotate(xf2.q, Rotate(xf1.q, poly1.m_Normals[edge1]));
    int32_t index = 0;
    float minDot = b2MaxFloat;
    for (int32_t i = 0; i < poly2.m_Count; ++i)
    {
        float dot = Dot(normal1, poly2.m_Normals[i]);
        if (dot <= minDot)
        {
            minDot = dot;
            index = i;
        }
    }
    int32_t i1 = index;
    // The last edge closes the loop, so its second vertex is vertex 0.
    int32_t i2 = i1 + 1 < poly2.m_Count ? i1 + 1 : 0;
    out[0].v = Apply(xf2, poly2.m_Vertices[i1]);
    // The key pairs the reference face with the incident vertex, in poly1, poly2 order. Both
    // indices are narrowed to eight bits, so they must stay below 256.
    out[0].key = {static_cast<uint8_t>(edge1), static_cast<uint8_t>(i1), kFeatureFace, kFeatureVertex};
    out[1].v = Apply(xf2, poly2.m_Vertices[i2]);
    out[1].key = {static_cast<uint8_t>(edge1), static_cast<uint8_t>(i2), kFeatureFace, kFeatureVertex};
}

// Both polygon routines: separating axes, reference face, incident edge and
// clipping. Side lines are pushed out by the radius sum only for thin polygons.
void CollidePolygons(b2ContactManifold* manifold, const b2PolygonShape& polyA, const b2Transform2D& xfA, const b2PolygonShape& polyB,
    const b2Transform2D& xfB, bool rounded)
{
    // The count is cleared before the tests, so every early return below leaves a manifold that
    // reports no contact.
    manifold->pointCount = 0;
    float totalRadius = polyA.m_Radius + polyB.m_Radius;

    int32_t edgeA = 0;
    float separationA = FindMaxSeparation(&edgeA, polyA, xfA, polyB, xfB);
    // A gap wider than both radii on one face axis proves there is no contact, so the second
    // search and the clipping can be skipped.
    if (separationA > totalRadius)
        return;
    int32_t edgeB = 0;
    float separationB = FindMaxSeparation(&edgeB, polyB, xfB, polyA, xfA);
    if (separationB > totalRadius)
        return;

    const b2PolygonShape* poly1;
    const b2PolygonShape* poly2;
    b2Transform2D xf1, xf2;
    int32_t edge1;
    bool flip;
    // B becomes the reference only when it wins by more than this margin. Near ties therefore stay
    // with A, which stops tiny changes from swapping the reference face and with it the contact
    // keys.
    const float referenceTolerance = 0.1f * b2LinearSlop;
    if (separationB > separationA + referenceTolerance)
    {
        poly1 = &polyB;
        poly2 = &polyA;
        xf1 = xfB;
        xf2 = xfA;
        edge1 = edgeB;
        flip = true;
    }
    else
    {
        poly1 = &polyA;
        poly2 = &polyB;
        xf1 = xfA;
        xf2 = xfB;
        edge1 = edgeA;
        flip = false;
    }

    b2ClipVertex incidentEdge[2];
    FindIncidentEdge(incidentEdge, *poly1, xf1, edge1, *poly2, xf2);

    // These two indices select the ends of the reference edge and later also name the side line in
    // the key of a clipped point.
    int32_t iv1 = edge1;
    int32_t iv2 = edge1 + 1 < poly1->m_Count ? edge1 + 1 : 0;
    b2Vector2D v11 = poly1->m_Vertices[iv1];
    b2Vector2D v12 = poly1->m_Vertices[iv2];
    b2Vector2D localTangent = v12 - v11;
    localTangent.Normalize();
    // Crossing the unit edge direction with 1 turns it a quarter turn to the outward side, as for
    // the bottom edge of a box, where (1, 0) becomes (0, -1).
    b2Vector2D localNormal = Cross(localTangent, 1.0f);
    // This must be taken while v11 and v12 are still local, since both are overwritten with world
    // positions below.
    b2Vector2D planePoint = 0.5f * (v11 + v12);
    b2Vector2D tangent = Rotate(xf1.q, localTangent);
    b2Vector2D normal = Cross(tangent, 1.0f);
    v11 = Apply(xf1, v11);
    v12 = Apply(xf1, v12);

    float frontOffset = Dot(normal, v11);
    // In rounded mode the face contact ends exactly at the edge's vertices, because what lies past
    // them is handled by the vertex pair at the end.
    float sidePush = rounded ? 0.0f : totalRadius;
    // The two side lines bound the edge along the tangent. With v11 at 0, v12 at 2 and no push,
    // points between 0 and 2 survive; a push of 0.02 widens that to -0.02 to 2.02.
    float sideOffset1 = -Dot(tangent, v11) + sidePush;
    float sideOffset2 = Dot(tangent, v12) + sidePush;

    b2ClipVertex clipPoints1[2];
    b2ClipVertex clipPoints2[2];
    // The second clip reads the output of the first, so it may run only if that one filled both
    // slots. The short circuit ensures this.
    bool clipped = ClipToLine(clipPoints1, incidentEdge, -tangent, sideOffset1, iv1) >= 2 &&
                   ClipToLine(clipPoints2, clipPoints1, tangent, sideOffset2, iv2) >= 2;
    // A face manifold needs at least one clipped point within the radius sum. Failing that, a
    // rounded pair can still touch at its corners.
    bool withinReach = false;
    if (clipped)
    {
        for (int32_t i = 0; i < b2MaxManifoldPoints; ++i)
            withinReach = withinReach || Dot(normal, clipPoints2[i].v) - frontOffset <= totalRadius;
    }

    if (clipped && withinReach)
    {
        manifold->kind = flip ? kManifoldFaceB : kManifoldFaceA;
        manifold->localNormal = localNormal;
        manifold->localPoint = planePoint;
        int32_t pointCount = 0;
        for (int32_t i = 0; i < b2MaxManifoldPoints; ++i)
        {
            // Each point is tested on its own, so a tilted incident edge can leave one contact,
            // packed into slot 0.
            float separation = Dot(normal, clipPoints2[i].v) - frontOffset;
            if (separation > totalRadius)
                continue;
            b2ManifoldPoint& point = manifold->points[pointCount++];
            // Points are kept in the incident polygon's frame and the plane in the reference
            // polygon's, which is how BuildWorldContactPoints reads them back.
            point.localPoint = InverseApply(xf2, clipPoints2[i].v);
            // Clipping wrote the key in reference, incident order; swapping restores A, B order
            // when B is the reference.
            point.key = flip ? clipPoints2[i].key.Swapped() : clipPoints2[i].key;
        }
        manifold->pointCount = pointCount;
        return;
    }
    if (!rounded)
        return;

    // Rounded corners: the nearest pair of reference and incident vertices.
    const b2Vector2D& q1 = incidentEdge[0].v;
    const b2Vector2D& q2 = incidentEdge[1].v;
    float q1p1 = DistanceSquared(q1, v11), q2p1 = DistanceSquared(q2, v11);
    float q1p2 = DistanceSquared(q1, v12), q2p2 = DistanceSquared(q2, v12);
    // This picks the reference vertex that owns the smallest of the four squared distances. With 9
    // and 4 to v11 and 1 and 6 to v12, min 4 is not below min 1, so v12 is chosen and then q1, at
    // squared distance 1.
    bool useP1 = (q1p1 < q2p1 ? q1p1 : q2p1) < (q1p2 < q2p2 ? q1p2 : q2p2);
    b2Vector2D reference = useP1 ? v11 : v12;
    float d1 = useP1 ? q1p1 : q1p2;
    float d2 = useP1 ? q2p1 : q2p2;
    b2Vector2D incident = d1 < d2 ? q1 : q2;
    float distanceSquared = d1 < d2 ? d1 : d2;
    if (distanceSquared > totalRadius * totalRadius)
        return;

    // The pair is put back into A, B order, because a circle manifold keeps its first point in A's
    // frame and its second in B's.
    b2Vector2D vertexA = flip ? incident : reference;
    b2Vector2D vertexB = flip ? reference : incident;
    manifold->kind = kManifoldCircles;
    manifold->localNormal = {};
    manifold->localPoint = InverseApply(xfA, vertexA);
    manifold->points[0].localPoint = InverseApply(xfB, vertexB);
    manifold->points[0].key = {};
    manifold->pointCount = 1;
}
}

void ManifoldCircleCircle(b2ContactManifold* manifold, const b2CircleShape& circleA, const b2Transform2D& xfA,
    const b2CircleShape& circleB, const b2Transform2D& xfB)
{
    manifold->pointCount = 0;
    b2Vector2D pA = Apply(xfA, circleA.m_Position);
    b2Vector2D pB = Apply(xfB, circleB.m_Position);
    float radius = circleA.m_Radius + circleB.m_Radius;
    // Comparing squares avoids a root, and circles that just touch still count: radii 1 and 0.5
    // make contact up to a squared distance of 2.25.
    if (DistanceSquared(pA, pB) > radius * radius)
        return;
    manifold->kind = kManifoldCircles;
    manifold->localPoint = circleA.m_Position;
    manifold->localNormal = {};
    manifold->pointCount = 1;
    manifold->points[0].localPoint = circleB.m_Position;
    manifold->points[0].key = {};
}

void ManifoldPolygonCircle(b2ContactManifold* manifold, const b2PolygonShape& polygonA, const b2Transform2D& xfA,
    const b2CircleShape& circleB, const b2Transform2D& xfB)
{
    manifold->pointCount = 0;
    b2Vector2D c = Apply(xfB, circleB.m_Position);
    // The circle's centre is brought into the polygon's frame, so the search below needs no
    // transform per face.
    b2Vector2D cLocal = InverseApply(xfA, c);

    int32_t normalIndex = 0;
    float separation = -b2MaxFloat;
    float radius = polygonA.m_Radius + circleB.m_Radius;
    int32_t count = polygonA.m_Count;
    for (int32_t i = 0; i < count; ++i)
    {
        float s = Dot(polygonA.m_Normals[i], cLocal - polygonA.m_Vertices[i]);
        // One face with the centre farther out than the radius sum is enough to rule out contact.
        if (s > radius)
            return;
        if (s > separation)
        {
            separation = s;
            normalIndex = i;
        }
    }

    b2Vector2D v1 = polygonA.m_Vertices[normalIndex];
    b2Vector2D v2 = polygonA.m_Vertices[normalIndex + 1 < count ? normalIndex + 1 : 0];
    // Corner contacts are stored as a face of A too, since a normal and a point on the plane are
    // all that kind needs.
    auto setPoint = [&](const b2Vector2D& localNormal, const b2Vector2D& localPoint) {
        manifold->pointCount = 1;
        manifold->kind = kManifoldFaceA;
        manifold->localNormal = localNormal;
        manifold->localPoint = localPoint;
        manifold->points[0].localPoint = circleB.m_Position;
        manifold->points[0].key = {};
    };

    // With the centre inside or on the outline, a direction from the nearest feature could have no
    // length, so the normal of the least penetrated face is used.
    if (separation < b2Epsilon)
    {
        setPoint(polygonA.m_Normals[normalIndex], 0.5f * (v1 + v2));
        return;
    }

    // A value of zero or less puts the centre past that end of the edge. For v1 (1, -1), v2 (1, 1)
    // and centre (2, 3), u1 is 8 and u2 is -4, so vertex v2 is nearest, at squared distance 5.
    float u1 = Dot(cLocal - v1, v2 - v1);
    float u2 = Dot(cLocal - v2, v1 - v2);
    if (u1 <= 0.0f || u2 <= 0.0f)
    {
        b2Vector2D vertex = u1 <= 0.0f ? v1 : v2;
        if (DistanceSquared(cLocal, vertex) > radius * radius)
            return;
        b2Vector2D normal = cLocal - vertex;
        normal.Normalize();
        setPoint(normal, vertex);
        return;
    }
    b2Vector2D faceCenter = 0.5f * (v1 + v2);
    if (Dot(cLocal - faceCenter, polygonA.m_Normals[normalIndex]) > radius)
        return;
    setPoint(polygonA.m_Normals[normalIndex], faceCenter);
}

void ManifoldPolygonPolygon(b2ContactManifold* manifold, const b2PolygonShape& polygonA, const b2Transform2D& xfA,
    const b2PolygonShape& polygonB, const b2Transform2D& xfB)
{
    CollidePolygons(manifold, polygonA, xfA, polygonB, xfB, false);
}

void ManifoldRoundedPolygons(b2ContactManifold* manifold, const b2PolygonShape& polygonA, const b2Transform2D& xfA,
    const b2PolygonShape& polygonB, const b2Transform2D& xfB)
{
    CollidePolygons(manifold, polygonA, xfA, polygonB, xfB, true);
}

// Keeps the part of the segment where Dot(normal, p) <= offset and returns how many points were
// written. The arrays must be distinct, as out is filled while in is still being read.
int32_t ClipToLine(b2ClipVertex out[2], const b2ClipVertex in[2], const b2Vector2D& normal, float offset, int32_t vertexIndexA)
{
    int32_t count = 0;
    float distance0 = Dot(normal, in[0].v) - offset;
    float distance1 = Dot(normal, in[1].v) - offset;
    if (distance0 <= 0.0f)
        out[count++] = in[0];
    if (distance1 <= 0.0f)
        out[count++] = in[1];
    // Opposite signs mean exactly one end was kept, so the crossing point always fits in the
    // second slot. Distances -1 and 3 give an interpolation of 0.25. An end lying exactly on the
    // line is kept without adding a crossing.
    if (distance0 * distance1 < 0.0f)
    {
        float interpolation = distance0 / (distance0 - distance1);
        out[count].v = in[0].v + interpolation * (in[1].v - in[0].v);
        out[count].key = {static_cast<uint8_t>(vertexIndexA), in[0].key.indexB, kFeatureVertex, kFeatureFace};
        ++count;
    }
    return count;
}

void BuildWorldContactPoints(b2WorldContactPoints* result, const b2ContactManifold& manifold, const b2Transform2D& xfA, float radiusA,
    const b2Transform2D& xfB, float radiusB)
{
    // An empty manifold leaves the result untouched, so callers must check the count before
    // reading it.
    if (manifold.pointCount == 0)
        return;

    switch (manifold.kind)
    {
        case kManifoldCircles:
        {
            // Coincident centres give no direction, so this fixed unit normal remains in place for
            // them.
            result->normal = {1.0f, 0.0f};
            b2Vector2D pointA = Apply(xfA, manifold.localPoint);
            b2Vector2D pointB = Apply(xfB, manifold.points[0].localPoint);
            if (DistanceSquared(pointA, pointB) > b2EpsilonSquared)
            {
                result->normal = pointB - pointA;
                result->normal.Normalize();
            }
            // Contacts lie midway between the two surfaces, and overlap gives a negative
            // separation. Centres at 0 and 3 with radii 2 and 1.5 give surfaces at 2 and 1.5, a
            // point at 1.75 and a separation of -0.5.
            b2Vector2D cA = pointA + radiusA * result->normal;
            b2Vector2D cB = pointB - radiusB * result->normal;
            result->points[0] = 0.5f * (cA + cB);
            result->separations[0] = Dot(cB - cA, result->normal);
            break;
        }
        case kManifoldFaceA:
        {
            result->normal = Rotate(xfA.q, manifold.localNormal);
            b2Vector2D planePoint = Apply(xfA, manifold.localPoint);
            for (int32_t i = 0; i < manifold.pointCount; ++i)
            {
                b2Vector2D clipPoint = Apply(xfB, manifold.points[i].localPoint);
                // Subtracting the height above the plane drops the point onto A's face, and
                // radiusA then lifts it to A's surface. A height of 0.01 with both radii 0.02
                // gives a separation of 0.01 - 0.04 = -0.03.
                b2Vector2D cA = clipPoint + (radiusA - Dot(clipPoint - planePoint, result->normal)) * result->normal;
                b2Vector2D cB = clipPoint - radiusB * result->normal;
                result->points[i] = 0.5f * (cA + cB);
                result->separations[i] = Dot(cB - cA, result->normal);
            }
            break;
        }
        case kManifoldFaceB:
        {
            result->normal = Rotate(xfB.q, manifold.localNormal);
            b2Vector2D planePoint = Apply(xfB, manifold.localPoint);
            for (int32_t i = 0; i < manifold.pointCount; ++i)
            {
                b2Vector2D clipPoint = Apply(xfA, manifold.points[i].localPoint);
                b2Vector2D cB = clipPoint + (radiusB - Dot(clipPoint - planePoint, result->normal)) * result->normal;
                b2Vector2D cA = clipPoint - radiusA * result->normal;
                result->points[i] = 0.5f * (cA + cB);
                result->separations[i] = Dot(cA - cB, result->normal);
            }
            // The loop needs B's outward normal, so the flip comes after it; the reported normal
            // then runs from A to B for every kind.
            result->normal = -result->normal;
            break;
        }
    }
}
