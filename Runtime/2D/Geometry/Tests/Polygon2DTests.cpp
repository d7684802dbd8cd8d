/*
 * Checks the container of 2D point paths: setting and resizing paths, generating shapes, cleaning
 * coordinates, and reading back from serialized data. Most tests fill one polygon in steps and let
 * later calls act on what earlier ones left, so the order of statements matters. Rejected calls
 * are observed through the captured log together with an unchanged path count.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Runtime/2D/Geometry/Polygon2D.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/Tests/SerializationTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
const char kOutOfBounds[] = "Failed setting path. Index is out of bounds.";

Polygon2DPath Path(std::initializer_list<Vector2f> points)
{
    return Polygon2DPath(points, kMemTest);
}
}

TEST(Polygon2D, SetPathMakesPathZeroAndRefusesOtherIndicesOutOfRange)
{
    Polygon2D polygon(kMemTest);
    const Polygon2DPath triangle = Path({{0, 0}, {1, 0}, {0, 1}});
    {
        // The inner scope ends this capture before the calls below, which use a capture of their
        // own.
        LogCapture log(kOutOfBounds);
        polygon.SetPath(1, triangle);
        polygon.SetPath(-1, triangle);
        EXPECT_EQ(log.GetEntries().size(), 2u);
        EXPECT_EQ(log.GetEntries()[0].mode, kLogModeError);
        EXPECT_EQ(polygon.GetPathCount(), 0u);
    }
    polygon.SetPath(0, triangle);
    ASSERT_EQ(polygon.GetPathCount(), 1u);
    EXPECT_EQ(polygon.GetPath(0).size(), 3u);
    EXPECT_EQ(polygon.GetPath(0)[2], Vector2f(0, 1));
    EXPECT_EQ(polygon.GetPath(0).get_memory_label(), kMemTest);

    // A path set from its own points keeps them.
    polygon.SetPath(0, polygon.GetPath(0));
    EXPECT_EQ(polygon.GetPath(0)[1], Vector2f(1, 0));
    LogCapture log(kOutOfBounds);
    // Index 1 equals the path count here and is still refused: SetPath creates a path only for
    // index 0 of an empty polygon and never appends.
    polygon.SetPath(1, triangle);
    EXPECT_TRUE(log.HasMessage(kOutOfBounds));
    EXPECT_EQ(polygon.GetPathCount(), 1u);
}

TEST(Polygon2D, SetPathCountKeepsLeadingPathsAndAddsEmptyOnes)
{
    Polygon2D polygon(kMemTest);
    polygon.SetPathCount(3);
    polygon.SetPath(0, Path({{1, 1}}));
    polygon.SetPath(2, Path({{2, 2}, {3, 3}}));
    // Drops path 2 with its two points. Growing to 4 afterwards must bring back empty paths, which
    // is why the total below is 1.
    polygon.SetPathCount(2);
    ASSERT_EQ(polygon.GetPathCount(), 2u);
    EXPECT_EQ(polygon.GetPath(0)[0], Vector2f(1, 1));
    EXPECT_TRUE(polygon.GetPath(1).empty());
    polygon.SetPathCount(4);
    EXPECT_EQ(polygon.GetPathCount(), 4u);
    EXPECT_TRUE(polygon.GetPath(3).empty());
    EXPECT_EQ(polygon.GetPath(3).get_memory_label(), kMemTest);
    EXPECT_EQ(polygon.GetTotalPointCount(), 1u);

    // The fill path goes into the new slots 4 and 5 only; slot 3 existed already and stays empty.
    polygon.ResizeWithFillPath(6, Path({{5, 5}, {6, 6}}));
    EXPECT_EQ(polygon.GetPath(5).size(), 2u);
    EXPECT_EQ(polygon.GetPath(3).size(), 0u);

    polygon.Clear();
    EXPECT_EQ(polygon.GetPathCount(), 0u);
    // A capacity of 0 shows that the storage is released and not just marked empty.
    EXPECT_EQ(polygon.GetPaths().capacity(), 0u);
}

TEST(Polygon2D, RegularPolygonStartsAboveTheCentreAndRunsCounterClockwise)
{
    Polygon2D polygon(kMemTest);
    polygon.GenerateRegularPolygon(5, Vector2f(1, 1), Vector2f(0, 0));
    ASSERT_EQ(polygon.GetPathCount(), 1u);
    const Polygon2DPath& path = polygon.GetPath(0);
    ASSERT_EQ(path.size(), 5u);
    EXPECT_NEAR(path[0].x, 0.0f, 1e-6f);
    EXPECT_NEAR(path[0].y, 1.0f, 1e-6f);
    // Point i lies at 90 + 72 * i degrees, so point 1 is at 162 degrees: cosine -0.9511, sine
    // 0.3090.
    EXPECT_NEAR(path[1].x, -0.9511f, 1e-4f);
    EXPECT_NEAR(path[1].y, 0.3090f, 1e-4f);

    polygon.GenerateRegularPolygon(4, Vector2f(2, 3), Vector2f(10, 20));
    ASSERT_EQ(polygon.GetPath(0).size(), 4u);
    // The scale applies per axis before the centre is added: the top point is at 20 + 3 = 23, and
    // the next, a quarter turn on, at 10 - 2 = 8.
    EXPECT_NEAR(polygon.GetPath(0)[0].y, 23.0f, 1e-5f);
    EXPECT_NEAR(polygon.GetPath(0)[1].x, 8.0f, 1e-5f);

    polygon.GenerateRegularPolygon(0, Vector2f(1, 1), Vector2f(0, 0));
    // Zero sides still leave one path, an empty one, in place of the previous square.
    ASSERT_EQ(polygon.GetPathCount(), 1u);
    EXPECT_TRUE(polygon.GetPath(0).empty());
}

TEST(Polygon2D, UnitSquareKeepsOnlyPathZero)
{
    Polygon2D polygon(kMemTest);
    polygon.SetUnitSquare();
    ASSERT_EQ(polygon.GetPathCount(), 1u);
    const Polygon2DPath& square = polygon.GetPath(0);
    ASSERT_EQ(square.size(), 4u);
    EXPECT_EQ(square[0], Vector2f(-1, -1));
    EXPECT_EQ(square[1], Vector2f(1, -1));
    EXPECT_EQ(square[2], Vector2f(1, 1));
    EXPECT_EQ(square[3], Vector2f(-1, 1));

    polygon.SetPathCount(3);
    polygon.SetUnitSquare();
    EXPECT_EQ(polygon.GetPathCount(), 1u);
    // The extra paths go, while path 0 keeps its four points and receives the corners again: 4 + 4
    // = 8.
    EXPECT_EQ(polygon.GetPath(0).size(), 8u);
}

TEST(Polygon2D, SanitizeZeroesPointsWithAnInfiniteOrNaNCoordinate)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Polygon2D polygon(kMemTest);
    // One bad coordinate zeroes the whole point, so the 3 beside the NaN is lost as well. The
    // largest finite float is no infinity and must pass unchanged.
    polygon.SetPath(0, Path({{nan, 3}, {2, inf}, {-inf, 1}, {4, 5}, {std::numeric_limits<float>::max(), -0.5f}}));
    polygon.SanitizePoints();
    const Polygon2DPath& path = polygon.GetPath(0);
    EXPECT_EQ(path[0], Vector2f(0, 0));
    EXPECT_EQ(path[1], Vector2f(0, 0));
    EXPECT_EQ(path[2], Vector2f(0, 0));
    EXPECT_EQ(path[3], Vector2f(4, 5));
    EXPECT_EQ(path[4], Vector2f(std::numeric_limits<float>::max(), -0.5f));
}

TEST(Polygon2D, PathsOfThreeAndZeroPointsReadBackInEveryForm)
{
    Polygon2D stored(kMemTest);
    stored.SetPathCount(2);
    stored.SetPath(0, Path({{1, 2}, {3, 4}, {5, 6}}));

    // The triangle takes 4 + 3 * 8 = 28 bytes and the empty path 4 for its count. With 4 for the
    // path count that makes 36.
    const std::vector<uint8_t> bytes = StreamWrite(stored);
    // Path count, then per path its point count and points.
    EXPECT_EQ(bytes.size(), 4u + 4u + 3u * 8u + 4u);

    // A different memory label from the stored polygon, so the label check at the end can tell
    // that paths read in take the label of their target.
    Polygon2D streamed(kMemPhysics2D);
    // Five paths beforehand force the read to shrink the polygon to the two that were stored.
    streamed.SetPathCount(5);
    EXPECT_EQ(StreamRead(bytes, streamed), bytes.size());

    Polygon2D converted(kMemPhysics2D);
    StoredData withTree = Store(stored);
    // The type and member names are part of the stored form, so renaming them changes what data
    // with a type tree looks like.
    EXPECT_STREQ(withTree.tree.Root().TypeName(), "Polygon2D");
    EXPECT_STREQ(withTree.tree.Root().FirstChild().Name(), "m_Paths");
    EXPECT_STREQ(withTree.tree.Root().FirstChild().TypeName(), "vector");
    ConvertRead(withTree, converted);

    for (const Polygon2D* read : {&streamed, &converted})
    {
        ASSERT_EQ(read->GetPathCount(), 2u);
        ASSERT_EQ(read->GetPath(0).size(), 3u);
        EXPECT_EQ(read->GetPath(0)[2], Vector2f(5, 6));
        EXPECT_EQ(read->GetPath(1).size(), 0u);
        EXPECT_EQ(read->GetPath(1).get_memory_label(), kMemPhysics2D);
    }
}
