/*
 * Checks how frustum corners are built and sliced, how polygons are clipped against planes and the
 * viewer, and how a frustum cut by a box is turned into extrusion points. Most tests use the
 * identity matrix, for which the frustum is the cube from -1 to 1 and expected values can be
 * worked out by hand. The corner order is shared: slices and extrusion points are computed from
 * the array that GetFrustumCorners fills. Outputs that accumulate, such as bounds and point lists,
 * are given a starting value to show what a call keeps.
 */
#include <gtest/gtest.h>

#include "Runtime/Geometry/Frustum.h"
#include "Runtime/Geometry/Tests/GeometryTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// The near face (z = -1) comes first, walked round its edge, then the far face in the same order.
// Corner i + 4 is therefore the far partner of corner i.
const Vector3f kCornerOrder[8] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                  {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};

TEST(Frustum, IdentityCornersFollowTheFrustumCornerOrder)
{
    Vector3f corners[8];
    GetFrustumCorners(Matrix4x4f::identity, corners);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(corners[i], kCornerOrder[i]) << i;
}

TEST(Frustum, CornerWithZeroWBecomesTheOrigin)
{
    // w = z + 1: zero on the near face, 2 on the far face.
    Matrix4x4f matrix = Matrix4x4f::identity;
    matrix.Get(3, 2) = 1;
    Vector3f corners[8];
    GetFrustumCorners(matrix, corners);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(corners[i], Vector3f::zero) << i;
    for (int i = 4; i < 8; ++i)
        EXPECT_EQ(corners[i], kCornerOrder[i] * 0.5f) << i;

    Matrix4x4f nan = Matrix4x4f::identity;
    // This makes w NaN for all eight corners, and each must fall back to the origin just as with a
    // zero w.
    nan.Get(3, 3) = kNaN;
    GetFrustumCorners(nan, corners);
    for (const Vector3f& corner : corners)
        EXPECT_EQ(corner, Vector3f::zero);
}

TEST(Frustum, SliceInterpolatesFromNearToFar)
{
    Vector3f corners[8];
    GetFrustumCorners(Matrix4x4f::identity, corners);
    Vector3f slice[8];
    // Depth runs from -1 to 1, so the fraction 0.25 lands at -1 + 0.25 * 2 = -0.5 and 0.5 lands at
    // 0. The slice keeps the corner order, near face first.
    GetFrustumSlice(corners, 0.25f, 0.5f, slice);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_VECTOR3_NEAR(Vector3f(kCornerOrder[i].x, kCornerOrder[i].y, -0.5f), slice[i], 1e-6f);
        EXPECT_VECTOR3_NEAR(Vector3f(kCornerOrder[i].x, kCornerOrder[i].y, 0), slice[i + 4], 1e-6f);
    }
}

TEST(Frustum, SpotPyramidHasTheApexThenTheBaseCorners)
{
    Matrix4x4f light = Matrix4x4f::identity;
    light.SetPosition(Vector3f(1, 2, 3));
    Vector3f corners[5];
    GetSpotPyramidCorners(light, 10, 2, corners);
    // The apex is the light's position. The base lies 10 further along z, at 13, and reaches 5 to
    // each side: x is 1 - 5 = -4 to 6, y is 2 - 5 = -3 to 7.
    const Vector3f expected[5] = {{1, 2, 3}, {-4, -3, 13}, {6, -3, 13}, {6, 7, 13}, {-4, 7, 13}};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(corners[i], expected[i]) << i;
}

// An inverted box: the first point merged into it by minimum and maximum sets both ends. It is
// also how an empty result is recognised below.
MinMaxAABB FreshBox()
{
    return MinMaxAABB(Vector3f(kInfinity, kInfinity, kInfinity), Vector3f(-kInfinity, -kInfinity, -kInfinity));
}

TEST(Frustum, ClipSpaceBoundsClampAndKeepEmptyBoxesEmpty)
{
    const Vector3f triangle[3] = {{2, 0, 0.5f}, {0, 0, 0.5f}, {0, 0.5f, 0.25f}};
    // One vertex count per polygon; the vertices of all polygons lie one after another in a single
    // array.
    const int three[1] = {3};

    MinMaxAABB box = FreshBox();
    ASSERT_TRUE(GetClipSpaceBounds(triangle, three, 1, Matrix4x4f::identity, box));
    // The vertex at x = 2 is outside the clip range, so the maximum x is clamped to 1.
    EXPECT_EQ(box, MinMaxAABB(Vector3f(0, 0, 0.25f), Vector3f(1, 0.5f, 0.5f)));

    // Every vertex behind the viewer (w = -1): only the clamp acts.
    Matrix4x4f behind = Matrix4x4f::identity;
    behind.Get(3, 3) = -1;
    box = FreshBox();
    ASSERT_TRUE(GetClipSpaceBounds(triangle, three, 1, behind, box));
    // The infinities must survive: the clamp may not pull an empty box to the range limits.
    EXPECT_EQ(box, FreshBox());
    // The box is input as well as output. With no vertex to add, its x range of -3 to 4 is still
    // clamped to -1 to 1, and the call still returns true.
    box = MinMaxAABB(Vector3f(-3, -0.5f, -1), Vector3f(4, 0.5f, 1));
    ASSERT_TRUE(GetClipSpaceBounds(triangle, three, 1, behind, box));
    EXPECT_EQ(box, MinMaxAABB(Vector3f(-1, -0.5f, -1), Vector3f(1, 0.5f, 1)));
}

