#pragma once

// The system-information answers of the device layer: operating system,
// processor, memory, language and the advertising identity.

#include <cstdint>

#include "Runtime/Core/Containers/String.h"

// "<system name> <system version>".
core::string GetOperatingSystemString();
// "major.minor.patch" (missing parts 0) as major * 10000 + minor * 100 + patch.
int32_t OSVersionNumberFromText(const char* version);
// Of the system version; computed once.
int32_t GetOSVersionNumber();
// The machine architecture, or "UNKNOWN".
core::string GetProcessorTypeName();
int32_t GetProcessorFrequencyMHz();
// Megabytes of physical memory, rounded down; computed once, 0 when unknown.
int32_t QueryPhysicalMemorySize();
// The smallest power of two at least the physical megabytes, divided by 4.
int32_t GraphicsMemoryForPhysicalMemory(int32_t physicalMB);
int32_t GetGraphicsMemoryMB();
// Whether any loaded image's path holds "ARKit": never on this host.
bool IsARKitLoaded();
// Whether the device model begins with "iPhone".
bool IsIPhoneModel();

struct AdvertisingIdentifierRecord
{
    core::string identifier;
    bool trackingEnabled = false;
};
// Fills the record ("" without an identifier) and answers true.
bool GetAdvertisingIdentifier(AdvertisingIdentifierRecord& record);
