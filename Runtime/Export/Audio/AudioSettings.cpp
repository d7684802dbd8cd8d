#include "Runtime/Export/Audio/AudioSettings.h"

#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Audio/AudioSource.h"

namespace FenraEngine
{
void AudioSettings::AudioConfigurationChangeHandler::Invoke(bool deviceWasChanged)
{
    void* arguments[] = {&deviceWasChanged};
    DynamicInvoke(arguments);
}

AudioSettings::Statics& AudioSettings::GetStatics()
{
    return *static_cast<Statics*>(orrery_api_class_static_data(orrery::ClassOf<AudioSettings>()));
}

void AudioSettings::InvokeOnAudioConfigurationChanged(bool deviceWasChanged)
{
    if (AudioConfigurationChangeHandler* handlers = GetStatics().OnAudioConfigurationChanged)
        handlers->Invoke(deviceWasChanged);
}

void AudioSettings::InvokeOnAudioManagerUpdate()
{
}

void AudioSettings::InvokeOnAudioSourcePlay(AudioSource*)
{
}

namespace
{
const orrery::FieldDefinition kAudioSettingsStaticFields[] = {
    ORRERY_STATIC_FIELD(AudioSettings::Statics, OnAudioConfigurationChanged, orrery::kFieldPublic | orrery::kFieldStatic)};
const orrery::MethodDefinition kAudioSettingsMethods[] = {
    ORRERY_METHOD(AudioSettings, InvokeOnAudioConfigurationChanged),
    ORRERY_METHOD(AudioSettings, InvokeOnAudioManagerUpdate),
    ORRERY_METHOD(AudioSettings, InvokeOnAudioSourcePlay)};
const orrery::ClassDefinition kAudioModuleClasses[] = {
    {.namespaceName = "FenraEngine", .name = "AudioSettings", ORRERY_CLASS(AudioSettings),
     .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,
     .methods = kAudioSettingsMethods, .staticSize = sizeof(AudioSettings::Statics),
     .staticFields = kAudioSettingsStaticFields},
    {.namespaceName = "FenraEngine", .name = "AudioConfigurationChangeHandler",
     ORRERY_CLASS(AudioSettings::AudioConfigurationChangeHandler), .parent = &orrery::ClassOf<orrery::MulticastDelegate>,
     .enclosing = &orrery::ClassOf<AudioSettings>, .typeAttributes = orrery::kTypeNestedPublic | orrery::kTypeSealed},
};
const orrery::AssemblyDefinition kAudioModuleAssembly{"FenraEngine.AudioModule", kAudioModuleClasses};
}
}

void RegisterEngineAudioModule()
{
    static const bool s_Registered = (orrery::RegisterAssembly(FenraEngine::kAudioModuleAssembly), true);
    (void)s_Registered;
}
