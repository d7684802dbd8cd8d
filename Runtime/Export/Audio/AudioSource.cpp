#include "Runtime/Export/Audio/AudioSource.h"

#include "Platform/Orrery/InternalCall.h"

namespace FenraEngine
{
using orrery::InternalCall;

bool AudioSource::get_isPlaying()
{
    static InternalCall<int32_t(AudioSource*)> s_Call("FenraEngine.AudioSource::get_isPlaying()");
    return s_Call(this) != 0;
}

void AudioSource::Play()
{
    static InternalCall<void(AudioSource*)> s_Call("FenraEngine.AudioSource::Play()");
    s_Call(this);
}

void AudioSource::Stop()
{
    static InternalCall<void(AudioSource*)> s_Call("FenraEngine.AudioSource::Stop()");
    s_Call(this);
}

float AudioSource::get_volume()
{
    static InternalCall<float(AudioSource*)> s_Call("FenraEngine.AudioSource::get_volume()");
    return s_Call(this);
}

void AudioSource::set_volume(float volume)
{
    static InternalCall<void(AudioSource*, float)> s_Call("FenraEngine.AudioSource::set_volume(System.Single)");
    s_Call(this, volume);
}

float AudioSource::get_pitch()
{
    static InternalCall<float(AudioSource*)> s_Call("FenraEngine.AudioSource::get_pitch()");
    return s_Call(this);
}

void AudioSource::set_pitch(float pitch)
{
    static InternalCall<void(AudioSource*, float)> s_Call("FenraEngine.AudioSource::set_pitch(System.Single)");
    s_Call(this, pitch);
}

float AudioLowPassFilter::get_cutoffFrequency()
{
    static InternalCall<float(AudioLowPassFilter*)> s_Call("FenraEngine.AudioLowPassFilter::get_cutoffFrequency()");
    return s_Call(this);
}

void AudioLowPassFilter::set_cutoffFrequency(float hertz)
{
    static InternalCall<void(AudioLowPassFilter*, float)> s_Call(
        "FenraEngine.AudioLowPassFilter::set_cutoffFrequency(System.Single)");
    s_Call(this, hertz);
}
}
