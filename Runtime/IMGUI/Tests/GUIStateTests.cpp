// The GUI state's parts that need no player: the event type filters, control
// ids and keyboard focus cycling, the clip stack's arithmetic, and the
// content layout of styles and the state a style shows.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIClipState.h"
#include "Runtime/IMGUI/GUIEvents.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyleDrawing.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Gives each test its own GUIState wired to its own shared state, so hot control and id counter
// changes do not leak between tests. The shared state is declared first and therefore outlives the
// state that points to it.
class GUIStateTest : public ::testing::Test
{
protected:
    GUIStateTest() : state(0) { state.shared = &shared; }

    InputEvent& Event() { return state.Event(); }

    GUISharedState shared;
    GUIState state;
};

// Runs the event filter over a table of situations. Being disabled hides mouse and key input but
// lets layout, repaint and used events through, and another control being hot hides mouse events
// and keys unless this control has the keyboard.
TEST_F(GUIStateTest, TypeFiltersFollowEnabledInsideHotAndKeyboardControl)
{
    struct Case
    {
        int32_t type;
        bool enabled;
        bool inside;
        int32_t hot;
        int32_t keyboard;
        int32_t expected;
    };
    constexpr int32_t kControl = 5, kOther = 9;
    // Values follow the struct's field order. The filter is asked on behalf of control 5, so hot 5
    // means this control holds the mouse, 9 means another one does, and 0 means none.
    const Case cases[] = {
        {kInputEventMouseDown, true, true, 0, 0, kInputEventMouseDown},
        {kInputEventMouseDown, true, false, 0, 0, kInputEventIgnore},
        {kInputEventDragPerform, true, false, 0, 0, kInputEventIgnore},
        {kInputEventContextClick, true, false, 0, 0, kInputEventIgnore},
        {kInputEventKeyDown, true, false, 0, 0, kInputEventKeyDown},
        {kInputEventMouseDown, false, true, 0, 0, kInputEventIgnore},
        {kInputEventRepaint, false, true, 0, 0, kInputEventRepaint},
        {kInputEventLayout, false, true, 0, 0, kInputEventLayout},
        {kInputEventUsed, false, true, 0, 0, kInputEventUsed},
        // While a control is hot, it gets mouse events outside the clip; others do not.
        {kInputEventMouseUp, true, false, kControl, 0, kInputEventMouseUp},
        {kInputEventMouseDrag, true, false, kControl, 0, kInputEventMouseDrag},
        {kInputEventMouseDrag, true, false, kOther, 0, kInputEventIgnore},
        // The keyboard control gets keys outside its clip.
        {kInputEventKeyDown, true, false, kOther, kControl, kInputEventKeyDown},
        {kInputEventKeyDown, true, false, kOther, 0, kInputEventIgnore},
        {kInputEventMouseDown, false, true, kControl, 0, kInputEventIgnore},
        // Other types pass unchanged, even when disabled.
        {kInputEventValidateCommand, false, false, kOther, 0, kInputEventValidateCommand},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " enabled " << c.enabled << " inside " << c.inside
                                        << " hot " << c.hot);
        // Every input is set again for each row, because the state is shared by the whole loop and
        // a leftover hot control would change the next result.
        Event().type = c.type;
        state.enabled = c.enabled ? 1 : 0;
        state.clipState.mouseInside = c.inside;
        shared.hotControl = c.hot;
        state.keyboardControl = c.keyboard;
        EXPECT_EQ(GetEventTypeForControl(state, Event(), kControl), c.expected);
    }
}

