// The strip generator's vertex tables in line space (identity matrices,
// TransformXY, curve value 1), its counts and its fast approximations.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Graphics/Mesh/LineRenderer/LineStrip.h"

namespace
{
// An absolute tolerance, meant for coordinates of a few units as these tests use.
constexpr float kTolerance = 1e-5f;

struct Strip
{
    std::vector<LineVertex> vertices;
};

// Lines in the xy plane with this alignment are widened within that plane, so no camera is
// involved and the expected corners can be worked out by hand.
LineParameters XYParameters(float widthMultiplier = 1.0f)
{
    LineParameters parameters(kMemTempAlloc);
    parameters.alignment = kLineTransformXY;
    parameters.widthMultiplier = widthMultiplier;
    return parameters;
}

// n is the position count (plus one when closed, as the scheduler passes it).
std::vector<LineVertex> Build(const LineParameters& parameters, const std::vector<Vector3f>& positions, bool closed)
{
    const int n = int(positions.size()) + (closed ? 1 : 0);
    // The estimate takes the real number of positions and the closed flag, while the builder takes
    // n with the closing point counted in. For a closed square that is 4 here and 5 there.
    const int expected = EstimateLineVertexCount(int(positions.size()), closed, parameters);
    // One spare vertex shows a write past the estimate.
    std::vector<LineVertex> vertices(size_t(expected) + 1);
    // The pattern reads as a float of about -4.3e8, so a vertex that the builder leaves out fails
    // any position check.
    std::memset(vertices.data(), 0xCD, vertices.size() * sizeof(LineVertex));
    uint8_t* cursor = reinterpret_cast<uint8_t*>(vertices.data());
    // The builder moves the cursor past what it has written. In a closed line n is one more than
    // the array holds, so the closing point has to come from the first position and not from index
    // n - 1.
    BuildLineStrip(cursor, parameters, Matrix4x4f::identity, Matrix4x4f::identity, positions.data(), n, closed);
    EXPECT_EQ(cursor, reinterpret_cast<uint8_t*>(vertices.data() + expected));
    // Drops the spare vertex, so the size that callers check is the estimate itself.
    vertices.resize(size_t(expected));
    return vertices;
}

// Checks the place in the plane and the coordinate across the line. The u coordinate depends on
// the texture mode and is checked by the tests themselves.
void ExpectAt(const LineVertex& vertex, float x, float y, float v)
{
    EXPECT_NEAR(vertex.position.x, x, kTolerance);
    EXPECT_NEAR(vertex.position.y, y, kTolerance);
    EXPECT_NEAR(vertex.v, v, kTolerance);
}
} // namespace

TEST(LineStrip, ATwoPointStripHasFourVerticesAcrossItsNormalWithUByMode)
{
    LineParameters parameters = XYParameters();
    const std::vector<Vector3f> points = {{0, 0, 0}, {2, 0, 0}};
    const std::vector<LineVertex> strip = Build(parameters, points, false);
    ASSERT_EQ(strip.size(), 4u);
    // For a line along +x the normal N is (0, 1). Each point writes the -N side first with v 1,
    // then the +N side with v 0, half a width away.
    ExpectAt(strip[0], 0, -0.5f, 1);
    ExpectAt(strip[1], 0, 0.5f, 0);
    ExpectAt(strip[2], 2, -0.5f, 1);
    ExpectAt(strip[3], 2, 0.5f, 0);
    EXPECT_NEAR(strip[0].u, 0, kTolerance);
    EXPECT_NEAR(strip[2].u, 1, kTolerance);
    EXPECT_EQ(strip[0].color.GetUInt32(), 0xFFFFFFFFu);

    parameters.textureMode = kLineTileByDistance;
    const std::vector<LineVertex> tiled = Build(parameters, points, false);
    EXPECT_NEAR(tiled[1].u, 0, kTolerance);
    // Tiling counts distance and not a share of the whole, so the end of a line of length 2 has u
    // 2.
    EXPECT_NEAR(tiled[3].u, 2, kTolerance);
}

