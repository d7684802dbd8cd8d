// GUI.Slider and the scrollbars built on it: a trough with a thumb that is
// dragged, or paged towards the pointer while the trough is held, and two
// arrow buttons that step the value while they are held.

#include <algorithm>
#include <chrono>
#include <string>

#include "Runtime/Export/Core/SystemType.h"
#include "Runtime/Export/IMGUI/Event.h"
#include "Runtime/Export/IMGUI/GUI.h"

namespace FenraEngine
{
namespace
{
// Times here are counted in units of 100 nanoseconds, so the 250 ms delay is 2500000 and the 30 ms
// interval 300000. Now() returns the same unit.
constexpr int64_t kTicksPerMillisecond = 10000;
constexpr int64_t kRepeatDelay = 250 * kTicksPerMillisecond;
constexpr int64_t kRepeatInterval = 30 * kTicksPerMillisecond;
// The thumb is hit within at least this many points about its centre.
constexpr float kMinimumThumbHit = 12.0f;

int64_t Now()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
               .count() *
           10;
}

// A scrollbar's part style in the current skin: the trough style's name with the part's suffix.
GUIStyle* PartStyle(GUIStyle* trough, const char* suffix)
{
    // For example "horizontalscrollbar" with "thumb" gives "horizontalscrollbarthumb". A name the
    // skin lacks gives the error style and a logged warning, not null, so the callers can read
    // sizes from the result.
    const std::string name = orrery::NullCheck(trough)->get_name()->ToUtf8() + suffix;
    return orrery::NullCheck(GUI::get_skin())->GetStyle(orrery::String::New(name.c_str()));
}

// One slider's handling of the current event.
class SliderHandler
{
public:
    // Lives for one call only; what must outlast the event is kept in the drag state stored under
    // the id and in GUI's trough side and next step time.
    SliderHandler(Rect position, float value, float size, float start, float end, GUIStyle* slider, GUIStyle* thumb,
                  bool horiz, int32_t id)
        : m_Position(position), m_CurrentValue(value), m_Size(size), m_Start(start), m_End(end), m_Slider(slider),
          m_Thumb(thumb), m_Horiz(horiz), m_ID(id)
    {
    }

    float Handle()
    {
        if (m_Slider == nullptr || m_Thumb == nullptr)
            return m_CurrentValue;
        switch (CurrentEvent()->GetTypeForControl(m_ID))
        {
            case EventType::MouseDown: return OnMouseDown();
            case EventType::MouseDrag: return OnMouseDrag();
            case EventType::MouseUp: return OnMouseUp();
            case EventType::Repaint: return OnRepaint();
            default: return m_CurrentValue;
        }
    }

private:
    Rect m_Position;
    float m_CurrentValue, m_Size, m_Start, m_End;
    GUIStyle* m_Slider;
    GUIStyle* m_Thumb;
    bool m_Horiz;
    int32_t m_ID;

    static Event* CurrentEvent() { return Event::get_current(); }

    // A press on the thumb starts a drag and changes nothing yet. A press on the trough either
    // pages at once and lets OnRepaint repeat it, or, without paging, jumps the thumb to the
    // pointer and goes on as a drag.
    float OnMouseDown()
    {
        Event* current = CurrentEvent();
        if (!m_Position.Contains(current->get_mousePosition()) || IsEmptySlider())
            return m_CurrentValue;
        GUI::set_scrollTroughSide(0);
        GUIUtility::set_hotControl(m_ID);
        current->Use();
        if (ThumbHitRect().Contains(current->get_mousePosition()))
        {
            StartDraggingWithValue(ClampedCurrentValue());
            return m_CurrentValue;
        }
        GUI::set_changed(true);
        if (SupportsPageMovements())
        {
            // A drag left over from an earlier press must not react to mouse moves while the
            // trough is held.
            SliderState()->isDragging = false;
            GUI::set_nextScrollStepTime(Now() + kRepeatDelay);
            GUI::set_scrollTroughSide(CurrentScrollTroughSide());
            return PageMovementValue();
        }
        const float value = ValueForCurrentMousePosition();
        StartDraggingWithValue(value);
        return Clamp(value);
    }

    float OnMouseDrag()
    {
        if (GUIUtility::get_hotControl() != m_ID)
            return m_CurrentValue;
        GUISliderDragState* state = SliderState();
        if (!state->isDragging)
            return m_CurrentValue;
        GUI::set_changed(true);
        CurrentEvent()->Use();
        // Worked out from the start of the drag, not from the last event, so overshooting an end
        // loses nothing when the pointer comes back. At 2 pixels per unit, moving 20 pixels adds
        // 10 to the start value.
        return Clamp(state->dragStartValue + (MousePosition() - state->dragStartPos) / ValuesPerPixel());
    }

