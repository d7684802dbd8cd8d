// What the canvas's jobs decide from render items alone: which items overlap
// and break a batch, the depths and order of the sort, the batches and draws
// built from the sorted items, the colour of their vertices, and the stream
// layout and grid size they use.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <tuple>
#include <vector>

#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/UI/CanvasBatchBuilder.h"
#include "Runtime/UI/CanvasGeometryJobs.h"
#include "Runtime/UI/RectTransformUtility.h"

namespace
{
using namespace UI;

// A flat item over the rectangle, of a material and texture.
UIRenderItem Item(float x0, float y0, float x1, float y1, int32_t material, int32_t texture = 1)
{
    // The geometry goes through a UIInstruction so that UpdateCanvasBounds derives the canvas
    // bounds, the overlap vectors and the flat flag together; setting canvasBounds alone would
    // leave overlapA and overlapB out of step with it. The 4 vertices and 6 indices are what the
    // draw ranges below count in: two such items make 8 vertices and 12 indices.
    UIInstruction instruction;
    instruction.localBounds = MinMaxAABB(Vector3f(x0, y0, 0), Vector3f(x1, y1, 0));
    instruction.UpdateCanvasBounds();
    UIRenderItem item;
    item.canvasBounds = instruction.canvasBounds;
    item.overlapA = instruction.overlapA;
    item.overlapB = instruction.overlapB;
    item.flat = instruction.flat;
    item.materialID = material;
    item.textureID = texture;
    item.subMesh.vertexCount = 4;
    item.subMesh.indexCount = 6;
    item.drawn = 1;
    return item;
}

std::vector<int32_t> Depths(std::vector<UIRenderItem> items, int bucket = 100)
{
    // The list is taken by value, so numbering it here leaves the caller's items as they were. The
    // position in the list is the sequence, which means a test states the hierarchy order by the
    // order of its items.
    for (size_t i = 0; i < items.size(); ++i)
        items[i].sequenceIndex = int32_t(i);
    std::vector<int32_t> depths(items.size());
    // The depths go into a buffer the caller has already sized to one entry per item. The bucket
    // is the edge length of a grid cell in canvas units, so with the default of 100 an item from x
    // 140 to 160 lies in the second cell.
    ComputeRenderItemDepths(items.data(), int(items.size()), bucket, depths.data());
    return depths;
}

TEST(CanvasBatchingTest, OverlapIsStrictAndBreakReasonsFollowTheirOrder)
{
    const UIRenderItem a = Item(0, 0, 10, 10, 1);
    EXPECT_TRUE(RenderItemsOverlap(a, Item(5, 5, 15, 15, 1)));
    EXPECT_FALSE(RenderItemsOverlap(a, Item(10, 0, 20, 10, 1))) << "touching edges do not overlap";

    // This item and the nested one also differ from a in material, yet the table expects 1 and 2
    // for them instead of 4: the first reason in the order of the checks is returned, not a
    // combination of bits.
    UIRenderItem notFlat = Item(0, 0, 10, 10, 2);
    notFlat.flat = 0;
    UIRenderItem nested = Item(0, 0, 10, 10, 2);
    nested.nestedCanvas = 1;
    UIRenderItem clipped = Item(0, 0, 10, 10, 1);
    clipped.clipEnabled = 1;
    UIRenderItem alphaOnly = Item(0, 0, 10, 10, 1);
    alphaOnly.alphaOnly = 1;
    // Both copies clip and differ in the rectangle alone, which isolates reason 64. The item after
    // them has another rectangle but never enables clipping, and it has to give 0.
    UIRenderItem clipA = clipped, clipB = clipped;
    clipB.clipRect = Vector4f(0, 0, 5, 5);
    UIRenderItem unclippedOtherRect = Item(0, 0, 10, 10, 1);
    unclippedOtherRect.clipRect = Vector4f(1, 2, 3, 4);
    // The members are references, and the braces bind the temporaries made in the rows directly to
    // them, so those items live as long as the table does.
    const struct
    {
        const char* what;
        const UIRenderItem& placed;
        const UIRenderItem& item;
        int reason;
    } cases[] = {
        {"itself", a, a, 0},
        {"not flat", a, notFlat, 1},
        {"nested canvas", a, nested, 2},
        {"material", a, Item(0, 0, 10, 10, 2), 4},
        {"clip flag", a, clipped, 8},
        {"texture", a, Item(0, 0, 10, 10, 1, 2), 16},
        {"alpha only", a, alphaOnly, 32},
        {"clip rects without clipping", a, unclippedOtherRect, 0},
        {"clip rects", clipA, clipB, 64},
        {"same everything", a, Item(0, 0, 10, 10, 1), 0},
    };
    // The first item of a row is the one already placed and the second is the one being added, the
    // same argument order in which the reference computation of the depths calls the function.
    for (const auto& test : cases)
        EXPECT_EQ(GetBatchBreakReason(test.placed, test.item), test.reason) << test.what;
}

TEST(CanvasBatchingTest, DepthsLetApartOrCompatibleItemsShareAndOthersStack)
{
    // It has the bounds and the material of the first item in its row, so nothing but the cleared
    // flat flag can lift it to depth 1. The third item in that row is far from both and still gets
    // 2: an item that is not flat also pushes up later items it does not touch.
    UIRenderItem rotated = Item(0, 0, 10, 10, 1);
    rotated.flat = 0;
    // With cells of 100, the item from 95 to 105 reaches into cell 0 and cell 1, and has to find
    // the one from 100 to 110 that is in cell 1 alone. The two zero-width rows differ in x only:
    // 105 lies within cell 1 and meets the first item, while 100 is the border itself, so its cell
    // range is empty and it stays at depth 0.
    const struct
    {
        const char* what;
        std::vector<UIRenderItem> items;
        std::vector<int32_t> depths;
    } cases[] = {
        {"two texts of different materials apart", {Item(0, 0, 10, 10, 1), Item(20, 0, 30, 10, 2)}, {0, 0}},
        {"an image over a text of another material", {Item(0, 0, 10, 10, 1), Item(5, 5, 15, 15, 2)}, {0, 1}},
        {"an image over one of its material and texture", {Item(0, 0, 10, 10, 1), Item(5, 5, 15, 15, 1)}, {0, 0}},
        {"touching rectangles", {Item(0, 0, 10, 10, 1), Item(10, 0, 20, 10, 2)}, {0, 0}},
        {"a rotated element splits the list", {Item(0, 0, 10, 10, 1), rotated, Item(50, 50, 60, 60, 1)}, {0, 1, 2}},
        {"overlaps across cells", {Item(0, 0, 150, 10, 1), Item(140, 0, 160, 10, 2)}, {0, 1}},
        {"overlaps around the origin", {Item(-5, -5, 5, 5, 1), Item(-1, -1, 1, 1, 2)}, {0, 1}},
        {"an item starting on a cell edge", {Item(100, 0, 110, 10, 1), Item(95, 0, 105, 10, 2)}, {0, 1}},
        {"negative cells apart", {Item(-250, -250, -210, -210, 1), Item(-190, -190, -150, -150, 2)}, {0, 0}},
        {"a zero-width item inside a cell", {Item(90, 0, 110, 10, 1), Item(105, 0, 105, 10, 2)}, {0, 1}},
        {"a zero-width item on a cell edge covers no cell", {Item(90, 0, 110, 10, 1), Item(100, 0, 100, 10, 2)}, {0, 0}},
    };
    for (const auto& test : cases)
        EXPECT_EQ(Depths(test.items), test.depths) << test.what;
    // Twenty stacked items of alternating materials fill several blocks of one cell.
    std::vector<UIRenderItem> stack;
    std::vector<int32_t> stackDepths;
    // Item i spans x from i to i + 50, so even the last one, from 19 to 69, still overlaps the
    // first, from 0 to 50. Neighbours have different materials, so item i breaks with item i - 1,
    // the highest below it, and gets depth i although item i - 2 has its own material.
    for (int i = 0; i < 20; ++i)
    {
        stack.push_back(Item(float(i), 0, float(i) + 50, 50, 1 + i % 2));
        stackDepths.push_back(i);
    }
    EXPECT_EQ(Depths(stack), stackDepths);
}

// The same numbers on every run.
struct RepeatableNumbers
{
    uint32_t seed;