TEST(LineStrip, OneCapVertexAddsAHalfCircleAtEachEnd)
{
    LineParameters parameters = XYParameters();
    parameters.numCapVertices = 1;
    const std::vector<LineVertex> strip = Build(parameters, {{0, 0, 0}, {2, 0, 0}}, false);
    // One cap vertex gives three rim points, each paired with the centre: 6 vertices at each end,
    // plus 4 for the segment.
    ASSERT_EQ(strip.size(), 16u);
    // Start cap: rim, centre, rim, centre, ...
    const float startRim[3][3] = {{0, 0.5f, 0}, {-0.5f, 0, 0.5f}, {0, -0.5f, 1}};
    for (int j = 0; j < 3; ++j)
    {
        ExpectAt(strip[2 * j], startRim[j][0], startRim[j][1], startRim[j][2]);
        ExpectAt(strip[2 * j + 1], 0, 0, 0.5f);
    }
    // The segment's own vertices follow the start cap, at 6 to 9, in the same order as without
    // caps.
    ExpectAt(strip[6], 0, -0.5f, 1);
    ExpectAt(strip[8], 2, -0.5f, 1);
    // End cap: centre first, then the rim from +N around to -N.
    const float endRim[3][3] = {{2, 0.5f, 0}, {2.5f, 0, 0.5f}, {2, -0.5f, 1}};
    for (int j = 0; j < 3; ++j)
    {
        // The end cap begins at 10, with the centre on the even places and the rim on the odd
        // ones, the reverse of the start cap.
        ExpectAt(strip[10 + 2 * j], 2, 0, 0.5f);
        ExpectAt(strip[11 + 2 * j], endRim[j][0], endRim[j][1], endRim[j][2]);
    }
}

TEST(LineStrip, TextureCoordinatesFollowEachLayout)
{
    struct Case
    {
        int mode;
        float u[3];
    };
    // The segments are 1 and 2 long, so the middle point tells the layouts apart: 1/3 by share of
    // length, 1 by distance and 0.5 by even steps. Distance and repeat agree there and part at the
    // last point, with 3 against 2.
    const Case cases[] = {{kLineStretchWhole, {0, 1.0f / 3.0f, 1}},
                          {kLineTileByDistance, {0, 1, 3}},
                          {kLineEvenPerSegment, {0, 0.5f, 1}},
                          {kLineRepeatEachSegment, {0, 1, 2}}};
    for (const Case& c : cases)
    {
        LineParameters parameters = XYParameters();
        parameters.textureMode = c.mode;
        const std::vector<LineVertex> strip = Build(parameters, {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}}, false);
        ASSERT_EQ(strip.size(), 6u);
        for (int k = 0; k < 3; ++k)
        {
            // Both edges of a point carry the same u.
            EXPECT_NEAR(strip[2 * k].u, c.u[k], kTolerance) << "mode " << c.mode << " point " << k;
            EXPECT_NEAR(strip[2 * k + 1].u, c.u[k], kTolerance) << "mode " << c.mode << " point " << k;
        }
    }
}

