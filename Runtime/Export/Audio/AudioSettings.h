#pragma once

// FenraEngine.AudioSettings of "FenraEngine.AudioModule.dll": the event raised
// when the audio output's configuration changed, and the entry points the
// audio manager calls by name each audio update and when a source starts.

#include "Platform/Orrery/ClassLibrary/Delegate.h"
#include "Platform/Orrery/Object.h"

namespace FenraEngine
{
class AudioSource;

class AudioSettings : public orrery::Object
{
public:
    // (deviceWasChanged).
    class AudioConfigurationChangeHandler : public orrery::MulticastDelegate
    {
    public:
        void Invoke(bool deviceWasChanged);
    };

    // Raises OnAudioConfigurationChanged; what a subscriber throws goes back to the audio manager.
    static void InvokeOnAudioConfigurationChanged(bool deviceWasChanged);
    // Once per audio update. No spatializer extensions are defined, so there is nothing to update.
    static void InvokeOnAudioManagerUpdate();
    // When a source starts. No spatializer or decoder extensions are defined, so none is attached.
    static void InvokeOnAudioSourcePlay(AudioSource* source);

    struct Statics
    {
        AudioConfigurationChangeHandler* OnAudioConfigurationChanged;
    };
    static Statics& GetStatics();
};
}

// Makes "FenraEngine.AudioModule.dll" known to the managed runtime, once per process.
void RegisterEngineAudioModule();
