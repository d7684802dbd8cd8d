/*
 * Implements cloning, point tests, ray casts, bounds and mass data for circles, edges, polygons,
 * chains and capsules. Circle and capsule casts work in world space, while thin edges and sharp
 * polygons take the ray into the shape's local frame. Edges, chain segments and polygon faces
 * share the capsule cast whenever their radius counts as rounded. A chain owns a separately
 * allocated vertex buffer and so builds its own deep clone, where the other shapes are copy
 * constructed. Clones live in allocator blocks sized by their concrete type, and the release path
 * at the end has to hand back that same size.
 */
#include "Modules/Physics2D/Solver/Shapes.h"

#include <cstring>
#include <new>

#include "Modules/Physics2D/Solver/SolverMemory.h"

namespace
{
// The point of segment (a, b) nearest to p.
b2Vector2D ClosestPointOnSegment(const b2Vector2D& a, const b2Vector2D& b, const b2Vector2D& p)
{
    b2Vector2D e = b - a;
    float lengthSquared = e.LengthSquared();
    // A segment this short is treated as the point a, which keeps the division below away from
    // zero.
    if (lengthSquared < b2EpsilonSquared)
        return a;
    // Clamping keeps the result on the segment: for a (0, 0), b (4, 0) and p (5, 1), 20 / 16 =
    // 1.25 becomes 1 and the result is b.
    float t = b2Clamp(Dot(p - a, e) / lengthSquared, 0.0f, 1.0f);
    return a + t * e;
}

// The boundary counts as inside. All three points must be in the same frame.
bool SegmentWithinRadius(const b2Vector2D& a, const b2Vector2D& b, const b2Vector2D& p, float radius)
{
    return DistanceSquared(p, ClosestPointOnSegment(a, b, p)) <= radius * radius;
}

// Casts against a disc; the fraction is a / rr.
bool CastRayDisc(const b2Vector2D& p1, const b2Vector2D& d, float rr, float maxFraction, const b2Vector2D& centre, float radius,
    b2RayCastHit* hit)
{
    // Solves |s + t * d| = radius for the smaller root, with rr being the squared length of d,
    // which callers make sure is not near zero. From (-3, 0) with d (4, 0) against a unit disc at
    // the origin, b is -12, sigma 16 and a 8, so the fraction is 8 / 16 = 0.5, at x = -1.
    b2Vector2D s = p1 - centre;
    float b = Dot(s, d);
    float sigma = b * b - rr * (s.LengthSquared() - radius * radius);
    if (sigma < 0.0f)
        return false;
    float a = -(b + std::sqrt(sigma));
    // A negative value means the disc lies behind the start or the start is inside it; both are
    // misses. Scaling maxFraction by rr puts off the division until a hit is certain.
    if (a < 0.0f || a > maxFraction * rr)
        return false;
    hit->fraction = a / rr;
    b2Vector2D normal = s + hit->fraction * d;
    float length = normal.Length();
    if (length >= b2Epsilon)
        normal = (1.0f / length) * normal;
    hit->normal = normal;
    return true;
}

// A capsule over a segment with the given radius, cast in world space.
bool CastRayCapsule(b2RayCastHit* hit, const b2RayCastRequest& request, const b2Transform2D& transform, const b2Vector2D& vertex1,
    const b2Vector2D& vertex2, float radius)
{
    // The temporary capsule takes the vertices in local space, because its CastRay applies the
    // transform itself.
    b2CapsuleShape capsule;
    capsule.m_Vertex1 = vertex1;
    capsule.m_Vertex2 = vertex2;
    capsule.m_Radius = radius;
    return capsule.CastRay(hit, request, transform, 0);
}

// Copy constructs the shape in a block of exactly sizeof(T), the size ShapeStorageSize reports
// when the block is returned.
template<typename T>
b2Shape* CloneShape(const T& shape, b2SmallBlockAllocator* allocator)
{
    return new (allocator->AllocateBlock(sizeof(T))) T(shape);
}

bool CastRayThinEdge(b2RayCastHit* hit, const b2RayCastRequest& request, const b2Transform2D& transform, const b2Vector2D& v1,
    const b2Vector2D& v2)
{
    b2Vector2D p1 = InverseApply(transform, request.p1);
    b2Vector2D p2 = InverseApply(transform, request.p2);
    b2Vector2D d = p2 - p1;
    b2Vector2D e = v2 - v1;

    // The signs tell on which side of the ray's line each end of the edge lies. Only two ends
    // strictly on the same side are rejected, so a ray through an end point can still hit.
    float side1 = Cross(d, v1 - p1);
    float side2 = Cross(d, v2 - p1);
    if ((side1 > 0.0f && side2 > 0.0f) || (side1 < 0.0f && side2 < 0.0f))
        return false;
    float d1 = Cross(e, p1 - v1);
    float d2 = Cross(e, p2 - v1);
    // The ray's ends must lie strictly on opposite sides of the edge. Parallel rays, rays that
    // start or stop on the edge and edges of no length all miss, and d1 - d2 below cannot be zero.
    if (!((d1 > 0.0f && d2 < 0.0f) || (d1 < 0.0f && d2 > 0.0f)))
        return false;
    // The signed distances to the edge split the ray in proportion: 3 and -1 give 3 / 4 = 0.75.
    // The hit always lies between p1 and p2, even if maxFraction is above 1.
    float fraction = d1 / (d1 - d2);
    if (fraction > request.maxFraction)
        return false;

    b2Vector2D normal(e.y, -e.x);
    float length = e.Length();
    if (length >= b2Epsilon)
        normal = (1.0f / length) * normal;
    // The edge is solid from both sides, so the normal is turned to face the start of the ray.
    if (Dot(normal, v1 - p1) > 0.0f)
        normal = -normal;
    hit->fraction = fraction;
    hit->normal = Rotate(transform.q, normal);
    return true;
}

bool CastRayEdgeSegment(b2RayCastHit* hit, const b2RayCastRequest& request, const b2Transform2D& transform, const b2Vector2D& v1,
    const b2Vector2D& v2, float radius)
{
    // The radius decides the model: a rounded edge has thickness and round ends, any other is cast
    // as a bare line.
    if (IsRoundedRadius(radius))
        return CastRayCapsule(hit, request, transform, v1, v2, RoundingRadius(radius));
    return CastRayThinEdge(hit, request, transform, v1, v2);
}

// Both ends are transformed before the box is taken, so it fits the rotated segment, and the
// radius then widens it on every side.
void SegmentBounds(b2Bounds2D* bounds, const b2Transform2D& transform, const b2Vector2D& v1, const b2Vector2D& v2, float radius)
{
    b2Vector2D a = Apply(transform, v1);
    b2Vector2D b = Apply(transform, v2);
    b2Vector2D r(radius, radius);
    bounds->lowerBound = Min(a, b) - r;
    bounds->upperBound = Max(a, b) + r;
}
}

