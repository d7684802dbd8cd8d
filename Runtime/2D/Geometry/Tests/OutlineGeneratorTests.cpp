/*
 * Runs small images drawn as text through the outline generator and checks the paths, bounds and
 * triangles that come out. An image becomes RGBA bytes, a wrapper feeds them to the generator
 * once, and each test then reads the finished paths. Tests of corner extraction, simplification
 * and index limits skip the image and build paths from hand-made points. Signed area ties the
 * checks together: an outer path counts positive and a hole negative, so one sum shows both
 * direction and coverage.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/2D/Geometry/OutlineGenerator.h"
#include "Runtime/2D/Geometry/Tests/SignedArea.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// An RGBA image from rows of text, row 0 first: '#' opaque, anything else transparent.
struct OutlineImage
{
    // Needs at least one row, and rows of equal length: the width comes from row 0 alone, while
    // the pixels are appended from whatever each row holds.
    explicit OutlineImage(const std::vector<std::string>& rows) : width(int(rows[0].size())), height(int(rows.size()))
    {
        for (const std::string& row : rows)
        {
            for (char c : row)
            {
                const uint8_t alpha = c == '#' ? 255 : 0;
                // Four bytes per pixel with no padding between rows. The colour is white
                // throughout, so alpha alone tells a set pixel from an unset one.
                pixels.insert(pixels.end(), {255, 255, 255, alpha});
            }
        }
    }
    std::vector<uint8_t> pixels;
    int width;
    int height;
};

// A solid square of side size with a transparent square hole of side hole in its middle.
OutlineImage Framed(int size, int hole)
{
    std::vector<std::string> rows(size, std::string(size, '#'));
    // Size minus hole should be even for the hole to sit centred. Framed(8, 4) starts at 2 and
    // clears rows and columns 2 to 5; Framed(7, 3) also starts at 2 and clears 2 to 4.
    const int from = (size - hole) / 2;
    for (int y = from; y < from + hole; ++y)
        for (int x = from; x < from + hole; ++x)
            rows[y][x] = '.';
    return OutlineImage(rows);
}

// The generation happens in the constructor, so the image can be a temporary that dies at the end
// of the declaration; tests afterwards read only what the generator holds.
struct Generated
{
    OutlineGenerator generator{kMemTest};

    // The defaults detect holes, do not dilate, and push corners out by one unit. Tests that
    // compare exact pixel edges pass an offset of 0 to switch that push off.
    Generated(const OutlineImage& image, bool detectHoles = true, int extrude = 0, int mode = 1, float tolerance = 0.0f,
              float offset = 1.0f)
    {
        generator.Generate(image.pixels.data(), image.width, image.height, 0, detectHoles, extrude, mode, tolerance, offset);
    }
};

// Drops the normals, so that whole paths can be compared with a plain list of coordinates,
// including their order and starting point.
std::vector<Vector2f> Positions(const OutlinePointList& points)
{
    std::vector<Vector2f> positions;
    for (const OutlinePoint& point : points)
        positions.emplace_back(point.x, point.y);
    return positions;
}

// The reverse of Positions: only x and y are filled in, and the other members of each point keep
// their defaults.
OutlinePointList Points(const std::vector<Vector2f>& positions)
{
    OutlinePointList points(kMemTest);
    for (const Vector2f& position : positions)
    {
        OutlinePoint point;
        point.x = position.x;
        point.y = position.y;
        points.push_back(point);
    }
    return points;
}

// A regular polygon of n points around (50, 50), counter-clockwise unless clockwise.
std::vector<Vector2f> RegularPolygon(int n, bool clockwise)
{
    std::vector<Vector2f> points;
    for (int i = 0; i < n; ++i)
    {
        // Negating the angle reverses the direction but keeps the first point at (90, 50). With n
        // = 4 the second point is (50, 90), or (50, 10) when clockwise. Coordinates stay within 10
        // to 90, inside the 100 x 100 image that MadePath declares.
        const double angle = (clockwise ? -1 : 1) * 2 * M_PI * i / n;
        points.emplace_back(float(50 + 40 * std::cos(angle)), float(50 + 40 * std::sin(angle)));
    }
    return points;
}

OutlinePath MadePath(const std::vector<Vector2f>& positions, int32_t sign)
{
    OutlinePath path(kMemTest);
    // The area is passed without its sign, since the direction travels separately in the sign
    // argument. A clockwise polygon has a negative signed area, hence the fabs.
    path.Build(Points(positions), 100, 100, sign, float(std::fabs(SignedArea(positions))), 0.0f);
    return path;
}
}

TEST(OutlineGenerator, TooSmallBlobsGiveNoPathAndLeaveOutputsAlone)
{
    // Dilation stays inside the image, so in a 1 x 1 image an extrusion of 5 has nowhere to grow
    // and the result must match that of 0.
    for (int extrude : {0, 5})
    {
        Generated single(OutlineImage({"#"}), true, extrude);
        EXPECT_EQ(single.generator.GetPathCount(), 0u) << extrude;
    }
    Generated lonePixel(OutlineImage({"...", ".#.", "..."}));
    EXPECT_EQ(lonePixel.generator.GetPathCount(), 0u);

    // Recognisable values go in first, so that a write on the failing path shows up: the width
    // must still read 3 after GetBounds returns false.
    Rectf bounds(1, 2, 3, 4);
    EXPECT_FALSE(lonePixel.generator.GetBounds(bounds));
    EXPECT_EQ(bounds.width, 3.0f);
    // One sentinel element per array. A size still at 1 shows that tessellating without paths
    // neither clears nor appends, unlike a refused mesh, which empties both arrays.
    dynamic_array<Vector2f> vertices(1, Vector2f(7, 7), kMemTest);
    dynamic_array<uint16_t> indices(1, uint16_t(9), kMemTest);
    lonePixel.generator.Tessellate(vertices, indices, true);
    EXPECT_EQ(vertices.size(), 1u);
    EXPECT_EQ(indices.size(), 1u);
}

TEST(OutlineGenerator, BlockOfFourTracesItsCornersPushedOutAndClipped)
{
    Generated block(OutlineImage({"##", "##"}));
    ASSERT_EQ(block.generator.GetPathCount(), 1u);
    const OutlinePath& path = block.generator.GetPaths()[0];
    EXPECT_EQ(path.sign, OutlinePath::kOuterSign);
    EXPECT_EQ(path.area, 4.0f);
    // Corners moved one unit along their diagonal normals, before clipping and rounding.
    const std::vector<Vector2f> base = Positions(path.basePoints);
    ASSERT_EQ(base.size(), 4u);
    // One unit along a diagonal is sqrt(0.5), about 0.707, on each axis, so corner (2, 0) moves to
    // about (2.707, -0.707).
    const float d = std::sqrt(0.5f);
    const Vector2f expectedBase[] = {{2 + d, -d}, {2 + d, 2 + d}, {-d, 2 + d}, {-d, -d}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(base[i].x, expectedBase[i].x, 1e-5f) << i;
        EXPECT_NEAR(base[i].y, expectedBase[i].y, 1e-5f) << i;
    }
    // Clipping to the 2 x 2 image brings the corners back to whole pixels. The order is still
    // counter-clockwise but begins two corners later than the base points, and this comparison
    // pins that start too.
    EXPECT_EQ(Positions(path.points), (std::vector<Vector2f>{{0, 2}, {0, 0}, {2, 0}, {2, 2}}));
    Rectf bounds;
    ASSERT_TRUE(block.generator.GetBounds(bounds));
    EXPECT_EQ(bounds.x, 0.0f);
    EXPECT_EQ(bounds.y, 0.0f);
    EXPECT_EQ(bounds.width, 2.0f);
    EXPECT_EQ(bounds.height, 2.0f);
}

TEST(OutlineGenerator, CornerExtractionKeepsTheTurnsOfTheTracedStaircase)
{
    // The eight boundary vertices of a 2 x 2 block as traced, from (0, 0) counter-clockwise.
    const std::vector<Vector2f> traced = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
    OutlinePath path(kMemTest);
    path.Build(Points(traced), 2, 2, OutlinePath::kOuterSign, 4.0f, 0.0f);
    // The four edge midpoints go because the direction does not change there. The list starts at
    // (2, 0), the first turn met after the starting vertex, and (0, 0) closes it as the last.
    EXPECT_EQ(Positions(path.points), (std::vector<Vector2f>{{2, 0}, {2, 2}, {0, 2}, {0, 0}}));
    // At (2, 0) the path arrives heading right and leaves heading up. The outward normals of those
    // edges are (0, -1) and (1, 0), and their normalised sum is (0.707, -0.707).
    EXPECT_NEAR(path.points[0].normalX, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(path.points[0].normalY, -std::sqrt(0.5f), 1e-6f);
}

TEST(OutlineGenerator, HolesNeedTheirOwnAreaAndRunClockwise)
{
    // A 3 x 3 hole leaves a 2 x 2 block of vertices, too small for a path.
    Generated small(Framed(7, 3));
    EXPECT_EQ(small.generator.GetPathCount(), 1u);

    // Without an offset: the hole runs through the unset vertices, one unit inside the pixels.
    Generated framed(Framed(8, 4), true, 0, 1, 0.0f, 0.0f);
    ASSERT_EQ(framed.generator.GetPathCount(), 2u);
    const OutlinePath& outer = framed.generator.GetPaths()[0];
    const OutlinePath& hole = framed.generator.GetPaths()[1];
    EXPECT_EQ(outer.sign, OutlinePath::kOuterSign);
    EXPECT_GT(SignedArea(Positions(outer.points)), 0.0);
    EXPECT_EQ(hole.sign, OutlinePath::kHoleSign);
    EXPECT_EQ(hole.area, 4.0f);
    // The area member is positive for holes as well; only the signed area of the points reveals
    // the clockwise direction.
    EXPECT_EQ(SignedArea(Positions(hole.points)), -4.0);
    // The cleared pixels span 2 to 6. One unit inside on each side leaves 3 to 5, a 2 x 2 square,
    // which is where the area of 4 comes from.
    EXPECT_EQ(hole.minX, 3.0f);
    EXPECT_EQ(hole.maxX, 5.0f);

    Generated withoutHoles(Framed(8, 4), false);
    EXPECT_EQ(withoutHoles.generator.GetPathCount(), 1u);
    // An automatic tolerance drops holes under a quarter of the image.
    Generated automatic(Framed(8, 4), true, 0, 1, -1.0f);
    // The image covers 64 units, so the limit is 16, and the hole's traced area of 4 falls below
    // it.
    EXPECT_EQ(automatic.generator.GetPathCount(), 1u);
}

TEST(OutlineGenerator, BlobsArePathsInTheOrderOfTheirFirstVertex)
{
    Generated apart(OutlineImage({"....##", "....##", "......", "##....", "##...."}), true, 0, 1, 0.0f, 0.0f);
    ASSERT_EQ(apart.generator.GetPathCount(), 2u);
    // Rows are scanned before columns: the top right blob comes first because it starts in row 0,
    // although the other one lies further left.
    EXPECT_EQ(apart.generator.GetPaths()[0].minY, 0.0f);
    EXPECT_EQ(apart.generator.GetPaths()[0].minX, 4.0f);
    EXPECT_EQ(apart.generator.GetPaths()[1].minX, 0.0f);

    // Blobs sharing a pixel corner are one path.
    Generated touching(OutlineImage({"##..", "##..", "..##", "..##"}), true, 0, 1, 0.0f, 0.0f);
    ASSERT_EQ(touching.generator.GetPathCount(), 1u);
    // Both diagonal crossings add half a pixel.
    EXPECT_EQ(touching.generator.GetPaths()[0].area, 9.0f);
}

TEST(OutlineGenerator, DilationGrowsADiamondInsideTheImage)
{
    // One pixel grows into a plus of five; the trace cuts its inner corners
    // diagonally, each adding half a pixel.
    Generated plus(OutlineImage({".....", ".....", "..#..", ".....", "....."}), true, 1);
    ASSERT_EQ(plus.generator.GetPathCount(), 1u);
    EXPECT_EQ(plus.generator.GetPaths()[0].area, 7.0f);
    Generated wider(OutlineImage({".......", ".......", ".......", "...#...", ".......", ".......", "......."}), true, 2);
    ASSERT_EQ(wider.generator.GetPathCount(), 1u);
    // Two dilation steps give rows of 1, 3, 5, 3 and 1 pixels, 13 in all. Each of the four slanted
    // sides has two inner corners, so eight halves are added.
    EXPECT_EQ(wider.generator.GetPaths()[0].area, 13.0f + 8 * 0.5f);
}

TEST(OutlineGenerator, SimplificationMeetsItsPointBudget)
{
    struct Case
    {
        int mode;
        int pointCount;
        float tolerance;
        size_t expected;
    };
    // Mode 1 ends one below its target (at least 5); the farthest-point mode keeps at least 4.
    const Case cases[] = {
        {1, 16, 0.0f, 15}, {1, 16, 0.5f, 7}, {1, 16, 1.0f, 4}, {1, 4, 1.0f, 4},
        {0, 16, 0.5f, 8}, {0, 16, 1.0f, 4}, {0, 4, 1.0f, 4}, {0, 16, -1.0f, 16},
    };
    // The table fits a target of pointCount * (1 - tolerance). For 16 points at 0.5 that is 8: the
    // farthest-point mode stops there and mode 1 ends at 7. At 1.0 the lower limits take over, and
    // both modes end at 4. A negative tolerance leaves the farthest-point mode with all 16 points.
    for (const Case& c : cases)
    {
        // A clockwise hole: mode 1 removes its points without moving neighbours and never clips it.
        OutlinePath path = MadePath(RegularPolygon(c.pointCount, true), OutlinePath::kHoleSign);
        path.Simplify(c.mode, c.tolerance);
        EXPECT_EQ(path.points.size(), c.expected) << c.mode << " " << c.pointCount << " " << c.tolerance;
        // Simplification writes to points only. The base points keep the full set of corners.
        EXPECT_EQ(path.basePoints.size(), size_t(c.pointCount));
    }
}

TEST(OutlineGenerator, CostDrivenSimplificationOfAnOutlineStaysInsideItsBounds)
{
    std::vector<std::string> rows(40, std::string(40, '.'));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if ((x - 19.5) * (x - 19.5) + (y - 19.5) * (y - 19.5) < 15 * 15)
                rows[y][x] = '#';
    // The disc fills columns and rows 5 to 34, so growing it by one pixel still leaves a margin of
    // four to the image border.
    Generated disc(OutlineImage(rows), true, 1, 1, 0.5f);
    ASSERT_EQ(disc.generator.GetPathCount(), 1u);
    const OutlinePath& path = disc.generator.GetPaths()[0];
    EXPECT_LT(path.points.size(), path.basePoints.size());
    EXPECT_GE(path.points.size(), 4u);
    // Clipped to the bounds, then rounded to whole pixels.
    for (const OutlinePoint& point : path.points)
    {
        EXPECT_EQ(point.x, std::floor(point.x));
        // Rounding to a whole pixel moves a clipped coordinate by at most half a unit, which is
        // the slack allowed here and below.
        EXPECT_GE(point.x, path.minX - 0.5f);
        EXPECT_LE(point.x, path.maxX + 0.5f);
        EXPECT_GE(point.y, path.minY - 0.5f);
        EXPECT_LE(point.y, path.maxY + 0.5f);
    }
    // The simplified disc keeps most of its area.
    EXPECT_GT(SignedArea(Positions(path.points)), 0.8 * M_PI * 15 * 15);
}

TEST(OutlineGenerator, OutlinePathsDropCollinearPoints)
{
    OutlineGenerator generator(kMemTest);
    // Paths can be placed in the generator without generating from an image. The reference taken
    // next stays valid only while no further path is added.
    generator.GetPaths().emplace_back(kMemTest);
    OutlinePath& given = generator.GetPaths()[0];
    given.points = Points({{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 1}});
    given.SetImageSize(1, 1);
    EXPECT_EQ(given.maxX, 1.0f);
    EXPECT_EQ(given.minY, 0.0f);
    // (1, 0) and (0, 1) lie on straight edges and are left out. The result starts at the first
    // given point, and the stored path keeps all six, as the next check shows.
    EXPECT_EQ(Positions(generator.GetOutlinePath(0).points), (std::vector<Vector2f>{{0, 0}, {2, 0}, {2, 2}, {0, 2}}));
    EXPECT_EQ(given.points.size(), 6u);
}

TEST(OutlineGenerator, TessellationSharesCloseCornersAndCoversTheOutline)
{
    Generated framed(Framed(8, 4));
    dynamic_array<Vector2f> vertices(kMemTest);
    dynamic_array<uint16_t> indices(kMemTest);
    framed.generator.Tessellate(vertices, indices, true);
    ASSERT_EQ(indices.size() % 3, 0u);
    ASSERT_FALSE(indices.empty());
    // Compares each pair of vertices once. Two vertices count as the same when both coordinates
    // agree within 1e-5, so one pair that close means a corner was not shared.
    for (size_t i = 0; i < vertices.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE(std::fabs(vertices[i].x - vertices[j].x) <= 1e-5f && std::fabs(vertices[i].y - vertices[j].y) <= 1e-5f);
    double area = 0;
    for (size_t i = 0; i < indices.size(); i += 3)
    {
        const Vector2f a = vertices[indices[i]], b = vertices[indices[i + 1]], c = vertices[indices[i + 2]];
        // The absolute value makes the sum independent of the triangles' direction. Overlapping
        // triangles therefore add up instead of cancelling.
        area += std::fabs(double(b.x - a.x) * (c.y - a.y) - double(c.x - a.x) * (b.y - a.y)) / 2;
    }
    const double outer = SignedArea(Positions(framed.generator.GetPaths()[0].points));
    const double hole = SignedArea(Positions(framed.generator.GetPaths()[1].points));
    // The hole's area is negative, so adding it subtracts the hole from the outer square.
    EXPECT_NEAR(area, outer + hole, 1e-3);
}

TEST(OutlineGenerator, MeshesBeyondSixteenBitIndicesAreRefused)
{
    // A comb of 70000 teeth has more distinct vertices than 16-bit indices reach.
    OutlineGenerator generator(kMemTest);
    generator.GetPaths().emplace_back(kMemTest);
    OutlinePath& comb = generator.GetPaths()[0];
    // A 16-bit index reaches 65536 vertices at most; the comb has 70000 + 1 zigzag points plus 2
    // at the bottom, 70003 in all.
    const int teeth = 70000;
    comb.points.push_back(OutlinePoint{0, -10});
    comb.points.push_back(OutlinePoint{float(teeth), -10});
    // Runs from right to left so that the outline closes counter-clockwise after the bottom edge.
    // Heights alternate between 5 and 0, which leaves no three neighbouring points on one line
    // that could be dropped.
    for (int i = teeth; i >= 0; --i)
        comb.points.push_back(OutlinePoint{float(i), float(i % 2 ? 5 : 0)});
    comb.SetImageSize(teeth, 10);

    // Both arrays start non-empty, so finding them empty shows that the refusal clears the output
    // instead of leaving old data behind.
    dynamic_array<Vector2f> vertices(1, Vector2f(1, 1), kMemTest);
    dynamic_array<uint16_t> indices(1, uint16_t(1), kMemTest);
    LogCapture log("16-bit");
    generator.Tessellate(vertices, indices, false);
    EXPECT_TRUE(indices.empty());
    EXPECT_TRUE(vertices.empty());
    EXPECT_EQ(log.GetEntries().size(), 1u);
}
