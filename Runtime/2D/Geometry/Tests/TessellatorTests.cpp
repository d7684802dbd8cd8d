/*
 * Feeds contours to the polygon tessellator and checks the triangles, merged polygons, neighbour
 * lists and boundary loops it returns. A test adds contours, calls Tessellate once, and reads
 * vertices and elements from the same object; that call uses up the contours, so a second run
 * needs them added again. Areas serve as the main measure, since the exact choice of triangles is
 * left open. The later tests compare random input with an independent winding count, starve the
 * allocator, and run contours of thousands of points.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "Runtime/2D/Geometry/Tessellator.h"
#include "Runtime/2D/Geometry/Tests/SignedArea.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Two floats side by side, which lets a contour's array go straight to AddContour with the size of
// this struct as its stride.
struct Point
{
    float x, y;
};
using Contour = std::vector<Point>;

// Owns a tessellator for one test.
class ScopedTessellator
{
public:
    // A null allocator selects the tessellator's defaults; BucketSizesAreClamped passes its own.
    explicit ScopedTessellator(const TessAllocator* allocator = nullptr) : m_Tessellator(Tessellator::Create(allocator)) {}
    ~ScopedTessellator() { Tessellator::Destroy(m_Tessellator); }
    Tessellator* operator->() const { return m_Tessellator; }
    Tessellator* get() const { return m_Tessellator; }

    void Add(const Contour& contour) { m_Tessellator->AddContour(2, contour.data(), sizeof(Point), int(contour.size())); }

private:
    // Owned, and destroyed in the destructor. A copy would destroy the same tessellator twice, so
    // these objects must stay where they are declared.
    Tessellator* m_Tessellator;
};

// The summed area of the output triangles, each counted with its sign.
double TriangleArea(const Tessellator& tess)
{
    // Valid only for kTessPolygons output with a polygon size of 3 and two floats per vertex,
    // because the strides of 3 and 2 are fixed in the index arithmetic.
    const float* v = tess.GetVertices();
    const int* elements = tess.GetElements();
    double area = 0;
    for (int i = 0; i < tess.GetElementCount(); ++i)
    {
        const int* t = elements + 3 * i;
        const double ax = v[2 * t[0]], ay = v[2 * t[0] + 1];
        const double bx = v[2 * t[1]], by = v[2 * t[1] + 1];
        const double cx = v[2 * t[2]], cy = v[2 * t[2] + 1];
        // Half the cross product of two edges: (0, 0), (1, 0), (0, 1) gives +0.5, and the same
        // corners in reverse give -0.5. A flipped triangle thus lowers the sum instead of hiding
        // in it.
        area += ((bx - ax) * (cy - ay) - (cx - ax) * (by - ay)) / 2;
    }
    return area;
}

bool EveryTriangleIsCounterClockwise(const Tessellator& tess)
{
    const float* v = tess.GetVertices();
    for (int i = 0; i < tess.GetElementCount(); ++i)
    {
        const int* t = tess.GetElements() + 3 * i;
        const double cross = (v[2 * t[1]] - v[2 * t[0]]) * (v[2 * t[2] + 1] - v[2 * t[0] + 1]) -
                             (v[2 * t[2]] - v[2 * t[0]]) * (v[2 * t[1] + 1] - v[2 * t[0] + 1]);
        // The small allowance lets slivers with no real area pass despite float rounding. Without
        // any elements the function returns true, so callers that expect output must also check
        // the count or area.
        if (cross < -1e-6)
            return false;
    }
    return true;
}

Contour Square(float x, float y, float size)
{
    // Counter-clockwise with y up, so the square winds +1 around its inside.
    return {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
}

Contour Reversed(Contour contour)
{
    // Flips the winding from +1 to -1 while keeping the shape. The parameter is a copy, so the
    // caller's contour is untouched.
    return Contour(contour.rbegin(), contour.rend());
}

Contour Star(int points, float outer, float inner)
{
    Contour star;
    for (int i = 0; i < 2 * points; ++i)
    {
        // Two vertices per tip: even ones lie on the outer radius and odd ones on the inner, half
        // a tip further on. Star(5, 2, 0.8f) has 10 vertices, 36 degrees apart, counter-clockwise.
        const float angle = 3.14159265f * i / points;
        const float radius = (i % 2) == 0 ? outer : inner;
        star.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    return star;
}

TEST(Tessellator, TriangleGivesThreeVerticesAndOneElement)
{
    ScopedTessellator tess;
    tess.Add({{0, 0}, {1, 0}, {0, 1}});
    ASSERT_EQ(tess->Tessellate(kTessWindingNonZero, kTessPolygons, 3, 2, nullptr), 1);
    EXPECT_EQ(tess->GetVertexCount(), 3);
    ASSERT_EQ(tess->GetElementCount(), 1);
    // Maps each output vertex to the input point it came from. The output order is not promised,
    // hence the sort before comparing.
    std::vector<int> indices(tess->GetVertexIndices(), tess->GetVertexIndices() + 3);
    std::sort(indices.begin(), indices.end());
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 2}));
    EXPECT_DOUBLE_EQ(TriangleArea(*tess.get()), 0.5);
}

TEST(Tessellator, SquareIsOnePaddedPolygonOrTwoTriangles)
{
    ScopedTessellator tess;
    tess.Add(Square(0, 0, 1));
    // Room for 8 corners lets the square stay whole. Each element then takes 8 slots whatever its
    // real size, and the four unused ones hold kTessUndefined.
    ASSERT_EQ(tess->Tessellate(kTessWindingOdd, kTessPolygons, 8, 2, nullptr), 1);
    ASSERT_EQ(tess->GetElementCount(), 1);
    EXPECT_EQ(tess->GetVertexCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_GE(tess->GetElements()[i], 0);
    for (int i = 4; i < 8; ++i)
        EXPECT_EQ(tess->GetElements()[i], kTessUndefined);

    // Adding the square again also shows that the first one is gone: two equal squares would wind
    // 2 around the inside, and the odd rule would keep nothing.
    tess.Add(Square(0, 0, 1));
    ASSERT_EQ(tess->Tessellate(kTessWindingOdd, kTessPolygons, 3, 2, nullptr), 1);
    EXPECT_EQ(tess->GetElementCount(), 2);
    EXPECT_DOUBLE_EQ(TriangleArea(*tess.get()), 1.0);
}

struct AreaCase
{
    const char* name;
    std::vector<Contour> contours;
    int windingRule;
    // Expected signed sum of the triangles, which is positive for all kept regions because the
    // test demands counter-clockwise output.
    double area;
};

TEST(Tessellator, TrianglesCoverWhatTheWindingRuleKeeps)
{
    const Contour star = Star(5, 2, 0.8f);
    const Contour lShape = {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}};
    // The overlapping squares cover 4 + 4 - 1 = 7, and their common unit square winds 2. The odd
    // rule drops it, leaving 6, and the at-least-two rule keeps nothing else. In the ring the
    // reversed inner square brings the winding to 0, so 16 - 4 = 12 remain; run the same way it
    // winds 2 and stays filled under non-zero.
    const AreaCase cases[] = {
        // Two 2x2 squares overlapping in a 1x1 square.
        {"overlap, odd", {Square(0, 0, 2), Square(1, 1, 2)}, kTessWindingOdd, 6},
        {"overlap, non-zero", {Square(0, 0, 2), Square(1, 1, 2)}, kTessWindingNonZero, 7},
        {"overlap, positive", {Square(0, 0, 2), Square(1, 1, 2)}, kTessWindingPositive, 7},
        {"overlap, negative", {Square(0, 0, 2), Square(1, 1, 2)}, kTessWindingNegative, 0},
        {"overlap, at least two", {Square(0, 0, 2), Square(1, 1, 2)}, kTessWindingAbsGeqTwo, 1},
        {"clockwise overlap, negative", {Reversed(Square(0, 0, 2)), Reversed(Square(1, 1, 2))}, kTessWindingNegative, 7},
        {"ring, odd", {Square(0, 0, 4), Reversed(Square(1, 1, 2))}, kTessWindingOdd, 12},
        {"ring, non-zero", {Square(0, 0, 4), Reversed(Square(1, 1, 2))}, kTessWindingNonZero, 12},
        {"same-way ring, non-zero", {Square(0, 0, 4), Square(1, 1, 2)}, kTessWindingNonZero, 16},
        {"L shape", {lShape}, kTessWindingOdd, SignedArea(lShape)},
        {"star", {star}, kTessWindingNonZero, SignedArea(star)},
        {"touching squares", {Square(0, 0, 1), Square(1, 0, 1)}, kTessWindingOdd, 2},
        {"rule 7", {Square(0, 0, 1)}, 7, 0},
    };
    for (const AreaCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScopedTessellator tess;
        for (const Contour& contour : c.contours)
            tess.Add(contour);
        // With the normal given, clockwise contours keep their negative winding.
        const float up[3] = {0, 0, 1};
        ASSERT_EQ(tess->Tessellate(c.windingRule, kTessPolygons, 3, 2, up), 1);
        EXPECT_NEAR(TriangleArea(*tess.get()), c.area, 1e-4);
        EXPECT_TRUE(EveryTriangleIsCounterClockwise(*tess.get()));
        // A sum of zero could also come from triangles without area or from ones that cancel out,
        // so the element count has to be zero too.
        if (c.area == 0)
        {
            EXPECT_EQ(tess->GetElementCount(), 0);
        }
    }
}

TEST(Tessellator, ComputedNormalTurnsClockwiseInputCounterClockwise)
{
    // A computed normal faces the contours' positive side: their windings count as +1.
    ScopedTessellator tess;
    tess.Add(Reversed(Square(0, 0, 2)));
    tess.Add(Reversed(Square(1, 1, 2)));
    ASSERT_EQ(tess->Tessellate(kTessWindingPositive, kTessPolygons, 3, 2, nullptr), 1);
    // Both squares wind -1 as given, yet the positive rule keeps their full union of 7. The
    // absolute value leaves the direction of the output open.
    EXPECT_NEAR(std::fabs(TriangleArea(*tess.get())), 7.0, 1e-6);
    tess.Add(Reversed(Square(0, 0, 2)));
    ASSERT_EQ(tess->Tessellate(kTessWindingNegative, kTessPolygons, 3, 2, nullptr), 1);
    EXPECT_EQ(tess->GetElementCount(), 0);
}

TEST(Tessellator, BowTieAddsOneCrossingVertex)
{
    ScopedTessellator tess;
    tess.Add({{0, 0}, {2, 2}, {2, 0}, {0, 2}});
    // The crossing splits the contour into two lobes of opposite winding, +1 on the left and -1 on
    // the right. Non-zero keeps both; a positive or negative rule would keep one.
    ASSERT_EQ(tess->Tessellate(kTessWindingNonZero, kTessPolygons, 3, 2, nullptr), 1);
    // Four input points plus the crossing at (1, 1). Each lobe is a triangle of area 1, which
    // gives the total of 2.
    EXPECT_EQ(tess->GetVertexCount(), 5);
    EXPECT_EQ(tess->GetElementCount(), 2);
    int crossings = 0;
    for (int i = 0; i < tess->GetVertexCount(); ++i)
    {
        // A vertex made by the tessellator has no input point to name, so its index is
        // kTessUndefined. That is how the crossing is told apart from the four corners.
        if (tess->GetVertexIndices()[i] != kTessUndefined)
            continue;
        ++crossings;
        EXPECT_FLOAT_EQ(tess->GetVertices()[2 * i], 1.0f);
        EXPECT_FLOAT_EQ(tess->GetVertices()[2 * i + 1], 1.0f);
    }
    EXPECT_EQ(crossings, 1);
    EXPECT_NEAR(std::fabs(TriangleArea(*tess.get())), 2.0, 1e-6);
}

TEST(Tessellator, DegenerateInputGivesNoElements)
{
    // Points on a line, one repeated point, too few points, a line that doubles back, and a square
    // cancelled by its own reverse, which leaves a winding of 0.
    const std::vector<Contour> cases[] = {
        {{{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {{{1, 1}, {1, 1}, {1, 1}}},
        {{{0, 0}, {1, 0}}},
        {{{0, 0}, {2, 0}, {1, 0}, {3, 0}}},
        {Square(0, 0, 1), Reversed(Square(0, 0, 1))},
    };
    for (const auto& contours : cases)
    {
        ScopedTessellator tess;
        for (const Contour& contour : contours)
            tess.Add(contour);
        // Input without area is a success with an empty result. The return value 0 is kept for
        // real failures, as the next test shows.
        EXPECT_EQ(tess->Tessellate(kTessWindingNonZero, kTessPolygons, 3, 2, nullptr), 1);
        EXPECT_EQ(tess->GetElementCount(), 0);
    }
}

TEST(Tessellator, NothingToTessellateOrNonFiniteInputFails)
{
    ScopedTessellator tess;
    EXPECT_EQ(tess->Tessellate(kTessWindingOdd, kTessPolygons, 3, 2, nullptr), 0);

    LogCapture log;
    // AddContour returns nothing that is checked here, so the bad coordinate shows up as a failed
    // Tessellate plus a log message.
    tess.Add({{0, 0}, {1, 0}, {0, std::numeric_limits<float>::quiet_NaN()}});
    EXPECT_EQ(tess->Tessellate(kTessWindingOdd, kTessPolygons, 3, 2, nullptr), 0);
    EXPECT_TRUE(log.HasMessage("not a finite number"));
    EXPECT_EQ(tess->GetElementCount(), 0);

    // The next contours start afresh.
    tess.Add({{0, 0}, {1, 0}, {0, 1}});
    EXPECT_EQ(tess->Tessellate(kTessWindingOdd, kTessPolygons, 3, 2, nullptr), 1);
    EXPECT_EQ(tess->GetElementCount(), 1);
    // Input numbering restarts at 0 after the failure. Had the three rejected points still
    // counted, the sum would be 3 + 4 + 5 = 12.
    EXPECT_EQ(tess->GetVertexIndices()[0] + tess->GetVertexIndices()[1] + tess->GetVertexIndices()[2], 0 + 1 + 2);
}

TEST(Tessellator, VertexSizeIsClampedToTwoOrThree)
{
    const float triangle[3][3] = {{0, 0, 7}, {1, 0, 7}, {0, 1, 7}};
    ScopedTessellator tess;
    tess->AddContour(3, triangle, sizeof(triangle[0]), 3);
    // A requested vertex size of 5 becomes 3, so output vertices are three floats apart and z,
    // constant at 7, sits at offset 2.
    ASSERT_EQ(tess->Tessellate(kTessWindingOdd, kTessPolygons, 3, 5, nullptr), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(tess->GetVertices()[3 * i + 2], 7.0f);

    // Size 2 reads x and y only, at a sprite-like stride; vertex size 1 writes two floats.
    struct SpriteVertex
    {
        // Six floats of ballast make the stride 32 bytes. Reading at the wrong stride or taking a
        // third coordinate would pick up the 9 or the zeros behind it.
        float x, y, unused[6];
    } sprite[3] = {{0, 0, {9}}, {4, 0, {9}}, {0, 4, {9}}};
    tess->AddContour(2, sprite, sizeof(SpriteVertex), 3);
    ASSERT_EQ(tess->Tessellate(kTessWindingOdd, kTessPolygons, 3, 1, nullptr), 1);
    // TriangleArea steps two floats per vertex, so the right area, 4 * 4 / 2 = 8, also confirms
    // that size 1 was raised to 2.
    EXPECT_DOUBLE_EQ(std::fabs(TriangleArea(*tess.get())), 8.0);
}

TEST(Tessellator, BucketSizesAreClamped)
{
    // Value-initialised, so the callbacks are null and only bucket sizes are set. Tessellation has
    // to work with such an allocator.
    TessAllocator allocator{};
    allocator.meshEdgeBucketSize = 1;
    allocator.meshVertexBucketSize = 100000;
    allocator.meshFaceBucketSize = 1;
    allocator.dictNodeBucketSize = 100000;
    allocator.regionBucketSize = 1;
    ScopedTessellator tess(&allocator);
    // This size is already limited right after creation. The others are read after a run; together
    // they show a range of 16 to 4096.
    EXPECT_EQ(tess->GetAllocator().regionBucketSize, 16);
    // 80 vertices do not fit in one bucket of 16, so the small pools have to grow during this run.
    tess.Add(Star(40, 5, 2));
    ASSERT_EQ(tess->Tessellate(kTessWindingOdd, kTessPolygons, 3, 2, nullptr), 1);
    EXPECT_EQ(tess->GetAllocator().meshEdgeBucketSize, 16);
    EXPECT_EQ(tess->GetAllocator().meshVertexBucketSize, 4096);
    EXPECT_EQ(tess->GetAllocator().meshFaceBucketSize, 16);
    EXPECT_EQ(tess->GetAllocator().dictNodeBucketSize, 4096);
    EXPECT_NEAR(std::fabs(TriangleArea(*tess.get())), SignedArea(Star(40, 5, 2)), 1e-3);

    ScopedTessellator defaults;
    EXPECT_EQ(defaults->GetAllocator().regionBucketSize, 256);
    EXPECT_EQ(defaults->GetAllocator().meshEdgeBucketSize, 512);
}

TEST(Tessellator, PolygonsMergeIntoConvexPiecesOfAtMostPolySize)
{
    // An L shape cannot be one convex polygon: at least two pieces, none concave.
    const Contour lShape = {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}};
    ScopedTessellator tess;
    tess.Add(lShape);
    ASSERT_EQ(tess->Tessellate(kTessWindingOdd, kTessPolygons, 8, 2, nullptr), 1);
    ASSERT_GE(tess->GetElementCount(), 2);
    // Two rectangles are enough for the L, but the merge may stop at three pieces, so the count is
    // given as a range.
    EXPECT_LE(tess->GetElementCount(), 3);
    const float* v = tess->GetVertices();
    double area = 0;
    for (int p = 0; p < tess->GetElementCount(); ++p)
    {
        // Elements are 8 slots apart even when a polygon has fewer corners; the loop below finds
        // the real count by stopping at the padding.
        const int* polygon = tess->GetElements() + 8 * p;
        int count = 0;
        while (count < 8 && polygon[count] != kTessUndefined)
            ++count;
        ASSERT_GE(count, 3);
        for (int i = 0; i < count; ++i)
        {
            const int a = polygon[i], b = polygon[(i + 1) % count], c = polygon[(i + 2) % count];
            // Positive when the path turns left at b. Testing each run of three corners, wrapped
            // around the end, shows that the polygon has no inward corner.
            const double turn = (v[2 * b] - v[2 * a]) * (v[2 * c + 1] - v[2 * a + 1]) -
                                (v[2 * c] - v[2 * a]) * (v[2 * b + 1] - v[2 * a + 1]);
            // One edge's share of the polygon's area. The sum over all pieces must come to the
            // whole L: 3 * 1 + 1 * 2 = 5.
            area += (double(v[2 * a]) * v[2 * b + 1] - double(v[2 * b]) * v[2 * a + 1]) / 2;
            EXPECT_GE(turn, -1e-6) << "polygon " << p;
        }
    }
    EXPECT_NEAR(std::fabs(area), 5.0, 1e-5);
}

TEST(Tessellator, ConnectedPolygonsNameTheirNeighbours)
{
    ScopedTessellator tess;
    tess.Add(Square(0, 0, 1));
    ASSERT_EQ(tess->Tessellate(kTessWindingOdd, kTessConnectedPolygons, 3, 2, nullptr), 1);
    ASSERT_EQ(tess->GetElementCount(), 2);
    for (int p = 0; p < 2; ++p)
    {
        // Connected elements take twice the polygon size: three vertex indices, then three
        // neighbour indices. Polygon 0 has its neighbours at slots 3 to 5 and polygon 1 at 9 to
        // 11.
        const int* neighbours = tess->GetElements() + 6 * p + 3;
        int inside = 0;
        for (int i = 0; i < 3; ++i)
        {
            if (neighbours[i] != kTessUndefined)
            {
                // With two triangles the neighbour of 0 can only be 1, and the other way round.
                // They share just the diagonal, so each has one neighbour and two open edges.
                EXPECT_EQ(neighbours[i], 1 - p);
                ++inside;
            }
        }
        EXPECT_EQ(inside, 1);
    }
}

TEST(Tessellator, BoundaryContoursOfARing)
{
    ScopedTessellator tess;
    tess.Add(Square(0, 0, 4));
    tess.Add(Reversed(Square(1, 1, 2)));
    ASSERT_EQ(tess->Tessellate(kTessWindingOdd, kTessBoundaryContours, 3, 2, nullptr), 1);
    ASSERT_EQ(tess->GetElementCount(), 2);
    // Here an element is a pair: the first vertex of a loop and its vertex count. The loops follow
    // one another in the vertex array, so the second starts where the first one's count ends.
    const int* elements = tess->GetElements();
    EXPECT_EQ(elements[0], 0);
    EXPECT_EQ(elements[1] + elements[3], 8);
    EXPECT_EQ(elements[2], elements[1]);
    EXPECT_EQ(tess->GetVertexCount(), 8);
    double area = 0;
    for (int c = 0; c < 2; ++c)
    {
        Contour contour;
        for (int i = 0; i < elements[2 * c + 1]; ++i)
        {
            const float* v = tess->GetVertices() + 2 * (elements[2 * c] + i);
            contour.push_back({v[0], v[1]});
        }
        // The loop around the hole runs against the outer one, so the signed areas add up to 16 -
        // 4 = 12 in either overall direction.
        area += SignedArea(contour);
    }
    EXPECT_NEAR(std::fabs(area), 12.0, 1e-6);
}

// Counts the blocks it hands out and fails from a given allocation on.
struct FailingHeap
{
    // Shared by Alloc and Realloc, and lowered even after it reaches zero, so once one request has
    // failed all later ones fail too.
    int allocationsLeft;
    // Blocks handed out and not yet freed. The count stays right as long as Realloc and Free are
    // given blocks that came from Alloc.
    int live = 0;

    static void* Alloc(void* self, uint32_t size)
    {
        auto* heap = static_cast<FailingHeap*>(self);
        if (heap->allocationsLeft-- <= 0)
            return nullptr;
        ++heap->live;
        return std::malloc(size);
    }
    static void* Realloc(void* self, void* pointer, uint32_t size)
    {
        auto* heap = static_cast<FailingHeap*>(self);
        if (heap->allocationsLeft-- <= 0)
            return nullptr;
        // One block replaces another, so live does not change. When the budget is spent, the
        // branch above leaves the old block alone and it remains the caller's to free.
        return std::realloc(pointer, size);
    }
    static void Free(void* self, void* pointer)
    {
        --static_cast<FailingHeap*>(self)->live;
        std::free(pointer);
    }
};

TEST(Tessellator, AllocationFailuresFailCleanly)
{
    bool succeeded = false;
    // Raises the budget by one each round, so every request that a successful run makes gets its
    // turn as the first to fail. The limit of 200 ends the loop if no budget is enough, and the
    // last check then reports it.
    for (int budget = 0; budget < 200 && !succeeded; ++budget)
    {
        FailingHeap heap{budget};
        // Buckets of 16 make the tessellator ask for memory often, which gives more points at
        // which it can fail.
        TessAllocator allocator{&FailingHeap::Alloc, &FailingHeap::Realloc, &FailingHeap::Free, &heap, 16, 16, 16, 16, 16, 0};
        Tessellator* tess = Tessellator::Create(&allocator);
        // Creation itself may run out of budget. The check for live blocks below still applies, so
        // a half-made tessellator must have given back what it took.
        if (tess != nullptr)
        {
            const Contour star = Star(30, 4, 1);
            tess->AddContour(2, star.data(), sizeof(Point), int(star.size()));
            // The square cuts through the star, so vertices are also created during the sweep and
            // requests can fail there, not just while contours are added.
            tess->AddContour(2, Square(-1, -1, 2).data(), sizeof(Point), 4);
            succeeded = tess->Tessellate(kTessWindingOdd, kTessPolygons, 8, 2, nullptr) == 1;
            if (succeeded)
            {
                EXPECT_GT(tess->GetElementCount(), 0);
            }
            Tessellator::Destroy(tess);
        }
        EXPECT_EQ(heap.live, 0) << "budget " << budget;
    }
    EXPECT_TRUE(succeeded);
}

// The winding number of the contours around the point.
int WindingNumber(const std::vector<Contour>& contours, double x, double y)
{
    int winding = 0;
    for (const Contour& contour : contours)
    {
        for (size_t i = 0; i < contour.size(); ++i)
        {
            const Point& a = contour[i];
            const Point& b = contour[(i + 1) % contour.size()];
            const double side = (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y);
            // Counts the edges that cross a ray to the right of the point. Including the lower end
            // and leaving out the upper makes a vertex at exactly this height count once, and
            // horizontal edges never count. For (0.5, 0.5) in a unit square only the right edge
            // qualifies, giving 1; reversed it gives -1.
            if (a.y <= y && b.y > y && side > 0)
                ++winding;
            else if (a.y > y && b.y <= y && side < 0)
                --winding;
        }
    }
    return winding;
}

bool NearAContour(const std::vector<Contour>& contours, double x, double y)
{
    for (const Contour& contour : contours)
    {
        for (size_t i = 0; i < contour.size(); ++i)
        {
            const Point& a = contour[i];
            const Point& b = contour[(i + 1) % contour.size()];
            const double dx = b.x - a.x, dy = b.y - a.y;
            const double length2 = dx * dx + dy * dy;
            // Position of the nearest point on the edge, held between its two ends. Random
            // contours can repeat a point, and such an edge of zero length would divide by zero,
            // so its first end is used.
            const double along = length2 > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / length2, 0.0, 1.0) : 0;
            if (std::hypot(a.x + along * dx - x, a.y + along * dy - y) < 1e-3)
                return true;
        }
    }
    return false;
}

// States the rules apart from the tessellator, so the two can be compared. The default branch
// stands for the at-least-two rule, so callers should pass only the five known rules.
bool RuleKeeps(int rule, int n)
{
    switch (rule)
    {
        // The bit test also works for negative windings, where n % 2 would give -1 instead of 1.
        case kTessWindingOdd: return (n & 1) != 0;
        case kTessWindingNonZero: return n != 0;
        case kTessWindingPositive: return n > 0;
        case kTessWindingNegative: return n < 0;
        default: return n >= 2 || n <= -2;
    }
}

// How many output triangles hold the point (-1 when it lies too close to a triangle's edge to tell).
int TrianglesHolding(const Tessellator& tess, double x, double y)
{
    const float* v = tess.GetVertices();
    int holding = 0;
    for (int i = 0; i < tess.GetElementCount(); ++i)
    {
        const int* t = tess.GetElements() + 3 * i;
        double sides[3];
        for (int k = 0; k < 3; ++k)
        {
            const float* a = v + 2 * t[k];
            const float* b = v + 2 * t[(k + 1) % 3];
            const double length = std::hypot(b[0] - a[0], b[1] - a[1]);
            // Dividing by the edge length turns the cross product into a signed distance from the
            // edge's line, so kNear means the same for long and short edges. A zero-length edge
            // counts as distance 0.
            sides[k] = length > 0 ? ((b[0] - a[0]) * (y - a[1]) - (x - a[0]) * (b[1] - a[1])) / length : 0;
        }
        constexpr double kNear = 1e-3;
        // Accepts triangles of either direction: the point is inside when all three distances
        // share a sign, give or take kNear.
        const bool ccw = sides[0] > -kNear && sides[1] > -kNear && sides[2] > -kNear;
        const bool cw = sides[0] < kNear && sides[1] < kNear && sides[2] < kNear;
        // Has to come before the nearness check. A point far outside can still lie on the extended
        // line of an edge, and without this exit it would be reported as undecided.
        if (!ccw && !cw)
            continue;
        if (std::fabs(sides[0]) < kNear || std::fabs(sides[1]) < kNear || std::fabs(sides[2]) < kNear)
            return -1;
        ++holding;
    }
    return holding;
}

TEST(Tessellator, RandomSelfCrossingContoursAreCoveredExactlyOnceWhereTheRuleKeeps)
{
    uint32_t state = 7;
    auto next = [&state](int range) {
        // A fixed seed and plain 32-bit wrap-around give the same contours on each run, so a
        // reported trial can be repeated.
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short cycles, so the lowest eight are
        // dropped. The result lies between 0 and range - 1.
        return int((state >> 8) % uint32_t(range));
    };
    for (int trial = 0; trial < 200; ++trial)
    {
        std::vector<Contour> contours(1 + trial % 2);
        for (Contour& contour : contours)
        {
            // Three to ten points, with coordinates from 0 to 10 in steps of 0.5. Those are exact
            // in float, and the coarse grid makes repeated points and overlapping edges likely.
            const int count = 3 + next(8);
            for (int i = 0; i < count; ++i)
                contour.push_back({float(next(21)) * 0.5f, float(next(21)) * 0.5f});
        }
        // Cycles through the five rules while the contour count alternates between one and two. As
        // 5 is odd, each rule meets both counts within ten trials.
        const int rule = trial % 5;
        ScopedTessellator tess;
        for (const Contour& contour : contours)
            tess.Add(contour);
        // Without a given normal the tessellator could turn the input over, and the signs would no
        // longer match those of WindingNumber.
        const float up[3] = {0, 0, 1};
        ASSERT_EQ(tess->Tessellate(rule, kTessPolygons, 3, 2, up), 1) << "trial " << trial;
        // Sample points off the half-unit grid of the vertices.
        for (double y = 0.13; y < 10.5; y += 0.37)
        {
            for (double x = 0.11; x < 10.5; x += 0.41)
            {
                const int holding = TrianglesHolding(*tess.get(), x, y);
                // Skips samples too close to an output edge or an input contour, where rounding
                // could put them on either side.
                if (holding < 0 || NearAContour(contours, x, y))
                    continue;
                // Expects exactly 1 or 0, so overlapping triangles, which would hold the point
                // twice, fail just as gaps do.
                ASSERT_EQ(holding, RuleKeeps(rule, WindingNumber(contours, x, y)) ? 1 : 0)
                    << "trial " << trial << " at " << x << ", " << y;
            }
        }
    }
}

TEST(Tessellator, LargeContoursKeepTheirArea)
{
    // A 20,000-point circle with a wavy edge, and a 4,000-point star whose
    // every other point is pulled in: its sweep splits and joins long loops at
    // every vertex, so it finishes with the mesh's loops tracked.
    Contour wavy;
    Contour jagged;
    for (int i = 0; i < 20000; ++i)
    {
        const double angle = 2 * 3.14159265358979 * i / 20000;
        // Fifty waves around the circle, with the radius between 97 and 103.
        const double radius = 100 + 3 * std::sin(angle * 50);
        wavy.push_back({float(radius * std::cos(angle)), float(radius * std::sin(angle))});
    }
    for (int i = 0; i < 4000; ++i)
    {
        const double angle = 2 * 3.14159265358979 * i / 4000;
        const double radius = (i & 1) != 0 ? 4 : 10;
        jagged.push_back({float(radius * std::cos(angle)), float(radius * std::sin(angle))});
    }
    for (const Contour* contour : {&wavy, &jagged})
    {
        ScopedTessellator tess;
        tess.Add(*contour);
        ASSERT_EQ(tess->Tessellate(kTessWindingNonZero, kTessPolygons, 3, 2, nullptr), 1);
        // A simple polygon of n vertices without holes splits into n - 2 triangles, here 19,998
        // and 3,998. Any other number would mean that vertices were added or lost.
        EXPECT_EQ(tess->GetElementCount(), int(contour->size()) - 2);
        EXPECT_TRUE(EveryTriangleIsCounterClockwise(*tess.get()));
        // The tolerance is relative because the areas differ so much: about 31,430 for the wavy
        // circle and 126 for the star.
        EXPECT_NEAR(TriangleArea(*tess.get()), SignedArea(*contour), 1e-3 * SignedArea(*contour));
    }
}
} // namespace
