#pragma once

// Facts about the application and the device. Each is asked of the host once
// and kept. On this host the model is PlatformHost::kHostDeviceModel, which
// no table row names (generation 0 and density 0), unless a device's model
// stands in for it (PlatformHost::GetHostDeviceModel); there is no
// provisioning profile, so the install mode is the store's.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"

// The device generation of a hardware model text; 0 for a model of no known
// family.
uint32_t DeviceGenerationForModel(const char* model);
// Dots per inch of a device generation; 0 for an unknown one.
float DeviceDPIForGeneration(uint32_t generation);
bool IsStylusCapableGeneration(uint32_t generation);

// What a provisioning profile says, as far as the install mode asks.
struct ProvisioningProfileFacts
{
    bool provisionsAllDevices = false;
    bool hasProvisionedDevices = false;
    bool hasEntitlements = false;
    bool getTaskAllow = false;
};

enum InstallMode : int32_t
{
    kInstallModeStore = 1,
    kInstallModeDeveloper = 2,
    kInstallModeAdHoc = 3,
    kInstallModeEnterprise = 4,
};

// Null: no profile.
InstallMode InstallModeForProfile(const ProvisioningProfileFacts* profile);

// The host's answers, kept once computed.
const char* GetHardwareModel();
const char* QuerySystemName();
const char* QuerySystemVersion();
const char* QueryDeviceName();
// The machine's identifier (PlatformHost::GetHostMachineIdentifier); null without one.
const char* QueryVendorIdentifier();
// Null: the host has no advertising identifier.
const char* GetDeviceUniqueIdentifier();
const char* QueryAdvertisingIdentifier();
bool IsAdvertisingTrackingEnabled();
int QueryProcessorCount();
// The user's language code; null when none is set.
const char* GetSystemLanguageCode();
uint32_t QueryDeviceGeneration();
float GetDeviceDPI();
bool IsStylusCapableTablet();
bool IsWideColorDisplay();

// The running program's file.
core::string GetExecutablePath();
// Every shared object loaded in the process, in load order, without the program itself.
dynamic_array<core::string> GetLoadedImageNames();

core::string GetBundleIdentifier();
core::string GetApplicationVersion();
InstallMode GetInstallMode();
// "Apple Store" for the store's install mode, else empty.
core::string GetInstallerName();

// The gyroscope and device-motion feature and the precise-stylus feature:
// both false until SetPlatformFeatureFlags, called once by the program entry
// (tests may switch them off again).
void SetPlatformFeatureFlags(bool enabled = true);
bool HasMotionSensorFeature();
bool HasPreciseStylusFeature();
