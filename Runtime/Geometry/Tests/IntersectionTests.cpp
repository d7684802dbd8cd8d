/*
 * Checks rays, segments and triangles against each other through tables of named cases, with
 * separate checks for degenerate shapes. Besides the hit flag, the tests pin down what happens to
 * the output on a miss, since the functions differ: some leave it alone, one writes -1, and the
 * plain ray-plane test may write a parameter that is no hit. Rays are not normalised, so t counts
 * multiples of the direction vector and not units of length.
 */
#include <gtest/gtest.h>

#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Tests/GeometryTestSupport.h"

namespace
{
// Put into outputs before a call; no expected result equals it, so finding it afterwards means the
// call wrote nothing.
constexpr float kUntouched = 1234.0f;

// hit is the answer of the two-sided test, frontHit that of the test which accepts only rays
// running against the normal.
struct RayPlaneCase
{
    const char* name;
    Ray ray;
    bool hit;
    bool frontHit;
    // kUntouched when t must stay as it was.
    float t;
};

TEST(Intersection, RayAgainstPlane)
{
    // The plane y = 2, facing up.
    const Plane plane(0, 1, 0, -2);
    // From y = 7 the plane is 5 away, hence t = 5. From y = -2 it is 4 away, but the direction has
    // length 2, so t = 2. A ray starting on the plane or pointing away gets its t (0 or -5)
    // written although it reports no hit.
    const RayPlaneCase cases[] = {
        {"down onto it", Ray(Vector3f(0, 7, 0), Vector3f(0, -1, 0)), true, true, 5},
        {"up onto its back", Ray(Vector3f(0, -2, 0), Vector3f(0, 2, 0)), true, false, 2},
        {"starting on it", Ray(Vector3f(3, 2, 1), Vector3f(0, -1, 0)), false, false, 0},
        {"pointing away", Ray(Vector3f(0, 7, 0), Vector3f(0, 1, 0)), false, false, -5},
        {"parallel", Ray(Vector3f(0, 7, 0), Vector3f(1, 0, 0)), false, false, kUntouched},
        {"zero direction", Ray(Vector3f(0, 7, 0), Vector3f::zero), false, false, kUntouched},
        {"NaN direction", Ray(Vector3f(0, 7, 0), Vector3f(0, kNaN, 0)), false, false, kUntouched},
        {"NaN origin", Ray(Vector3f(0, kNaN, 0), Vector3f(0, -1, 0)), false, false, kUntouched},
    };
    for (const RayPlaneCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        float t = kUntouched;
        EXPECT_EQ(IntersectRayPlane(c.ray, plane, t), c.hit);
        EXPECT_EQ(t, c.t);
        // For a NaN direction the comparison with 0 below is false and selects c.t, which is
        // kUntouched in that row too.
        float frontT = kUntouched;
        EXPECT_EQ(IntersectRayPlaneFrontFacing(c.ray, plane, frontT), c.frontHit);
        // Rays along the normal leave t alone.
        EXPECT_EQ(frontT, Dot(c.ray.m_Direction, plane.m_Normal) > 0 ? kUntouched : c.t);
    }
}

TEST(Intersection, NearestPlaneIsTheFirstOnTies)
{
    const Ray ray(Vector3f(0, 10, 0), Vector3f(0, -1, 0));
    // The ray starts at y = 10, so plane 0 is reached at t = 8. Plane 3 has a normal of length 2,
    // yet gives the same t as plane 2: 10 / 2 = 5.
    const Plane planes[] = {Plane(0, 1, 0, -2), Plane(0, -1, 0, 5), Plane(0, 1, 0, -5), Plane(0, 2, 0, -10),
                            Plane(0, 1, 0, -20)};
    float t = kUntouched;
    // Plane 1 faces the other way; planes 2 and 3 are both y = 5; plane 4 lies behind the origin.
    EXPECT_EQ(IntersectRayPlanesNearest(ray, planes, 5, t), 2);
    EXPECT_EQ(t, 5.0f);
    // Only the plane behind the origin is offered. A miss is reported as index -1 and also
    // overwrites t with -1.
    EXPECT_EQ(IntersectRayPlanesNearest(ray, planes + 4, 1, t), -1);
    EXPECT_EQ(t, -1.0f);
    // Reset so that the -1 expected next must come from the call with no planes.
    t = kUntouched;
    EXPECT_EQ(IntersectRayPlanesNearest(ray, planes, 0, t), -1);
    EXPECT_EQ(t, -1.0f);
}

TEST(Intersection, SegmentAgainstPlaneIncludesBothEnds)
{
    // The plane x = 1.
    const Plane plane(1, 0, 0, -1);
    // In the crossing row the ends lie at distances -1 and 3, so the hit is a quarter of the way
    // along: (4, 4, 0) / 4 = (1, 1, 0).
    const struct
    {
        const char* name;
        Vector3f a, b;
        bool hit;
        Vector3f point;
    } cases[] = {
        {"crossing", Vector3f(0, 0, 0), Vector3f(4, 4, 0), true, Vector3f(1, 1, 0)},
        {"through the first end", Vector3f(1, 5, 0), Vector3f(3, 0, 0), true, Vector3f(1, 5, 0)},
        {"through the second end", Vector3f(-1, 0, 2), Vector3f(1, 0, 2), true, Vector3f(1, 0, 2)},
        {"short of it", Vector3f(-3, 0, 0), Vector3f(0.5f, 0, 0), false, Vector3f::zero},
        {"parallel", Vector3f(0, 0, 0), Vector3f(0, 5, 0), false, Vector3f::zero},
        {"NaN end", Vector3f(0, 0, 0), Vector3f(kNaN, 0, 0), false, Vector3f::zero},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Vector3f point = Vector3f::zero;
        EXPECT_EQ(IntersectSegmentPlane(c.a, c.b, plane, point), c.hit);
        EXPECT_VECTOR3_NEAR(c.point, point, 1e-6f);
    }
}

TEST(Intersection, RayAgainstTriangleHitsBothFacesEdgesAndVertices)
{
    // A right triangle with its legs on the x and y axes, so a ray's x and y are directly the u
    // and v of the point it meets.
    const Vector3f a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    const struct
    {
        const char* name;
        Ray ray;
        bool hit;
        float t;
    } cases[] = {
        {"inside from the front", Ray(Vector3f(0.25f, 0.25f, 3), Vector3f(0, 0, -1)), true, 3},
        {"inside from behind", Ray(Vector3f(0.25f, 0.25f, -2), Vector3f(0, 0, 2)), true, 1},
        {"at vertex b (u = 1, v = 0)", Ray(Vector3f(1, 0, -1), Vector3f(0, 0, 1)), true, 1},
        {"at vertex c", Ray(Vector3f(0, 1, -1), Vector3f(0, 0, 1)), true, 1},
        {"at vertex a", Ray(Vector3f(0, 0, -1), Vector3f(0, 0, 1)), true, 1},
        {"on the long edge (u + v = 1)", Ray(Vector3f(0.5f, 0.5f, -1), Vector3f(0, 0, 1)), true, 1},
        {"just past the long edge", Ray(Vector3f(0.5f, 0.5001f, -1), Vector3f(0, 0, 1)), false, 0},
        {"beside edge ab", Ray(Vector3f(0.5f, -0.001f, -1), Vector3f(0, 0, 1)), false, 0},
        {"triangle behind the origin", Ray(Vector3f(0.25f, 0.25f, 1), Vector3f(0, 0, 1)), false, 0},
        {"origin on the triangle", Ray(Vector3f(0.25f, 0.25f, 0), Vector3f(0, 0, 1)), true, 0},
        {"parallel", Ray(Vector3f(0.25f, 0.25f, 1), Vector3f(1, 0, 0)), false, 0},
        {"zero direction", Ray(Vector3f(0.25f, 0.25f, 1), Vector3f::zero), false, 0},
        {"NaN origin", Ray(Vector3f(kNaN, 0.25f, 1), Vector3f(0, 0, -1)), false, 0},
        {"NaN direction", Ray(Vector3f(0.25f, 0.25f, 1), Vector3f(0, kNaN, -1)), false, 0},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        float t = kUntouched;
        EXPECT_EQ(IntersectRayTriangle(testCase.ray, a, b, c, t), testCase.hit);
        // A miss must leave t as it was, even where the triangle's plane is met outside the
        // triangle.
        EXPECT_EQ(t, testCase.hit ? testCase.t : kUntouched);
        // The overload without t must give the same verdict.
        EXPECT_EQ(IntersectRayTriangle(testCase.ray, a, b, c), testCase.hit);
    }
    // The third vertex repeats the first, leaving no area. The ray passes right through that
    // vertex and still must not hit.
    EXPECT_FALSE(IntersectRayTriangle(Ray(Vector3f(0, 0, -1), Vector3f(0, 0, 1)), a, b, a)) << "degenerate triangle";
}

TEST(Intersection, TriangleArea)
{
    EXPECT_FLOAT_EQ(TriangleArea(Vector3f(0, 0, 0), Vector3f(3, 0, 0), Vector3f(0, 4, 0)), 6.0f);
    // The legs are 2 along z and 3 along y, so the area is 2 * 3 / 2 = 3.
    EXPECT_FLOAT_EQ(TriangleArea(Vector3f(1, 1, 1), Vector3f(1, 1, 3), Vector3f(1, 4, 1)), 3.0f);
    EXPECT_EQ(TriangleArea(Vector3f(0, 0, 0), Vector3f(1, 1, 1), Vector3f(2, 2, 2)), 0.0f);
}

TEST(Intersection, SegmentWithLineBoundsOnlyTheSegment)
{
    // The segment (0, 0)-(1, 0) against the vertical line x = t, given far above it.
    const Vector2f a0(0, 0), a1(1, 0);
    const struct
    {
        float t;
        // A tolerance lets the line pass slightly beyond an end: 1.00001 still hits and 1.0001
        // does not.
        bool hit;
    } cases[] = {{0.5f, true}, {-1e-5f, true}, {1.00001f, true}, {1.0001f, false}, {-0.001f, false}, {kNaN, false}};
    for (const auto& c : cases)
    {
        Vector2f out(kUntouched, kUntouched);
        EXPECT_EQ(IntersectSegmentWithLine(a0, a1, Vector2f(c.t, 50), Vector2f(c.t, 51), out), c.hit) << c.t;
        // Hits just past an end must return the true crossing, unclamped: -1e-5 stays -1e-5 and
        // does not become 0.
        if (c.hit)
            EXPECT_EQ(out, Vector2f(c.t, 0));
        else
            EXPECT_EQ(out, Vector2f(kUntouched, kUntouched));
    }
    Vector2f out;
    EXPECT_FALSE(IntersectSegmentWithLine(a0, a1, Vector2f(0, 1), Vector2f(5, 1), out)) << "parallel";
    // The line does pass through the point, but a segment without length has no direction to
    // intersect.
    EXPECT_FALSE(IntersectSegmentWithLine(a0, a0, Vector2f(0, -1), Vector2f(0, 1), out)) << "zero-length segment";
}
} // namespace
