/*
 * Carries contact data from shape pairs to the solver in two stages: a manifold routine fills
 * local points tagged with feature keys, and BuildWorldContactPoints places them in the world from
 * the transforms and radii. Closest points and time of impact work on support proxies instead of
 * shapes; SetSupportProxy fills one, and the inputs borrow it by pointer, so it must outlive the
 * call.
 */
#pragma once

// Narrow phase of the 2D solver: contact manifolds between shape children,
// their world points, closest points and time of impact.

#include <cstdint>
#include <cstring>

#include "Modules/Physics2D/Solver/Shapes.h"

enum b2ContactFeatureKind : uint8_t
{
    kFeatureVertex = 0,
    kFeatureFace = 1,
};

struct b2ContactFeatureKey
{
    uint8_t indexA = 0;
    uint8_t indexB = 0;
    uint8_t kindA = 0;
    uint8_t kindB = 0;

    uint32_t Value() const
    {
        // Four one-byte fields leave no padding, so the copy fills all 32 bits without breaking
        // aliasing rules. The number depends on byte order: bytes 1, 2, 1, 0 read as 0x00010201 on
        // a little-endian machine. Use it for equality, not for its magnitude.
        uint32_t value;
        std::memcpy(&value, this, sizeof(value));
        return value;
    }
    void SetValue(uint32_t value) { std::memcpy(this, &value, sizeof(value)); }
    // The same feature seen from the other shape.
    b2ContactFeatureKey Swapped() const { return {indexB, indexA, kindB, kindA}; }
};

struct b2ManifoldPoint
{
    b2Vector2D localPoint;
    float normalImpulse = 0.0f;
    float tangentImpulse = 0.0f;
    b2ContactFeatureKey key;
};

enum b2ManifoldKind : int32_t
{
    kManifoldCircles = 0,
    kManifoldFaceA = 1,
    kManifoldFaceB = 2,
};

struct b2ContactManifold
{
    b2ManifoldPoint points[b2MaxManifoldPoints];
    b2Vector2D localNormal;
    b2Vector2D localPoint;
    int32_t kind = kManifoldCircles;
    // Tells how many entries of points are in use; a fresh manifold has none.
    int32_t pointCount = 0;
    float radiusA = 0.0f;
    float radiusB = 0.0f;
};

struct b2WorldContactPoints
{
    b2Vector2D normal;
    b2Vector2D points[b2MaxManifoldPoints];
    float separations[b2MaxManifoldPoints] = {};
};

struct b2ClipVertex
{
    b2Vector2D v;
    // Travels with the vertex through clipping, so a resulting contact point can still be traced
    // to its features.
    b2ContactFeatureKey key;
};

void ManifoldCircleCircle(b2ContactManifold* manifold, const b2CircleShape& circleA, const b2Transform2D& xfA,
    const b2CircleShape& circleB, const b2Transform2D& xfB);
// Mixed pairs are declared in one order only, here with the polygon as A. A caller holding the
// circle first must exchange shapes and transforms together.
void ManifoldPolygonCircle(b2ContactManifold* manifold, const b2PolygonShape& polygonA, const b2Transform2D& xfA,
    const b2CircleShape& circleB, const b2Transform2D& xfB);
void ManifoldPolygonPolygon(b2ContactManifold* manifold, const b2PolygonShape& polygonA, const b2Transform2D& xfA,
    const b2PolygonShape& polygonB, const b2Transform2D& xfB);
// For rounded polygons and for capsules and chain segments made segment polygons.
void ManifoldRoundedPolygons(b2ContactManifold* manifold, const b2PolygonShape& polygonA, const b2Transform2D& xfA,
    const b2PolygonShape& polygonB, const b2Transform2D& xfB);
void ManifoldEdgeCircle(b2ContactManifold* manifold, const b2EdgeShape& edgeA, const b2Transform2D& xfA, const b2CircleShape& circleB,
    const b2Transform2D& xfB);
