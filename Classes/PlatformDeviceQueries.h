#pragma once

// The platform layer's clock and device queries as the engine core asks for
// them: thin forwarders to the device information, the folders, the bundle
// information and the motion sensors.

#include <cstdint>

#include "Runtime/Core/Containers/String.h"

// Seconds of the host's monotonic clock (never jumps when the time is set);
// any thread may read it.
double GetTimeSinceBoot();
// Seconds since the engine's start: the first reading fixes the start and answers 0.
double GetTimeSinceStartup();
// The next GetTimeSinceStartup fixes the start anew.
void ResetTimeSinceStartup();

int GetProcessorCount();
const char* GetDeviceModel();
const char* GetVendorIdentifier();
const char* GetDeviceName();
const char* GetSystemName();
const char* GetSystemVersion();
core::string GetDocumentsPath();
core::string GetCachesPath();
// The language-dependent list of system font names, null-terminated.
const char* const* GetSystemFontNames();

// File flag bits of the local file system's flag setter: bits 0 and 3 both
// stand for "not backed up".
enum PlatformFileFlags : uint32_t
{
    kFileFlagDontBackup = 1u << 0,
    kFileFlagDontBackupDirectory = 1u << 3,
};
// Sets or removes the do-not-back-up mark when the mask names it; true when
// there was nothing to change.
bool PlatformSetFileFlags(const char* path, uint32_t mask, uint32_t values);

// The bundle information "UILaunchStoryboardName", read once; null when missing.
const char* GetLaunchStoryboardName();
// The device model begins with "iPhone" (read once).
bool IsIPhone();
bool IsGyroAvailable();
int GetMainGyroIndex();
// No relative mouse on this platform: both outputs 0, answers 0.
int GetRelativeMousePosition(float x, float y, float* relativeX, float* relativeY);

// The application's idle timer: the screen may sleep while it is not disabled.
bool GetScreenSleepAllowed();
void SetScreenSleepAllowed(bool allowed);
