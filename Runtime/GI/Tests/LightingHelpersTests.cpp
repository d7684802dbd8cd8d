// An additional light's screen rectangle in the viewport's pixels; the
// occlusion data's scene lookups.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "Runtime/GI/LightingHelpers.h"

namespace
{
// The rectangle holds fractions of the viewport and is scaled by its size; the viewport's origin
// is added only on request. In the third row x is 0.25 * 200 + 10 = 60 and y is 0.5 * 100 + 20 =
// 70, with no vertical flip.
TEST(LightingHelpersTest, ALightRectangleBecomesViewportPixelsWithOrWithoutTheViewportOffset)
{
    struct Case
    {
        Rectf rect;
        bool offset;
        RectInt expected;
    };
    const RectInt viewport{10, 20, 200, 100};
    const Case cases[] = {
        {Rectf(0, 0, 1, 1), false, RectInt{0, 0, 200, 100}},
        {Rectf(0, 0, 1, 1), true, RectInt{10, 20, 200, 100}},
        {Rectf(0.25f, 0.5f, 0.5f, 0.25f), true, RectInt{60, 70, 100, 25}},
        {Rectf(0, 0, 0, 0), false, RectInt{0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        const RectInt pixels = LightRectToPixels(c.rect, viewport, c.offset);
        EXPECT_EQ(pixels, c.expected) << c.rect.x << " " << c.rect.y << " " << c.offset;
    }
}

TEST(LightingHelpersTest, OcclusionDataFindsItsScenesByIdentifierAndCountsEveryRenderer)
{
    OcclusionCullingData data;
    EXPECT_EQ(GetOcclusionRendererCount(data), 0);
    // Each identifier differs from the others in its first byte alone; the remaining fifteen are
    // zero.
    const uint8_t first[16] = {1}, second[16] = {2}, absent[16] = {3};
    OcclusionSceneRecord record;
    record.rendererStart = 0;
    record.rendererCount = 5;
    std::copy(std::begin(first), std::end(first), record.sceneGUID);
    data.scenes.push_back(record);
    // The same record is filled again for the second scene, whose renderers start where the first
    // scene's five end, which makes 5 + 7 = 12 in all.
    record.rendererStart = 5;
    record.rendererCount = 7;
    record.portalCount = 2;
    std::copy(std::begin(second), std::end(second), record.sceneGUID);
    data.scenes.push_back(record);

    EXPECT_EQ(GetOcclusionRendererCount(data), 12);
    const OcclusionSceneRecord* found = FindOcclusionScene(data, second);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->rendererStart, 5);
    EXPECT_EQ(found->portalCount, 2);
    // The result points into the data's own array, so it is compared by address.
    EXPECT_EQ(FindOcclusionScene(data, first), &data.scenes[0]);
    EXPECT_EQ(FindOcclusionScene(data, absent), nullptr);
}
}  // namespace
