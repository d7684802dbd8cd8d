// The slider, the skin's style lookup and the text editor in the played
// player: a press on a slider's trough jumps its thumb to the pointer and a
// drag moves it on; a press on its thumb keeps the value; a reversed slider
// runs the other way; the skin finds styles by name in any letter case and
// answers an unknown name with its error style; the text editor keeps its
// indexes in the text, pastes and copies through the GUI's copy buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/IMGUI/Event.h"
#include "Runtime/Export/Graphics/Texture.h"
#include "Runtime/Export/IMGUI/GUI.h"
#include "Runtime/Export/IMGUI/GUILayout.h"
#include "Runtime/Export/IMGUI/Tests/IMGUITestSupport.h"
#include "Runtime/Export/IMGUI/TextEditor.h"

namespace gui_controls_player_test
{
namespace
{
using FenraEngine::Event;
using FenraEngine::EventType;
using FenraEngine::GUI;
using FenraEngine::GUIStyle;
using FenraEngine::GUIUtility;
using FenraEngine::Rect;
using FenraEngine::TextEditor;

orrery::String* Text(const char* text)
{
    return orrery::String::New(text);
}

// The values after every mouse event of two sliders, 200 points wide over 0..100 with a thumb 10 wide.
std::vector<float> s_Forward, s_Reversed;
// The slider's value lives here between events: each OnGUI call passes it in and stores what comes
// back, so a drag can build on the press before it. The test sets both to 0 before it plays.
float s_ForwardValue = 0.0f, s_ReversedValue = 0.0f;

// Shows two sliders over the same range in opposite directions and records both values at each
// mouse event. They lie at y 100..120 and y 200..220, so a pointer at y 110 meets the first and
// one at y 210 the second.
class SliderProbe : public FenraEngine::ScriptBehaviour
{
public:
    void OnGUI()
    {
        // Styles built from scratch keep the skin's own sizes out of the arithmetic. The thumb
        // gets its width from its padding, 5 + 5 = 10 points, which leaves it 200 - 10 = 190
        // points of travel, or 1.9 points per value.
        GUIStyle* trough = orrery::New<GUIStyle>();
        trough->Construct();
        GUIStyle* thumb = orrery::New<GUIStyle>();
        thumb->Construct();
        thumb->get_padding()->set_left(5);
        thumb->get_padding()->set_right(5);
        // Read before the sliders run, because a control that takes a mouse event can change the
        // current event's type, and the filter below needs the type that arrived.
        const EventType type = Event::get_current()->get_type();
        s_ForwardValue = GUI::Slider(Rect(100.0f, 100.0f, 200.0f, 20.0f), s_ForwardValue, 0.0f, 0.0f, 100.0f, trough,
                                     thumb, true, 0);
        s_ReversedValue = GUI::Slider(Rect(100.0f, 200.0f, 200.0f, 20.0f), s_ReversedValue, 0.0f, 100.0f, 0.0f,
                                      trough, thumb, true, 0);
        // Other events, such as layout and repaint, are left out, so the number of entries depends
        // on the scripted touches and not on how often OnGUI runs.
        if (type == EventType::MouseDown || type == EventType::MouseDrag || type == EventType::MouseUp)
        {
            // Both vectors grow together, so one index means the same mouse event in each, even
            // though the pointer is over one slider at most.
            s_Forward.push_back(s_ForwardValue);
            s_Reversed.push_back(s_ReversedValue);
        }
    }
};

// What the skin probe saw, kept outside the player so the test can judge it after the game has
// stopped. Each flag starts false, so a probe that ends early fails the checks it never reached.
struct SkinFindings
{
    // Both the guard that keeps the probe to a single run and the test's proof that it ran at all.
    bool ran = false;
    bool upperCaseFindsButton = false;
    bool allBuiltinsNamed = false;
    bool unknownGivesRedError = false;
    bool customReplacesInMapOnly = false;
    bool destroyedFindsNothing = false;
    bool newSkinHasDefaultSettings = false;
    bool wrappedLabelDependsOnWidth = false;
    bool hoverWrapperIsKept = false;
    bool marginAssigned = false;
    bool backgroundKept = false;
    bool keyboardFocusShown = false;
    std::string buttonDescription;
};
SkinFindings s_Skin;

// Runs its lookups once, in the first repaint, and leaves the results in s_Skin. Some steps log
// messages on purpose, and the test searches the log for them.
class SkinLookupProbe : public FenraEngine::ScriptBehaviour
{
public:
    void OnGUI()
    {
        if (s_Skin.ran || Event::get_current()->get_type() != EventType::Repaint)
            return;
        // Set before the checks, so that a failure part of the way through does not start them
        // again at the next repaint.
        s_Skin.ran = true;
        FenraEngine::GUISkin* skin = GUI::get_skin();
        // Compares pointers: the lookup must give the very object held in the button slot, not an
        // equal copy.
        s_Skin.upperCaseFindsButton = skin->GetStyle(Text("BUTTON")) == skin->get_button();
        s_Skin.wrappedLabelDependsOnWidth = skin->get_label()->get_isHeightDependantOnWidth() &&
                                            !skin->get_button()->get_isHeightDependantOnWidth();
        // Converted to a std::string here, so the text can be read after the player has stopped.
        s_Skin.buttonDescription = skin->get_button()->ToString()->ToUtf8();
        // Asks for the hover state, then for two other states of the same style, then for hover
        // again. The same pointer must come back, so a caller may hold on to a state while others
        // are fetched.
        GUIStyle* hovered = skin->get_box();
        FenraEngine::GUIStyleState* hover = hovered->get_hover();
        hovered->get_onFocused();
        hovered->get_normal();
        s_Skin.hoverWrapperIsKept = hovered->get_hover() == hover;
        FenraEngine::GUIStyleState* normal = skin->get_button()->get_normal();
        // The skin's own background is remembered because the lines below replace it for a moment
        // on the button style that the running GUI shares. It is put back once the check is done.
        FenraEngine::Texture2D* background = normal->get_background();
        FenraEngine::Texture2D* white = FenraEngine::Texture2D::get_whiteTexture();
        s_Skin.backgroundKept = background == normal->GetBackgroundInternal();
        normal->set_background(white);
        // Combined with the first reading, so the flag holds only if the public getter and the
        // internal one agree both before and after the assignment.
        s_Skin.backgroundKept &= normal->get_background() == white && normal->GetBackgroundInternal() == white;
        normal->set_background(background);
        s_Skin.keyboardFocusShown = GUIStyle::get_showKeyboardFocus();

        // A style's margin takes the values of an assigned offset, which stays the caller's.
        GUIStyle* spaced = orrery::New<GUIStyle>();
        spaced->Construct();
        auto* offset = orrery::New<FenraEngine::RectOffset>();
        offset->Construct(1, 2, 3, 4);
        spaced->set_margin(offset);
        // Changing the source after the assignment tells a copy from a shared object: the margin
        // must still read 1 on the left, not 9.
        offset->set_left(9);
        FenraEngine::RectOffset* margin = spaced->get_margin();
        s_Skin.marginAssigned = margin != offset && margin->get_left() == 1 && margin->get_right() == 2 &&
                                margin->get_top() == 3 && margin->get_bottom() == 4;
        // This lookup is meant to fail. It logs the "Unable to find style" message that the test
        // looks for, and still returns a usable style.
        GUIStyle* unknown = skin->GetStyle(Text("no such style"));
        const FenraEngine::Color red = unknown->get_normal()->get_textColor();
        s_Skin.unknownGivesRedError = unknown == FenraEngine::GUISkin::get_error() && red.r == 1.0f && red.g == 0.0f &&
                                      unknown->get_stretchHeight();

        // A new skin: every built-in slot filled and named; a custom style named
        // like a built-in one takes its name in the map, not its slot.
        auto* made = orrery::New<FenraEngine::GUISkin>();
        made->Construct();
        // The custom style goes into element 0 of m_CustomStyles without growing it, so a newly
        // constructed skin must already have at least one element there.
        GUIStyle* custom = orrery::New<GUIStyle>();
        custom->Construct();
        custom->set_name(Text("Label"));
        (*made->m_CustomStyles)[0] = custom;
        FenraEngine::GUISkinSettings* settings = made->get_settings();
        s_Skin.newSkinHasDefaultSettings = settings->m_DoubleClickSelectsWord && settings->m_TripleClickSelectsLine &&
                                           settings->m_CursorFlashSpeed == -1.0f && settings->m_SelectionColor.b == 1.0f &&
                                           settings->m_SelectionColor.r == 0.5f;
        // Comes after the custom style is in place and before the lookups by name, which have to
        // see that style.
        made->Apply();
        // Takes two built-in styles as samples: one through its slot, whose stored name is lower
        // case, and one by a name in mixed case. The null test comes first because the name is
        // read through the pointer.
        s_Skin.allBuiltinsNamed = made->get_scrollView() != nullptr &&
                                  made->get_scrollView()->get_name()->ToUtf8() == "scrollview" &&
                                  made->FindStyle(Text("VerticalScrollbarDownButton")) != nullptr;
        // The style was named "Label" and is looked up as "label", so this also covers letter case
        // for custom styles. The label slot must still hold the built-in style.
        s_Skin.customReplacesInMapOnly = made->FindStyle(Text("label")) == custom && made->get_label() != custom;
        // A null array of custom styles must be survived by Apply. This is the source of the "no
        // custom styles" message expected in the log.
        made->m_CustomStyles = nullptr;
        made->Apply();
        // Last, because the skin is of no further use afterwards. The pointer can still be called:
        // the lookup returns null and gives the "skin is destroyed" message that the test expects.
        FenraEngine::Object::DestroyImmediate(made);
        s_Skin.destroyedFindsNothing = made->FindStyle(Text("box")) == nullptr;
    }
};

// The name of every editor case that failed; run in the first repaint.
std::vector<std::string> s_EditorFailures;
// Keeps the editor cases to one run, and lets the test tell "nothing failed" from "nothing ran".
bool s_EditorRan = false;

// Runs the editor cases in a fixed order. They depend on one another: later ones use the text,
// selection and copy buffer that earlier ones left behind.
class TextEditorProbe : public FenraEngine::ScriptBehaviour
{
public:
    void OnGUI()
    {
        if (s_EditorRan || Event::get_current()->get_type() != EventType::Repaint)
            return;
        s_EditorRan = true;
        // Gathers the names of failed cases instead of stopping, so one failure does not hide the
        // ones after it. The test reports each name once play is over.
        const auto check = [](bool held, const char* name) {
            if (!held)
                s_EditorFailures.push_back(name);
        };
        TextEditor* editor = Make();
        editor->set_text(Text("hello"));
        editor->set_cursorIndex(-5);
        check(editor->get_cursorIndex() == 0, "a negative cursor index stores 0");
        editor->set_cursorIndex(40);
        check(editor->get_cursorIndex() == 5, "a cursor index past the end stores the length");
        // Puts the two indexes at different places, 4 and 5, both past the end of the two-letter
        // text that follows. Each has to be brought back to 2 on its own.
        editor->set_selectIndex(4);
        editor->set_text(Text("hi"));
        check(editor->get_cursorIndex() == 2 && editor->get_selectIndex() == 2, "a shorter text clamps both indexes");
        editor->set_text(nullptr);
        check(editor->get_text()->GetLength() == 0, "a null text is the empty text");

        // Replacing with the cursor after the selection's end.
        editor->set_text(Text("abcdef"));
        // Selects "bcd", characters 1 to 4 of "abcdef". Replacing it gives "a" + "XY" + "ef", with
        // both indexes at 1 + 2 = 3, so nothing stays selected.
        editor->set_selectIndex(1);
        editor->set_cursorIndex(4);
        editor->ReplaceSelection(Text("XY"));
        check(editor->get_text()->ToUtf8() == "aXYef" && editor->get_cursorIndex() == 3 && editor->get_selectIndex() == 3,
              "a replaced selection leaves the cursor after the inserted text");

        // Copy and paste through the copy buffer.
        editor->SelectAll();
        editor->Copy();
        check(GUIUtility::get_systemCopyBuffer()->ToUtf8() == "aXYef", "copy puts the selection in the copy buffer");
        // The buffer still holds "aXYef" from the copy above. Finding it unchanged is what shows
        // that the password field wrote nothing.
        TextEditor* password = Make();
        password->isPasswordField = true;
        password->set_text(Text("secret"));
        password->SelectAll();
        password->Copy();
        check(GUIUtility::get_systemCopyBuffer()->ToUtf8() == "aXYef", "a password field copies nothing");

        // The break is a pair of characters, so the single-line result "a b" also shows that the
        // pair counts as one break. Paste leaves the buffer as it was, and the multiline editor
        // reads the same text from it.
        GUIUtility::set_systemCopyBuffer(Text("a\r\nb"));
        TextEditor* single = Make();
        check(single->Paste() && single->get_text()->ToUtf8() == "a b", "a single-line paste turns line breaks into spaces");
        TextEditor* multiline = Make();
        multiline->multiline = true;
        check(multiline->Paste() && multiline->get_text()->ToUtf8() == "a\r\nb", "a multiline paste keeps them");
        // Covers a line feed, a carriage return and the two together. The closing pair gives one
        // trailing space, not two.
        check(TextEditor::ReplaceNewlinesWithSpaces(Text("1\n2\r3\r\n"))->ToUtf8() == "1 2 3 ",
              "every kind of line break becomes one space");

        // Back to the first editor, which still holds "aXYef". The selection of characters 1 to 3
        // must outlast the refused paste, because the deletion after it works on that same
        // selection.
        GUIUtility::set_systemCopyBuffer(Text(""));
        editor->set_selectIndex(1);
        editor->set_cursorIndex(3);
        check(!editor->Paste() && editor->get_selectIndex() == 1 && editor->get_cursorIndex() == 3 &&
                  editor->get_text()->ToUtf8() == "aXYef",
              "an empty copy buffer pastes nothing and keeps the selection");
        check(!editor->DeleteSelection() || editor->get_text()->ToUtf8() == "aef", "delete removes the selection");
        multiline->OnFocus();
        editor->OnFocus();
        // Select index 3 is the length of "aef", the text left once "XY" is deleted. Selecting all
        // puts the cursor at 0 and the select index at the end, while the multiline editor has
        // both at 0.
        check(multiline->get_cursorIndex() == 0 && multiline->get_selectIndex() == 0 && editor->get_selectIndex() == 3 &&
                  editor->get_cursorIndex() == 0 && editor->m_HasFocus,
              "focus selects all of a single line and nothing of several");
    }

private:
    // Gives a case its own editor, with no text or selection from another. Allocation and
    // construction are separate steps here, and an editor is used only after Construct.
    static TextEditor* Make()
    {
        TextEditor* editor = orrery::New<TextEditor>();
        editor->Construct();
        return editor;
    }
};

// A view 100 x 100 at (100, 100) onto content 80 x 300 holding a box at
// content y 150; a laid-out view of three buttons beside it.
FenraEngine::Vector2 s_Scroll(0.0f, 0.0f), s_LaidOutScroll(0.0f, 0.0f);
// Where the content's point (0, 0) falls outside the view's clip, which shows how far the content
// was really moved and not just the position that was returned.
FenraEngine::Vector2 s_ContentOrigin(0.0f, 0.0f);
// Overwritten after each button and at each event, so what remains is the last space reserved
// below the third button, not the rectangle of a button itself.
Rect s_LaidOutButton;
std::vector<std::string> s_ScrollFailures;

// Shows three plain scroll views and a laid-out one at every event. The first and the last keep
// their positions in statics between calls; the two in the middle start from the same fixed
// position each time, so their results can be checked on the spot.
class ScrollViewProbe : public FenraEngine::ScriptBehaviour
{
public:
    void OnGUI()
    {
        FenraEngine::GUISkin* skin = GUI::get_skin();
        // The content is 80 wide and the vertical scrollbar takes 15 of the view's 100 points,
        // leaving 85, so no horizontal scrollbar is needed. The height of 300 overflows and can
        // scroll by up to 200.
        s_Scroll = GUI::BeginScrollView(Rect(100.0f, 100.0f, 100.0f, 100.0f), s_Scroll, Rect(0.0f, 0.0f, 80.0f, 300.0f),
                                        false, false, skin->get_horizontalScrollbar(), skin->get_verticalScrollbar(),
                                        skin->get_scrollView());
        // Has to be asked between the begin and the end of the view, while the view's clip is the
        // current one.
        s_ContentOrigin = FenraEngine::GUIClip::Unclip(FenraEngine::Vector2(0.0f, 0.0f));
        GUI::Box(Rect(0.0f, 150.0f, 80.0f, 40.0f), Text(""));
        GUI::EndScrollView(true);

        // A view onto content that fits: no scrollbar, and the position forced back to 0.
        const FenraEngine::Vector2 fits =
            GUI::BeginScrollView(Rect(300.0f, 100.0f, 100.0f, 100.0f), FenraEngine::Vector2(0.0f, 30.0f),
                                 Rect(0.0f, 0.0f, 50.0f, 50.0f), false, false, skin->get_horizontalScrollbar(),
                                 skin->get_verticalScrollbar(), skin->get_scrollView());
        GUI::EndScrollView(true);
        // Judged in the repaint only, the event in which the view is drawn. The position passed in
        // was 30, so 0 shows that it was corrected.
        if (Event::get_current()->get_type() == EventType::Repaint && fits.y != 0.0f)
            s_ScrollFailures.push_back("content that fits is not scrolled");
        // With no scrollbar styles the position is only clamped to the content's overhang.
        GUIStyle* none = GUIStyle::get_none();
        // Without scrollbars the whole 100 x 100 view shows content, so the overhang is 150 - 100
        // = 50 across and 120 - 100 = 20 down. The requested (500, 30) exceeds both and comes back
        // as (50, 20).
        const FenraEngine::Vector2 clamped =
            GUI::BeginScrollView(Rect(300.0f, 250.0f, 100.0f, 100.0f), FenraEngine::Vector2(500.0f, 30.0f),
                                 Rect(0.0f, 0.0f, 150.0f, 120.0f), false, false, none, none, none);
        GUI::EndScrollView(true);
        if (Event::get_current()->get_type() == EventType::Repaint && !(clamped.x == 50.0f && clamped.y == 20.0f))
            s_ScrollFailures.push_back("without scrollbar styles the position is clamped to the overhang");

        FenraEngine::GUILayout::BeginArea(Rect(450.0f, 100.0f, 120.0f, 60.0f));
        s_LaidOutScroll = FenraEngine::GUILayout::BeginScrollView(s_LaidOutScroll, nullptr);
        for (const char* label : {"One", "Two", "Three"})
        {
            FenraEngine::GUILayout::Button(Text(label));
            // Reserves a small space straight after each button, which tells the test how far down
            // the layout has come.
            s_LaidOutButton = FenraEngine::GUILayoutUtility::GetRect(10.0f, 10.0f, GUIStyle::get_none(), nullptr);
        }
        // Closed in the reverse order of opening: the view lies inside the area, so it ends first.
        FenraEngine::GUILayout::EndScrollView();
        FenraEngine::GUILayout::EndArea();
    }
};

// A white blit and a red rounded rectangle, each far larger than the group it is drawn in.
class ClippedTextureProbe : public FenraEngine::ScriptBehaviour
{
public:
    void OnGUI()
    {
        FenraEngine::Texture2D* white = FenraEngine::Texture2D::get_whiteTexture();
        GUI::BeginGroup(Rect(300.0f, 100.0f, 50.0f, 50.0f));
        // The group covers x 300..350 and y 100..150 on screen, while the texture, placed relative
        // to the group, would cover x 200..500 and y 0..300. Everything outside the group must be
        // cut away.
        GUI::DrawTexture(Rect(-100.0f, -100.0f, 300.0f, 300.0f), white, FenraEngine::ScaleMode::StretchToFill, false);
        GUI::EndGroup();
        GUI::BeginGroup(Rect(300.0f, 250.0f, 50.0f, 50.0f));
        GUI::DrawTexture(Rect(-100.0f, -100.0f, 300.0f, 300.0f), white, FenraEngine::ScaleMode::StretchToFill, true,
                         0.0f, FenraEngine::Color(1.0f, 0.0f, 0.0f, 1.0f), 2.0f, 8.0f);
        GUI::EndGroup();
    }
};

const orrery::MethodDefinition kSliderMethods[] = {ORRERY_METHOD(SliderProbe, OnGUI)};
const orrery::MethodDefinition kSkinMethods[] = {ORRERY_METHOD(SkinLookupProbe, OnGUI)};
const orrery::MethodDefinition kEditorMethods[] = {ORRERY_METHOD(TextEditorProbe, OnGUI)};
const orrery::MethodDefinition kScrollViewMethods[] = {ORRERY_METHOD(ScrollViewProbe, OnGUI)};
const orrery::MethodDefinition kClippedTextureMethods[] = {ORRERY_METHOD(ClippedTextureProbe, OnGUI)};
// Makes the probes known to the runtime by name. The names must match the strings the tests give
// to ProbeScene, and each method table must belong to the class it is listed with.
const orrery::ClassDefinition kClasses[] = {
    {.namespaceName = "", .name = "SliderProbe", ORRERY_CLASS(SliderProbe),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kSliderMethods},
    {.namespaceName = "", .name = "SkinLookupProbe", ORRERY_CLASS(SkinLookupProbe),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kSkinMethods},
    {.namespaceName = "", .name = "ScrollViewProbe", ORRERY_CLASS(ScrollViewProbe),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kScrollViewMethods},
    {.namespaceName = "", .name = "ClippedTextureProbe", ORRERY_CLASS(ClippedTextureProbe),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kClippedTextureMethods},
    {.namespaceName = "", .name = "TextEditorProbe", ORRERY_CLASS(TextEditorProbe),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kEditorMethods}};
// The assembly name must match the one passed to ProbeScene and, with ".dll" added, the one given
// to GameTestScene.
const orrery::AssemblyDefinition kAssembly{"GUIControlsPlayerTests", kClasses};

using imgui_test_support::ExpectNoErrors;
using imgui_test_support::Script;

// For tests that judge the values a probe leaves in the statics. The tests that read pixels from a
// presented frame do without it and register the assembly themselves.
class GUIControlsPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override { orrery::RegisterAssembly(kAssembly); }

