/*
 * Follows the pointer by adding its movement, taken in the parent's space, to a transform's local
 * position, then lets the stored momentum run out in Update after the release.
 */
#include "Kits/UIKit/DragObject.h"

#include <algorithm>

#include "Kits/UIKit/Clock.h"
#include "Kits/UIKit/EventCamera.h"

namespace FenraUI
{
using FenraEngine::Vector2;
using FenraEngine::Vector3;

namespace
{
constexpr float kDragMomentumDamping = 9.0f;
}

void DragObject::Construct()
{
    dragMovement = Vector3(1.0f, 1.0f, 1.0f);
    momentumAmount = 35.0f;
}

FenraEngine::Transform* DragObject::Target()
{
    return FenraEngine::Object::op_Implicit(target) ? target : get_transform();
}

void DragObject::OnPress(bool pressed)
{
    if (!get_enabled())
        return;
    m_Pressed = pressed;
    if (pressed)
        CancelMovement();
    else
        m_Dragging = false;
}

void DragObject::OnDrag(Vector2 delta)
{
    if (!get_enabled() || !m_Pressed)
        return;
    FenraEngine::Transform* moved = Target();
    const Vector3 step = EventCamera::PointerMovement(moved->get_parent(), delta);
    const Vector3 offset(step.x * dragMovement.x, step.y * dragMovement.y, step.z * dragMovement.z);
    m_Dragging = true;
    moved->set_localPosition(moved->get_localPosition() + offset);
    // Keeps about a third of the old momentum and adds the new step: at momentumAmount 35 a steady
    // step of 10 adds 23.45 and settles near 35.
    m_Momentum = m_Momentum * 0.33f + offset * (momentumAmount * 0.067f);
}

void DragObject::Update()
{
    if (m_Pressed || m_Momentum.get_sqrMagnitude() < 0.0001f)
        return;
    // Capped at 1 so a long frame can't overshoot; a step of 1/60 s spends 0.15 of the momentum.
    const float spent = std::min(1.0f, kDragMomentumDamping * Clock::get_deltaTime());
    FenraEngine::Transform* moved = Target();
    moved->set_localPosition(moved->get_localPosition() + m_Momentum * spent);
    m_Momentum = m_Momentum * (1.0f - spent);
    if (m_Momentum.get_sqrMagnitude() < 0.0001f)
        CancelMovement();
}
}
