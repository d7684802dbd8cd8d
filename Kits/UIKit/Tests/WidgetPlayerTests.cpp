// The widgets' kinds, layouts and settings, each seen in the presented frame
// of the running player (one interface unit is one pixel, the origin the
// screen's centre), and the kit's calls that answer without drawing.
#include <gtest/gtest.h>

#include <cmath>

#include "Kits/UIKit/InterfaceTools.h"
#include "Kits/UIKit/Layouts.h"
#include "Kits/UIKit/TextureWidget.h"
#include "Kits/UIKit/Tests/InterfaceScene.h"
#include "Tests/Support/LogCapture.h"

namespace uikit_test
{
namespace
{
using FenraEngine::Color;
using FenraEngine::Vector2;
using FenraEngine::Vector3;
using FenraUI::AtlasSprite;
using FenraUI::FillDirection;
using FenraUI::Label;
using FenraUI::Panel;
using FenraUI::SpriteType;


// Googletest constructs a new fixture for each test, so every test starts with its own scene and
// one empty panel at depth 0. Settings made through static calls on FenraUI::Root are not part of
// the fixture.
class WidgetPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body, so the tests can use
        // m_Panel without checking it.
        ASSERT_TRUE(m_Scene.Start()) << m_Scene.Error();
        m_Panel = m_Scene.AddPanel("Panel", 0);
    }
    AtlasSprite* White(int32_t width, int32_t height)
    {
        // The sprite sits at the panel's origin with a centred pivot, so White(200, 200) covers
        // -100 to 100 both ways. Its solid fill is what makes LitBox match its rectangle.
        return m_Scene.AddSprite(m_Panel, "White", 0, width, height);
    }
    Label* Text(const char* text, int32_t width, int32_t height)
    {
        Label* label = m_Scene.AddLabel(m_Panel, text, 0);
        // Replaces the 300 x 40 that AddLabel sets.
        label->SetDimensions(width, height);
        return label;
    }
    InterfaceScene m_Scene;
    Panel* m_Panel = nullptr;
};

// A 2 x 1 texture, red then blue, stretched over a 40 x 20 widget drawn with the atlas's material.
TEST_F(WidgetPlayerTest, ATextureWidgetStretchesItsWholeTextureAndDrawsNothingWithoutOne)
{
    auto* picture = InterfaceScene::Add<FenraUI::TextureWidget>("Picture", m_Panel->get_transform());
    // This material is shared with the atlas's sprites. The last check of the test makes sure the
    // picture's texture is not written into it.
    picture->material = m_Scene.GetAtlas()->get_spriteMaterial();
    picture->SetDimensions(40, 20);
    m_Scene.RunFrames(1);
    EXPECT_FALSE(Lit(m_Scene.At(0.0f, 0.0f))) << "no texture yet";

    auto* texture = orrery::New<FenraEngine::Texture2D>();
    texture->Construct(2, 1, FenraEngine::TextureFormat::RGBA32, false);
    // Two texels over 40 units give 20 units each. Point filtering keeps the change of colour
    // sharp at x = 0, so -15 is pure red and 15 pure blue, while 25 lies past the right edge at
    // 20.
    texture->set_filterMode(FenraEngine::FilterMode::Point);
    texture->SetPixel(0, 0, Color(1, 0, 0, 1));
    texture->SetPixel(1, 0, Color(0, 0, 1, 1));
    texture->Apply();
    picture->set_mainTexture(texture);
    m_Scene.RunFrames(1);
    EXPECT_TRUE(IsRed(m_Scene.At(-15.0f, 0.0f)));
    EXPECT_TRUE(IsBlue(m_Scene.At(15.0f, 0.0f)));
    EXPECT_FALSE(Lit(m_Scene.At(25.0f, 0.0f)));
    EXPECT_NE(m_Scene.GetAtlas()->get_spriteMaterial()->get_mainTexture(), texture) << "the borrowed material is kept";
}

