// Scroll views: a clipped viewport onto a larger content rectangle with
// scrollbars where the content does not fit, scrolled by the wheel; and the
// laid-out scroll stack whose client size is the content's.

#include <algorithm>
#include <cmath>

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Runtime/Export/Core/SystemType.h"
#include "Runtime/Export/IMGUI/Event.h"
#include "Runtime/Export/IMGUI/GUI.h"
#include "Runtime/Export/IMGUI/GUILayout.h"

namespace FenraEngine
{
namespace
{
// One wheel step scrolls this many points.
constexpr float kWheelStep = 20.0f;
// A laid-out scroll view without a minimum width hint is at most this narrow at least.
constexpr float kScrollViewMinimumExtent = 32.0f;

// The three ids a scrollbar takes, for one that is not drawn.
void TakeScrollbarIds(int32_t sliderHint, int32_t repeatButtonHint)
{
    // The order and count mirror GUI::Scroller: one id for the slider, then one for each arrow
    // button. Controls after the view keep their ids, and with them their stored state, whether or
    // not a bar is drawn.
    GUIUtility::GetControlID(sliderHint, FocusType::Passive);
    GUIUtility::GetControlID(repeatButtonHint, FocusType::Passive);
    GUIUtility::GetControlID(repeatButtonHint, FocusType::Passive);
}
}

// Fetches the state kept under the control id, settles which scrollbars are needed, runs them and
// pushes the clip that shifts the content. Returns the position the caller passes in again at the
// next event. Each call needs a matching EndScrollView, which removes the state and the clip added
// here.
Vector2 GUI::BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal,
                             bool alwaysShowVertical, GUIStyle* horizontalScrollbar, GUIStyle* verticalScrollbar,
                             GUIStyle* background)
{
    RequireOnGUI();
    Statics& statics = GetStatics();
    const int32_t id = GUIUtility::GetControlID(statics.scrollViewHint, FocusType::Passive);
    auto* state = static_cast<GUIScrollViewState*>(GUIUtility::GetControlState(SystemTypeOf<GUIScrollViewState>(), id));
    // A wheel step is worked out in EndScrollView, after this method has already returned. It
    // waits in the state and replaces the caller's value once, the next time the view begins.
    if (state->apply)
    {
        scrollPosition = state->scrollPosition;
        state->apply = false;
    }
    state->position = position;
    state->scrollPosition = scrollPosition;
    state->viewRect = viewRect;
    state->visibleRect = Rect(viewRect.m_XMin, viewRect.m_YMin, position.m_Width, position.m_Height);
    statics.scrollViewStates->Add(state);

    Rect clip = position;
    Event* current = Event::get_current();
    // Read once up front, since a scrollbar may use the event and so change its type.
    const EventType type = current->get_type();
    if (type == EventType::Layout)
    {
        // Layout draws no bars but still takes their six ids, so the numbering agrees with the
        // events that do run them.
        for (int i = 0; i < 2; ++i)
            TakeScrollbarIds(statics.sliderHint, statics.repeatButtonHint);
    }
    else if (type != EventType::Used)
    {
        GUIStyle* horizontal = orrery::NullCheck(horizontalScrollbar);
        GUIStyle* vertical = orrery::NullCheck(verticalScrollbar);
        const auto makeRoomForHorizontal = [&] {
            const float room = horizontal->get_fixedHeight() + float(horizontal->get_margin()->get_top());
            state->visibleRect.m_Height = position.m_Height - horizontal->get_fixedHeight() +
                                          float(horizontal->get_margin()->get_top());
            clip.m_Height -= room;
        };
        // Each bar takes room from the other's axis. With a 100 by 100 position, content of 95 by
        // 200 and a vertical bar taking 15, the width fits at first; the bar then narrows the clip
        // to 85, so the horizontal bar is needed after all. No further test follows, as the
        // vertical bar is already on.
        bool h = alwaysShowHorizontal || viewRect.m_Width > clip.m_Width;
        if (h)
            makeRoomForHorizontal();
        const bool v = alwaysShowVertical || viewRect.m_Height > clip.m_Height;
        if (v)
        {
            state->visibleRect.m_Width = position.m_Width - vertical->get_fixedWidth() +
                                         float(vertical->get_margin()->get_left());
            clip.m_Width -= vertical->get_fixedWidth() + float(vertical->get_margin()->get_left());
            if (!h && viewRect.m_Width > clip.m_Width)
            {
                makeRoomForHorizontal();
                h = true;
            }
        }
        if (type == EventType::Repaint && background != GUIStyle::get_none())
            orrery::NullCheck(background)->Draw(position, GUIContent::get_none(),
                                                position.Contains(current->get_mousePosition()), false, h && v, false);

        GUIStyle* none = GUIStyle::get_none();
        if (h && horizontal != none)
        {
            // The thumb size is the visible part of the content, capped at the whole. For content
            // that fits, a bar that is forced on thus leaves 0 as the only position.
            scrollPosition.x = HorizontalScrollbar(
                Rect(position.m_XMin, position.get_yMax() - horizontal->get_fixedHeight(), clip.m_Width,
                     horizontal->get_fixedHeight()),
                scrollPosition.x, std::min(clip.m_Width, viewRect.m_Width), 0.0f, viewRect.m_Width, horizontal);
        }
        else
        {
            TakeScrollbarIds(statics.sliderHint, statics.repeatButtonHint);
            // A real style without a bar means the content fits, so the position goes back to 0.
            // With GUIStyle::get_none the view scrolls without a bar, within the overhang: content
            // 300 wide in a 100 wide position allows 0 to 200.
            scrollPosition.x = horizontal != none
                                   ? 0.0f
                                   : std::clamp(scrollPosition.x, 0.0f,
                                                std::max(viewRect.m_Width - position.m_Width, 0.0f));
        }
        if (v && vertical != none)
        {
            scrollPosition.y = VerticalScrollbar(
                Rect(clip.get_xMax() + float(vertical->get_margin()->get_left()), clip.m_YMin, vertical->get_fixedWidth(),
                     clip.m_Height),
                scrollPosition.y, std::min(clip.m_Height, viewRect.m_Height), 0.0f, viewRect.m_Height, vertical);
        }
        else
        {
            TakeScrollbarIds(statics.sliderHint, statics.repeatButtonHint);
            scrollPosition.y = vertical != none
                                   ? 0.0f
                                   : std::clamp(scrollPosition.y, 0.0f,
                                                std::max(viewRect.m_Height - position.m_Height, 0.0f));
        }
    }
    // Pushed at every event type, because EndScrollView pops without asking. The offset is rounded
    // to whole points and takes off the content's origin: a position of 30.4 and an origin of 10
    // give -40.
    GUIClip::Push(clip,
                  Vector2(std::nearbyint(-scrollPosition.x - viewRect.m_XMin),
                          std::nearbyint(-scrollPosition.y - viewRect.m_YMin)),
                  Vector2(0.0f, 0.0f), false);
    return scrollPosition;
}

