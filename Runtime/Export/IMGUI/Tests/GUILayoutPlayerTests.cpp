// The automatic GUI layout in the played player: a vertical group of a
// label, a button, a space and a horizontal row of two buttons is placed at
// the sizes its styles measure, a click on a laid-out button presses it, and
// the default skin draws it at its laid-out rectangle. The stack passes
// collapse neighbouring margins and round halves to even; a later event
// with more laid-out calls than the Layout event recorded fails with a
// logged error.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "Platform/Orrery/ClassLibrary/Delegate.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/IMGUI/Event.h"
#include "Runtime/Export/IMGUI/GUI.h"
#include "Runtime/Export/IMGUI/GUILayout.h"
#include "Runtime/Export/IMGUI/Tests/IMGUITestSupport.h"

namespace gui_layout_player_test
{
namespace
{
using FenraEngine::Event;
using FenraEngine::EventType;
using FenraEngine::GUI;
using FenraEngine::GUILayout;
using FenraEngine::GUILayoutCell;
using FenraEngine::GUILayoutStack;
using FenraEngine::GUILayoutUtility;
using FenraEngine::GUIStyle;
using FenraEngine::Rect;
using FenraEngine::Vector2;

// Filled by LayoutProbe during a Repaint. The rectangles come from the layout cells and the sizes
// and margins from the skin's styles, so the test compares the two without fixed font metrics.
struct Placed
{
    Rect label, first, left, right;
    Vector2 labelSize, buttonSize, leftSize;
    // The label's bottom margin and the button's top margin, the two that face each other between
    // the label and the first button.
    int32_t labelMargin, buttonMargin;
    // Stays false when no Repaint reached the probe; the test asserts it before it reads the other
    // fields.
    bool seen = false;
};
Placed s_Placed;
// The press counters add up over all events and frames. They are statics because the scene creates
// the probe, and the test holds no pointer to it.
int s_FirstPresses = 0;
int s_RightPresses = 0;

orrery::String* Text(const char* text)
{
    return orrery::String::New(text);
}

// The index counts cells in the order of the layout calls, and a space takes up an index too.
Rect CellRect(GUILayoutStack* stack, int32_t index)
{
    return stack->cells->get_Item(index)->rect;
}

class LayoutProbe : public FenraEngine::ScriptBehaviour
{
public:
    // Runs once per event, and makes the same calls each time so that the later events match the
    // cells recorded at Layout.
    void OnGUI()
    {
        GUILayout::BeginVertical(nullptr);
        GUILayout::Label(Text("Layout"));
        if (GUILayout::Button(Text("First")))
            ++s_FirstPresses;
        GUILayout::Space(10.0f);
        GUILayout::BeginHorizontal(nullptr);
        GUILayout::Button(Text("Left"));
        if (GUILayout::Button(Text("Right side")))
            ++s_RightPresses;
        GUILayout::EndHorizontal();
        GUILayout::EndVertical();
        // Rectangles are read at Repaint, after the groups are closed, when the layout has already
        // placed the cells.
        if (Event::get_current()->get_type() != EventType::Repaint)
            return;
        // The vertical group is the probe's first layout call, so it is cell 0 of the root. The
        // cast is unchecked: a call added before BeginVertical would make it point at the wrong
        // cell.
        auto* column = static_cast<GUILayoutStack*>(GUILayoutUtility::GetStatics().current->root->cells->get_Item(0));
        // The column holds the label at 0, the first button at 1, the space at 2 and the
        // horizontal row at 3.
        auto* row = static_cast<GUILayoutStack*>(column->cells->get_Item(3));
        s_Placed.label = CellRect(column, 0);
        s_Placed.first = CellRect(column, 1);
        s_Placed.left = CellRect(row, 0);
        s_Placed.right = CellRect(row, 1);
        GUIStyle* label = GUI::get_skin()->get_label();
        GUIStyle* button = GUI::get_skin()->get_button();
        // Measured with the same styles and texts as the controls above; changing a text in one
        // place only would break the height or width comparison.
        s_Placed.labelSize = label->CalcSize(FenraEngine::GUIContent::Temp(Text("Layout")));
        s_Placed.buttonSize = button->CalcSize(FenraEngine::GUIContent::Temp(Text("First")));
        s_Placed.leftSize = button->CalcSize(FenraEngine::GUIContent::Temp(Text("Left")));
        s_Placed.labelMargin = label->get_margin()->get_bottom();
        s_Placed.buttonMargin = button->get_margin()->get_top();
        s_Placed.seen = true;
    }
};

// Lays out cells by hand: margins 4 and 6 between two cells of a horizontal
// row, and a width of 5 shared by cells whose positions fall on halves.
struct PassResults
{
    Rect marginFirst, marginSecond;
    Rect halfFirst, halfSecond;
    float emptyMinWidth, emptyMaxHeight;
    std::string description;
    // Starts at -1 so that the expected 0 can only come from the probe having read the indent.
    int32_t indentAfter = -1;
    bool done = false;
};
PassResults s_Passes;

// Builds a style that doesn't stretch, so its cells take no surplus width. The margins are changed
// through the object the getter returns, after Construct has set the style up.
GUIStyle* StyleWithMargins(int32_t left, int32_t right)
{
    GUIStyle* style = orrery::New<GUIStyle>();
    style->Construct();
    style->set_stretchWidth(false);
    style->get_margin()->set_left(left);
    style->get_margin()->set_right(right);
    return style;
}

// Equal minimum and maximum pin the width, so any gap seen between two such cells comes from
// margins alone. The height is pinned to 10 the same way.
GUILayoutCell* FixedCell(float width, GUIStyle* style)
{
    GUILayoutCell* cell = orrery::New<GUILayoutCell>();
    cell->Construct(width, width, 10.0f, 10.0f, style);
    return cell;
}

GUILayoutStack* Row()
{
    GUILayoutStack* row = orrery::New<GUILayoutStack>();
    row->Construct();
    row->isVertical = false;
    return row;
}

// Each Compute pass gathers the limits that the following Place pass shares out, and the
// horizontal pair runs before the vertical one. The stack is placed from 0 on both axes, in a
// height of 100.
void LayOut(GUILayoutStack* stack, float width)
{
    stack->ComputeWidth();
    stack->PlaceHorizontally(0.0f, width);
    stack->ComputeHeight();
    stack->PlaceVertically(0.0f, 100.0f);
}

class PassProbe : public FenraEngine::ScriptBehaviour
{
public:
    void OnGUI()
    {
        if (s_Passes.done)
            return;
        // Set before the work, so later events skip the body. It tells that the body was entered;
        // the recorded values tell what it did.
        s_Passes.done = true;
        GUILayoutStack* margins = Row();
        // The facing margins are the first cell's right, 4, and the second cell's left, 6. With
        // the larger one kept, the row needs 20 + 6 + 20 = 46 of the 200 points, and the rest
        // stays unused because nothing stretches.
        margins->Append(FixedCell(20.0f, StyleWithMargins(3, 4)));
        margins->Append(FixedCell(20.0f, StyleWithMargins(6, 3)));
        LayOut(margins, 200.0f);
        s_Passes.marginFirst = CellRect(margins, 0);
        s_Passes.marginSecond = CellRect(margins, 1);
        s_Passes.description = margins->ToString()->ToUtf8();
        // The indent is a static shared by all cells, so it is read right after ToString to see
        // that the nested output put it back.
        s_Passes.indentAfter = GUILayoutCell::GetStatics().indent;

        // Two cells of min 0 and max 5 in 5 points: each gets 2.5, placed at 0 and 2.5.
        GUILayoutStack* halves = Row();
        for (int i = 0; i < 2; ++i)
        {
            GUILayoutCell* cell = orrery::New<GUILayoutCell>();
            // The minimums add up to 0 and the maximums to 10, so a width of 5 lies halfway and
            // gives each cell half of its range. Zero margins keep the positions on the same
            // halves.
            cell->Construct(0.0f, 5.0f, 1.0f, 1.0f, StyleWithMargins(0, 0));
            halves->Append(cell);
        }
        LayOut(halves, 5.0f);
        s_Passes.halfFirst = CellRect(halves, 0);
        s_Passes.halfSecond = CellRect(halves, 1);

        // Four different paddings make a mixed-up side visible: the horizontal pair gives 3 + 4 =
        // 7 and the vertical pair 5 + 6 = 11.
        GUIStyle* padded = StyleWithMargins(0, 0);
        padded->get_padding()->set_left(3);
        padded->get_padding()->set_right(4);
        padded->get_padding()->set_top(5);
        padded->get_padding()->set_bottom(6);
        GUILayoutStack* empty = Row();
        empty->set_style(padded);
        // Only the Compute passes run, since the limits they leave on the stack are the result
        // wanted here.
        empty->ComputeWidth();
        empty->ComputeHeight();
        s_Passes.emptyMinWidth = empty->minWidth;
        s_Passes.emptyMaxHeight = empty->maxHeight;
    }
};

// An area's stack is laid out to its screen rectangle, apart from the root's.
Rect s_AreaRect;
// Relative to the area's origin, unlike s_AreaRect, which is in screen coordinates.
Rect s_AreaButton;
int s_AreaPresses = 0;
class AreaProbe : public FenraEngine::ScriptBehaviour
{
public:
    void OnGUI()
    {
        // Gives the root a cell of its own, so the area's button could not sit at its own origin
        // if both shared one stack.
        GUILayout::Button(Text("Outside"));
        GUILayout::BeginArea(Rect(300.0f, 50.0f, 120.0f, 80.0f));
        if (GUILayout::Button(Text("Inside")))
            ++s_AreaPresses;
        GUILayout::EndArea();
        if (Event::get_current()->get_type() != EventType::Repaint)
            return;
        // Areas are kept in the floating stack and not under the root, so the only area is cell 0
        // there despite the button before it.
        auto* area = static_cast<GUILayoutStack*>(GUILayoutUtility::GetStatics().current->floating->cells->get_Item(0));
        s_AreaRect = area->rect;
        s_AreaButton = CellRect(area, 0);
    }
};

// A laid-out window grows to hold its laid-out button.
Rect s_LaidOutWindow;
// Relative to the window, so the test adds the window's corner to get a screen position.
Rect s_WindowButton;
int s_WindowPresses = 0;
class WindowLayoutProbe : public FenraEngine::ScriptBehaviour
{
public:
    void OnGUI()
    {
        // A zero width marks the rectangle as not yet set, which is how the test asks for a fresh
        // start. The starting height of 10 is too small for a title and a button, so the window
        // has to grow.
        if (s_LaidOutWindow.m_Width == 0.0f)
            s_LaidOutWindow = Rect(50.0f, 200.0f, 200.0f, 10.0f);
        // The body is bound to this probe and looked up by name, so the string must match a method
        // registered in kWindowLayoutMethods.
        auto* function = static_cast<FenraEngine::WindowFunction*>(orrery::Delegate::Create(
            orrery::ClassOf<FenraEngine::WindowFunction>(), this,
            orrery_api_find_method(orrery::ClassOf<WindowLayoutProbe>(), "WindowBody", -1)));
        // The returned rectangle is passed in again at the next event, which carries the grown
        // height from one event to the next.
        s_LaidOutWindow = GUILayout::Window(2, s_LaidOutWindow, function, Text("Laid out"), nullptr);
    }
    void WindowBody(int32_t)
    {
        if (GUILayout::Button(Text("In window")))
            ++s_WindowPresses;
        // While the body runs, the current root is the window's own stack, so cell 0 is this
        // button.
        if (Event::get_current()->get_type() == EventType::Repaint)
            s_WindowButton = CellRect(GUILayoutUtility::GetStatics().current->root, 0);
    }
};

// Each hint kind applied to a cell of widths and heights 10 to 20 that stretches both ways.
struct HintCase
{
    // The kind and value make the hint; the remaining fields are the limits and stretch expected
    // after it is applied.
    FenraEngine::GUILayoutHintKind kind;
    float value;
    float minWidth, maxWidth, minHeight, maxHeight;
    int32_t stretchWidth, stretchHeight;
};
using Kind = FenraEngine::GUILayoutHintKind;
// A limit pushed past its partner drags it along: a minimum of 25 raises the maximum from 20 to
// 25, and a maximum of 5 lowers the minimum from 10 to 5. Fixed and maximum hints clear the
// stretch on their axis, while minimum hints keep it at 1. Stretch hints store their value as a
// whole number, and spacing changes none of these fields.
const HintCase kHintCases[] = {
    {Kind::fixedWidth, 15.0f, 15.0f, 15.0f, 10.0f, 20.0f, 0, 1},
    {Kind::fixedHeight, 15.0f, 10.0f, 20.0f, 15.0f, 15.0f, 1, 0},
    {Kind::minWidth, 25.0f, 25.0f, 25.0f, 10.0f, 20.0f, 1, 1},
    {Kind::maxWidth, 5.0f, 5.0f, 5.0f, 10.0f, 20.0f, 0, 1},
    {Kind::minHeight, 25.0f, 10.0f, 20.0f, 25.0f, 25.0f, 1, 1},
    {Kind::maxHeight, 5.0f, 10.0f, 20.0f, 5.0f, 5.0f, 1, 0},
    {Kind::stretchWidth, 3.0f, 10.0f, 20.0f, 10.0f, 20.0f, 3, 1},
    {Kind::stretchHeight, 2.0f, 10.0f, 20.0f, 10.0f, 20.0f, 1, 2},
    {Kind::spacing, 7.0f, 10.0f, 20.0f, 10.0f, 20.0f, 1, 1},
};
struct Limits
{
    float minWidth, maxWidth, minHeight, maxHeight;
    int32_t stretchWidth, stretchHeight;
};
// Sized from the table, so result i belongs to case i.
Limits s_HintResults[std::size(kHintCases)];
bool s_HintsApplied = false;

class HintProbe : public FenraEngine::ScriptBehaviour
{
public:
    void OnGUI()
    {
        if (s_HintsApplied)
            return;
        s_HintsApplied = true;
        // Starting from a style that stretches both ways makes a cleared stretch show up as 0
        // instead of 1.
        GUIStyle* stretching = orrery::New<GUIStyle>();
        stretching->Construct();
        stretching->set_stretchWidth(true);
        stretching->set_stretchHeight(true);
        for (size_t i = 0; i < std::size(kHintCases); ++i)
        {
            GUILayoutCell* cell = orrery::New<GUILayoutCell>();
            // Built with an empty hint array, so what changes afterwards comes from the ApplyHints
            // call alone. Each case gets a new cell because hints alter the cell they are applied
            // to.
            cell->Construct(10.0f, 20.0f, 10.0f, 20.0f, stretching, FenraEngine::GUILayoutHints::New(0));
            FenraEngine::GUILayoutHints* hints = FenraEngine::GUILayoutHints::New(1);
            hints->Data()[0] = FenraEngine::GUILayoutHint::Make(kHintCases[i].kind, kHintCases[i].value);
            cell->ApplyHints(hints);
            s_HintResults[i] = Limits{cell->minWidth,  cell->maxWidth,     cell->minHeight,
                                      cell->maxHeight, cell->stretchWidth, cell->stretchHeight};
        }
    }
};

// Lays out one button, then asks for a second one in the repaint.
class MismatchProbe : public FenraEngine::ScriptBehaviour
{
public:
    // The Layout event records one cell, so the second button of the Repaint finds no cell left
    // for it.
    void OnGUI()
    {
        GUILayout::Button(Text("Only"));
        if (Event::get_current()->get_type() == EventType::Repaint)
            GUILayout::Button(Text("Extra"));
    }
};

const orrery::MethodDefinition kLayoutMethods[] = {ORRERY_METHOD(LayoutProbe, OnGUI)};
const orrery::MethodDefinition kPassMethods[] = {ORRERY_METHOD(PassProbe, OnGUI)};
const orrery::MethodDefinition kAreaMethods[] = {ORRERY_METHOD(AreaProbe, OnGUI)};
// WindowBody is listed besides OnGUI because the probe finds it by name when it creates its
// delegate.
const orrery::MethodDefinition kWindowLayoutMethods[] = {ORRERY_METHOD(WindowLayoutProbe, OnGUI),
                                                         ORRERY_METHOD(WindowLayoutProbe, WindowBody)};
const orrery::MethodDefinition kHintMethods[] = {ORRERY_METHOD(HintProbe, OnGUI)};
const orrery::MethodDefinition kMismatchMethods[] = {ORRERY_METHOD(MismatchProbe, OnGUI)};
// Each parent is the address of ClassOf, not its result, so no class is looked up while these
// constants are initialised.
const orrery::ClassDefinition kClasses[] = {
    {.namespaceName = "", .name = "LayoutProbe", ORRERY_CLASS(LayoutProbe),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kLayoutMethods},
    {.namespaceName = "", .name = "PassProbe", ORRERY_CLASS(PassProbe),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kPassMethods},
    {.namespaceName = "", .name = "AreaProbe", ORRERY_CLASS(AreaProbe),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kAreaMethods},
    {.namespaceName = "", .name = "WindowLayoutProbe", ORRERY_CLASS(WindowLayoutProbe),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kWindowLayoutMethods},
    {.namespaceName = "", .name = "HintProbe", ORRERY_CLASS(HintProbe),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kHintMethods},
    {.namespaceName = "", .name = "MismatchProbe", ORRERY_CLASS(MismatchProbe),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kMismatchMethods}};
// The name must agree with the one ProbeScene passes on and, with .dll added, with the one each
// test gives to GameTestScene.
const orrery::AssemblyDefinition kAssembly{"GUILayoutPlayerTests", kClasses};

using imgui_test_support::ClickScript;
using imgui_test_support::ExpectNoErrors;
using imgui_test_support::PixelAt;

// The probe string must equal one of the names in kClasses.
std::string ProbeScene(const char* probe)
{
    return imgui_test_support::ProbeScene("GUILayoutPlayerTests", probe);
}





// Probes leave their results in statics that outlive a game, so they must be cleared between
// tests. SetUp clears those of LayoutProbe and PassProbe; the area, window and hint tests reset
// their own.
class GUILayoutPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        orrery::RegisterAssembly(kAssembly);
        s_Placed = Placed{};
        s_Passes = PassResults{};
        s_FirstPresses = 0;
        s_RightPresses = 0;
    }
};

