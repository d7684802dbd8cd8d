/*
 * Keeps the shared list of input devices and the active one, and updates them at most once per
 * frame. The state lives in the class's static data, which Started fills on first use. The first
 * query of a frame, or the runner object if no script asks, enters Refresh: it matches the list to
 * the platform's joystick names, polls each device, then makes the one just used active. Events
 * are raised in the midst of that work, so handlers run inside Refresh.
 */
#include "Kits/InputKit/Devices.h"

#include <algorithm>
#include <string>

#include "Kits/InputKit/InputKit.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Input.h"
#include "Runtime/Export/Core/Time.h"

namespace FenraInput
{
namespace
{
constexpr int32_t kMaxJoysticks = 16;
}

Devices::Statics& Devices::Started()
{
    auto& statics = *static_cast<Statics*>(orrery_api_class_static_data(orrery::ClassOf<Devices>()));
    if (statics.s_Started)
        return statics;
    // The flag is set before anything is built, so a nested call returns the statics instead of
    // building a second set.
    statics.s_Started = true;
    // No frame has the number -1, so the first Refresh always does its work.
    statics.s_UpdatedFrame = -1;
    statics.s_NullControl = orrery::New<Control>();
    statics.s_NullControl->Construct(ControlType::None);
    statics.s_None = orrery::New<Device>();
    statics.s_None->Construct(orrery::String::New("None"));
    statics.s_Active = statics.s_None;
    statics.s_Keyboard = Device::MakeKeyboard();
    statics.s_Keyboard->SetAttached(true);
    statics.s_Devices = orrery::List<Device*>::New(4);
    statics.s_Devices->Add(statics.s_Keyboard);
    MakeRunner(statics);
    return statics;
}

Device* Devices::get_active()
{
    Refresh();
    return Started().s_Active;
}

Device* Devices::get_keyboard()
{
    return Started().s_Keyboard;
}

int32_t Devices::get_count()
{
    Refresh();
    return Started().s_Devices->get_Count();
}

Device* Devices::Get(int32_t index)
{
    Refresh();
    orrery::List<Device*>* devices = Started().s_Devices;
    return index >= 0 && index < devices->get_Count() ? devices->get_Item(index) : nullptr;
}

void Devices::Subscribe(DeviceEvent* Statics::*event, DeviceEvent* handler, bool add)
{
    // The reference to the chosen event's field lets one function serve every event. Combine and
    // Remove return the new handler list, which must be stored back through it.
    DeviceEvent*& handlers = Started().*event;
    orrery::Delegate* changed = add ? orrery::MulticastDelegate::Combine(handlers, handler)
                                    : orrery::MulticastDelegate::Remove(handlers, handler);
    handlers = orrery::Cast<DeviceEvent>(changed);
}

Control* Devices::NullControl()
{
    return Started().s_NullControl;
}

void Devices::Refresh()
{
    Statics& statics = Started();
    const int32_t frame = FenraEngine::Time::get_frameCount();
    if (frame == statics.s_UpdatedFrame)
        return;
    // The frame is marked before the work starts. A handler raised below may query a control and
    // so come back here; it then returns at once instead of recursing.
    statics.s_UpdatedFrame = frame;
    MatchJoysticks(statics);
    const float now = FenraEngine::Time::get_unscaledTime();
    Device* used = nullptr;
    for (int32_t i = 0; i < statics.s_Devices->get_Count(); ++i)
    {
        Device* device = statics.s_Devices->get_Item(i);
        // Update has to stand first in the condition: the other way round, the devices after the
        // first one used would not be polled. When two are used in the same frame the earlier in
        // the list wins, so the keyboard goes before the joysticks.
        if (device->Update(now) && used == nullptr)
            used = device;
    }
    if (used != nullptr && used != statics.s_Active)
        SetActive(statics, used);
}

// Joystick n is the platform's n-th name; a device whose name changed stands for another controller.
void Devices::MatchJoysticks(Statics& statics)
{
    orrery::ArrayOf<orrery::String*>* names = FenraEngine::Input::GetJoystickNames();
    const int32_t count = std::min(names != nullptr ? names->GetLength() : 0, kMaxJoysticks);
    orrery::List<Device*>* devices = statics.s_Devices;
    // The loop header does not advance i, because RemoveAt moves the next device into the same
    // position.
    for (int32_t i = 0; i < devices->get_Count();)
    {
        Device* device = devices->get_Item(i);
        const int32_t joystick = device->get_joystick();
        // The keyboard's number is 0, so it always stays. The count is tested before the names are
        // indexed, since a joystick may now lie past their end.
        if (joystick < 1 || (joystick <= count && device->get_meta()->Equals(names->Data()[joystick - 1])))
        {
            ++i;
            continue;
        }
        devices->RemoveAt(i);
        // The device is off the list and its controls are cleared before the handlers hear of it.
        device->SetAttached(false);
        Raise(statics.s_Detached, device);
        if (device == statics.s_Active)
            SetActive(statics, statics.s_None);
    }
    // The list stays in joystick order: the keyboard, then joysticks 1, 2, ...
    int32_t position = 1;
    // Suppose joystick 1 was just replaced and the list holds the keyboard and joystick 2.
    // Position 1 does not hold joystick 1, so a new device goes in there; joystick 2 moves to
    // position 2 and matches in the next round.
    for (int32_t joystick = 1; joystick <= count; ++joystick, ++position)
    {
        if (position < devices->get_Count() && devices->get_Item(position)->get_joystick() == joystick)
            continue;
        Device* device = Device::MakeJoystick(joystick, names->Data()[joystick - 1]);
        devices->Insert(position, device);
        device->SetAttached(true);
        Raise(statics.s_Attached, device);
    }
}

void Devices::SetActive(Statics& statics, Device* device)
{
    statics.s_Active = device;
    Raise(statics.s_ActiveChanged, device);
}

void Devices::Raise(DeviceEvent* handlers, Device* device)
{
    if (handlers == nullptr)
        return;
    // The handlers are invoked one by one so that a script exception from one is logged and the
    // rest still run.
    for (int32_t i = 0; i < handlers->GetInvocationCount(); ++i)
    {
        try
        {
            static_cast<DeviceEvent*>(handlers->GetInvocation(i))->Invoke(device);
        }
        catch (const orrery::ManagedException& raised)
        {
            FenraEngine::Debug::LogException(raised.Get());
        }
    }
}

void Devices::MakeRunner(Statics& statics)
{
    auto* runner = orrery::New<FenraEngine::GameObject>();
    runner->Construct(orrery::String::New("Input Devices"));
    runner->set_hideFlags(FenraEngine::HideFlags::HideAndDontSave);
    FenraEngine::Object::DontDestroyOnLoad(runner);
    // Without the component the object is of no use, so it is destroyed and s_Runner stays unset.
    // Queries still refresh the devices, and as s_Started is already set the error is not logged
    // on every call.
    if (runner->AddComponent<DeviceRunner>() == nullptr)
    {
        FenraEngine::Object::Destroy(runner);
        const std::string message =
            std::string("The input devices update only when asked: the script domain does not list the kit's assembly \"") +
            kInputAssemblyFileName + "\"";
        FenraEngine::Debug::LogError(orrery::String::New(message.c_str()));
        return;
    }
    statics.s_Runner = runner;
}

void DeviceRunner::Update()
{
    // Presses and releases are judged against the previous update, so updating in frames where no
    // script asks keeps that comparison one frame long.
    Devices::Refresh();
}
}