TEST(LineStrip, AClosedSquareRepeatsItsFirstPointWithTheEndsOfColourAndWidth)
{
    const std::vector<Vector3f> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    struct Case
    {
        int mode;
        float u[5];
    };
    // Four equal sides make the share of length and the even steps agree, each side adding 0.25.
    // The closing point goes on to the end value and does not fall back to 0.
    const Case cases[] = {{kLineStretchWhole, {0, 0.25f, 0.5f, 0.75f, 1}},
                          {kLineEvenPerSegment, {0, 0.25f, 0.5f, 0.75f, 1}},
                          {kLineRepeatEachSegment, {0, 1, 2, 3, 4}}};
    for (const Case& c : cases)
    {
        LineParameters parameters = XYParameters(0.1f);
        parameters.textureMode = c.mode;
        // Black to white, and width 1 to 3 (times 0.1) along the line.
        const GradientColorKey colors[2] = {{ColorRGBAf(0, 0, 0, 1), 0}, {ColorRGBAf(1, 1, 1, 1), 1}};
        const GradientAlphaKey alphas[2] = {{1, 0}, {1, 1}};
        parameters.colorGradient.SetKeys(colors, 2, alphas, 2);
        const Keyframe keys[2] = {Keyframe(0, 1), Keyframe(1, 3)};
        parameters.widthCurve.Assign(keys, keys + 2);
        const std::vector<LineVertex> strip = Build(parameters, square, true);
        // Four corners and the closing point, two vertices each.
        ASSERT_EQ(strip.size(), 10u);
        for (int k = 0; k < 5; ++k)
            EXPECT_NEAR(strip[2 * k].u, c.u[k], kTolerance) << "mode " << c.mode << " point " << k;
        EXPECT_EQ(strip[0].color.r, 0);
        // The closing point lies on the first one but takes the end of the gradient, so white
        // meets black there.
        EXPECT_EQ(strip[9].color.r, 255);
        // The first and the closing point straddle the first corner, 0.1 and 0.3 wide.
        const auto width = [](const LineVertex& a, const LineVertex& b) {
            // Measured between the two edges, which at a corner need not equal the plain width.
            // Comparing the ratio of the two pairs, 3 to 1, leaves out any lengthening that the
            // corner causes.
            return std::hypot(a.position.x - b.position.x, a.position.y - b.position.y);
        };
        // Coordinates that add up to zero mean that the two vertices mirror each other about the
        // first corner at the origin.
        EXPECT_NEAR(strip[8].position.x + strip[9].position.x, 0, kTolerance);
        EXPECT_NEAR(strip[8].position.y + strip[9].position.y, 0, kTolerance);
        EXPECT_NEAR(width(strip[8], strip[9]), 3.0f * width(strip[0], strip[1]), 1e-4f);
    }
}

TEST(LineStrip, ARoundCornerTurnsTheOuterEdgeAroundTheInnerCorner)
{
    LineParameters parameters = XYParameters(0.2f);
    parameters.numCornerVertices = 2;
    const std::vector<LineVertex> strip = Build(parameters, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, false);
    // The two ends give 2 vertices each, and the corner with 2 corner vertices gives 3 pairs.
    ASSERT_EQ(strip.size(), 10u);
    // The inner corner is (0.9, 0.1), and the outer edge turns around it at the full width of 0.2.
    // Halfway, at 45 degrees, that is 0.9 + 0.1414 = 1.0414 and 0.1 - 0.1414 = -0.0414.
    const float outer[3][2] = {{0.9f, -0.1f}, {1.0414214f, -0.0414214f}, {1.1f, 0.1f}};
    for (int k = 0; k < 3; ++k)
    {
        // The outer vertex is written first (v 1), the inner corner second.
        ExpectAt(strip[2 + 2 * k], outer[k][0], outer[k][1], 1);
        ExpectAt(strip[3 + 2 * k], 0.9f, 0.1f, 0);
    }
}

