// An additional light's screen rectangle in the viewport's pixels.

#include <gtest/gtest.h>

#include "Runtime/GI/LightingHelpers.h"

namespace
{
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
}  // namespace
