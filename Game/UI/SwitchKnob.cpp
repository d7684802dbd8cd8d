/*
 * Moves a knob along local y between its rest position and `range` above it, and fades widgets by
 * the half of the travel it is in. Drag and press events go through the kit's drag object; Update
 * then settles what a frame does: hold a dragged knob inside its travel, start a snap once the
 * drag has ended, or follow the toggle while idle. A snap advances frame by frame and reports a
 * change of side at its last step. `reportedOn` keeps knob and toggle from answering each other's
 * changes. Start has to run first, as positions are measured from `restPosition`.
 */
#include "Game/UI/SwitchKnob.h"

#include <algorithm>

#include "Game/UI/StoreTexts.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/GameUtil.h"
#include "Game/Util/Live.h"
#include "Kits/UIKit/EventCamera.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
using FenraEngine::Object;

namespace
{
constexpr int32_t kLinearEase = 1;
constexpr int32_t kLastEase = 32;

// The eased value; a kind without an ease (the default 0) moves linearly instead of jumping to 0.
float Eased(int32_t kind, float from, float to, float t)
{
    return GameUtil::EaseByKind(kind >= kLinearEase && kind <= kLastEase ? kind : kLinearEase, from, to, t);
}
}

void SwitchKnob::Construct()
{
    SetContentDefaults();
    FenraUI::DragObject::Construct();
    isTap = true;
}

float SwitchKnob::GetPosition()
{
    // Without travel the knob counts as off, and the division by zero is avoided.
    if (range == 0.0f)
        return 0.0f;
    return (get_transform()->get_localPosition().y - restPosition.y) / range;
}

void SwitchKnob::SetY(float y)
{
    FenraEngine::Transform* moved = get_transform();
    Vector3 position = moved->get_localPosition();
    position.y = y;
    moved->set_localPosition(position);
}

void SwitchKnob::Start()
{
    restPosition = get_transform()->get_localPosition();
    // The side found here counts as already reported, so a switch that starts on is placed there
    // without a message.
    reportedOn = startsOn || (Live(toggle) && toggle->get_value());
    if (reportedOn)
        SetY(restPosition.y + range);
}

void SwitchKnob::OnDrag(Vector2 delta)
{
    // The deltas add up as vectors, so moving out and back can cancel out; once the threshold is
    // reached, though, isTap stays false until FinishDrag.
    dragSum = dragSum + delta;
    if (dragSum.get_magnitude() >= tapThreshold)
        isTap = false;
    FenraUI::DragObject::OnDrag(delta);
}

void SwitchKnob::OnPress(bool pressed)
{
    FenraUI::DragObject::OnPress(pressed);
    // Released, the knob snaps from where it was let go: the kit's glide would carry it towards the other end.
    if (!pressed)
        CancelMovement();
    if (!raiseTouchThresholds)
        return;
    FenraUI::EventCamera* events = FenraUI::EventCamera::get_eventHandler();
    if (!Live(events))
        return;
    // The flag keeps a repeated press from saving the raised thresholds as the ones to restore.
    if (pressed && !thresholdsRaised)
    {
        savedDragThreshold = events->touchDragThreshold;
        savedClickThreshold = events->touchClickThreshold;
        events->touchDragThreshold = events->touchClickThreshold = pressThreshold;
        thresholdsRaised = true;
    }
    else if (!pressed && thresholdsRaised)
    {
        events->touchDragThreshold = savedDragThreshold;
        events->touchClickThreshold = savedClickThreshold;
        thresholdsRaised = false;
    }
}

// Keeps the excess in `overshoot`, negative above the top and positive below the bottom. With rest
// 0 and range 100, a drag to 130 stores -30 and holds y at 100; moving back by 20 gives 80, pays
// back 20 and stays at 100; another 20 pays back the last 10 and ends at 90.
void SwitchKnob::HoldInsideTravel()
{
    const Vector3 position = get_transform()->get_localPosition();
    const float bottom = restPosition.y;
    const float top = restPosition.y + range;
    float y = position.y;
    if (y > top)
    {
        overshoot -= y - top;
        y = top;
    }
    else if (y < bottom)
    {
        overshoot += bottom - y;
        y = bottom;
    }
    else if (overshoot < 0.0f)
    {
        const float payBack = std::min(-overshoot, top - y);
        overshoot += payBack;
        y += payBack;
    }
    else if (overshoot > 0.0f)
    {
        const float payBack = std::min(overshoot, y - bottom);
        overshoot -= payBack;
        y -= payBack;
    }
    get_transform()->set_localPosition(Vector3(restPosition.x, y, position.z));
}

