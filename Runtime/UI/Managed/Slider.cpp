/*
 * Keeps a number inside a range and shows it by moving the anchors of two child rects, or by
 * setting the fill amount of a filled image. Pointer drags, move events and the range setters go
 * through Set, which clamps, stores, redraws and then raises the event, and stops early when the
 * clamped value is unchanged. Drawing works from the normalized value and the direction, which
 * reduces to an axis and a reverse flag. The container rects cached by RefreshCachedParts decide
 * which parts are driven, so that refresh has to run before drawing whenever a rect is assigned or
 * the control is enabled.
 */
#include "Runtime/UI/Managed/Slider.h"

#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/UI/Canvas.h"
#include "Runtime/UI/Managed/Image.h"
#include "Runtime/UI/Managed/LayoutInterfaces.h"
#include "Runtime/UI/Managed/SetPropertyUtility.h"

namespace FenraEngine::UI
{
namespace
{
using EventSystems::AxisEventData;
using EventSystems::MoveDirection;
using EventSystems::PointerEventData;
using FenraEngine::Object;

// Returns a reference, so callers can write one component as well as read it: axis 0 is x,
// anything else is y.
float& AxisOf(Vector2& v, int32_t axis)
{
    return axis == 0 ? v.x : v.y;
}
}

void Slider::Construct()
{
    m_Direction = Direction::LeftToRight;
    m_MinValue = 0.0f;
    m_MaxValue = 1.0f;
    m_OnValueChanged = orrery::New<SliderEvent>();
    m_OnValueChanged->Construct();
    Selectable::Construct();
}

void Slider::set_fillRect(RectTransform* value)
{
    if (!SetPropertyUtility::SetClass(m_FillRect, value))
        return;
    // The refresh may drop the rect just stored, and drawing depends on the containers it caches,
    // so it comes first.
    RefreshCachedParts();
    ApplyValueToRects();
}

void Slider::set_handleRect(RectTransform* value)
{
    if (!SetPropertyUtility::SetClass(m_HandleRect, value))
        return;
    RefreshCachedParts();
    ApplyValueToRects();
}

void Slider::set_direction(Direction value)
{
    if (SetPropertyUtility::SetStruct(m_Direction, value))
        ApplyValueToRects();
}

void Slider::set_minValue(float value)
{
    if (!SetPropertyUtility::SetStruct(m_MinValue, value))
        return;
    // Set returns early if the value still fits, yet its normalized position has moved: at value
    // 5, going from 0..20 to -5..15 shifts it from 0.25 to 0.5. Hence the separate redraw that
    // follows.
    Set(m_Value, true);
    ApplyValueToRects();
}

void Slider::set_maxValue(float value)
{
    if (!SetPropertyUtility::SetStruct(m_MaxValue, value))
        return;
    Set(m_Value, true);
    ApplyValueToRects();
}

void Slider::set_wholeNumbers(bool value)
{
    if (!SetPropertyUtility::SetStruct(m_WholeNumbers, value))
        return;
    Set(m_Value, true);
    ApplyValueToRects();
}

float Slider::get_value()
{
    return m_WholeNumbers ? Mathf::Round(m_Value) : m_Value;
}

float Slider::get_normalizedValue()
{
    // Ends that are nearly equal leave no range to divide by, so the position is taken as 0.
    if (Mathf::Approximately(m_MinValue, m_MaxValue))
        return 0.0f;
    return Mathf::InverseLerp(m_MinValue, m_MaxValue, get_value());
}

void Slider::set_normalizedValue(float value)
{
    set_value(Mathf::Lerp(m_MinValue, m_MaxValue, value));
}

float Slider::get_stepSize()
{
    return m_WholeNumbers ? 1.0f : (m_MaxValue - m_MinValue) * 0.1f;
}

float Slider::ClampValue(float input)
{
    // With whole numbers on and a range of 0..10, 3.6 becomes 4 and 12 becomes 10.
    const float clamped = Mathf::Clamp(input, m_MinValue, m_MaxValue);
    return m_WholeNumbers ? Mathf::Round(clamped) : clamped;
}

void Slider::Set(float input, bool sendCallback)
{
    const float value = ClampValue(input);
    // The comparison uses the clamped value, so pushing further past an end raises no event.
    if (m_Value == value)
        return;
    m_Value = value;
    ApplyValueToRects();
    if (!sendCallback)
        return;
    UISystemProfilerApi::AddMarker(orrery::String::New("Slider.value"), this);
    // Raised last, so listeners already find the new value stored and the rects moved.
    m_OnValueChanged->Invoke(value);
}

void Slider::RefreshCachedParts()
{
    RectTransform* own = orrery::Cast<RectTransform>(get_transform());
    // The slider's own rect is refused, since drawing would then drive the anchors of the control
    // itself. A refused or missing rect is nulled along with its container, which switches that
    // part off in ApplyValueToRects.
    if (Object::op_Implicit(m_FillRect) && m_FillRect != own)
    {
        m_FillTransform = m_FillRect->get_transform();
        m_FillImage = m_FillRect->GetComponent<Image>();
        if (m_FillTransform->get_parent() != nullptr)
            m_FillContainerRect = m_FillTransform->get_parent()->GetComponent<RectTransform>();
    }
    else
    {
        m_FillRect = nullptr;
        m_FillContainerRect = nullptr;
        m_FillImage = nullptr;
    }
    if (Object::op_Implicit(m_HandleRect) && m_HandleRect != own)
    {
        m_HandleTransform = m_HandleRect->get_transform();
        if (m_HandleTransform->get_parent() != nullptr)
            m_HandleContainerRect = m_HandleTransform->get_parent()->GetComponent<RectTransform>();
    }
    else
    {
        m_HandleRect = nullptr;
        m_HandleContainerRect = nullptr;
    }
}

void Slider::ApplyValueToRects()
{
    // Drops the earlier registrations first, so that repeated calls register only the parts driven
    // now.
    m_Tracker.Clear();
    const float n = get_normalizedValue();
    const int32_t axis = get_axis();
    if (m_FillContainerRect != nullptr)
    {
        m_Tracker.Add(this, m_FillRect, DrivenProperties::kAnchors);
        // Starts fully stretched and moves just one edge. At n = 0.3, LeftToRight gives x anchors
        // 0 to 0.3 and RightToLeft 0.7 to 1. A filled image keeps the full stretch and shows n
        // through its fill amount.
        Vector2 anchorMin(0.0f, 0.0f), anchorMax(1.0f, 1.0f);
        if (m_FillImage != nullptr && m_FillImage->get_type() == Image::Type::Filled)
            m_FillImage->set_fillAmount(n);
        else if (get_reverseValue())
            AxisOf(anchorMin, axis) = 1.0f - n;
        else
            AxisOf(anchorMax, axis) = n;
        m_FillRect->set_anchorMin(anchorMin);
        m_FillRect->set_anchorMax(anchorMax);
    }
    if (m_HandleContainerRect != nullptr)
    {
        m_Tracker.Add(this, m_HandleRect, DrivenProperties::kAnchors);
        Vector2 anchorMin(0.0f, 0.0f), anchorMax(1.0f, 1.0f);
        // Both anchors meet at one point on the axis, so the handle sits at n, or at 1 - n when
        // reversed, and stays stretched across the other axis.
        AxisOf(anchorMin, axis) = AxisOf(anchorMax, axis) = get_reverseValue() ? 1.0f - n : n;
        m_HandleRect->set_anchorMin(anchorMin);
        m_HandleRect->set_anchorMax(anchorMax);
    }
}

bool Slider::CanDrag(PointerEventData* eventData)
{
    return IsActive() && IsInteractable() && orrery::NullCheck(eventData)->get_button() == EventSystems::InputButton::Left;
}

void Slider::OnPointerDown(PointerEventData* eventData)
{
    if (!CanDrag(eventData))
        return;
    Selectable::OnPointerDown(eventData);
    // Clears the grab offset of an earlier drag, which would otherwise shift a jump to a press on
    // the track.
    m_Offset = Vector2(0.0f, 0.0f);
    if (m_HandleContainerRect != nullptr &&
        RectTransformUtility::RectangleContainsScreenPoint(m_HandleRect, eventData->get_position(), eventData->get_enterEventCamera()))
    {
        Vector2 local;
        // A press on the handle only records where it was grabbed and leaves the value alone.
        // Later drags subtract this offset, so the handle does not jump under the pointer.
        if (RectTransformUtility::ScreenPointToRectLocalPoint(m_HandleRect, eventData->get_position(),
                                                              eventData->get_pressEventCamera(), &local))
            m_Offset = local;
        return;
    }
    DragToPointer(eventData, eventData->get_pressEventCamera());
}

void Slider::OnDrag(PointerEventData* eventData)
{
    if (!CanDrag(eventData))
        return;
    DragToPointer(eventData, eventData->get_pressEventCamera());
}

void Slider::OnInitializePotentialDrag(PointerEventData* eventData)
{
    orrery::NullCheck(eventData)->set_useDragThreshold(false);
}

void Slider::DragToPointer(PointerEventData* eventData, Camera* camera)
{
    RectTransform* area = m_HandleContainerRect != nullptr ? m_HandleContainerRect : m_FillContainerRect;
    const int32_t axis = get_axis();
    if (area == nullptr)
        return;
    Vector2 size = area->get_rect().get_size();
    // Rejects an empty track before the division below.
    if (!(AxisOf(size, axis) > 0.0f))
        return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToRectLocalPoint(area, eventData->get_position(), camera, &local))
        return;
    const Rect rect = area->get_rect();
    // Measures from the rect's minimum corner instead of its pivot. On a track 200 wide with xMin
    // -100, a local x of 50 and no offset gives 150 / 200 = 0.75, or 0.25 when reversed.
    local = local - Vector2(rect.m_XMin, rect.m_YMin) - m_Offset;
    const float t = Mathf::Clamp01(AxisOf(local, axis) / AxisOf(size, axis));
    set_normalizedValue(get_reverseValue() ? 1.0f - t : t);
}