    // Builds a scene with one probe, plays it for the given number of frames and stops it. A
    // failed assertion in here leaves only this helper and the caller goes on, so each caller
    // first checks that its probe really produced something.
    void Play(const char* probe, const std::string& input, int frames)
    {
        GameTestScene game{{"GUIControlsPlayerTests.dll"}};
        ASSERT_TRUE(game.Build(imgui_test_support::ProbeScene("GUIControlsPlayerTests", probe)));
        ASSERT_TRUE(game.Start());
        InputScript script = Script(input);
        game.RunFrames(frames, script);
        game.Stop();
    }
};

TEST_F(GUIControlsPlayerTest, ATroughPressJumpsTheThumbToThePointerAndADragMovesItOn)
{
    // The recordings are statics, so an earlier run in the same process would otherwise add to the
    // count and shift the indexes.
    s_Forward.clear();
    s_Reversed.clear();
    s_ForwardValue = s_ReversedValue = 0.0f;
    LogCapture log;
    // 1.9 points per value: a press 100 points in lands at (100 - 5) / 1.9 = 50; dragging
    // 38 points right adds 20. Then a press on the thumb (now at 100 + 70 * 1.9 + 5) and a
    // drag on the reversed slider, which runs from 100 at its left to 0 at its right.
    Play("SliderProbe",
         "2 touch began 0 200 110\n3 touch moved 0 238 110\n4 touch ended 0 238 110\n"
         "6 touch began 0 238 110\n7 touch ended 0 238 110\n"
         "9 touch began 0 200 210\n10 touch moved 0 238 210\n11 touch ended 0 238 210\n",
         13);
    // Three events for the first drag, two for the press on the thumb and three for the reversed
    // slider. This stops the test before the indexing below if any are missing.
    ASSERT_EQ(s_Forward.size(), 8u);
    EXPECT_NEAR(s_Forward[0], 50.0f, 1e-3f);
    EXPECT_NEAR(s_Forward[1], 70.0f, 1e-3f);
    EXPECT_NEAR(s_Forward[2], 70.0f, 1e-3f);
    // The thumb press keeps the value.
    EXPECT_NEAR(s_Forward[3], 70.0f, 1e-3f);
    EXPECT_NEAR(s_Forward[4], 70.0f, 1e-3f);
    // Reversed: a press halfway gives 50; moving right moves the value down.
    EXPECT_NEAR(s_Reversed[5], 50.0f, 1e-3f);
    // The same 38 points as in the forward drag, 38 / 1.9 = 20, now taken away: 50 - 20 = 30.
    EXPECT_NEAR(s_Reversed[6], 30.0f, 1e-3f);
    // Compared exactly, since the forward slider must hand back its value untouched while the
    // pointer works the other one.
    EXPECT_EQ(s_Forward[7], s_Forward[4]);
    ExpectNoErrors(log);
}

TEST_F(GUIControlsPlayerTest, TheSkinFindsStylesByNameInAnyCaseAndWarnsOfUnknownOnes)
{
    // Clears the ran flag too; without that, a second run in one process would skip the probe and
    // judge old findings.
    s_Skin = SkinFindings{};
    LogCapture log;
    Play("SkinLookupProbe", "", 3);
    ASSERT_TRUE(s_Skin.ran);
    EXPECT_TRUE(s_Skin.upperCaseFindsButton);
    EXPECT_TRUE(s_Skin.unknownGivesRedError);
    EXPECT_TRUE(s_Skin.allBuiltinsNamed);
    EXPECT_TRUE(s_Skin.customReplacesInMapOnly);
    EXPECT_TRUE(s_Skin.destroyedFindsNothing);
    EXPECT_TRUE(s_Skin.newSkinHasDefaultSettings);
    EXPECT_TRUE(s_Skin.wrappedLabelDependsOnWidth);
    EXPECT_TRUE(s_Skin.hoverWrapperIsKept);
    EXPECT_TRUE(s_Skin.marginAssigned);
    EXPECT_TRUE(s_Skin.backgroundKept) << "read once, then as set";
    EXPECT_TRUE(s_Skin.keyboardFocusShown);
    EXPECT_NE(s_Skin.buttonDescription.find("button"), std::string::npos);
    // The three messages may come in any order among other entries, so each flag gathers over the
    // whole log. ExpectNoErrors is not used here, as the probe provokes messages deliberately.
    bool warned = false, noCustom = false, destroyed = false;
    for (const LogCapture::Entry& entry : log.GetEntries())
    {
        warned |= entry.message.find("Unable to find style 'no such style'") != std::string::npos;
        noCustom |= entry.message.find("no custom styles") != std::string::npos;
        destroyed |= entry.message.find("skin is destroyed") != std::string::npos;
    }
    EXPECT_TRUE(warned);
    EXPECT_TRUE(noCustom);
    EXPECT_TRUE(destroyed);
}

TEST_F(GUIControlsPlayerTest, TheTextEditorKeepsItsIndexesInTheTextAndCopiesThroughTheCopyBuffer)
{
    s_EditorFailures.clear();
    s_EditorRan = false;
    LogCapture log;
    Play("TextEditorProbe", "", 3);
    // Needed because the list of failures is also empty when the probe never ran.
    ASSERT_TRUE(s_EditorRan);
    for (const std::string& failure : s_EditorFailures)
        ADD_FAILURE() << failure;
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_TRUE(entry.logType != kLogTypeError && entry.logType != kLogTypeException) << entry.message;
}
using imgui_test_support::ExpectColour;

TEST(GUIControlsPlayerThroughTheDevice, AScrollViewClipsItsContentAndScrollsByItsScrollbar)
{
    orrery::RegisterAssembly(kAssembly);
    s_Scroll = s_LaidOutScroll = FenraEngine::Vector2(0.0f, 0.0f);
    s_ScrollFailures.clear();
    GameTestScene game{{"GUIControlsPlayerTests.dll"}};
    ASSERT_TRUE(game.Build(imgui_test_support::ProbeScene("GUIControlsPlayerTests", "ScrollViewProbe")));
    LogCapture log;
    ASSERT_TRUE(game.Start());
    // The vertical scrollbar takes x 185..200: arrows 15 high at either end, a trough of 70
    // for 300 points of content, its thumb a third of it. Dragging the thumb 35 down
    // scrolls by 150.
    InputScript script = Script("2 touch began 0 192 120\n3 touch moved 0 192 155\n4 touch ended 0 192 155\n");
    // The trough is 100 - 2 * 15 = 70 high and the thumb 70 / 3, about 23.3, leaving about 46.7
    // points of travel for 200 points of scrolling. A drag of 35 therefore scrolls 35 * 200 / 46.7
    // = 150. The press at y 120 is on the thumb, which starts at y 115.
    const PresentedFrame frame = RunFramesCapturingTheLast(game, 6, script);
    game.Stop();
    ASSERT_FALSE(frame.rgba.empty());
    EXPECT_NEAR(s_Scroll.y, 150.0f, 1e-3f);
    EXPECT_EQ(s_Scroll.x, 0.0f);
    // The view starts at (100, 100) and the content is moved up by 150, so its origin lies at y
    // 100 - 150 = -50.
    EXPECT_EQ(s_ContentOrigin, FenraEngine::Vector2(100.0f, -50.0f));
    for (const std::string& failure : s_ScrollFailures)
        ADD_FAILURE() << failure;

    // The box at content y 150 now shows at the view's top; nothing lies below it, and
    // the content stops at the clip's right edge, where the scrollbar begins.
    const float a = 200.0f / 255.0f;
    // The box is a grey of 40 at an opacity of 200/255 over a blue background. Red and green get
    // 40 * 200 / 255, about 31; blue also gets 55 from the background, about 86 in all.
    const int blended = int(40.0f * a + 0.5f);
    const int blendedBlue = int(40.0f * a + 255.0f * (1.0f - a) + 0.5f);
    // After scrolling, the box covers y 100..140 on screen. The three samples fall inside it,
    // below it at 170 and just above the view at 95, where plain background must show.
    ExpectColour(imgui_test_support::PixelAt(frame, 140, 120), blended, blended, blendedBlue);
    ExpectColour(imgui_test_support::PixelAt(frame, 140, 170), 0, 0, 255);
    ExpectColour(imgui_test_support::PixelAt(frame, 140, 95), 0, 0, 255);
    // A laid-out view in a 120 x 60 area: the buttons are taller than it, so its vertical
    // scrollbar narrows them to 120 - 15 less their margins.
    EXPECT_GT(s_LaidOutButton.m_YMin, 60.0f);
    ExpectNoErrors(log);
}
TEST(GUIControlsPlayerThroughTheDevice, BlitsAndRoundedRectanglesAreClippedByTheirGroup)
{
    orrery::RegisterAssembly(kAssembly);
    GameTestScene game{{"GUIControlsPlayerTests.dll"}};
    ASSERT_TRUE(game.Build(imgui_test_support::ProbeScene("GUIControlsPlayerTests", "ClippedTextureProbe")));
    LogCapture log;
    ASSERT_TRUE(game.Start());
    const PresentedFrame frame = RunFramesCapturingTheLast(game, 3);
    game.Stop();
    ASSERT_FALSE(frame.rgba.empty());
    struct Case
    {
        const char* what;
        int x, y, r, g, b;
    };
    // Every sample outside a group still lies within the far larger shape drawn in it, so it is
    // blue only if the group clipped the shape. For example, (290, 125) is inside the blit's x
    // 200..500 but left of the group's edge at 300.
    const Case cases[] = {{"blit inside its group", 325, 125, 255, 255, 255},
                          {"blit left of its group", 290, 125, 0, 0, 255},
                          {"blit below its group", 325, 160, 0, 0, 255},
                          {"rounded rectangle inside its group", 325, 275, 255, 0, 0},
                          {"rounded rectangle right of its group", 360, 275, 0, 0, 255},
                          {"rounded rectangle above its group", 325, 240, 0, 0, 255}};
    for (const Case& c : cases)
    {
        // The comparison happens in a shared helper, so the trace is what names the failing case
        // in the output.
        SCOPED_TRACE(c.what);
        ExpectColour(imgui_test_support::PixelAt(frame, c.x, c.y), c.r, c.g, c.b);
    }
    ExpectNoErrors(log);
}
}
}
