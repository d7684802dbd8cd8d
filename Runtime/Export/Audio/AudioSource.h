#pragma once

// FenraEngine.AudioSource, AudioClip and AudioLowPassFilter: the engine's
// audio components as scripts drive them. Every member but PlayOneShot's
// default volume is an internal call answered by the audio module.

#include <cstdint>

#include "Platform/Orrery/Object.h"

#include "Runtime/Export/Core/Component.h"
#include "Runtime/Export/Core/EngineObject.h"
#include "Runtime/Export/Core/Vector.h"

namespace FenraEngine
{
class AudioClip : public Object
{
public:
    // Seconds.
    float get_length();
    bool get_ambisonic();
};

class AudioSource : public Behaviour
{
public:
    bool get_isPlaying();
    // Starts now, or after delay samples at 44100 Hz (a deprecated form that says so).
    void Play(uint64_t delay);
    void Play() { Play(0); }
    void Stop();
    void Pause();
    void UnPause();
    float get_volume();
    void set_volume(float volume);
    float get_pitch();
    void set_pitch(float pitch);
    AudioClip* get_clip();
    void set_clip(AudioClip* clip);
    // Plays the clip once beside the source's own clip; a null or destroyed clip plays nothing.
    void PlayOneShot(AudioClip* clip, float volumeScale);
    void PlayOneShot(AudioClip* clip) { PlayOneShot(clip, 1.0f); }
    // Plays the clip at a point in 3D on a temporary game object, destroyed once
    // the clip has played at the current time scale (taken as at least 0.01).
    static void PlayClipAtPoint(AudioClip* clip, Vector3 position, float volume);
    static void PlayClipAtPoint(AudioClip* clip, Vector3 position) { PlayClipAtPoint(clip, position, 1.0f); }
    void set_spatialBlend(float blend);
    bool get_spatialize();
    void set_priority(int32_t priority);
    // The playback position of the source's clip, in seconds.
    float get_time();
    // Fills samples with the last samples of the clip's channel that the mix played.
    void GetOutputData(orrery::ArrayOf<float>* samples, int32_t channel);

private:
    void PlayOneShotHelper(AudioClip* clip, float volumeScale);
};

class AudioLowPassFilter : public Behaviour
{
public:
    float get_cutoffFrequency();
    void set_cutoffFrequency(float hertz);
};
}