TEST_F(WidgetPlayerTest, ATiledSpriteRepeatsAtItsOwnSizeAndCutsTheLastTiles)
{
    AtlasSprite* sprite = m_Scene.AddSprite(m_Panel, "Frame", 0, 40, 20);
    sprite->set_type(static_cast<int32_t>(SpriteType::Tiled));
    m_Scene.RunFrames(1);
    // Tiles of 16 from (-20, -10): columns at -20, -4, 12 (cut to 8), rows at -10 and 6 (cut to 4).
    EXPECT_TRUE(IsRed(m_Scene.At(-18.0f, -2.0f)));
    // At y = -2 every sample is 8 units above its tile's bottom, clear of the border there, so
    // only the distance from the tile's left edge matters: 2 units in is red border, 8 units in is
    // blue middle. In the cut column, which starts at 12, x = 18 is 6 units in and already blue.
    EXPECT_TRUE(IsBlue(m_Scene.At(-12.0f, -2.0f)));
    EXPECT_TRUE(IsRed(m_Scene.At(-2.0f, -2.0f)));
    EXPECT_TRUE(IsBlue(m_Scene.At(4.0f, -2.0f)));
    EXPECT_TRUE(IsRed(m_Scene.At(13.0f, -2.0f)));
    EXPECT_TRUE(IsBlue(m_Scene.At(18.0f, -2.0f))) << "the cut tile shows its left half";
    // x = -12 is the middle of the first column, so red here can only come from the bottom border
    // of the row that starts at y = 6.
    EXPECT_TRUE(IsRed(m_Scene.At(-12.0f, 8.0f))) << "the cut row shows its bottom border";
    EXPECT_FALSE(Lit(m_Scene.At(22.0f, 0.0f)));
    EXPECT_FALSE(Lit(m_Scene.At(0.0f, 12.0f)));
}

TEST_F(WidgetPlayerTest, AFilledSpriteShowsItsPartAlongItsDirection)
{
    struct Case
    {
        FillDirection direction;
        float amount;
        bool invert;
        std::vector<Vector2> lit, dark;
    };
    // The square covers -50 to 50. Horizontal fills from the left and Vertical from the bottom: a
    // quarter reaches up to y = -25, so (0, -10) is dark. The Radial90 samples lie on either side
    // of the diagonal y = x. Radial360 starts at the positive x axis and turns counterclockwise,
    // so 0.25 lights the top right quarter and 0.5 adds the top left; inverted, it turns the other
    // way and lights the bottom right.
    const Case cases[] = {
        {FillDirection::Horizontal, 0.5f, false, {{-25, 0}}, {{25, 0}}},
        {FillDirection::Horizontal, 0.5f, true, {{25, 0}}, {{-25, 0}}},
        {FillDirection::Vertical, 0.25f, false, {{0, -40}}, {{0, -10}, {0, 30}}},
        {FillDirection::Radial90, 0.5f, false, {{40, -40}, {10, -45}}, {{-40, 40}, {-45, 10}}},
        {FillDirection::Radial180, 0.5f, false, {{25, -25}, {25, 25}}, {{-25, -25}, {-25, 25}}},
        {FillDirection::Radial360, 0.25f, false, {{25, 25}}, {{-25, 25}, {-25, -25}, {25, -25}}},
        {FillDirection::Radial360, 0.5f, false, {{25, 25}, {-25, 25}}, {{-25, -25}, {25, -25}}},
        {FillDirection::Radial360, 0.25f, true, {{25, -25}}, {{25, 25}, {-25, 25}, {-25, -25}}},
        {FillDirection::Radial360, 1.0f, false, {{25, 25}, {-25, 25}, {-25, -25}, {25, -25}}, {}},
    };
    AtlasSprite* sprite = White(100, 100);
    sprite->set_type(static_cast<int32_t>(SpriteType::Filled));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "direction " << static_cast<int>(c.direction) << " amount " << c.amount
                                        << " invert " << c.invert);
        // One sprite serves every case, so all three settings are written each time; one left out
        // would carry over from the case before.
        sprite->set_fillDirection(static_cast<int32_t>(c.direction));
        sprite->set_fillAmount(c.amount);
        sprite->set_invert(c.invert);
        m_Scene.RunFrames(1);
        for (Vector2 p : c.lit)
            EXPECT_TRUE(Lit(m_Scene.At(p.x, p.y))) << p.x << ", " << p.y;
        for (Vector2 p : c.dark)
            EXPECT_FALSE(Lit(m_Scene.At(p.x, p.y))) << p.x << ", " << p.y;
    }
    // The direction is still Radial360, not inverted, from the last case, so this checks that a
    // full turn reduced to zero leaves nothing, not even a sliver.
    sprite->set_fillAmount(0.0f);
    m_Scene.RunFrames(1);
    EXPECT_TRUE(m_Scene.LitBox().empty);
}

