#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Modules/Physics2D/Public/ColliderTiling2D.h"
#include "Modules/Physics2D/Solver/Shapes.h"
#include "Modules/Physics2D/Tests/Physics2DTestSupport.h"
#include "Runtime/2D/Geometry/Polygon2D.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// A sprite of the size with the border (left, bottom, right, top) drawn at newSize, pivot in the centre.
SpriteTilingProperties Tiling(const Vector2f& spriteSize, const Vector4f& border, const Vector2f& newSize, int drawMode,
                            bool adaptive = false)
{
    SpriteTilingProperties property;
    property.border = border;
    property.pivot = Vector2f(0.5f, 0.5f);
    property.oldSize = spriteSize;
    property.newSize = newSize;
    property.drawMode = drawMode;
    property.adaptiveTiling = adaptive;
    property.adaptiveTilingThreshold = 0.5f;
    return property;
}

Polygon2D Rectangle(float x0, float y0, float x1, float y1)
{
    Polygon2D polygon;
    const Vector2f points[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    polygon.SetPath(0, points, 4);
    return polygon;
}

Polygon2D TilePaths(const SpriteTilingProperties& property, const Polygon2D& source, int minPoints = 3)
{
    Polygon2D output;
    JobWaitHandle handle;
    TileColliderPaths(handle, property, minPoints, source, output, 0.0025f);
    WaitForJob(handle);
    return output;
}

Polygon2D TileBox(const SpriteTilingProperties& property, const Vector2f& minCorner, const Vector2f& maxCorner)
{
    Polygon2D output;
    JobWaitHandle handle;
    TileColliderBox(handle, property, minCorner, maxCorner, output, 0.0025f);
    WaitForJob(handle);
    return output;
}

bool Near(const Vector2f& a, const Vector2f& b)
{
    return std::fabs(a.x - b.x) <= 1e-5f && std::fabs(a.y - b.y) <= 1e-5f;
}

// The same points in the same cyclic order (tiled pieces start at the source path's last point).
void ExpectPath(const Polygon2DPath& path, const std::vector<Vector2f>& expected, const char* what)
{
    ASSERT_EQ(path.size(), expected.size()) << what;
    size_t start = 0;
    while (start < path.size() && !Near(path[start], expected[0]))
        ++start;
    ASSERT_LT(start, path.size()) << what << ": no point near (" << expected[0].x << ", " << expected[0].y << ")";
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const Vector2f& point = path[(start + i) % path.size()];
        EXPECT_TRUE(Near(point, expected[i])) << what << " point " << i << ": (" << point.x << ", " << point.y << ")";
    }
}

const Vector4f kNoBorder(0.0f, 0.0f, 0.0f, 0.0f);
const Vector4f kUnitBorder(1.0f, 1.0f, 1.0f, 1.0f);

TEST(ColliderTiling2D, SlicedPathsScaleAboutTheirSliceAndTiledOnesRepeatCutAtTheLastTile)
{
    // Sliced: a square inside the centre region grows with the centre slice (1 x 1 to 3 x 2).
    const Polygon2D centre = TilePaths(Tiling({3, 3}, kUnitBorder, {5, 4}, 1), Rectangle(-0.25f, -0.25f, 0.25f, 0.25f));
    ASSERT_EQ(centre.GetPathCount(), 1u);
    ExpectPath(centre.GetPath(0), {{-0.75f, -0.5f}, {0.75f, -0.5f}, {0.75f, 0.5f}, {-0.75f, 0.5f}}, "sliced centre");

    // Tiled continuously, 2.5 tiles on one worker or more: two whole copies, and a third cut at half a
    // tile with its corners on the cut line.
    CreateJobSystem();
    const Polygon2D tiled = TilePaths(Tiling({1, 1}, kNoBorder, {2.5f, 1}, 2), Rectangle(-0.4f, -0.4f, 0.4f, 0.4f));
    DestroyJobSystem();
    ASSERT_EQ(tiled.GetPathCount(), 3u);
    ExpectPath(tiled.GetPath(0), {{-1.15f, -0.4f}, {-0.35f, -0.4f}, {-0.35f, 0.4f}, {-1.15f, 0.4f}}, "first tile");
    ExpectPath(tiled.GetPath(1), {{-0.15f, -0.4f}, {0.65f, -0.4f}, {0.65f, 0.4f}, {-0.15f, 0.4f}}, "second tile");
    ExpectPath(tiled.GetPath(2), {{0.85f, -0.4f}, {1.25f, -0.4f}, {1.25f, 0.4f}, {0.85f, 0.4f}}, "half tile");
}