// ---- circle

b2Shape* b2CircleShape::CloneInto(b2SmallBlockAllocator* allocator) const
{
    return CloneShape(*this, allocator);
}

bool b2CircleShape::ContainsPoint(const b2Transform2D& transform, const b2Vector2D& point) const
{
    b2Vector2D centre = Apply(transform, m_Position);
    return DistanceSquared(point, centre) <= m_Radius * m_Radius;
}

bool b2CircleShape::CastRay(b2RayCastHit* hit, const b2RayCastRequest& request, const b2Transform2D& transform, int32_t) const
{
    b2Vector2D d = request.p2 - request.p1;
    float rr = d.LengthSquared();
    // A ray of almost no length has no direction, and CastRayDisc would divide by rr.
    if (rr < b2Epsilon)
        return false;
    return CastRayDisc(request.p1, d, rr, request.maxFraction, Apply(transform, m_Position), m_Radius, hit);
}

void b2CircleShape::ComputeBounds(b2Bounds2D* bounds, const b2Transform2D& transform, int32_t) const
{
    b2Vector2D centre = Apply(transform, m_Position);
    bounds->lowerBound = {centre.x - m_Radius, centre.y - m_Radius};
    bounds->upperBound = {centre.x + m_Radius, centre.y + m_Radius};
}

