#pragma once

// Fixed texts of the game's audio settings and sound components: preference
// keys, sound-engine parameter names, log formats and the test button's label.

namespace Game::audio_texts
{
// The music volume (the first), its legacy on/off preference and its global parameter.
inline constexpr const char* kMusicVolumeKey = "MusicVolume";
inline constexpr const char* kLegacyMusicKey = "Music";
inline constexpr const char* kMusicVolumeParameter = "MusicVolume";
inline constexpr const char* kMusicVolumeLog = "Music volume: {0}";
// The sound-effects volume (the second).
inline constexpr const char* kSoundVolumeKey = "SoundVolume";
inline constexpr const char* kLegacySoundKey = "Sound";
inline constexpr const char* kSoundVolumeParameter = "SoundVolume";
inline constexpr const char* kSoundVolumeLog = "Sound volume: {0}";

inline constexpr const char* kPostingEventLog = "Posting sound event {0} on {1}";
inline constexpr const char* kSettingParameterLog = "Setting sound parameter {0} to {1}";
inline constexpr const char* kTestButtonLabel = "Play sound";
}
