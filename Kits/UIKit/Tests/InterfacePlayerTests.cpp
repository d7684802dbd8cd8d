// The kit in the running player: widgets built through the managed API,
// drawn by their panels' draw calls under the UI camera, and the presented
// frame read back. One interface unit is one screen pixel, the origin the
// screen's centre.
#include <gtest/gtest.h>

#include "Kits/UIKit/Tests/InterfaceScene.h"

namespace uikit_test
{
namespace
{
using FenraEngine::Color;
using FenraEngine::Vector3;
using FenraUI::AtlasSprite;
using FenraUI::Label;
using FenraUI::Panel;


class InterfacePlayerTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_Scene.Start()) << m_Scene.Error(); }
    InterfaceScene m_Scene;
};

TEST_F(InterfacePlayerTest, ALabelShowsGlyphPixelsInsideItsRectangleAndNoneOutside)
{
    Label* label = m_Scene.GetSceneLabel();
    label->get_gameObject()->SetActive(true);
    label->get_transform()->set_localPosition(Vector3(-100.0f, 80.0f, 0.0f));
    m_Scene.RunFrames(2);

    int inside = 0, outside = 0;
    m_Scene.CountLit(-250.0f, 50.0f, 50.0f, 110.0f, inside, outside);
    EXPECT_GT(inside, 150) << "the glyphs of \"Score 1234\" are drawn";
    EXPECT_EQ(outside, 0) << "nothing is drawn outside the label's rectangle";
    const FenraEngine::Vector2 printed = label->get_printedSize();
    EXPECT_GT(printed.x, 80.0f);
    EXPECT_LT(printed.x, 300.0f);
    EXPECT_EQ(printed.y, static_cast<float>(m_Scene.GetFont()->lineHeight));

    // Moved: the glyphs follow.
    label->get_transform()->set_localPosition(Vector3(100.0f, -80.0f, 0.0f));
    m_Scene.RunFrames(1);
    m_Scene.CountLit(-50.0f, -110.0f, 250.0f, -50.0f, inside, outside);
    EXPECT_GT(inside, 150);
    EXPECT_EQ(outside, 0);
}

TEST_F(InterfacePlayerTest, ASlicedSpriteKeepsItsBordersWhenResized)
{
    AtlasSprite* sprite = m_Scene.GetSceneSprite();
    sprite->get_gameObject()->SetActive(true);
    struct Size
    {
        int32_t width, height;
    };
    for (const Size size : {Size{200, 100}, Size{320, 180}, Size{60, 40}})
    {
        sprite->SetDimensions(size.width, size.height);
        m_Scene.RunFrames(1);
        const float left = -size.width * 0.5f, bottom = -size.height * 0.5f;
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        // The 16-pixel frame's 4-pixel red border stays 4 units wide; the blue centre stretches.
        EXPECT_TRUE(IsRed(m_Scene.At(left + 2.0f, 0.0f)));
        EXPECT_TRUE(IsRed(m_Scene.At(-left - 2.0f, 0.0f)));
        EXPECT_TRUE(IsRed(m_Scene.At(0.0f, bottom + 2.0f)));
        EXPECT_TRUE(IsRed(m_Scene.At(0.0f, -bottom - 2.0f)));
        EXPECT_TRUE(IsBlue(m_Scene.At(left + 6.0f, 0.0f)));
        EXPECT_TRUE(IsBlue(m_Scene.At(0.0f, bottom + 6.0f)));
        EXPECT_TRUE(IsBlue(m_Scene.At(0.0f, 0.0f)));
        EXPECT_EQ(m_Scene.At(left - 2.0f, 0.0f).r, 0) << "nothing beyond the rectangle";
    }
    // Simple: the whole frame stretched, its border now a quarter of the width.
    sprite->set_type(static_cast<int32_t>(FenraUI::SpriteType::Simple));
    sprite->SetDimensions(200, 100);
    m_Scene.RunFrames(1);
    EXPECT_TRUE(IsRed(m_Scene.At(-100.0f + 20.0f, 0.0f)));
}

