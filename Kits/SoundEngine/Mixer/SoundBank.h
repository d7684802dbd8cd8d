#pragma once

// A sound bank: the project's own JSON, its sounds' files (16-bit WAVE or
// Ogg Vorbis) beside it.
//
//     {"sounds": {"Wind": {"file": "wind.wav", "loop": 1}, "Bell": {"file": "bell.wav"}},
//      "parameters": {"Speed": 0.5},
//      "events": {
//        "Play_Wind": [{"action": "play", "sound": "Wind", "volume": 0.8, "fade": 0.5,
//                       "curves": [{"parameter": "Speed", "property": "volume", "points": [[0, 0.2], [1, 1]]}]}],
//        "Play_Step": [{"action": "play", "switch": "Surface", "sounds": {"Sand": "Wind"}, "default": "Bell"}],
//        "Play_Music": [{"action": "play", "state": "GameState", "sounds": {"Menu": "Bell"}}],
//        "Stop_Wind": [{"action": "stop", "event": "Play_Wind", "fade": 0.2}],
//        "Duck_Wind": [{"action": "setVolume", "event": "Play_Wind", "volume": 0.5},
//                      {"action": "fade", "event": "Play_Wind", "volume": 1, "time": 2, "scope": "global"}]}}
//
// Every action has an "action"; every other key is optional:
// - "play" starts a sound: "sound" names one; or "switch" (a switch group of
//   the object posted on) or "state" (a global state group) picks one of
//   "sounds" by the group's value, else "default" (none: nothing plays).
//   "volume" (linear gain, default 1), "fade" (seconds of fade-in), "curves"
//   (parameter curves onto the sound's "volume" or "pitch", each a factor:
//   piecewise linear between points of rising x, held beyond the ends; a
//   "pan" curve, at most one, places the sound from 0, the left, to 1, the
//   right, where a volume or pitch curve scales).
// - "stop" ends the sounds that "event" started, with a fade-out of "fade" seconds.
// - "setVolume" sets their event volume at once, "fade" moves it over "time" seconds.
// "scope": "object" (the default: the sounds on the object posted on) or
// "global" (on every object). A curve's parameter is one that "parameters"
// declares; while no object or global value sets it, it takes that default.
// "stateParameters" lets a state group set a declared parameter globally:
//     "stateParameters": {"InAir": {"state": "Rider", "values": {"Airborne": 1},
//                                   "default": 0, "glide": 0.5}}
// (the value of the state set, else "default", reached over "glide" seconds).
// Sound files are relative names inside the bank's folder. Any other key, a
// key twice in one object, nesting past kJsonMaximumDepth, an undeclared
// parameter, a missing sound or a value of the wrong kind refuses the bank,
// naming the line.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Kits/SoundEngine/Mixer/WaveFile.h"

namespace SoundMixer
{
struct Sound
{
    std::string name;
    std::string file;
    bool loop = false;
    SoundData data;
};

enum class CurveProperty
{
    Volume,
    Pitch,
    // Where the sound is heard, from 0 (left) through 0.5 (the middle) to 1 (right).
    Pan
};

struct ParameterCurve
{
    std::string parameter;
    // The parameter's name id (SoundSystem's name table), set as the bank is loaded.
    uint32_t parameterId = 0;
    float defaultValue = 0.0f;
    CurveProperty property = CurveProperty::Volume;
    std::vector<std::pair<float, float>> points;

    float Evaluate(float x) const;
};

enum class ChoiceKind
{
    Fixed,
    Switch,
    State
};

struct PlayAction
{
    ChoiceKind choice = ChoiceKind::Fixed;
    std::string group;
    std::vector<std::pair<std::string, std::shared_ptr<const Sound>>> choices;
    // The fixed sound, or the choice when the group's value is none of the choices.
    std::shared_ptr<const Sound> sound;
    float volume = 1.0f;
    float fadeIn = 0.0f;
    std::vector<ParameterCurve> curves;

    // The sound for the group's value (null: nothing plays).
    const std::shared_ptr<const Sound>* Choose(const std::string* groupValue) const;
};

enum class ActionKind
{
    Play,
    Stop,
    SetVolume,
    Fade
};

struct EventAction
{
    ActionKind kind = ActionKind::Play;
    std::shared_ptr<PlayAction> play;
    std::string targetEvent;
    float volume = 1.0f;
    float time = 0.0f;
    bool global = false;
};

struct SoundEvent
{
    std::string name;
    std::vector<EventAction> actions;
};

// A parameter that a state group's global state sets: the value of the
// state, else `otherValue`, reached over `glide` seconds.
struct StateParameter
{
    std::string parameter;
    std::string group;
    std::unordered_map<std::string, float> values;
    float otherValue = 0.0f;
    float glide = 0.0f;

    float ValueOf(const std::string& state) const;
};

struct SoundBank
{
    std::string name;
    std::unordered_map<std::string, std::shared_ptr<Sound>> sounds;
    std::vector<StateParameter> stateParameters;
    std::unordered_map<std::string, SoundEvent> events;
};

// Parses the bank's JSON. The sounds' files are named, not read: each entry
// of `bank.sounds` has its `file` and no data yet.
bool ParseSoundBank(const std::string& json, SoundBank& bank, std::string& error);
// A bank file and its sounds' files, read from the bank's folder. A sound
// whose file cannot be read or is not such a WAVE stays in the bank without
// samples (it plays nothing) and is named in `refusedSounds`; only a refused
// bank file answers false.
bool LoadSoundBankFile(const std::string& path, SoundBank& bank, std::string& error,
                       std::vector<std::string>& refusedSounds);
// A sound file's samples: an Ogg Vorbis stream's (OggVorbisFile.h), else a WAVE's (WaveFile.h).
bool ReadSoundData(const uint8_t* bytes, size_t size, SoundData& sound, std::string& error);
// A whole file's bytes; false when it cannot be read.
bool ReadSoundFile(const std::string& path, std::string& bytes);
// Whether a sound's file name stays inside the bank's folder (relative, no "..").
bool IsSafeSoundFileName(const std::string& file);
}