    uint32_t Below(uint32_t range)
    {
        // The state is unsigned, so the product wraps modulo 2^32, which is well defined and the
        // same on any platform.
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so the lowest eight are
        // dropped before the remainder is taken. A range of 0 would divide by zero.
        return (seed >> 8) % range;
    }
};

// Each depth by the rule itself: the highest depth among the earlier items an item overlaps, one more when one of
// those at that depth breaks the batch.
std::vector<int32_t> DepthsTestingEveryEarlierItem(const std::vector<UIRenderItem>& items)
{
    std::vector<int32_t> expected(items.size());
    // One forward pass is enough, because the depth of an item depends on earlier items alone and
    // those are final by the time it is reached. The cost is quadratic, which is acceptable for
    // the few hundred items used here.
    for (size_t i = 0; i < items.size(); ++i)
    {
        int highest = -1;
        bool breaks = false;
        for (size_t j = 0; j < i; ++j)
        {
            if (!RenderItemsOverlap(items[j], items[i]))
                continue;
            // A higher depth discards what was learned at the lower ones. If an item overlaps one
            // at depth 0 that breaks and one at depth 2 that does not, it gets 2, not 3.
            if (expected[j] > highest)
            {
                highest = expected[j];
                breaks = false;
            }
            // This follows the update above, so an item that has just raised the highest depth is
            // tested for a break as well.
            if (expected[j] == highest && GetBatchBreakReason(items[j], items[i]) != 0)
                breaks = true;
        }
        // A highest depth still at -1 means nothing earlier was overlapped, and the item starts at
        // the bottom with depth 0.
        expected[i] = highest < 0 ? 0 : highest + (breaks ? 1 : 0);
    }
    return expected;
}

TEST(CanvasBatchingTest, GridDepthsMatchTestingEveryEarlierItem)
{
    // Scattered rectangles of three materials, many to a cell.
    RepeatableNumbers numbers{12345};
    const auto next = [&numbers](uint32_t range) { return float(numbers.Below(range)); };
    std::vector<UIRenderItem> items;
    for (int i = 0; i < 400; ++i)
    {
        // Most items are at most 20 wide, but every tenth may reach 120 and so spans several cells
        // of 16 or 48. With cells of 1000 the whole field of about 300 by 300 falls into one cell.
        const float x = next(300), y = next(300), width = 1 + next(i % 10 == 0 ? 120 : 20), height = 1 + next(20);
        items.push_back(Item(x, y, x + width, y + height, 1 + int32_t(next(3)), 1 + int32_t(next(2))));
    }
    // The expected depths take no bucket: the cell size may change how much work the pass does,
    // but not its result.
    for (int bucket : {16, 48, 1000})
        EXPECT_EQ(Depths(items, bucket), DepthsTestingEveryEarlierItem(items)) << bucket;

    // Bounds the cells cannot number or hold, among the scattered ones and one far away (the sparse grid):
    // each takes its depth from every earlier item and is met by every later one, and none hangs the pass.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // A flat item's canvas bounds as given (a transform of non-finite bounds would make it a barrier instead).
    const auto given = [](float x0, float y0, float x1, float y1, int32_t material) {
        UIRenderItem item = Item(0, 0, 1, 1, material);
        item.canvasBounds = MinMaxAABB(Vector3f(x0, y0, 0), Vector3f(x1, y1, 0));
        // The maxima are negated so that a strict overlap is one componentwise less-than between
        // the overlapA of one item and the overlapB of another: x0 < other x1, y0 < other y1, -x1
        // < -other x0 and -y1 < -other y0.
        item.overlapA = Vector4f(x0, y0, -x1, -y1);
        item.overlapB = Vector4f(x1, y1, -x0, -y0);
        return item;
    };
    // The sizes aim at different limits. With cells of 16, a bound of 1e19 gives a cell number of
    // about 6e17, far past 32 bits, and the item of 3e6 by 3e6 covers 187,500 cells along each
    // side, about 3.5e10 in total, too many to visit one by one.
    const struct
    {
        const char* what;
        UIRenderItem item;
    } wide[] = {
        {"a huge item", Item(-1e19f, -1e19f, 1e19f, 1e19f, 2)},
        {"an item far away", Item(1e15f, 1e15f, 1e15f + 1e9f, 1e15f + 1e9f, 3)},
        {"a NaN item", given(nan, 0, 10, 10, 2)},
        {"an infinite item", given(-infinity, 0, infinity, 50, 3)},
        {"an item of many cells", Item(0, 0, 3e6f, 3e6f, 1)},
    };
    for (const auto& extra : wide)
        for (bool farItem : {false, true})
        {
            // The special item goes in the middle, with 200 items before it to take its depth from
            // and 200 after it that have to find it.
            std::vector<UIRenderItem> mixed(items.begin(), items.begin() + 200);
            if (farItem)
                mixed.push_back(Item(5e6f, 5e6f, 5e6f + 10, 5e6f + 10, 1));
            mixed.push_back(extra.item);
            mixed.insert(mixed.end(), items.begin() + 200, items.end());
            for (int bucket : {16, 1000})
                EXPECT_EQ(Depths(mixed, bucket), DepthsTestingEveryEarlierItem(mixed))
                    << extra.what << (farItem ? " beside a far item" : "") << ", bucket " << bucket;
        }
}

TEST(CanvasBatchingTest, SortingGroupsByMaterialWithinADepth)
{
    // Alternating in the hierarchy, apart on the canvas: one run per material.
    std::vector<UIRenderItem> items = {Item(0, 0, 10, 10, 2), Item(20, 0, 30, 10, 1), Item(40, 0, 50, 10, 2),
                                       Item(60, 0, 70, 10, 1)};
    for (size_t i = 0; i < items.size(); ++i)
        items[i].sequenceIndex = int32_t(i);
    // The sort writes into a second array of the same length, which has to be allocated
    // beforehand.
    std::vector<UIRenderItem> sorted(items.size());
    SortRenderItems(items.data(), int(items.size()), sorted.data(), 100);
    std::vector<int32_t> order;
    for (const UIRenderItem& item : sorted)
        order.push_back(item.sequenceIndex);
    // None of the four overlap, so they share depth 0 and the material decides: items 1 and 3 have
    // material 1, items 0 and 2 have material 2, and within a material the sequence is kept.
    EXPECT_EQ(order, (std::vector<int32_t>{1, 3, 0, 2}));
}

TEST(CanvasBatchingTest, SortedItemsFollowDepthMaterialTextureAndSequenceForFewAndForManyRuns)
{
    // Overlapping scattered items: few (depth, material, texture) runs are
    // counted into place, more than the counted limit are sorted; both orders
    // are the order of the keys, negative ids included.
    struct Case
    {
        const char* name;
        int materials, textures;
        uint32_t area;
        bool moreThanCounted;
    };
    // The counted limit is 32 runs.
    const Case cases[] = {{"one run", 1, 1, 2000, false}, {"few runs", 3, 2, 2000, false}, {"many runs", 40, 7, 200, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RepeatableNumbers numbers{777};
        const auto next = [&numbers](uint32_t range) { return int32_t(numbers.Below(range)); };
        std::vector<UIRenderItem> items;
        // The area steers the number of depths. Squares of 15 scattered over 2000 by 2000 rarely
        // meet and stay on few depths, while over 200 by 200 they pile up and multiply the runs.
        for (int i = 0; i < 300; ++i)
        {
            const float x = float(next(c.area)), y = float(next(c.area));
            // The offsets bring in negative ids: 40 materials run from -20 to 19, and 7 textures
            // from -1 to 5.
            items.push_back(Item(x, y, x + 15, y + 15, next(c.materials) - c.materials / 2, next(c.textures) - 1));
            items.back().sequenceIndex = i;
        }
        // The bucket is the one passed to the sort below, so both work on the same grid.
        const std::vector<int32_t> depths = Depths(items, 48);
        std::set<std::tuple<int32_t, int32_t, int32_t>> runs;
        for (size_t i = 0; i < items.size(); ++i)
            runs.insert({depths[i], items[i].materialID, items[i].textureID});
        // This checks the test data itself: a case has to lie on its intended side of the limit,
        // otherwise it would exercise the other way of ordering.
        EXPECT_EQ(runs.size() > 32, c.moreThanCounted) << runs.size();
        std::vector<int32_t> expected(items.size());
        for (size_t i = 0; i < items.size(); ++i)
            expected[i] = int32_t(i);
        std::sort(expected.begin(), expected.end(), [&](int32_t a, int32_t b) {
            const auto key = [&](int32_t i) {
                // Materials compare as signed and textures as unsigned. Material -20 comes before
                // 0, but texture -1 becomes 4294967295 and comes after the others. The index at
                // the end makes the keys unique, so it does not matter that std::sort is not
                // stable.
                return std::make_tuple(depths[size_t(i)], items[size_t(i)].materialID,
                                       uint32_t(items[size_t(i)].textureID), i);
            };
            return key(a) < key(b);
        });
        std::vector<UIRenderItem> sorted(items.size());
        SortRenderItems(items.data(), int(items.size()), sorted.data(), 48);
        std::vector<int32_t> order;
        for (const UIRenderItem& item : sorted)
            order.push_back(item.sequenceIndex);
        EXPECT_EQ(order, expected);
    }
}

struct Built
{
    // The geometry runs parallel to the sorted items, one entry for each, while the batches hold
    // the ranges that cover several of them.
    CanvasBatches batches;
    std::vector<UIGeometryDraw> geometry;
};

void Build(Built& built, const std::vector<UIRenderItem>& sorted)
{
    // BuildCanvasBatches gets a bare pointer to the geometry and cannot grow it, so it is sized
    // here first.
    built.geometry.resize(sorted.size());
    BuildCanvasBatches(built.batches, sorted.data(), built.geometry.data(), int(sorted.size()), ColorRGBAf(1, 1, 1, 1),
                       false);
}

TEST(CanvasBatchingTest, BatchesFollowMaterialRunsAndDrawsSplitAtTexturesClipsAndVertexLimit)
{
    {
        SCOPED_TRACE("two materials, the second with two textures");
        Built built;
        Build(built, {Item(0, 0, 1, 1, 1), Item(0, 0, 1, 1, 1), Item(0, 0, 1, 1, 2, 1), Item(0, 0, 1, 1, 2, 2)});
        // The count is asserted, not merely expected, because the lines after it index into the
        // vector.
        ASSERT_EQ(built.batches.batches.size(), 2u);
        EXPECT_EQ(built.batches.batches[0].drawCount, 1);
        EXPECT_EQ(built.batches.batches[1].drawCount, 2);
        EXPECT_EQ(built.batches.draws[0].range.vertexCount, 8u);
        EXPECT_EQ(built.batches.draws[0].range.indexCount, 12u);
        // The second draw's indices are relative to its own base vertex.
        EXPECT_EQ(built.batches.draws[2].range.baseVertex, 12);
        // Draws are numbered across batches, so index 2 is the second draw of the second batch.
        // Three items of 6 indices precede it, 18 indices of 2 bytes each, so it starts at byte
        // 36.
        EXPECT_EQ(built.batches.draws[2].range.firstIndexByte, 2u * 18u);
        EXPECT_EQ(built.geometry[3].baseVertex, 12);
    }
    {
        SCOPED_TRACE("clipping off: different clip rects share a draw");
        UIRenderItem a = Item(0, 0, 1, 1, 1), b = Item(0, 0, 1, 1, 1);
        b.clipRect = Vector4f(5, 5, 5, 5);
        Built built;
        Build(built, {a, b});
        EXPECT_EQ(built.batches.usedDrawCount, 1);
    }
    {
        SCOPED_TRACE("no draw passes 65535 vertices");
        UIRenderItem big = Item(0, 0, 1, 1, 1);
        // Two items of 40000 make 80000 vertices, more than 16-bit indices can address, so the
        // second needs a draw with its own base vertex although material, texture and clipping are
        // the same.
        big.subMesh.vertexCount = 40000;
        Built built;
        Build(built, {big, big});
        ASSERT_EQ(built.batches.usedDrawCount, 2);
        EXPECT_EQ(built.batches.draws[1].range.baseVertex, 40000);
    }
    {
        SCOPED_TRACE("a nested canvas marks its own batch");
        UIRenderItem nested = Item(0, 0, 1, 1, 0);
        nested.nestedCanvas = 1;
        Built built;
        // The items on either side of the nested canvas are alike and would otherwise form one
        // batch. The place-holder between them splits the run into three, and it is marked as not
        // drawn itself although Item sets drawn to 1.
        Build(built, {Item(0, 0, 1, 1, 1), nested, Item(0, 0, 1, 1, 1)});
        ASSERT_EQ(built.batches.batches.size(), 3u);
        EXPECT_EQ(built.batches.batches[1].nestedCanvas, 1);
        EXPECT_EQ(built.geometry[1].drawn, 0);
    }
}

TEST(CanvasBatchingTest, VertexColoursUseTheQuantizedCanvasAlphaAndTheColourSpace)
{
    const ColorRGBAf canvas(1, 1, 1, 0.5f);
    const ColorRGBAf gamma = CanvasDrawColor(canvas, Vector4f(0.5f, 1, 1, 1), 1.0f, false);
    EXPECT_FLOAT_EQ(gamma.r, 0.5f);
    // 0.5 times 255 is 127.5, which rounds to 128, so the result is about 0.502 and not 0.5.
    EXPECT_FLOAT_EQ(gamma.a, 128.0f / 255.0f) << "the canvas alpha goes through a byte";
    const ColorRGBAf linear = CanvasDrawColor(ColorRGBAf(1, 1, 1, 1), Vector4f(0.5f, 1, 1, 0.5f), 0.5f, true);
    // The sRGB curve gives ((0.5 + 0.055) / 1.055)^2.4, about 0.214. The alpha skips the curve and
    // is a plain product of the vertex alpha 0.5 and the factor 0.5.
    EXPECT_NEAR(linear.r, 0.214f, 1e-3f);
    EXPECT_FLOAT_EQ(linear.a, 0.25f) << "alpha is never converted";
    EXPECT_NEAR(CanvasDrawColor(ColorRGBAf(1, 1, 1, 1), Vector4f(128.0f / 255.0f, 0, 0, 1), 1.0f, true).r, 0.2158f,
                1e-4f)
        << "a colour byte of 128 in linear space";
}

TEST(CanvasBatchingTest, StreamLayoutAndGridSizeFollowTheCanvas)
{
    // The channels add up independently. TexCoord1 adds 8 bytes and mask bit 0x10, the normal adds
    // 12 bytes and bit 0x02, and both together give 24 + 8 + 12 = 44 and 0x1F.
    const struct
    {
        int32_t flags;
        uint32_t stride;
        uint32_t mask;
    } layouts[] = {{0, 24, 0x0D}, {kCanvasChannelTexCoord1, 32, 0x1D}, {kCanvasChannelNormal, 36, 0x0F},
                   {kCanvasChannelTexCoord1 | kCanvasChannelNormal, 44, 0x1F},
                   {kCanvasChannelTangent | kCanvasChannelTexCoord3, 48, 0xCD}};
    for (const auto& layout : layouts)
    {
        EXPECT_EQ(ComputeUIVertexStride(layout.flags), layout.stride) << layout.flags;
        EXPECT_EQ(ComputeUIVertexChannelMask(layout.flags), layout.mask) << layout.flags;
    }
    const MinMaxAABB bounds(Vector3f(0, 0, 0), Vector3f(1920, 1080, 0));
    // A tenth of the longer side, 1920, is 192. The next line passes a minimum of 300, which is
    // larger and wins.
    EXPECT_EQ(ComputeSortBucketSize(bounds, 3, 0.1f, 1), 192);
    EXPECT_EQ(ComputeSortBucketSize(bounds, 3, 0.1f, 300), 300) << "never below the canvas's bucket size";
    EXPECT_EQ(ComputeSortBucketSize(MinMaxAABB(), 0, 0.1f, 1), 120);
}

TEST(CanvasBatchingTest, DistanceToAQuadIsZeroInsideAndToTheNearestEdgeOutside)
{
    // The corners go around the outline, as the crossing test needs; in another order the edges
    // would cross and enclose a different area.
    const Vector3f square[4] = {Vector3f(0, 0, 0), Vector3f(0, 10, 0), Vector3f(10, 10, 0), Vector3f(10, 0, 0)};
    // The point (13, 14) lies off the corner (10, 10) by 3 and 4, so its distance is 5. For (15,
    // 5) the nearest edge is the right one, at x = 10.
    const struct
    {
        Vector2f point;
        float distance;
    } cases[] = {{{5, 5}, 0.0f}, {{15, 5}, 5.0f}, {{13, 14}, 5.0f}, {{-2, 5}, 2.0f}};
    for (const auto& test : cases)
        EXPECT_FLOAT_EQ(DistanceToQuad(square, test.point), test.distance) << test.point.x << ", " << test.point.y;
    // With both ends equal, a projection onto the segment would divide 0 by 0. The expected result
    // is the distance to the point itself, 5 for an offset of 3 and 4.
    EXPECT_FLOAT_EQ(DistanceToSegment(Vector3f(3, 4, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0)), 5.0f)
        << "a segment of length 0 is a point";
}
}