// Draws: runs in both device modes.
class GUILayoutPlayerThroughTheDevice : public GUILayoutPlayerTest
{
};

TEST_F(GUILayoutPlayerThroughTheDevice, AVerticalGroupPlacesItsControlsAtTheirMeasuredSizesAndAClickPressesTheLaidOutButton)
{
    GameTestScene game{{"GUILayoutPlayerTests.dll"}};
    ASSERT_TRUE(game.Build(ProbeScene("LayoutProbe")));
    // Created before Start so that errors logged while starting are caught as well.
    LogCapture log;
    ASSERT_TRUE(game.Start());
    game.RunFrames(2);
    ASSERT_TRUE(s_Placed.seen);
    // A copy, because the probe overwrites s_Placed at every Repaint, and the click and the pixel
    // checks below need one consistent set.
    const Placed placed = s_Placed;

    // Fixed-size controls get their measured heights; the label comes first.
    EXPECT_EQ(placed.label.m_Height, placed.labelSize.y);
    EXPECT_EQ(placed.first.m_Height, placed.buttonSize.y);
    EXPECT_EQ(placed.left.m_Width, placed.leftSize.x);
    // Rows follow each other with the larger of the neighbouring margins between them.
    const float gap = static_cast<float>(std::max(placed.labelMargin, placed.buttonMargin));
    // With margins of 4 and 6, for example, the button would start 6 points below the label, not
    // 10.
    EXPECT_EQ(placed.first.m_YMin, placed.label.m_YMin + placed.label.m_Height + gap);
    // The space adds 10 points between the button and the row.
    EXPECT_EQ(placed.left.m_YMin, placed.first.m_YMin + placed.first.m_Height + 10.0f + placed.buttonMargin);
    EXPECT_EQ(placed.right.m_YMin, placed.left.m_YMin);
    // Only a lower bound, since the gap between the two buttons depends on their side margins.
    EXPECT_GE(placed.right.m_XMin, placed.left.m_XMin + placed.left.m_Width);

    // A click on the right-hand button presses it and nothing else.
    InputScript script = ClickScript(3, placed.right.m_XMin + placed.right.m_Width / 2.0f,
                                     placed.right.m_YMin + placed.right.m_Height / 2.0f);
    game.RunFrames(4, script);
    // The probe runs for several events during one click, so exactly 1 also shows that Button
    // returns true for just one of them.
    EXPECT_EQ(s_RightPresses, 1);
    EXPECT_EQ(s_FirstPresses, 0);

    // The button's background lands at its laid-out rectangle.
    const PresentedFrame frame = RunFramesCapturingTheLast(game, 3);
    // Stopped before the assertion, which would otherwise leave the test early with the game still
    // running.
    game.Stop();
    ASSERT_FALSE(frame.rgba.empty());
    const int left = static_cast<int>(placed.first.m_XMin);
    const int middle = static_cast<int>(placed.first.m_YMin + placed.first.m_Height / 2.0f);
    // Index 2 is the blue channel. The three samples share one row: two pixels inside the left
    // edge, on the edge itself, and two pixels past the right edge, so a shifted or wrongly sized
    // button changes at least one of them.
    EXPECT_NEAR(PixelAt(frame, left + 2, middle)[2], 70, 3);
    EXPECT_NEAR(PixelAt(frame, left, middle)[2], 140, 3);
    EXPECT_NEAR(PixelAt(frame, static_cast<int>(placed.first.m_XMin + placed.first.m_Width) + 2, middle)[2], 255, 3);
    ExpectNoErrors(log);
}

