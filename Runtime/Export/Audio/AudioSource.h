#pragma once

// FenraEngine.AudioSource, AudioListener, AudioClip and AudioLowPassFilter:
// the engine's audio components as scripts drive them. The members are
// internal calls answered by the audio module, but for the one-shots, the
// extensions attached by type (AudioExtensions.h) and the clip's callbacks.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/Delegate.h"
#include "Platform/Orrery/Object.h"

#include "Runtime/Export/Core/Component.h"
#include "Runtime/Export/Core/EngineObject.h"
#include "Runtime/Export/Core/PropertyName.h"
#include "Runtime/Export/Core/Vector.h"

namespace FenraEngine
{
class AudioListenerExtension;
class AudioSourceExtension;

class AudioClip : public Object
{
public:
    // (data): the samples to fill.
    class PCMReaderCallback : public orrery::MulticastDelegate
    {
    public:
        void Invoke(orrery::ArrayOf<float>* data);
    };
    // (position): the sample the clip reads next.
    class PCMSetPositionCallback : public orrery::MulticastDelegate
    {
    public:
        void Invoke(int32_t position);
    };

    // Seconds.
    float get_length();
    bool get_ambisonic();
    // The audio manager's calls into a clip made by script: each passes on to its callback, when it has one.
    void InvokePCMReaderCallback_Internal(orrery::ArrayOf<float>* data);
    void InvokePCMSetPositionCallback_Internal(int32_t position);

    PCMReaderCallback* m_PCMReaderCallback;
    PCMSetPositionCallback* m_PCMSetPositionCallback;
};

class AudioListener : public Behaviour
{
public:
    // The listener's extension of that type (its own when it holds a live one); null for another type.
    AudioListenerExtension* AddExtension(orrery::ReflectionType* extensionType);
    // The properties stored for extensions: (extension name, property name, value) entries.
    int32_t GetNumExtensionProperties();
    PropertyName ReadExtensionName(int32_t index);
    PropertyName ReadExtensionPropertyName(int32_t index);
    float ReadExtensionPropertyValue(int32_t index);
    void ClearExtensionProperties(PropertyName extensionName);

    AudioListenerExtension* spatializerExtension;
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
    // The source's extension of that type in each role (its own when it holds a live one); null for another type.
    AudioSourceExtension* AddSpatializerExtension(orrery::ReflectionType* extensionType);
    AudioSourceExtension* AddAmbisonicExtension(orrery::ReflectionType* extensionType);
    // The properties stored for extensions: (extension name, property name, value) entries.
    int32_t GetNumExtensionProperties();
    PropertyName ReadExtensionName(int32_t index);
    PropertyName ReadExtensionPropertyName(int32_t index);
    float ReadExtensionPropertyValue(int32_t index);
    void ClearExtensionProperties(PropertyName extensionName);

    AudioSourceExtension* spatializerExtension;
    AudioSourceExtension* ambisonicExtension;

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