TEST(LineStrip, CoincidentPointsTakeANeighbouringDirection)
{
    LineParameters parameters = XYParameters();
    // The first segment has no length: both ends take the second one's normal.
    const std::vector<LineVertex> strip = Build(parameters, {{0, 0, 0}, {0, 0, 0}, {0, 2, 0}}, false);
    ASSERT_EQ(strip.size(), 6u);
    // The usable segment runs up along y, where N is (-1, 0), so the -N side written first lies at
    // x 0.5.
    ExpectAt(strip[0], 0.5f, 0, 1);
    ExpectAt(strip[1], -0.5f, 0, 0);
    // No usable segment at all: along x, widened along y.
    const std::vector<LineVertex> still = Build(parameters, {{1, 1, 0}, {1, 1, 0}}, false);
    // In this fallback the first vertex, with v 1, is the upper one, whereas an ordinary line
    // along +x starts with the lower one.
    ExpectAt(still[0], 1, 1.5f, 1);
    ExpectAt(still[1], 1, 0.5f, 0);
    // Normalizing a segment of length zero would divide by zero and spread NaN into the positions.
    for (const LineVertex& vertex : still)
        EXPECT_TRUE(std::isfinite(vertex.position.x) && std::isfinite(vertex.position.y));
    // Over more points than one group of four: a repeated last point has no
    // next segment and keeps the direction of the one before it, up along y.
    const LineParameters narrow = XYParameters(0.1f);
    const std::vector<LineVertex> bent =
        Build(narrow, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {3, 0, 0}, {3, 1, 0}, {3, 2, 0}, {3, 3, 0}, {3, 3, 0}},
              false);
    ASSERT_EQ(bent.size(), 18u);
    ExpectAt(bent[0], 0, -0.05f, 1);
    ExpectAt(bent[1], 0, 0.05f, 0);
    // The last point takes the upward direction: -N is +x, half of 0.1 away from x 3.
    ExpectAt(bent[16], 3.05f, 3, 1);
    ExpectAt(bent[17], 2.95f, 3, 0);
}

TEST(LineStrip, ALineDoublingBackOnItselfStaysFinite)
{
    // Exact and nearly exact reversals: opposite normals meet in the smoothing,
    // the miters and the corner turns.
    const std::vector<Vector3f> hairpins = {
        {0, 0, -5}, {1, 0, -5}, {0, 0, -5}, {1, 0.001f, -5}, {0.2f, 0, -5}, {0.2f, 3, -5}, {0.2f, 0, -5}};
    // Runs both alignments, each with sharp and with round corners, since a reversal can break
    // down in either way of joining segments. The points lie at z -5, in front of an identity
    // camera that looks down -z.
    for (const int facing : {kLineTransformXY, kLineFaceCamera})
        for (const int corners : {0, 2})
        {
            LineParameters parameters(kMemTempAlloc);
            parameters.alignment = facing;
            parameters.numCornerVertices = corners;
            parameters.numCapVertices = 2;
            for (const LineVertex& vertex : Build(parameters, hairpins, false))
                EXPECT_TRUE(std::isfinite(vertex.position.x) && std::isfinite(vertex.position.y) &&
                            std::isfinite(vertex.position.z))
                    << "facing " << facing << ", " << corners << " corner vertices";
        }
}

TEST(LineStrip, EveryStripWritesExactlyItsEstimate)
{
    struct Case
    {
        int points;
        bool closed;
        int corners;
        int caps;
        int facing;
        bool lit;
    };
    // The cases mix open and closed, lit and unlit lines. The closed line of two points runs there
    // and back, so its corner is a full reversal, and the last case uses 90 for both round counts,
    // the highest that the component's check allows.
    const Case cases[] = {{4, false, 2, 3, kLineTransformXY, false}, {4, true, 2, 3, kLineTransformXY, false},
                          {2, false, 0, 0, kLineFaceCamera, false},  {3, false, 0, 1, kLineFaceCamera, true},
                          {7, true, 5, 0, kLineFaceCamera, true},    {2, true, 1, 0, kLineTransformXY, false},
                          {9, false, 90, 90, kLineFaceCamera, false}};
    for (const Case& c : cases)
    {
        LineParameters parameters(kMemTempAlloc);
        parameters.numCornerVertices = c.corners;
        parameters.numCapVertices = c.caps;
        parameters.alignment = c.facing;
        parameters.generateLightingData = c.lit;
        std::vector<Vector3f> positions;
        // The heights repeat 0, 1, 2, so the line has real corners, and z -5 keeps it in front of
        // the camera.
        for (int i = 0; i < c.points; ++i)
            positions.emplace_back(float(i), float((i * 7) % 3), -5.0f);
        const int n = c.points + (c.closed ? 1 : 0);
        const int expected = EstimateLineVertexCount(c.points, c.closed, parameters);
        const size_t stride = c.lit ? sizeof(LitLineVertex) : sizeof(LineVertex);
        // Holds exactly the estimated bytes with no spare vertex: the estimate is what a caller
        // reserves, so a strip that writes more would run into its neighbour.
        std::vector<uint8_t> memory(stride * size_t(expected));
        uint8_t* cursor = memory.data();
        BuildLineStrip(cursor, parameters, Matrix4x4f::identity, Matrix4x4f::identity, positions.data(), n, c.closed);
        // Compared in bytes, which also catches a strip written with the wrong one of the two
        // vertex sizes.
        EXPECT_EQ(size_t(cursor - memory.data()), stride * size_t(expected)) << c.points << " points";
    }
}