void Slider::OnMove(AxisEventData* eventData)
{
    if (!IsActive() || !IsInteractable())
    {
        Selectable::OnMove(eventData);
        return;
    }
    // Zero means the arrow was used for navigation or had no direction, so the value stays.
    if (const int32_t sign = MoveAlongAxis(eventData, get_axis() == 0, get_reverseValue()))
        Set(get_value() + float(sign) * get_stepSize());
}

Selectable* Slider::FindNeighbourLeft()
{
    // Finding no neighbour here is what makes MoveAlongAxis answer a step for this arrow; other
    // navigation modes keep the base search.
    if (m_Navigation.m_Mode == Navigation::Mode::Automatic && get_axis() == 0)
        return nullptr;
    return Selectable::FindNeighbourLeft();
}

Selectable* Slider::FindNeighbourRight()
{
    if (m_Navigation.m_Mode == Navigation::Mode::Automatic && get_axis() == 0)
        return nullptr;
    return Selectable::FindNeighbourRight();
}

Selectable* Slider::FindNeighbourUp()
{
    if (m_Navigation.m_Mode == Navigation::Mode::Automatic && get_axis() == 1)
        return nullptr;
    return Selectable::FindNeighbourUp();
}

Selectable* Slider::FindNeighbourDown()
{
    if (m_Navigation.m_Mode == Navigation::Mode::Automatic && get_axis() == 1)
        return nullptr;
    return Selectable::FindNeighbourDown();
}

