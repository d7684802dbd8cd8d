/*
 * Pins down the geometry of the solver's shapes: hull building, containment, ray casts, bounds,
 * mass and cloning. The tests build a shape on the stack, set its public fields directly, and
 * compare the results with values worked out by hand. Two helpers carry most of the checks: one
 * compares vectors, the other recognises the box a polygon takes when its points give no usable
 * hull. A rule that recurs for polygons and chains is that a radius of 0.01 counts as thin, while
 * a larger radius rounds the shape by the radius minus 0.01.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Modules/Physics2D/Solver/Shapes.h"
#include "Modules/Physics2D/Solver/SolverMemory.h"
#include "Modules/Physics2D/Solver/Tests/SolverTestSupport.h"

namespace
{
// Relies on default construction giving the identity, so that tests can pass local coordinates as
// world ones.
const b2Transform2D kIdentity;

// The angle is in radians and turns the shape about its own origin before the move to (x, y).
b2Transform2D ShapeTransform(float x, float y, float angle)
{
    b2Transform2D transform;
    transform.Set({x, y}, angle);
    return transform;
}

// A tolerance of 0 demands exactly equal components, which suits values that are copied rather
// than computed.
void ExpectVector(const b2Vector2D& actual, float x, float y, float tolerance = 1e-6f)
{
    EXPECT_NEAR(actual.x, x, tolerance);
    EXPECT_NEAR(actual.y, y, tolerance);
}

// The box spans (-1, -1) to (1, 1) counter-clockwise from its lower left corner, so edge 1 is the
// right-hand face with normal (1, 0). A failed ASSERT leaves only this helper; the calling test
// carries on.
void ExpectFallbackBox(const b2PolygonShape& polygon)
{
    ASSERT_EQ(polygon.m_Count, 4);
    ExpectVector(polygon.m_Vertices[0], -1.0f, -1.0f, 0.0f);
    ExpectVector(polygon.m_Vertices[2], 1.0f, 1.0f, 0.0f);
    ExpectVector(polygon.m_Normals[1], 1.0f, 0.0f, 0.0f);
    ExpectVector(polygon.m_Centroid, 0.0f, 0.0f, 0.0f);
}
}

using PolygonShapeTest = SolverTest;

TEST_F(PolygonShapeTest, SetFromPointsConsidersAtMostTheFirstEightPoints)
{
    b2Vector2D points[10];
    for (int i = 0; i < 8; ++i)
        points[i] = {std::cos(i * b2Pi / 4.0f), std::sin(i * b2Pi / 4.0f)};
    // These lie far outside the unit circle of the first eight. Were either considered, it would
    // become a hull vertex and its length would be about 7.07 instead of 1.
    points[8] = {5.0f, 5.0f};
    points[9] = {-5.0f, -5.0f};
    b2PolygonShape polygon;
    polygon.SetFromPoints(points, 10);
    ASSERT_EQ(polygon.m_Count, 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(polygon.m_Vertices[i].Length(), 1.0f, 1e-6f);
    ExpectVector(polygon.m_Centroid, 0.0f, 0.0f, 1e-6f);
}

TEST_F(PolygonShapeTest, PointsCloserThanTheWeldDistanceCountOnce)
{
    // The first two points are 0.002 apart and merge, which leaves two distinct points, too few
    // for a hull. At 0.003 below they stay separate and the sliver triangle is kept, so the weld
    // threshold lies between those distances.
    const b2Vector2D welded[] = {{0.0f, 0.0f}, {0.002f, 0.0f}, {0.0f, 1.0f}};
    b2PolygonShape polygon;
    polygon.SetFromPoints(welded, 3);
    ExpectFallbackBox(polygon);

    const b2Vector2D apart[] = {{0.0f, 0.0f}, {0.003f, 0.0f}, {0.0f, 1.0f}};
    // The same polygon is set again, so this also shows that a valid hull replaces the earlier
    // fallback box.
    polygon.SetFromPoints(apart, 3);
    EXPECT_EQ(polygon.m_Count, 3);
}

TEST_F(PolygonShapeTest, TooFewOrCollinearPointsGiveTheFallbackBox)
{
    const b2Vector2D two[] = {{3.0f, 3.0f}, {4.0f, 5.0f}};
    b2PolygonShape polygon;
    polygon.SetFromPoints(two, 2);
    ExpectFallbackBox(polygon);

    // A collinear set would wrap to a hull without area.
    const b2Vector2D collinear[] = {{0.0f, 0.0f}, {1.0f, 1.0f}, {2.0f, 2.0f}, {3.0f, 3.0f}};
    polygon.SetFromPoints(collinear, 4);
    ExpectFallbackBox(polygon);
    // The fallback has area 2 * 2 = 4, so density 1 gives mass 4. A hull without area would
    // instead put a zero divisor into the centroid and inertia.
    b2ShapeMassData mass;
    polygon.ComputeMassData(&mass, 1.0f);
    EXPECT_FLOAT_EQ(mass.mass, 4.0f);
    EXPECT_TRUE(std::isfinite(mass.inertia));
}

TEST_F(PolygonShapeTest, HullStartsAtTheRightmostLowestPointAndRunsCounterClockwise)
{
    // Two points share the largest x of 1, and the lower one, (1, -3), wins the tie and becomes
    // vertex 0. The first edge then runs straight up to (1, 2), and its outward normal is (1, 0).
    const b2Vector2D points[] = {{0.0f, 0.0f}, {1.0f, 2.0f}, {1.0f, -3.0f}};
    b2PolygonShape polygon;
    polygon.SetFromPoints(points, 3);
    ASSERT_EQ(polygon.m_Count, 3);
    ExpectVector(polygon.m_Vertices[0], 1.0f, -3.0f, 0.0f);
    ExpectVector(polygon.m_Vertices[1], 1.0f, 2.0f, 0.0f);
    ExpectVector(polygon.m_Vertices[2], 0.0f, 0.0f, 0.0f);
    ExpectVector(polygon.m_Normals[0], 1.0f, 0.0f);
    // The mean of the three vertices: x = (0 + 1 + 1) / 3, y = (0 + 2 - 3) / 3.
    ExpectVector(polygon.m_Centroid, 2.0f / 3.0f, -1.0f / 3.0f, 1e-6f);
}

TEST_F(PolygonShapeTest, RoundedPolygonContainsPointsWithinItsRounding)
{
    b2PolygonShape polygon;
    polygon.SetAsBox(0.5f, 0.5f);
    // Of the 0.51, 0.5 is rounding, so the faces reach out to 0.5 + 0.5 = 1.0: 0.9 is inside and
    // 1.1 is outside.
    polygon.m_Radius = 0.51f;
    EXPECT_FLOAT_EQ(polygon.GetBoundsRadius(), 0.5f);
    EXPECT_TRUE(polygon.ContainsPoint(kIdentity, {0.9f, 0.0f}));
    EXPECT_FALSE(polygon.ContainsPoint(kIdentity, {1.1f, 0.0f}));
    EXPECT_TRUE(polygon.ContainsPoint(ShapeTransform(2.0f, 0.0f, b2Pi / 2.0f), {2.0f, 0.9f}));

    // At the thin radius containment uses the bare hull. The face at 0.5 still counts as inside,
    // but 0.505 doesn't, even though it is within 0.01 of the face.
    polygon.m_Radius = 0.01f;
    EXPECT_TRUE(polygon.ContainsPoint(kIdentity, {0.5f, 0.0f}));
    EXPECT_FALSE(polygon.ContainsPoint(kIdentity, {0.505f, 0.0f}));
}

TEST_F(PolygonShapeTest, BoundsRadiusIsTheRadiusWhenThinAndTheRoundingWhenRounded)
{
    b2PolygonShape polygon;
    polygon.SetAsBox(1.0f, 1.0f);
    EXPECT_FLOAT_EQ(polygon.GetBoundsRadius(), 0.01f);
    polygon.m_Radius = 0.3f;
    EXPECT_FLOAT_EQ(polygon.GetBoundsRadius(), 0.29f);
    b2Bounds2D bounds;
    // The box is centred at x = 1 and grows by the rounding of 0.29 on each side: 1 - 1 - 0.29 =
    // -0.29 and 1 + 1 + 0.29 = 2.29.
    polygon.ComputeBounds(&bounds, ShapeTransform(1.0f, 0.0f, 0.0f), 0);
    ExpectVector(bounds.lowerBound, -0.29f, -1.29f);
    ExpectVector(bounds.upperBound, 2.29f, 1.29f);
}

TEST_F(PolygonShapeTest, RayCastsHitTheEnteringFace)
{
    b2PolygonShape polygon;
    polygon.SetAsBox(1.0f, 1.0f);
    // The ray covers 6 units and meets the face at x = -1 after 2 of them. With maxFraction 0.3 it
    // ends at x = -1.2, short of the face.
    b2RayCastRequest request{{-3.0f, 0.0f}, {3.0f, 0.0f}, 1.0f};
    b2RayCastHit hit;
    ASSERT_TRUE(polygon.CastRay(&hit, request, kIdentity, 0));
    EXPECT_FLOAT_EQ(hit.fraction, 2.0f / 6.0f);
    ExpectVector(hit.normal, -1.0f, 0.0f);
    request.maxFraction = 0.3f;
    EXPECT_FALSE(polygon.CastRay(&hit, request, kIdentity, 0));

    // Rounded: the face capsules, nearest first.
    polygon.m_Radius = 0.51f;
    request.maxFraction = 1.0f;
    ASSERT_TRUE(polygon.CastRay(&hit, request, kIdentity, 0));
    // Rounding by 0.5 moves the face to x = -1.5, which is 1.5 units along the ray.
    EXPECT_NEAR(hit.fraction, 1.5f / 6.0f, 1e-6f);
    ExpectVector(hit.normal, -1.0f, 0.0f);
}

TEST_F(PolygonShapeTest, MassAboutTheVertexMean)
{
    b2PolygonShape polygon;
    const b2Vector2D points[] = {{1.0f, 1.0f}, {3.0f, 1.0f}, {3.0f, 2.0f}, {1.0f, 2.0f}};
    polygon.SetFromPoints(points, 4);
    b2ShapeMassData mass;
    polygon.ComputeMassData(&mass, 2.0f);
    EXPECT_FLOAT_EQ(mass.area, 2.0f);
    EXPECT_FLOAT_EQ(mass.mass, 4.0f);
    ExpectVector(mass.center, 2.0f, 1.5f, 1e-6f);
    // Box inertia m(w² + h²)/12 about the centre, moved to the origin.
    EXPECT_NEAR(mass.inertia, 4.0f * (4.0f + 1.0f) / 12.0f + 4.0f * (4.0f + 2.25f), 1e-4f);
}

using CapsuleShapeTest = SolverTest;

TEST_F(CapsuleShapeTest, RayCasts)
{
    b2CapsuleShape capsule;
    capsule.m_Vertex1 = {-1.0f, 0.0f};
    capsule.m_Vertex2 = {1.0f, 0.0f};
    capsule.m_Radius = 0.5f;
    b2RayCastHit hit;

    // The ray starts inside the capsule, which counts as a miss even though it leaves through the
    // side.
    EXPECT_FALSE(capsule.CastRay(&hit, {{0.0f, 0.2f}, {0.0f, 3.0f}, 1.0f}, kIdentity, 0));

    ASSERT_TRUE(capsule.CastRay(&hit, {{0.0f, 2.0f}, {0.0f, -2.0f}, 1.0f}, kIdentity, 0));
    // The side lies at y = 0.5, so the ray travels 1.5 of its 4 units.
    EXPECT_NEAR(hit.fraction, 0.375f, 1e-6f);
    ExpectVector(hit.normal, 0.0f, 1.0f);
    ASSERT_TRUE(capsule.CastRay(&hit, {{0.5f, -2.0f}, {0.5f, 2.0f}, 1.0f}, kIdentity, 0));
    ExpectVector(hit.normal, 0.0f, -1.0f);

    // Along the axis the ray meets the round end at x = 1.5, again after 1.5 units, this time of
    // 6.
    ASSERT_TRUE(capsule.CastRay(&hit, {{3.0f, 0.0f}, {-3.0f, 0.0f}, 1.0f}, kIdentity, 0));
    EXPECT_NEAR(hit.fraction, 0.25f, 1e-6f);
    ExpectVector(hit.normal, 1.0f, 0.0f);
    // The half turn swaps the ends, so the normal must be rotated back to world space; left in
    // local space it would point to +x.
    ASSERT_TRUE(capsule.CastRay(&hit, {{-3.0f, 0.0f}, {3.0f, 0.0f}, 1.0f}, ShapeTransform(0.0f, 0.0f, b2Pi), 0));
    EXPECT_NEAR(hit.fraction, 0.25f, 1e-6f);
    ExpectVector(hit.normal, -1.0f, 0.0f);

    // At 0.2 of 6 units the ray stops at x = 1.8, before the end cap.
    EXPECT_FALSE(capsule.CastRay(&hit, {{3.0f, 0.0f}, {-3.0f, 0.0f}, 0.2f}, kIdentity, 0));
}

TEST_F(CapsuleShapeTest, MassContainmentAndBounds)
{
    b2CapsuleShape capsule;
    capsule.m_Vertex1 = {-1.0f, 0.0f};
    capsule.m_Vertex2 = {1.0f, 0.0f};
    capsule.m_Radius = 1.0f;
    b2ShapeMassData mass;
    capsule.ComputeMassData(&mass, 1.0f);
    EXPECT_FLOAT_EQ(mass.area, 4.0f + b2Pi);
    EXPECT_FLOAT_EQ(mass.mass, 4.0f + b2Pi);
    ExpectVector(mass.center, 0.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(mass.inertia, 4.0f * (4.0f + 1.0f) / 12.0f + b2Pi * (1.0f + 0.5f));

    // Measured from the end point (1, 0), (1.7, 0.7) is about 0.99 away and (1.8, 0.8) about 1.13,
    // either side of the radius of 1.
    EXPECT_TRUE(capsule.ContainsPoint(kIdentity, {1.7f, 0.7f}));
    EXPECT_FALSE(capsule.ContainsPoint(kIdentity, {1.8f, 0.8f}));
    EXPECT_TRUE(capsule.ContainsPoint(ShapeTransform(0.0f, 0.0f, b2Pi / 2.0f), {0.0f, 1.9f}));
    EXPECT_FLOAT_EQ(capsule.GetBoundsRadius(), 1.0f);
    b2Bounds2D bounds;
    capsule.ComputeBounds(&bounds, kIdentity, 0);
    ExpectVector(bounds.lowerBound, -2.0f, -1.0f, 0.0f);
    ExpectVector(bounds.upperBound, 2.0f, 1.0f, 0.0f);
}

using EdgeAndChainShapeTest = SolverTest;

TEST_F(EdgeAndChainShapeTest, AChainAtTheContactOffsetContainsOnlyPointsOnItsSegments)
{
    const b2Vector2D points[] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};
    b2ChainShape chain;
    chain.SetChainVertices(points, 3);
    // At this radius a chain has no thickness for containment: 0.005 off a segment is already
    // outside. The edge below, at its default radius, does accept that same offset.
    chain.m_Radius = 0.01f;
    EXPECT_EQ(chain.GetChildCount(), 2);
    EXPECT_TRUE(chain.ContainsPoint(kIdentity, {0.5f, 0.0f}));
    EXPECT_TRUE(chain.ContainsPoint(kIdentity, {1.0f, 0.5f}));
    EXPECT_FALSE(chain.ContainsPoint(kIdentity, {0.5f, 0.005f}));

    b2EdgeShape edge;
    edge.Set({0.0f, 0.0f}, {1.0f, 0.0f});
    EXPECT_TRUE(edge.ContainsPoint(kIdentity, {0.5f, 0.005f}));
    EXPECT_FALSE(edge.ContainsPoint(kIdentity, {0.5f, 0.02f}));
}

TEST_F(EdgeAndChainShapeTest, ThinEdgeRayNormalFacesTheRayStartInWorldSpace)
{
    b2EdgeShape edge;
    edge.Set({-1.0f, 0.0f}, {1.0f, 0.0f});
    // The quarter turn stands the edge along the y axis from -1 to 1, so rays at y = 0.5 cross it
    // halfway and a ray at y = 1.5 passes its end. The normal follows the side the ray comes from,
    // not the order of the edge's vertices.
    b2Transform2D rotated = ShapeTransform(0.0f, 0.0f, b2Pi / 2.0f);
    b2RayCastHit hit;
    ASSERT_TRUE(edge.CastRay(&hit, {{-2.0f, 0.5f}, {2.0f, 0.5f}, 1.0f}, rotated, 0));
    EXPECT_NEAR(hit.fraction, 0.5f, 1e-6f);
    ExpectVector(hit.normal, -1.0f, 0.0f);
    ASSERT_TRUE(edge.CastRay(&hit, {{2.0f, 0.5f}, {-2.0f, 0.5f}, 1.0f}, rotated, 0));
    ExpectVector(hit.normal, 1.0f, 0.0f);
    EXPECT_FALSE(edge.CastRay(&hit, {{-2.0f, 1.5f}, {2.0f, 1.5f}, 1.0f}, rotated, 0));
    // The ray ends at x = -2 + 0.4 * 4 = -0.4, before the edge.
    EXPECT_FALSE(edge.CastRay(&hit, {{-2.0f, 0.5f}, {2.0f, 0.5f}, 0.4f}, rotated, 0));
}

TEST_F(EdgeAndChainShapeTest, ChainChildrenWrapAndCloneOwnTheirVertices)
{
    const b2Vector2D points[] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {2.0f, 1.0f}, {3.0f, 1.0f}};
    b2ChainShape chain;
    chain.SetChainVertices(points, 4);
    chain.m_PrevVertex = {-1.0f, 0.0f};
    chain.m_HasPrevVertex = true;
    chain.m_Radius = 0.2f;

    b2EdgeShape edge;
    // The first child takes its leading neighbour from the chain's previous vertex and its
    // trailing one from point 2. The last child has no trailing neighbour, because no next vertex
    // was set.
    chain.GetChildEdge(&edge, 0);
    EXPECT_TRUE(edge.m_HasVertex0);
    ExpectVector(edge.m_Vertex0, -1.0f, 0.0f, 0.0f);
    ExpectVector(edge.m_Vertex3, 2.0f, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(edge.m_Radius, 0.2f);
    chain.GetChildEdge(&edge, 2);
    EXPECT_FALSE(edge.m_HasVertex3);

    b2Bounds2D bounds;
    // Child 1 runs from (1, 0) to (2, 1) and grows by 0.2 - 0.01 = 0.19 on each side.
    chain.ComputeBounds(&bounds, kIdentity, 1);
    ExpectVector(bounds.lowerBound, 0.81f, -0.19f);
    ExpectVector(bounds.upperBound, 2.19f, 1.19f);

    b2SmallBlockAllocator allocator;
    b2Shape* clone = chain.CloneInto(&allocator);
    auto* cloned = static_cast<b2ChainShape*>(clone);
    // A shared vertex array would tie the clone's lifetime to the source chain.
    EXPECT_NE(cloned->m_Vertices, chain.m_Vertices);
    EXPECT_EQ(cloned->m_Count, 4);
    EXPECT_TRUE(cloned->m_HasPrevVertex);
    EXPECT_FLOAT_EQ(cloned->m_Radius, 0.2f);
    // The clone must go back to the allocator it was made in, while that allocator still exists.
    DestroyShapeInPool(clone, &allocator);
}

TEST(CircleShape, MassRayAndContainment)
{
    // This is a plain TEST without the SolverTest fixture, so it resets the process state itself.
    ResetSolverProcessState();
    b2CircleShape circle;
    circle.m_Radius = 0.5f;
    circle.m_Position = {1.0f, 0.0f};
    b2ShapeMassData mass;
    circle.ComputeMassData(&mass, 2.0f);
    EXPECT_FLOAT_EQ(mass.mass, 2.0f * b2Pi * 0.25f);
    // Half the squared radius, 0.125, covers the disc about its centre; the 1 is the squared
    // distance from the centre to the origin.
    EXPECT_FLOAT_EQ(mass.inertia, mass.mass * (0.125f + 1.0f));

    b2RayCastHit hit;
    ASSERT_TRUE(circle.CastRay(&hit, {{-1.0f, 0.0f}, {3.0f, 0.0f}, 1.0f}, kIdentity, 0));
    // The near side of the circle is at x = 0.5, 1.5 units along a ray of 4.
    EXPECT_FLOAT_EQ(hit.fraction, 0.375f);
    ExpectVector(hit.normal, -1.0f, 0.0f);
    // The centre moves to (1, 1), which puts the point exactly on the rim; the rim counts as
    // inside.
    EXPECT_TRUE(circle.ContainsPoint(ShapeTransform(0.0f, 1.0f, 0.0f), {1.0f, 1.5f}));
    EXPECT_FALSE(circle.ContainsPoint(kIdentity, {1.0f, 0.51f}));
}