TEST_F(GUIStateTest, ControlIDsRepeatForTheSameCallsAndAFreshHintAppendsTheRest)
{
    IDList list;
    // Plays one OnGUI pass: the hints are asked for in order against the same list, and the ids
    // come back in call order.
    const auto pass = [&](const std::vector<int32_t>& hints) {
        state.BeginOnGUI(&list);
        std::vector<int32_t> ids;
        for (int32_t hint : hints)
            ids.push_back(state.GetControlID(hint, kGUIFocusPassive));
        state.EndOnGUI();
        return ids;
    };
    // The layout pass fills the empty list. The repaint pass asks with the same hints and must get
    // the same ids, or a control would lose its identity between events.
    Event().type = kInputEventLayout;
    const std::vector<int32_t> first = pass({10, 20, 30});
    Event().type = kInputEventRepaint;
    EXPECT_EQ(pass({10, 20, 30}), first);
    // A new hint in the middle: it and every later call get fresh ids.
    const std::vector<int32_t> changed = pass({10, 15, 20, 30});
    // With 10, 20, 30 stored and 10, 15, 20, 30 asked, 10 keeps its id and 15 gets one above that
    // of 30. Hints 20 and 30 then get still higher ids, although they were already on the list.
    EXPECT_EQ(changed[0], first[0]);
    EXPECT_GT(changed[1], first[2]);
    EXPECT_GT(changed[2], changed[1]);
    EXPECT_GT(changed[3], changed[2]);

    // During a used event a control gets -1 instead of an id, even for a hint the list already
    // knows.
    Event().type = kInputEventUsed;
    state.BeginOnGUI(&list);
    EXPECT_EQ(state.GetControlID(10, kGUIFocusPassive), -1);
    state.EndOnGUI();
    // Outside any OnGUI the counter hands ids out directly.
    const int32_t next = shared.nextControlID;
    // The id is the counter's value from before the call, and the counter then moves on by one.
    EXPECT_EQ(state.GetControlID(10, kGUIFocusPassive), next);
    EXPECT_EQ(shared.nextControlID, next + 1);
}

// Checks that the name table stays one-to-one. A pending name goes to the next id handed out:
// "field" first belongs to the first id, then moves to the second.
TEST_F(GUIStateTest, NamedControlsMapANameToTheLaterIdAndAnIdToOneName)
{
    IDList list;
    state.BeginOnGUI(&list);
    Event().type = kInputEventRepaint;
    state.SetPendingControlName("field");
    const int32_t first = state.GetControlID(1, kGUIFocusKeyboard);
    state.SetPendingControlName("field");
    const int32_t second = state.GetControlID(2, kGUIFocusKeyboard);
    state.SetPendingControlName("other");
    // Stepping back to position 1 makes the next call find hint 2 again, so the second id is named
    // twice. "other" then replaces "field", which leaves one entry in the table.
    state.currentIDList->position = 1;
    EXPECT_EQ(state.GetControlID(2, kGUIFocusKeyboard), second);
    state.EndOnGUI();
    // An ASSERT, because the lines below dereference the pointer and must not run if it is null.
    ASSERT_NE(state.namedControls, nullptr);
    EXPECT_EQ(state.namedControls->size(), 1u);
    EXPECT_EQ(state.namedControls->count("other"), 1u);
    EXPECT_NE(first, second);
}

TEST_F(GUIStateTest, TabCyclesForwardsAndBackwardsAcrossLists)
{
    IDList a, b;
    // Runs one pass that asks for a number of keyboard controls with hints 100, 101 and so on, and
    // replaces the collected ids with the new ones.
    const auto keyPass = [&](IDList& list, int count, std::vector<int32_t>& ids) {
        state.BeginOnGUI(&list);
        ids.clear();
        for (int i = 0; i < count; ++i)
            ids.push_back(state.GetControlID(100 + i, kGUIFocusKeyboard));
        state.EndOnGUI();
    };
    Event().type = kInputEventKeyDown;
    std::vector<int32_t> idsA, idsB;
    keyPass(a, 2, idsA);
    keyPass(b, 2, idsB);
    IDList* lists[] = {&a, &b};
    // No keyboard control: forwards the first of the first list, backwards the last of the last.
    EXPECT_EQ(CycleKeyboardFocus(lists, 2, true), idsA[0]);
    EXPECT_EQ(CycleKeyboardFocus(lists, 2, false), idsB[1]);
    // On the last control of a list, forwards wraps to the next list's first.
    state.keyboardControl = idsA[1];
    // CycleKeyboardFocus is given the lists and not the state, so the changed keyboard control
    // reaches it through these repeated passes.
    keyPass(a, 2, idsA);
    keyPass(b, 2, idsB);
    // The focus is on the second control of the first list: forwards leads to the first control of
    // the next list, backwards to the control just before it.
    EXPECT_EQ(CycleKeyboardFocus(lists, 2, true), idsB[0]);
    EXPECT_EQ(CycleKeyboardFocus(lists, 2, false), idsA[0]);
    // One list only: it wraps to its own first.
    IDList* single[] = {&a};
    EXPECT_EQ(CycleKeyboardFocus(single, 1, true), idsA[0]);
    // Passive controls are never focused.
    IDList passive;
    state.BeginOnGUI(&passive);
    state.GetControlID(7, kGUIFocusPassive);
    state.EndOnGUI();
    IDList* none[] = {&passive};
    // 0 is the answer when no list holds a control that can take the focus.
    EXPECT_EQ(CycleKeyboardFocus(none, 1, true), 0);
}

