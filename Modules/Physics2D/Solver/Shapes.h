/*
 * Gives the solver one interface for point tests, ray casts, bounds and mass, with a concrete
 * class behind it for each kind of geometry. Point tests, ray casts and bounds take the placing
 * transform as an argument, so a shape holds only local geometry, and a child index picks one
 * segment of a chain. The kind set by the constructor lets code that holds only a base pointer
 * find the concrete size, which a clone needs on its way back to the pool. The radius helpers
 * decide whether a radius counts as skin or as rounding.
 */
#pragma once

// Collision geometry of the 2D solver: circles, edges, convex polygons,
// chains and capsules. Polygons, edges and chains whose radius exceeds the
// default contact offset are rounded by (radius − offset).

#include <cstdint>

#include "Modules/Physics2D/Solver/SolverMath.h"
#include "Modules/Physics2D/Solver/SolverState.h"

class b2SmallBlockAllocator;

enum b2ShapeKind : int32_t
{
    kCircleShape = 0,
    kEdgeShape = 1,
    kPolygonShape = 2,
    kChainShape = 3,
    kCapsuleShape = 4,
};

struct b2ShapeMassData
{
    float mass = 0.0f;
    b2Vector2D center;
    float inertia = 0.0f;
    float area = 0.0f;
};

struct b2Bounds2D
{
    b2Vector2D lowerBound;
    b2Vector2D upperBound;

    b2Vector2D GetCenter() const { return 0.5f * (lowerBound + upperBound); }
    b2Vector2D GetExtents() const { return 0.5f * (upperBound - lowerBound); }
    // Still tells flat boxes apart where an area could not: a 4 by 0 box has area 0 but perimeter
    // 8.
    float GetPerimeter() const { return 2.0f * ((upperBound.x - lowerBound.x) + (upperBound.y - lowerBound.y)); }
    // Inclusive on every side.
    bool Contains(const b2Bounds2D& other) const
    {
        return lowerBound.x <= other.lowerBound.x && lowerBound.y <= other.lowerBound.y && other.upperBound.x <= upperBound.x &&
               other.upperBound.y <= upperBound.y;
    }
};

// The smallest box around both, including any gap between them: x ranges 0 to 1 and 3 to 4 give 0
// to 4.
inline b2Bounds2D Union(const b2Bounds2D& a, const b2Bounds2D& b)
{
    return {Min(a.lowerBound, b.lowerBound), Max(a.upperBound, b.upperBound)};
}

// Boxes that merely touch overlap.
inline bool BoundsOverlap(const b2Bounds2D& a, const b2Bounds2D& b)
{
    // A positive gap on one axis is enough to separate the boxes. If a ends at x = 1 and b starts
    // at 1.5, the gap is 0.5 and the answer is false; if b starts at 1, the gap is 0 and the test
    // goes on.
    if (b.lowerBound.x - a.upperBound.x > 0.0f || b.lowerBound.y - a.upperBound.y > 0.0f)
        return false;
    if (a.lowerBound.x - b.upperBound.x > 0.0f || a.lowerBound.y - b.upperBound.y > 0.0f)
        return false;
    return true;
}

struct b2RayCastRequest
{
    b2Vector2D p1, p2;
    float maxFraction = 1.0f;
};

struct b2RayCastHit
{
    b2Vector2D normal;
    float fraction = 0.0f;
};

class b2Shape
{
public:
    // Virtual because clones are destroyed through a base pointer, and a chain has a vertex array
    // to release.
    virtual ~b2Shape() = default;

    // A copy in pool storage; the caller returns it with the kind's size.
    virtual b2Shape* CloneInto(b2SmallBlockAllocator* allocator) const = 0;
    // Valid childIndex arguments run from 0 to one less than this; only chains differ from 1.
    virtual int32_t GetChildCount() const = 0;
    virtual bool ContainsPoint(const b2Transform2D& transform, const b2Vector2D& point) const = 0;
    virtual bool CastRay(b2RayCastHit* hit, const b2RayCastRequest& request, const b2Transform2D& transform, int32_t childIndex) const = 0;
    virtual void ComputeBounds(b2Bounds2D* bounds, const b2Transform2D& transform, int32_t childIndex) const = 0;
    virtual void ComputeMassData(b2ShapeMassData* massData, float density) const = 0;
    virtual float GetBoundsRadius() const = 0;

    b2ShapeKind GetKind() const { return m_Kind; }

