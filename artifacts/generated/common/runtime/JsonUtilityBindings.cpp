// Internal calls of FenraEngine.JsonUtility: managed objects to JSON text and back.

#include <cstring>

#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Serialization/JsonUtility.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
bool IsEngineObjectClass(ScriptingClassPtr klass)
{
    const CoreScriptingClasses* core = GetCoreScriptingClasses();
    return core != nullptr && core->object != nullptr && ScriptingClassHasAncestor(klass, core->object);
}

// The native class of a script is ScriptBehaviour; while the build has no native
// class of that name, the managed script base classes tell scripts apart.
bool IsScriptClass(ScriptingClassPtr klass)
{
    const ClassTypeRecord* native = FindNativeClassOfScriptingClass(klass);
    if (native != nullptr && std::strcmp(native->className, "ScriptBehaviour") == 0)
        return true;
    const CoreScriptingClasses* core = GetCoreScriptingClasses();
    return core != nullptr && ((core->scriptBehaviour != nullptr && ScriptingClassHasAncestor(klass, core->scriptBehaviour)) ||
                               (core->scriptableObject != nullptr && ScriptingClassHasAncestor(klass, core->scriptableObject)));
}

ScriptingStringPtr JsonUtility_ToJson(ScriptingObjectPtr object, bool prettyPrint)
{
    if (object == nullptr)
        return ScriptingStringNewWithLength("", 0);
    ScriptingClassPtr klass = ScriptingObjectGetClass(object);
    // Of the engine's objects only scripts (behaviours and scriptable objects) have JSON forms.
    if (IsEngineObjectClass(klass) && !IsScriptClass(klass))
        RaiseArgumentException("JsonUtility.ToJson does not support engine types.");
    core::string text;
    SerializeManagedObjectToJson(object, text, prettyPrint, 0);
    return ScriptingStringNewWithLength(text.c_str(), text.size());
}

ScriptingObjectPtr JsonUtility_FromJson(ScriptingStringPtr json, ScriptingObjectPtr type)
{
    if (json == nullptr || ScriptingStringGetLength(json) == 0)
        return nullptr;
    if (type == nullptr)
        RaiseArgumentNullException("type");
    ScriptingClassPtr klass = ScriptingClassFromSystemType(type);
    if (klass == nullptr || ScriptingClassIsAbstract(klass) || IsEngineObjectClass(klass))
        RaiseArgumentException("Cannot deserialize JSON to new instances of type '%s.'",
                               klass != nullptr ? ScriptingClassGetName(klass) : "");
    // The parse overwrites its private copy of the text.
    core::string text = ScriptingStringToCoreString(json);
    core::string error;
    ScriptingObjectPtr object = DeserializeManagedObjectFromJson(text.data(), klass, error, 0);
    if (!error.empty())
        RaiseArgumentException("%s", error.c_str());
    return object;
}
}

FENRA_INTERNAL_CALL(JsonUtility, ToJson)
FENRA_INTERNAL_CALL(JsonUtility, FromJson)