TEST_F(WidgetPlayerTest, APanelClipsItsWidgetsToItsRegionAndItsAlphaDimsThem)
{
    White(200, 200);
    m_Panel->set_clipping(1);
    // The region is a centre followed by a size, so it cuts at 50 on each side while the sprite
    // reaches 100. The exact comparisons below require a hard edge with no partly lit pixels.
    m_Panel->set_baseClipRegion(FenraEngine::Vector4(0.0f, 0.0f, 100.0f, 100.0f));
    m_Scene.RunFrames(1);
    InterfaceScene::Box box = m_Scene.LitBox();
    EXPECT_EQ(box.x0, -50.0f);
    EXPECT_EQ(box.x1, 50.0f);
    EXPECT_EQ(box.y0, -50.0f);
    EXPECT_EQ(box.y1, 50.0f);

    // The offset shifts the region, not the widget: -50..50 becomes 0..100, where the right cut
    // meets the sprite's own edge.
    m_Panel->set_clipOffset(Vector2(50.0f, 0.0f));
    m_Scene.RunFrames(1);
    box = m_Scene.LitBox();
    EXPECT_EQ(box.x0, 0.0f);
    EXPECT_EQ(box.x1, 100.0f);

    m_Panel->set_clipping(0);
    m_Panel->set_alpha(0.5f);
    m_Scene.RunFrames(1);
    // White at half alpha over the black background gives 255 x 0.5, about 128. The point (90, 90)
    // was outside the clip region, so a lit pixel also shows that clipping is off.
    EXPECT_NEAR(m_Scene.At(90.0f, 90.0f).r, 128, 8);
    EXPECT_EQ(m_Panel->get_widgetCount(), 1);
    // A panel under the dimmed one multiplies its alpha by it.
    Panel* inner = InterfaceScene::Add<Panel>("Inner", m_Panel->get_transform());
    // Made with Add because AddPanel always parents to the root, and alpha is multiplied along the
    // parent chain. The new sprite at x = -150 stands clear of the large one, which ends at -100;
    // 255 x 0.5 x 0.5 is about 64.
    inner->set_alpha(0.5f);
    m_Scene.AddSprite(inner, "White", 0, 20, 20, Vector3(-150.0f, 0.0f, 0.0f));
    m_Scene.RunFrames(1);
    EXPECT_NEAR(m_Scene.At(-150.0f, 0.0f).r, 64, 8);
    m_Panel->set_alpha(1.0f);
    m_Scene.RunFrames(1);
    EXPECT_NEAR(m_Scene.At(-150.0f, 0.0f).r, 128, 8) << "the inner panel's widgets follow the outer alpha";
    // Takes the inner panel away so that the remaining checks concern only the outer panel and its
    // single sprite.
    inner->get_gameObject()->SetActive(false);

    m_Panel->set_alpha(0.0f);
    m_Scene.RunFrames(1);
    EXPECT_TRUE(m_Scene.LitBox().empty);
    EXPECT_EQ(m_Panel->get_drawCallCount(), 0) << "invisible widgets make no draw call";
}

// A widget switched off while its panel's object is inactive stays undrawn as the object comes back.
TEST_F(WidgetPlayerTest, AWidgetSwitchedOffWhileItsPanelIsAwayStaysUndrawn)
{
    AtlasSprite* sprite = White(40, 40);
    m_Scene.RunFrames(1);
    // Without this the later checks for an empty frame could pass on a sprite that never drew.
    ASSERT_FALSE(m_Scene.LitBox().empty);
    m_Panel->get_gameObject()->SetActive(false);
    // The sprite has to be switched off between the two SetActive calls, and no frame runs in
    // between. The panel must therefore notice the change when its object returns, and the widget
    // count shows that the sprite has left its list, not merely gone dark.
    sprite->set_enabled(false);
    m_Panel->get_gameObject()->SetActive(true);
    m_Scene.RunFrames(1);
    EXPECT_TRUE(m_Scene.LitBox().empty);
    EXPECT_EQ(m_Panel->get_widgetCount(), 0);
    sprite->set_enabled(true);
    m_Scene.RunFrames(1);
    EXPECT_FALSE(m_Scene.LitBox().empty) << "switched on, it joins its panel";
}

TEST_F(WidgetPlayerTest, AWidgetsOwnAlphaDimsItOnceAndUnderADimmedPanelBoth)
{
    AtlasSprite* sprite = White(200, 200);
    // Applied twice, the alpha would already give 64 here instead of 128. That value is right only
    // in the second step, where the panel's own 0.5 is multiplied in.
    sprite->set_alpha(0.5f);
    m_Scene.RunFrames(1);
    EXPECT_NEAR(m_Scene.At(0.0f, 0.0f).r, 128, 8);
    m_Panel->set_alpha(0.5f);
    m_Scene.RunFrames(1);
    EXPECT_NEAR(m_Scene.At(0.0f, 0.0f).r, 64, 8);
}

