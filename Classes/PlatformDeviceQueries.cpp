/*
 * Answers the engine's questions about time, device, folders and screen sleep, mostly by passing
 * the call straight to the host or device layer. The exceptions keep state: the start time is an
 * atomic that the first reading sets, and the storyboard name and the iPhone test are function
 * statics computed on first use. Those statics last for the process, while the start time can be
 * cleared and taken again.
 */
#include "Classes/PlatformDeviceQueries.h"

#include <atomic>

#include "Platform/Host/ApplicationLoop.h"
#include "Platform/Host/BundleInfo.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/PlatformFolders.h"
#include "PlatformDependent/iPhonePlayer/DeviceInfo.h"
#include "PlatformDependent/iPhonePlayer/MotionSensors.h"
#include "PlatformDependent/iPhonePlayer/SystemFonts.h"
#include "PlatformDependent/iPhonePlayer/SystemInfo.h"

namespace
{
// Readings are never negative, so -1 marks the start as not taken.
constexpr double kStartNotTaken = -1.0;
std::atomic<double> s_StartTime{kStartNotTaken};
}

double GetTimeSinceBoot()
{
    return PlatformHost::GetTimeSinceStartup();
}

double GetTimeSinceStartup()
{
    const double now = GetTimeSinceBoot();
    double start = kStartNotTaken;
    // The exchange succeeds only while no start is stored. Otherwise it writes the stored start
    // into the local variable, which the subtraction then uses: a first reading at 12.5 answers 0,
    // one at 15.0 answers 2.5.
    if (s_StartTime.compare_exchange_strong(start, now))
        return 0.0;
    return now - start;
}

void ResetTimeSinceStartup()
{
    s_StartTime.store(kStartNotTaken);
}

int GetProcessorCount()
{
    return QueryProcessorCount();
}

const char* GetDeviceModel()
{
    return GetHardwareModel();
}

const char* GetVendorIdentifier()
{
    return QueryVendorIdentifier();
}

const char* GetDeviceName()
{
    return QueryDeviceName();
}

const char* GetSystemName()
{
    return QuerySystemName();
}

const char* GetSystemVersion()
{
    return QuerySystemVersion();
}

core::string GetDocumentsPath()
{
    return core::string(PlatformHost::GetDocumentsDirectoryPath());
}

core::string GetCachesPath()
{
    return core::string(PlatformHost::GetCachesDirectoryPath());
}

const char* const* GetSystemFontNames()
{
    return GetCJKFallbackFontNames();
}

bool PlatformSetFileFlags(const char* path, uint32_t mask, uint32_t values)
{
    const uint32_t backupBits = kFileFlagDontBackup | kFileFlagDontBackupDirectory;
    const bool valuesExclude = (values & backupBits) != 0;
    // Setting the mark needs either backup bit in the mask and in the values; removing it needs
    // the directory bit in the mask. Mask 8 with values 0 removes it, while mask 1 with values 0
    // returns true and touches nothing.
    if ((mask & backupBits) == 0 || !(valuesExclude || (mask & kFileFlagDontBackupDirectory) != 0))
        return true;
    return PlatformHost::SetExcludedFromBackup(path, valuesExclude);
}

const char* GetLaunchStoryboardName()
{
    // A copy: the bundle information may be read from another file later.
    static const char* const value = PlatformHost::GetBundleInfoValue("UILaunchStoryboardName");
    // The static string keeps the returned pointer valid for the process. After this line the raw
    // value serves only to tell a missing key from an empty one; its text is not read again.
    static const core::string name = value != nullptr ? core::string(value) : core::string();
    return value != nullptr ? name.c_str() : nullptr;
}

bool IsIPhone()
{
    static const bool isIPhone = IsIPhoneModel();
    return isIPhone;
}

bool IsGyroAvailable()
{
    return QueryGyroAvailable();
}

int GetMainGyroIndex()
{
    return 0;
}

int GetRelativeMousePosition(float, float, float* relativeX, float* relativeY)
{
    // Either output may be null when the caller wants just the other.
    if (relativeX != nullptr)
        *relativeX = 0.0f;
    if (relativeY != nullptr)
        *relativeY = 0.0f;
    return 0;
}

bool GetScreenSleepAllowed()
{
    // The sense is inverted here and in the setter: a disabled idle timer means the screen must
    // stay on.
    return !PlatformHost::IsIdleTimerDisabled();
}

void SetScreenSleepAllowed(bool allowed)
{
    PlatformHost::SetIdleTimerDisabled(!allowed);
}
