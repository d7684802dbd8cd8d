/*
 * Turns one held-or-not reading per update into press, release and hold-time state, which the
 * queries return after Devices::Refresh has run.
 */
#include "Kits/InputKit/Control.h"

#include "Kits/InputKit/Devices.h"

namespace FenraInput
{
bool Control::IsPressed()
{
    Devices::Refresh();
    return m_Pressed;
}

bool Control::WasPressed()
{
    Devices::Refresh();
    return m_WasPressed;
}

bool Control::WasReleased()
{
    Devices::Refresh();
    return m_WasReleased;
}

float Control::HeldTime()
{
    Devices::Refresh();
    return m_HeldTime;
}

void Control::Update(bool pressed, float now)
{
    // Both edges compare against the previous m_Pressed, so they must be worked out before it is
    // overwritten.
    m_WasPressed = pressed && !m_Pressed;
    m_WasReleased = !pressed && m_Pressed;
    if (m_WasPressed)
        m_PressedAt = now;
    m_Pressed = pressed;
    m_HeldTime = pressed ? now - m_PressedAt : 0.0f;
}

void Control::Clear()
{
    m_Pressed = m_WasPressed = m_WasReleased = false;
    m_HeldTime = 0.0f;
}
}
