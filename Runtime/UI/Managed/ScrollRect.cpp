/*
 * Turns drags, wheel steps and scrollbar values into content positions, then springs, glides or
 * clamps the content each frame and reports the change. RecomputeBounds measures view and content
 * in the view's local space, CalculateOffset tells how far a move overshoots, and
 * SetContentAnchoredPosition applies the result. The bounds are shared fields, so they must be
 * fresh before an offset, a normalized position or the need for a scrollbar is worked out. Layout
 * runs in order: Rebuild at Prelayout caches hierarchy facts, SetLayoutHorizontal and
 * SetLayoutVertical divide the room, and Rebuild at PostLayout takes the snapshot that LateUpdate
 * compares against.
 */
#include "Runtime/UI/Managed/ScrollRect.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/ClassLibrary/Reflection.h"
#include "Platform/Orrery/Metadata.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/UI/Canvas.h"
#include "Runtime/UI/Managed/LayoutRebuilder.h"

namespace FenraEngine::UI
{
namespace
{
using FenraEngine::Object;
using EventSystems::InputButton;
using EventSystems::PointerEventData;
using namespace DrivenProperties;

// Axis 0 is x and any other number is y. The result is a reference so that per-axis loops can
// write through it; the Vector3 version never reaches z.
float& On(Vector2& vector, int32_t axis)
{
    return axis == 0 ? vector.x : vector.y;
}

float& On(Vector3& vector, int32_t axis)
{
    return axis == 0 ? vector.x : vector.y;
}

bool SameBounds(const Bounds& a, const Bounds& b)
{
    return a.m_Center == b.m_Center && a.m_Extents == b.m_Extents;
}

// The output is zeroed before the conversion, so OnBeginDrag, which ignores the result, does not
// start from an unset value.
bool ToLocalPoint(RectTransform* rect, Vector2 screenPoint, Camera* camera, Vector2* localPoint)
{
    *localPoint = Vector2(0.0f, 0.0f);
    return RectTransformUtility::ScreenPointToRectLocalPoint(rect, screenPoint, camera, localPoint);
}

// The move that brings content bounds displaced by delta back inside the view.
Vector2 InternalCalculateOffset(const Bounds& viewBounds, const Bounds& contentBounds, bool horizontal, bool vertical,
                                ScrollRect::MovementType movementType, Vector2 delta)
{
    Vector2 offset(0.0f, 0.0f);
    // A zero offset lets callers add the result without testing the mode first.
    if (movementType == ScrollRect::MovementType::Unrestricted)
        return offset;
    Vector2 min(contentBounds.get_min().x, contentBounds.get_min().y);
    Vector2 max(contentBounds.get_max().x, contentBounds.get_max().y);
    const Vector3 viewMin = viewBounds.get_min();
    const Vector3 viewMax = viewBounds.get_max();
    // With a view from 0 to 100 and content from 0 to 300, a delta of 20 puts the left edge at 20
    // and gives -20, while a delta of -250 puts the right edge at 50 and gives 50.
    if (horizontal)
    {
        min.x += delta.x;
        max.x += delta.x;
        // Content narrower than the view can meet both tests; the first one wins and lines up the
        // left edges.
        if (min.x > viewMin.x)
            offset.x = viewMin.x - min.x;
        else if (max.x < viewMax.x)
            offset.x = viewMax.x - max.x;
    }
    if (vertical)
    {
        min.y += delta.y;
        max.y += delta.y;
        // The top edge is tested first here, so content shorter than the view lines up with the
        // top.
        if (max.y < viewMax.y)
            offset.y = viewMax.y - max.y;
        else if (min.y > viewMin.y)
            offset.y = viewMin.y - min.y;
    }
    return offset;
}
}

void ScrollRect::Construct()
{
    m_Horizontal = true;
    m_Vertical = true;
    m_MovementType = MovementType::Elastic;
    // Handed to SmoothDamp as its smoothing time: a larger value brings overstretched content back
    // more slowly.
    m_Elasticity = 0.1f;
    m_Inertia = true;
    m_DecelerationRate = 0.135f;
    m_ScrollSensitivity = 1.0f;
    m_HorizontalScrollbarVisibility = ScrollbarVisibility::Permanent;
    m_VerticalScrollbarVisibility = ScrollbarVisibility::Permanent;
    m_OnValueChanged = orrery::New<ScrollRectEvent>();
    m_OnValueChanged->Construct();
    // One buffer for the four corners, reused by each GetBounds call instead of a new array every
    // time.
    m_Corners = orrery::ArrayOf<Vector3>::New(4);
    UIBehaviour::Construct();
}

// Settings ---------------------------------------------------------------------------

void ScrollRect::set_viewport(RectTransform* value)
{
    m_Viewport = value;
    SetDirtyCaching();
}

// The listener is found by name at run time among methods with one parameter. Renaming
// SetHorizontalNormalizedPosition or SetVerticalNormalizedPosition therefore means changing the
// strings passed here as well.
void ScrollRect::AddScrollbarListener(Scrollbar* scrollbar, const char* listener)
{
    const orrery::Method* method = orrery::FindMethodInHierarchy(orrery::ClassOf<ScrollRect>(), listener, 1);
    scrollbar->get_onValueChanged()->AddListener(static_cast<Events::FenraAction<float>*>(
        orrery::CreateDelegate(orrery::ClassOf<Events::FenraAction<float>>(), this, method)));
}

void ScrollRect::RemoveScrollbarListener(Scrollbar* scrollbar, const char* listener)
{
    // The delegate built here is a new object, not the one that was added, so removal depends on
    // RemoveListener matching target and method rather than the pointer.
    const orrery::Method* method = orrery::FindMethodInHierarchy(orrery::ClassOf<ScrollRect>(), listener, 1);
    scrollbar->get_onValueChanged()->RemoveListener(static_cast<Events::FenraAction<float>*>(
        orrery::CreateDelegate(orrery::ClassOf<Events::FenraAction<float>>(), this, method)));
}

void ScrollRect::set_horizontalScrollbar(Scrollbar* value)
{
    // The old scrollbar is unhooked before the field is overwritten; afterwards its pointer is
    // lost and it would go on moving the content.
    if (Object::op_Implicit(m_HorizontalScrollbar))
        RemoveScrollbarListener(m_HorizontalScrollbar, "SetHorizontalNormalizedPosition");
    m_HorizontalScrollbar = value;
    if (Object::op_Implicit(m_HorizontalScrollbar))
        AddScrollbarListener(m_HorizontalScrollbar, "SetHorizontalNormalizedPosition");
    SetDirtyCaching();
}

void ScrollRect::set_verticalScrollbar(Scrollbar* value)
{
    if (Object::op_Implicit(m_VerticalScrollbar))
        RemoveScrollbarListener(m_VerticalScrollbar, "SetVerticalNormalizedPosition");
    m_VerticalScrollbar = value;
    if (Object::op_Implicit(m_VerticalScrollbar))
        AddScrollbarListener(m_VerticalScrollbar, "SetVerticalNormalizedPosition");
    SetDirtyCaching();
}

void ScrollRect::set_horizontalScrollbarVisibility(ScrollbarVisibility value)
{
    m_HorizontalScrollbarVisibility = value;
    // Visibility feeds the expand flags worked out by UpdateCachedData, so this component has to
    // go through Rebuild again and not just have its layout marked.
    SetDirtyCaching();
}

void ScrollRect::set_verticalScrollbarVisibility(ScrollbarVisibility value)
{
    m_VerticalScrollbarVisibility = value;
    SetDirtyCaching();
}

void ScrollRect::set_horizontalScrollbarSpacing(float value)
{
    m_HorizontalScrollbarSpacing = value;
    // Spacing is read straight from the field during layout, so no cached data needs refreshing.
    SetDirty();
}

void ScrollRect::set_verticalScrollbarSpacing(float value)
{
    m_VerticalScrollbarSpacing = value;
    SetDirty();
}

RectTransform* ScrollRect::get_viewRect()
{
    if (Object::op_Equality(m_ViewRect, nullptr))
        m_ViewRect = m_Viewport;
    if (Object::op_Equality(m_ViewRect, nullptr))
        m_ViewRect = orrery::Cast<RectTransform>(get_transform());
    return m_ViewRect;
}

RectTransform* ScrollRect::get_rectTransform()
{
    if (m_Rect == nullptr)
        m_Rect = GetComponent<RectTransform>();
    return m_Rect;
}

// Content is required too, so drags, wheel steps and layout marks are dropped while there is
// nothing to scroll.
bool ScrollRect::IsActive()
{
    return UIBehaviour::IsActive() && Object::op_Inequality(m_Content, nullptr);
}

bool ScrollRect::get_hScrollingNeeded()
{
    // Outside play mode scrolling counts as needed, which keeps auto-hiding scrollbars visible
    // there.
    if (!Application::get_isPlaying())
        return true;
    // The margin of 0.01 keeps rounding from calling for a scrollbar when both sizes are equal, as
    // they are once RecomputeBounds has enlarged small content.
    return m_ContentBounds.get_size().x > m_ViewBounds.get_size().x + 0.01f;
}

bool ScrollRect::get_vScrollingNeeded()
{
    if (!Application::get_isPlaying())
        return true;
    return m_ContentBounds.get_size().y > m_ViewBounds.get_size().y + 0.01f;
}

// Bounds and offsets ---------------------------------------------------------------

Bounds ScrollRect::GetBounds()
{
    if (m_Content == nullptr)
        return Bounds();
    m_Content->GetWorldCorners(m_Corners);
    // The corners go from world space into the view's local space, where they can be compared with
    // m_ViewBounds whatever scaling lies between the two rects.
    const Matrix4x4 toView = get_viewRect()->get_worldToLocalMatrix();
    // Starting from reversed extremes makes the first corner replace both values.
    Vector3 min(FLT_MAX, FLT_MAX, FLT_MAX);
    Vector3 max(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (int32_t i = 0; i < 4; ++i)
    {
        const Vector3 corner = toView.MultiplyPoint3x4((*m_Corners)[i]);
        min = Vector3::Min(corner, min);
        max = Vector3::Max(corner, max);
    }
    Bounds bounds(min, Vector3(0.0f, 0.0f, 0.0f));
    bounds.Encapsulate(max);
    return bounds;
}

// Measures the content at its real size, without the enlargement that RecomputeBounds adds. The
// layout steps use this version while they try out view sizes.
void ScrollRect::RecomputeBothBounds()
{
    const Rect view = get_viewRect()->get_rect();
    m_ViewBounds = Bounds(Vector3(view.get_center().x, view.get_center().y, 0.0f), Vector3(view.m_Width, view.m_Height, 0.0f));
    m_ContentBounds = GetBounds();
}

void ScrollRect::RecomputeBounds()
{
    RecomputeBothBounds();
    if (m_Content == nullptr)
        return;
    // A content smaller than the view counts as the view's size, grown away from its pivot.
    Vector3 contentSize = m_ContentBounds.get_size();
    Vector3 contentCenter = m_ContentBounds.get_center();
    const Vector2 pivot = m_Content->get_pivot();
    const Vector3 excess = m_ViewBounds.get_size() - contentSize;
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        if (On(const_cast<Vector3&>(excess), axis) <= 0.0f)
            continue;
        // The pivot decides which side stays put. With a view 100 wide and content from 0 to 60
        // with pivot 0, the excess is 40 and the center moves from 30 to 50, so the content counts
        // as 0 to 100 and its left edge has not moved.
        On(contentCenter, axis) -= On(const_cast<Vector3&>(excess), axis) * ((axis == 0 ? pivot.x : pivot.y) - 0.5f);
        On(contentSize, axis) = On(m_ViewBounds.m_Extents, axis) * 2.0f;
    }
    m_ContentBounds.set_size(contentSize);
    m_ContentBounds.set_center(contentCenter);
}

// Since m_ContentBounds describes the content where it stands now, delta must be the difference
// between the planned and the current anchored position. Zero asks whether the content is out of
// place already.
Vector2 ScrollRect::CalculateOffset(Vector2 delta)
{
    return InternalCalculateOffset(m_ViewBounds, m_ContentBounds, m_Horizontal, m_Vertical, m_MovementType, delta);
}

// The resistance grows with the stretch. For a stretch of 100 in a view of 200, 100 * 0.55 / 200 +
// 1 is 1.275, and (1 - 1 / 1.275) * 200 gives about 43. The sign of the stretch is kept.
float ScrollRect::RubberDelta(float overStretching, float viewSize)
{
    const float sign = overStretching >= 0.0f ? 1.0f : -1.0f;
    return (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize * sign;
}

// Drag, wheel and glide moves all end here. A disabled axis gets its current value back, so
// callers may compute both axes freely, and the bounds are measured again only when the content
// really moved.
void ScrollRect::SetContentAnchoredPosition(Vector2 position)
{
    const Vector2 current = orrery::NullCheck(m_Content)->get_anchoredPosition();
    if (!m_Horizontal)
        position.x = current.x;
    if (!m_Vertical)
        position.y = current.y;
    if (position != current)
    {
        m_Content->set_anchoredPosition(position);
        RecomputeBounds();
    }
}

// Input ------------------------------------------------------------------------------

void ScrollRect::OnInitializePotentialDrag(PointerEventData* eventData)
{
    if (eventData->button != InputButton::Left)
        return;
    // A press halts gliding content at once, before it is known whether a drag will follow.
    m_Velocity = Vector2(0.0f, 0.0f);
}

void ScrollRect::OnBeginDrag(PointerEventData* eventData)
{
    if (eventData->button != InputButton::Left || !IsActive())
        return;
    RecomputeBounds();
    // This cursor point and the content position below are the references from which each OnDrag
    // measures.
    ToLocalPoint(get_viewRect(), eventData->position, eventData->get_pressEventCamera(), &m_PointerStartLocalCursor);
    m_ContentStartPosition = m_Content->get_anchoredPosition();
    // While this is set, LateUpdate no longer moves the content and measures its velocity instead.
    m_Dragging = true;
}

void ScrollRect::OnDrag(PointerEventData* eventData)
{
    if (eventData->button != InputButton::Left || !IsActive())
        return;
    Vector2 localCursor;
    if (!ToLocalPoint(get_viewRect(), eventData->position, eventData->get_pressEventCamera(), &localCursor))
        return;
    RecomputeBounds();
    // The position is worked out from the start of the drag, not from the previous event, so
    // neither rounding nor the rubber effect adds up over many events.
    Vector2 position = m_ContentStartPosition + (localCursor - m_PointerStartLocalCursor);
    const Vector2 offset = CalculateOffset(position - m_Content->get_anchoredPosition());
    position = position + offset;
    // At this point the position sits exactly on the edge, and Elastic gives back part of the
    // overshoot. Pulling content 100 past the left edge of a view 200 wide gives an offset of
    // -100; subtracting a RubberDelta of about -43 leaves the content 43 past the edge.
    if (m_MovementType == MovementType::Elastic)
    {
        const Vector3 viewSize = m_ViewBounds.get_size();
        if (offset.x != 0.0f)
            position.x = position.x - RubberDelta(offset.x, viewSize.x);
        if (offset.y != 0.0f)
            position.y = position.y - RubberDelta(offset.y, viewSize.y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData* eventData)
{
    // The velocity is kept so that LateUpdate can carry on the glide. IsActive is not tested, so
    // the flag is cleared even if the content was taken away during the drag.
    if (eventData->button != InputButton::Left)
        return;
    m_Dragging = false;
}

void ScrollRect::OnScroll(PointerEventData* data)
{
    if (!IsActive())
        return;
    // Before the first layout pass the content may not have its size yet, so a pending pass is run
    // before measuring.
    EnsureLayoutHasRebuilt();
    RecomputeBounds();
    Vector2 delta = data->get_scrollDelta();
    delta.y = -delta.y;
    if (m_Vertical && !m_Horizontal)
    {
        // With a single axis enabled, the stronger wheel component drives it: a delta of (3, 1) is
        // (3, -1) after the flip, and vertical scrolling then uses 3.
        if (std::fabs(delta.x) > std::fabs(delta.y))
            delta.y = delta.x;
        delta.x = 0.0f;
    }
    if (m_Horizontal && !m_Vertical)
    {
        if (std::fabs(delta.y) > std::fabs(delta.x))
            delta.x = delta.y;
        delta.y = 0.0f;
    }
    Vector2 position = m_Content->get_anchoredPosition() + delta * m_ScrollSensitivity;
    // Elastic content may overshoot here, because LateUpdate draws it back in the following
    // frames.
    if (m_MovementType == MovementType::Clamped)
        position = position + CalculateOffset(position - m_Content->get_anchoredPosition());
    SetContentAnchoredPosition(position);
    RecomputeBounds();
}

// The frame --------------------------------------------------------------------------

void ScrollRect::LateUpdate()
{
    // The order of the steps below matters: move the content, measure the drag velocity against
    // m_PrevPosition, report the change, and only then let UpdatePrevData overwrite the old
    // position.
    if (m_Content == nullptr)
        return;
    EnsureLayoutHasRebuilt();
    RecomputeBounds();
    // Unscaled time keeps the content moving while the game's time scale is zero.
    const float deltaTime = Time::get_unscaledDeltaTime();
    Vector2 offset = CalculateOffset(Vector2(0.0f, 0.0f));
    if (!m_Dragging && (offset != Vector2(0.0f, 0.0f) || m_Velocity != Vector2(0.0f, 0.0f)))
    {
        Vector2 position = m_Content->get_anchoredPosition();
        for (int32_t axis = 0; axis < 2; ++axis)
        {
            // Each axis picks its own branch, so x can glide while y springs back. The spring
            // works even with inertia switched off.
            if (m_MovementType == MovementType::Elastic && On(offset, axis) != 0.0f)
            {
                float speed = On(m_Velocity, axis);
                const float current = On(position, axis);
                // The speed goes in and comes out through m_Velocity, so the spring carries on
                // from the drag or glide before it without a jolt.
                On(position, axis) = Mathf::SmoothDamp(current, current + On(offset, axis), &speed, m_Elasticity,
                                                       std::numeric_limits<float>::infinity(), deltaTime);
                if (std::fabs(speed) < 1.0f)
                    speed = 0.0f;
                On(m_Velocity, axis) = speed;
            }
            else if (m_Inertia)
            {
                // The rate is the share of velocity left after one second. At 0.135, a velocity of
                // 1000 falls to 135 in a second, however many frames that second has.
                On(m_Velocity, axis) *= std::pow(m_DecelerationRate, deltaTime);
                // The decay alone would only creep towards zero; this cut-off ends the glide and
                // lets later frames skip the whole block.
                if (std::fabs(On(m_Velocity, axis)) < 1.0f)
                    On(m_Velocity, axis) = 0.0f;
                On(position, axis) += On(m_Velocity, axis) * deltaTime;
            }
            else
                On(m_Velocity, axis) = 0.0f;
        }
        // The glide may have crossed an edge in this frame, so the planned position is corrected
        // before it is applied.
        if (m_MovementType == MovementType::Clamped)
        {
            offset = CalculateOffset(position - m_Content->get_anchoredPosition());
            position = position + offset;
        }
        SetContentAnchoredPosition(position);
    }
    // A frame without time measures no velocity.
    if (m_Dragging && m_Inertia && deltaTime > 0.0f)
    {
        const Vector2 newVelocity = (m_Content->get_anchoredPosition() - m_PrevPosition) * (1.0f / deltaTime);
        // Blending evens out jumpy pointer steps. A move of 5 units in 0.02 seconds measures 250
        // per second, and a weight of 0.2 takes a velocity of 0 to 50.
        m_Velocity = Vector2::Lerp(m_Velocity, newVelocity, deltaTime * 10.0f);
    }
    if (!SameBounds(m_ViewBounds, m_PrevViewBounds) || !SameBounds(m_ContentBounds, m_PrevContentBounds) ||
        m_Content->get_anchoredPosition() != m_PrevPosition)
    {
        UpdateScrollbars(offset);
        UISystemProfilerApi::AddMarker(orrery::String::New("ScrollRect.value"), this);
        // The snapshot is taken after the handlers run, so content that a handler moves through
        // SetNormalizedPosition does not cause another report in the next frame.
        m_OnValueChanged->Invoke(get_normalizedPosition());
        UpdatePrevData();
    }
    // This stands outside the change test so that scrollbars also follow new axis or visibility
    // settings while the content is at rest.
    UpdateScrollbarVisibility();
}

void ScrollRect::UpdatePrevData()
{
    m_PrevPosition = m_Content == nullptr ? Vector2(0.0f, 0.0f) : m_Content->get_anchoredPosition();
    m_PrevViewBounds = m_ViewBounds;
    m_PrevContentBounds = m_ContentBounds;
}

// Normalized positions -------------------------------------------------------------

Vector2 ScrollRect::get_normalizedPosition()
{
    return Vector2(get_horizontalNormalizedPosition(), get_verticalNormalizedPosition());
}

void ScrollRect::set_normalizedPosition(Vector2 value)
{
    SetNormalizedPosition(value.x, 0);
    SetNormalizedPosition(value.y, 1);
}

float ScrollRect::get_horizontalNormalizedPosition()
{
    RecomputeBounds();
    const float contentMin = m_ContentBounds.get_min().x;
    const float viewMin = m_ViewBounds.get_min().x;
    const float contentSize = m_ContentBounds.get_size().x;
    const float viewSize = m_ViewBounds.get_size().x;
    // Nothing is hidden when the content is no larger than the view, and the division below would
    // have a zero or negative divisor.
    if (contentSize <= viewSize)
        return viewMin > contentMin ? 1.0f : 0.0f;
    // With a view from 0 to 100 and content from -50 to 250, 50 of the 200 hidden units lie to the
    // left, which gives 0.25.
    return (viewMin - contentMin) / (contentSize - viewSize);
}

float ScrollRect::get_verticalNormalizedPosition()
{
    RecomputeBounds();
    const float contentMin = m_ContentBounds.get_min().y;
    const float viewMin = m_ViewBounds.get_min().y;
    const float contentSize = m_ContentBounds.get_size().y;
    const float viewSize = m_ViewBounds.get_size().y;
    if (contentSize <= viewSize)
        return viewMin > contentMin ? 1.0f : 0.0f;
    // 0 means that the bottom edges of content and view meet, 1 that the top edges do.
    return (viewMin - contentMin) / (contentSize - viewSize);
}

void ScrollRect::SetNormalizedPosition(float value, int32_t axis)
{
    EnsureLayoutHasRebuilt();
    RecomputeBounds();
    Vector3 contentSize = m_ContentBounds.get_size();
    Vector3 viewSize = m_ViewBounds.get_size();
    const float hiddenLength = On(contentSize, axis) - On(viewSize, axis);
    Vector3 contentMin = m_ContentBounds.get_min();
    Vector3 viewMin = m_ViewBounds.get_min();
    Vector3 localPosition = orrery::NullCheck(m_Content)->get_localPosition();
    // The content's lower edge belongs value * hiddenLength below the view's. For a view from 0 to
    // 100 and content from -50 to 250, a value of 0.75 wants that edge at -150, so the local
    // position drops by 100. The distance is measured in view space and added to a local position,
    // so both spaces need the same scale and axes.
    const float newPosition = On(localPosition, axis) + (On(viewMin, axis) - value * hiddenLength) - On(contentMin, axis);
    // Tiny differences are ignored, which also spares the velocity when a scrollbar merely echoes
    // the position it was just given.
    if (std::fabs(On(localPosition, axis) - newPosition) > 0.01f)
    {
        On(localPosition, axis) = newPosition;
        m_Content->set_localPosition(localPosition);
        On(m_Velocity, axis) = 0.0f;
        RecomputeBounds();
    }
}

// Scrollbars -------------------------------------------------------------------------

void ScrollRect::UpdateScrollbars(Vector2 offset)
{
    if (Object::op_Implicit(m_HorizontalScrollbar))
    {
        const float contentWidth = m_ContentBounds.get_size().x;
        // The handle shrinks as the content is overstretched: a view of 100 over content of 400
        // gives 0.25, but 0.2 with an offset of 20. Content without width fills the bar and avoids
        // a division by zero.
        m_HorizontalScrollbar->set_size(
            contentWidth > 0.0f ? Mathf::Clamp01((m_ViewBounds.get_size().x - std::fabs(offset.x)) / contentWidth) : 1.0f);
        m_HorizontalScrollbar->set_value(get_horizontalNormalizedPosition());
    }
    if (Object::op_Implicit(m_VerticalScrollbar))
    {
        const float contentHeight = m_ContentBounds.get_size().y;
        m_VerticalScrollbar->set_size(
            contentHeight > 0.0f ? Mathf::Clamp01((m_ViewBounds.get_size().y - std::fabs(offset.y)) / contentHeight) : 1.0f);
        m_VerticalScrollbar->set_value(get_verticalNormalizedPosition());
    }
}

void ScrollRect::UpdateScrollbarVisibility()
{
    UpdateOneScrollbarVisibility(get_vScrollingNeeded(), m_Vertical, m_VerticalScrollbarVisibility, m_VerticalScrollbar);
    UpdateOneScrollbarVisibility(get_hScrollingNeeded(), m_Horizontal, m_HorizontalScrollbarVisibility,
                                 m_HorizontalScrollbar);
}

void ScrollRect::UpdateOneScrollbarVisibility(bool xScrollingNeeded, bool xAxisEnabled, ScrollbarVisibility visibility,
                                              Scrollbar* scrollbar)
{
    if (!Object::op_Implicit(scrollbar))
        return;
    GameObject* owner = scrollbar->get_gameObject();
    // A permanent scrollbar follows its axis setting alone; in both auto-hide modes only the need
    // counts.
    const bool shown = visibility == ScrollbarVisibility::Permanent ? xAxisEnabled : xScrollingNeeded;
    if (owner->get_activeSelf() != shown)
        owner->SetActive(shown);
}

// Layout -------------------------------------------------------------------------------

void ScrollRect::Rebuild(CanvasUpdate executing)
{
    // The scrollbar rects and expand flags must be ready before the layout steps read them.
    if (executing == CanvasUpdate::Prelayout)
        UpdateCachedData();
    if (executing == CanvasUpdate::PostLayout)
    {
        RecomputeBounds();
        UpdateScrollbars(Vector2(0.0f, 0.0f));
        // Taking the snapshot here keeps LateUpdate from reporting the layout's own changes as
        // scrolling.
        UpdatePrevData();
        m_HasRebuiltLayout = true;
    }
}

void ScrollRect::UpdateCachedData()
{
    Transform* own = get_transform();
    m_HorizontalScrollbarRect =
        Object::op_Implicit(m_HorizontalScrollbar) ? orrery::Cast<RectTransform>(m_HorizontalScrollbar->get_transform()) : nullptr;
    m_VerticalScrollbarRect =
        Object::op_Implicit(m_VerticalScrollbar) ? orrery::Cast<RectTransform>(m_VerticalScrollbar->get_transform()) : nullptr;
    // Without a viewport the view is this object's own rect, which is not its own child, so
    // expansion stays off and the component never resizes itself.
    const bool viewIsChild = get_viewRect()->get_parent() == own;
    // A missing scrollbar counts as a child, so that the other one can still expand the view by
    // itself.
    const bool hScrollbarIsChild = m_HorizontalScrollbarRect == nullptr || m_HorizontalScrollbarRect->get_parent() == own;
    const bool vScrollbarIsChild = m_VerticalScrollbarRect == nullptr || m_VerticalScrollbarRect->get_parent() == own;
    const bool allAreChildren = viewIsChild && hScrollbarIsChild && vScrollbarIsChild;
    m_HSliderExpand = allAreChildren && m_HorizontalScrollbarRect != nullptr &&
                      m_HorizontalScrollbarVisibility == ScrollbarVisibility::AutoHideAndExpandViewport;
    m_VSliderExpand = allAreChildren && m_VerticalScrollbarRect != nullptr &&
                      m_VerticalScrollbarVisibility == ScrollbarVisibility::AutoHideAndExpandViewport;
    m_HSliderHeight = m_HorizontalScrollbarRect == nullptr ? 0.0f : m_HorizontalScrollbarRect->get_rect().m_Height;
    m_VSliderWidth = m_VerticalScrollbarRect == nullptr ? 0.0f : m_VerticalScrollbarRect->get_rect().m_Width;
}

void ScrollRect::SetLayoutHorizontal()
{
    m_Tracker.Clear();
    RectTransform* view = get_viewRect();
    if (m_HSliderExpand || m_VSliderExpand)
    {
        // The view is first stretched over the whole parent, as if no scrollbar were shown, and
        // the content is laid out at that size. Each scrollbar then has to prove its need against
        // this largest view.
        m_Tracker.Add(this, view, kAnchors | kAnchoredPositionX | kAnchoredPositionY | kSizeDeltaX | kSizeDeltaY);
        view->set_anchorMin(Vector2(0.0f, 0.0f));
        view->set_anchorMax(Vector2(1.0f, 1.0f));
        view->set_sizeDelta(Vector2(0.0f, 0.0f));
        view->set_anchoredPosition(Vector2(0.0f, 0.0f));
        LayoutRebuilder::ForceRebuildLayoutImmediate(m_Content);
        RecomputeBothBounds();
    }
    if (m_VSliderExpand && get_vScrollingNeeded())
    {
        // With anchors at 0 and 1, the size delta is the difference from the parent's size, so a
        // negative value leaves a strip free for the scrollbar. The content is laid out again
        // because a narrower view can make it taller.
        view->set_sizeDelta(Vector2(-(m_VSliderWidth + m_VerticalScrollbarSpacing), view->get_sizeDelta().y));
        LayoutRebuilder::ForceRebuildLayoutImmediate(m_Content);
        RecomputeBothBounds();
    }
    if (m_HSliderExpand && get_hScrollingNeeded())
    {
        view->set_sizeDelta(Vector2(view->get_sizeDelta().x, -(m_HSliderHeight + m_HorizontalScrollbarSpacing)));
        // Losing height can create a vertical need that was not there before. In a view of 200 by
        // 100, content of 300 by 95 needs only a horizontal scrollbar, but if that takes 20, the
        // remaining 80 no longer hold the 95.
        RecomputeBothBounds();
    }
    // The vertical scrollbar needed only once the horizontal one took its room.
    if (m_VSliderExpand && get_vScrollingNeeded() && view->get_sizeDelta().x == 0.0f && view->get_sizeDelta().y < 0.0f)
        view->set_sizeDelta(Vector2(-(m_VSliderWidth + m_VerticalScrollbarSpacing), view->get_sizeDelta().y));
}

void ScrollRect::SetLayoutVertical()
{
    // This has to follow SetLayoutHorizontal, which clears the tracker and settles the view's
    // size; the entries added here would otherwise be wiped.
    UpdateScrollbarLayout();
    RecomputeBothBounds();
}

void ScrollRect::UpdateScrollbarLayout()
{
    // The conditions cross over: room taken by the vertical scrollbar shortens the horizontal one,
    // so that the two do not overlap in the corner. Only the x values are driven; the y values are
    // read back and kept.
    if (m_VSliderExpand && Object::op_Implicit(m_HorizontalScrollbar))
    {
        m_Tracker.Add(this, m_HorizontalScrollbarRect, kAnchoredPositionX | (1 << 8) | (1 << 10) | kSizeDeltaX);
        m_HorizontalScrollbarRect->set_anchorMin(Vector2(0.0f, m_HorizontalScrollbarRect->get_anchorMin().y));
        m_HorizontalScrollbarRect->set_anchorMax(Vector2(1.0f, m_HorizontalScrollbarRect->get_anchorMax().y));
        m_HorizontalScrollbarRect->set_anchoredPosition(Vector2(0.0f, m_HorizontalScrollbarRect->get_anchoredPosition().y));
        const float width = get_vScrollingNeeded() ? -(m_VSliderWidth + m_VerticalScrollbarSpacing) : 0.0f;
        m_HorizontalScrollbarRect->set_sizeDelta(Vector2(width, m_HorizontalScrollbarRect->get_sizeDelta().y));
    }
    if (m_HSliderExpand && Object::op_Implicit(m_VerticalScrollbar))
    {
        m_Tracker.Add(this, m_VerticalScrollbarRect, kAnchoredPositionY | (1 << 9) | (1 << 11) | kSizeDeltaY);
        m_VerticalScrollbarRect->set_anchorMin(Vector2(m_VerticalScrollbarRect->get_anchorMin().x, 0.0f));
        m_VerticalScrollbarRect->set_anchorMax(Vector2(m_VerticalScrollbarRect->get_anchorMax().x, 1.0f));
        m_VerticalScrollbarRect->set_anchoredPosition(Vector2(m_VerticalScrollbarRect->get_anchoredPosition().x, 0.0f));
        // A horizontal scrollbar that is not needed leaves the vertical one at full height.
        const float height = get_hScrollingNeeded() ? -(m_HSliderHeight + m_HorizontalScrollbarSpacing) : 0.0f;
        m_VerticalScrollbarRect->set_sizeDelta(Vector2(m_VerticalScrollbarRect->get_sizeDelta().x, height));
    }
}

void ScrollRect::EnsureLayoutHasRebuilt()
{
    // The second test avoids forcing a canvas update from inside a layout rebuild that is already
    // running.
    if (!m_HasRebuiltLayout && !CanvasUpdateRegistry::IsRebuildingLayout())
        Canvas::ForceUpdateCanvases();
}

void ScrollRect::SetDirty()
{
    if (IsActive())
        LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

void ScrollRect::SetDirtyCaching()
{
    if (!IsActive())
        return;
    // Registering brings a call to Rebuild, which refreshes the cached rects and flags; the layout
    // mark alone would leave them as they were.
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(this);
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

// Lifecycle --------------------------------------------------------------------------

void ScrollRect::OnEnable()
{
    UIBehaviour::OnEnable();
    if (Object::op_Implicit(m_HorizontalScrollbar))
        AddScrollbarListener(m_HorizontalScrollbar, "SetHorizontalNormalizedPosition");
    if (Object::op_Implicit(m_VerticalScrollbar))
        AddScrollbarListener(m_VerticalScrollbar, "SetVerticalNormalizedPosition");
    // Registered directly because SetDirtyCaching does nothing while there is no content.
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(this);
}

void ScrollRect::OnDisable()
{
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    if (Object::op_Implicit(m_HorizontalScrollbar))
        RemoveScrollbarListener(m_HorizontalScrollbar, "SetHorizontalNormalizedPosition");
    if (Object::op_Implicit(m_VerticalScrollbar))
        RemoveScrollbarListener(m_VerticalScrollbar, "SetVerticalNormalizedPosition");
    // After the component is enabled again, the first scroll or frame waits for a new layout pass
    // instead of using old sizes.
    m_HasRebuiltLayout = false;
    m_Tracker.Clear();
    m_Velocity = Vector2(0.0f, 0.0f);
    // SetDirty would drop this request whenever IsActive is false, for example without content.
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
    UIBehaviour::OnDisable();
}
}