void GUI::EndScrollView(bool handleScrollWheel)
{
    RequireOnGUI();
    orrery::List<GUIScrollViewState*>* states = GetStatics().scrollViewStates;
    if (states->get_Count() == 0)
        orrery::ThrowNew<orrery::InvalidOperationException>("EndScrollView was called without an open scroll view.");
    GUIScrollViewState* state = states->get_Item(states->get_Count() - 1);
    // Closed before the pointer test below, since state->position was given outside this clip.
    GUIClip::Pop();
    states->RemoveAt(states->get_Count() - 1);

    Event* current = Event::get_current();
    // Using the event at an inner view keeps an enclosing one from scrolling as well, as it then
    // finds the type changed.
    if (!handleScrollWheel || current->get_type() != EventType::ScrollWheel ||
        !state->position.Contains(current->get_mousePosition()))
        return;
    const Vector2 delta = current->get_delta();
    const auto scrolled = [](float value, float step, float limit) {
        // Clamped to the content's overhang; a view larger than its content stays at 0.
        return std::max(std::min(value + step * kWheelStep, limit), 0.0f);
    };
    // With a delta of 1 at position 190, content of 300 and 100 visible, the sum is 210 and the
    // limit 200, so the view stops at 200.
    state->scrollPosition.x =
        scrolled(state->scrollPosition.x, delta.x, state->viewRect.m_Width - state->visibleRect.m_Width);
    state->scrollPosition.y =
        scrolled(state->scrollPosition.y, delta.y, state->viewRect.m_Height - state->visibleRect.m_Height);
    state->apply = true;
    current->Use();
}

