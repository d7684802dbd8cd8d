// What the input field draws in the played player: the caret on its hidden
// sibling object, blinking on the virtual clock (steady at rate 0); the
// selection as one rectangle per line run; the slice of a long single-line
// text that holds the caret, and the lines of a multi-line one with the
// caret's moves between them; a drag that selects and, held outside the text,
// steps the caret; the pressed look kept while editing; the preferred sizes
// of the stored text; disabling keeps the caret object.

#include <gtest/gtest.h>

#include <string>

#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/RectTransform.h"
#include "Runtime/Export/Core/Screen.h"
#include "Runtime/Export/Graphics/Mesh.h"
#include "Runtime/UI/Managed/EventSystem.h"
#include "Runtime/UI/Managed/InputField.h"
#include "Runtime/UI/Managed/LayoutElement.h"
#include "Runtime/UI/Managed/RawImage.h"
#include "Runtime/UI/Managed/Tests/UIPlayerTestScenes.h"
#include "Runtime/UI/Managed/Tests/WidgetScene.h"

namespace input_field_drawing_test
{
namespace
{
using namespace widget_test;
using namespace FenraEngine::UI;
using FenraEngine::GameObject;

// A white field of 200 x 40 at (20, 20) holding a black label of size 20 inset by 10 at its left;
// a second, multi-line field of 200 x 50 at (20, 100) holding a label of two lines' height.
class InputFieldDrawingThroughTheDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        const auto canvas = AddCanvas(scene, true);
        const int64_t texture = scene.AddObject(R"({"class": "Texture2D", "fields": {"m_Name": "Field Font Texture"}})");
        const int64_t font = scene.AddObject(R"({"class": "Font", "fontFile": "DejaVuSans.ttf", "fields": {"m_Name": "Field Font",
            "m_FontSize": 16, "m_ConvertCase": -2, "m_FontNames": ["Arial"], "m_Texture": )" +
                                             SceneDocument::Reference(texture) + "}}");
        const auto field = [&](const char* name, float y, float height, int lineType) {
            const int64_t labelId = scene.NextID() + 8;
            const auto placed = scene.AddGameObject(
                name,
                {CanvasRenderer(), UI("RawImage", R"("m_Color": )" + ColorJson(1, 1, 1)),
                 UI("InputField", R"("m_TextComponent": )" + SceneDocument::Reference(labelId) + R"(, "m_LineType": )" +
                                      std::to_string(lineType) + R"(, "m_CaretBlinkRate": 0.85, "m_HideMobileInput": 1)")},
                TopLeftRect(canvas.transform, 20, y, 200, height));
            const auto label = scene.AddGameObject(
                std::string(name) + " Label",
                {CanvasRenderer(), UI("Text", R"("m_Color": )" + ColorJson(0, 0, 0) + R"(, "m_FontData": {"m_Font": )" +
                                                  SceneDocument::Reference(font) + R"(, "m_FontSize": 20})")},
                TopLeftRect(placed.transform, 10, 0, 180, height));
            EXPECT_EQ(label.components[1], labelId) << "the label's text component as the field names it";
        };
        field("Field", 20, 40, 0);
        field("Lines", 100, 50, 2);
        ASSERT_TRUE(m_Game.Build(WithRectTransforms(scene.Text())));
        ASSERT_TRUE(m_Game.Start());
        m_Game.RunFrames(2);
        m_Field = GameObject::Find(orrery::String::New("Field"))->GetComponent<InputField>();
        m_Lines = GameObject::Find(orrery::String::New("Lines"))->GetComponent<InputField>();
        ASSERT_NE(m_Field, nullptr);
        ASSERT_NE(m_Lines, nullptr);
    }
    void TearDown() override
    {
        m_Game.Stop();
        ui_test_scenes::ExpectNoErrors(m_Log);
    }

    // Focuses the field by a tap at its middle; the caret goes to the text's end.
    void Focus(InputField* field, float y)
    {
        InputScript tap = At(m_Game.FrameCount(), {{1, "touch began 0 120 " + std::to_string(int(y))},
                                                   {2, "touch ended 0 120 " + std::to_string(int(y))}});
        m_Game.RunFrames(4, tap);
        ASSERT_TRUE(field->get_isFocused());
    }
    static std::string Shown(InputField* field) { return field->get_textComponent()->get_text()->ToUtf8(); }
    static int32_t CaretVertices(InputField* field)
    {
        return FenraEngine::Object::op_Implicit(field->m_Mesh) ? field->m_Mesh->get_vertexCount() : 0;
    }

    LogCapture m_Log;
    GameTestScene m_Game;
    InputField* m_Field = nullptr;
    InputField* m_Lines = nullptr;
};

