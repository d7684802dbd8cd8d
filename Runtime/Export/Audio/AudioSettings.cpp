/*
 * Passes the audio manager's calls on to scripts and to the extension manager, and describes the
 * audio module's classes to the managed runtime. A configuration change goes to the subscribed
 * delegate, while audio updates and source starts go straight to AudioExtensionManager; the two
 * plug-in names are fetched through internal calls. The rest is constant tables: field and method
 * lists feed the class list, which feeds one assembly definition. RegisterEngineAudioModule hands
 * that definition over, and GetStatics relies on the static size declared in it.
 */
#include "Runtime/Export/Audio/AudioSettings.h"

#include "Platform/Orrery/InternalCall.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Audio/AudioExtensions.h"
#include "Runtime/Export/Audio/AudioSource.h"

namespace FenraEngine
{
void AudioSettings::AudioConfigurationChangeHandler::Invoke(bool deviceWasChanged)
{
    // A value argument goes in by address, whereas an object, such as the array in
    // AudioClip::PCMReaderCallback::Invoke, goes in as its own pointer. The address is that of the
    // parameter, so it holds only until this call returns.
    void* arguments[] = {&deviceWasChanged};
    DynamicInvoke(arguments);
}

// The statics live in memory the runtime keeps for the class, not in a C++ global. The cast holds
// only while the AudioSettings entry in kAudioModuleClasses gives sizeof(Statics) as its static
// size.
AudioSettings::Statics& AudioSettings::GetStatics()
{
    return *static_cast<Statics*>(orrery_api_class_static_data(orrery::ClassOf<AudioSettings>()));
}

void AudioSettings::InvokeOnAudioConfigurationChanged(bool deviceWasChanged)
{
    // The field is null while nobody is subscribed, and the event is then dropped. It is read once
    // into a local, so the pointer tested is the one invoked.
    if (AudioConfigurationChangeHandler* handlers = GetStatics().OnAudioConfigurationChanged)
        handlers->Invoke(deviceWasChanged);
}

orrery::String* AudioSettings::GetSpatializerPluginName()
{
    // Built on the first call and kept for later ones. The call is identified by this string, so a
    // misspelt name still compiles.
    static orrery::InternalCall<orrery::String*()> s_Call("FenraEngine.AudioSettings::GetSpatializerPluginName()");
    return s_Call();
}

orrery::String* AudioSettings::GetAmbisonicDecoderPluginName()
{
    static orrery::InternalCall<orrery::String*()> s_Call(
        "FenraEngine.AudioSettings::GetAmbisonicDecoderPluginName()");
    return s_Call();
}

// Keeps no state and no guard of its own: a second call within one audio update would update the
// extensions twice.
void AudioSettings::InvokeOnAudioManagerUpdate()
{
    AudioExtensionManager::Update();
}

// OnSourcePlay has no entry in kManagerMethods, so this method is the way in for callers that find
// methods by name.
void AudioSettings::InvokeOnAudioSourcePlay(AudioSource* source)
{
    AudioExtensionManager::OnSourcePlay(source);
}

namespace
{
// The event is described as a field of Statics, not of AudioSettings, because that struct is what
// GetStatics lays over the class's static memory.
const orrery::FieldDefinition kAudioSettingsStaticFields[] = {
    ORRERY_STATIC_FIELD(AudioSettings::Statics, OnAudioConfigurationChanged, orrery::kFieldPublic | orrery::kFieldStatic)};
const orrery::MethodDefinition kAudioClipMethods[] = {
    ORRERY_METHOD(AudioClip, get_length), ORRERY_METHOD(AudioClip, get_ambisonic),
    ORRERY_METHOD(AudioClip, InvokePCMReaderCallback_Internal),
    ORRERY_METHOD(AudioClip, InvokePCMSetPositionCallback_Internal)};
// Both callbacks are private to the runtime although the C++ members are public: the runtime goes
// by these flags, not by C++ access.
const orrery::FieldDefinition kAudioClipFields[] = {
    ORRERY_FIELD(AudioClip, m_PCMReaderCallback, orrery::kFieldPrivate),
    ORRERY_FIELD(AudioClip, m_PCMSetPositionCallback, orrery::kFieldPrivate)};
const orrery::MethodDefinition kAudioListenerMethods[] = {
    ORRERY_METHOD(AudioListener, AddExtension), ORRERY_METHOD(AudioListener, GetNumExtensionProperties),
    ORRERY_METHOD(AudioListener, ReadExtensionName), ORRERY_METHOD(AudioListener, ReadExtensionPropertyName),
    ORRERY_METHOD(AudioListener, ReadExtensionPropertyValue), ORRERY_METHOD(AudioListener, ClearExtensionProperties)};
// Assembly access opens the field to managed code of this module's assembly and closes it to
// scripts in others.
const orrery::FieldDefinition kAudioListenerFields[] = {
    ORRERY_FIELD(AudioListener, spatializerExtension, orrery::kFieldAssembly)};
// The class is registered as abstract, so this constructor is there for derived extensions to run,
// not for making a plain AudioSourceExtension.
const orrery::MethodDefinition kSourceExtensionMethods[] = {ORRERY_CONSTRUCTOR(AudioSourceExtension, Construct)};
const orrery::FieldDefinition kSourceExtensionFields[] = {
    ORRERY_FIELD(AudioSourceExtension, audioSource), ORRERY_FIELD(AudioSourceExtension, extensionManagerUpdateIndex)};
// AudioListenerExtension declares no Construct, so it has a field list but no method list.
const orrery::FieldDefinition kListenerExtensionFields[] = {ORRERY_FIELD(AudioListenerExtension, audioListener)};
const orrery::MethodDefinition kDefinitionMethods[] = {ORRERY_CONSTRUCTOR(AudioExtensionDefinition, Construct),
                                                       ORRERY_METHOD(AudioExtensionDefinition, GetExtensionType)};
const orrery::FieldDefinition kDefinitionFields[] = {
    ORRERY_FIELD(AudioExtensionDefinition, assemblyName), ORRERY_FIELD(AudioExtensionDefinition, extensionNamespace),
    ORRERY_FIELD(AudioExtensionDefinition, extensionTypeName), ORRERY_FIELD(AudioExtensionDefinition, extensionType)};
const orrery::FieldDefinition kRecordFields[] = {
    ORRERY_FIELD(AudioExtensionManager::ExtensionDefinitionRecord, pluginName),
    ORRERY_FIELD(AudioExtensionManager::ExtensionDefinitionRecord, definition)};
// Two overloads share the name AddSpatializerExtension. The address of an overloaded function is
// ambiguous, so each static_cast picks one by its parameter, a source or a listener. Both are
// registered under the same name, and only the parameter type tells them apart.
const orrery::MethodDefinition kManagerMethods[] = {
    ORRERY_METHOD(AudioExtensionManager, GetAudioListener),
    ORRERY_METHOD_NAMED("AddSpatializerExtension", static_cast<AudioSourceExtension* (*)(AudioSource*)>(
                                                       &AudioExtensionManager::AddSpatializerExtension)),
    ORRERY_METHOD(AudioExtensionManager, AddAmbisonicDecoderExtension),
    ORRERY_METHOD_NAMED("AddSpatializerExtension", static_cast<AudioListenerExtension* (*)(AudioListener*)>(
                                                       &AudioExtensionManager::AddSpatializerExtension)),
    ORRERY_METHOD(AudioExtensionManager, StartSourceExtension),
    ORRERY_METHOD(AudioExtensionManager, AddExtensionToManager),
    ORRERY_METHOD(AudioExtensionManager, RemoveExtensionFromManager), ORRERY_METHOD(AudioExtensionManager, Update)};
// These lines follow AudioExtensionManager::Statics member for member. A member added there
// enlarges the static block through sizeof, but the runtime does not know it by name until it has
// a line here.
const orrery::FieldDefinition kManagerStaticFields[] = {
    ORRERY_STATIC_FIELD(AudioExtensionManager::Statics, listenerSpatializerDefinitions, orrery::kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(AudioExtensionManager::Statics, sourceSpatializerDefinitions, orrery::kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(AudioExtensionManager::Statics, sourceAmbisonicDefinitions, orrery::kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(AudioExtensionManager::Statics, sourceExtensionsToUpdate, orrery::kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(AudioExtensionManager::Statics, nextStopIndex, orrery::kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(AudioExtensionManager::Statics, builtinDefinitionsRegistered, orrery::kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(AudioExtensionManager::Statics, spatializerExtensionName, orrery::kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(AudioExtensionManager::Statics, listenerSpatializerExtensionName, orrery::kFieldPrivate | orrery::kFieldStatic)};
// The audio manager finds the InvokeOn methods by name. Renaming one both here and in the class
// still compiles, but that call no longer finds it.
const orrery::MethodDefinition kAudioSettingsMethods[] = {
    ORRERY_METHOD(AudioSettings, GetSpatializerPluginName),
    ORRERY_METHOD(AudioSettings, GetAmbisonicDecoderPluginName),
    ORRERY_METHOD(AudioSettings, InvokeOnAudioConfigurationChanged),
    ORRERY_METHOD(AudioSettings, InvokeOnAudioManagerUpdate),
    ORRERY_METHOD(AudioSettings, InvokeOnAudioSourcePlay)};
// Parent and enclosing hold the addresses of ClassOf functions, which are not called here, so
// filling the table needs no class to exist yet. Plain Object is the engine's object class in this
// namespace, orrery::Object the runtime's own. Sealed together with abstract, as on
// AudioExtensionManager, marks a static class; the two extension bases are abstract alone, so they
// can be derived from. Nested classes name their encloser and take the nested visibility flag.
const orrery::ClassDefinition kAudioModuleClasses[] = {
    {.namespaceName = "FenraEngine", .name = "AudioClip", ORRERY_CLASS(AudioClip), .parent = &orrery::ClassOf<Object>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = kAudioClipFields,
     .methods = kAudioClipMethods},
    {.namespaceName = "FenraEngine", .name = "PCMReaderCallback", ORRERY_CLASS(AudioClip::PCMReaderCallback),
     .parent = &orrery::ClassOf<orrery::MulticastDelegate>, .enclosing = &orrery::ClassOf<AudioClip>,
     .typeAttributes = orrery::kTypeNestedPublic | orrery::kTypeSealed},
    {.namespaceName = "FenraEngine", .name = "PCMSetPositionCallback", ORRERY_CLASS(AudioClip::PCMSetPositionCallback),
     .parent = &orrery::ClassOf<orrery::MulticastDelegate>, .enclosing = &orrery::ClassOf<AudioClip>,
     .typeAttributes = orrery::kTypeNestedPublic | orrery::kTypeSealed},
    {.namespaceName = "FenraEngine", .name = "AudioSettings", ORRERY_CLASS(AudioSettings),
     .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,
     .methods = kAudioSettingsMethods, .staticSize = sizeof(AudioSettings::Statics),
     .staticFields = kAudioSettingsStaticFields},
    {.namespaceName = "FenraEngine", .name = "AudioConfigurationChangeHandler",
     ORRERY_CLASS(AudioSettings::AudioConfigurationChangeHandler), .parent = &orrery::ClassOf<orrery::MulticastDelegate>,
     .enclosing = &orrery::ClassOf<AudioSettings>, .typeAttributes = orrery::kTypeNestedPublic | orrery::kTypeSealed},
    {.namespaceName = "FenraEngine", .name = "AudioListener", ORRERY_CLASS(AudioListener),
     .parent = &orrery::ClassOf<Behaviour>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,
     .fields = kAudioListenerFields, .methods = kAudioListenerMethods},
    {.namespaceName = "FenraEngine", .name = "AudioSourceExtension", ORRERY_CLASS(AudioSourceExtension),
     .parent = &orrery::ClassOf<ScriptableObject>, .typeAttributes = orrery::kTypePublic | orrery::kTypeAbstract,
     .fields = kSourceExtensionFields, .methods = kSourceExtensionMethods},
    {.namespaceName = "FenraEngine", .name = "AudioListenerExtension", ORRERY_CLASS(AudioListenerExtension),
     .parent = &orrery::ClassOf<ScriptableObject>, .typeAttributes = orrery::kTypePublic | orrery::kTypeAbstract,
     .fields = kListenerExtensionFields},
    {.namespaceName = "FenraEngine", .name = "AudioExtensionDefinition", ORRERY_CLASS(AudioExtensionDefinition),
     .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic,
     .fields = kDefinitionFields, .methods = kDefinitionMethods},
    {.namespaceName = "FenraEngine", .name = "AudioExtensionManager", ORRERY_CLASS(AudioExtensionManager),
     .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = orrery::kTypeSealed | orrery::kTypeAbstract,
     .methods = kManagerMethods, .staticSize = sizeof(AudioExtensionManager::Statics),
     .staticFields = kManagerStaticFields},
    {.namespaceName = "FenraEngine", .name = "ExtensionDefinitionRecord",
     ORRERY_CLASS(AudioExtensionManager::ExtensionDefinitionRecord), .parent = &orrery::ClassOf<orrery::Object>,
     .enclosing = &orrery::ClassOf<AudioExtensionManager>, .typeAttributes = orrery::kTypeNestedPublic,
     .fields = kRecordFields},
};
const orrery::AssemblyDefinition kAudioModuleAssembly{kAudioModuleAssemblyName, kAudioModuleClasses};
}
}

void RegisterEngineAudioModule()
{
    // The initialiser of a local static runs once, even when several threads arrive together, so
    // later calls do nothing. If RegisterAssembly throws, the variable stays uninitialised and the
    // next call tries again. The comma expression yields true only to have a value to store, and
    // the cast to void keeps the unused variable from raising a warning.
    static const bool s_Registered = (orrery::RegisterAssembly(FenraEngine::kAudioModuleAssembly), true);
    (void)s_Registered;
}
