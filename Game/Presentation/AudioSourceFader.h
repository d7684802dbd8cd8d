#pragma once

// Sounds played by the engine's own audio sources. AudioSourceFader
// cross-fades groups of sources from a blend (crossfade across the groups in
// array order, intensity) that the weather hands it, scaled by the player's
// sound-effects volume and optionally by the time scale; each group fades in
// unscaled time, stopping its sources at zero and starting them when they
// become audible. LowPassByTimeScale drives a low-pass filter's cutoff from
// the time scale while a run is playing.

#include "Game/Util/ContentFields.h"
#include "Game/Util/ValueRanges.h"
#include "Runtime/Export/Audio/AudioSource.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class AudioSourceGroup : public orrery::Object
{
public:
    // A smooth approach this close to its target (-80 dB) takes the target.
    static constexpr float kLandingDistance = 0.0001f;

#define GAME_AUDIO_SOURCE_GROUP_FIELDS(FIELD)                                     \
    FIELD(float, baseVolume, 0.0f)                                                \
    FIELD(bool, setPitch, false)                                                  \
    FIELD(RandomizedFloat, pitchByIntensity, (RandomizedFloat(true, 0.7f, 1.2f))) \
    FIELD(bool, scaleByIntensity, false)                                          \
    FIELD(bool, smooth, false)                                                    \
    /* Per unscaled second. */                                                    \
    FIELD(float, fadeSpeed, 0.0f)                                                 \
    FIELD(float, currentVolume, 0.0f)                                             \
    FIELD(float, pitch, 1.0f)                                                     \
    FIELD(float, targetVolume, 1.0f)                                              \
    FIELD(orrery::ArrayOf<FenraEngine::AudioSource*>*, sources, nullptr)
    GAME_CONTENT_FIELDS(AudioSourceGroup, GAME_AUDIO_SOURCE_GROUP_FIELDS)

    void Construct();
    // Moves the current volume toward the target and drives the sources.
    void Apply();
    // Silences the group: playing sources stop at volume 0, the others are left alone.
    void StopAll();
};

class AudioSourceFader : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_AUDIO_SOURCE_FADER_FIELDS(FIELD)                    \
    FIELD(bool, drivenExternally, true)                          \
    FIELD(float, crossfade, 0.0f)                                \
    FIELD(float, intensity, 0.0f)                                \
    FIELD(bool, active, false)                                   \
    FIELD(bool, pitchFollowsTimeScale, false)                    \
    FIELD(bool, volumeFollowsTimeScale, false)                   \
    /* Volume factor over time scale 0..1. */                    \
    FIELD(MinMaxRange, timeScaleVolume, MinMaxRange(0.0f, 1.0f)) \
    FIELD(orrery::ArrayOf<AudioSourceGroup*>*, groups, nullptr)
    GAME_CONTENT_FIELDS(AudioSourceFader, GAME_AUDIO_SOURCE_FADER_FIELDS)

    void Construct();
    // Stores the blend clamped to 0..1 and recomputes every group.
    void SetBlend(float crossfade, float intensity);
    // Re-applies the stored blend unless something else drives it.
    void Update();
    void StopAll();
};

class LowPassByTimeScale : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_LOW_PASS_BY_TIME_SCALE_FIELDS(FIELD)            \
    /* Cutoff in hertz at time scale 0 and 1. */             \
    FIELD(MinMaxRange, cutoffRange, {})                      \
    FIELD(FenraEngine::AudioLowPassFilter*, filter, nullptr)
    GAME_CONTENT_FIELDS(LowPassByTimeScale, GAME_LOW_PASS_BY_TIME_SCALE_FIELDS)
    void Construct() { SetContentDefaults(); }

    // Filtered while a run plays (state 5) at a time scale up to 0.98.
    static bool IsFiltering(float timeScale, int32_t gameState);
    void Update();
};
}
