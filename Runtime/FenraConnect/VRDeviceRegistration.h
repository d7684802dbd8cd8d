#pragma once

// The table through which a native plug-in registers the definition of a VR
// device, published in the plug-in interface registry as the player starts,
// before the native plug-ins load. Only the definitions of devices that the build settings
// enable ("enabledVRDevices") are kept; nothing else reads them. Main thread.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"

// Supplied by the plug-in and copied whole: the device name, NUL-terminated,
// first; the rest is the plug-in's.
struct VRDeviceDefinition
{
    char deviceName[64];
    uint8_t opaque[768];
};
static_assert(sizeof(VRDeviceDefinition) == 832);

struct VRDeviceRegistrationInterface
{
    void (*RegisterVRDevice)(const VRDeviceDefinition* definition);
    // The external device module's query: no such module is installed, so it does nothing.
    void (*QueryExternalDevice)();
};

inline constexpr uint64_t kVRDeviceRegistrationHigh = 0x3C1FEEFF22F14E65ULL;
inline constexpr uint64_t kVRDeviceRegistrationLow = 0x80CCBA4F19682DF3ULL;

// Keeps a copy when the name is enabled (letter case ignored), replacing an
// earlier definition of that name at the end of the list; null does nothing.
void RegisterVRDevice(const VRDeviceDefinition* definition);
// Puts the table in the plug-in interface registry.
void PublishVRDeviceRegistration();
const dynamic_array<VRDeviceDefinition>& GetRegisteredVRDevices();
