/*
 * Checks the narrow phase by placing shapes at known gaps and comparing the results with
 * hand-worked geometry. The manifold tests cover polygons, circles and edges;
 * BuildWorldContactPoints turns a local manifold into a world normal and separations, for which it
 * needs the same transforms and the shapes' radii. The distance tests ask for overlap or closest
 * points, and the time of impact tests sweep support proxies and confirm one result with the
 * distance query. Shapes touch while their cores are no further apart than the sum of their radii.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Modules/Physics2D/Solver/Collision.h"
#include "Modules/Physics2D/Solver/Tests/SolverTestSupport.h"

namespace
{
b2Transform2D MakeTransform(float x, float y, float angle = 0.0f)
{
    b2Transform2D transform;
    transform.Set({x, y}, angle);
    return transform;
}

// The radius is set after SetAsBox so that the caller's value is the one that counts. Two boxes
// with the default radius touch up to a core gap of 0.02.
b2PolygonShape MakeBox(float halfWidth, float halfHeight, float radius = 0.01f)
{
    b2PolygonShape box;
    box.SetAsBox(halfWidth, halfHeight);
    box.m_Radius = radius;
    return box;
}

b2CircleShape MakeCircle(float radius)
{
    b2CircleShape circle;
    circle.m_Radius = radius;
    return circle;
}
}

using ManifoldTest = SolverTest;

TEST_F(ManifoldTest, BoxesFaceToFaceGiveTwoPointsOnTheReferenceFace)
{
    b2PolygonShape box = MakeBox(0.5f, 0.5f);
    b2ContactManifold manifold;
    // The cores are 0.005 apart, 1.005 minus two half heights, and the radii add up to 0.02, so
    // both points report -0.015.
    ManifoldPolygonPolygon(&manifold, box, MakeTransform(0.0f, 0.0f), box, MakeTransform(0.2f, 1.005f));
    ASSERT_EQ(manifold.pointCount, 2);
    EXPECT_EQ(manifold.kind, kManifoldFaceA);
    EXPECT_FLOAT_EQ(manifold.localNormal.y, 1.0f);

    b2WorldContactPoints world;
    BuildWorldContactPoints(&world, manifold, MakeTransform(0.0f, 0.0f), 0.01f, MakeTransform(0.2f, 1.005f), 0.01f);
    EXPECT_NEAR(world.normal.y, 1.0f, 1e-6f);
    EXPECT_NEAR(world.separations[0], 0.005f - 0.02f, 1e-5f);
    EXPECT_NEAR(world.separations[1], 0.005f - 0.02f, 1e-5f);

    // A gap of 0.03 exceeds the radius sum. The manifold still holds the earlier two points, so
    // the function has to reset the count itself.
    ManifoldPolygonPolygon(&manifold, box, MakeTransform(0.0f, 0.0f), box, MakeTransform(0.0f, 1.03f));
    EXPECT_EQ(manifold.pointCount, 0);
}

TEST_F(ManifoldTest, FaceBIsTheReferenceOnlyWhenItsSeparationIsLargerByMoreThanTheTolerance)
{
    // A tilted box rests on an aligned one; the aligned face separates more by (1 − cos θ) about.
    struct Case
    {
        float angle;
        float gap;
        int32_t kind;
    };
    // For tilt θ and gap g the aligned face leads by (1 + g)(1 - cos θ): about 0.0002 in the first
    // case and 0.0013 in the second. The tolerance lies between the two, so polygon A keeps the
    // reference in the first and loses it in the second. Without such a margin, tiny rotations
    // could flip the reference face from step to step.
    const Case cases[] = {{0.02f, 0.01f, kManifoldFaceA}, {0.05f, 0.03f, kManifoldFaceB}};
    b2PolygonShape box = MakeBox(0.5f, 0.5f);
    for (const Case& c : cases)
    {
        b2ContactManifold manifold;
        ManifoldPolygonPolygon(&manifold, box, MakeTransform(0.0f, 1.0f + c.gap, c.angle), box, MakeTransform(0.0f, 0.0f));
        EXPECT_GT(manifold.pointCount, 0) << c.angle;
        EXPECT_EQ(manifold.kind, c.kind) << c.angle;
    }
}

TEST_F(ManifoldTest, RoundedCornersMeetInOnePointUpToTheRadiusSum)
{
    b2PolygonShape box = MakeBox(0.5f, 0.5f, 0.11f);
    struct Case
    {
        float cornerDistance;
        int32_t pointCount;
    };
    for (const Case& c : {Case{0.15f, 1}, Case{0.219f, 1}, Case{0.221f, 0}})
    {
        // Spreading the distance over both axes puts the facing corners cornerDistance apart on
        // the diagonal. The radii add up to 0.22, hence the cases just below and just above it.
        float offset = 1.0f + c.cornerDistance / std::sqrt(2.0f);
        b2Transform2D xfB = MakeTransform(offset, offset);
        b2ContactManifold manifold;
        ManifoldRoundedPolygons(&manifold, box, MakeTransform(0.0f, 0.0f), box, xfB);
        ASSERT_EQ(manifold.pointCount, c.pointCount) << c.cornerDistance;
        if (c.pointCount == 0)
            continue;
        EXPECT_EQ(manifold.kind, kManifoldCircles);
        EXPECT_FLOAT_EQ(manifold.localPoint.x, 0.5f);
        EXPECT_FLOAT_EQ(manifold.localPoint.y, 0.5f);
        EXPECT_FLOAT_EQ(manifold.points[0].localPoint.x, -0.5f);
        b2WorldContactPoints world;
        BuildWorldContactPoints(&world, manifold, MakeTransform(0.0f, 0.0f), 0.11f, xfB, 0.11f);
        EXPECT_NEAR(world.separations[0], c.cornerDistance - 0.22f, 1e-5f);
    }

    // Overlapping faces still give the face manifold, clipped at the face's ends.
    b2ContactManifold manifold;
    // B's lower face covers world x from 0 to 1 and A's upper face ends at 0.5, so one point is
    // cut there, which is x = 0 in B's own frame.
    ManifoldRoundedPolygons(&manifold, box, MakeTransform(0.0f, 0.0f), box, MakeTransform(0.5f, 1.1f));
    ASSERT_EQ(manifold.pointCount, 2);
    EXPECT_EQ(manifold.kind, kManifoldFaceA);
    EXPECT_FLOAT_EQ(manifold.points[1].localPoint.x, 0.0f);
}

TEST_F(ManifoldTest, TiedIncidentFacesUseTheLaterEdge)
{
    // Two lower faces of the incident polygon are equally anti-parallel to the reference face.
    const b2Vector2D points[] = {{-1.0f, 0.01f}, {0.0f, 0.0f}, {1.0f, 0.01f}, {0.0f, 1.0f}};
    // The two lower edges rise by 0.01 on either side of the tip at the origin, so their normals
    // match the reference face equally well. The earlier one lies at negative x, the later one at
    // positive x.
    b2PolygonShape wedge;
    wedge.SetFromPoints(points, 4);
    // All four corners must survive the hull, or the nearly flat tip would vanish and there would
    // be no tie.
    ASSERT_EQ(wedge.m_Count, 4);
    b2PolygonShape box = MakeBox(0.5f, 0.5f);
    b2ContactManifold manifold;
    ManifoldPolygonPolygon(&manifold, box, MakeTransform(0.0f, 0.0f), wedge, MakeTransform(0.0f, 0.501f));
    ASSERT_EQ(manifold.pointCount, 2);
    EXPECT_EQ(manifold.kind, kManifoldFaceA);
    for (int i = 0; i < 2; ++i)
        EXPECT_GE(manifold.points[i].localPoint.x, 0.0f);
}

TEST_F(ManifoldTest, PolygonAndCircleRegions)
{
    b2PolygonShape box = MakeBox(0.5f, 0.5f);
    b2CircleShape circle = MakeCircle(0.25f);
    b2ContactManifold manifold;
    ManifoldPolygonCircle(&manifold, box, MakeTransform(0.0f, 0.0f), circle, MakeTransform(0.0f, 0.7f));
    ASSERT_EQ(manifold.pointCount, 1);
    EXPECT_FLOAT_EQ(manifold.localNormal.y, 1.0f);
    EXPECT_FLOAT_EQ(manifold.localPoint.y, 0.5f);

    // Beyond both faces the nearest feature is the corner, 0.15 * √2 = 0.212 away, and the normal
    // points along the diagonal.
    ManifoldPolygonCircle(&manifold, box, MakeTransform(0.0f, 0.0f), circle, MakeTransform(0.65f, 0.65f));
    ASSERT_EQ(manifold.pointCount, 1);
    EXPECT_NEAR(manifold.localNormal.x, std::sqrt(0.5f), 1e-6f);
    EXPECT_FLOAT_EQ(manifold.localPoint.x, 0.5f);

    // Each face alone is 0.25 away, which the radius sum of 0.26 would accept, but the corner is
    // 0.354 away, so the corner distance has to decide.
    ManifoldPolygonCircle(&manifold, box, MakeTransform(0.0f, 0.0f), circle, MakeTransform(0.75f, 0.75f));
    EXPECT_EQ(manifold.pointCount, 0);

    b2CircleShape other = MakeCircle(0.5f);
    ManifoldCircleCircle(&manifold, circle, MakeTransform(0.0f, 0.0f), other, MakeTransform(0.74f, 0.0f));
    EXPECT_EQ(manifold.pointCount, 1);
    ManifoldCircleCircle(&manifold, circle, MakeTransform(0.0f, 0.0f), other, MakeTransform(0.76f, 0.0f));
    EXPECT_EQ(manifold.pointCount, 0);
}

TEST_F(ManifoldTest, EdgeAndCircleLeaveAVertexToTheNeighbourThatOwnsIt)
{
    b2EdgeShape edge;
    edge.Set({0.0f, 0.0f}, {1.0f, 0.0f});
    b2CircleShape circle = MakeCircle(0.2f);
    b2ContactManifold manifold;
    ManifoldEdgeCircle(&manifold, edge, MakeTransform(0.0f, 0.0f), circle, MakeTransform(0.5f, 0.15f));
    ASSERT_EQ(manifold.pointCount, 1);
    EXPECT_EQ(manifold.kind, kManifoldFaceA);
    EXPECT_FLOAT_EQ(manifold.localNormal.y, 1.0f);

    // The centre lies past the edge's start and 0.141 from that vertex, so the vertex takes the
    // contact when the edge stands alone.
    ManifoldEdgeCircle(&manifold, edge, MakeTransform(0.0f, 0.0f), circle, MakeTransform(-0.1f, 0.1f));
    ASSERT_EQ(manifold.pointCount, 1);
    EXPECT_EQ(manifold.kind, kManifoldCircles);
    EXPECT_EQ(manifold.points[0].key.kindA, kFeatureVertex);

    // With a neighbour running from -1 to 0, the centre projects onto that neighbour. This edge
    // gives no point, otherwise the shared vertex could give two contacts for one circle.
    edge.m_Vertex0 = {-1.0f, 0.0f};
    edge.m_HasVertex0 = true;
    ManifoldEdgeCircle(&manifold, edge, MakeTransform(0.0f, 0.0f), circle, MakeTransform(-0.1f, 0.1f));
    EXPECT_EQ(manifold.pointCount, 0);
}

TEST_F(ManifoldTest, EdgeAndPolygonUseBothRadii)
{
    b2EdgeShape edge;
    edge.Set({-2.0f, 0.0f}, {2.0f, 0.0f});
    b2PolygonShape box = MakeBox(0.5f, 0.5f, 0.2f);
    b2ContactManifold manifold;
    // The box's lower face is 0.15 above the edge and the radii add up to 0.21, so the overlap is
    // 0.06; at 0.72 the gap of 0.22 is too wide.
    ManifoldEdgePolygon(&manifold, edge, MakeTransform(0.0f, 0.0f), box, MakeTransform(0.0f, 0.65f));
    ASSERT_EQ(manifold.pointCount, 2);
    // Separated, the polygon's face wins over the edge within the hysteresis.
    EXPECT_EQ(manifold.kind, kManifoldFaceB);
    b2WorldContactPoints world;
    BuildWorldContactPoints(&world, manifold, MakeTransform(0.0f, 0.0f), 0.01f, MakeTransform(0.0f, 0.65f), 0.2f);
    EXPECT_NEAR(world.normal.y, 1.0f, 1e-6f);
    EXPECT_NEAR(world.separations[0], 0.15f - 0.21f, 1e-5f);

    ManifoldEdgePolygon(&manifold, edge, MakeTransform(0.0f, 0.0f), box, MakeTransform(0.0f, 0.72f));
    EXPECT_EQ(manifold.pointCount, 0);

    // From below, the edge's back side faces the polygon.
    ManifoldEdgePolygon(&manifold, edge, MakeTransform(0.0f, 0.0f), box, MakeTransform(0.0f, -0.65f));
    ASSERT_EQ(manifold.pointCount, 2);
    BuildWorldContactPoints(&world, manifold, MakeTransform(0.0f, 0.0f), 0.01f, MakeTransform(0.0f, -0.65f), 0.2f);
    EXPECT_NEAR(world.normal.y, -1.0f, 1e-6f);
}

using DistanceTest = SolverTest;

TEST_F(DistanceTest, ShapesOverlapWithinTenEpsilon)
{
    b2CircleShape circle = MakeCircle(1.0f);
    EXPECT_TRUE(ShapesOverlap(circle, 0, circle, 0, MakeTransform(0.0f, 0.0f), MakeTransform(2.0f, 0.0f)));
    // Ten float epsilons are about 1.2e-6: a gap near 1e-6 still counts as overlap, one of 1e-5
    // does not.
    EXPECT_TRUE(ShapesOverlap(circle, 0, circle, 0, MakeTransform(0.0f, 0.0f), MakeTransform(2.000001f, 0.0f)));
    EXPECT_FALSE(ShapesOverlap(circle, 0, circle, 0, MakeTransform(0.0f, 0.0f), MakeTransform(2.00001f, 0.0f)));
}

TEST_F(DistanceTest, ClosestPointsOfSeparatedPolygons)
{
    b2PolygonShape box = MakeBox(0.5f, 0.5f);
    b2SupportProxy proxyA, proxyB;
    SetSupportProxy(&proxyA, box, 0);
    SetSupportProxy(&proxyB, box, 0);
    b2ClosestPointsInput input;
    input.proxyA = &proxyA;
    input.proxyB = &proxyB;
    // Shifted by 2, the facing sides are 1 apart. The 0.3 offset still leaves them side by side in
    // y, so the closest features are two parallel sides and the cache keeps two vertex pairs.
    input.transformB = MakeTransform(2.0f, 0.3f, 0.0f);
    b2ClosestPointsCache cache;
    b2ClosestPointsOutput output;
    ComputeClosestPoints(&output, &cache, input);
    EXPECT_NEAR(output.distance, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(output.pointA.x, 0.5f);
    EXPECT_EQ(cache.count, 2);

    // The cache warm-starts the next query; radii shrink the gap.
    input.useRadii = true;
    ComputeClosestPoints(&output, &cache, input);
    EXPECT_NEAR(output.distance, 0.98f, 1e-6f);
    EXPECT_NEAR(output.pointA.x, 0.51f, 1e-6f);

    // The cache now comes from a quite different pose; it is just a starting guess, and overlap
    // must still give exactly zero.
    input.transformB = MakeTransform(0.5f, 0.5f, 0.3f);
    input.useRadii = false;
    ComputeClosestPoints(&output, &cache, input);
    EXPECT_EQ(output.distance, 0.0f);
}

TEST_F(DistanceTest, SupportProxyOfAChainChildAndACapsule)
{
    const b2Vector2D points[] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};
    b2ChainShape chain;
    chain.SetChainVertices(points, 3);
    b2SupportProxy proxy;
    SetSupportProxy(&proxy, chain, 1);
    EXPECT_EQ(proxy.count, 2);
    EXPECT_FLOAT_EQ(proxy.vertices[1].y, 1.0f);
    EXPECT_FLOAT_EQ(proxy.radius, 0.01f);

    b2CapsuleShape capsule;
    capsule.m_Vertex1 = {-1.0f, 0.0f};
    capsule.m_Vertex2 = {1.0f, 0.0f};
    capsule.m_Radius = 0.5f;
    b2CircleShape circle = MakeCircle(0.5f);
    // The circle's centre is 0.9 past the capsule's end at x = 1, less than the radius sum of 1;
    // 1.01 above the middle is just too far.
    EXPECT_TRUE(ShapesOverlap(capsule, 0, circle, 0, MakeTransform(0.0f, 0.0f), MakeTransform(1.9f, 0.0f)));
    EXPECT_FALSE(ShapesOverlap(capsule, 0, circle, 0, MakeTransform(0.0f, 0.0f), MakeTransform(0.0f, 1.01f)));
}

using TimeOfImpactTest = SolverTest;

TEST_F(TimeOfImpactTest, FastCircleStopsAtTheTargetGapFromAThinWall)
{
    b2PolygonShape wall = MakeBox(0.05f, 2.0f);
    b2CircleShape circle = MakeCircle(0.5f);
    b2SupportProxy proxyA, proxyB;
    SetSupportProxy(&proxyA, wall, 0);
    SetSupportProxy(&proxyB, circle, 0);

    b2TimeOfImpactInput input;
    input.proxyA = &proxyA;
    input.proxyB = &proxyB;
    input.sweepA.c0 = input.sweepA.c = {0.0f, 0.0f};
    // The circle is clear of the wall at both ends of its sweep and passes right through in
    // between, so a check of the end poses alone would miss it.
    input.sweepB.c0 = {-5.0f, 0.3f};
    input.sweepB.c = {5.0f, 0.3f};
    input.sweepB.a = 1.0f;
    b2TimeOfImpactOutput output;
    ComputeTimeOfImpact(&output, input);
    ASSERT_EQ(output.state, kTimeOfImpactTouching);

    // The sweep stops slightly inside the radius sum, at 0.51 - 0.015 = 0.495, so the shapes
    // already touch at that moment. The distance query below leaves the radii out, so it measures
    // the gap between the cores.
    const float target = 0.51f - 3.0f * b2LinearSlop;
    b2ClosestPointsInput distanceInput;
    distanceInput.proxyA = &proxyA;
    distanceInput.proxyB = &proxyB;
    input.sweepA.GetTransform(&distanceInput.transformA, output.t);
    input.sweepB.GetTransform(&distanceInput.transformB, output.t);
    b2ClosestPointsCache cache;
    b2ClosestPointsOutput distance;
    ComputeClosestPoints(&distance, &cache, distanceInput);
    EXPECT_NEAR(distance.distance, target, 0.25f * b2LinearSlop);
    // The centre has to be on the near side, at about x = -0.545, not at the equally distant spot
    // behind the wall.
    EXPECT_LT(distanceInput.transformB.p.x, -0.05f);
}

TEST_F(TimeOfImpactTest, OverlappingAndSeparatedSweeps)
{
    b2PolygonShape box = MakeBox(0.5f, 0.5f);
    b2SupportProxy proxyA, proxyB;
    SetSupportProxy(&proxyA, box, 0);
    SetSupportProxy(&proxyB, box, 0);
    b2TimeOfImpactInput input;
    input.proxyA = &proxyA;
    input.proxyB = &proxyB;
    // The boxes are 1 wide and start only 0.5 apart, so the result is an overlap at time 0
    // although they separate afterwards.
    input.sweepB.c0 = {0.5f, 0.0f};
    input.sweepB.c = {3.0f, 0.0f};
    b2TimeOfImpactOutput output;
    ComputeTimeOfImpact(&output, input);
    EXPECT_EQ(output.state, kTimeOfImpactOverlapped);
    EXPECT_EQ(output.t, 0.0f);

    // Moving sideways 3 units up keeps a gap of at least 2 for the whole sweep, so the time is its
    // end, 1.
    input.sweepB.c0 = {0.0f, 3.0f};
    input.sweepB.c = {5.0f, 3.0f};
    ComputeTimeOfImpact(&output, input);
    EXPECT_EQ(output.state, kTimeOfImpactSeparated);
    EXPECT_EQ(output.t, 1.0f);
}