TEST_F(GUILayoutPlayerTest, StackPassesCollapseMarginsRoundHalvesToEvenAndMeasureEmptyStacksToTheirPadding)
{
    GameTestScene game{{"GUILayoutPlayerTests.dll"}};
    ASSERT_TRUE(game.Build(ProbeScene("PassProbe")));
    LogCapture log;
    ASSERT_TRUE(game.Start());
    // One frame is enough, as the probe builds and lays out its own stacks at the first event it
    // gets.
    game.RunFrames(1);
    game.Stop();
    ASSERT_TRUE(s_Passes.done);
    // The first cell's left margin stays outside the row; 4 then 6 leaves 6 between them.
    EXPECT_EQ(s_Passes.marginFirst.m_XMin, 0.0f);
    // The first cell starts at 0 and is 20 wide, and the collapsed margin adds 6.
    EXPECT_EQ(s_Passes.marginSecond.m_XMin, 26.0f);
    // Widths of 2.5 round to 2; the second cell's position 2.5 rounds to 2 as well.
    EXPECT_EQ(s_Passes.halfFirst.m_Width, 2.0f);
    // Rounding halves upwards would give 3 here, and 3 for the width above.
    EXPECT_EQ(s_Passes.halfSecond.m_XMin, 2.0f);
    EXPECT_EQ(s_Passes.emptyMinWidth, 7.0f);
    EXPECT_EQ(s_Passes.emptyMaxHeight, 11.0f);
    // The row's line, its two cells indented by four, and the closing mark; the indent is restored.
    const std::string& text = s_Passes.description;
    // Three line breaks separate four lines, with none after the closing mark.
    ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
    EXPECT_LT(text.find("GUILayoutStack"), text.find('\n'));
    EXPECT_NE(text.find("\n    "), std::string::npos);
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), "}");
    EXPECT_EQ(s_Passes.indentAfter, 0);
    ExpectNoErrors(log);
}

