#pragma once

// FenraEngine.AudioSettings of "FenraEngine.AudioModule.dll" (which also holds
// AudioClip, AudioListener and the extensions, AudioExtensions.h): the event raised
// when the audio output's configuration changed, and the entry points the
// audio manager calls by name each audio update and when a source starts.

#include "Platform/Orrery/ClassLibrary/Delegate.h"
#include "Platform/Orrery/Object.h"

namespace FenraEngine
{
class AudioSource;

inline constexpr const char* kAudioModuleAssemblyName = "FenraEngine.AudioModule";

class AudioSettings : public orrery::Object
{
public:
    // The names of the plug-ins in use; empty without one.
    static orrery::String* GetSpatializerPluginName();
    static orrery::String* GetAmbisonicDecoderPluginName();

    // (deviceWasChanged).
    class AudioConfigurationChangeHandler : public orrery::MulticastDelegate
    {
    public:
        void Invoke(bool deviceWasChanged);
    };

    // Raises OnAudioConfigurationChanged; what a subscriber throws goes back to the audio manager.
    static void InvokeOnAudioConfigurationChanged(bool deviceWasChanged);
    // Once per audio update: the extension manager's update.
    static void InvokeOnAudioManagerUpdate();
    // When a source starts: the extension manager attaches and starts its extensions.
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