// Follows one mouse position through nested clips. Each Push makes the event's position local to
// the new clip and the matching Pop brings the former one back.
TEST_F(GUIStateTest, ClipsNestAndRestoreAndCutOffPartsMoveIntoTheScroll)
{
    GUIClipState& clip = state.clipState;
    Event().mousePosition = Vector2f(60.0f, 70.0f);
    Event().type = kInputEventMouseDown;
    clip.BeginOnGUI(Event());
    clip.Push(Event(), Rectf(10.0f, 20.0f, 100.0f, 100.0f), Vector2f(0, 0), Vector2f(0, 0), false);
    // 60 - 10 and 70 - 20: the position is now measured from the clip's corner.
    EXPECT_EQ(Event().mousePosition, Vector2f(50.0f, 50.0f));
    clip.Push(Event(), Rectf(-5.0f, 5.0f, 50.0f, 50.0f), Vector2f(0, 0), Vector2f(0, 0), false);
    // The inner clip starts at 10 - 5 = 5 on the display, left of the parent's edge at 10. It is
    // therefore cut to x 10 and width 50 - 5 = 45.
    const GUIClipEntry& inner = clip.stack.back();
    // Cut at the parent's left edge; the 5 cut off go into the scroll offset.
    EXPECT_EQ(inner.physicalRect.x, 10.0f);
    EXPECT_EQ(inner.physicalRect.width, 45.0f);
    EXPECT_EQ(inner.scrollOffset.x, -5.0f);
    // Local zero maps back to the uncut corner: 10 - 5 = 5 across and 20 + 5 = 25 down. Adding the
    // scroll offset of -5 to the cut edge at 10 gives the same 5.
    EXPECT_EQ(clip.Unclip(Vector2f(0.0f, 0.0f)), Vector2f(5.0f, 25.0f));
    EXPECT_EQ(clip.Unclip(clip.Clip(Vector2f(33.0f, 44.0f))), Vector2f(33.0f, 44.0f));
    // Entirely outside the parent: no width.
    clip.Push(Event(), Rectf(500.0f, 0.0f, 50.0f, 50.0f), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_EQ(clip.stack.back().physicalRect.width, 0.0f);
    clip.Pop(Event());
    clip.Pop(Event());
    EXPECT_EQ(Event().mousePosition, Vector2f(50.0f, 50.0f));
    clip.Pop(Event());
    EXPECT_EQ(Event().mousePosition, Vector2f(60.0f, 70.0f));
    {
        LogCapture log;
        // Three pushes have met three pops, so the stack is empty and this further pop must be
        // logged instead of removing an entry.
        clip.Pop(Event());
        EXPECT_TRUE(log.HasMessage("Invalid GUIClip stack popping"));
    }
    clip.EndOnGUI(Event());
}

TEST_F(GUIStateTest, MatricesScaleTheClipAndASingularOneIsRefused)
{
    GUIClipState& clip = state.clipState;
    Event().type = kInputEventLayout;
    clip.BeginOnGUI(Event());
    Matrix4x4f scaled = Matrix4x4f::identity;
    scaled.Get(0, 0) = scaled.Get(1, 1) = 2.0f;
    clip.SetMatrix(Event(), scaled);
    EXPECT_FLOAT_EQ(clip.scale, 2.0f);
    Matrix4x4f flat = Matrix4x4f::identity;
    // One zero on the diagonal makes the determinant 0, so the matrix has no inverse, although x
    // and y are unscaled.
    flat.Get(2, 2) = 0.0f;
    LogCapture log;
    clip.SetMatrix(Event(), flat);
    EXPECT_TRUE(log.HasMessage("Ignoring invalid matrix"));
    // The refused matrix has 1 here, so 2 shows that the earlier matrix stayed in force.
    EXPECT_FLOAT_EQ(clip.matrix.Get(0, 0), 2.0f);
    clip.EndOnGUI(Event());
}

// Leaves one clip pushed at the end of a pass. A used event may do so silently, while a repaint
// must log it.
TEST_F(GUIStateTest, UnbalancedClipsAreReportedOnceUnlessTheEventWasUsed)
{
    GUIClipState& clip = state.clipState;
    for (int32_t type : {int32_t(kInputEventUsed), int32_t(kInputEventRepaint)})
    {
        Event().type = type;
        clip.BeginOnGUI(Event());
        clip.Push(Event(), Rectf(0, 0, 10, 10), Vector2f(0, 0), Vector2f(0, 0), false);
        // Created anew for each event type, so a message from one round cannot satisfy the check
        // of the next.
        LogCapture log;
        clip.EndOnGUI(Event());
        EXPECT_EQ(log.HasMessage("You are pushing more GUIClips than you are popping"),
                  type == kInputEventRepaint);
        clip.BeginOnGUI(Event());
        // The clip left over from the unbalanced pass must not reach the next one, or its
        // positions would be offset from the start.
        EXPECT_TRUE(clip.stack.empty());
        clip.EndOnGUI(Event());
    }
}

// Checks where image and text land in a 100 by 40 area. Alignments count along rows of three: 0 is
// top left, 2 top right, 4 the middle and 8 bottom right.
TEST(GUIStyleContentRects, ImageAndTextArePlacedByImagePositionAndAlignment)
{
    const Rectf area(0.0f, 0.0f, 100.0f, 40.0f);
    const Vector2f image(20.0f, 20.0f), text(30.0f, 10.0f), none(0.0f, 0.0f);
    struct Case
    {
        int32_t position;
        int32_t alignment;
        Rectf image;
        Rectf text;
    };
    // In the centred row the total width is 20 + 1 + 30 = 51, so the image starts at (100 - 51) /
    // 2 = 24.5, rounded to 25, and the text at 25 + 20 + 1 = 46. Vertically the image starts at
    // (40 - 20) / 2 = 10 and the text 5 lower.
    const Case cases[] = {
        // Image left: the text 1 pixel after the image, both centred on the total height.
        {0, 0, Rectf(0, 0, 20, 20), Rectf(21, 5, 30, 10)},
        {0, 4, Rectf(25, 10, 20, 20), Rectf(46, 15, 30, 10)},
        // Image above: the text under it, both centred on the total width.
        {1, 0, Rectf(5, 0, 20, 20), Rectf(0, 20, 30, 10)},
        {2, 8, Rectf(80, 20, 20, 20), Rectf(0, 0, 0, 0)},
        {3, 2, Rectf(0, 0, 0, 0), Rectf(70, 0, 30, 10)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "position " << c.position << " alignment " << c.alignment);
        // Position 2 shows the image alone and 3 the text alone, so the part left out is passed
        // with zero size.
        const GUIStyleDrawing::ContentRects rects =
            GUIStyleDrawing::CalcContentRects(area, c.position == 3 ? none : image, c.position == 2 ? none : text,
                                              c.position, c.alignment, Vector2f(0.0f, 0.0f));
        EXPECT_EQ(rects.image.x, c.image.x);
        EXPECT_EQ(rects.image.y, c.image.y);
        EXPECT_EQ(rects.image.width, c.image.width);
        EXPECT_EQ(rects.text.x, c.text.x);
        EXPECT_EQ(rects.text.y, c.text.y);
        EXPECT_EQ(rects.text.width, c.text.width);
    }
    // An image larger than the area is fitted down.
    const GUIStyleDrawing::ContentRects fitted = GUIStyleDrawing::CalcContentRects(
        Rectf(0, 0, 10, 10), Vector2f(40.0f, 20.0f), none, 2, 0, Vector2f(0.0f, 0.0f));
    // The width sets the scale: 10 / 40 = 0.25, which turns the height of 20 into 5 and keeps the
    // proportions.
    EXPECT_EQ(fitted.image.width, 10.0f);
    EXPECT_EQ(fitted.image.height, 5.0f);
}
}