void ManifoldEdgePolygon(b2ContactManifold* manifold, const b2EdgeShape& edgeA, const b2Transform2D& xfA,
    const b2PolygonShape& polygonB, const b2Transform2D& xfB);
// Array sizes in parameters aren't enforced by the language, so the caller must provide room for
// two vertices in both.
int32_t ClipToLine(b2ClipVertex out[2], const b2ClipVertex in[2], const b2Vector2D& normal, float offset, int32_t vertexIndexA);

void BuildWorldContactPoints(b2WorldContactPoints* result, const b2ContactManifold& manifold, const b2Transform2D& xfA, float radiusA,
    const b2Transform2D& xfB, float radiusB);

// A shape child as the distance routines see it: support points and a radius.
struct b2SupportProxy
{
    b2Vector2D buffer[2];
    const b2Vector2D* vertices = nullptr;
    int32_t count = 0;
    float radius = 0.0f;

    b2SupportProxy() = default;
    // Copying is barred because vertices can point into the proxy's own buffer, and a copy would
    // still point into the source.
    b2SupportProxy(const b2SupportProxy&) = delete;
    b2SupportProxy& operator=(const b2SupportProxy&) = delete;

    // The vertex farthest along d, the first on ties.
    int32_t GetSupport(const b2Vector2D& d) const
    {
        int32_t best = 0;
        // Reads the first vertex unchecked, so count must be at least 1. With vertices (0, 0), (2,
        // 0), (2, 1) and d = (1, 0) the products are 0, 2, 2 and the strict comparison returns
        // index 1. The radius plays no part, and d needn't be unit length.
        float bestValue = Dot(vertices[0], d);
        for (int32_t i = 1; i < count; ++i)
        {
            float value = Dot(vertices[i], d);
            if (value > bestValue)
            {
                best = i;
                bestValue = value;
            }
        }
        return best;
    }
};

void SetSupportProxy(b2SupportProxy* proxy, const b2Shape& shape, int32_t childIndex);

struct b2ClosestPointsCache
{
    float metric = 0.0f;
    // Number of valid index pairs, at most three, which is a full simplex in 2D. Zero, the
    // default, offers no starting simplex. The one-byte indices limit vertices to 0 to 255.
    uint16_t count = 0;
    uint8_t indicesA[3] = {};
    uint8_t indicesB[3] = {};
};

struct b2ClosestPointsInput
{
    const b2SupportProxy* proxyA = nullptr;
    const b2SupportProxy* proxyB = nullptr;
    b2Transform2D transformA;
    b2Transform2D transformB;
    bool useRadii = false;
};

struct b2ClosestPointsOutput
{
    b2Vector2D pointA;
    b2Vector2D pointB;
    float distance = 0.0f;
    int32_t iterations = 0;
};

void ComputeClosestPoints(b2ClosestPointsOutput* output, b2ClosestPointsCache* cache, const b2ClosestPointsInput& input);
bool ShapesOverlap(const b2Shape& shapeA, int32_t childA, const b2Shape& shapeB, int32_t childB, const b2Transform2D& xfA,
    const b2Transform2D& xfB);

enum b2TimeOfImpactState : int32_t
{
    // Zero is the output's default, so a result that was never written can be told from a failed
    // search.
    kTimeOfImpactUnset = 0,
    kTimeOfImpactFailed = 1,
    kTimeOfImpactOverlapped = 2,
    kTimeOfImpactTouching = 3,
    kTimeOfImpactSeparated = 4,
};

struct b2TimeOfImpactInput
{
    const b2SupportProxy* proxyA = nullptr;
    const b2SupportProxy* proxyB = nullptr;
    // Held by value, so work on these sweeps leaves the bodies' own untouched.
    b2Sweep2D sweepA;
    b2Sweep2D sweepB;
    float tMax = 1.0f;
};

struct b2TimeOfImpactOutput
{
    int32_t state = kTimeOfImpactUnset;
    float t = 0.0f;
};

void ComputeTimeOfImpact(b2TimeOfImpactOutput* output, const b2TimeOfImpactInput& input);
