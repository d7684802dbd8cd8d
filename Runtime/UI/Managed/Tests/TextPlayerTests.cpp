// The text graphic in the played player: a dynamic font's string wraps in
// a narrow rect and aligns to its anchor, drawn on llvmpipe; clearing,
// setting and re-setting the text and the typographic properties mark only
// what changed; the anchor pivots; a text without a font draws nothing; the
// font texture's image holds the drawn glyphs.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/RectTransform.h"
#include "Runtime/Export/Graphics/Texture.h"
#include "Runtime/Export/TextRendering/Font.h"
#include "Runtime/UI/Managed/Tests/WidgetScene.h"
#include "Runtime/UI/Managed/Text.h"
#include "Runtime/UI/Managed/VertexHelper.h"

namespace text_test
{
namespace
{
using namespace widget_test;
using FenraEngine::Vector2;
using FenraEngine::UI::Text;
using FenraEngine::UI::VertexHelper;

Text* TextOn(const char* name)
{
    return FenraEngine::GameObject::Find(orrery::String::New(name))->GetComponent<Text>();
}

// The horizontal extent of the helper's vertices.
std::pair<float, float> XRange(VertexHelper* vh)
{
    float low = 1e9f, high = -1e9f;
    for (int32_t i = 0; i < vh->get_vertexCount(); ++i)
    {
        low = std::min(low, vh->m_Positions->get_Item(i).x);
        high = std::max(high, vh->m_Positions->get_Item(i).x);
    }
    return {low, high};
}

// Red texts of a dynamic font, size 20: "Wrapped" in a 60 x 100 rect at (10, 10), upper left;
// "Right" one word upper right in a 200 x 40 rect at (10, 150); "Fontless" without a font.
class TextPlayerThroughTheDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        const auto canvas = AddCanvas(scene, false);
        const int64_t texture = scene.AddObject(R"({"class": "Texture2D", "fields": {"m_Name": "Text Font Texture"}})");
        const int64_t font = scene.AddObject(R"({"class": "Font", "fontFile": "DejaVuSans.ttf", "fields": {"m_Name": "Text Font",
            "m_FontSize": 16, "m_ConvertCase": -2, "m_FontNames": ["Arial"], "m_Texture": )" +
                                             SceneDocument::Reference(texture) + "}}");
        const auto text = [&](const char* name, const char* string, int alignment, bool withFont, float x, float y, float w,
                              float h) {
            const std::string fontData = std::string(R"({"m_FontSize": 20, "m_MinSize": 10, "m_MaxSize": 40, "m_Alignment": )") +
                                         std::to_string(alignment) +
                                         (withFont ? R"(, "m_Font": )" + SceneDocument::Reference(font) : std::string()) + "}";
            scene.AddGameObject(name,
                                {CanvasRenderer(), UI("Text", R"("m_Color": )" + ColorJson(1, 0, 0) + R"(, "m_FontData": )" +
                                                                  fontData + R"(, "m_Text": ")" + string + "\"")},
                                TopLeftRect(canvas.transform, x, y, w, h));
        };
        text("Wrapped", "Hello wide world", 0, true, 10, 10, 60, 100);
        text("Right", "Hi", 2, true, 10, 150, 200, 40);
        text("Fontless", "Nothing", 0, false, 300, 10, 50, 50);
        ASSERT_TRUE(m_Game.Build(WithRectTransforms(scene.Text())));
        ASSERT_TRUE(m_Game.Start());
    }
    void TearDown() override { m_Game.Stop(); }

    LogCapture m_Log;
    GameTestScene m_Game;
};

TEST_F(TextPlayerThroughTheDevice, ATextWrapsAndAlignsItsString)
{
    const PresentedFrame frame = RunFramesCapturingTheLast(m_Game, 3);
    Text* wrapped = TextOn("Wrapped");
    EXPECT_GE(wrapped->get_cachedTextGenerator()->get_lineCount(), 3) << "three words wrapped in 60 units";
    // Red glyph pixels lie inside the wrapped text's rect, on more than one line; nothing right of it.
    int redRows = 0, redOutside = 0;
    for (int y = 10; y < 110; ++y)
    {
        bool rowHasRed = false;
        for (int x = 0; x < 120; ++x)
        {
            const uint8_t* pixel = frame.At(x, frame.height - 1 - y);
            const bool red = pixel[0] > 128 && pixel[2] < 128;
            rowHasRed |= red && x < 70;
            redOutside += red && x >= 72 ? 1 : 0;
        }
        redRows += rowHasRed ? 1 : 0;
    }
    EXPECT_GT(redRows, 30) << "glyphs on several lines";
    EXPECT_EQ(redOutside, 0) << "the wrapped lines stay in their rect";

    // Upper right: the glyphs end at the rect's right edge; upper left: they start at its left.
    auto* vh = orrery::New<VertexHelper>();
    vh->Construct();
    Text* right = TextOn("Right");
    right->OnPopulateMesh(vh);
    ASSERT_GT(vh->get_vertexCount(), 0);
    EXPECT_NEAR(XRange(vh).second, 200.0f, 4.0f);
    EXPECT_GT(XRange(vh).first, 150.0f);
    right->set_alignment(0);
    right->OnPopulateMesh(vh);
    EXPECT_NEAR(XRange(vh).first, 0.0f, 4.0f);
    ExpectPixel(frame, 350, 30, kBlue, "a text without a font draws nothing");
    ExpectNoErrors(m_Log);
}

