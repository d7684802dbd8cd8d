/*
 * Turns handle drags, held presses on the track and arrow moves into a value from 0 to 1 and
 * places the handle to match. These inputs all end in Set, which clamps, redraws and announces,
 * while UpdateVisuals writes the handle's anchors. Drawing and dragging need m_ContainerRect, so
 * UpdateCachedReferences has to run before UpdateVisuals when the handle changes. A press starts
 * the ClickRepeat coroutine, which shares isPointerDownAndNotDragging with the pointer handlers
 * and stops once a drag begins or the pointer is released.
 */
#include "Runtime/UI/Managed/Scrollbar.h"

#include <cmath>

#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/UI/Canvas.h"
#include "Runtime/UI/Managed/EventSystem.h"
#include "Runtime/UI/Managed/LayoutInterfaces.h"

namespace FenraEngine::UI
{
namespace
{
using FenraEngine::Object;
using EventSystems::InputButton;
using EventSystems::PointerEventData;

// The point in the rect's local space where the screen point's ray meets it; false when it does not.
bool ToLocalPoint(RectTransform* rect, Vector2 screenPoint, Camera* camera, Vector2* localPoint)
{
    *localPoint = Vector2(0.0f, 0.0f);
    return RectTransformUtility::ScreenPointToRectLocalPoint(rect, screenPoint, camera, localPoint);
}

// The axis number is the Axis enum's value: 0 picks x for Horizontal, anything else picks y.
float On(Vector2 vector, int32_t axis)
{
    return axis == 0 ? vector.x : vector.y;
}
}

void Scrollbar::Construct()
{
    m_Direction = Direction::LeftToRight;
    m_Value = 0.0f;
    m_Size = 0.2f;
    m_NumberOfSteps = 0;
    // Set invokes this event without a null check, so it has to exist before the first announced
    // change.
    m_OnValueChanged = orrery::New<ScrollEvent>();
    m_OnValueChanged->Construct();
    m_Offset = Vector2(0.0f, 0.0f);
    isPointerDownAndNotDragging = false;
    Selectable::Construct();
}

void Scrollbar::set_handleRect(RectTransform* value)
{
    if (m_HandleRect == value)
        return;
    m_HandleRect = value;
    // Finds the new handle's parent first; UpdateVisuals gives up when the container is null and
    // would otherwise use the old one.
    UpdateCachedReferences();
    UpdateVisuals();
}

void Scrollbar::set_direction(Direction value)
{
    if (m_Direction == value)
        return;
    m_Direction = value;
    UpdateVisuals();
}

float Scrollbar::SteppedValue(float raw)
{
    // Also keeps the divisor below above zero. With 5 steps, a raw 0.3 becomes nearbyint(1.2) / 4
    // = 0.25, and 0.375 becomes nearbyint(1.5) / 4 = 0.5.
    if (m_NumberOfSteps <= 1)
        return raw;
    // Halves go to the even step.
    return std::nearbyint(raw * float(m_NumberOfSteps - 1)) / float(m_NumberOfSteps - 1);
}

float Scrollbar::get_value()
{
    return SteppedValue(m_Value);
}

void Scrollbar::set_size(float value)
{
    // Clamped before the comparison, so setting 1.5 on a size of 1 changes nothing. A new size
    // moves the handle but announces no value.
    const float clamped = Mathf::Clamp01(value);
    if (m_Size == clamped)
        return;
    m_Size = clamped;
    UpdateVisuals();
}

void Scrollbar::set_numberOfSteps(int32_t value)
{
    if (m_NumberOfSteps == value)
        return;
    m_NumberOfSteps = value;
    // m_Value keeps its unstepped form: a raw 0.3 reads as 0.25 with 5 steps and as 0.3 again once
    // the steps are removed.
    Set(m_Value, true);
    // Set can return before it draws, so the handle is placed here as well.
    UpdateVisuals();
}

float Scrollbar::get_stepSize()
{
    return m_NumberOfSteps > 1 ? 1.0f / float(m_NumberOfSteps - 1) : 0.1f;
}

Scrollbar::Axis Scrollbar::get_axis()
{
    return m_Direction == Direction::BottomToTop || m_Direction == Direction::TopToBottom ? Axis::Vertical
                                                                                          : Axis::Horizontal;
}

// Reversed means that value 0 sits at the right or the top end of the track.
bool Scrollbar::get_reverseValue()
{
    return m_Direction == Direction::RightToLeft || m_Direction == Direction::TopToBottom;
}

void Scrollbar::Set(float input, bool sendCallback)
{
    const float previous = m_Value;
    m_Value = Mathf::Clamp01(input);
    // The value held before is compared with the new stepped one. With 5 steps and 0.25 stored, an
    // input of 0.3 steps to 0.25 and ends here, though m_Value now holds 0.3.
    if (previous == get_value())
        return;
    UpdateVisuals();
    if (!sendCallback)
        return;
    UISystemProfilerApi::AddMarker(orrery::String::New("Scrollbar.value"), this);
    m_OnValueChanged->Invoke(get_value());
}

void Scrollbar::SetDirection(Direction direction, bool includeRectLayouts)
{
    // Both are read before set_direction overwrites the direction they derive from.
    const Axis oldAxis = get_axis();
    const bool oldReverse = get_reverseValue();
    set_direction(direction);
    if (!includeRectLayouts)
        return;
    auto* own = static_cast<RectTransform*>(get_transform());
    // The two adjustments are independent: LeftToRight to TopToBottom needs both, LeftToRight to
    // BottomToTop only the swap. The mirror works on the new axis, so it comes after the swap.
    if (get_axis() != oldAxis)
        RectTransformUtility::SwapLayoutAxes(own, true, true);
    if (get_reverseValue() != oldReverse)
        RectTransformUtility::MirrorLayoutOnAxis(own, int32_t(get_axis()), true, true);
}

void Scrollbar::UpdateCachedReferences()
{
    m_ContainerRect = nullptr;
    if (Object::op_Implicit(m_HandleRect) && Object::op_Implicit(m_HandleRect->get_parent()))
        m_ContainerRect = m_HandleRect->get_parent()->GetComponent<RectTransform>();
}

void Scrollbar::UpdateVisuals()
{
    // Dropped before the container test, so a scrollbar that has lost its container no longer
    // drives the handle's anchors.
    m_Tracker.Clear();
    if (!Object::op_Implicit(m_ContainerRect))
        return;
    m_Tracker.Add(this, m_HandleRect, DrivenProperties::kAnchors);
    Vector2 anchorMin(0.0f, 0.0f);
    Vector2 anchorMax(1.0f, 1.0f);
    // The handle's low edge can travel only the part of the track it does not cover. Value 0.5
    // with size 0.2 gives movement 0.4 and anchors 0.4 to 0.6; value 0.25 reversed gives 0.6 to
    // 0.8.
    const float movement = get_value() * (1.0f - m_Size);
    float& low = get_axis() == Axis::Horizontal ? anchorMin.x : anchorMin.y;
    float& high = get_axis() == Axis::Horizontal ? anchorMax.x : anchorMax.y;
    if (get_reverseValue())
    {
        low = 1.0f - movement - m_Size;
        high = 1.0f - movement;
    }
    else
    {
        low = movement;
        high = movement + m_Size;
    }
    m_HandleRect->set_anchorMin(anchorMin);
    m_HandleRect->set_anchorMax(anchorMax);
}

bool Scrollbar::MayDrag(PointerEventData* eventData)
{
    return IsActive() && get_interactable() && eventData->button == InputButton::Left;
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData* eventData)
{
    // Without the threshold a drag need not first cover a minimum distance, so small handle
    // movements count.
    eventData->set_useDragThreshold(false);
}

void Scrollbar::OnBeginDrag(PointerEventData* eventData)
{
    // Cleared ahead of the checks, so paging ends even when this drag is then refused.
    isPointerDownAndNotDragging = false;
    if (!MayDrag(eventData) || !Object::op_Implicit(m_ContainerRect))
        return;
    // The offset runs from the handle's centre to the grabbed point and keeps the handle from
    // jumping under the pointer. A drag begun off the handle leaves it zero, which centres the
    // handle on the pointer.
    m_Offset = Vector2(0.0f, 0.0f);
    Vector2 localInHandle;
    if (RectTransformUtility::RectangleContainsScreenPoint(m_HandleRect, eventData->position,
                                                           eventData->get_enterEventCamera()) &&
        ToLocalPoint(m_HandleRect, eventData->position, eventData->get_pressEventCamera(), &localInHandle))
        m_Offset = localInHandle - m_HandleRect->get_rect().get_center();
}

void Scrollbar::OnDrag(PointerEventData* eventData)
{
    if (MayDrag(eventData) && Object::op_Implicit(m_ContainerRect))
        UpdateDrag(eventData);
}

void Scrollbar::UpdateDrag(PointerEventData* eventData)
{
    if (eventData->button != InputButton::Left || !Object::op_Implicit(m_ContainerRect))
        return;
    Vector2 local;
    if (!ToLocalPoint(m_ContainerRect, eventData->position, eventData->get_pressEventCamera(), &local))
        return;
    const Rect container = m_ContainerRect->get_rect();
    // Where the handle's centre should lie, measured from the container's lower left corner.
    const Vector2 cursor = local - m_Offset - Vector2(container.m_XMin, container.m_YMin);
    // Size minus sizeDelta is the part of the handle spanned by its anchors; half of it leads from
    // the centre to the low edge. In a 200 wide track with size 0.2, a centre at 100 gives corner
    // 80, track 160 and value 0.5.
    const Vector2 corner = cursor - (m_HandleRect->get_rect().get_size() - m_HandleRect->get_sizeDelta()) * 0.5f;
    const int32_t axis = int32_t(get_axis());
    const float track = On(container.get_size(), axis) * (1.0f - m_Size);
    // A handle of size 1 fills the track and leaves nothing to divide by.
    if (track <= 0.0f)
        return;
    switch (m_Direction)
    {
        case Direction::LeftToRight: Set(corner.x / track, true); break;
        case Direction::RightToLeft: Set(1.0f - corner.x / track, true); break;
        case Direction::BottomToTop: Set(corner.y / track, true); break;
        case Direction::TopToBottom: Set(1.0f - corner.y / track, true); break;
    }
}

void Scrollbar::OnPointerDown(PointerEventData* eventData)
{
    if (!MayDrag(eventData))
        return;
    Selectable::OnPointerDown(eventData);
    // Raised before the coroutine starts, because ClickRepeat loops on it and would end at once if
    // it were still false.
    isPointerDownAndNotDragging = true;
    m_PointerDownRepeat = StartCoroutine(ClickRepeat(this, eventData));
}

void Scrollbar::OnPointerUp(PointerEventData* eventData)
{
    Selectable::OnPointerUp(eventData);
    // Cleared for whichever button is released, whereas the base call reacts to the left one
    // alone.
    isPointerDownAndNotDragging = false;
}

void Scrollbar::OnMove(EventSystems::AxisEventData* eventData)
{
    if (!IsActive() || !IsInteractable())
    {
        Selectable::OnMove(eventData);
        return;
    }
    // A zero means that MoveAlongAxis has already dealt with the move. On a RightToLeft bar
    // without steps, Right gives -1 and takes 0.5 to 0.4.
    if (const int32_t sign = MoveAlongAxis(eventData, get_axis() == Axis::Horizontal, get_reverseValue()))
        Set(get_value() + float(sign) * get_stepSize(), true);
}

// The null is what makes MoveAlongAxis return a step instead of moving the selection. Other
// navigation modes keep the base lookup, so an explicit link on the left still wins over stepping.
Selectable* Scrollbar::FindNeighbourLeft()
{
    if (m_Navigation.m_Mode == Navigation::Mode::Automatic && get_axis() == Axis::Horizontal)
        return nullptr;
    return Selectable::FindNeighbourLeft();
}

Selectable* Scrollbar::FindNeighbourRight()
{
    if (m_Navigation.m_Mode == Navigation::Mode::Automatic && get_axis() == Axis::Horizontal)
        return nullptr;
    return Selectable::FindNeighbourRight();
}

Selectable* Scrollbar::FindNeighbourUp()
{
    if (m_Navigation.m_Mode == Navigation::Mode::Automatic && get_axis() == Axis::Vertical)
        return nullptr;
    return Selectable::FindNeighbourUp();
}

Selectable* Scrollbar::FindNeighbourDown()
{
    if (m_Navigation.m_Mode == Navigation::Mode::Automatic && get_axis() == Axis::Vertical)
        return nullptr;
    return Selectable::FindNeighbourDown();
}

orrery::Enumerator Scrollbar::ClickRepeat(Scrollbar* scrollbar, PointerEventData* eventData)
{
    // Paging pauses while the handle lies under the pointer, but the loop runs on until the flag
    // drops.
    while (scrollbar->isPointerDownAndNotDragging)
    {
        Vector2 local;
        RectTransform* handle = scrollbar->m_HandleRect;
        if (Object::op_Implicit(handle) &&
            !RectTransformUtility::RectangleContainsScreenPoint(handle, eventData->position,
                                                                eventData->get_enterEventCamera()) &&
            ToLocalPoint(handle, eventData->position, eventData->get_pressEventCamera(), &local))
        {
            // Measured from the handle's pivot, the origin of its local space.
            const bool lowerSide = On(local, int32_t(scrollbar->get_axis())) < 0.0f;
            // A page is one handle length. With size 0.2 and value 0.5, a pointer on the lower
            // side gives 0.3, or 0.7 when reversed.
            const float page = (lowerSide != scrollbar->get_reverseValue()) ? -scrollbar->m_Size : scrollbar->m_Size;
            scrollbar->Set(scrollbar->get_value() + page, true);
        }
        co_yield orrery::New<WaitForEndOfFrame>();
    }
    scrollbar->m_PointerDownRepeat = nullptr;
}

void Scrollbar::OnEnable()
{
    Selectable::OnEnable();
    UpdateCachedReferences();
    // Clamps the stored value again without telling listeners. The explicit UpdateVisuals covers
    // the case where Set sees no change.
    Set(m_Value, false);
    UpdateVisuals();
}

void Scrollbar::OnDisable()
{
    // Gives up the hold on the handle's anchors while disabled; OnEnable takes it again through
    // UpdateVisuals.
    m_Tracker.Clear();
    Selectable::OnDisable();
}

void Scrollbar::OnRectTransformDimensionsChange()
{
    Selectable::OnRectTransformDimensionsChange();
    if (IsActive())
        UpdateVisuals();
}
}
