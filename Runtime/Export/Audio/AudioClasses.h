#pragma once

// Registration tables of the audio components, listed by the core module.

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Audio/AudioSource.h"

namespace FenraEngine::audio_tables
{
inline constexpr orrery::MethodDefinition kAudioSourceMethods[] = {
    ORRERY_METHOD(AudioSource, get_isPlaying), ORRERY_METHOD(AudioSource, Play),
    ORRERY_METHOD(AudioSource, Stop),          ORRERY_METHOD(AudioSource, get_volume),
    ORRERY_METHOD(AudioSource, set_volume),    ORRERY_METHOD(AudioSource, get_pitch),
    ORRERY_METHOD(AudioSource, set_pitch)};
inline constexpr orrery::MethodDefinition kLowPassFilterMethods[] = {
    ORRERY_METHOD(AudioLowPassFilter, get_cutoffFrequency), ORRERY_METHOD(AudioLowPassFilter, set_cutoffFrequency)};
}

#define FENRA_AUDIO_CLASSES                                                                                            \
    {.namespaceName = "FenraEngine", .name = "AudioSource", ORRERY_CLASS(AudioSource),                                \
     .parent = &orrery::ClassOf<Behaviour>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,               \
     .methods = audio_tables::kAudioSourceMethods},                                                                    \
    {.namespaceName = "FenraEngine", .name = "AudioLowPassFilter", ORRERY_CLASS(AudioLowPassFilter),                  \
     .parent = &orrery::ClassOf<Behaviour>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,               \
     .methods = audio_tables::kLowPassFilterMethods}