    float OnMouseUp()
    {
        if (GUIUtility::get_hotControl() == m_ID)
        {
            CurrentEvent()->Use();
            GUIUtility::set_hotControl(0);
        }
        return m_CurrentValue;
    }

    // Also drives paging while the trough is held, since a pointer at rest sends no mouse events.
    // A page is due only when the step time has passed and the pointer is still on the side it was
    // pressed on.
    float OnRepaint()
    {
        m_Slider->Draw(m_Position, GUIContent::get_none(), m_ID, false);
        if (!IsEmptySlider())
            m_Thumb->Draw(ThumbRect(), GUIContent::get_none(), m_ID, false);
        const Vector2 mouse = CurrentEvent()->get_mousePosition();
        if (GUIUtility::get_hotControl() != m_ID || !m_Position.Contains(mouse) || IsEmptySlider())
            return m_CurrentValue;
        if (ThumbRect().Contains(mouse))
        {
            // A nonzero side means the thumb was being paged and has reached the pointer, so the
            // hold ends. At 0 the thumb itself is being dragged and the control must stay hot.
            if (GUI::get_scrollTroughSide() != 0)
                GUIUtility::set_hotControl(0);
            return m_CurrentValue;
        }
        GUI::InternalRepaintEditorWindow();
        if (Now() < GUI::get_nextScrollStepTime() || CurrentScrollTroughSide() != GUI::get_scrollTroughSide())
            return m_CurrentValue;
        GUI::set_nextScrollStepTime(Now() + kRepeatInterval);
        if (SupportsPageMovements())
        {
            SliderState()->isDragging = false;
            GUI::set_changed(true);
            return PageMovementValue();
        }
        return ClampedCurrentValue();
    }

    bool IsEmptySlider() const { return m_Start == m_End; }
    bool SupportsPageMovements() const { return m_Size != 0.0f && GUI::get_usePageScrollbars(); }

    // A page is nine tenths of the visible size, so a size of 100 moves by 90 and keeps 10 in
    // view. For a reversed slider the step is negative, because values fall as the pointer moves
    // on.
    float PageMovementValue()
    {
        const float direction = m_Start > m_End ? -1.0f : 1.0f;
        const float step = m_Size * direction * 0.9f;
        return Clamp(MousePosition() > PageUpMovementBound() ? m_CurrentValue + step : m_CurrentValue - step);
    }

    float PageUpMovementBound()
    {
        const Rect thumb = ThumbRect();
        return m_Horiz ? thumb.get_xMax() - m_Position.m_XMin : thumb.get_yMax() - m_Position.m_YMin;
    }

    // Centres the thumb on the pointer. For size 0, range 0 to 100, a length of 210 and a thumb of
    // 10 without padding, one unit is 2 pixels, and a pointer at 105 gives (105 - 5) / 2 = 50.
    float ValueForCurrentMousePosition()
    {
        const Rect thumb = ThumbRect();
        const float extent = m_Horiz ? thumb.m_Width : thumb.m_Height;
        return (MousePosition() - extent * 0.5f) / ValuesPerPixel() + m_Start - m_Size * 0.5f;
    }

    // The value is the lower end of the visible span, so the upper limit leaves room for the size:
    // 0 to 100 with size 20 allows 0 to 80. Reversed ends give the same range.
    float Clamp(float value) const
    {
        const float low = std::min(m_Start, m_End);
        const float high = std::max(m_Start, m_End) - m_Size;
        if (value < low)
            return low;
        return value > high ? high : value;
    }
    float ClampedCurrentValue() const { return Clamp(m_CurrentValue); }

    // Only presses use this larger area; drawing and paging use ThumbRect. A thumb 4 wide at 10 is
    // widened to 12 at 6, with its centre still at 12.
    Rect ThumbHitRect()
    {
        Rect rect = ThumbRect();
        if (rect.m_Width < kMinimumThumbHit)
        {
            rect.m_XMin -= (kMinimumThumbHit - rect.m_Width) * 0.5f;
            rect.m_Width = kMinimumThumbHit;
        }
        if (rect.m_Height < kMinimumThumbHit)
        {
            rect.m_YMin -= (kMinimumThumbHit - rect.m_Height) * 0.5f;
            rect.m_Height = kMinimumThumbHit;
        }
        return rect;
    }