namespace
{
// A style's shown state by interaction: a state counts only with a live background.
class GUIStyleStateTest : public GUIStateTest
{
protected:
    // Produces a real texture for the styles to refer to by instance id. The classes are
    // registered and their type indices assigned before the object is created from its type
    // record.
    GUIStyleStateTest()
    {
        RegisterAllClasses();
        GetClassTypeRegistry().AssignRuntimeTypeIndices();
        m_Texture = static_cast<Texture2D*>(Object::ProduceObject(Texture2D::s_ClassTypeRecord,
                                                                  &Texture2D::s_ClassTypeRecord, 0, kMemBaseObject,
                                                                  kCreateObjectDefault));
    }
    // The fixture owns the texture, so its id stays valid as a background until the test body has
    // finished.
    ~GUIStyleStateTest() override { DestroyAndFreeObject(m_Texture); }

    // Which of the style's states is shown.
    int Shown(const GUIStyle& style, bool hover, bool active, bool on, bool focus)
    {
        // GetStyleState returns a reference into the style's own array, so the distance from the
        // first element is the state's index. This needs the style passed by reference, not as a
        // copy.
        const GUIStyleState& shown = GUIStyleDrawing::GetStyleState(style, state, hover, active, on, focus);
        return int(&shown - &style.m_States[0]);
    }