void SwitchKnob::FinishDrag()
{
    wasDragged = false;
    if (IsOn())
        SnapOn();
    else
        SnapOff();
    if (notifyOnRelease && isTap)
        Notify();
    isTap = true;
    dragSum = Vector2(0.0f, 0.0f);
}

void SwitchKnob::Notify()
{
    get_gameObject()->SendMessage(Text(store_texts::kSwitchChangedMessage), FenraEngine::SendMessageOptions::DontRequireReceiver);
    FenraUI::EventCallbacks::Execute(onChanged);
}

void SwitchKnob::ReportSide()
{
    const bool on = IsOn();
    if (on == reportedOn)
        return;
    // Stored before the toggle is written, so FollowToggle finds both equal and starts no new
    // snap.
    reportedOn = on;
    if (Live(toggle))
        toggle->set_value(on);
    Notify();
}

void SwitchKnob::FollowToggle()
{
    if (!Live(toggle) || toggle->get_value() == reportedOn)
        return;
    // Taken over before the snap, so ReportSide finds no change at its end and a value that came
    // from the toggle sends no message.
    reportedOn = toggle->get_value();
    if (reportedOn)
        SnapOn();
    else
        SnapOff();
}

void SwitchKnob::Update()
{
    FenraUI::DragObject::Update();
    if (get_isDragging())
    {
        wasDragged = true;
        // Grabbing the knob in mid-snap drops that snap together with its report.
        animating = false;
        HoldInsideTravel();
    }
    else if (wasDragged)
        FinishDrag();
    else if (!animating && !m_Pressed)
        FollowToggle();
    if (!animating)
        return;
    // A frame of 0.1 s moves a 0.5 s snap on by 0.2; a duration of 0 or less finishes in this
    // frame.
    progress = snapDuration > 0.0f ? progress + FenraEngine::Time::get_unscaledDeltaTime() / snapDuration : 1.0f;
    if (progress >= 1.0f)
    {
        progress = 1.0f;
        animating = false;
    }
    SetY(Eased(easeKind, fromY, toY, progress));
    if (!animating)
        ReportSide();
}

void SwitchKnob::SnapOn()
{
    fromY = get_transform()->get_localPosition().y;
    toY = restPosition.y + range;
    progress = 0.0f;
    animating = true;
}

void SwitchKnob::SnapOff()
{
    fromY = get_transform()->get_localPosition().y;
    toY = restPosition.y;
    progress = 0.0f;
    animating = true;
}

void SwitchKnob::Toggle()
{
    if (animating)
        return;
    if (IsOn())
        SnapOff();
    else
        SnapOn();
}

void SwitchVisual::Construct()
{
    SetContentDefaults();
}

void SwitchVisual::Update()
{
    if (!Live(knob))
        return;
    const float step = fadeDuration > 0.0f ? FenraEngine::Time::get_unscaledDeltaTime() / fadeDuration : 1.0f;
    const float position = knob->GetPosition();
    // `value` moves linearly and is eased only for the widgets; at either end the method returns
    // before touching them.
    if (position < 0.5f && value > 0.0f)
        value = std::max(0.0f, value - step);
    else if (position >= 0.5f && value < 1.0f)
        value = std::min(1.0f, value + step);
    else
        return;
    Apply(Eased(easeKind, 0.0f, 1.0f, value));
}

void SwitchVisual::Apply(float v)
{
    for (FenraUI::Widget* on : {onWidgetA, onWidgetB})
        if (Live(on))
            on->set_alpha(v);
    for (FenraUI::Widget* off : {offWidgetA, offWidgetB})
        if (Live(off))
            off->set_alpha(1.0f - v);
}

void SwitchVisual::OnClick()
{
    FenraUI::EventCallbacks::Execute(Live(knob) && knob->IsOn() ? onEvents : offEvents);
}
}
