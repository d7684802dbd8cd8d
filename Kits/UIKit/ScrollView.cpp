/*
 * Scrolls by moving the panel's transform and shifting its clip offset the opposite way, so the
 * content slides while the region stays put on screen. Press and Drag turn pointer input into
 * moves and build up momentum, which Update spends once the pointer is released. ConstrainOffset
 * measures how far the content lies outside the region; RestrictWithinBounds corrects that at once
 * or hands the object to SpringPanel, which then moves the transform itself. Both movers must
 * shift the clip offset with every move and refresh the scroll bars afterwards.
 */
#include "Kits/UIKit/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "Kits/UIKit/EventCamera.h"
#include "Kits/UIKit/InterfaceTools.h"
#include "Kits/UIKit/Widget.h"
#include "Kits/UIKit/Clock.h"

namespace FenraUI
{
using FenraEngine::Vector2;
using FenraEngine::Vector3;
using FenraEngine::Vector4;

namespace
{
// Rate of the exponential easing in SpringPanel::Update: after 1/13 of a second about 63% of the
// way is covered.
constexpr float kSpringStrength = 13.0f;
// Momentum decays by this share per second; what is left is spent as movement.
constexpr float kMomentumDamping = 9.0f;
// Beyond the bounds a drag moves the content by this share of the pointer's movement.
constexpr float kOutOfBoundsDrag = 0.5f;

// The panel-space offset as a move of the transform in its parent's space.
Vector3 ToParentSpace(FenraEngine::Transform* transform, Vector3 offset)
{
    const Vector3 scale = transform->get_localScale();
    return Vector3(offset.x * scale.x, offset.y * scale.y, offset.z * scale.z);
}

// Moves the panel's clip offset against the transform's move, so that the clip region stays on screen.
void KeepClipRegion(Panel* panel, Vector3 parentOffset)
{
    if (panel == nullptr)
        return;
    // The offset is in the panel's own units, so the parent-space move is divided by the scale: a
    // move of 5 at scale 0.5 shifts the region by 10. A zero scale gives no shift instead of a
    // division by zero.
    const Vector3 scale = panel->get_transform()->get_localScale();
    const Vector2 offset(scale.x != 0.0f ? parentOffset.x / scale.x : 0.0f,
                         scale.y != 0.0f ? parentOffset.y / scale.y : 0.0f);
    panel->set_clipOffset(panel->get_clipOffset() - offset);
}
}

void ScrollView::Construct()
{
    movement = static_cast<int32_t>(ScrollMovement::Horizontal);
    dragEffect = static_cast<int32_t>(DragEffect::MomentumAndSpring);
    restrictWithinPanel = true;
    momentumAmount = 35.0f;
    contentPivot = static_cast<int32_t>(Pivot::TopLeft);
}

Panel* ScrollView::get_panel()
{
    if (m_Panel == nullptr)
        m_Panel = GetComponent<Panel>();
    return m_Panel;
}

void ScrollView::Start()
{
    UpdateScrollbars();
}

Vector4 ScrollView::get_bounds()
{
    // Measured relative to the view's own transform, so scrolling leaves the content's rectangle
    // as it is; what changes against it is the clip region.
    const FenraEngine::Bounds bounds = InterfaceTools::CalculateRelativeBounds(get_transform(), get_transform());
    const Vector3 min = bounds.get_min(), max = bounds.get_max();
    return Vector4(min.x, min.y, max.x, max.y);
}

Vector3 ScrollView::Filter(Vector3 offset)
{
    if (movement == static_cast<int32_t>(ScrollMovement::Horizontal))
        offset.y = 0.0f;
    else if (movement == static_cast<int32_t>(ScrollMovement::Vertical))
        offset.x = 0.0f;
    offset.z = 0.0f;
    return offset;
}

Vector3 ScrollView::ConstrainOffset(bool align)
{
    Panel* panel = get_panel();
    if (panel == nullptr)
        return Vector3(0.0f, 0.0f, 0.0f);
    const Vector4 clip = panel->get_finalClipRegion();
    const Vector4 bounds = get_bounds();
    const Vector2 pivot = PivotPoint(contentPivot);
    // One axis: the move that puts [low, high] inside [clipLow, clipHigh].
    auto axis = [align](float low, float high, float clipLow, float clipHigh, float side) {
        const float size = high - low, room = clipHigh - clipLow;
        // Content 0..50 in a region 100..300 moves by 100 with side 0 and by 250 with side 1. With
        // align, larger content takes this path too: the room left over is then negative, and the
        // chosen side still lands on the region's.
        if (size <= room || align)
            return clipLow + (room - size) * side - low;
        // Content larger than the region moves only when a gap shows at one end: content 0..500
        // under a region -20..180 moves by -20, under 350..550 by 50, and under 100..300 not at
        // all.
        if (low > clipLow)
            return clipLow - low;
        if (high < clipHigh)
            return clipHigh - high;
        return 0.0f;
    };
    const float dx = axis(bounds.x, bounds.z, clip.x, clip.z, pivot.x);
    const float dy = axis(bounds.y, bounds.w, clip.y, clip.w, pivot.y);
    // Overshoot on an axis the view doesn't scroll is dropped, otherwise the callers would keep
    // trying to correct a distance that MoveRelative refuses to move.
    return Filter(Vector3(dx, dy, 0.0f));
}

void ScrollView::MoveRelative(Vector3 offset)
{
    offset = Filter(offset);
    FenraEngine::Transform* transform = get_transform();
    const Vector3 parentOffset = ToParentSpace(transform, offset);
    transform->set_localPosition(transform->get_localPosition() + parentOffset);
    KeepClipRegion(get_panel(), parentOffset);
    UpdateScrollbars();
}

bool ScrollView::RestrictWithinBounds(bool instant)
{
    const Vector3 offset = ConstrainOffset(false);
    // The limit is on the squared length, so overshoot up to 0.1 units counts as inside and leaves
    // the momentum alone.
    if (offset.get_sqrMagnitude() < 0.01f)
        return false;
    if (instant)
    {
        // A spring left running would pull the content back toward its older target on its next
        // update.
        SpringPanel::Stop(get_gameObject());
        MoveRelative(offset);
    }
    else
    {
        FenraEngine::Transform* transform = get_transform();
        // The spring works on the local position, so its target is in the parent's space. The clip
        // offset is not touched here, as SpringPanel::Update shifts it step by step.
        SpringPanel::Begin(get_gameObject(), transform->get_localPosition() + ToParentSpace(transform, offset),
                           kSpringStrength);
    }
    // Left in place, the momentum would have Update move the content while the spring does.
    m_Momentum = Vector3(0.0f, 0.0f, 0.0f);
    return true;
}

void ScrollView::ResetPosition()
{
    SpringPanel::Stop(get_gameObject());
    m_Momentum = Vector3(0.0f, 0.0f, 0.0f);
    MoveRelative(ConstrainOffset(true));
}

void ScrollView::Press(bool pressed)
{
    if (!get_enabled())
        return;
    if (pressed)
    {
        // Pressing catches content that is still gliding or springing and holds it where it is.
        SpringPanel::Stop(get_gameObject());
        m_Momentum = Vector3(0.0f, 0.0f, 0.0f);
        m_Pressed = true;
        m_Dragged = false;
        return;
    }
    m_Pressed = false;
    // This comes before the callbacks because it may clear the momentum, on which the test for
    // onStoppedMoving depends. If momentum remains, Update runs that callback when the glide ends.
    if (restrictWithinPanel && dragEffect == static_cast<int32_t>(DragEffect::MomentumAndSpring))
        RestrictWithinBounds(false);
    if (m_Dragged)
    {
        EventCallbacks::Execute(onDragFinished);
        if (m_Momentum.get_sqrMagnitude() < 0.0001f)
            EventCallbacks::Execute(onStoppedMoving);
    }
    m_Dragged = false;
}

void ScrollView::Drag(Vector2 delta)
{
    if (!get_enabled() || !m_Pressed)
        return;
    Vector3 offset = Filter(EventCamera::PointerMovement(get_transform(), delta));
    if (!m_Dragged)
        EventCallbacks::Execute(onDragStarted);
    m_Dragged = true;
    // Overshoot is measured before this movement, so the step that first crosses the edge still
    // counts in full and the following ones are halved.
    if (restrictWithinPanel && dragEffect == static_cast<int32_t>(DragEffect::MomentumAndSpring) &&
        ConstrainOffset(false).get_sqrMagnitude() > 0.01f)
        offset = offset * kOutOfBoundsDrag;
    MoveRelative(offset);
    // A steady drag settles at a tenth of momentumAmount times the step: with 35 and steps of 10
    // units the momentum approaches 35. Update spends exactly what it subtracts, so the content
    // then glides about 35 units in total.
    if (dragEffect != static_cast<int32_t>(DragEffect::None))
        m_Momentum = m_Momentum * 0.33f + offset * (momentumAmount * 0.067f);
}

void ScrollView::Update()
{
    if (m_Pressed || m_Momentum.get_sqrMagnitude() < 0.0001f)
        return;
    const float dt = Clock::get_deltaTime();
    // At 60 frames per second 0.15 is spent per frame: momentum 40 moves the content 6 and leaves
    // 34. The cap matters for frames longer than 1/9 second, where the remainder would turn
    // negative and reverse the glide.
    const float spent = std::min(1.0f, kMomentumDamping * dt);
    MoveRelative(m_Momentum * spent);
    m_Momentum = m_Momentum * (1.0f - spent);
    if (restrictWithinPanel && dragEffect == static_cast<int32_t>(DragEffect::MomentumAndSpring))
        RestrictWithinBounds(false);
    else if (restrictWithinPanel)
    {
        if (ConstrainOffset(false).get_sqrMagnitude() > 0.01f)
            RestrictWithinBounds(true);
    }
    // Reached by decay or because a restriction cleared the momentum. Zeroing it makes the next
    // Update return at the top, so the callback runs once per glide.
    if (m_Momentum.get_sqrMagnitude() < 0.0001f)
    {
        m_Momentum = Vector3(0.0f, 0.0f, 0.0f);
        EventCallbacks::Execute(onStoppedMoving);
    }
}

void ScrollView::UpdateScrollbars()
{
    Panel* panel = get_panel();
    if (panel == nullptr || (horizontalScrollBar == nullptr && verticalScrollBar == nullptr))
        return;
    const Vector4 clip = panel->get_finalClipRegion();
    const Vector4 bounds = get_bounds();
    // Each bar: the region's share of the content, and how far the region has travelled over it.
    auto show = [](ScrollBar* bar, float low, float high, float clipLow, float clipHigh, bool fromHigh) {
        if (bar == nullptr)
            return;
        const float size = high - low, room = clipHigh - clipLow;
        bar->set_barSize(size > 0.0f ? std::min(1.0f, room / size) : 1.0f);
        const float travel = size - room;
        // Content 0..400 with a region 100..200 gives a bar size of 0.25 and a value of 100 / 300.
        // The vertical bar counts from the top, so content -400..0 with a region -200..-100 gives
        // the same value. Content that fits has no travel and shows 0.
        const float done = travel > 0.0f ? (fromHigh ? high - clipHigh : clipLow - low) / travel : 0.0f;
        bar->set_value(done);
    };
    show(horizontalScrollBar, bounds.x, bounds.z, clip.x, clip.z, false);
    show(verticalScrollBar, bounds.y, bounds.w, clip.y, clip.w, true);
}

void DragScrollView::Start()
{
    // A view assigned beforehand wins over the nearest one found among the parents.
    if (scrollView == nullptr)
        scrollView = GetComponentInParent<ScrollView>();
}

void DragScrollView::OnPress(bool pressed)
{
    if (scrollView != nullptr && get_enabled())
        scrollView->Press(pressed);
}

void DragScrollView::OnDrag(Vector2 delta)
{
    if (scrollView != nullptr && get_enabled())
        scrollView->Drag(delta);
}

void SpringPanel::Construct()
{
    strength = 10.0f;
}

void SpringPanel::Update()
{
    FenraEngine::Transform* transform = get_transform();
    const Vector3 before = transform->get_localPosition();
    const float dt = Clock::get_deltaTime();
    // The exponential makes the easing independent of the frame rate: two steps of half the time
    // cover the same distance as one full step.
    Vector3 after = before + (target - before) * (1.0f - std::exp(-strength * dt));
    // The easing alone only approaches the target, so within 0.01 units it snaps there and the
    // spring can end.
    const bool arrived = (target - after).get_sqrMagnitude() < 0.0001f;
    if (arrived)
        after = target;
    transform->set_localPosition(after);
    // Uses the move really made, snap included, so that the clip region doesn't drift from the
    // transform. The scroll bars read that region and therefore come after it.
    KeepClipRegion(GetComponent<Panel>(), after - before);
    if (ScrollView* view = GetComponent<ScrollView>())
        view->UpdateScrollbars();
    if (arrived)
    {
        // Disabled before the callbacks, so that one of them can call Begin again without the new
        // spring being switched off here.
        set_enabled(false);
        EventCallbacks::Execute(onFinished);
    }
}

SpringPanel* SpringPanel::Begin(FenraEngine::GameObject* gameObject, Vector3 position, float springStrength)
{
    // The component is reused, so redirecting a running spring continues from the current position
    // and keeps its finished callbacks.
    SpringPanel* spring = gameObject->GetComponent<SpringPanel>();
    if (spring == nullptr)
        spring = gameObject->AddComponent<SpringPanel>();
    spring->target = position;
    spring->strength = springStrength;
    spring->set_enabled(true);
    return spring;
}

void SpringPanel::Stop(FenraEngine::GameObject* gameObject)
{
    // The content stays where the spring had brought it, and onFinished does not run.
    if (SpringPanel* spring = gameObject->GetComponent<SpringPanel>())
        spring->set_enabled(false);
}
}
