#pragma once

// What the services take from the platform layer, installed at start-up (the
// services cannot include it): the player preferences as strings, their
// delete-all hook, and the device facts of the device description. While no
// calls are installed the preferences read as their defaults, writes go
// nowhere and the device facts are empty.

#include <cstdint>

#include "Runtime/Core/Containers/String.h"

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

struct ConnectPlatformCalls
{
    core::string (*getPrefString)(const core::string& key, const core::string& defaultValue) = nullptr;
    void (*setPrefString)(const core::string& key, const core::string& value) = nullptr;
    // Writes the preferences to storage.
    void (*syncPrefs)() = nullptr;
    void (*registerDeleteAllHook)(PrefsDeleteAllHook hook, void* userData) = nullptr;
    void (*unregisterDeleteAllHook)(PrefsDeleteAllHook hook, void* userData) = nullptr;
    ConnectDeviceFacts (*getDeviceFacts)() = nullptr;
    // The advertising identifier and whether tracking is enabled; false, with the reason, when unavailable.
    bool (*getAdvertisingId)(core::string& identifier, bool& trackingEnabled, core::string& error) = nullptr;
};

void SetConnectPlatformCalls(const ConnectPlatformCalls& calls);
const ConnectPlatformCalls& GetConnectPlatformCalls();

// The preferences through the installed calls.
core::string GetPrefString(const core::string& key, const core::string& defaultValue);
void SetPrefString(const core::string& key, const core::string& value);
void SyncPrefs();
// Unsigned numbers kept as decimal text ("%llu"); text that holds no number reads as 0.
uint64_t GetPrefUInt64(const core::string& key, uint64_t defaultValue);
void SetPrefUInt64(const core::string& key, uint64_t value);
ConnectDeviceFacts GetConnectDeviceFacts();
}
