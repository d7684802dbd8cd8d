/*
 * Checks that collider paths scaled to integers can be united and scaled back, with two
 * overlapping squares merging into one outline.
 */
#include <gtest/gtest.h>

#include "Modules/Physics2D/Public/ColliderPaths2D.h"

namespace
{
dynamic_array<Vector2f> Square(float x0, float y0, float size)
{
    return dynamic_array<Vector2f>(
        {Vector2f(x0, y0), Vector2f(x0 + size, y0), Vector2f(x0 + size, y0 + size), Vector2f(x0, y0 + size)},
        kMemTest);
}

TEST(ColliderPaths2D, OverlappingSquaresUniteIntoOneOutline)
{
    PointPaths2D paths(kMemTest);
    paths.push_back(Square(0.0f, 0.0f, 2.0f));
    paths.push_back(Square(1.0f, 0.0f, 2.0f));
    // An empty path keeps its slot among the integer paths, so indices still match, and adds
    // nothing to the union.
    paths.push_back(dynamic_array<Vector2f>(kMemTest));
    Matrix4x4f identity;
    identity.SetIdentity();
    IntegerPaths2D integers(kMemTest);
    PathsToIntegerPaths(paths, integers, identity, Vector2f(0.5f, 0.0f));
    ASSERT_EQ(integers.size(), 3u);
    EXPECT_TRUE(integers[2].empty());
    // The corner (2, 0) moves by the 0.5 offset to x = 2.5, and one unit is 10000000 integer
    // steps.
    EXPECT_EQ(integers[0][1].first, 25000000);

    IntegerPaths2D united(kMemTest);
    UnionIntegerPaths(integers, united);
    PointPaths2D back(kMemTest);
    IntegerPathsToPaths(united, back, kIntegerPathInverseScale);
    ASSERT_EQ(back.size(), 1u);
    ASSERT_EQ(back[0].size(), 4u);
    float minX = 100.0f, maxX = -100.0f;
    for (const Vector2f& point : back[0])
    {
        minX = std::min(minX, point.x);
        maxX = std::max(maxX, point.x);
    }
    // The squares cover x from 0 to 2 and from 1 to 3, which the offset shifts to 0.5 to 3.5.
    EXPECT_FLOAT_EQ(minX, 0.5f);
    EXPECT_FLOAT_EQ(maxX, 3.5f);
}
}
