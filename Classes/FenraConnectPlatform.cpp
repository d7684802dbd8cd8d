/*
 * Serves the engine services' platform queries from the player's preferences, device information
 * and system helpers. One static object does this and keeps no state of its own, so its answers
 * are gathered anew on every call. It is reachable through the service registry once the install
 * function has run.
 */
#include "Classes/FenraConnectPlatform.h"

#include <cctype>
#include <cstring>

#include "PlatformDependent/iPhonePlayer/DeviceInfo.h"
#include "PlatformDependent/iPhonePlayer/MotionSensors.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "PlatformDependent/iPhonePlayer/SystemInfo.h"
#include "Runtime/FenraConnect/ConnectPlatformService.h"
#include "artifacts/generated/common/runtime/ApplicationBindings.h"

namespace
{
using namespace FenraEngine::Connect;

// The two-letter code, or "zh-hans" / "zh-hant"; empty for anything else.
core::string LanguageCode()
{
    // The casts to uint8_t matter because the character functions are undefined for negative
    // values. A null code, one shorter than two characters or one that does not start with two
    // letters gives the empty string.
    const char* code = GetSystemLanguageCode();
    if (code == nullptr || std::strlen(code) < 2 || !std::isalpha(uint8_t(code[0])) || !std::isalpha(uint8_t(code[1])))
        return core::string();
    core::string lower;
    for (const char* c = code; *c != '\0'; ++c)
        lower += char(std::tolower(uint8_t(*c)));
    // Lower case first makes the match independent of the code's spelling: "zh-Hans-CN" gives
    // "zh-hans", "zh-TW" gives "zh" and "pt-BR" gives "pt".
    if (std::strncmp(lower.c_str(), "zh-hans", 7) == 0 || std::strncmp(lower.c_str(), "zh-hant", 7) == 0)
        return lower.substr(0, 7);
    return lower.substr(0, 2);
}

class ConnectPlatform final : public ConnectPlatformService
{
public:
    core::string GetPrefString(const core::string& key, const core::string& defaultValue) override
    {
        return PlayerPrefs::GetString(key, defaultValue);
    }

    void SetPrefString(const core::string& key, const core::string& value) override
    {
        PlayerPrefs::SetString(key, value);
    }

    void SyncPrefs() override { PlayerPrefsSync(); }

    void RegisterDeleteAllHook(PrefsDeleteAllHook hook, void* userData) override
    {
        GetPlayerPrefsDeleteAllCallbacks().Register(nullptr, hook, userData);
    }

    void UnregisterDeleteAllHook(PrefsDeleteAllHook hook, void* userData) override
    {
        // The hook is found by the pair of function and user data, so both must be the ones given
        // at registration.
        GetPlayerPrefsDeleteAllCallbacks().Unregister(hook, userData);
    }

    ConnectDeviceFacts GetDeviceFacts() override;
    bool GetAdvertisingId(core::string& identifier, bool& trackingEnabled, core::string& error) override;
};

ConnectPlatform s_ConnectPlatform;

ConnectDeviceFacts ConnectPlatform::GetDeviceFacts()
{
    ConnectDeviceFacts facts;
    facts.operatingSystem = GetOperatingSystemString();
    facts.applicationVersion = GetApplicationVersion();
    facts.bundleIdentifier = GetBundleIdentifier();
    facts.model = GetHardwareModel();
    facts.deviceName = QueryDeviceName();
    facts.processorType = GetProcessorTypeName();
    facts.deviceUniqueIdentifier = GetDeviceUniqueIdentifier();
    facts.languageCode = LanguageCode();
    facts.processorCount = uint32_t(QueryProcessorCount());
    facts.physicalMemory = uint32_t(QueryPhysicalMemorySize());
    facts.arPluginLoaded = IsARKitLoaded();
    facts.gyroscope = QueryGyroAvailable();
    facts.compass = IsHeadingAvailable();
    facts.multipleTouch = true;
    facts.installKind = GetInstallMode();
    return facts;
}

// Both outputs are overwritten even when the result is false, so the caller has to go by the
// return value. The error text is left as it came in.
bool ConnectPlatform::GetAdvertisingId(core::string& identifier, bool& trackingEnabled, core::string&)
{
    AdvertisingIdentifierRecord record;
    const bool ok = GetAdvertisingIdentifier(record);
    identifier = record.identifier;
    trackingEnabled = record.trackingEnabled;
    return ok;
}
}

void InstallFenraConnectPlatformService()
{
    ServiceRegistry::Install<ConnectPlatformService>(s_ConnectPlatform);
}