TEST_F(WidgetPlayerTest, ALabelAlignsItsLinesInItsRectangle)
{
    Label* label = Text("Align", 400, 40);
    struct Case
    {
        FenraUI::TextAlignment alignment;
        float edge;
    };
    for (const Case c : {Case{FenraUI::TextAlignment::Left, -200.0f}, Case{FenraUI::TextAlignment::Right, 200.0f},
                         Case{FenraUI::TextAlignment::Center, 0.0f}})
    {
        label->set_alignment(static_cast<int32_t>(c.alignment));
        m_Scene.RunFrames(1);
        const InterfaceScene::Box box = m_Scene.LitBox();
        ASSERT_FALSE(box.empty);
        // Each alignment is judged by the side it fixes: the left edge, the right edge or the
        // middle of the lit pixels. The 4 units of tolerance leave room for blank space beside the
        // glyphs.
        const float seen = c.alignment == FenraUI::TextAlignment::Left    ? box.x0
                           : c.alignment == FenraUI::TextAlignment::Right ? box.x1
                                                                          : (box.x0 + box.x1) * 0.5f;
        EXPECT_NEAR(seen, c.edge, 4.0f) << static_cast<int>(c.alignment);
        EXPECT_GE(box.y0, -20.0f);
        EXPECT_LE(box.y1, 20.0f);
    }
    // A top pivot puts the text at the rectangle's top.
    label->set_rawPivot(static_cast<int32_t>(FenraUI::Pivot::Top));
    label->SetDimensions(400, 200);
    m_Scene.RunFrames(1);
    EXPECT_GE(m_Scene.LitBox().y0, -static_cast<float>(m_Scene.GetFont()->lineHeight));
    EXPECT_LE(m_Scene.LitBox().y1, 0.0f);
}

TEST_F(WidgetPlayerTest, ALabelsOverflowResizesShrinksOrClampsIt)
{
    const float line = static_cast<float>(m_Scene.GetFont()->lineHeight);
    Label* label = Text("Score 1234", 10, 10);
    label->set_overflow(static_cast<int32_t>(FenraUI::Overflow::ResizeFreely));
    // ProcessText lays the text out at once, so sizes can be read without running a frame. The 10
    // x 10 start is too small for the text, so the label has to grow; its size is whole units,
    // hence the rounding up.
    label->ProcessText();
    const Vector2 printed = label->get_printedSize();
    EXPECT_EQ(label->get_width(), static_cast<int32_t>(std::ceil(printed.x)));
    EXPECT_EQ(label->get_height(), static_cast<int32_t>(std::ceil(line)));

    label->set_overflow(static_cast<int32_t>(FenraUI::Overflow::ResizeHeight));
    // The width is fixed at 90 and only the height may follow the text, so the four words have to
    // wrap. The height of 10 is just a start that the layout replaces.
    label->SetDimensions(90, 10);
    label->set_text(orrery::String::New("one two three four"));
    label->ProcessText();
    EXPECT_EQ(label->get_width(), 90);
    EXPECT_GE(label->get_height(), static_cast<int32_t>(line * 2.0f)) << "the words wrap onto more lines";
    EXPECT_LE(label->get_printedSize().x, 90.0f);

    label->set_overflow(static_cast<int32_t>(FenraUI::Overflow::ClampContent));
    // Leaves room for one line and not for a second. The rectangle is centred, so its bottom is at
    // about -(line / 2 + 1), and the check on the lit pixels allows one unit more.
    label->SetDimensions(90, static_cast<int32_t>(line) + 2);
    m_Scene.RunFrames(1);
    EXPECT_EQ(label->get_printedSize().y, line) << "the lines below the rectangle are dropped";
    EXPECT_GE(m_Scene.LitBox().y0, -line * 0.5f - 2.0f);

    label->set_overflow(static_cast<int32_t>(FenraUI::Overflow::ResizeHeight));
    label->maxLineCount = 2;
    label->SetDimensions(90, 10);
    label->ProcessText();
    EXPECT_EQ(label->get_height(), static_cast<int32_t>(std::ceil(line * 2.0f))) << "two lines at the most";
    // Reset so that the limit of two lines does not carry over into the shrinking case.
    label->maxLineCount = 0;

    label->set_overflow(static_cast<int32_t>(FenraUI::Overflow::ShrinkContent));
    label->set_text(orrery::String::New("Score 1234"));
    label->SetDimensions(60, 30);
    m_Scene.RunFrames(1);
    // The rectangle keeps its 60 units, so the text itself must get smaller; centred, it has to
    // stay between -30 and 30.
    EXPECT_LE(label->get_printedSize().x, 60.0f);
    const InterfaceScene::Box box = m_Scene.LitBox();
    EXPECT_GE(box.x0, -30.0f);
    EXPECT_LE(box.x1, 30.0f);
}