TEST(Frustum, ClipSpaceBoundsCutPolygonsCrossingTheViewer)
{
    // A perspective camera looking down -z; the quad runs from in front of it to behind it.
    Matrix4x4f projection;
    projection.SetPerspective(90, 1, 1, 100);
    // Here w is -z, so the two vertices at z = 10 have a negative w. Dividing them without cutting
    // the polygon first would mirror them to the wrong side of the screen.
    const Vector3f quad[4] = {{-1, -1, -10}, {1, -1, -10}, {1, -1, 10}, {-1, -1, 10}};
    const int four[1] = {4};
    MinMaxAABB box = FreshBox();
    ASSERT_TRUE(GetClipSpaceBounds(quad, four, 1, projection, box));
    ASSERT_TRUE(box.IsValid());
    // The near edge of the part left is at the near plane, the lowest row of the screen.
    EXPECT_NEAR(box.m_Min.y, -1, 1e-4f);
    EXPECT_NEAR(box.m_Min.z, -1, 1e-4f);
    // The far edge at z = -10 projects to y = -1 / 10 = -0.1, while the near edge at z = -1 gives
    // -1 / 1 = -1.
    EXPECT_NEAR(box.m_Max.y, -0.1f, 1e-4f);
    EXPECT_NEAR(box.m_Min.x, -1, 1e-4f);
    EXPECT_NEAR(box.m_Max.x, 1, 1e-4f);

    // A NaN vertex adds nothing.
    const Vector3f withNaN[3] = {{0.5f, 0.5f, 0.5f}, {kNaN, 0, 0.5f}, {0.25f, 0.5f, 0.5f}};
    const int three[1] = {3};
    box = FreshBox();
    ASSERT_TRUE(GetClipSpaceBounds(withNaN, three, 1, Matrix4x4f::identity, box));
    EXPECT_EQ(box, MinMaxAABB(Vector3f(0.25f, 0.5f, 0.5f), Vector3f(0.5f, 0.5f, 0.5f)));
}

