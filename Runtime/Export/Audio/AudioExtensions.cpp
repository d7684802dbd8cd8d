/*
 * Attaches spatializer and ambisonic extensions to audio sources and listeners, and drives them
 * while they are in use. Playing a source looks up a definition matching the current plug-in,
 * creates the extension, starts it and puts it in a shared update list. Update then runs the
 * listener's extension and the listed ones, and retires those whose source has stopped, a few per
 * call. The definition lists, the update list and the sweep position live in the class statics,
 * which RegisterBuiltinDefinitions must set up before they are used.
 */
#include "Runtime/Export/Audio/AudioExtensions.h"

#include <string>

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/ClassLibrary/Reflection.h"
#include "Platform/Orrery/InternalCall.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Export/Audio/AudioSettings.h"
#include "Runtime/Export/Audio/AudioSource.h"
#include "Runtime/Export/Core/SystemType.h"

namespace FenraEngine
{
namespace
{
using Record = AudioExtensionManager::ExtensionDefinitionRecord;

[[noreturn]] void ThrowNullReference()
{
    orrery::ThrowNew<orrery::NullReferenceException>("Object reference not set to an instance of an object.");
}

// The first definition of the plug-in (or of either plug-in) that makes an extension into the field.
template<class Extension>
Extension* ExtensionFromDefinitions(orrery::List<Record*>* records, PropertyName plugin, PropertyName otherPlugin,
                                    Extension*& field, orrery::String*& typeName)
{
    // Records are tried in list order, and one that yields no extension does not end the search: a
    // later match still gets its chance. The type name is written only on success, so callers may
    // read it only after a non-null result.
    for (int32_t i = 0; i < records->get_Count(); ++i)
    {
        Record* record = records->get_Item(i);
        if (record == nullptr || record->definition == nullptr ||
            !(record->pluginName == plugin || record->pluginName == otherPlugin))
            continue;
        if (AttachExtensionOfType(field, record->definition->GetExtensionType()) == nullptr)
            continue;
        typeName = record->definition->extensionTypeName;
        return field;
    }
    return nullptr;
}

// Hands the owner's properties of the stored extension name to the extension, then clears them.
template<class Owner, class Extension>
void CopyProperties(Owner* owner, Extension* extension, PropertyName& storedName, orrery::String* extensionName)
{
    // An id of 0 means no name is stored yet. The reference points into the statics, so the first
    // extension to arrive here sets the name and later calls reuse it.
    if (storedName.id == 0)
        storedName = PropertyName(extensionName);
    for (int32_t i = 0; i < owner->GetNumExtensionProperties(); ++i)
        if (owner->ReadExtensionName(i) == storedName)
            extension->WriteExtensionProperty(owner->ReadExtensionPropertyName(i), owner->ReadExtensionPropertyValue(i));
    // Clearing waits until the loop has finished, because the loop reads the owner's properties by
    // index.
    owner->ClearExtensionProperties(storedName);
}
}

void AudioSourceExtension::Construct()
{
    // The update index starts at -1, meaning not listed. Zero would not do, since it is a valid
    // slot and AddExtensionToManager would take the extension for one already listed.
    ScriptableObject::Construct();
    extensionManagerUpdateIndex = -1;
}

void AudioExtensionDefinition::Construct(orrery::String* assembly, orrery::String* nameSpace, orrery::String* typeName)
{
    assemblyName = assembly;
    extensionNamespace = nameSpace;
    extensionTypeName = typeName;
    extensionType = nullptr;
}

// Resolves the type on first use and caches it. Only a found type is kept, so after a failure the
// next call searches again.
orrery::ReflectionType* AudioExtensionDefinition::GetExtensionType()
{
    if (extensionType != nullptr)
        return extensionType;
    // Gives the form "Namespace.Type, Assembly": the parts "Game", "Echo" and "Plug" become
    // "Game.Echo, Plug". A null part counts as empty text.
    const std::string name = (extensionNamespace != nullptr ? extensionNamespace->ToUtf8() : std::string()) + "." +
                             (extensionTypeName != nullptr ? extensionTypeName->ToUtf8() : std::string()) + ", " +
                             (assemblyName != nullptr ? assemblyName->ToUtf8() : std::string());
    // The audio module is tried first; the second lookup, without an assembly argument, runs only
    // if that finds nothing.
    orrery::Class* found = orrery::FindClassByQualifiedName(name, kAudioModuleAssemblyName);
    if (found == nullptr)
        found = orrery::FindClassByQualifiedName(name, nullptr);
    extensionType = found != nullptr ? SystemTypeOf(found) : nullptr;
    return extensionType;
}

AudioExtensionManager::Statics& AudioExtensionManager::GetStatics()
{
    return *static_cast<Statics*>(orrery_api_class_static_data(orrery::ClassOf<AudioExtensionManager>()));
}

// Runs its body once; the flag makes later calls return at once. Methods that use the lists call
// it first, and a second run would replace the update list and lose the extensions in it.
void AudioExtensionManager::RegisterBuiltinDefinitions()
{
    Statics& statics = GetStatics();
    if (statics.builtinDefinitionsRegistered)
        return;
    // No plug-in of this build defines an extension.
    statics.listenerSpatializerDefinitions = orrery::List<Record*>::New();
    statics.sourceSpatializerDefinitions = orrery::List<Record*>::New();
    statics.sourceAmbisonicDefinitions = orrery::List<Record*>::New();
    statics.sourceExtensionsToUpdate = orrery::List<AudioSourceExtension*>::New();
    statics.builtinDefinitionsRegistered = true;
}

AudioListener* AudioExtensionManager::GetAudioListener()
{
    static orrery::InternalCall<orrery::Object*()> s_Call("FenraEngine.AudioExtensionManager::GetAudioListener()");
    return AsInstanceOf<AudioListener>(s_Call());
}

// Returns the source's spatializer extension, creating it if needed. With spatialize off the
// result is null even if an extension is already attached. Null is also the normal answer when no
// definition matches, so callers must test for it.
AudioSourceExtension* AudioExtensionManager::AddSpatializerExtension(AudioSource* source)
{
    RegisterBuiltinDefinitions();
    if (source == nullptr)
        ThrowNullReference();
    if (!source->get_spatialize())
        return nullptr;
    if (FenraEngine::Object::op_Implicit(source->spatializerExtension))
        return source->spatializerExtension;
    orrery::List<Record*>* records = GetStatics().sourceSpatializerDefinitions;
    if (records->get_Count() == 0)
        return nullptr;
    // The same name is passed twice because a source's spatializer may come from one plug-in only,
    // while the shared helper accepts two.
    const PropertyName plugin = PropertyName(AudioSettings::GetSpatializerPluginName());
    orrery::String* typeName = nullptr;
    AudioSourceExtension* extension =
        ExtensionFromDefinitions(records, plugin, plugin, source->spatializerExtension, typeName);
    if (extension == nullptr)
        return nullptr;
    // The owner must be set before the properties are written, since WriteExtensionProperties
    // reads them through extension->audioSource.
    extension->audioSource = source;
    WriteExtensionProperties(extension, typeName);
    return extension;
}

// Works like the spatializer variant but does not look at the spatialize setting and copies no
// stored properties. OnSourcePlay checks that the clip is ambisonic before calling it.
AudioSourceExtension* AudioExtensionManager::AddAmbisonicDecoderExtension(AudioSource* source)
{
    RegisterBuiltinDefinitions();
    if (source == nullptr)
        ThrowNullReference();
    if (FenraEngine::Object::op_Implicit(source->ambisonicExtension))
        return source->ambisonicExtension;
    orrery::List<Record*>* records = GetStatics().sourceAmbisonicDefinitions;
    if (records->get_Count() == 0)
        return nullptr;
    const PropertyName plugin = PropertyName(AudioSettings::GetAmbisonicDecoderPluginName());
    orrery::String* typeName = nullptr;
    AudioSourceExtension* extension =
        ExtensionFromDefinitions(records, plugin, plugin, source->ambisonicExtension, typeName);
    if (extension != nullptr)
        extension->audioSource = source;
    return extension;
}

// A listener's extension may come from either the spatializer or the ambisonic decoder plug-in, so
// both names are passed to the search.
AudioListenerExtension* AudioExtensionManager::AddSpatializerExtension(AudioListener* listener)
{
    RegisterBuiltinDefinitions();
    if (listener == nullptr)
        ThrowNullReference();
    if (FenraEngine::Object::op_Implicit(listener->spatializerExtension))
        return listener->spatializerExtension;
    // The plug-ins' names are asked for only when some definition could match them.
    orrery::List<Record*>* records = GetStatics().listenerSpatializerDefinitions;
    if (records->get_Count() == 0)
        return nullptr;
    orrery::String* typeName = nullptr;
    AudioListenerExtension* extension =
        ExtensionFromDefinitions(records, PropertyName(AudioSettings::GetSpatializerPluginName()),
                                 PropertyName(AudioSettings::GetAmbisonicDecoderPluginName()),
                                 listener->spatializerExtension, typeName);
    if (extension == nullptr)
        return nullptr;
    extension->audioListener = listener;
    WriteExtensionProperties(extension, typeName);
    return extension;
}

void AudioExtensionManager::WriteExtensionProperties(AudioSourceExtension* extension, orrery::String* extensionName)
{
    RegisterBuiltinDefinitions();
    CopyProperties(extension->audioSource, extension, GetStatics().spatializerExtensionName, extensionName);
}

void AudioExtensionManager::WriteExtensionProperties(AudioListenerExtension* extension, orrery::String* extensionName)
{
    RegisterBuiltinDefinitions();
    CopyProperties(extension->audioListener, extension, GetStatics().listenerSpatializerExtensionName, extensionName);
}

// Playing again calls Play on the extension each time, but AddExtensionToManager ignores one
// already listed, so it is not updated twice per pass.
void AudioExtensionManager::StartSourceExtension(AudioSourceExtension* extension)
{
    RegisterBuiltinDefinitions();
    if (!FenraEngine::Object::op_Implicit(extension))
        return;
    extension->Play();
    AddExtensionToManager(extension);
}

// Keeps the rule that a listed extension stores its own position in the update list. The third one
// added, for instance, gets index 2.
void AudioExtensionManager::AddExtensionToManager(AudioSourceExtension* extension)
{
    RegisterBuiltinDefinitions();
    if (extension->extensionManagerUpdateIndex != -1)
        return;
    orrery::List<AudioSourceExtension*>* list = GetStatics().sourceExtensionsToUpdate;
    list->Add(extension);
    extension->extensionManagerUpdateIndex = list->get_Count() - 1;
}

// Removes without shifting the list: the last entry fills the gap and takes over its index. With
// four entries, removing index 1 moves entry 3 to slot 1 and drops the tail. The order of the list
// is therefore not stable.
void AudioExtensionManager::RemoveExtensionFromManager(AudioSourceExtension* extension)
{
    RegisterBuiltinDefinitions();
    orrery::List<AudioSourceExtension*>* list = GetStatics().sourceExtensionsToUpdate;
    const int32_t index = extension->extensionManagerUpdateIndex;
    if (index >= 0 && index < list->get_Count())
    {
        const int32_t last = list->get_Count() - 1;
        AudioSourceExtension* moved = list->get_Item(last);
        list->set_Item(index, moved);
        moved->extensionManagerUpdateIndex = index;
        list->RemoveAt(last);
    }
    // This must follow the swap: when the extension is itself the last entry, the swap has just
    // written its old index back.
    extension->extensionManagerUpdateIndex = -1;
}

void AudioExtensionManager::Update()
{
    RegisterBuiltinDefinitions();
    Statics& statics = GetStatics();
    // The listener's extension is requested on each update, so it is created once a listener and a
    // matching definition exist.
    if (AudioListener* listener = GetAudioListener())
        if (AudioListenerExtension* extension = AddSpatializerExtension(listener))
            extension->ExtensionUpdate();
    orrery::List<AudioSourceExtension*>* list = statics.sourceExtensionsToUpdate;
    for (int32_t i = 0; i < list->get_Count(); ++i)
        list->get_Item(i)->ExtensionUpdate();
    if (statics.nextStopIndex >= list->get_Count())
        statics.nextStopIndex = 0;
    const int32_t count = list->get_Count();
    if (count == 0)
        return;
    // Checks only part of the list per call, at least one entry: 20 entries give 20 / 8 + 1 = 3
    // checks, so a full sweep takes about seven calls. The position is kept in the statics, and
    // the next call resumes there.
    for (int32_t examined = 0; examined < count / 8 + 1 && list->get_Count() > 0; ++examined)
    {
        if (statics.nextStopIndex >= list->get_Count())
            statics.nextStopIndex = 0;
        AudioSourceExtension* extension = list->get_Item(statics.nextStopIndex);
        AudioSource* source = extension->audioSource;
        // The source itself is tested first, so its members are not called when it is gone.
        if (!FenraEngine::Object::op_Implicit(source) || !source->get_enabled() || !source->get_isPlaying())
        {
            extension->Stop();
            RemoveExtensionFromManager(extension);
            // The position stays put because removal may have moved the last entry into this slot,
            // and that entry has not been checked yet. If the slot was the tail, the test at the
            // top of the loop wraps to 0.
            continue;
        }
        statics.nextStopIndex = (statics.nextStopIndex + 1) % list->get_Count();
    }
}

// Starts both kinds of extension independently, so one source can have a spatializer and a decoder
// running together. A null source throws in AddSpatializerExtension, before the clip is read.
void AudioExtensionManager::OnSourcePlay(AudioSource* source)
{
    if (AudioSourceExtension* spatializer = AddSpatializerExtension(source))
        StartSourceExtension(spatializer);
    AudioClip* clip = source->get_clip();
    if (FenraEngine::Object::op_Implicit(clip) && clip->get_ambisonic())
        if (AudioSourceExtension* decoder = AddAmbisonicDecoderExtension(source))
            StartSourceExtension(decoder);
}
}