TEST_F(WidgetPlayerTest, ALabelsEffectsDrawBehindItInTheEffectColour)
{
    // An H has upright strokes at both sides, so a sample at half height just inside its edge hits
    // the glyph, and one just outside hits only the effect.
    Label* label = Text("H", 100, 40);
    m_Scene.RunFrames(1);
    const InterfaceScene::Box plain = m_Scene.LitBox();
    ASSERT_FALSE(plain.empty);

    label->set_effectColor(Color(1.0f, 0.0f, 0.0f, 1.0f));
    label->set_effect(static_cast<int32_t>(FenraUI::TextEffect::Shadow));
    label->set_effectDistance(Vector2(3.0f, 3.0f));
    m_Scene.RunFrames(1);
    InterfaceScene::Box box = m_Scene.LitBox();
    // The shadow is one copy moved right and down by the distance, so the right and bottom edges
    // move by 3 while the left stays. The red sample 1.5 past the glyph lies in the middle of that
    // strip.
    EXPECT_EQ(box.x1, plain.x1 + 3.0f);
    EXPECT_EQ(box.y0, plain.y0 - 3.0f);
    EXPECT_EQ(box.x0, plain.x0);
    EXPECT_TRUE(IsRed(m_Scene.At(plain.x1 + 1.5f, (plain.y0 + plain.y1) * 0.5f))) << "the shadow shows beside the glyph";

    label->set_effect(static_cast<int32_t>(FenraUI::TextEffect::Outline));
    label->set_effectDistance(Vector2(2.0f, 2.0f));
    m_Scene.RunFrames(1);
    box = m_Scene.LitBox();
    // Unlike the shadow, the outline grows every side by its distance, here 2.
    EXPECT_EQ(box.x0, plain.x0 - 2.0f);
    EXPECT_EQ(box.x1, plain.x1 + 2.0f);
    EXPECT_EQ(box.y0, plain.y0 - 2.0f);
    EXPECT_EQ(box.y1, plain.y1 + 2.0f);
    // The glyph itself stays white over its outline.
    const Pixel middle = m_Scene.At(plain.x0 + 1.0f, (plain.y0 + plain.y1) * 0.5f);
    // Green tells the two apart: the red outline has none, so a high value means the white glyph
    // was drawn last.
    EXPECT_GT(middle.g, 200);
}

