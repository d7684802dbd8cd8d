/*
 * Tests sphere against box, sphere against transformed box, the sphere through four points and the
 * bounding sphere of a frustum. The box tests share one cube and use gaps just below or above the
 * radius, so a wrong distance changes the answer. The frustum tests build on the circumsphere
 * ones: the bounding sphere falls back on a circumsphere when no simpler one fits, and must still
 * give a usable result when the corners are coplanar and no circumsphere exists.
 */
#include <gtest/gtest.h>

#include "Runtime/Geometry/Frustum.h"
#include "Runtime/Geometry/SphereUtility.h"
#include "Runtime/Geometry/Tests/GeometryTestSupport.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"

namespace
{
// Centre and half size: the cube reaches from -1 to 1 on each axis.
const AABB kUnitSphereBox(Vector3f::zero, Vector3f::one);

TEST(SphereUtility, SphereAgainstBoxIsStrict)
{
    // The nearest point of the box is (1, 0, 0), at distance 2, so a radius of 2 only touches and
    // does not count as a hit.
    EXPECT_FALSE(IntersectSphereAABB(kUnitSphereBox, Sphere(Vector3f(3, 0, 0), 2)));
    EXPECT_TRUE(IntersectSphereAABB(kUnitSphereBox, Sphere(Vector3f(3, 0, 0), 2.001f)));
    EXPECT_TRUE(IntersectSphereAABB(kUnitSphereBox, Sphere(Vector3f(0.5f, 0, 0), 0.1f)));
    // Comparisons with NaN are false, so a sphere without a valid centre must miss, however large
    // its radius.
    EXPECT_FALSE(IntersectSphereAABB(kUnitSphereBox, Sphere(Vector3f(kNaN, 0, 0), 5)));
}

struct TransformedCase
{
    const char* name;
    Matrix4x4f matrix;
    uint32_t transformType;
    Sphere sphere;
    bool hit;
};

// A point (x, y) goes to (x + y, y). At y = 1 the box therefore covers x from 0 to 2, and at y =
// -1 from -2 to 0.
Matrix4x4f MakeSheared()
{
    // x stays, y leans over x by one unit: the unit box becomes a parallelogram
    // with corners at x = -2 and x = 2 for y = -1 and 1.
    Matrix4x4f matrix;
    matrix.SetAxesAndPosition(Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 0, 1));
    return matrix;
}

TEST(SphereUtility, TransformedBoxFollowsEachKindOfMatrix)
{
    const Matrix4x4f moved = MakeTRS(Vector3f(10, 0, 0), Vector3f(0, 0, 45), Vector3f::one);
    const Matrix4x4f uniform = MakeTRS(Vector3f(10, 0, 0), Vector3f::zero, Vector3f(2, 2, 2));
    const Matrix4x4f uneven = MakeTRS(Vector3f(10, 0, 0), Vector3f::zero, Vector3f(2, 1, 1));
    const Matrix4x4f sheared = MakeSheared();
    // The expected answers follow from the gap to the box. The rotated corner lies at 11.414, so
    // the gap is 0.086 from 11.5 and 0.186 from 11.6, on either side of the radius 0.1. For the
    // scaled boxes a gap of 1.5 lies between the radii 1 and 2. The two spheres near the lean are
    // both within the sheared box's axis-aligned bounds, so testing those bounds alone would
    // wrongly report the second as a hit.
    const TransformedCase cases[] = {
        // The 45-degree box reaches sqrt(2) along x.
        {"rotated, near the corner", moved, kTransformTypeIdentity, Sphere(Vector3f(11.5f, 0, 0), 0.1f), true},
        {"rotated, past the corner", moved, kTransformTypeIdentity, Sphere(Vector3f(11.6f, 0, 0), 0.1f), false},
        // World box x in [8, 12].
        {"uniform, apart", uniform, kTransformTypeUniformScale, Sphere(Vector3f(13.5f, 0, 0), 1), false},
        {"uniform, reaching", uniform, kTransformTypeUniformScale, Sphere(Vector3f(13.5f, 0, 0), 2), true},
        {"uneven, apart on x", uneven, kTransformTypeNonUniformScale, Sphere(Vector3f(13.5f, 0, 0), 1), false},
        {"uneven, reaching on x", uneven, kTransformTypeNonUniformScale, Sphere(Vector3f(13.5f, 0, 0), 2), true},
        {"uneven, apart on y", uneven, kTransformTypeNonUniformScale, Sphere(Vector3f(10, 2.5f, 0), 1), false},
        {"uneven, centre inside", uneven, kTransformTypeNonUniformScale, Sphere(Vector3f(11.5f, 0, 0), 0.01f), true},
        {"sheared, inside the lean", sheared, kTransformTypeNonUniformScale, Sphere(Vector3f(1.8f, 0.9f, 0), 0.05f), true},
        {"sheared, beside the lean", sheared, kTransformTypeNonUniformScale, Sphere(Vector3f(-1.8f, 0.9f, 0), 0.05f), false},
        {"sheared, far away", sheared, kTransformTypeNonUniformScale, Sphere(Vector3f(0, 5, 0), 1), false},
    };
    for (const TransformedCase& c : cases)
    {
        // Names the table row in a failure message, which would otherwise only show the loop's
        // line.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IntersectSphereTransformedAABB(kUnitSphereBox, c.matrix, c.transformType, c.sphere), c.hit);
    }
}