void b2CircleShape::ComputeMassData(b2ShapeMassData* massData, float density) const
{
    massData->area = b2Pi * m_Radius * m_Radius;
    massData->mass = density * massData->area;
    massData->center = m_Position;
    // Inertia is about the body origin: half the squared radius for the disc itself plus the
    // squared offset of its centre. Radius 2 at (3, 0) gives mass * (2 + 9).
    massData->inertia = massData->mass * (0.5f * m_Radius * m_Radius + m_Position.LengthSquared());
}

// ---- edge

b2Shape* b2EdgeShape::CloneInto(b2SmallBlockAllocator* allocator) const
{
    return CloneShape(*this, allocator);
}

bool b2EdgeShape::ContainsPoint(const b2Transform2D& transform, const b2Vector2D& point) const
{
    return SegmentWithinRadius(m_Vertex1, m_Vertex2, InverseApply(transform, point), m_Radius);
}

bool b2EdgeShape::CastRay(b2RayCastHit* hit, const b2RayCastRequest& request, const b2Transform2D& transform, int32_t) const
{
    return CastRayEdgeSegment(hit, request, transform, m_Vertex1, m_Vertex2, m_Radius);
}

void b2EdgeShape::ComputeBounds(b2Bounds2D* bounds, const b2Transform2D& transform, int32_t) const
{
    SegmentBounds(bounds, transform, m_Vertex1, m_Vertex2, GetBoundsRadius());
}

// An edge has no area, so it adds no mass whatever the density; only its midpoint is reported as
// the centre.
void b2EdgeShape::ComputeMassData(b2ShapeMassData* massData, float) const
{
    massData->mass = 0.0f;
    massData->center = 0.5f * (m_Vertex1 + m_Vertex2);
    massData->inertia = 0.0f;
    massData->area = 0.0f;
}

// ---- polygon

b2Shape* b2PolygonShape::CloneInto(b2SmallBlockAllocator* allocator) const
{
    return CloneShape(*this, allocator);
}

// Stands in for point sets that form no polygon, so the shape always ends up with valid vertices
// and normals.
void b2PolygonShape::SetFallbackBox()
{
    SetAsBox(1.0f, 1.0f);
}

// Vertices run counterclockwise, and normal i belongs to the edge from vertex i to the next one.
// The other polygon methods depend on both rules. The radius is left as it was.
void b2PolygonShape::SetAsBox(float halfWidth, float halfHeight)
{
    m_Count = 4;
    m_Vertices[0] = {-halfWidth, -halfHeight};
    m_Vertices[1] = {halfWidth, -halfHeight};
    m_Vertices[2] = {halfWidth, halfHeight};
    m_Vertices[3] = {-halfWidth, halfHeight};
    m_Normals[0] = {0.0f, -1.0f};
    m_Normals[1] = {1.0f, 0.0f};
    m_Normals[2] = {0.0f, 1.0f};
    m_Normals[3] = {-1.0f, 0.0f};
    m_Centroid = {0.0f, 0.0f};
}

// Builds a two-vertex polygon whose opposite normals make each side of the segment a face, so
// loops over faces need no special case.
void b2PolygonShape::SetAsSegment(const b2Vector2D& a, const b2Vector2D& b)
{
    m_Count = 2;
    m_Vertices[0] = a;
    m_Vertices[1] = b;
    m_Centroid = 0.5f * (a + b);
    b2Vector2D e = b - a;
    b2Vector2D normal(e.y, -e.x);
    float length = e.Length();
    if (length >= b2Epsilon)
        normal = (1.0f / length) * normal;
    m_Normals[0] = normal;
    m_Normals[1] = -normal;
}

