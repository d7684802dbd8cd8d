/*
 * Describes two classes to the managed runtime in constant tables and hands them over as one
 * assembly. The method and field tables are referred to by the class table, and that by the
 * assembly definition, which RegisterSoundKit passes to the runtime once.
 */
#include "Kits/SoundEngine/Kit/SoundKit.h"

#include "Platform/Orrery/Registration.h"
#include "Kits/SoundEngine/Kit/SoundEngine.h"

namespace FenraSound
{
namespace
{
using orrery::ClassOf;

constexpr const char* kNamespace = "FenraSound";

const orrery::MethodDefinition kEngineMethods[] = {
    ORRERY_METHOD(SoundEngine, LoadBank),         ORRERY_METHOD(SoundEngine, PostEvent),
    ORRERY_METHOD(SoundEngine, SetParameter),     ORRERY_METHOD(SoundEngine, SetGlobalParameter),
    ORRERY_METHOD(SoundEngine, SetObjectSwitch),  ORRERY_METHOD(SoundEngine, SetGroupState),
};

const orrery::FieldDefinition kEngineStaticFields[] = {
    ORRERY_STATIC_FIELD(SoundEngine::Statics, s_UnregistererRefused, orrery::kFieldPrivate | orrery::kFieldStatic),
};

const orrery::FieldDefinition kObjectFields[] = {
    ORRERY_FIELD(SoundObject, m_ObjectId, orrery::kFieldPrivate | orrery::kFieldNotSerialized),
};
const orrery::MethodDefinition kObjectMethods[] = {ORRERY_METHOD(SoundObject, OnDestroy)};

// Abstract and sealed together are how .NET metadata marks a static class, so SoundEngine has no
// instances and its state lies in the static block sized here.
const orrery::ClassDefinition kClasses[] = {
    {.namespaceName = kNamespace, .name = "SoundEngine", ORRERY_CLASS(SoundEngine), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeAbstract | orrery::kTypeSealed, .methods = kEngineMethods,
     .staticSize = sizeof(SoundEngine::Statics), .staticFields = kEngineStaticFields},
    {.namespaceName = kNamespace, .name = "SoundObject", ORRERY_CLASS(SoundObject),
     .parent = &ClassOf<FenraEngine::ScriptBehaviour>, .typeAttributes = orrery::kTypeNotPublic | orrery::kTypeSealed,
     .fields = kObjectFields, .methods = kObjectMethods},
};
const orrery::AssemblyDefinition kAssembly{"FenraSound", kClasses};
}
}

void RegisterSoundKit()
{
    // A function's static is initialised once, even with concurrent callers, so repeated calls
    // don't register the assembly twice; the comma expression just yields a value to store.
    static const bool s_Registered = (orrery::RegisterAssembly(FenraSound::kAssembly), true);
    (void)s_Registered;
}
