#pragma once

// FenraEngine.AudioSource and FenraEngine.AudioLowPassFilter: the engine's
// own audio components as scripts drive them. Every member is an internal
// call answered by the audio module; while no audio module is registered a
// source never plays, reads volume and pitch 0, and the setters do nothing.

#include "Runtime/Export/Core/Component.h"

namespace FenraEngine
{
class AudioSource : public Behaviour
{
public:
    bool get_isPlaying();
    void Play();
    void Stop();
    float get_volume();
    void set_volume(float volume);
    float get_pitch();
    void set_pitch(float pitch);
};

class AudioLowPassFilter : public Behaviour
{
public:
    float get_cutoffFrequency();
    void set_cutoffFrequency(float hertz);
};
}