TEST_F(WidgetPlayerTest, AnchorsFollowTheCameraEdgesScaledBySafeAreaAndOtherWidgets)
{
    AtlasSprite* frame = White(10, 10);
    FenraEngine::Transform* root = m_Scene.GetRoot()->get_transform();
    // An anchor is a target, a position across it from 0 to 1, and an offset in units. On a 1280 x
    // 720 screen the left edge is -640 + 10 = -630 and the right 640 - 10 = 630, so the width is
    // 1260, 20 less than the screen's.
    frame->leftAnchor = {root, 0.0f, 10};
    frame->rightAnchor = {root, 1.0f, -10};
    frame->bottomAnchor = {root, 0.0f, 20};
    frame->topAnchor = {root, 1.0f, -20};
    EXPECT_TRUE(frame->get_isAnchored());
    m_Scene.RunFrames(1);
    const float halfW = m_Scene.Width() * 0.5f, halfH = m_Scene.Height() * 0.5f;
    InterfaceScene::Box box = m_Scene.LitBox();
    EXPECT_EQ(box.x0, -halfW + 10.0f);
    EXPECT_EQ(box.x1, halfW - 10.0f);
    EXPECT_EQ(box.y0, -halfH + 20.0f);
    EXPECT_EQ(box.y1, halfH - 20.0f);
    EXPECT_EQ(frame->get_width(), m_Scene.Width() - 20);

    FenraUI::Root::set_safeAreaFactor(0.5f);
    m_Scene.RunFrames(1);
    box = m_Scene.LitBox();
    // The factor scales the area around its centre but not the offsets: -640 x 0.5 + 10 = -310.
    EXPECT_EQ(box.x0, -halfW * 0.5f + 10.0f);
    EXPECT_EQ(box.x1, halfW * 0.5f - 10.0f);
    EXPECT_EQ(box.y1, halfH * 0.5f - 20.0f);
    // The factor is set on the class, not on this scene's root, so it would outlive the test if it
    // were not put back.
    FenraUI::Root::set_safeAreaFactor(1.0f);

    // A widget anchored to another: 5 units right of it, as high.
    frame->leftAnchor.target = frame->rightAnchor.target = frame->bottomAnchor.target = frame->topAnchor.target = nullptr;
    // With its targets cleared, the frame keeps the size and place given here: x from -150 to -50.
    // The follower then runs from -50 + 5 = -45 to -50 + 45 = -5, which is 40 wide with its centre
    // at -25.
    frame->SetDimensions(100, 60);
    frame->get_transform()->set_localPosition(Vector3(-100.0f, 0.0f, 0.0f));
    AtlasSprite* follower = White(10, 10);
    FenraEngine::Transform* leader = frame->get_transform();
    follower->leftAnchor = {leader, 1.0f, 5};
    follower->rightAnchor = {leader, 1.0f, 45};
    follower->bottomAnchor = {leader, 0.0f, 0};
    follower->topAnchor = {leader, 1.0f, 0};
    m_Scene.RunFrames(1);
    EXPECT_EQ(follower->get_width(), 40);
    EXPECT_EQ(follower->get_height(), 60);
    EXPECT_EQ(follower->get_transform()->get_localPosition().x, -50.0f + 5.0f + 20.0f);

    // The rectangle move keeps the anchors holding the moved place.
    follower->MoveRect(10.0f, 0.0f);
    m_Scene.RunFrames(1);
    EXPECT_EQ(follower->get_transform()->get_localPosition().x, -50.0f + 5.0f + 20.0f + 10.0f);
    EXPECT_EQ(follower->get_width(), 40);
}

TEST_F(WidgetPlayerTest, APivotChangeKeepsTheRectangleOrMovesItAroundThePivot)
{
    AtlasSprite* sprite = White(100, 50);
    // Copied by value before the pivot changes, so it still holds the old corner when compared.
    const Vector3 before = sprite->get_worldCorners()->Data()[0];
    sprite->set_pivot(static_cast<int32_t>(FenraUI::Pivot::TopLeft));
    EXPECT_EQ(sprite->get_worldCorners()->Data()[0], before);
    // The rectangle stays at -50..50 by -25..25 and the transform moves to its top left corner.
    // Measured from there, the drawn region is left 0, bottom -50, right 100, top 0.
    EXPECT_EQ(sprite->get_transform()->get_localPosition(), Vector3(-50.0f, 25.0f, 0.0f));
    const FenraEngine::Vector4 region = sprite->get_drawingDimensions();
    EXPECT_EQ(region, FenraEngine::Vector4(0.0f, -50.0f, 100.0f, 0.0f));
    orrery::ArrayOf<Vector3>* corners = sprite->get_localCorners();
    EXPECT_EQ(corners->Data()[1], Vector3(0.0f, 0.0f, 0.0f)) << "top-left";
    EXPECT_EQ(corners->Data()[3], Vector3(100.0f, -50.0f, 0.0f)) << "bottom-right";

    // The opposite case: the transform stays at (-50, 25) and the 100 x 50 rectangle is centred on
    // it, covering x from -100 to 0 and y from 0 to 50.
    sprite->set_rawPivot(static_cast<int32_t>(FenraUI::Pivot::Center));
    m_Scene.RunFrames(1);
    const InterfaceScene::Box box = m_Scene.LitBox();
    EXPECT_EQ(box.x0, -100.0f);
    EXPECT_EQ(box.y1, 50.0f);
}

