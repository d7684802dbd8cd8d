#pragma once

// The player's two volumes: music (the first) and sound effects (the second,
// which also scales the engine's own ambience sources). Loaded from the
// preferences on start, stored there when a slider moves, and handed to the
// sound engine as global parameters. Also posts the interface's sounds.

#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"

namespace Game
{
class AudioVolumeSettings : public Singleton<AudioVolumeSettings>
{
public:
#define GAME_AUDIO_VOLUME_SETTINGS_FIELDS(FIELD)                                            \
    FIELD(float, primaryVolume, 1.0f)                                                       \
    FIELD(float, secondaryVolume, 1.0f)                                                     \
    /* Cleared by the game controller on entering the menu and on resuming from a crash. */ \
    FIELD(bool, muted, false)                                                               \
    /* Where sounds go when no other object is given. */                                    \
    FIELD(FenraEngine::Component*, defaultEmitter, nullptr)
    GAME_CONTENT_FIELDS(AudioVolumeSettings, GAME_AUDIO_VOLUME_SETTINGS_FIELDS)
    // The last values accepted from the two sliders.
    float lastPrimarySlider;
    float lastSecondarySlider;

    void Construct();
    void Start() { Load(); }

    float get_PrimaryVolume() { return primaryVolume; }
    float get_SecondaryVolume() { return secondaryVolume; }
    // Stores and sends the volume (0..1, unscaled); the preferences are not written.
    void SetPrimaryVolume(float v);
    void SetSecondaryVolume(float v);
    // Each volume from its float preference, else its legacy integer one, else 1.
    void Load();
    // A slider's new value, stored in the preferences and applied; its last value and NaN are ignored.
    void OnPrimarySliderChanged(float v);
    void OnSecondarySliderChanged(float v);
    // Posts on the source's object, else the target, else the default emitter.
    void PlayUiSound(orrery::String* eventName, FenraEngine::GameObject* target, FenraEngine::Component* source);
    void PlaySound(orrery::String* eventName);
};
}
