/*
 * Answers questions about the device and the application, mostly by passing on what the host
 * reports. The derived answers run in a chain: the model text becomes a generation number, and
 * density and stylus support are then decided from that number alone. The rule functions take
 * their input as arguments and keep no state, so they can be asked about any model, generation or
 * profile, while the Query and Get functions feed them the host's values. Some answers are kept in
 * function-local statics, and two file-level flags hold the platform features.
 */
#include "PlatformDependent/iPhonePlayer/DeviceInfo.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "Platform/Host/ApplicationIdentity.h"
#include "Platform/Host/BundleInfo.h"
#include "Platform/Host/HostFacts.h"
#include "Platform/Host/ProcessInfo.h"

namespace
{
bool HasPrefix(const char* text, const char* prefix)
{
    // Compares only the prefix's length; a text shorter than the prefix differs at its terminator
    // and fails.
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The number after the prefix.
int NumberAfter(const char* text, const char* prefix)
{
    // The text must already have matched the prefix, or the offset could pass its end. Parsing
    // stops at the first non-digit, and no digits give 0.
    return std::atoi(text + std::strlen(prefix));
}

// Looks the model up from exact names, prefix tables and variant numbers. 0 means no rule matched,
// which sends DeviceGenerationForModel on to its family fallback, so no rule may use 0 as a
// generation.
uint32_t KnownGeneration(const char* model)
{
    struct PrefixRule
    {
        const char* prefix;
        uint32_t generation;
    };
    if (std::strcmp(model, "iPhone2,1") == 0)
        return 3;
    // The comma closes the major number: "iPhone3," matches "iPhone3,1" but not "iPhone30,1".
    static const PrefixRule kPhoneRules[] = {
        {"iPhone3,", 8}, {"iPhone4,", 11},
    };
    for (const PrefixRule& rule : kPhoneRules)
    {
        if (HasPrefix(model, rule.prefix))
            return rule.generation;
    }
    // One major number covers two generations, split by the variant: "iPhone5,2" gives 13 and
    // "iPhone5,3" gives 17.
    if (HasPrefix(model, "iPhone5,"))
        return NumberAfter(model, "iPhone5,") > 2 ? 17 : 13;
    static const PrefixRule kLaterPhoneRules[] = {
        {"iPhone6,", 18}, {"iPhone7,2", 21}, {"iPhone7,1", 22}, {"iPhone8,1", 25}, {"iPhone8,2", 26},
        {"iPhone8,4", 29}, {"iPhone9,1", 31}, {"iPhone9,3", 31}, {"iPhone9,2", 32}, {"iPhone9,4", 32},
        {"iPhone10,1", 37}, {"iPhone10,4", 37}, {"iPhone10,2", 38}, {"iPhone10,5", 38}, {"iPhone10,3", 39},
        {"iPhone10,6", 39},
    };
    for (const PrefixRule& rule : kLaterPhoneRules)
    {
        if (HasPrefix(model, rule.prefix))
            return rule.generation;
    }
    if (std::strcmp(model, "iPod4,1") == 0)
        return 9;
    static const PrefixRule kPodRules[] = {{"iPod5,", 14}, {"iPod7,", 33}};
    for (const PrefixRule& rule : kPodRules)
    {
        if (HasPrefix(model, rule.prefix))
            return rule.generation;
    }
    if (HasPrefix(model, "iPad2,"))
        return NumberAfter(model, "iPad2,") > 4 ? 15 : 10;
    if (HasPrefix(model, "iPad3,"))
        return NumberAfter(model, "iPad3,") > 3 ? 16 : 12;
    if (HasPrefix(model, "iPad4,"))
    {
        const int n = NumberAfter(model, "iPad4,");
        // Tested from the highest bound down, so each range needs only its lower limit: variant 7
        // gives 23, 4 gives 20 and 3 gives 19.
        return n >= 7 ? 23 : n >= 4 ? 20 : 19;
    }
    if (HasPrefix(model, "iPad5,"))
    {
        const int n = NumberAfter(model, "iPad5,");
        if (n == 1 || n == 2)
            return 28;
        // A variant below 1, such as the 0 of a text without digits, matches neither range and
        // falls through to the final 0.
        if (n >= 3)
            return 24;
    }
    if (HasPrefix(model, "iPad6,"))
    {
        switch (NumberAfter(model, "iPad6,"))
        {
            case 7: case 8: return 27;
            case 3: case 4: return 30;
            case 11: case 12: return 34;
            // An unlisted variant is not an error: "iPad6,1" leaves the switch, reaches the final
            // 0 and becomes 10002 in the caller.
            default: break;
        }
    }
    if (HasPrefix(model, "iPad7,"))
    {
        switch (NumberAfter(model, "iPad7,"))
        {
            case 1: case 2: return 35;
            case 3: case 4: return 36;
            default: break;
        }
    }
    return 0;
}

bool s_MotionSensorFeature = false;
bool s_PreciseStylusFeature = false;
}

// Tries the exact rules first and the family name second, because every listed model also begins
// with a family name. An unlisted "iPod6,1" gives 10003; a null model or another family gives 0.
uint32_t DeviceGenerationForModel(const char* model)
{
    if (model == nullptr)
        return 0;
    if (const uint32_t generation = KnownGeneration(model))
        return generation;
    if (HasPrefix(model, "iPhone"))
        return 10001;
    if (HasPrefix(model, "iPad"))
        return 10002;
    if (HasPrefix(model, "iPod"))
        return 10003;
    return 0;
}

// The switch names the exceptions and must run before the range test, which would otherwise claim
// them: 10 lies within 8 to 38 but is 132, not 326. The family fallbacks lie outside the range, so
// they need cases of their own.
float DeviceDPIForGeneration(uint32_t generation)
{
    switch (generation)
    {
        case 3: case 15: return 163.0f;
        case 10: return 132.0f;
        case 12: case 16: case 19: case 24: case 27: case 30: case 34: case 35: case 36: case 10002: return 264.0f;
        case 22: case 26: case 32: case 38: return 401.0f;
        case 39: return 458.0f;
        case 10001: case 10003: return 326.0f;
        default: break;
    }
    // Generations without a case share one density: 13 gives 326, while 40 gives 0. A new
    // generation above 38 needs a case or a wider range.
    return generation >= 8 && generation <= 38 ? 326.0f : 0.0f;
}

// Lists generations one by one, so an unrecognized tablet (10002) answers false until its model
// has a table row.
bool IsStylusCapableGeneration(uint32_t generation)
{
    return generation == 27 || generation == 30 || generation == 35 || generation == 36;
}

InstallMode InstallModeForProfile(const ProvisioningProfileFacts* profile)
{
    if (profile == nullptr)
        return kInstallModeStore;
    // Tested first, so a profile for all devices is enterprise even if it also lists devices.
    if (profile->provisionsAllDevices)
        return kInstallModeEnterprise;
    // Developer needs both entitlement facts; getTaskAllow without hasEntitlements still counts as
    // ad hoc.
    if (profile->hasProvisionedDevices)
        return profile->hasEntitlements && profile->getTaskAllow ? kInstallModeDeveloper : kInstallModeAdHoc;
    return kInstallModeStore;
}

const char* GetHardwareModel()
{
    return PlatformHost::GetHostDeviceModel();
}

const char* QuerySystemName()
{
    return PlatformHost::kHostSystemName;
}

const char* QuerySystemVersion()
{
    return PlatformHost::GetHostSystemVersion();
}

const char* QueryDeviceName()
{
    // Zero-initialized, so an empty name means not yet known. The length passed leaves out the
    // last byte, which stays zero and ends a truncated name.
    static char name[256];
    // A failure clears the buffer again, so this call returns null and the next one asks the host
    // anew.
    if (name[0] == '\0' && gethostname(name, sizeof(name) - 1) != 0)
        name[0] = '\0';
    return name[0] != '\0' ? name : nullptr;
}

const char* QueryVendorIdentifier()
{
    return PlatformHost::GetHostMachineIdentifier();
}

const char* GetDeviceUniqueIdentifier()
{
    return QueryVendorIdentifier();
}

const char* QueryAdvertisingIdentifier()
{
    return PlatformHost::GetAdvertisingIdentifierText();
}

bool IsAdvertisingTrackingEnabled()
{
    return PlatformHost::GetAdvertisingTrackingEnabled();
}

int QueryProcessorCount()
{
    return PlatformHost::GetProcessorCount();
}

const char* GetSystemLanguageCode()
{
    return PlatformHost::GetHostLanguageCode();
}

uint32_t QueryDeviceGeneration()
{
    // Kept for the model it was computed for: a stand-in model may replace the host's.
    static std::string model;
    // The starting 0 agrees with the empty starting model, for which DeviceGenerationForModel also
    // gives 0.
    static uint32_t generation = 0;
    if (model != GetHardwareModel())
    {
        model = GetHardwareModel();
        generation = DeviceGenerationForModel(model.c_str());
    }
    return generation;
}

float GetDeviceDPI()
{
    // Negative marks a density not computed yet; 0 cannot, as it is the real answer for an unknown
    // generation.
    static float dpi = -1.0f;
    if (dpi < 0.0f)
        dpi = DeviceDPIForGeneration(QueryDeviceGeneration());
    return dpi;
}

bool IsStylusCapableTablet()
{
    return IsStylusCapableGeneration(QueryDeviceGeneration());
}

bool IsWideColorDisplay()
{
    return false;
}

core::string GetExecutablePath()
{
    const std::string path = PlatformHost::GetExecutablePath();
    return core::string(path.c_str(), path.size());
}

dynamic_array<core::string> GetLoadedImageNames()
{
    dynamic_array<core::string> names(kMemDefault);
    for (const std::string& path : PlatformHost::GetLoadedImagePaths())
        names.push_back(core::string(path.c_str(), path.size()));
    return names;
}

core::string GetBundleIdentifier()
{
    return core::string(PlatformHost::GetBundleIdentifierText());
}

core::string GetApplicationVersion()
{
    const char* version = PlatformHost::GetBundleInfoValue("CFBundleShortVersionString");
    // Only a missing short version falls back to the build version; one that is present but empty
    // is returned as it is.
    if (version == nullptr)
        version = PlatformHost::GetBundleInfoValue("CFBundleVersion");
    return core::string(version != nullptr ? version : "");
}

InstallMode GetInstallMode()
{
    // The host installs no provisioning profile.
    static const InstallMode mode = InstallModeForProfile(nullptr);
    return mode;
}

core::string GetInstallerName()
{
    return core::string(GetInstallMode() == kInstallModeStore ? "Apple Store" : "");
}

void SetPlatformFeatureFlags(bool enabled)
{
    // Both features take the same value; there is no setter for one alone.
    s_MotionSensorFeature = enabled;
    s_PreciseStylusFeature = enabled;
}

bool HasMotionSensorFeature()
{
    return s_MotionSensorFeature;
}

bool HasPreciseStylusFeature()
{
    return s_PreciseStylusFeature;
}