// GUILayoutScrollStack -----------------------------------------------------------------

void GUILayoutScrollStack::Construct()
{
    allowHorizontalScroll = true;
    allowVerticalScroll = true;
    GUILayoutStack::Construct();
}

// Measures the content without the caller's hints, keeps the result in calcMinWidth and
// calcMaxWidth, then reports a smaller minimum to the outer layout. Content that needs 300 asks
// for only 32 unless a hint is given; a hint of 0 counts as none.
void GUILayoutScrollStack::ComputeWidth()
{
    const float hintMinWidth = minWidth, hintMaxWidth = maxWidth;
    if (allowHorizontalScroll)
        minWidth = maxWidth = 0.0f;
    GUILayoutStack::ComputeWidth();
    calcMinWidth = minWidth;
    calcMaxWidth = maxWidth;
    if (allowHorizontalScroll)
    {
        minWidth = hintMinWidth != 0.0f ? hintMinWidth : std::min(minWidth, kScrollViewMinimumExtent);
        if (hintMaxWidth != 0.0f)
        {
            maxWidth = hintMaxWidth;
            stretchWidth = 0;
        }
    }
}

// Takes the outer width and decides on the horizontal scrollbar. When the room left beside a
// vertical bar is below calcMinWidth, the content is placed at calcMinWidth and clientWidth ends
// up larger than that room, which is what there is to scroll.
void GUILayoutScrollStack::PlaceHorizontally(float x, float width)
{
    const float w = needsVerticalScrollbar
                        ? width - verticalScrollbar->get_fixedWidth() - float(verticalScrollbar->get_margin()->get_left())
                        : width;
    if (allowHorizontalScroll && w < calcMinWidth)
    {
        needsHorizontalScrollbar = true;
        minWidth = calcMinWidth;
        maxWidth = calcMaxWidth;
        GUILayoutStack::PlaceHorizontally(x, calcMinWidth);
        // The base call was given the content's width; rect must hold the outer one, which
        // GUILayout::BeginScrollView passes on as the viewport.
        rect.m_Width = width;
        clientWidth = calcMinWidth;
        return;
    }
    needsHorizontalScrollbar = false;
    if (allowHorizontalScroll)
    {
        minWidth = calcMinWidth;
        maxWidth = calcMaxWidth;
    }
    GUILayoutStack::PlaceHorizontally(x, w);
    rect.m_Width = width;
    clientWidth = w;
}

// Must follow PlaceHorizontally, which settles needsHorizontalScrollbar. calcMinHeight is kept
// before the bar's room is added, so it stands for the content alone: content of 200 and a bar of
// 15 give 200 there and 215 in minHeight, before a scrollable height is cut to 32.
void GUILayoutScrollStack::ComputeHeight()
{
    const float hintMinHeight = minHeight, hintMaxHeight = maxHeight;
    if (allowVerticalScroll)
        minHeight = maxHeight = 0.0f;
    GUILayoutStack::ComputeHeight();
    calcMinHeight = minHeight;
    calcMaxHeight = maxHeight;
    if (needsHorizontalScrollbar)
    {
        const float room = horizontalScrollbar->get_fixedHeight() + float(horizontalScrollbar->get_margin()->get_top());
        minHeight += room;
        maxHeight += room;
    }
    if (allowVerticalScroll)
    {
        minHeight = hintMinHeight != 0.0f ? hintMinHeight : std::min(minHeight, kScrollViewMinimumExtent);
        if (hintMaxHeight != 0.0f)
        {
            maxHeight = hintMaxHeight;
            stretchHeight = 0;
        }
    }
}