TEST_F(GUILayoutPlayerTest, AnAreaIsLaidOutToItsScreenRectangleAndItsButtonsArePressedThere)
{
    s_AreaPresses = 0;
    GameTestScene game{{"GUILayoutPlayerTests.dll"}};
    ASSERT_TRUE(game.Build(ProbeScene("AreaProbe")));
    LogCapture log;
    ASSERT_TRUE(game.Start());
    // The click lands 10 points right of and below the area's corner at (300, 50), which is over
    // the button at the area's origin.
    InputScript script = ClickScript(3, 310.0f, 60.0f);
    game.RunFrames(5, script);
    game.Stop();
    EXPECT_EQ(s_AreaRect, Rect(300.0f, 50.0f, 120.0f, 80.0f));
    // The area's children are placed from its own origin, across its whole width.
    EXPECT_EQ(s_AreaButton.m_XMin, 0.0f);
    EXPECT_EQ(s_AreaButton.m_Width, 120.0f);
    EXPECT_EQ(s_AreaPresses, 1);
    ExpectNoErrors(log);
}

TEST_F(GUILayoutPlayerTest, ALaidOutWindowGrowsToItsContentAndItsButtonIsPressedInIt)
{
    s_WindowPresses = 0;
    // The empty rectangle makes the probe choose its starting rectangle again.
    s_LaidOutWindow = Rect();
    GameTestScene game{{"GUILayoutPlayerTests.dll"}};
    ASSERT_TRUE(game.Build(ProbeScene("WindowLayoutProbe")));
    LogCapture log;
    ASSERT_TRUE(game.Start());
    // The window has to be laid out and drawn before the click can be aimed, because its height
    // and the button's place depend on the skin.
    game.RunFrames(2);
    const Rect window = s_LaidOutWindow;
    const Rect button = s_WindowButton;
    EXPECT_EQ(window.m_XMin, 50.0f);
    EXPECT_EQ(window.m_Width, 200.0f);
    // Taller than asked for: the window holds the button below its title.
    EXPECT_GE(window.m_Height, button.m_YMin + button.m_Height);
    EXPECT_GT(button.m_Height, 0.0f);
    // Window corner plus the button's offset plus half its size gives the button's centre on
    // screen.
    InputScript script = ClickScript(3, window.m_XMin + button.m_XMin + button.m_Width / 2.0f,
                                     window.m_YMin + button.m_YMin + button.m_Height / 2.0f);
    game.RunFrames(4, script);
    game.Stop();
    EXPECT_EQ(s_WindowPresses, 1);
    ExpectNoErrors(log);
}

