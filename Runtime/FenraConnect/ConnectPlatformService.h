#pragma once

// What the services take from the platform layer, which they cannot include
// (ConnectPlatform, Classes/FenraConnectPlatform.cpp, installed in the service
// registry at the platform's start-up): the player preferences as strings,
// their delete-all hook, the device facts of the device description and the
// advertising identifier. While it is absent (tests, tools) the preferences
// read as their defaults, writes go nowhere, the device facts are empty and
// there is no advertising identifier.

#include <cstdint>

#include "Runtime/Core/Containers/String.h"
#include "Runtime/Core/Services/ServiceRegistry.h"

namespace FenraEngine::Connect
{
struct ConnectDeviceFacts
{
    // "<OS name> <version>".
    core::string operatingSystem{kMemString};
    core::string applicationVersion{kMemString};
    core::string bundleIdentifier{kMemString};
    core::string model{kMemString};
    core::string deviceName{kMemString};
    core::string processorType{kMemString};
    core::string deviceUniqueIdentifier{kMemString};
    // Two-letter code, "zh-hans" or "zh-hant"; empty for another language.
    core::string languageCode{kMemString};
    uint32_t processorCount = 0;
    // MiB.
    uint32_t physicalMemory = 0;
    bool arPluginLoaded = false;
    bool gyroscope = false;
    bool compass = false;
    bool multipleTouch = false;
    bool forceTouch = false;
    // 1 store, 2 development, 3 ad hoc, 4 enterprise, 5 editor; 0 unknown.
    int32_t installKind = 0;
};

// The delete-all hook: called with false before and true after a managed call deletes every preference.
using PrefsDeleteAllHook = void (*)(void* userData, bool after);

class ConnectPlatformService
{
public:
    static constexpr const char* kServiceName = "ConnectPlatformService";
    static constexpr bool kMayBeAbsent = true;

    virtual ~ConnectPlatformService() = default;

    virtual core::string GetPrefString(const core::string& /*key*/, const core::string& defaultValue)
    {
        return defaultValue;
    }
    virtual void SetPrefString(const core::string& /*key*/, const core::string& /*value*/) {}
    // Writes the preferences to storage.
    virtual void SyncPrefs() {}
    virtual void RegisterDeleteAllHook(PrefsDeleteAllHook /*hook*/, void* /*userData*/) {}
    virtual void UnregisterDeleteAllHook(PrefsDeleteAllHook /*hook*/, void* /*userData*/) {}
    virtual ConnectDeviceFacts GetDeviceFacts() { return ConnectDeviceFacts(); }
    // The advertising identifier and whether tracking is enabled; false, with the reason when known, when unavailable.
    virtual bool GetAdvertisingId(core::string& /*identifier*/, bool& /*trackingEnabled*/, core::string& error)
    {
        error = "The advertising identifier is not available on this platform.";
        return false;
    }
};

// Unsigned numbers kept in the preferences as decimal text ("%llu"); text that holds no number reads as 0.
uint64_t GetPrefUInt64(const core::string& key, uint64_t defaultValue);
void SetPrefUInt64(const core::string& key, uint64_t value);
}