// Builds a counterclockwise convex hull in three steps: drop near duplicates, wrap the rest, then
// check the area. Too few points at the start, after the duplicates are gone, or a hull without
// area all end in the fallback box.
void b2PolygonShape::SetFromPoints(const b2Vector2D* points, int32_t count)
{
    if (count <= 2)
    {
        SetFallbackBox();
        return;
    }

    // Points beyond the vertex limit are ignored, so their order matters when there are too many.
    int32_t n = count < b2MaxPolygonVertices ? count : b2MaxPolygonVertices;
    b2Vector2D kept[b2MaxPolygonVertices];
    int32_t keptCount = 0;
    for (int32_t i = 0; i < n; ++i)
    {
        bool unique = true;
        for (int32_t j = 0; j < keptCount; ++j)
        {
            // The limit is a squared distance and equals 0.0025 units. The first point of a close
            // group is the one kept.
            if (DistanceSquared(points[i], kept[j]) < 6.25e-6f)
            {
                unique = false;
                break;
            }
        }
        if (unique)
            kept[keptCount++] = points[i];
    }
    if (keptCount < 3)
    {
        SetFallbackBox();
        return;
    }

    // Gift wrapping from the rightmost point (lowest on ties).
    int32_t start = 0;
    // An extreme point is certain to be a hull corner, which gives the wrapping a valid start and
    // a point to stop at.
    for (int32_t i = 1; i < keptCount; ++i)
    {
        if (kept[i].x > kept[start].x || (kept[i].x == kept[start].x && kept[i].y < kept[start].y))
            start = i;
    }
    int32_t hull[b2MaxPolygonVertices];
    int32_t hullCount = 0;
    int32_t current = start;
    while (hullCount < keptCount)
    {
        hull[hullCount++] = current;
        // The first candidate must differ from the current point, or the direction r would have no
        // length.
        int32_t candidate = current == 0 ? 1 : 0;
        for (int32_t j = candidate + 1; j < keptCount; ++j)
        {
            b2Vector2D r = kept[candidate] - kept[current];
            b2Vector2D v = kept[j] - kept[current];
            float c = Cross(r, v);
            // A negative cross product puts j to the right of the current direction, so it
            // replaces the candidate; in the end all other points lie to the left. On a tie the
            // farther point wins: from (2, 0), candidate (2, 1) gives way to (2, 2) and the middle
            // point is left out of the hull.
            if (c < 0.0f || (c == 0.0f && v.LengthSquared() > r.LengthSquared()))
                candidate = j;
        }
        current = candidate;
        if (current == start)
            break;
    }

    b2Vector2D vertices[b2MaxPolygonVertices];
    for (int32_t i = 0; i < hullCount; ++i)
        vertices[i] = kept[hull[i]];

    // Area and centroid about the vertex mean.
    b2Vector2D s;
    for (int32_t i = 0; i < hullCount; ++i)
        s += vertices[i];
    s = (1.0f / static_cast<float>(hullCount)) * s;
    float area = 0.0f;
    b2Vector2D weighted;
    for (int32_t i = 0; i < hullCount; ++i)
    {
        b2Vector2D a = vertices[i];
        b2Vector2D b = vertices[i + 1 < hullCount ? i + 1 : 0];
        // The hull is cut into a fan of triangles from s. Each adds its signed area and its
        // centroid, (s + a + b) / 3, weighted by that area.
        float triangleArea = 0.5f * Cross(a - s, b - s);
        area += triangleArea;
        weighted += (triangleArea * (1.0f / 3.0f)) * (s + a + b);
    }
    // A collinear set wraps to two vertices without area: its centroid and
    // mass would divide by zero.
    if (hullCount < 3 || !(std::fabs(area) > b2Epsilon))
    {
        SetFallbackBox();
        return;
    }

    // Members are written only once the hull has passed the area test, with one outward normal for
    // each edge.
    m_Count = hullCount;
    for (int32_t i = 0; i < hullCount; ++i)
    {
        m_Vertices[i] = vertices[i];
        b2Vector2D e = vertices[i + 1 < hullCount ? i + 1 : 0] - vertices[i];
        b2Vector2D normal(e.y, -e.x);
        float length = e.Length();
        if (length >= b2Epsilon)
            normal = (1.0f / length) * normal;
        m_Normals[i] = normal;
    }
    m_Centroid = (1.0f / std::fabs(area)) * weighted;
}