TEST_F(WidgetPlayerTest, AGridAndATablePlaceTheirChildrenOnReposition)
{
    auto* grid = InterfaceScene::Add<FenraUI::Grid>("Grid", m_Panel->get_transform());
    grid->cellWidth = 100.0f;
    grid->cellHeight = 50.0f;
    grid->maxPerLine = 2;
    std::vector<AtlasSprite*> cells;
    for (const char* name : {"b", "a", "c", "e", "d"})
    {
        cells.push_back(m_Scene.AddSprite(m_Panel, "White", 0, 20, 20));
        cells.back()->get_transform()->SetParent(grid->get_transform(), false);
        // AddSprite names every object "White"; sorting by name below needs distinct names, given
        // out of order so that sorted and unsorted results differ.
        cells.back()->get_gameObject()->set_name(orrery::String::New(name));
    }
    cells[3]->get_gameObject()->SetActive(false);
    // No sorting is set yet, so the children keep their own order, b, a, c, d, two to a line.
    // Since e takes no cell, d moves up into the fourth.
    grid->Reposition();
    auto at = [](AtlasSprite* sprite) { return sprite->get_transform()->get_localPosition(); };
    EXPECT_EQ(at(cells[0]), Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(at(cells[1]), Vector3(100.0f, 0.0f, 0.0f));
    EXPECT_EQ(at(cells[2]), Vector3(0.0f, -50.0f, 0.0f));
    EXPECT_EQ(at(cells[4]), Vector3(100.0f, -50.0f, 0.0f)) << "the inactive child is left out";

    grid->sorting = 1;
    grid->arrangement = 1;
    grid->pivot = static_cast<int32_t>(FenraUI::Pivot::Center);
    // The flag asks for the same work in the next frame, which clears it once done. Centring moves
    // every cell by (-50, 25), so a goes from (0, 0) to (-50, 25) and b, below it, from (0, -50)
    // to (-50, -25).
    grid->repositionNow = true;
    m_Scene.RunFrames(1);
    // By name a, b, c, d in columns of two, centred: the block spans 100 x 50.
    EXPECT_EQ(at(cells[1]), Vector3(-50.0f, 25.0f, 0.0f));
    EXPECT_EQ(at(cells[0]), Vector3(-50.0f, -25.0f, 0.0f));
    EXPECT_EQ(at(cells[2]), Vector3(50.0f, 25.0f, 0.0f));
    EXPECT_EQ(at(cells[4]), Vector3(50.0f, -25.0f, 0.0f));
    EXPECT_FALSE(grid->repositionNow);

    auto* table = InterfaceScene::Add<FenraUI::Table>("Table", m_Panel->get_transform());
    table->columns = 2;
    table->padding = Vector2(5.0f, 2.0f);
    // The first column's width comes from the first item and the first row's height from the
    // second, so each maximum has to be taken over all the items in its line.
    const int32_t sizes[][2] = {{40, 20}, {60, 30}, {20, 50}};
    std::vector<AtlasSprite*> items;
    for (const auto& size : sizes)
    {
        items.push_back(m_Scene.AddSprite(m_Panel, "White", 0, size[0], size[1]));
        items.back()->get_transform()->SetParent(table->get_transform(), false);
    }
    table->Reposition();
    // Column widths 40 and 60, row heights 30 and 50, each with its padding; centred pivots.
    EXPECT_EQ(at(items[0]), Vector3(5.0f + 20.0f, -2.0f - 10.0f, 0.0f));
    EXPECT_EQ(at(items[1]), Vector3(50.0f + 5.0f + 30.0f, -2.0f - 15.0f, 0.0f));
    EXPECT_EQ(at(items[2]), Vector3(5.0f + 10.0f, -34.0f - 2.0f - 25.0f, 0.0f));
}

TEST_F(WidgetPlayerTest, AReplacedAtlasRebuildsItsUsersAndAReplacementLoopIsRefused)
{
    White(50, 50);
    m_Scene.RunFrames(1);
    const int32_t builds = m_Panel->get_rebuildCount();
    FenraUI::Atlas* atlas = m_Scene.GetAtlas();
    auto* copy = InterfaceScene::Add<FenraUI::Atlas>("Replacement", nullptr);
    // The copy shares the material, sprites and texture size, so the widget looks the same and
    // only the rebuild count shows that the change reached it.
    copy->material = atlas->material;
    copy->sprites = atlas->sprites;
    copy->textureWidth = atlas->textureWidth;
    copy->textureHeight = atlas->textureHeight;
    atlas->set_replacement(copy);
    EXPECT_EQ(atlas->Resolve(), copy);
    m_Scene.RunFrames(1);
    EXPECT_EQ(m_Panel->get_rebuildCount(), builds + 1);
    EXPECT_TRUE(Lit(m_Scene.At(0.0f, 0.0f)));

    LogCapture log;
    // The atlas already forwards to the copy, so accepting this would make Resolve go round
    // without end. The copy's replacement stays null and exactly one message is logged; the
    // capture starts just before, so earlier messages do not count.
    copy->set_replacement(atlas);
    EXPECT_EQ(copy->get_replacement(), nullptr);
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_NE(log.GetEntries()[0].message.find("forward to itself"), std::string::npos);

    // The refresh message through the root's broadcast rebuilds the widgets too.
    FenraUI::Root::Broadcast(orrery::String::New(FenraUI::Widget::kRefreshMessage));
    m_Scene.RunFrames(1);
    EXPECT_EQ(m_Panel->get_rebuildCount(), builds + 2);
}

TEST_F(WidgetPlayerTest, TheRootScalesItsTransformToItsActiveHeight)
{
    FenraUI::Root* root = m_Scene.GetRoot();
    EXPECT_EQ(root->get_activeHeight(), m_Scene.Height());
    EXPECT_FLOAT_EQ(root->get_pixelSizeAdjustment(), 1.0f);
    root->scalingStyle = 1;
    root->set_manualHeight(1440);
    EXPECT_EQ(root->get_activeHeight(), 1440);
    // The camera shows 2 world units from top to bottom, so a scale of 2 / height fits that many
    // interface units on the screen.
    EXPECT_FLOAT_EQ(root->get_transform()->get_localScale().x, 2.0f / 1440.0f);
    White(200, 200);
    m_Scene.RunFrames(1);
    const InterfaceScene::Box box = m_Scene.LitBox();
    // LitBox measures in screen pixels, which match interface units only while the active height
    // equals the screen's. Here 200 units become 200 x 720 / 1440 = 100 pixels.
    EXPECT_EQ(box.x1 - box.x0, 100.0f) << "1440 units over 720 pixels";

    // By the screen's diagonal in inches: 1280 x 720 pixels are 5.87 inches at 250 dots per inch.
    root->adjustByDensity = true;
    root->minimumHeight = 600;
    root->maximumHeight = 900;
    FenraUI::Root::set_physicalSizeRange(Vector2(5.5f, 7.0f));
    FenraUI::Root::set_screenDensity(250.0f);
    // The diagonal is placed within the range 5.5 to 7 and the height between 600 and 900 in
    // proportion: (5.87 - 5.5) / 1.5 is about 0.25, and 600 + 0.25 x 300 = 675. Outside the range
    // the nearer limit holds.
    EXPECT_EQ(root->get_activeHeight(), 675);
    FenraUI::Root::set_screenDensity(160.0f);
    EXPECT_EQ(root->get_activeHeight(), 900) << "9.2 inches: above the range";
    FenraUI::Root::set_screenDensity(400.0f);
    EXPECT_EQ(root->get_activeHeight(), 600) << "3.7 inches: below the range";

    struct Case
    {
        float density;
        int32_t size, adjusted;
    };
    // Half the density doubles the size, 20 to 40. At 326 an even size is unchanged and an odd one
    // goes up to the next even number, 21 to 22. A density of 0 must still give a usable size.
    for (const Case c : {Case{163.0f, 20, 40}, Case{326.0f, 20, 20}, Case{326.0f, 21, 22}, Case{0.0f, 20, 68}})
    {
        FenraUI::Root::set_screenDensity(c.density);
        EXPECT_EQ(FenraUI::Root::AdjustByDensity(c.size), c.adjusted) << c.density << " " << c.size;
    }
}

TEST_F(WidgetPlayerTest, ImmediateSetUpMakesTheDrawCallsBeforeTheNextFrame)
{
    AtlasSprite* sprite = White(50, 50);
    EXPECT_EQ(m_Panel->get_drawCallCount(), 0);
    // No frame has run since the sprite was made, so the draw call counted next can only come from
    // this call.
    FenraUI::InterfaceTools::SetUpNow(m_Panel->get_gameObject());
    EXPECT_EQ(m_Panel->get_drawCallCount(), 1);
    // The count is read only after the following frame, since that is when the panel drops or
    // restores the sprite's draw call.
    FenraUI::InterfaceTools::SetActive(sprite->get_gameObject(), false);
    m_Scene.RunFrames(1);
    EXPECT_EQ(m_Panel->get_drawCallCount(), 0);
    FenraUI::InterfaceTools::SetActive(sprite->get_gameObject(), true);
    m_Scene.RunFrames(1);
    EXPECT_EQ(m_Panel->get_drawCallCount(), 1);
    EXPECT_TRUE(Lit(m_Scene.At(0.0f, 0.0f)));
}
}
}
