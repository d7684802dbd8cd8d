/*
 * Checks the box helpers for overlap, containment, distance, corners and transforms, mostly
 * against one shared box that spans -1 to 1 on each axis. Expected values are either written out
 * by hand or taken from a second, slower route, such as the box around the transformed corners.
 * Touching faces and NaN input get rows of their own, because that is where strict and inclusive
 * comparisons part.
 */
#include <gtest/gtest.h>

#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Geometry/Tests/GeometryTestSupport.h"

namespace
{
const AABB kUnitBox(Vector3f::zero, Vector3f::one);

// One box held against kUnitBox. strict is the answer expected of IntersectAABBAABB, inclusive
// that of the two tests that count shared faces as overlap.
struct OverlapCase
{
    const char* name;
    AABB other;
    bool strict;
    bool inclusive;
};

TEST(AABBUtility, OverlapTestsAgreeOnTouchingOverlappingAndApartBoxes)
{
    // The extent is half the size, so a centre of 2 with extent 1 spans 1 to 3 and shares only the
    // face x = 1 with the unit box. A centre of 2.001 starts at 1.001 and leaves a gap.
    const OverlapCase cases[] = {
        {"touching on x", AABB(Vector3f(2, 0, 0), Vector3f::one), false, true},
        {"touching at a corner", AABB(Vector3f(2, 2, 2), Vector3f::one), false, true},
        {"overlapping", AABB(Vector3f(1.5f, 0.5f, 0), Vector3f::one), true, true},
        {"inside", AABB(Vector3f::zero, Vector3f(0.5f, 0.5f, 0.5f)), true, true},
        {"apart on z", AABB(Vector3f(0, 0, 2.001f), Vector3f::one), false, false},
        {"NaN centre", AABB(Vector3f(kNaN, 0, 0), Vector3f::one), false, false},
    };
    for (const OverlapCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IntersectAABBAABB(kUnitBox, c.other), c.strict);
        EXPECT_EQ(IntersectAABBAABBInclusive(kUnitBox, c.other), c.inclusive);
        EXPECT_EQ(IntersectMinMaxAABB(MinMaxAABB(kUnitBox), MinMaxAABB(c.other)), c.inclusive);
        // Swapped arguments must give the same answer.
        EXPECT_EQ(IntersectMinMaxAABB(MinMaxAABB(c.other), MinMaxAABB(kUnitBox)), c.inclusive);
    }
}

TEST(AABBUtility, EmptyMinMaxBoxIntersectsNothing)
{
    // Starts with a recognisable box, so that a failed intersection that wrote to out would show.
    MinMaxAABB out(Vector3f(7, 7, 7), Vector3f(8, 8, 8));
    EXPECT_FALSE(IntersectMinMaxAABB(MinMaxAABB(), MinMaxAABB(kUnitBox)));
    EXPECT_FALSE(IntersectionMinMaxAABB(MinMaxAABB(kUnitBox), MinMaxAABB(), out));
    EXPECT_EQ(out, MinMaxAABB(Vector3f(7, 7, 7), Vector3f(8, 8, 8)));
}

TEST(AABBUtility, IntersectionIsTheOverlapAndLeavesOutUntouchedWhenApart)
{
    const MinMaxAABB a(Vector3f(0, 0, 0), Vector3f(4, 4, 4));
    const MinMaxAABB b(Vector3f(2, -1, 4), Vector3f(6, 1, 9));
    MinMaxAABB out;
    ASSERT_TRUE(IntersectionMinMaxAABB(a, b, out));
    // Each axis takes the larger minimum and the smaller maximum: x gives 2 to 4, y gives 0 to 1.
    // On z both are 4, and this flat overlap still counts as an intersection.
    EXPECT_EQ(out, MinMaxAABB(Vector3f(2, 0, 4), Vector3f(4, 1, 4)));

    const MinMaxAABB apart(Vector3f(5, 0, 0), Vector3f(6, 1, 1));
    const MinMaxAABB before = out;
    EXPECT_FALSE(IntersectionMinMaxAABB(a, apart, out));
    EXPECT_EQ(out, before);
}