bool b2PolygonShape::ContainsPoint(const b2Transform2D& transform, const b2Vector2D& point) const
{
    b2Vector2D local = InverseApply(transform, point);
    // Remembers the first face that has the point on its outer side; if there is none, the point
    // is inside the core polygon.
    int32_t outside = -1;
    for (int32_t i = 0; i < m_Count; ++i)
    {
        if (Dot(m_Normals[i], local - m_Vertices[i]) > 0.0f)
        {
            outside = i;
            break;
        }
    }
    if (outside < 0)
        return true;
    // A polygon without rounding ends at its faces, while a rounded one also accepts points within
    // the rounding of the edge found above.
    if (!IsRoundedRadius(m_Radius))
        return false;
    b2Vector2D next = m_Vertices[outside + 1 < m_Count ? outside + 1 : 0];
    return SegmentWithinRadius(m_Vertices[outside], next, local, RoundingRadius(m_Radius));
}

bool b2PolygonShape::CastRay(b2RayCastHit* hit, const b2RayCastRequest& request, const b2Transform2D& transform, int32_t) const
{
    if (IsRoundedRadius(m_Radius))
    {
        float rounding = RoundingRadius(m_Radius);
        bool found = false;
        // Each face is cast as a capsule and the smallest fraction wins. The found flag is checked
        // first, because hit holds nothing to compare with before the first success.
        for (int32_t i = 0; i < m_Count; ++i)
        {
            b2RayCastHit faceHit;
            if (!CastRayCapsule(&faceHit, request, transform, m_Vertices[i], m_Vertices[i + 1 < m_Count ? i + 1 : 0], rounding))
                continue;
            if (!found || faceHit.fraction < hit->fraction)
                *hit = faceHit;
            found = true;
        }
        return found;
    }

    b2Vector2D p1 = InverseApply(transform, request.p1);
    b2Vector2D p2 = InverseApply(transform, request.p2);
    b2Vector2D d = p2 - p1;
    // The ray is clipped against each face in turn, and lower to upper is the stretch still inside
    // all faces seen so far.
    float lower = 0.0f;
    float upper = request.maxFraction;
    int32_t index = -1;
    for (int32_t i = 0; i < m_Count; ++i)
    {
        float numerator = Dot(m_Normals[i], m_Vertices[i] - p1);
        float denominator = Dot(m_Normals[i], d);
        if (denominator == 0.0f)
        {
            // A ray parallel to a face can't cross it, so starting outside that face means a miss.
            if (numerator < 0.0f)
                return false;
        }
        else if (denominator < 0.0f && numerator < lower * denominator)
        {
            // The ray enters through this face. The test multiplies by the negative denominator,
            // which reverses the comparison and saves a division. From (-3, 0) along (4, 0) to a
            // box of half width 1, the left face gives -2 / -4 = 0.5.
            lower = numerator / denominator;
            index = i;
        }
        else if (denominator > 0.0f && numerator < upper * denominator)
        {
            // The ray leaves through this face, so the end of the stretch moves closer.
            upper = numerator / denominator;
        }
        if (upper < lower)
            return false;
    }
    // No face moved the entry point past 0, so the ray starts inside or on the outline, which
    // counts as a miss.
    if (index < 0)
        return false;
    hit->fraction = lower;
    hit->normal = Rotate(transform.q, m_Normals[index]);
    return true;
}