TEST(SphereUtility, CircumsphereGoesThroughFourPointsAndRefusesCoplanarOnes)
{
    // All four offsets have length 5, the last because 3, 4 and 5 form a right triangle, so the
    // sphere must come back with this centre and radius 5.
    const Vector3f center(1, 2, 3);
    Sphere sphere;
    ASSERT_TRUE(GetCircumsphere(center + Vector3f(5, 0, 0), center + Vector3f(0, 5, 0), center + Vector3f(0, 0, -5),
                                center + Vector3f(-3, 4, 0), sphere));
    EXPECT_VECTOR3_NEAR(center, sphere.m_Center, 1e-4f);
    EXPECT_NEAR(sphere.m_Radius, 5.0f, 1e-4f);

    // The corners of a square lie on one circle, and infinitely many spheres pass through it. The
    // refusal must also overwrite the sphere left by the successful call above.
    EXPECT_FALSE(GetCircumsphere(Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0), sphere));
    EXPECT_EQ(sphere, Sphere(Vector3f::zero, 0));
    EXPECT_FALSE(GetCircumsphere(Vector3f(kNaN, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1), sphere));
}

TEST(SphereUtility, FrustumBoundingSphereTakesTheFirstSphereThatHoldsTheFourCorners)
{
    // The cube of the identity matrix: neither midpoint sphere holds it, the circumsphere does.
    Vector3f cube[8];
    GetFrustumCorners(Matrix4x4f::identity, cube);
    Sphere sphere = GetFrustumBoundingSphere(cube);
    EXPECT_VECTOR3_NEAR(Vector3f::zero, sphere.m_Center, 1e-5f);
    EXPECT_NEAR(sphere.m_Radius, std::sqrt(3.0f), 1e-5f);

    // A wide far face: the sphere on the far diagonal holds the near corners.
    Matrix4x4f projection;
    projection.SetPerspective(90, 1, 0.1f, 10);
    Matrix4x4f inverse;
    ASSERT_TRUE(InvertMatrix4x4(projection, inverse));
    Vector3f frustum[8];
    GetFrustumCorners(inverse, frustum);
    sphere = GetFrustumBoundingSphere(frustum);
    // The far face reaches 10 units to each side, so half its diagonal is about 14.14, while the
    // near corners are only about 9.9 from its middle.
    EXPECT_VECTOR3_NEAR((frustum[5] + frustum[7]) * 0.5f, sphere.m_Center, 1e-4f);
    for (int corner : {0, 3, 5, 7})
        EXPECT_LE(Magnitude(frustum[corner] - sphere.m_Center), sphere.m_Radius + 1e-4f) << corner;
}

TEST(SphereUtility, FlatFrustumGetsASphereAroundItsCornersInsteadOfNaN)
{
    // All eight corners on the plane z = 0, spread so that no midpoint sphere holds them.
    Vector3f flat[8] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-4, 1, 0}, {-1, -1, 0}, {3, -2, 0}, {1, 1, 0}, {-1, 5, 0}};
    // The far diagonal from (3, -2) to (-1, 5) gives a radius of about 4.03 around (1, 1.5), but
    // corner 3 is about 5.02 away.
    const Sphere sphere = GetFrustumBoundingSphere(flat);
    // Checked first because an infinite radius would pass every comparison in the loop below.
    ASSERT_TRUE(std::isfinite(sphere.m_Radius));
    for (int corner : {0, 3, 5, 7})
        EXPECT_LE(Magnitude(flat[corner] - sphere.m_Center), sphere.m_Radius + 1e-5f) << corner;
}
} // namespace