TEST_F(InputFieldDrawingThroughTheDevice, AFocusedFieldDrawsABlinkingCaretOnAHiddenSibling)
{
    m_Field->set_text(orrery::String::New("abc"));
    EXPECT_EQ(CaretVertices(m_Field), 0) << "no caret before focus";
    Focus(m_Field, 40);
    EXPECT_EQ(m_Field->get_caretPosition(), 3) << "focus puts the caret at the end";
    ASSERT_NE(m_Field->m_CaretRectTransform, nullptr);
    GameObject* caret = m_Field->m_CaretRectTransform->get_gameObject();
    EXPECT_EQ(caret->get_name()->ToUtf8().rfind("Field", 0), 0u) << "named after the field";
    EXPECT_EQ(int32_t(caret->get_hideFlags()), 52);
    EXPECT_EQ(m_Field->m_CaretRectTransform->get_parent(), m_Field->get_transform()) << "beside the label";
    EXPECT_EQ(m_Field->get_transform()->GetChild(0), m_Field->m_CaretRectTransform) << "behind the label";
    EXPECT_TRUE(caret->GetComponent<LayoutElement>()->get_ignoreLayout());
    EXPECT_EQ(m_Field->m_CaretRectTransform->get_sizeDelta(), m_Field->get_textComponent()->get_rectTransform()->get_sizeDelta());

    // The caret quad stands at the right edge of the third glyph, dark on the white field.
    FenraEngine::TextGenerator* generator = m_Field->get_textComponent()->get_cachedTextGenerator();
    const float caretX = generator->get_characters()->get_Item(3).position.x;
    const PresentedFrame shown = RunFramesCapturingTheLast(m_Game, 2);
    ASSERT_EQ(CaretVertices(m_Field), 4);
    const FenraEngine::Vector3 corner = (*m_Field->m_Mesh->get_vertices())[0];
    EXPECT_NEAR(corner.x, caretX, 0.5f);
    const int screenX = 30 + int(std::lround(caretX));
    const uint8_t* pixel = shown.At(screenX, shown.height - 1 - 40);
    EXPECT_LT(pixel[0], 100) << "the caret's dark column at x " << screenX;

    // Half a blink period (0.59 s) later it is gone, then back.
    bool hidden = false, back = false;
    for (int frame = 0; frame < 90 && !back; ++frame)
    {
        m_Game.RunFrames(1);
        hidden |= !m_Field->m_CaretVisible;
        back = hidden && m_Field->m_CaretVisible;
    }
    EXPECT_TRUE(hidden && back) << "the caret blinks";
    EXPECT_EQ(CaretVertices(m_Field), 4);

    m_Field->set_caretBlinkRate(0.0f);
    m_Field->m_BlinkStartTime = -100.0f;
    for (int frame = 0; frame < 60; ++frame)
    {
        m_Game.RunFrames(1);
        ASSERT_TRUE(m_Field->m_CaretVisible) << "a rate of 0 keeps the caret steady, frame " << frame;
    }

    // Disabled, the mesh goes and the caret object stays; enabled again, it draws with the label's material.
    m_Field->set_enabled(false);
    EXPECT_EQ(m_Field->m_Mesh, nullptr);
    m_Field->set_enabled(true);
    EXPECT_EQ(m_Field->m_CaretRectTransform->get_gameObject(), caret);
    m_Game.RunFrames(2);
    ExpectPixel(RunFramesCapturingTheLast(m_Game, 2), 25, 25, kWhite, "the field's own white");
}

