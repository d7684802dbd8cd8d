#pragma once

// The audio extensions of "FenraEngine.AudioModule.dll": script objects that a
// spatializer or ambisonic-decoder plug-in pairs with a source or a listener,
// their definitions (the plug-in's name and the extension's type name), and
// AudioExtensionManager, which attaches them to sources when they start,
// hands them the properties stored for them, updates them each audio update
// and stops those whose sources went quiet, a few an update.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/List.h"
#include "Platform/Orrery/Object.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Export/Core/PropertyName.h"
#include "Runtime/Export/Core/ScriptableObject.h"

namespace FenraEngine
{
class AudioListener;
class AudioSource;

// The object as a T, or null when it is none (a null object, or one of another class).
template<class T>
T* AsInstanceOf(orrery::Object* object)
{
    if (object == nullptr)
        return nullptr;
    orrery::Class* klass = object->GetClass();
    const bool isT = klass == orrery::ClassOf<T>() || orrery_api_class_has_ancestor(klass, orrery::ClassOf<T>());
    return isT ? orrery::ReferenceAs<T>(object) : nullptr;
}

// A source's or listener's extension field: its live extension, or else one
// made by type (null, and the field too, when the type is no such extension).
template<class Extension>
Extension* AttachExtensionOfType(Extension*& field, orrery::ReflectionType* type)
{
    if (Object::op_Implicit(field))
        return field;
    field = AsInstanceOf<Extension>(ScriptableObject::CreateInstance(type));
    return field;
}

class AudioSourceExtension : public ScriptableObject
{
public:
    void Construct();
    virtual void WriteExtensionProperty(PropertyName /*name*/, float /*value*/) {}
    virtual void Play() {}
    virtual void Stop() {}
    virtual void ExtensionUpdate() {}

    AudioSource* audioSource;
    // The extension's place in the manager's update list; -1 outside it.
    int32_t extensionManagerUpdateIndex;
};

class AudioListenerExtension : public ScriptableObject
{
public:
    virtual void WriteExtensionProperty(PropertyName /*name*/, float /*value*/) {}
    virtual void ExtensionUpdate() {}

    AudioListener* audioListener;
};

class AudioExtensionDefinition : public orrery::Object
{
public:
    void Construct(orrery::String* assemblyName, orrery::String* extensionNamespace, orrery::String* extensionTypeName);
    // The type named by the three names, looked up first beside the audio
    // module's classes; null when no class has that name.
    orrery::ReflectionType* GetExtensionType();

    orrery::String* assemblyName;
    orrery::String* extensionNamespace;
    orrery::String* extensionTypeName;
    orrery::ReflectionType* extensionType;
};

class AudioExtensionManager : public orrery::Object
{
public:
    // A plug-in's name with the definition of the extension it pairs with.
    class ExtensionDefinitionRecord : public orrery::Object
    {
    public:
        PropertyName pluginName;
        AudioExtensionDefinition* definition;
    };

    static AudioListener* GetAudioListener();
    // The extension of the current plug-in attached to the source, made from
    // the first definition that gives one; null without one.
    static AudioSourceExtension* AddSpatializerExtension(AudioSource* source);
    static AudioSourceExtension* AddAmbisonicDecoderExtension(AudioSource* source);
    static AudioListenerExtension* AddSpatializerExtension(AudioListener* listener);
    // Hands the extension the properties stored on its owner under its
    // extension's name, then clears them there.
    static void WriteExtensionProperties(AudioSourceExtension* extension, orrery::String* extensionName);
    static void WriteExtensionProperties(AudioListenerExtension* extension, orrery::String* extensionName);
    // Plays the extension and keeps it in the update list.
    static void StartSourceExtension(AudioSourceExtension* extension);
    static void AddExtensionToManager(AudioSourceExtension* extension);
    static void RemoveExtensionFromManager(AudioSourceExtension* extension);
    // Once an audio update: the listener's extension and every source
    // extension update; then a few of the listed extensions are looked at and
    // those whose sources are gone, disabled or quiet are stopped and dropped.
    static void Update();
    // When a source starts: its spatializer extension, and for an ambisonic
    // clip its decoder extension, are attached and started.
    static void OnSourcePlay(AudioSource* source);

    struct Statics
    {
        orrery::List<ExtensionDefinitionRecord*>* listenerSpatializerDefinitions;
        orrery::List<ExtensionDefinitionRecord*>* sourceSpatializerDefinitions;
        orrery::List<ExtensionDefinitionRecord*>* sourceAmbisonicDefinitions;
        orrery::List<AudioSourceExtension*>* sourceExtensionsToUpdate;
        int32_t nextStopIndex;
        bool builtinDefinitionsRegistered;
        PropertyName spatializerExtensionName;
        PropertyName listenerSpatializerExtensionName;
    };
    static Statics& GetStatics();

private:
    static void RegisterBuiltinDefinitions();
};
}