void b2PolygonShape::ComputeBounds(b2Bounds2D* bounds, const b2Transform2D& transform, int32_t) const
{
    // Starting from a real vertex, not from zero, keeps the origin out of the box when the shape
    // lies away from it. At least one vertex must exist.
    b2Vector2D lower = Apply(transform, m_Vertices[0]);
    b2Vector2D upper = lower;
    for (int32_t i = 1; i < m_Count; ++i)
    {
        b2Vector2D v = Apply(transform, m_Vertices[i]);
        lower = Min(lower, v);
        upper = Max(upper, v);
    }
    float radius = GetBoundsRadius();
    b2Vector2D r(radius, radius);
    bounds->lowerBound = lower - r;
    bounds->upperBound = upper + r;
}

void b2PolygonShape::ComputeMassData(b2ShapeMassData* massData, float density) const
{
    // The mean of the vertices serves as the reference point, which keeps the products small for a
    // polygon far from the origin.
    b2Vector2D s;
    for (int32_t i = 0; i < m_Count; ++i)
        s += m_Vertices[i];
    s = (1.0f / static_cast<float>(m_Count)) * s;

    const float inverse3 = 1.0f / 3.0f;
    b2Vector2D center;
    float area = 0.0f;
    float inertia = 0.0f;
    for (int32_t i = 0; i < m_Count; ++i)
    {
        b2Vector2D e1 = m_Vertices[i] - s;
        b2Vector2D e2 = m_Vertices[i + 1 < m_Count ? i + 1 : 0] - s;
        float d = Cross(e1, e2);
        float triangleArea = 0.5f * d;
        area += triangleArea;
        center += (triangleArea * inverse3) * (e1 + e2);
        float intx2 = e1.x * e1.x + e2.x * e1.x + e2.x * e2.x;
        float inty2 = e1.y * e1.y + e2.y * e1.y + e2.y * e2.y;
        // Adds the triangle's second moment about s, with 0.25 / 3 making a twelfth. In a 2 by 2
        // box each triangle has d = 2 and a sum of 4, so it adds 2 / 3 and the four together give
        // 8 / 3.
        inertia += (0.25f * inverse3 * d) * (intx2 + inty2);
    }
    area = std::fabs(area);
    massData->mass = density * area;
    massData->area = area;
    center = (1.0f / area) * center;
    massData->center = center + s;
    // The sum so far is about s. Taking off the centroid's squared offset from s and adding its
    // squared distance from the body origin moves the inertia to that origin.
    massData->inertia = density * inertia + massData->mass * (Dot(massData->center, massData->center) - Dot(center, center));
}

// ---- chain

b2ChainShape::~b2ChainShape()
{
    ReleaseVertices();
}

// Clearing the pointer and the count makes a second call harmless, so both the destructor and
// SetChainVertices can use it.
void b2ChainShape::ReleaseVertices()
{
    if (m_Vertices != nullptr)
        Physics2DFree(m_Vertices);
    m_Vertices = nullptr;
    m_Count = 0;
}

// Copies the points into a buffer the chain owns. The old buffer is freed first, so points must
// not refer to this chain's own vertices. Both outer neighbours are reset, so they have to be set
// after this call.
void b2ChainShape::SetChainVertices(const b2Vector2D* points, int32_t count)
{
    ReleaseVertices();
    m_Count = count;
    m_Vertices = static_cast<b2Vector2D*>(Physics2DAlloc(sizeof(b2Vector2D) * count));
    std::memcpy(static_cast<void*>(m_Vertices), points, sizeof(b2Vector2D) * count);
    m_PrevVertex = {};
    m_NextVertex = {};
    m_HasPrevVertex = false;
    m_HasNextVertex = false;
}