// On this platform the on-screen keyboard owns the caret and the selection from frame to frame,
// so the selection, the press and the line moves are made and checked between frames.
TEST_F(InputFieldDrawingThroughTheDevice, ASelectionDrawsOneRectanglePerLineRunAndNoCaret)
{
    m_Lines->set_text(orrery::String::New("one two three four five six"));
    Focus(m_Lines, 120);
    FenraEngine::TextGenerator* generator = m_Lines->get_textComponent()->get_cachedTextGenerator();
    const int32_t lines = generator->get_lineCount();
    ASSERT_GE(lines, 2) << "the words wrap";
    m_Lines->set_caretPosition(0);
    m_Lines->set_selectionFocusPosition(m_Lines->get_text()->GetLength());
    m_Lines->ForceLabelUpdate();
    m_Lines->Rebuild(CanvasUpdate::PreRender);
    EXPECT_EQ(CaretVertices(m_Lines), 4) << "the caret until the late graphic stage";
    m_Lines->Rebuild(CanvasUpdate::LatePreRender);
    ASSERT_EQ(CaretVertices(m_Lines), 4 * lines) << "a rectangle for each selected line, no caret";
    // A run whose right end lies past the rect ends at the rect's right edge; the first starts at the text's left.
    const float xMax = m_Lines->get_textComponent()->get_rectTransform()->get_rect().get_xMax();
    auto* vertices = m_Lines->m_Mesh->get_vertices();
    for (int32_t v = 0; v < CaretVertices(m_Lines); ++v)
        EXPECT_LE((*vertices)[v].x, xMax + 1e-3f);
    EXPECT_NEAR((*vertices)[0].x, generator->get_characters()->get_Item(0).position.x, 0.5f);
    EXPECT_GT((*vertices)[2].y, (*vertices)[4 + 2].y) << "the second run on the line below";
    const FenraEngine::Color32 tint = (*m_Lines->m_Mesh->get_colors32())[0];
    EXPECT_EQ(tint.b, 255);
    EXPECT_EQ(tint.a, 192) << "the selection colour";
}

TEST_F(InputFieldDrawingThroughTheDevice, ALongSingleLineShowsTheSliceHoldingTheCaret)
{
    const std::string text = "abcdefghijklmnopqrstuvwxyz0123456789";
    m_Field->set_text(orrery::String::New(text.c_str()));
    EXPECT_EQ(text.rfind(Shown(m_Field), 0), 0u) << "unfocused, the part from the start that fits";
    EXPECT_LT(Shown(m_Field).size(), text.size());
    Focus(m_Field, 40);
    EXPECT_GT(m_Field->m_DrawStart, 0) << "the caret at the end scrolled the text";
    EXPECT_EQ(m_Field->m_DrawEnd, int32_t(text.size()));
    EXPECT_EQ(Shown(m_Field), text.substr(size_t(m_Field->m_DrawStart))) << "the part ending at the caret";

    const int32_t scrolledStart = m_Field->m_DrawStart;
    InputScript backspace = At(m_Game.FrameCount(), {{1, "key down backspace"}, {2, "key up backspace"}});
    m_Game.RunFrames(3, backspace);
    EXPECT_EQ(m_Field->get_text()->ToUtf8(), text.substr(0, text.size() - 1));
    EXPECT_LT(m_Field->m_DrawStart, scrolledStart) << "deleting at the end pulls earlier characters in";

    m_Field->MoveTextStart(false);
    EXPECT_EQ(m_Field->m_DrawStart, 0);
    EXPECT_EQ(Shown(m_Field), text.substr(0, size_t(m_Field->m_DrawEnd))) << "the part starting at the caret";
    EXPECT_LT(m_Field->m_DrawEnd, int32_t(text.size()) - 1);
}

TEST_F(InputFieldDrawingThroughTheDevice, AMultiLineFieldShowsTheLinesUpToTheCaret)
{
    m_Lines->set_text(orrery::String::New("l1\nl2\nl3\nl4\nl5"));
    Focus(m_Lines, 120);
    EXPECT_EQ(Shown(m_Lines).substr(Shown(m_Lines).size() - 2), "l5") << "the caret's line is the last shown";
    EXPECT_EQ(Shown(m_Lines).find("l1"), std::string::npos) << "the first line scrolled away";
    EXPECT_GT(m_Lines->m_DrawStart, 0);

    // The caret moves a line up at the same x, and to the text's start from the first line.
    const int32_t end = m_Lines->get_text()->GetLength();
    m_Lines->MoveUp(false);
    EXPECT_EQ(m_Lines->get_caretPosition(), end - 3) << "from after l5 to after l4";
    m_Lines->MoveDown(false);
    EXPECT_EQ(m_Lines->get_caretPosition(), end);
    m_Lines->MoveTextStart(false);
    EXPECT_EQ(m_Lines->m_DrawStart, 0);
    EXPECT_EQ(Shown(m_Lines).rfind("l1", 0), 0u);
    m_Lines->MoveUp(false);
    EXPECT_EQ(m_Lines->get_caretPosition(), 0) << "the first line's up goes to the start";
}

