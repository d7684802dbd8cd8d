#pragma once

// How the audio module talks to the mixer kit: every kit result is tested
// here and turned into one log line, set-up steps are checked, and the kit
// allocates memory and reads files through the engine's own services.

#include <cstdint>

#include "Platform/MixerKit/MixerKit.h"
#include "Runtime/Core/Allocator/MemoryLabels.h"

class AudioManager;

// The kit's text for a result code; "Unknown error." above 95.
const char* GetMixerErrorText(int32_t result);

// Logs "<file>(<line>) : Error executing <call> (<error text>)" for a failed
// call; the caller carries on.
void CheckFMODResult(int32_t result, const char* sourceFile, int line, const char* callText);

// The call check with the call's own text, at the caller's line.
#define FMOD_CHECKED_CALL(sourceFile, call) CheckFMODResult((call), (sourceFile), __LINE__, #call)

// True when the set-up step succeeded; otherwise keeps the error on the
// manager and logs the prefix followed by the error text.
bool CheckFMODInitStep(AudioManager& manager, int32_t result, const char* messagePrefix);

// The engine memory label for a kit memory type (its low 16 bits).
MemLabelId GetMixerMemoryLabel(uint32_t memoryType);

// The hooks handed to the kit: engine allocation and the engine file system.
const MixerKit::MemoryHooks& GetMixerMemoryHooks();
const MixerKit::FileHooks& GetMixerFileHooks();

// The output plug-in "FenraAudioRenderer": one driver of that name; its start
// remembers what it was started with, here.
const MixerKit::OutputDescription& GetAudioRendererDescription();
struct AudioRendererOutput
{
    void* outputState = nullptr;
    int rate = 0;
    int channels = 0;
};
const AudioRendererOutput& GetAudioRendererOutput();

// The names by which the call texts of the log lines know the kit's values.
inline constexpr MixerKit::TimeUnit FMOD_TIMEUNIT_PCM = MixerKit::kTimeUnitPCM;
inline constexpr MixerKit::TimeUnit FMOD_TIMEUNIT_MS = MixerKit::kTimeUnitMS;
inline constexpr uint32_t FMOD_LOOP_NORMAL = MixerKit::kModeLoopNormal;
inline constexpr uint32_t FMOD_LOOP_OFF = MixerKit::kModeLoopOff;
inline constexpr MixerKit::DelayType FMOD_DELAYTYPE_DSPCLOCK_START = MixerKit::kDelayDSPClockStart;
inline constexpr MixerKit::DelayType FMOD_DELAYTYPE_DSPCLOCK_END = MixerKit::kDelayDSPClockEnd;
inline constexpr MixerKit::DelayType FMOD_DELAYTYPE_DSPCLOCK_PAUSE = MixerKit::kDelayDSPClockPause;