    // Must keep matching the concrete class. The pool picks its free list from the size passed in,
    // and that size is looked up by kind, so a wrong kind could file the storage under another
    // block size.
    b2ShapeKind m_Kind;
    float m_Radius;

protected:
    b2Shape(b2ShapeKind kind, float radius) : m_Kind(kind), m_Radius(radius) {}
    // Protected so that outside code cannot assign one shape to another through base references,
    // which would copy kind and radius but leave the geometry behind.
    b2Shape(const b2Shape&) = default;
    b2Shape& operator=(const b2Shape&) = default;
};

// Thin shapes keep their radius as the skin; rounded ones are rounded by the excess.
inline bool IsRoundedRadius(float radius) { return radius > GetDefaultContactOffset(); }
// Meant for radii that pass IsRoundedRadius; a radius below the offset gives a negative result.
inline float RoundingRadius(float radius) { return radius - GetDefaultContactOffset(); }
// With an offset of 0.01, a radius of 0.26 gives 0.25, while 0.01 itself is not above the offset
// and comes back whole.
inline float ThinOrRoundedBoundsRadius(float radius) { return IsRoundedRadius(radius) ? RoundingRadius(radius) : radius; }

class b2CircleShape : public b2Shape
{
public:
    // A new circle has no extent until its radius is set. That radius is the real size, so
    // GetBoundsRadius returns it without taking the offset off.
    b2CircleShape() : b2Shape(kCircleShape, 0.0f) {}

    b2Shape* CloneInto(b2SmallBlockAllocator* allocator) const override;
    int32_t GetChildCount() const override { return 1; }
    bool ContainsPoint(const b2Transform2D& transform, const b2Vector2D& point) const override;
    bool CastRay(b2RayCastHit* hit, const b2RayCastRequest& request, const b2Transform2D& transform, int32_t childIndex) const override;
    void ComputeBounds(b2Bounds2D* bounds, const b2Transform2D& transform, int32_t childIndex) const override;
    void ComputeMassData(b2ShapeMassData* massData, float density) const override;
    float GetBoundsRadius() const override { return m_Radius; }

    b2Vector2D m_Position;
};

class b2EdgeShape : public b2Shape
{
public:
    b2EdgeShape() : b2Shape(kEdgeShape, GetDefaultContactOffset()) {}

    // Clears the neighbour flags, so neighbours have to be assigned after this call. The radius
    // and the old neighbour coordinates stay as they were.
    void Set(const b2Vector2D& v1, const b2Vector2D& v2)
    {
        m_Vertex1 = v1;
        m_Vertex2 = v2;
        m_HasVertex0 = false;
        m_HasVertex3 = false;
    }

    b2Shape* CloneInto(b2SmallBlockAllocator* allocator) const override;
    int32_t GetChildCount() const override { return 1; }
    bool ContainsPoint(const b2Transform2D& transform, const b2Vector2D& point) const override;
    bool CastRay(b2RayCastHit* hit, const b2RayCastRequest& request, const b2Transform2D& transform, int32_t childIndex) const override;
    void ComputeBounds(b2Bounds2D* bounds, const b2Transform2D& transform, int32_t childIndex) const override;
    void ComputeMassData(b2ShapeMassData* massData, float density) const override;
    float GetBoundsRadius() const override { return ThinOrRoundedBoundsRadius(m_Radius); }

    b2Vector2D m_Vertex1, m_Vertex2;
    b2Vector2D m_Vertex0, m_Vertex3;
    bool m_HasVertex0 = false;
    bool m_HasVertex3 = false;
};

// Vertices and normals live inside the object, so the default copy duplicates a polygon completely
// and there is no array to own, unlike a chain.
class b2PolygonShape : public b2Shape
{
public:
    b2PolygonShape() : b2Shape(kPolygonShape, GetDefaultContactOffset()) {}

    // The convex hull of at most the first 8 points; fewer than three distinct
    // points, or a hull without area, give the 2×2 box about the origin.
    void SetFromPoints(const b2Vector2D* points, int32_t count);
    // An axis-aligned box of the given half extents about the origin.
    void SetAsBox(float halfWidth, float halfHeight);
    // A two-vertex polygon; the radius is left to the caller.
    void SetAsSegment(const b2Vector2D& a, const b2Vector2D& b);

