#pragma once

// FenraInput.Control: one button of an input device (Device.h) as the kit's
// last update saw it. Pressed and released are against the update before, so
// a press answers WasPressed in exactly one frame and IsPressed in every
// frame it is held. A query brings the kit's devices up to the current frame
// first (Devices::Refresh), whichever script asks first.

#include <cstdint>

#include "Platform/Orrery/Object.h"

namespace FenraInput
{
// The controls the game asks for by number; the numbers are fixed, a device
// lacks some of them (it answers those through the kit's null control).
enum class ControlType : int32_t
{
    None = 0,
    LeftStickButton = 5,
    RightStickButton = 10,
    DPadUp = 11,
    DPadDown = 12,
    DPadLeft = 13,
    DPadRight = 14,
    LeftTrigger = 15,
    RightTrigger = 16,
    LeftBumper = 17,
    RightBumper = 18,
    Action1 = 19,
    Action2 = 20,
    Action3 = 21,
    Action4 = 22,
    // The controller's pause or menu button.
    Command = 300,
};

class Control : public orrery::Object
{
public:
    void Construct(ControlType type) { m_Type = type; }

    ControlType get_type() { return m_Type; }
    bool IsPressed();
    // Pressed now, not pressed at the update before.
    bool WasPressed();
    // Not pressed now, pressed at the update before.
    bool WasReleased();
    // Seconds of unscaled time since the press began while pressed (0 in its first frame), else 0.
    float HeldTime();

    // The kit's update: the control's state at unscaled time `now`.
    void Update(bool pressed, float now);
    // Released without a release: its device went away.
    void Clear();

    ControlType m_Type;
    bool m_Pressed;
    bool m_WasPressed;
    bool m_WasReleased;
    float m_PressedAt;
    float m_HeldTime;
};
}
