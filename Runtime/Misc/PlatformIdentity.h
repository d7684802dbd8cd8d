#pragma once

// Player-wide answers about the platform: its identity in the engine's
// platform enumeration, its operating-system family, the codes of the system
// languages, two device capabilities and the frame rate the game asks for.

#include "Runtime/Core/Containers/String.h"

// This platform's entry in the runtime platform enumeration.
inline constexpr int kRuntimePlatform = 8;
inline constexpr int kOperatingSystemFamily = 0;
// The system-language value of a language the platform does not recognise.
inline constexpr int kSystemLanguageUnknown = 42;

// kRuntimePlatform until the platform reports another number (SetRuntimePlatform): one without an on-screen
// keyboard, say, whose input fields then edit in place.
int GetRuntimePlatform();
void SetRuntimePlatform(int platform);
int GetOperatingSystemFamily();

// The code of a system-language value (0 "af" ... 41 "zh-hant"); empty for
// any other value.
core::string SystemLanguageToCode(int language);

// The platform layer's system-language value, installed at its start
// (null: none). Without one the language is kSystemLanguageUnknown.
using SystemLanguageQuery = int (*)();
void SetSystemLanguageQuery(SystemLanguageQuery query);
int QuerySystemLanguage();

// Device capabilities that the services client reports as sensor flags.
bool SupportsCapabilityA();
bool SupportsCapabilityB();

// The platform's display-link controller, told of every new target frame rate.
using FrameRateChangedCallback = void (*)(int framesPerSecond);
// Installs the callback (null: none) and returns the previous one.
FrameRateChangedCallback SetFrameRateChangedCallback(FrameRateChangedCallback callback);

// Stores the target and tells the platform; a target below 1 lets the
// platform run at its own rate of 30 frames per second.
void SetTargetFrameRate(int framesPerSecond);
// -1 until a target is set.
int GetTargetFrameRate();
// Back to -1 without telling the platform: the player's shutdown forgets its scripts' target, so that a player
// started again in the process runs at the platform's rate until its own scripts set one.
void ForgetTargetFrameRate();

// The rate the platform drives frames at while there is no target.
inline constexpr int kPlatformDefaultFrameRate = 30;
// The rate the platform drives frames at for a target frame rate.
inline constexpr int PlatformFrameRateForTarget(int framesPerSecond)
{
    return framesPerSecond < 1 ? kPlatformDefaultFrameRate : framesPerSecond;
}