void Slider::SetDirection(Direction direction, bool includeRectLayouts)
{
    // Read before set_direction overwrites them, as the layout changes depend on what differs.
    const int32_t oldAxis = get_axis();
    const bool oldReverse = get_reverseValue();
    set_direction(direction);
    if (!includeRectLayouts)
        return;
    RectTransform* own = orrery::Cast<RectTransform>(get_transform());
    // LeftToRight to TopToBottom does both steps, swapping first and then mirroring along the new
    // axis; LeftToRight to RightToLeft only mirrors.
    if (get_axis() != oldAxis)
        RectTransformUtility::SwapLayoutAxes(own, true, true);
    if (get_reverseValue() != oldReverse)
        RectTransformUtility::MirrorLayoutOnAxis(own, get_axis(), true, true);
}

void Slider::OnEnable()
{
    Selectable::OnEnable();
    RefreshCachedParts();
    // Clamps the stored value without raising the event. The redraw after it covers the case where
    // the value was already in range.
    Set(m_Value, false);
    ApplyValueToRects();
}

void Slider::OnDisable()
{
    m_Tracker.Clear();
    Selectable::OnDisable();
}

void Slider::OnRectTransformDimensionsChange()
{
    Selectable::OnRectTransformDimensionsChange();
    if (IsActive())
        ApplyValueToRects();
}

void Slider::OnDidApplyAnimationProperties()
{
    // Animation writes the fields directly and bypasses Set, so the previous position is recovered
    // from what the rects still show. If the fill's anchor reads 0.4 and the value now normalizes
    // to 0.7, the event is raised. With neither container there is nothing to compare, and no
    // event follows.
    m_Value = ClampValue(m_Value);
    float oldNormalized = get_normalizedValue();
    const int32_t axis = get_axis();
    if (m_FillContainerRect != nullptr)
    {
        if (m_FillImage != nullptr && m_FillImage->get_type() == Image::Type::Filled)
            oldNormalized = m_FillImage->get_fillAmount();
        else
        {
            Vector2 anchorMin = m_FillRect->get_anchorMin(), anchorMax = m_FillRect->get_anchorMax();
            oldNormalized = get_reverseValue() ? 1.0f - AxisOf(anchorMin, axis) : AxisOf(anchorMax, axis);
        }
    }
    else if (m_HandleContainerRect != nullptr)
    {
        Vector2 anchorMin = m_HandleRect->get_anchorMin();
        oldNormalized = get_reverseValue() ? 1.0f - AxisOf(anchorMin, axis) : AxisOf(anchorMin, axis);
    }
    // Has to come after the reads above, because it overwrites the anchors and fill amount they
    // rely on.
    ApplyValueToRects();
    if (oldNormalized != get_normalizedValue())
    {
        UISystemProfilerApi::AddMarker(orrery::String::New("Slider.value"), this);
        m_OnValueChanged->Invoke(m_Value);
    }
}
}