// Read back on the CPU, the font texture holds the drawn glyphs: a glyph's rectangle has coverage inside its
// padding ring, the ring and the texture's unused corner are clear.
TEST_F(TextPlayerThroughTheDevice, TheFontTexturesImageHoldsTheDrawnGlyphs)
{
    RunFramesCapturingTheLast(m_Game, 3);
    FenraEngine::Font* font = TextOn("Wrapped")->get_font();
    FenraEngine::Texture2D* texture = nullptr;
    auto* textures = FenraEngine::Object::FindObjectsOfType<FenraEngine::Texture2D>();
    for (FenraEngine::Texture2D* candidate : *textures)
        if (candidate->get_name()->ToUtf8() == "Text Font Texture")
            texture = candidate;
    ASSERT_NE(texture, nullptr);
    const int32_t width = texture->get_width(), height = texture->get_height();
    // The coverage of texel (x, y): the bilinear read at its corner takes the texel alone.
    const auto coverage = [&](int32_t x, int32_t y) {
        return texture->GetPixelBilinear(float(x) / float(width), float(y) / float(height)).a;
    };
    for (char16_t character : std::u16string(u"Hlw"))
    {
        SCOPED_TRACE(char(character));
        FenraEngine::CharacterInfo info;
        ASSERT_TRUE(font->GetCharacterInfo(character, &info, 20, FenraEngine::FontStyle::Normal));
        // uv: the padded rectangle, y at its upper edge and a negative height.
        const int32_t left = int32_t(std::lround(info.uv.m_XMin * float(width)));
        const int32_t right = int32_t(std::lround((info.uv.m_XMin + info.uv.m_Width) * float(width)));
        const int32_t top = int32_t(std::lround(info.uv.m_YMin * float(height)));
        const int32_t bottom = int32_t(std::lround((info.uv.m_YMin + info.uv.m_Height) * float(height)));
        ASSERT_GT(right - left, 2);
        ASSERT_GT(top - bottom, 2);
        int covered = 0, ring = 0;
        for (int32_t y = bottom; y < top; ++y)
            for (int32_t x = left; x < right; ++x)
            {
                const bool onRing = x == left || x == right - 1 || y == bottom || y == top - 1;
                const float value = coverage(x, y);
                ring += onRing && value > 0.0f ? 1 : 0;
                covered += !onRing && value > 0.5f ? 1 : 0;
            }
        EXPECT_GT(covered, (right - left - 2) * (top - bottom - 2) / 5) << "the glyph's strokes";
        EXPECT_EQ(ring, 0) << "the padding stays clear";
    }
    EXPECT_EQ(coverage(width - 1, height - 1), 0.0f) << "cleared where no glyph lies";
    ExpectNoErrors(m_Log);
}

TEST_F(TextPlayerThroughTheDevice, OnlyARealChangeMarksTheTextDirty)
{
    m_Game.RunFrames(2);
    Text* text = TextOn("Wrapped");
    const auto clean = [&] {
        m_Game.RunFrames(1);
        return !text->m_VertsDirty;
    };
    ASSERT_TRUE(clean());
    text->set_text(orrery::String::New("Hello wide world"));
    EXPECT_FALSE(text->m_VertsDirty) << "the same text";
    text->set_text(nullptr);
    EXPECT_TRUE(text->m_VertsDirty) << "cleared";
    EXPECT_EQ(text->get_text()->GetLength(), 0) << "null is stored as the empty text";
    ASSERT_TRUE(clean());
    text->set_text(orrery::String::New(""));
    EXPECT_FALSE(text->m_VertsDirty) << "empty again";
    const struct
    {
        const char* what;
        void (*change)(Text*);
    } unchanged[] = {
        {"font size", [](Text* t) { t->set_fontSize(t->get_fontSize()); }},
        {"line spacing", [](Text* t) { t->set_lineSpacing(t->get_lineSpacing()); }},
        {"alignment", [](Text* t) { t->set_alignment(t->get_alignment()); }},
        {"align by geometry", [](Text* t) { t->set_alignByGeometry(t->get_alignByGeometry()); }},
        {"rich text", [](Text* t) { t->set_supportRichText(t->get_supportRichText()); }},
        {"overflow", [](Text* t) { t->set_horizontalOverflow(t->get_horizontalOverflow()); }},
    };
    for (const auto& entry : unchanged)
    {
        entry.change(text);
        EXPECT_FALSE(text->m_VertsDirty) << entry.what;
    }
    text->set_lineSpacing(1.5f);
    EXPECT_TRUE(text->m_VertsDirty);

    const struct
    {
        int anchor;
        Vector2 pivot;
    } pivots[] = {{0, {0, 1}}, {1, {0.5f, 1}}, {2, {1, 1}}, {3, {0, 0.5f}}, {4, {0.5f, 0.5f}},
                  {5, {1, 0.5f}}, {6, {0, 0}}, {7, {0.5f, 0}}, {8, {1, 0}}, {9, {0, 0}}, {-1, {0, 0}}};
    for (const auto& entry : pivots)
    {
        const Vector2 pivot = Text::GetTextAnchorPivot(entry.anchor);
        EXPECT_EQ(pivot.x, entry.pivot.x) << entry.anchor;
        EXPECT_EQ(pivot.y, entry.pivot.y) << entry.anchor;
    }

    // Without a font nothing is generated and the helper is left as it was.
    auto* vh = orrery::New<VertexHelper>();
    vh->Construct();
    vh->AddVert(FenraEngine::Vector3(1, 2, 0), FenraEngine::Color32(1, 2, 3, 4), Vector2(0, 0));
    TextOn("Fontless")->OnPopulateMesh(vh);
    EXPECT_EQ(vh->get_vertexCount(), 1);
    EXPECT_EQ(text->get_preferredWidth(), 0.0f) << "the empty text";
    text->set_text(orrery::String::New("Hello"));
    EXPECT_GT(text->get_preferredWidth(), 20.0f);
    EXPECT_EQ(TextOn("Fontless")->get_pixelsPerUnit(), 1.0f) << "a canvas scale of 1";
}
}
}