    b2Shape* CloneInto(b2SmallBlockAllocator* allocator) const override;
    int32_t GetChildCount() const override { return 1; }
    bool ContainsPoint(const b2Transform2D& transform, const b2Vector2D& point) const override;
    bool CastRay(b2RayCastHit* hit, const b2RayCastRequest& request, const b2Transform2D& transform, int32_t childIndex) const override;
    void ComputeBounds(b2Bounds2D* bounds, const b2Transform2D& transform, int32_t childIndex) const override;
    void ComputeMassData(b2ShapeMassData* massData, float density) const override;
    float GetBoundsRadius() const override { return ThinOrRoundedBoundsRadius(m_Radius); }

    b2Vector2D m_Centroid;
    b2Vector2D m_Vertices[b2MaxPolygonVertices];
    b2Vector2D m_Normals[b2MaxPolygonVertices];
    // How many entries of the two arrays are in use: zero until a Set method runs, and 2 after
    // SetAsSegment, so loops over the vertices cannot take three for granted.
    int32_t m_Count = 0;

private:
    void SetFallbackBox();
};

// Owns a separately allocated vertex array, which is why copying is deleted: a memberwise copy
// would leave two chains releasing the same array. CloneInto therefore cannot rely on a copy
// constructor as the other kinds can.
class b2ChainShape : public b2Shape
{
public:
    b2ChainShape() : b2Shape(kChainShape, GetDefaultContactOffset()) {}
    ~b2ChainShape() override;
    b2ChainShape(const b2ChainShape&) = delete;
    b2ChainShape& operator=(const b2ChainShape&) = delete;

    // Copies the points into an owned array; neighbours cleared. No validation.
    void SetChainVertices(const b2Vector2D* points, int32_t count);
    void GetChildEdge(b2EdgeShape* edge, int32_t index) const;

    b2Shape* CloneInto(b2SmallBlockAllocator* allocator) const override;
    // Counts an open run, so 4 vertices give children 0, 1 and 2. A closed loop is covered by
    // these children only if its first point is repeated at the end.
    int32_t GetChildCount() const override { return m_Count - 1; }
    bool ContainsPoint(const b2Transform2D& transform, const b2Vector2D& point) const override;
    bool CastRay(b2RayCastHit* hit, const b2RayCastRequest& request, const b2Transform2D& transform, int32_t childIndex) const override;
    void ComputeBounds(b2Bounds2D* bounds, const b2Transform2D& transform, int32_t childIndex) const override;
    void ComputeMassData(b2ShapeMassData* massData, float density) const override;
    float GetBoundsRadius() const override { return ThinOrRoundedBoundsRadius(m_Radius); }

    // The segment of child i: vertices i and i + 1, the last index wrapping to 0.
    b2Vector2D ChildVertex2(int32_t index) const { return m_Vertices[index + 1 < m_Count ? index + 1 : 0]; }

    // Null until SetChainVertices stores its copy; m_Count is the length of this array and has to
    // change together with it.
    b2Vector2D* m_Vertices = nullptr;
    int32_t m_Count = 0;
    b2Vector2D m_PrevVertex, m_NextVertex;
    bool m_HasPrevVertex = false;
    bool m_HasNextVertex = false;

private:
    void ReleaseVertices();
};

class b2CapsuleShape : public b2Shape
{
public:
    b2CapsuleShape() : b2Shape(kCapsuleShape, GetDefaultContactOffset()) {}

    b2Shape* CloneInto(b2SmallBlockAllocator* allocator) const override;
    int32_t GetChildCount() const override { return 1; }
    bool ContainsPoint(const b2Transform2D& transform, const b2Vector2D& point) const override;
    bool CastRay(b2RayCastHit* hit, const b2RayCastRequest& request, const b2Transform2D& transform, int32_t childIndex) const override;
    void ComputeBounds(b2Bounds2D* bounds, const b2Transform2D& transform, int32_t childIndex) const override;
    void ComputeMassData(b2ShapeMassData* massData, float density) const override;
    // Returned whole even above the contact offset, unlike edges, polygons and chains: a radius of
    // 0.5 stays 0.5.
    float GetBoundsRadius() const override { return m_Radius; }

    b2Vector2D m_Vertex1, m_Vertex2;
};

// The byte size of a shape kind's class, for returning clones to the pool.
size_t ShapeStorageSize(b2ShapeKind kind);
// Destroys a clone made with CloneInto and returns its storage.
void DestroyShapeInPool(b2Shape* shape, b2SmallBlockAllocator* allocator);
