#include "Runtime/FenraConnect/VRDeviceRegistration.h"

#include <cstring>

#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/Core/Initialization/RuntimeStatic.h"
#include "Runtime/GfxDevice/PluginInterfaces.h"
#include "Runtime/Misc/BuildSettings.h"

namespace
{
RuntimeStatic<dynamic_array<VRDeviceDefinition>> s_Devices(kMemVR, "VR", "VRDevices",
                                                           kRuntimeStaticCreateOnRuntimeInitialize);
VRDeviceRegistrationInterface s_Interface = {};

// The definition's name, never read past the definition's first field.
core::string DeviceName(const VRDeviceDefinition& definition)
{
    return core::string(definition.deviceName, strnlen(definition.deviceName, sizeof(definition.deviceName)));
}

bool SameNameIgnoringCase(const core::string& a, const core::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

bool IsEnabledDevice(const core::string& name)
{
    const BuildSettings* settings = GetBuildSettingsIfExists();
    if (settings == nullptr)
        return false;
    for (const core::string& enabled : settings->GetValues().enabledVRDevices)
    {
        if (SameNameIgnoringCase(enabled, name))
            return true;
    }
    return false;
}

void QueryExternalDevice() {}

}

void PublishVRDeviceRegistration()
{
    s_Interface = {&RegisterVRDevice, &QueryExternalDevice};
    RegisterPluginInterfaceSplit(kVRDeviceRegistrationHigh, kVRDeviceRegistrationLow, &s_Interface);
}

void RegisterVRDevice(const VRDeviceDefinition* definition)
{
    if (definition == nullptr)
        return;
    const core::string name = DeviceName(*definition);
    if (!IsEnabledDevice(name))
        return;
    dynamic_array<VRDeviceDefinition>& devices = s_Devices.Get();
    for (size_t i = 0; i < devices.size(); ++i)
    {
        if (SameNameIgnoringCase(DeviceName(devices[i]), name))
        {
            devices.erase(devices.begin() + i);
            break;
        }
    }
    devices.push_back(*definition);
}

const dynamic_array<VRDeviceDefinition>& GetRegisteredVRDevices()
{
    return s_Devices.Get();
}