    Texture2D* m_Texture;
};

TEST_F(GUIStyleStateTest, TheShownStateNeedsABackgroundAndADisabledGUIShowsTheNormalOne)
{
    // The order must match that of m_States, because these values index the array and are compared
    // with the result of Shown.
    enum { kNormal, kHover, kActive, kFocused, kOnNormal, kOnHover };
    const int32_t background = m_Texture->GetInstanceID();
    // Hover has a text colour but no background in the first style, a background in the second.
    GUIStyle style;
    for (int index : {int(kNormal), int(kActive), int(kOnNormal), int(kOnHover)})
        style.m_States[index].m_Background = background;
    style.m_States[kHover].m_TextColor = ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f);
    // Copied after the shared backgrounds are set, so the two styles differ only in the hover
    // background. Neither has one for the focused state.
    GUIStyle hoverStyle = style;
    hoverStyle.m_States[kHover].m_Background = background;
    struct Case
    {
        const GUIStyle* style;
        bool hover, active, on, focus, enabled;
        int expected;
    };
    // Active wins over hover when both have the mouse's attention and a background. Disabling the
    // GUI drops hover and active but keeps on, so the last row gives the on-normal state and not
    // plain normal.
    const Case cases[] = {
        {&style, true, false, false, false, true, kNormal},
        {&style, true, true, false, false, true, kActive},
        {&hoverStyle, true, false, false, false, true, kHover},
        // Focus without a focused background shows the hover background, even without the mouse.
        {&hoverStyle, false, false, false, true, true, kHover},
        {&style, true, true, false, false, false, kNormal},
        {&style, false, false, true, false, true, kOnNormal},
        {&style, true, false, true, false, true, kOnHover},
        {&style, true, true, true, false, false, kOnNormal},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "hover " << c.hover << " active " << c.active << " on " << c.on << " focus "
                                        << c.focus << " enabled " << c.enabled);
        state.enabled = c.enabled ? 1 : 0;
        EXPECT_EQ(Shown(*c.style, c.hover, c.active, c.on, c.focus), c.expected);
    }
}
}
