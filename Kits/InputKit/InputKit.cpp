/*
 * Describes the input kit's classes to the managed runtime as constant tables and registers them
 * as one assembly. Each class has its tables of fields and methods, kClasses joins them with
 * names, parents and attributes, and kAssembly wraps the result for RegisterInputKit, the one
 * function the rest of the program calls. The entries name members of the C++ classes, so a member
 * renamed there must be renamed here too.
 */
#include "Kits/InputKit/InputKit.h"

#include "Kits/InputKit/Devices.h"
#include "Platform/Orrery/Registration.h"

namespace FenraInput
{
namespace
{
using orrery::ClassOf;
using orrery::kFieldPrivate;

constexpr const char* kNamespace = "FenraInput";
// Abstract and sealed together are how managed metadata marks a static class: it can be neither
// instantiated nor derived from.
constexpr uint32_t kStaticClass = orrery::kTypePublic | orrery::kTypeAbstract | orrery::kTypeSealed;
constexpr uint32_t kStatic = kFieldPrivate | orrery::kFieldStatic;

// The fields are private on the managed side; scripts read a control's state through the methods
// listed next.
const orrery::FieldDefinition kControlFields[] = {
    ORRERY_FIELD(Control, m_Type, kFieldPrivate),        ORRERY_FIELD(Control, m_Pressed, kFieldPrivate),
    ORRERY_FIELD(Control, m_WasPressed, kFieldPrivate),  ORRERY_FIELD(Control, m_WasReleased, kFieldPrivate),
    ORRERY_FIELD(Control, m_PressedAt, kFieldPrivate),   ORRERY_FIELD(Control, m_HeldTime, kFieldPrivate),
};
const orrery::MethodDefinition kControlMethods[] = {
    ORRERY_METHOD(Control, get_type),    ORRERY_METHOD(Control, IsPressed), ORRERY_METHOD(Control, WasPressed),
    ORRERY_METHOD(Control, WasReleased), ORRERY_METHOD(Control, HeldTime),
};

const orrery::FieldDefinition kDeviceFields[] = {
    ORRERY_FIELD(Device, m_Name, kFieldPrivate),      ORRERY_FIELD(Device, m_Meta, kFieldPrivate),
    ORRERY_FIELD(Device, m_Controls, kFieldPrivate),  ORRERY_FIELD(Device, m_AnyButton, kFieldPrivate),
    ORRERY_FIELD(Device, m_Kind, kFieldPrivate),      ORRERY_FIELD(Device, m_Joystick, kFieldPrivate),
    ORRERY_FIELD(Device, m_Attached, kFieldPrivate),
};
// Construct is entered as the constructor, apart from allocation: native code that makes a device
// calls orrery::New first and then Construct itself.
const orrery::MethodDefinition kDeviceMethods[] = {
    ORRERY_CONSTRUCTOR(Device, Construct),  ORRERY_METHOD(Device, get_name),     ORRERY_METHOD(Device, get_meta),
    ORRERY_METHOD(Device, get_kind),        ORRERY_METHOD(Device, get_isAttached), ORRERY_METHOD(Device, GetControl),
    ORRERY_METHOD(Device, get_anyButton),
};

// Refresh and NullControl are public in C++ but have no entry here, so they are for native
// callers. The events appear as plain add_ and remove_ pairs.
const orrery::MethodDefinition kDevicesMethods[] = {
    ORRERY_METHOD(Devices, get_active),         ORRERY_METHOD(Devices, get_keyboard),
    ORRERY_METHOD(Devices, get_count),          ORRERY_METHOD(Devices, Get),
    ORRERY_METHOD(Devices, add_attached),       ORRERY_METHOD(Devices, remove_attached),
    ORRERY_METHOD(Devices, add_detached),       ORRERY_METHOD(Devices, remove_detached),
    ORRERY_METHOD(Devices, add_activeChanged),  ORRERY_METHOD(Devices, remove_activeChanged),
};
// One entry for each member of Devices::Statics. The storage is sized separately, by staticSize in
// kClasses, so a new member of the struct enlarges the block by itself but still needs its line
// here.
const orrery::FieldDefinition kDevicesStaticFields[] = {
    ORRERY_STATIC_FIELD(Devices::Statics, s_Devices, kStatic),
    ORRERY_STATIC_FIELD(Devices::Statics, s_Keyboard, kStatic),
    ORRERY_STATIC_FIELD(Devices::Statics, s_None, kStatic),
    ORRERY_STATIC_FIELD(Devices::Statics, s_Active, kStatic),
    ORRERY_STATIC_FIELD(Devices::Statics, s_NullControl, kStatic),
    ORRERY_STATIC_FIELD(Devices::Statics, s_Attached, kStatic),
    ORRERY_STATIC_FIELD(Devices::Statics, s_Detached, kStatic),
    ORRERY_STATIC_FIELD(Devices::Statics, s_ActiveChanged, kStatic),
    ORRERY_STATIC_FIELD(Devices::Statics, s_Runner, kStatic),
    ORRERY_STATIC_FIELD(Devices::Statics, s_UpdatedFrame, kStatic),
    ORRERY_STATIC_FIELD(Devices::Statics, s_Started, kStatic),
};

const orrery::MethodDefinition kRunnerMethods[] = {ORRERY_METHOD(DeviceRunner, Update)};

// Parents are given as the address of ClassOf, not as its result, so no parent class has to be
// resolved while this table is being initialized.
const orrery::ClassDefinition kClasses[] = {
    {.namespaceName = kNamespace, .name = "ControlType", ORRERY_CLASS(ControlType), .parent = &ClassOf<orrery::Enum>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = orrery::kEnumValueField<ControlType>},
    {.namespaceName = kNamespace, .name = "DeviceKind", ORRERY_CLASS(DeviceKind), .parent = &ClassOf<orrery::Enum>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = orrery::kEnumValueField<DeviceKind>},
    {.namespaceName = kNamespace, .name = "Control", ORRERY_CLASS(Control), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = kControlFields, .methods = kControlMethods},
    {.namespaceName = kNamespace, .name = "Device", ORRERY_CLASS(Device), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = kDeviceFields, .methods = kDeviceMethods},
    {.namespaceName = kNamespace, .name = "Devices", ORRERY_CLASS(Devices), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = kStaticClass, .methods = kDevicesMethods, .staticSize = sizeof(Devices::Statics),
     .staticFields = kDevicesStaticFields},
    {.namespaceName = kNamespace, .name = "DeviceRunner", ORRERY_CLASS(DeviceRunner),
     .parent = &ClassOf<FenraEngine::ScriptBehaviour>, .typeAttributes = orrery::kTypeNotPublic | orrery::kTypeSealed,
     .methods = kRunnerMethods},
};
// The name stands without the ".dll" of kInputAssemblyFileName, which is the form a script domain
// lists; the two have to stay in step.
const orrery::AssemblyDefinition kAssembly{"FenraInput", kClasses};
}
}

void RegisterInputKit()
{
    // The initializer of a local static runs once, even when threads race for it, so a second call
    // registers nothing. The comma expression drops the result of RegisterAssembly and leaves true
    // to store.
    static const bool s_Registered = (orrery::RegisterAssembly(FenraInput::kAssembly), true);
    (void)s_Registered;
}