TEST_F(InterfacePlayerTest, PanelsDrawInDepthOrder)
{
    Panel* low = m_Scene.AddPanel("Low", 0);
    Panel* high = m_Scene.AddPanel("High", 1);
    m_Scene.AddSprite(high, "White", 0, 100, 100)->set_color(Color(1.0f, 0.0f, 0.0f, 1.0f));
    // Deeper inside its panel, but its panel is below.
    m_Scene.AddSprite(low, "White", 50, 100, 100)->set_color(Color(0.0f, 1.0f, 0.0f, 1.0f));
    m_Scene.RunFrames(1);
    EXPECT_TRUE(IsRed(m_Scene.At(0.0f, 0.0f)));

    low->set_depth(2);
    m_Scene.RunFrames(1);
    EXPECT_TRUE(IsGreen(m_Scene.At(0.0f, 0.0f)));
    EXPECT_GT(low->GetDrawCallRenderer(0)->get_sortingOrder(), high->GetDrawCallRenderer(0)->get_sortingOrder());

    // Moved under the other panel, the green sprite draws with it, over the red one (its depth is higher).
    FenraUI::Widget* green = low->m_Widgets->get_Item(0);
    green->get_transform()->SetParent(high->get_transform(), false);
    m_Scene.RunFrames(1);
    EXPECT_EQ(low->get_widgetCount(), 0);
    EXPECT_EQ(high->get_widgetCount(), 2);
    EXPECT_EQ(low->get_drawCallCount(), 0);
    EXPECT_TRUE(IsGreen(m_Scene.At(0.0f, 0.0f)));
}

TEST_F(InterfacePlayerTest, WidgetsOfOneMaterialAndDepthRangeBatchIntoOneDrawCall)
{
    Panel* panel = m_Scene.AddPanel("Batched", 0);
    for (int i = 0; i < 3; ++i)
        m_Scene.AddSprite(panel, i == 1 ? "Frame" : "White", i, 40, 40, Vector3(-150.0f + 100.0f * i, 0.0f, 0.0f));
    m_Scene.AddLabel(panel, "Batched", 10, Vector3(0.0f, 100.0f, 0.0f));
    m_Scene.RunFrames(1);
    EXPECT_EQ(panel->get_drawCallCount(), 2) << "the three sprites of the atlas, then the label";
    EXPECT_EQ(m_Scene.FrameStats().drawCalls, 2);

    // A label between the sprites' depths splits their run.
    m_Scene.AddLabel(panel, "Between", 1, Vector3(0.0f, -100.0f, 0.0f));
    m_Scene.RunFrames(1);
    EXPECT_EQ(panel->get_drawCallCount(), 4);
    EXPECT_EQ(m_Scene.FrameStats().drawCalls, 4);
}

TEST_F(InterfacePlayerTest, ChangingALabelsTextRebuildsOnlyItsPanelAndAnUnchangedFrameUploadsNothing)
{
    Panel* first = m_Scene.AddPanel("First", 0);
    Panel* second = m_Scene.AddPanel("Second", 1);
    Label* changed = m_Scene.AddLabel(first, "Score 1", 0, Vector3(0.0f, 100.0f, 0.0f));
    // A sprite between the two labels' draw calls, so that the engine does not join them into a dynamic batch of its own.
    m_Scene.AddSprite(second, "White", 0, 10, 10, Vector3(0.0f, -200.0f, 0.0f));
    m_Scene.AddLabel(second, "Best 2", 1, Vector3(0.0f, -100.0f, 0.0f));
    m_Scene.RunFrames(2);
    const int32_t firstBuilds = first->get_rebuildCount(), secondBuilds = second->get_rebuildCount();

    m_Scene.RunFrames(1);
    EXPECT_EQ(first->get_rebuildCount(), firstBuilds);
    EXPECT_EQ(second->get_rebuildCount(), secondBuilds);
    EXPECT_EQ(m_Scene.FrameStats().vertexBufferUploads, 0);
    EXPECT_EQ(m_Scene.FrameStats().indexBufferUploads, 0);

    changed->set_text(orrery::String::New("Score 2"));
    m_Scene.RunFrames(1);
    EXPECT_EQ(first->get_rebuildCount(), firstBuilds + 1);
    EXPECT_EQ(second->get_rebuildCount(), secondBuilds);
    EXPECT_GT(m_Scene.FrameStats().vertexBufferUploads, 0);

    // The same text again changes nothing.
    changed->set_text(orrery::String::New("Score 2"));
    m_Scene.RunFrames(1);
    EXPECT_EQ(first->get_rebuildCount(), firstBuilds + 1);
}
}
}