TEST(AABBUtility, PointInsideIncludesFacesAndCorners)
{
    const struct
    {
        Vector3f point;
        bool inside;
    } cases[] = {
        {Vector3f(0, 0, 0), true},       {Vector3f(1, 0, 0), true},  {Vector3f(-1, 1, -1), true},
        {Vector3f(1.0001f, 0, 0), false}, {Vector3f(0, 0, -1.5f), false}, {Vector3f(kNaN, 0, 0), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPointInsideAABB(kUnitBox, c.point), c.inside) << c.point.x << " " << c.point.y << " " << c.point.z;
}

TEST(AABBUtility, BoxInsideBoxCountsTouchingFacesAsInside)
{
    EXPECT_TRUE(IsAABBInsideAABB(kUnitBox, kUnitBox));
    // Spans 0 to 1 on x and so ends exactly on the outer face; the next box spans 0.1 to 1.1 and
    // sticks out.
    EXPECT_TRUE(IsAABBInsideAABB(AABB(Vector3f(0.5f, 0, 0), Vector3f(0.5f, 1, 1)), kUnitBox));
    EXPECT_FALSE(IsAABBInsideAABB(AABB(Vector3f(0.6f, 0, 0), Vector3f(0.5f, 1, 1)), kUnitBox));
    EXPECT_FALSE(IsAABBInsideAABB(AABB(Vector3f(kNaN, 0, 0), Vector3f::zero), kUnitBox));
}

TEST(AABBUtility, SqrDistanceSumsTheOutsideParts)
{
    EXPECT_EQ(SqrDistancePointAABB(Vector3f(0.5f, -0.5f, 1), kUnitBox), 0.0f);
    // x lies 4 - 1 = 3 outside and y lies 5 - 1 = 4 outside, while z is within the box and adds
    // nothing.
    EXPECT_FLOAT_EQ(SqrDistancePointAABB(Vector3f(4, -5, 0), kUnitBox), 9.0f + 16.0f);
}

TEST(AABBUtility, CornersRunXFastestThenYThenZ)
{
    Vector3f corners[8];
    GetAABBCorners(AABB(Vector3f(10, 20, 30), Vector3f(1, 2, 3)), corners);
    // The corner index works as three bits: bit 0 picks the larger x, bit 1 the larger y, bit 2
    // the larger z. Corner 5 is binary 101, hence (11, 18, 33).
    const Vector3f expected[8] = {{9, 18, 27},  {11, 18, 27}, {9, 22, 27},  {11, 22, 27},
                                  {9, 18, 33},  {11, 18, 33}, {9, 22, 33},  {11, 22, 33}};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(corners[i], expected[i]) << "corner " << i;
}

TEST(AABBUtility, TransformAABBMatchesTheBoxAroundTheTransformedCorners)
{
    const AABB box(Vector3f(1, -2, 0.5f), Vector3f(0.5f, 2, 3));
    // The last two matrices add uneven scale and a mirrored axis, where an extent computed without
    // absolute values could shrink or turn negative.
    const Matrix4x4f matrices[] = {
        Matrix4x4f::identity,
        MakeTRS(Vector3f(3, 4, 5), Vector3f(0, 0, 90), Vector3f::one),
        MakeTRS(Vector3f(-1, 0, 7), Vector3f(30, 45, 60), Vector3f(2, 0.5f, 3)),
        MakeTRS(Vector3f(0, 0, 0), Vector3f(0, 180, 0), Vector3f(-1, 1, 1)),
    };
    for (const Matrix4x4f& matrix : matrices)
    {
        const AABB transformed = TransformAABB(box, matrix);
        const AABB byCorners = TransformAABBByCorners(box, matrix);
        EXPECT_VECTOR3_NEAR(byCorners.m_Center, transformed.m_Center, 1e-4f);
        EXPECT_VECTOR3_NEAR(byCorners.m_Extent, transformed.m_Extent, 1e-4f);
        const MinMaxAABB minMax = TransformMinMaxAABB(MinMaxAABB(box), matrix);
        EXPECT_VECTOR3_NEAR(byCorners.GetMin(), minMax.m_Min, 1e-4f);
        EXPECT_VECTOR3_NEAR(byCorners.GetMax(), minMax.m_Max, 1e-4f);
    }
    // A quarter turn about z swaps the x and y extents.
    const AABB turned = TransformAABB(box, MakeTRS(Vector3f(3, 4, 5), Vector3f(0, 0, 90), Vector3f::one));
    // The turn takes (x, y) to (-y, x), so the centre (1, -2) becomes (2, 1), and adding the
    // position (3, 4) gives (5, 5).
    EXPECT_VECTOR3_NEAR(Vector3f(5, 5, 5.5f), turned.m_Center, 1e-5f);
    EXPECT_VECTOR3_NEAR(Vector3f(2, 0.5f, 3), turned.m_Extent, 1e-5f);
}

TEST(AABBUtility, EmptyOrNaNMinMaxBoxTransformsToTheEmptyBox)
{
    // The zero y scale flattens boxes, yet an empty box must come out empty and not as a flat one.
    const Matrix4x4f matrix = MakeTRS(Vector3f(1, 2, 3), Vector3f(0, 90, 0), Vector3f(1, 0, 1));
    EXPECT_EQ(TransformMinMaxAABB(MinMaxAABB(), matrix), MinMaxAABB());
    // A single NaN coordinate is enough to make the whole result empty.
    EXPECT_EQ(TransformMinMaxAABB(MinMaxAABB(Vector3f(kNaN, 0, 0), Vector3f::one), matrix), MinMaxAABB());
}

TEST(AABBUtility, RotationTransformAndItsInverseRoundTrip)
{
    const AABB box(Vector3f(1, 2, 3), Vector3f(1, 2, 0.5f));
    const Vector3f position(10, -4, 2);
    // EulerToQuaternion takes radians, unlike MakeTRS, which takes degrees.
    const Quaternionf quarterTurnY = EulerToQuaternion(Vector3f(0, 3.14159265f / 2, 0));

    const AABB world = TransformAABBByRotation(box, position, quarterTurnY);
    // A quarter turn about y takes x to -z and z to x.
    EXPECT_VECTOR3_NEAR(Vector3f(13, -2, 1), world.m_Center, 1e-5f);
    EXPECT_VECTOR3_NEAR(Vector3f(0.5f, 2, 1), world.m_Extent, 1e-5f);

    // The round trip gets the same extents back only because a quarter turn maps axes onto axes.
    // At a slanted angle each pass would enlarge the box.
    const AABB back = InverseTransformAABB(world, position, quarterTurnY);
    EXPECT_VECTOR3_NEAR(box.m_Center, back.m_Center, 1e-5f);
    EXPECT_VECTOR3_NEAR(box.m_Extent, back.m_Extent, 1e-5f);
}
} // namespace
