#pragma once

// FenraInput.Devices: the kit's entry points. The device list holds the
// keyboard's device first, then one device per connected controller in
// joystick order; the active device is the one whose control went down most
// recently (a device of its own, "None", until one is used, and again when
// the active device goes away).
//
// Once per frame, at the first call of the frame into the kit or in the
// script update of a hidden behaviour on a kept game object (DeviceRunner,
// made by the first call), the kit compares the platform's joysticks with
// its list, detaches the devices that went away and attaches the new ones
// (raising `detached` and `attached` with the device), updates every
// device's controls, and raises `activeChanged` when another device became
// active. A handler's exception is logged; the others still run.

#include <cstdint>

#include "Kits/InputKit/Device.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Events/FenraAction.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace FenraInput
{
using DeviceEvent = FenraEngine::Events::FenraAction<Device*>;

class Devices : public orrery::Object
{
public:
    static Device* get_active();
    static Device* get_keyboard();
    static int32_t get_count();
    // The device at the index of the list; null outside it.
    static Device* Get(int32_t index);

    static void add_attached(DeviceEvent* handler) { Subscribe(&Statics::s_Attached, handler, true); }
    static void remove_attached(DeviceEvent* handler) { Subscribe(&Statics::s_Attached, handler, false); }
    static void add_detached(DeviceEvent* handler) { Subscribe(&Statics::s_Detached, handler, true); }
    static void remove_detached(DeviceEvent* handler) { Subscribe(&Statics::s_Detached, handler, false); }
    static void add_activeChanged(DeviceEvent* handler) { Subscribe(&Statics::s_ActiveChanged, handler, true); }
    static void remove_activeChanged(DeviceEvent* handler) { Subscribe(&Statics::s_ActiveChanged, handler, false); }

    // The control that devices answer for the types they lack: never pressed.
    static Control* NullControl();
    // Brings the devices up to the current frame; nothing more within a frame.
    static void Refresh();

    struct Statics
    {
        orrery::List<Device*>* s_Devices;
        Device* s_Keyboard;
        Device* s_None;
        Device* s_Active;
        Control* s_NullControl;
        DeviceEvent* s_Attached;
        DeviceEvent* s_Detached;
        DeviceEvent* s_ActiveChanged;
        // The runner's game object, made by the first call (null when the script domain lacks the kit).
        FenraEngine::GameObject* s_Runner;
        // The frame of the last update; set before the update runs, so that a handler's calls return at once.
        int32_t s_UpdatedFrame;
        bool s_Started;
    };

private:
    static Statics& Started();
    // Adds the handler to the event's handlers, or removes it.
    static void Subscribe(DeviceEvent* Statics::*event, DeviceEvent* handler, bool add);
    static void MakeRunner(Statics& statics);
    static void MatchJoysticks(Statics& statics);
    static void SetActive(Statics& statics, Device* device);
    static void Raise(DeviceEvent* handlers, Device* device);
};

// The hidden behaviour whose script update refreshes the devices in frames where nothing asks.
class DeviceRunner : public FenraEngine::ScriptBehaviour
{
public:
    void Update();
};
}