TEST(LineStrip, VertexCountsOfOpenAndClosedLines)
{
    struct Case
    {
        int positions;
        bool closed;
        int corners;
        int caps;
        int count;
    };
    // First case: two ends of 2, two corners of 3 pairs and two caps of 5 pairs, 4 + 12 + 20 = 36.
    // Closed, all four points are corners and the closing adds one pair: 4 * 6 + 2 = 26. The last
    // is 3 * 2 + 2 * 6 = 18.
    const Case cases[] = {{4, false, 2, 3, 36}, {4, true, 2, 0, 26}, {2, false, 0, 0, 4}, {3, false, 0, 1, 18}};
    for (const Case& c : cases)
    {
        LineParameters parameters(kMemTempAlloc);
        parameters.numCornerVertices = c.corners;
        parameters.numCapVertices = c.caps;
        EXPECT_EQ(EstimateLineVertexCount(c.positions, c.closed, parameters), c.count);
    }
}

TEST(LineStrip, LitVerticesCarryTheFrameZAxisAsNormalAndTheLineDirectionAsTangent)
{
    LineParameters parameters = XYParameters();
    // Switches the builder to the larger vertex, so the memory handed over has to be an array of
    // that type.
    parameters.generateLightingData = true;
    const Vector3f points[2] = {{0, 0, 0}, {2, 0, 0}};
    LitLineVertex strip[4];
    uint8_t* cursor = reinterpret_cast<uint8_t*>(strip);
    BuildLineStrip(cursor, parameters, Matrix4x4f::identity, Matrix4x4f::identity, points, 2, false);
    ASSERT_EQ(cursor, reinterpret_cast<uint8_t*>(strip + 4));
    EXPECT_NEAR(strip[0].position.y, -0.5f, kTolerance);
    // With identity matrices the frame's z axis is the world's, which makes the normal (0, 0, 1).
    EXPECT_EQ(strip[0].normal.z, 1.0f);
    // N = (0, 1): the tangent (N.y, -N.x, 0) runs along +x.
    EXPECT_NEAR(strip[0].tangent[0], 1, kTolerance);
    EXPECT_NEAR(strip[0].tangent[1], 0, kTolerance);
    EXPECT_EQ(strip[0].tangent[3], 1.0f);
}

TEST(LineStrip, FastApproximationsStayCloseToTheLibrary)
{
    // The range goes past pi on both sides and stops just short of a full turn, so angles that
    // need folding back are covered as well.
    for (float a = -6.0f; a <= 6.0f; a += 0.05f)
    {
        float s, c;
        LineSinCos(a, s, c);
        EXPECT_NEAR(s, std::sin(a), 2e-5f) << a;
        EXPECT_NEAR(c, std::cos(a), 2e-5f) << a;
        // The different factors keep x and y from lying on one circle, so the arctangent is tried
        // with points at changing distances from the origin.
        const float y = std::sin(a * 1.3f);
        const float x = std::cos(a * 0.7f);
        EXPECT_NEAR(LineAtan2(y, x), std::atan2(y, x), 2e-5f) << a;
    }
    EXPECT_NEAR(LineReciprocalSqrt(2.0f), 1.0f / std::sqrt(2.0f), 1e-6f);
}