TEST(Frustum, ClipSpaceBoundsRefuseMoreThanTheirLimits)
{
    Vector3f points[65] = {};
    // Nine triangles hold only 27 vertices, so the polygon limit alone refuses them. The other
    // list has two polygons but 60 + 5 = 65 vertices, one over the vertex limit.
    const int tooManyPolygons[9] = {3, 3, 3, 3, 3, 3, 3, 3, 3};
    const int tooManyVertices[2] = {60, 5};
    const MinMaxAABB before(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    LogCapture log;
    MinMaxAABB box = before;
    EXPECT_FALSE(GetClipSpaceBounds(points, tooManyPolygons, 9, Matrix4x4f::identity, box));
    EXPECT_FALSE(GetClipSpaceBounds(points, tooManyVertices, 2, Matrix4x4f::identity, box));
    EXPECT_EQ(box, before);
    EXPECT_TRUE(log.HasMessage("limit of 8"));
    EXPECT_TRUE(log.HasMessage("limit of 64"));
}

// A square of side 2 in the plane z = 0, wound counter-clockwise seen from +z.
const Vector3f kSquare[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};

TEST(Frustum, ClipPolygonKeepsTheFrontAndGathersTheCrossings)
{
    Vector3f outVertices[8];
    Vector3f capVertices[8];
    ClipVertexBuffer out{outVertices, 8};
    ClipVertexBuffer cap{capVertices, 8};

    // The plane keeps x >= 0. The edges along y = -1 and y = 1 cross it at x = 0; both crossings
    // go into the clipped polygon and also into cap.
    ASSERT_TRUE(ClipPolygonAgainstPlane(kSquare, 4, Plane(1, 0, 0, 0), out, cap));
    const Vector3f expected[4] = {{0, -1, 0}, {1, -1, 0}, {1, 1, 0}, {0, 1, 0}};
    ASSERT_EQ(out.count, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_VECTOR3_NEAR(expected[i], outVertices[i], 1e-6f);
    ASSERT_EQ(cap.count, 2);
    EXPECT_VECTOR3_NEAR(Vector3f(0, -1, 0), capVertices[0], 1e-6f);
    EXPECT_VECTOR3_NEAR(Vector3f(0, 1, 0), capVertices[1], 1e-6f);

    // Vertices on the plane are inside.
    cap.count = 0;
    // The plane is x = -1, so two vertices have distance 0 and no edge counts as crossing. out
    // must hold 4 vertices and not 8, which shows that a call starts out afresh, whereas cap was
    // reset by hand.
    ASSERT_TRUE(ClipPolygonAgainstPlane(kSquare, 4, Plane(1, 0, 0, 1), out, cap));
    EXPECT_EQ(out.count, 4);
    EXPECT_EQ(cap.count, 0);

    EXPECT_FALSE(ClipPolygonAgainstPlane(kSquare, 4, Plane(1, 0, 0, -2), out, cap));
    EXPECT_EQ(out.count, 0);
    // Two vertices do not make a polygon, even though this plane has both in front.
    EXPECT_FALSE(ClipPolygonAgainstPlane(kSquare, 2, Plane(1, 0, 0, 5), out, cap));
    EXPECT_EQ(out.count, 0);
}

TEST(Frustum, ClipPolygonRefusesWhatOverflowsItsBuffers)
{
    Vector3f outVertices[3];
    Vector3f capVertices[8];
    ClipVertexBuffer out{outVertices, 3};
    ClipVertexBuffer cap{capVertices, 8};
    LogCapture log;
    // The whole square is in front and needs four places where out has three. The call must fail
    // with both counts at zero, leaving no partial polygon.
    EXPECT_FALSE(ClipPolygonAgainstPlane(kSquare, 4, Plane(1, 0, 0, 5), out, cap));
    EXPECT_EQ(out.count, 0);
    EXPECT_EQ(cap.count, 0);
    EXPECT_TRUE(log.HasMessage("exceeds the vertex buffers"));
}

TEST(Frustum, ExtrusionPointsOfAFrustumInsideTheBox)
{
    Vector3f cube[8];
    GetFrustumCorners(Matrix4x4f::identity, cube);
    dynamic_array<Vector3f> points;
    // An entry already in the list, to show that the call appends.
    points.push_back(Vector3f(9, 9, 9));
    GetFrustumBoxExtrusionPoints(cube, Vector3f(0, 0, 1), MinMaxAABB(Vector3f(-2, -2, -2), Vector3f(2, 2, 2)), points);
    // The six faces survive whole: 24 vertices, each followed by where it leaves the box going -z.
    ASSERT_EQ(points.size(), 1u + 48u);
    EXPECT_EQ(points[0], Vector3f(9, 9, 9));
    // Pairs start at index 1, after the entry added beforehand. The second point of each pair
    // keeps x and y and lies on the box face z = -2.
    for (size_t i = 1; i < points.size(); i += 2)
        EXPECT_EQ(points[i + 1], Vector3f(points[i].x, points[i].y, -2)) << i;
}

TEST(Frustum, ExtrusionPointsOfAFrustumPartlyInsideTheBox)
{
    Vector3f cube[8];
    GetFrustumCorners(Matrix4x4f::identity, cube);
    dynamic_array<Vector3f> points;
    const MinMaxAABB box(Vector3f(0, 0, 0), Vector3f(2, 2, 2));
    GetFrustumBoxExtrusionPoints(cube, Vector3f(1, 0, 0), box, points);
    // Without this check the loop below would pass on an empty list. The even size keeps points[i
    // + 1] in range.
    ASSERT_FALSE(points.empty());
    ASSERT_EQ(points.size() % 2, 0u);
    // What is left is the cube [0, 1]^3, and moving against +x leaves the box at x = 0.
    for (size_t i = 0; i < points.size(); i += 2)
    {
        const Vector3f& vertex = points[i];
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_GE(vertex[axis], -1e-6f);
            EXPECT_LE(vertex[axis], 1 + 1e-6f);
        }
        EXPECT_EQ(points[i + 1], Vector3f(0, vertex.y, vertex.z));
    }
}

TEST(Frustum, ExtrusionPointsOfFrustumsOutsideTheBoxOrNaN)
{
    Vector3f cube[8];
    GetFrustumCorners(Matrix4x4f::identity, cube);
    dynamic_array<Vector3f> points;
    GetFrustumBoxExtrusionPoints(cube, Vector3f(1, 0, 0), MinMaxAABB(Vector3f(5, 5, 5), Vector3f(6, 6, 6)), points);
    EXPECT_TRUE(points.empty());

    // Only x is NaN, which must be enough for every face to be dropped.
    Vector3f nan[8];
    for (Vector3f& corner : nan)
        corner = Vector3f(kNaN, 0, 0);
    GetFrustumBoxExtrusionPoints(nan, Vector3f(1, 0, 0), MinMaxAABB(Vector3f(-2, -2, -2), Vector3f(2, 2, 2)), points);
    EXPECT_TRUE(points.empty());
}
} // namespace