// Fills an edge for one segment, along with the vertices on either side of it. The index must lie
// between 0 and m_Count - 2, as the vertex after it is read too.
void b2ChainShape::GetChildEdge(b2EdgeShape* edge, int32_t index) const
{
    edge->m_Kind = kEdgeShape;
    edge->m_Radius = m_Radius;
    edge->m_Vertex1 = m_Vertices[index];
    edge->m_Vertex2 = m_Vertices[index + 1];
    if (index > 0)
    {
        edge->m_Vertex0 = m_Vertices[index - 1];
        edge->m_HasVertex0 = true;
    }
    else
    {
        edge->m_Vertex0 = m_PrevVertex;
        edge->m_HasVertex0 = m_HasPrevVertex;
    }
    // The last segment has no following vertex of its own and takes the chain's outer neighbour.
    // With four vertices, segment 1 uses vertex 3 and segment 2 uses m_NextVertex.
    if (index < m_Count - 2)
    {
        edge->m_Vertex3 = m_Vertices[index + 2];
        edge->m_HasVertex3 = true;
    }
    else
    {
        edge->m_Vertex3 = m_NextVertex;
        edge->m_HasVertex3 = m_HasNextVertex;
    }
}

b2Shape* b2ChainShape::CloneInto(b2SmallBlockAllocator* allocator) const
{
    b2ChainShape* clone = new (allocator->AllocateBlock(sizeof(b2ChainShape))) b2ChainShape();
    // This allocates a separate buffer for the clone, so either chain can be destroyed first. It
    // also clears the neighbour data, which is why those members are copied afterwards.
    clone->SetChainVertices(m_Vertices, m_Count);
    clone->m_Radius = m_Radius;
    clone->m_PrevVertex = m_PrevVertex;
    clone->m_NextVertex = m_NextVertex;
    clone->m_HasPrevVertex = m_HasPrevVertex;
    clone->m_HasNextVertex = m_HasNextVertex;
    return clone;
}

bool b2ChainShape::ContainsPoint(const b2Transform2D& transform, const b2Vector2D& point) const
{
    b2Vector2D local = InverseApply(transform, point);
    float radius = RoundingRadius(m_Radius);
    // Only the band around each segment counts, so a point enclosed by a closed loop is not
    // contained. Chains with fewer than two vertices contain nothing.
    for (int32_t i = 0; i + 1 < m_Count; ++i)
    {
        if (SegmentWithinRadius(m_Vertices[i], m_Vertices[i + 1], local, radius))
            return true;
    }
    return false;
}

bool b2ChainShape::CastRay(b2RayCastHit* hit, const b2RayCastRequest& request, const b2Transform2D& transform, int32_t childIndex) const
{
    return CastRayEdgeSegment(hit, request, transform, m_Vertices[childIndex], ChildVertex2(childIndex), m_Radius);
}

void b2ChainShape::ComputeBounds(b2Bounds2D* bounds, const b2Transform2D& transform, int32_t childIndex) const
{
    SegmentBounds(bounds, transform, m_Vertices[childIndex], ChildVertex2(childIndex), GetBoundsRadius());
}

// A chain reports default mass data whatever the density.
void b2ChainShape::ComputeMassData(b2ShapeMassData* massData, float) const
{
    *massData = b2ShapeMassData{};
}

// ---- capsule

b2Shape* b2CapsuleShape::CloneInto(b2SmallBlockAllocator* allocator) const
{
    return CloneShape(*this, allocator);
}

bool b2CapsuleShape::ContainsPoint(const b2Transform2D& transform, const b2Vector2D& point) const
{
    return SegmentWithinRadius(m_Vertex1, m_Vertex2, InverseApply(transform, point), m_Radius);
}