TEST_F(GUILayoutPlayerTest, EachHintKindSetsItsLimitsAndStretchOnACell)
{
    s_HintsApplied = false;
    GameTestScene game{{"GUILayoutPlayerTests.dll"}};
    ASSERT_TRUE(game.Build(ProbeScene("HintProbe")));
    ASSERT_TRUE(game.Start());
    game.RunFrames(1);
    game.Stop();
    ASSERT_TRUE(s_HintsApplied);
    for (size_t i = 0; i < std::size(kHintCases); ++i)
    {
        const HintCase& expected = kHintCases[i];
        const Limits& cell = s_HintResults[i];
        // Adds the number of the hint kind to a failure message, as the checks below are the same
        // for every case.
        SCOPED_TRACE(static_cast<int>(expected.kind));
        EXPECT_EQ(cell.minWidth, expected.minWidth);
        EXPECT_EQ(cell.maxWidth, expected.maxWidth);
        EXPECT_EQ(cell.minHeight, expected.minHeight);
        EXPECT_EQ(cell.maxHeight, expected.maxHeight);
        EXPECT_EQ(cell.stretchWidth, expected.stretchWidth);
        EXPECT_EQ(cell.stretchHeight, expected.stretchHeight);
    }
}

TEST_F(GUILayoutPlayerTest, MoreLaidOutCallsThanTheLayoutEventRecordedFailWithALoggedError)
{
    GameTestScene game{{"GUILayoutPlayerTests.dll"}};
    ASSERT_TRUE(game.Build(ProbeScene("MismatchProbe")));
    LogCapture log;
    ASSERT_TRUE(game.Start());
    game.RunFrames(2);
    game.Stop();
    size_t mismatches = 0;
    // Counts the matching messages instead of expecting a clean log, because here the error is the
    // wanted outcome.
    for (const LogCapture::Entry& entry : log.GetEntries())
        mismatches += entry.message.find("the calls differ from the Layout event's") != std::string::npos;
    // At least one, because each Repaint repeats the mismatch and the test doesn't fix how many
    // there are.
    EXPECT_GE(mismatches, 1u);
}
}
}