TEST(ColliderTiling2D, PathsCrossingSliceLinesArePiecedPerRegion)
{
    // Drawn at the sprite's own size, a square over the whole sprite comes back as one piece per region,
    // each ending on the slice lines.
    const Polygon2D pieces = TilePaths(Tiling({3, 3}, kUnitBorder, {3, 3}, 1), Rectangle(-1.4f, -1.4f, 1.4f, 1.4f));
    ASSERT_EQ(pieces.GetPathCount(), 9u);
    for (size_t i = 0; i < pieces.GetPathCount(); ++i)
    {
        Vector2f low(INFINITY, INFINITY), high(-INFINITY, -INFINITY);
        for (const Vector2f& p : pieces.GetPath(i))
        {
            low = Vector2f(std::min(low.x, p.x), std::min(low.y, p.y));
            high = Vector2f(std::max(high.x, p.x), std::max(high.y, p.y));
        }
        const float column = float(i % 3), row = float(i / 3);
        // Columns run over [-1.4, -0.5], [-0.5, 0.5], [0.5, 1.4].
        EXPECT_NEAR(low.x, column == 0 ? -1.4f : column == 1 ? -0.5f : 0.5f, 1e-5f) << i;
        EXPECT_NEAR(high.x, column == 0 ? -0.5f : column == 1 ? 0.5f : 1.4f, 1e-5f) << i;
        EXPECT_NEAR(low.y, row == 0 ? -1.4f : row == 1 ? -0.5f : 0.5f, 1e-5f) << i;
        EXPECT_NEAR(high.y, row == 0 ? -0.5f : row == 1 ? 0.5f : 1.4f, 1e-5f) << i;
    }

    // A piece of two points is dropped below three points; a layout of too many tiles is refused.
    Polygon2D line;
    const Vector2f points[2] = {{-0.2f, 0.0f}, {0.2f, 0.1f}};
    line.SetPath(0, points, 2);
    EXPECT_EQ(TilePaths(Tiling({1, 1}, kNoBorder, {3, 1}, 2), line).GetPathCount(), 0u);
    EXPECT_EQ(TilePaths(Tiling({1, 1}, kNoBorder, {3, 1}, 2), line, 2).GetPathCount(), 3u);
    LogCapture log("Cannot tile the collider");
    EXPECT_EQ(TilePaths(Tiling({1, 1}, kNoBorder, {1e6f, 1e6f}, 2), Rectangle(-0.4f, -0.4f, 0.4f, 0.4f)).GetPathCount(),
              0u);
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].logType, kLogTypeError);
}

TEST(ColliderTiling2D, BoxesBecomeOneRectanglePerRepeatedTile)
{
    // Over the whole sprite: one rectangle between the placed corners.
    const Polygon2D whole = TileBox(Tiling({3, 3}, kUnitBorder, {5, 4}, 1), {-1.5f, -1.5f}, {1.5f, 1.5f});
    ASSERT_EQ(whole.GetPathCount(), 1u);
    ExpectPath(whole.GetPath(0), {{-2.5f, -2}, {-2.5f, 2}, {2.5f, 2}, {2.5f, -2}}, "whole sprite");

    // Ending three quarters into a middle column tiled three times: one rectangle per tile column,
    // each ending at the box's placed right edge in its tile.
    const Polygon2D partial = TileBox(Tiling({3, 1}, Vector4f(1, 0, 1, 0), {5, 1}, 2), {-1.5f, -0.5f}, {0.25f, 0.5f});
    ASSERT_EQ(partial.GetPathCount(), 3u);
    ExpectPath(partial.GetPath(0), {{-2.5f, -0.5f}, {-2.5f, 0.5f}, {-0.75f, 0.5f}, {-0.75f, -0.5f}}, "first column");
    ExpectPath(partial.GetPath(1), {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.25f, 0.5f}, {0.25f, -0.5f}}, "second column");
    ExpectPath(partial.GetPath(2), {{0.5f, -0.5f}, {0.5f, 0.5f}, {1.25f, 0.5f}, {1.25f, -0.5f}}, "third column");

    // Wholly below a sprite without a bottom border, a box has no slice to follow.
    EXPECT_EQ(TileBox(Tiling({1, 1}, kNoBorder, {1, 3}, 2), {-0.2f, -0.9f}, {0.2f, -0.7f}).GetPathCount(), 0u);
}

class ColliderTiling2DSceneTest : public testing::Test, public Physics2DSceneFixture
{
protected:
    // The x extent of each fixture's polygon, sorted.
    std::vector<std::pair<float, float>> FixtureSpans(const Collider2D& collider)
    {
        std::vector<std::pair<float, float>> spans;
        for (const b2Fixture2D* fixture : collider.GetFixtures())
        {
            const auto& polygon = static_cast<const b2PolygonShape&>(*fixture->GetShape());
            float low = INFINITY, high = -INFINITY;
            for (int i = 0; i < polygon.m_Count; ++i)
            {
                low = std::min(low, polygon.m_Vertices[i].x);
                high = std::max(high, polygon.m_Vertices[i].x);
            }
            spans.emplace_back(low, high);
        }
        std::sort(spans.begin(), spans.end());
        return spans;
    }
};

TEST_F(ColliderTiling2DSceneTest, AutoTilingCollidersLayTheirShapesWhereTheTilesLie)
{
    GameObject& boxObject = Make(Vector3f(0.0f, 0.0f, 0.0f));
    BoxCollider2D& box = Add<BoxCollider2D>(boxObject);
    box.m_AutoTiling = true;
    box.m_TilingProperty = Tiling({1, 1}, kNoBorder, {3, 1}, 2);
    boxObject.Activate();
    // A box over the whole tile: the three tiles touch, so one rectangle covers them.
    const auto boxSpans = FixtureSpans(box);
    ASSERT_EQ(boxSpans.size(), 1u);
    EXPECT_NEAR(boxSpans[0].first, -1.5f, 1e-5f);
    EXPECT_NEAR(boxSpans[0].second, 1.5f, 1e-5f);

    GameObject& polygonObject = Make(Vector3f(0.0f, 0.0f, 0.0f));
    PolygonCollider2D& polygon = Add<PolygonCollider2D>(polygonObject);
    polygon.GetPoints() = Rectangle(-0.4f, -0.4f, 0.4f, 0.4f);
    polygon.m_AutoTiling = true;
    polygon.m_TilingProperty = Tiling({1, 1}, kNoBorder, {3, 1}, 2);
    polygonObject.Activate();
    // Three squares with gaps between them.
    const auto polygonSpans = FixtureSpans(polygon);
    ASSERT_EQ(polygonSpans.size(), 3u);
    const float starts[3] = {-1.4f, -0.4f, 0.6f};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(polygonSpans[i].first, starts[i], 1e-4f) << i;
        EXPECT_NEAR(polygonSpans[i].second, starts[i] + 0.8f, 1e-4f) << i;
    }
}
} // namespace
