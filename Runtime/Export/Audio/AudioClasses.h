/*
 * Builds the constant tables through which the runtime learns the fields and methods of two sealed
 * public classes, AudioSource and AudioLowPassFilter. FENRA_AUDIO_CLASSES ties these tables to the
 * class entries, so a member is registered here only if its table lists it. Both classes name
 * Behaviour as their parent.
 */
#pragma once

// Registration tables of the audio source and low-pass filter, listed by the core module
// (the clip, the listener and the extensions belong to the audio module, AudioSettings.cpp).

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Audio/AudioExtensions.h"
#include "Runtime/Export/Audio/AudioSource.h"

namespace FenraEngine::audio_tables
{
// Both extension references are registered with assembly visibility, unlike the public classes
// that hold them.
inline const orrery::FieldDefinition kAudioSourceFields[] = {
    ORRERY_FIELD(AudioSource, spatializerExtension, orrery::kFieldAssembly),
    ORRERY_FIELD(AudioSource, ambisonicExtension, orrery::kFieldAssembly)};
// Play, PlayOneShot and PlayClipAtPoint are overloaded, so the bare member name would be
// ambiguous; the cast picks the one signature that is registered, for example Play with a
// uint64_t. PlayClipAtPoint is static, hence its plain function pointer type.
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
    ORRERY_METHOD(AudioSource, GetOutputData),   ORRERY_METHOD(AudioSource, AddSpatializerExtension),
    ORRERY_METHOD(AudioSource, AddAmbisonicExtension), ORRERY_METHOD(AudioSource, GetNumExtensionProperties),
    ORRERY_METHOD(AudioSource, ReadExtensionName), ORRERY_METHOD(AudioSource, ReadExtensionPropertyName),
    ORRERY_METHOD(AudioSource, ReadExtensionPropertyValue), ORRERY_METHOD(AudioSource, ClearExtensionProperties)};
inline constexpr orrery::MethodDefinition kLowPassFilterMethods[] = {
    ORRERY_METHOD(AudioLowPassFilter, get_cutoffFrequency), ORRERY_METHOD(AudioLowPassFilter, set_cutoffFrequency)};
}

// Expands to two brace initialisers joined by a comma, with none after the last, so the list using
// it adds its own separator. The names are relative to FenraEngine and must be visible where the
// macro is expanded. The filter entry sets no field table.
#define FENRA_AUDIO_CLASSES                                                                                            \
    {.namespaceName = "FenraEngine", .name = "AudioSource", ORRERY_CLASS(AudioSource),                                \
     .parent = &orrery::ClassOf<Behaviour>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,               \
     .fields = audio_tables::kAudioSourceFields, .methods = audio_tables::kAudioSourceMethods},                        \
    {.namespaceName = "FenraEngine", .name = "AudioLowPassFilter", ORRERY_CLASS(AudioLowPassFilter),                  \
     .parent = &orrery::ClassOf<Behaviour>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,               \
     .methods = audio_tables::kLowPassFilterMethods}