    Rect ThumbRect() { return m_Horiz ? HorizontalThumbRect() : VerticalThumbRect(); }

    Rect HorizontalThumbRect()
    {
        const float perPixel = ValuesPerPixel();
        const float value = ClampedCurrentValue();
        RectOffset* padding = m_Slider->get_padding();
        // With range 0 to 100, size 20, a length of 110 and a thumb of 10, one unit is 1 pixel:
        // value 80 starts the thumb at 80, and its length of 20 + 10 ends it exactly at 110.
        if (m_Start < m_End)
            return Rect((value - m_Start) * perPixel + m_Position.m_XMin + float(padding->get_left()),
                        m_Position.m_YMin + float(padding->get_top()), m_Size * perPixel + ThumbSize(),
                        m_Position.m_Height - float(padding->get_vertical()));
        // Reversed, perPixel is negative: subtracting the size term makes the length positive, and
        // value + m_Size is the end of the span nearest the slider's start. From 100 to 0 with
        // size 20, value 80 puts the thumb at 0.
        return Rect((value + m_Size - m_Start) * perPixel + m_Position.m_XMin + float(padding->get_left()),
                    m_Position.m_YMin, ThumbSize() - m_Size * perPixel, m_Position.m_Height);
    }

    Rect VerticalThumbRect()
    {
        const float perPixel = ValuesPerPixel();
        const float value = ClampedCurrentValue();
        RectOffset* padding = m_Slider->get_padding();
        const float x = m_Position.m_XMin + float(padding->get_left());
        const float width = m_Position.m_Width - float(padding->get_horizontal());
        if (m_Start < m_End)
            return Rect(x, (value - m_Start) * perPixel + m_Position.m_YMin + float(padding->get_top()), width,
                        m_Size * perPixel + ThumbSize());
        return Rect(x, (value + m_Size - m_Start) * perPixel + m_Position.m_YMin + float(padding->get_top()), width,
                    ThumbSize() - m_Size * perPixel);
    }

    // The length a thumb has at size 0: the fixed size if there is one, else the padding.
    // ValuesPerPixel takes it off the track so that the thumb stays inside at the last value.
    float ThumbSize()
    {
        if (m_Horiz)
            return m_Thumb->get_fixedWidth() != 0.0f ? m_Thumb->get_fixedWidth() : float(m_Thumb->get_padding()->get_horizontal());
        return m_Thumb->get_fixedHeight() != 0.0f ? m_Thumb->get_fixedHeight() : float(m_Thumb->get_padding()->get_vertical());
    }

    // Pixels per value unit along the slider (negative when reversed).
    float ValuesPerPixel()
    {
        // An empty range would divide by zero here, so OnMouseDown and OnRepaint test
        // IsEmptySlider before they ask for the thumb.
        if (m_Horiz)
            return (m_Position.m_Width - float(m_Slider->get_padding()->get_horizontal()) - ThumbSize()) / (m_End - m_Start);
        return (m_Position.m_Height - float(m_Slider->get_padding()->get_vertical()) - ThumbSize()) / (m_End - m_Start);
    }

    float MousePosition()
    {
        const Vector2 mouse = CurrentEvent()->get_mousePosition();
        return m_Horiz ? mouse.x - m_Position.m_XMin : mouse.y - m_Position.m_YMin;
    }

    // Gives 1 past the thumb's start and -1 before it. The side is stored at the press and
    // compared in OnRepaint, so paging stops instead of turning back when the pointer ends up on
    // the other side.
    int32_t CurrentScrollTroughSide()
    {
        const Vector2 mouse = CurrentEvent()->get_mousePosition();
        const Rect thumb = ThumbRect();
        const float pointer = m_Horiz ? mouse.x : mouse.y;
        return pointer > (m_Horiz ? thumb.m_XMin : thumb.m_YMin) ? 1 : -1;
    }

    GUISliderDragState* SliderState()
    {
        return static_cast<GUISliderDragState*>(GUIUtility::GetControlState(SystemTypeOf<GUISliderDragState>(), m_ID));
    }

    void StartDraggingWithValue(float dragStartValue)
    {
        GUISliderDragState* state = SliderState();
        state->dragStartPos = MousePosition();
        state->dragStartValue = dragStartValue;
        state->isDragging = true;
    }
};
}

