/*
 * Holds the process-wide platform answers: some are fixed constants, the others are values and
 * callbacks that the platform layer installs through the setters. The statics are
 * constant-initialised, so they can be read or set during start-up before any dynamic initialiser
 * has run.
 */
#include "Runtime/Misc/PlatformIdentity.h"

namespace
{
// Indexed by the language value, so the order is fixed: 10 gives "en" and 41 "zh-hant".
constexpr const char* kSystemLanguageCodes[kSystemLanguageUnknown] = {
    "af", "ar", "eu", "be", "bg", "ca", "zh", "cs", "da", "nl", "en", "et", "fo", "fi",
    "fr", "de", "el", "he", "hu", "is", "id", "it", "ja", "ko", "lv", "lt", "no", "pl",
    "pt", "ro", "ru", "hr", "sk", "sl", "es", "sv", "th", "tr", "uk", "vi", "zh-hans", "zh-hant",
};

constinit int s_RuntimePlatform = kRuntimePlatform;
constinit int s_TargetFrameRate = -1;
constinit FrameRateChangedCallback s_FrameRateChanged = nullptr;
constinit SystemLanguageQuery s_SystemLanguageQuery = nullptr;
}

int GetRuntimePlatform()
{
    return s_RuntimePlatform;
}

void SetRuntimePlatform(int platform)
{
    s_RuntimePlatform = platform;
}

int GetOperatingSystemFamily()
{
    return kOperatingSystemFamily;
}

core::string SystemLanguageToCode(int language)
{
    if (language < 0 || language >= kSystemLanguageUnknown)
        return core::string();
    return core::string(kSystemLanguageCodes[language]);
}

bool SupportsCapabilityA()
{
    return true;
}

bool SupportsCapabilityB()
{
    return true;
}

void SetSystemLanguageQuery(SystemLanguageQuery query)
{
    s_SystemLanguageQuery = query;
}

int QuerySystemLanguage()
{
    return s_SystemLanguageQuery != nullptr ? s_SystemLanguageQuery() : kSystemLanguageUnknown;
}

FrameRateChangedCallback SetFrameRateChangedCallback(FrameRateChangedCallback callback)
{
    FrameRateChangedCallback previous = s_FrameRateChanged;
    // The new callback is not told the current target; it hears only of later SetTargetFrameRate
    // calls.
    s_FrameRateChanged = callback;
    return previous;
}

void SetTargetFrameRate(int framesPerSecond)
{
    // Stored unclamped and before the call, so the callback reads the new value from
    // GetTargetFrameRate. Setting the same rate again still notifies.
    s_TargetFrameRate = framesPerSecond;
    if (s_FrameRateChanged != nullptr)
        s_FrameRateChanged(framesPerSecond);
}

int GetTargetFrameRate()
{
    return s_TargetFrameRate;
}

void ForgetTargetFrameRate()
{
    s_TargetFrameRate = -1;
}