void GUILayoutScrollStack::PlaceVertically(float y, float height)
{
    float h = height;
    if (needsHorizontalScrollbar)
        h -= horizontalScrollbar->get_fixedHeight() + float(horizontalScrollbar->get_margin()->get_top());
    if (allowVerticalScroll && h < calcMinHeight)
    {
        if (!needsHorizontalScrollbar && !needsVerticalScrollbar)
        {
            // The vertical scrollbar narrows the content: place and measure it again.
            clientWidth = std::max(rect.m_Width - verticalScrollbar->get_fixedWidth() -
                                       float(verticalScrollbar->get_margin()->get_left()),
                                   calcMinWidth);
            const float width = rect.m_Width;
            // needsVerticalScrollbar is still false, so the bar's room is taken off once, above,
            // and not again inside. The call leaves rect at the narrowed width, hence the restore;
            // a new width can change the height of wrapped text, hence ComputeHeight.
            PlaceHorizontally(rect.m_XMin, clientWidth);
            ComputeHeight();
            rect.m_Width = width;
        }
        const float keptMin = minHeight, keptMax = maxHeight;
        minHeight = calcMinHeight;
        maxHeight = calcMaxHeight;
        GUILayoutStack::PlaceVertically(y, calcMinHeight);
        minHeight = keptMin;
        maxHeight = keptMax;
        rect.m_Height = height;
        clientHeight = calcMinHeight;
        return;
    }
    if (allowVerticalScroll)
    {
        minHeight = calcMinHeight;
        maxHeight = calcMaxHeight;
    }
    GUILayoutStack::PlaceVertically(y, h);
    rect.m_Height = height;
    clientHeight = h;
}

// GUILayout -----------------------------------------------------------------------------

Vector2 GUILayout::BeginScrollView(Vector2 scrollPosition, GUILayoutHints* hints)
{
    GUISkin* skin = orrery::NullCheck(GUI::get_skin());
    return BeginScrollView(scrollPosition, false, false, skin->get_horizontalScrollbar(), skin->get_verticalScrollbar(),
                           skin->get_scrollView(), hints);
}

Vector2 GUILayout::BeginScrollView(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                   GUIStyle* horizontalScrollbar, GUIStyle* verticalScrollbar, GUIStyle* background,
                                   GUILayoutHints* hints)
{
    GUI::RequireOnGUI();
    auto* stack = orrery::Cast<GUILayoutScrollStack>(
        GUILayoutUtility::BeginStack(background, nullptr, SystemTypeOf<GUILayoutScrollStack>()));
    if (Event::get_current()->get_type() == EventType::Layout)
    {
        stack->resetCoords = true;
        stack->isVertical = true;
        stack->stretchWidth = 1;
        stack->stretchHeight = 1;
        stack->horizontalScrollbar = horizontalScrollbar;
        stack->verticalScrollbar = verticalScrollbar;
        stack->needsVerticalScrollbar = alwaysShowVertical;
        stack->needsHorizontalScrollbar = alwaysShowHorizontal;
        // Applied last so that the caller's hints override the stretch defaults set above.
        stack->ApplyHints(hints);
    }
    return GUI::BeginScrollView(stack->rect, scrollPosition, Rect(0.0f, 0.0f, stack->clientWidth, stack->clientHeight),
                                alwaysShowHorizontal, alwaysShowVertical, horizontalScrollbar, verticalScrollbar,
                                background);
}

void GUILayout::EndScrollView()
{
    EndScrollView(true);
}

void GUILayout::EndScrollView(bool handleScrollWheel)
{
    GUILayoutUtility::EndStack();
    GUI::EndScrollView(handleScrollWheel);
}
}
