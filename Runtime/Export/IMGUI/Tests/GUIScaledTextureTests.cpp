// Where GUI.DrawTexture puts a texture of an aspect into a rectangle, by scale mode.
#include <gtest/gtest.h>

#include "Runtime/Export/IMGUI/GUI.h"

namespace
{
using FenraEngine::GUI;
using FenraEngine::Rect;
using FenraEngine::ScaleMode;

TEST(GUIScaledTextureRects, EachScaleModePlacesTheScreenAndSourceRects)
{
    struct Case
    {
        ScaleMode mode;
        float aspect;
        Rect screen;
        Rect source;
    };
    const Rect position(10.0f, 20.0f, 200.0f, 100.0f);
    const Case cases[] = {
        {ScaleMode::StretchToFill, 1.0f, position, Rect(0.0f, 0.0f, 1.0f, 1.0f)},
        // Square into 2:1: cropping keeps the middle half of the rows; fitting centres a 100 wide square.
        {ScaleMode::ScaleAndCrop, 1.0f, position, Rect(0.0f, 0.25f, 1.0f, 0.5f)},
        {ScaleMode::ScaleToFit, 1.0f, Rect(60.0f, 20.0f, 100.0f, 100.0f), Rect(0.0f, 0.0f, 1.0f, 1.0f)},
        // 4:1 into 2:1: cropping keeps the middle half of the columns; fitting centres a 50 high band.
        {ScaleMode::ScaleAndCrop, 4.0f, position, Rect(0.25f, 0.0f, 0.5f, 1.0f)},
        {ScaleMode::ScaleToFit, 4.0f, Rect(10.0f, 45.0f, 200.0f, 50.0f), Rect(0.0f, 0.0f, 1.0f, 1.0f)},
        // A texture of the rectangle's own aspect (200 x 100 at aspect 0 becomes 2) fills it either way.
        {ScaleMode::ScaleToFit, 2.0f, position, Rect(0.0f, 0.0f, 1.0f, 1.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " aspect " << c.aspect);
        Rect screen(0.0f, 0.0f, 0.0f, 0.0f), source(0.0f, 0.0f, 0.0f, 0.0f);
        EXPECT_TRUE(GUI::CalculateScaledTextureRects(position, c.mode, c.aspect, &screen, &source));
        EXPECT_FLOAT_EQ(screen.m_XMin, c.screen.m_XMin);
        EXPECT_FLOAT_EQ(screen.m_YMin, c.screen.m_YMin);
        EXPECT_FLOAT_EQ(screen.m_Width, c.screen.m_Width);
        EXPECT_FLOAT_EQ(screen.m_Height, c.screen.m_Height);
        EXPECT_FLOAT_EQ(source.m_XMin, c.source.m_XMin);
        EXPECT_FLOAT_EQ(source.m_YMin, c.source.m_YMin);
        EXPECT_FLOAT_EQ(source.m_Width, c.source.m_Width);
        EXPECT_FLOAT_EQ(source.m_Height, c.source.m_Height);
    }
    Rect screen(0.0f, 0.0f, 0.0f, 0.0f), source(0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_FALSE(GUI::CalculateScaledTextureRects(position, static_cast<ScaleMode>(7), 1.0f, &screen, &source));
    EXPECT_EQ(screen.m_Width, 0.0f);
}
}
