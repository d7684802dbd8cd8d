// The 2D containment, distance and direction tests, edges counting as outside.
#include <gtest/gtest.h>

#include "Game/Presentation/GeometryUtil.h"

namespace geometry_test
{
namespace
{
using FenraEngine::Vector2;
using Game::GeometryUtil;

TEST(GeometryUtilTest, BoxesSquaresAndDistancesAreStrict)
{
    // The first two numbers are half extents, followed by the centre and the point. Here 11.9 lies
    // 1.9 from the centre at 10, less than 2, while 12 lies exactly 2 away and fails.
    EXPECT_TRUE(GeometryUtil::PointInBox(2, 1, 10, 0, 11.9f, 0.9f));
    EXPECT_FALSE(GeometryUtil::PointInBox(2, 1, 10, 0, 12, 0)) << "on the edge";
    EXPECT_FALSE(GeometryUtil::PointInSquare(0, 0, 0, 0, 0)) << "a square of size 0 holds nothing";
    EXPECT_TRUE(GeometryUtil::PointInSquare(1, 0, 0, -0.5f, 0.5f));
    EXPECT_TRUE(GeometryUtil::WithinDistance(2, Vector2(0, 0), Vector2(1, 1)));
    EXPECT_FALSE(GeometryUtil::WithinDistance(2, Vector2(0, 0), Vector2(2, 0))) << "at the radius";
    EXPECT_FALSE(GeometryUtil::WithinDistance(0, Vector2(3, 3), Vector2(3, 3))) << "radius 0, even for one point";
    EXPECT_TRUE(GeometryUtil::IsLess(1, 2));
    EXPECT_FALSE(GeometryUtil::IsLess(2, 2));
}

TEST(GeometryUtilTest, DirectionsTurnCounterClockwiseFromStraightDown)
{
    // Straight down is 0, right 90 and left 270, so every angle is positive and none comes out as
    // -90.
    const struct
    {
        Vector2 to;
        float degrees;
    } cases[] = {{{0, -1}, 0}, {{1, 0}, 90}, {{-1, 0}, 270}, {{1, -1}, 45}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.degrees);
        EXPECT_NEAR(GeometryUtil::GetDirectionAngle({0, 0, 0}, {c.to.x, c.to.y, 0}), c.degrees, 1e-3f);
    }
    // The target is 3 to the right, at 90 degrees: nearer than 5 and between 80 and 100. The two
    // calls below each break one condition, first the angle bound, then the radius.
    EXPECT_TRUE(GeometryUtil::WithinDistanceAndAngle(5, 80, 100, Vector2(0, 0), Vector2(3, 0)));
    EXPECT_FALSE(GeometryUtil::WithinDistanceAndAngle(5, 90, 100, Vector2(0, 0), Vector2(3, 0))) << "on the bound";
    EXPECT_FALSE(GeometryUtil::WithinDistanceAndAngle(2, 80, 100, Vector2(0, 0), Vector2(3, 0))) << "too far";
}
}
}