TEST_F(InputFieldDrawingThroughTheDevice, ADragSelectsAndHeldOutsideStepsTheCaret)
{
    m_Field->set_text(orrery::String::New("hello world"));
    Focus(m_Field, 40);
    FenraEngine::TextGenerator* generator = m_Field->get_textComponent()->get_cachedTextGenerator();
    // Screen points just right of the left edge of character i (the label starts at x 30; y up from the bottom).
    const float screenHeight = float(FenraEngine::Screen::get_height());
    auto at = [&](int32_t i) {
        return FenraEngine::Vector2(30.0f + generator->get_characters()->get_Item(i).position.x + 1.0f, screenHeight - 40.0f);
    };
    auto* press = orrery::New<FenraEngine::EventSystems::PointerEventData>();
    press->Construct(FenraEngine::EventSystems::EventSystem::get_current());
    press->position = at(2);
    m_Field->OnPointerDown(press);
    EXPECT_EQ(m_Field->get_caretPosition(), 11) << "the open on-screen keyboard keeps the caret";

    // Without the keyboard (as where the platform has none) a drag selects from the anchor.
    FenraEngine::TouchScreenKeyboard* keyboard = m_Field->m_Keyboard;
    m_Field->m_Keyboard = nullptr;
    m_Field->set_caretPosition(2);
    m_Field->OnBeginDrag(press);
    press->position = at(8);
    m_Field->OnDrag(press);
    EXPECT_EQ(m_Field->get_selectionAnchorPosition(), 2);
    EXPECT_EQ(m_Field->get_selectionFocusPosition(), 8) << "the drag moved the selection's end";
    EXPECT_EQ(m_Field->m_DragCoroutine, nullptr) << "inside the text nothing scrolls";
    press->position = FenraEngine::Vector2(25.0f, screenHeight - 40.0f);
    m_Field->OnDrag(press);
    EXPECT_NE(m_Field->m_DragCoroutine, nullptr) << "held left of the text, the caret steps";
    m_Field->OnEndDrag(press);
    m_Field->m_Keyboard = keyboard;
    m_Game.RunFrames(2);
    EXPECT_EQ(m_Field->m_DragCoroutine, nullptr) << "released, the stepping ends";
    EXPECT_TRUE(m_Field->get_isFocused());
}

TEST_F(InputFieldDrawingThroughTheDevice, APressedFieldLooksHighlightedUntilEditingEnds)
{
    ColorBlock colours = m_Field->get_colors();
    colours.m_HighlightedColor = FenraEngine::Color(1, 0, 0, 1);
    colours.m_FadeDuration = 0.0f;
    m_Field->set_colors(colours);
    m_Field->set_targetGraphic(m_Field->GetComponent<RawImage>());
    Focus(m_Field, 40);
    m_Field->ApplyStateTransition(Selectable::SelectionState::Pressed, true);
    m_Field->ApplyStateTransition(Selectable::SelectionState::Normal, true);
    ExpectPixel(RunFramesCapturingTheLast(m_Game, 2), 25, 25, kRed, "shown highlighted, not normal");
    m_Field->DeactivateInputField();
    m_Field->ApplyStateTransition(Selectable::SelectionState::Normal, true);
    ExpectPixel(RunFramesCapturingTheLast(m_Game, 2), 25, 25, kWhite, "normal once editing ended");
}

TEST_F(InputFieldDrawingThroughTheDevice, ThePreferredSizeIsThatOfTheStoredText)
{
    Text* label = m_Field->get_textComponent();
    m_Field->set_text(orrery::String::New("wide words"));
    EXPECT_FLOAT_EQ(m_Field->get_preferredWidth(), label->get_preferredWidth());
    EXPECT_FLOAT_EQ(m_Field->get_preferredHeight(), label->get_preferredHeight());
    EXPECT_EQ(m_Field->get_layoutPriority(), 1);
    m_Field->set_inputType(InputField::InputType::Password);
    m_Field->ForceLabelUpdate();
    ASSERT_EQ(label->get_text()->ToUtf8(), "**********");
    EXPECT_NE(label->get_preferredWidth(), m_Field->get_preferredWidth()) << "the stored text, not the asterisks";
    m_Field->set_textComponent(nullptr);
    EXPECT_EQ(m_Field->get_preferredWidth(), 0.0f);
}
}
}