float GUI::Slider(Rect position, float value, float size, float start, float end, GUIStyle* slider, GUIStyle* thumb,
                  bool horiz, int32_t id)
{
    RequireOnGUI();
    // Scroller passes the id it has already taken; 0 asks for a new one here.
    if (id == 0)
        id = GUIUtility::GetControlID(GetStatics().sliderHint, FocusType::Passive, position);
    return SliderHandler(position, value, size, start, end, slider, thumb, horiz, id).Handle();
}

float GUI::HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue,
                               GUIStyle* style)
{
    return Scroller(position, value, size, leftValue, rightValue, style, PartStyle(style, "thumb"),
                    PartStyle(style, "leftbutton"), PartStyle(style, "rightbutton"), true);
}

float GUI::VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue,
                             GUIStyle* style)
{
    return Scroller(position, value, size, topValue, bottomValue, style, PartStyle(style, "thumb"),
                    PartStyle(style, "upbutton"), PartStyle(style, "downbutton"), false);
}

// Takes the slider's id first and lets the two buttons follow, the order TakeScrollbarIds repeats
// when no bar is drawn. The buttons are cut from the ends of the rectangle and the slider gets
// what is between: 100 wide with buttons of 15 leaves 70.
float GUI::Scroller(Rect position, float value, float size, float leftValue, float rightValue, GUIStyle* slider,
                    GUIStyle* thumb, GUIStyle* leftButton, GUIStyle* rightButton, bool horiz)
{
    RequireOnGUI();
    const int32_t id = GUIUtility::GetControlID(GetStatics().sliderHint, FocusType::Passive, position);
    Rect trough, first, second;
    if (horiz)
    {
        const float firstWidth = leftButton->get_fixedWidth(), secondWidth = rightButton->get_fixedWidth();
        trough = Rect(position.m_XMin + firstWidth, position.m_YMin, position.m_Width - firstWidth - secondWidth,
                      position.m_Height);
        first = Rect(position.m_XMin, position.m_YMin, firstWidth, position.m_Height);
        second = Rect(position.get_xMax() - secondWidth, position.m_YMin, secondWidth, position.m_Height);
    }
    else
    {
        const float firstHeight = leftButton->get_fixedHeight(), secondHeight = rightButton->get_fixedHeight();
        trough = Rect(position.m_XMin, position.m_YMin + firstHeight, position.m_Width,
                      position.m_Height - firstHeight - secondHeight);
        first = Rect(position.m_XMin, position.m_YMin, position.m_Width, firstHeight);
        second = Rect(position.m_XMin, position.get_yMax() - secondHeight, position.m_Width, secondHeight);
    }
    value = Slider(trough, value, size, leftValue, rightValue, slider, thumb, horiz, id);

    Event* current = Event::get_current();
    // Read after the slider and before the buttons: if the type turns from MouseUp to Used below,
    // an arrow button took the release. Clearing scrollControlId then makes the next press count
    // as a first one.
    const bool wasMouseUp = current->get_type() == EventType::MouseUp;
    const float step = GetStatics().scrollStepSize * (leftValue < rightValue ? 1.0f : -1.0f);
    if (ScrollerArrowButton(id, first, leftButton))
        value -= step;
    if (ScrollerArrowButton(id, second, rightButton))
        value += step;
    if (wasMouseUp && current->get_type() == EventType::Used)
        GetStatics().scrollControlId = 0;
    // An arrow step can pass the end, so the value is limited again. The inner std::max keeps the
    // upper bound from falling under the lower one when the size exceeds the range, which
    // std::clamp does not allow.
    if (leftValue < rightValue)
        return std::clamp(value, leftValue, std::max(leftValue, rightValue - size));
    return std::clamp(value, rightValue, std::max(rightValue, leftValue - size));
}

bool GUI::ScrollerArrowButton(int32_t scrollerID, Rect rect, GUIStyle* style)
{
    if (!RepeatButton(rect, GUIContent::get_none(), style, FocusType::Passive))
        return false;
    Statics& statics = GetStatics();
    const bool first = statics.scrollControlId != scrollerID;
    statics.scrollControlId = scrollerID;
    bool result = false;
    const int64_t now = Now();
    // The first call of a hold steps at once and waits 250 ms; later ones step every 30 ms at the
    // soonest. The next time counts from now, so a late repaint yields one step, not several.
    if (first)
    {
        result = true;
        statics.nextScrollStepTime = now + kRepeatDelay;
    }
    else if (now >= statics.nextScrollStepTime)
    {
        result = true;
        statics.nextScrollStepTime = now + kRepeatInterval;
    }
    if (Event::get_current()->get_type() == EventType::Repaint)
        InternalRepaintEditorWindow();
    return result;
}
}