bool b2CapsuleShape::CastRay(b2RayCastHit* hit, const b2RayCastRequest& request, const b2Transform2D& transform, int32_t) const
{
    // A start inside the capsule is a miss, and the code below relies on the start being outside.
    if (ContainsPoint(transform, request.p1))
        return false;

    const b2Vector2D& p1 = request.p1;
    b2Vector2D d = request.p2 - p1;
    b2Vector2D a = Apply(transform, m_Vertex1);
    b2Vector2D b = Apply(transform, m_Vertex2);
    b2Vector2D e = b - a;
    float r = m_Radius;
    float c = Cross(e, a - p1);
    float eLengthSquared = e.LengthSquared();
    // The start is farther than the radius from the axis line, so a straight side may be hit
    // first. Within that band only an end cap can be. Coincident vertices make both sides zero and
    // fail the strict test, so the root below is never zero.
    if (c * c > eLengthSquared * r * r)
    {
        b2Vector2D n = (r / std::sqrt(eLengthSquared)) * b2Vector2D(e.y, -e.x);
        // Picks the side facing the start. The far side runs from b to a, so (side.y, -side.x)
        // points outward in both cases.
        b2Vector2D start = c >= 0.0f ? a + n : b - n;
        b2Vector2D end = c >= 0.0f ? b + n : a - n;
        b2Vector2D side = end - start;
        float denominator = Cross(side, d);
        float along = Cross(p1 - start, side);
        float across = Cross(p1 - start, d);
        const float tolerance = 100.0f * b2Epsilon;
        // The denominator is positive only for a ray heading into the side. For a (0, 0), b (4,
        // 0), radius 1 and a ray from (2, -3) along (0, 6), it is 24, along is 8 and across 12: a
        // hit at fraction 1 / 3, halfway down the side. The small margin on across accepts rays at
        // the seam with a cap.
        if (denominator > tolerance && along >= 0.0f && along <= request.maxFraction * denominator &&
            across >= -tolerance * denominator && across <= denominator * (1.0f + tolerance))
        {
            hit->fraction = along / denominator;
            b2Vector2D normal(side.y, -side.x);
            float length = side.Length();
            if (length >= b2Epsilon)
                normal = (1.0f / length) * normal;
            hit->normal = normal;
            return true;
        }
    }

    float rr = d.LengthSquared();
    if (rr < b2Epsilon)
        return false;
    // If the side wasn't hit, the cap nearer to the start is tried first, and the other one only
    // if that misses.
    bool aFirst = DistanceSquared(p1, a) <= DistanceSquared(p1, b);
    const b2Vector2D& first = aFirst ? a : b;
    const b2Vector2D& second = aFirst ? b : a;
    return CastRayDisc(p1, d, rr, request.maxFraction, first, r, hit) || CastRayDisc(p1, d, rr, request.maxFraction, second, r, hit);
}

void b2CapsuleShape::ComputeBounds(b2Bounds2D* bounds, const b2Transform2D& transform, int32_t) const
{
    SegmentBounds(bounds, transform, m_Vertex1, m_Vertex2, m_Radius);
}

void b2CapsuleShape::ComputeMassData(b2ShapeMassData* massData, float density) const
{
    float length = Distance(m_Vertex1, m_Vertex2);
    float r = m_Radius;
    float boxArea = 2.0f * r * length;
    // The two half discs at the ends add up to one full disc: length 4 and radius 1 give an area
    // of 8 + pi.
    float discArea = b2Pi * r * r;
    float boxMass = density * boxArea;
    float discMass = density * discArea;
    massData->mass = boxMass + discMass;
    massData->center = 0.5f * (m_Vertex1 + m_Vertex2);
    massData->area = boxArea + discArea;
    massData->inertia = boxMass * (length * length + r * r) / 12.0f + discMass * (length * length / 4.0f + r * r / 2.0f) +
                        massData->mass * massData->center.LengthSquared();
}

// ---- pool storage

size_t ShapeStorageSize(b2ShapeKind kind)
{
    // These sizes must match the ones CloneInto allocates, so a new shape kind needs an entry
    // here; an unknown kind yields 0.
    switch (kind)
    {
        case kCircleShape: return sizeof(b2CircleShape);
        case kEdgeShape: return sizeof(b2EdgeShape);
        case kPolygonShape: return sizeof(b2PolygonShape);
        case kChainShape: return sizeof(b2ChainShape);
        case kCapsuleShape: return sizeof(b2CapsuleShape);
    }
    return 0;
}

void DestroyShapeInPool(b2Shape* shape, b2SmallBlockAllocator* allocator)
{
    // The size has to be read before the destructor runs, because the kind is stored in the object
    // itself.
    size_t size = ShapeStorageSize(shape->GetKind());
    shape->~b2Shape();
    allocator->FreeBlock(shape, size);
}
