/*
 * Answers system questions by reshaping what the device and host queries return. Null text becomes
 * an empty string or a fixed word, version text becomes one number, and graphics memory is
 * estimated from physical memory. The version number and the memory size are kept in
 * function-local statics after the first successful query.
 */
#include "PlatformDependent/iPhonePlayer/SystemInfo.h"

#include <cstdio>
#include <cstring>

#include "PlatformDependent/iPhonePlayer/DeviceInfo.h"
#include "Platform/Host/HostFacts.h"

core::string GetOperatingSystemString()
{
    const char* name = QuerySystemName();
    const char* version = QuerySystemVersion();
    return core::string(name != nullptr ? name : "") + " " + (version != nullptr ? version : "");
}

int32_t OSVersionNumberFromText(const char* version)
{
    // Parts that sscanf does not reach keep their 0: "12.1" gives 120100, and "6.1.0-13-amd64"
    // stops at the hyphen and gives 60100.
    int major = 0, minor = 0, patch = 0;
    if (version != nullptr)
        std::sscanf(version, "%d.%d.%d", &major, &minor, &patch);
    return major * 10000 + minor * 100 + patch;
}

int32_t GetOSVersionNumber()
{
    static int32_t number = 0;
    // Zero also means "not computed yet", so a version that parses to 0 is queried again on the
    // next call.
    if (number == 0)
        number = OSVersionNumberFromText(QuerySystemVersion());
    return number;
}

core::string GetProcessorTypeName()
{
    const char* architecture = PlatformHost::GetHostProcessorArchitecture();
    return core::string(architecture != nullptr && architecture[0] != '\0' ? architecture : "UNKNOWN");
}

int32_t GetProcessorFrequencyMHz()
{
    return 0;
}

int32_t QueryPhysicalMemorySize()
{
    // 64-bit arithmetic throughout: byte counts of 4 GB and more stay whole.
    static int32_t megabytes = 0;
    if (megabytes == 0)
        megabytes = int32_t(PlatformHost::GetHostPhysicalMemoryBytes() / (1024u * 1024u));
    return megabytes;
}

int32_t GraphicsMemoryForPhysicalMemory(int32_t physicalMB)
{
    // 64 bits let the doubling pass the largest int32_t input without overflow. 2049 climbs to
    // 4096 and gives 1024; zero or less stays at 1 and gives 0.
    int64_t size = 1;
    while (size < physicalMB)
        size <<= 1;
    return int32_t(size / 4);
}

int32_t GetGraphicsMemoryMB()
{
    return GraphicsMemoryForPhysicalMemory(QueryPhysicalMemorySize());
}

bool IsARKitLoaded()
{
    return false;
}

bool IsIPhoneModel()
{
    return std::strncmp(GetHardwareModel(), "iPhone", 6) == 0;
}

bool GetAdvertisingIdentifier(AdvertisingIdentifierRecord& record)
{
    const char* identifier = QueryAdvertisingIdentifier();
    record.identifier = identifier != nullptr ? identifier : "";
    record.trackingEnabled = IsAdvertisingTrackingEnabled();
    return true;
}
