/*
 * Maps the keyboard and the joysticks onto one set of controls through the table kControlSources.
 * The two factories build a device whose control array runs parallel to that table, with null
 * where the device has no source. Devices::Refresh then calls Update, which polls the engine's key
 * state and hands it to each control and to the any-button control. Lookups that a device cannot
 * answer go to the null control that Devices holds.
 */
#include "Kits/InputKit/Device.h"

#include <iterator>
#include <string>

#include "Kits/InputKit/Devices.h"
#include "Runtime/Export/Core/Input.h"

namespace FenraInput
{
namespace
{
using FenraEngine::KeyCode;

// Where a control's state comes from: a button of a joystick and up to three
// keys of the keyboard (-1 and None: the device lacks the control). The
// joystick buttons are those the platform reports for a controller.
struct ControlSource
{
    ControlType type;
    int32_t joystickButton;
    KeyCode key;
    KeyCode otherKey;
    KeyCode thirdKey = KeyCode::None;
};

// A row's index is also the index of its control in every device's m_Controls. A type without a
// row, such as the stick buttons, gets the null control on every device.
constexpr ControlSource kControlSources[] = {
    {ControlType::Action1, 14, KeyCode::Space, KeyCode::Return, KeyCode::KeypadEnter},
    {ControlType::Action2, 13, KeyCode::Backspace, KeyCode::None},
    {ControlType::Action3, 15, KeyCode::None, KeyCode::None},
    {ControlType::Action4, 12, KeyCode::None, KeyCode::None},
    {ControlType::DPadUp, 4, KeyCode::UpArrow, KeyCode::None},
    {ControlType::DPadRight, 5, KeyCode::RightArrow, KeyCode::None},
    {ControlType::DPadDown, 6, KeyCode::DownArrow, KeyCode::None},
    {ControlType::DPadLeft, 7, KeyCode::LeftArrow, KeyCode::None},
    {ControlType::LeftBumper, 8, KeyCode::PageUp, KeyCode::None},
    {ControlType::RightBumper, 9, KeyCode::PageDown, KeyCode::None},
    {ControlType::LeftTrigger, 10, KeyCode::None, KeyCode::None},
    {ControlType::RightTrigger, 11, KeyCode::None, KeyCode::None},
    {ControlType::Command, 0, KeyCode::Escape, KeyCode::None},
};
constexpr int32_t kControlSourceCount = static_cast<int32_t>(std::size(kControlSources));
constexpr int32_t kJoystickButtonsPerJoystick = 20;

bool HasSource(const ControlSource& source, int32_t joystick)
{
    // For the keyboard only the first key is tested, so a row that filled just otherKey or
    // thirdKey would get no control.
    return joystick == 0 ? source.key != KeyCode::None : source.joystickButton >= 0;
}

bool IsHeld(const ControlSource& source, int32_t joystick)
{
    using FenraEngine::Input;
    // The joystick key codes lie in blocks of 20, one block per joystick. Button 14 of joystick 2
    // is 20 * (2 - 1) + 14 = 34 codes after Joystick1Button0.
    if (joystick > 0)
        return Input::GetKey(static_cast<KeyCode>(static_cast<int32_t>(KeyCode::Joystick1Button0) +
                                                  kJoystickButtonsPerJoystick * (joystick - 1) + source.joystickButton));
    for (KeyCode key : {source.key, source.otherKey, source.thirdKey})
        if (key != KeyCode::None && Input::GetKey(key))
            return true;
    return false;
}

Control* NewControl(ControlType type)
{
    auto* control = orrery::New<Control>();
    control->Construct(type);
    return control;
}

// The platform names a controller "[<profile>,<connection>] joystick <n> by <vendor>".
DeviceKind KindOfJoystick(const std::string& platformName)
{
    if (platformName.starts_with("[extended"))
        return DeviceKind::Gamepad;
    if (platformName.starts_with("[basic"))
        return DeviceKind::BasicGamepad;
    return DeviceKind::Unknown;
}

std::string NameOfJoystick(int32_t number, const std::string& platformName)
{
    // The search runs from the end, so a " by " earlier in the name does no harm, and the 4 skips
    // the separator itself. "[basic,wired] joystick 2 by Maker" gives "Maker"; without a vendor
    // the name is "Controller 2".
    const size_t by = platformName.rfind(" by ");
    const std::string vendor = by == std::string::npos ? std::string() : platformName.substr(by + 4);
    return vendor.empty() ? "Controller " + std::to_string(number) : vendor;
}
}

// The controls are not made here, only in the two factories. The other methods therefore test for
// null, which lets a device made by a script answer as never pressed.
void Device::Construct(orrery::String* name)
{
    m_Name = name != nullptr ? name : orrery::String::New("");
    m_Meta = orrery::String::New("");
    m_Kind = DeviceKind::Unknown;
    m_Joystick = -1;
}

Device* Device::MakeKeyboard()
{
    auto* device = orrery::New<Device>();
    device->Construct(orrery::String::New("Keyboard"));
    device->m_Meta = orrery::String::New("Keyboard: arrow keys, space, Enter, keypad Enter, Backspace, Escape, Page Up, Page Down");
    device->m_Kind = DeviceKind::Keyboard;
    // The joystick number must be set before MakeControls, which picks the sources by it.
    device->m_Joystick = 0;
    device->MakeControls();
    return device;
}

Device* Device::MakeJoystick(int32_t number, orrery::String* platformName)
{
    const std::string text = platformName != nullptr ? platformName->ToUtf8() : std::string();
    auto* device = orrery::New<Device>();
    device->Construct(orrery::String::New(NameOfJoystick(number, text).c_str()));
    // The platform's name is kept unaltered because MatchJoysticks compares it with the current
    // names to tell whether this is still the same controller.
    device->m_Meta = platformName != nullptr ? platformName : orrery::String::New("");
    device->m_Kind = KindOfJoystick(text);
    device->m_Joystick = number;
    device->MakeControls();
    return device;
}

void Device::MakeControls()
{
    m_Controls = orrery::ArrayOf<Control*>::New(kControlSourceCount);
    for (int32_t i = 0; i < kControlSourceCount; ++i)
        if (HasSource(kControlSources[i], m_Joystick))
            m_Controls->Data()[i] = NewControl(kControlSources[i].type);
    m_AnyButton = NewControl(ControlType::None);
}

Control* Device::GetControl(ControlType type)
{
    if (m_Controls != nullptr)
        for (int32_t i = 0; i < kControlSourceCount; ++i)
            if (kControlSources[i].type == type && m_Controls->Data()[i] != nullptr)
                return m_Controls->Data()[i];
    return Devices::NullControl();
}

Control* Device::get_anyButton()
{
    return m_AnyButton != nullptr ? m_AnyButton : Devices::NullControl();
}

bool Device::Update(float now)
{
    if (m_Controls == nullptr)
        return false;
    bool wentDown = false;
    bool anyHeld = false;
    for (int32_t i = 0; i < kControlSourceCount; ++i)
    {
        Control* control = m_Controls->Data()[i];
        if (control == nullptr)
            continue;
        const bool held = IsHeld(kControlSources[i], m_Joystick);
        control->Update(held, now);
        // This reads the field that the line above has just set, so it counts presses that begin
        // in this update and not buttons still held.
        wentDown |= control->m_WasPressed;
        anyHeld |= held;
    }
    // The any-button control sees one combined state. A second button pressed while the first is
    // held is no new press for it, though Update still returns true.
    m_AnyButton->Update(anyHeld, now);
    return wentDown;
}

void Device::SetAttached(bool attached)
{
    m_Attached = attached;
    if (attached || m_Controls == nullptr)
        return;
    // A detached device leaves the list and gets no more updates, so a button held at that moment
    // would otherwise stay pressed. MakeControls sets m_AnyButton together with m_Controls, so the
    // null test above covers both.
    for (Control* control : *m_Controls)
        if (control != nullptr)
            control->Clear();
    m_AnyButton->Clear();
}
}
