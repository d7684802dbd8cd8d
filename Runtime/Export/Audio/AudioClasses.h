#pragma once

// Registration tables of the audio components and clips, listed by the core module.

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Audio/AudioSource.h"

namespace FenraEngine::audio_tables
{
inline constexpr orrery::MethodDefinition kAudioClipMethods[] = {ORRERY_METHOD(AudioClip, get_length),
                                                                 ORRERY_METHOD(AudioClip, get_ambisonic)};
inline constexpr orrery::MethodDefinition kAudioSourceMethods[] = {
    ORRERY_METHOD(AudioSource, get_isPlaying),   ORRERY_METHOD_NAMED("Play", static_cast<void (AudioSource::*)(uint64_t)>(&AudioSource::Play)),
    ORRERY_METHOD(AudioSource, Stop),            ORRERY_METHOD(AudioSource, Pause),
    ORRERY_METHOD(AudioSource, UnPause),         ORRERY_METHOD(AudioSource, get_volume),
    ORRERY_METHOD(AudioSource, set_volume),      ORRERY_METHOD(AudioSource, get_pitch),
    ORRERY_METHOD(AudioSource, set_pitch),       ORRERY_METHOD(AudioSource, get_clip),
    ORRERY_METHOD(AudioSource, set_clip),        ORRERY_METHOD_NAMED("PlayOneShot", static_cast<void (AudioSource::*)(AudioClip*, float)>(&AudioSource::PlayOneShot)),
    ORRERY_METHOD(AudioSource, set_spatialBlend), ORRERY_METHOD(AudioSource, get_spatialize),
    ORRERY_METHOD(AudioSource, set_priority),    ORRERY_METHOD(AudioSource, get_time),
    ORRERY_METHOD_NAMED("PlayClipAtPoint", static_cast<void (*)(AudioClip*, Vector3, float)>(&AudioSource::PlayClipAtPoint)),
    ORRERY_METHOD(AudioSource, GetOutputData)};
inline constexpr orrery::MethodDefinition kLowPassFilterMethods[] = {
    ORRERY_METHOD(AudioLowPassFilter, get_cutoffFrequency), ORRERY_METHOD(AudioLowPassFilter, set_cutoffFrequency)};
}

#define FENRA_AUDIO_CLASSES                                                                                            \
    {.namespaceName = "FenraEngine", .name = "AudioClip", ORRERY_CLASS(AudioClip), .parent = &orrery::ClassOf<Object>, \
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .methods = audio_tables::kAudioClipMethods},         \
    {.namespaceName = "FenraEngine", .name = "AudioSource", ORRERY_CLASS(AudioSource),                                \
     .parent = &orrery::ClassOf<Behaviour>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,               \
     .methods = audio_tables::kAudioSourceMethods},                                                                    \
    {.namespaceName = "FenraEngine", .name = "AudioLowPassFilter", ORRERY_CLASS(AudioLowPassFilter),                  \
     .parent = &orrery::ClassOf<Behaviour>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,               \
     .methods = audio_tables::kLowPassFilterMethods}
