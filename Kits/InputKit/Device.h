#pragma once

// FenraInput.Device: an input device and its controls by control type. The
// kit makes the keyboard's device and one per connected controller
// (Devices.h); a device that a script makes itself (Construct) has no source
// and answers every control through the null control, never pressed.
//
// Controllers are the engine's joysticks: the buttons the platform reports
// for joystick n ("joystick n button b") give its controls, its platform
// name gives its kind and meta text. The keyboard plays the same controls
// (kControlSources in Device.cpp):
//
//   control                   keyboard              controller
//   Action1                   space, Enter          A
//   Action2                   Backspace             B
//   Action3, Action4          -                     X, Y
//   Command                   Escape                pause (start)
//   DPadUp/Down/Left/Right    the arrow keys        d-pad
//   LeftBumper, RightBumper   Page Up, Page Down    shoulders
//   LeftTrigger, RightTrigger -                     triggers
//   stick buttons             -                     -

#include <cstdint>

#include "Kits/InputKit/Control.h"

namespace FenraInput
{
// A device's kind; a script tells controllers apart by it.
enum class DeviceKind : int32_t
{
    Unknown = 0,
    Keyboard = 1,
    // A controller with thumbsticks and triggers.
    Gamepad = 2,
    // A controller with a d-pad, four face buttons and two shoulders.
    BasicGamepad = 3,
    // A controller without a gamepad profile; this host connects none.
    Remote = 4,
};

class Device : public orrery::Object
{
public:
    // A device of its own, without a source.
    void Construct(orrery::String* name);

    orrery::String* get_name() { return m_Name; }
    // The platform's full description of the device ("" for one without a source).
    orrery::String* get_meta() { return m_Meta; }
    DeviceKind get_kind() { return m_Kind; }
    // In the kit's device list (Devices::Get); false once detached.
    bool get_isAttached() { return m_Attached; }
    // The control of the type; the null control for a type the device lacks.
    Control* GetControl(ControlType type);
    // Pressed while any of the device's controls is.
    Control* get_anyButton();

    // The keyboard's device, and the device of joystick `number` (1 to 16) with its platform name.
    static Device* MakeKeyboard();
    static Device* MakeJoystick(int32_t number, orrery::String* platformName);
    int32_t get_joystick() { return m_Joystick; }
    // The kit's update at unscaled time `now`; true when a control went down.
    bool Update(float now);
    void SetAttached(bool attached);

    orrery::String* m_Name;
    orrery::String* m_Meta;
    // One per control source, null where the device lacks the control.
    orrery::ArrayOf<Control*>* m_Controls;
    Control* m_AnyButton;
    DeviceKind m_Kind;
    // 0 the keyboard, 1 to 16 a joystick, -1 none.
    int32_t m_Joystick;
    bool m_Attached;

private:
    void MakeControls();
};
}
