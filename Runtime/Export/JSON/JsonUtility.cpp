/*
 * Connects the JsonUtility class to the engine's serializer: both methods hand their arguments
 * unchanged to an internal call found by its signature text. The constant tables describe the
 * class and its assembly, and RegisterEngineJsonModule passes them to the Orrery runtime.
 */
#include "Runtime/Export/JSON/JsonUtility.h"

#include "Platform/Orrery/InternalCall.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/Registration.h"

namespace FenraEngine
{
orrery::String* JsonUtility::ToJson(orrery::Object* object, bool prettyPrint)
{
    // Built on the first call and kept for later ones. The C++ signature and the text describe the
    // same parameters, so a change to one needs the other.
    static orrery::InternalCall<orrery::String*(orrery::Object*, bool)> s_Call(
        "FenraEngine.JsonUtility::ToJson(System.Object,System.Boolean)");
    return s_Call(object, prettyPrint);
}

orrery::Object* JsonUtility::FromJson(orrery::String* json, orrery::ReflectionType* type)
{
    static orrery::InternalCall<orrery::Object*(orrery::String*, orrery::ReflectionType*)> s_Call(
        "FenraEngine.JsonUtility::FromJson(System.String,System.Type)");
    return s_Call(json, type);
}

namespace
{
// FromJson is also a template, so the cast picks the two-argument overload whose address is meant.
const orrery::MethodDefinition kJsonUtilityMethods[] = {
    ORRERY_METHOD_NAMED("ToJson", &JsonUtility::ToJson),
    ORRERY_METHOD_NAMED("FromJson", (static_cast<orrery::Object* (*)(orrery::String*, orrery::ReflectionType*)>(&JsonUtility::FromJson))),
};
const orrery::ClassDefinition kJsonModuleClasses[] = {
    {.namespaceName = "FenraEngine", .name = "JsonUtility", ORRERY_CLASS(JsonUtility), .parent = &orrery::ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeAbstract | orrery::kTypeSealed, .methods = kJsonUtilityMethods},
};
const orrery::AssemblyDefinition kJsonModuleAssembly{"FenraEngine.JSONSerializeModule", kJsonModuleClasses};
}
}

void RegisterEngineJsonModule()
{
    // A local static is initialized once, so repeated calls register nothing more.
    static const bool s_Registered = [] {
        orrery::RegisterAssembly(FenraEngine::kJsonModuleAssembly);
        return true;
    }();
    (void)s_Registered;
}
