/*
 * Hands creation and construction of script-defined data objects to the native side, adding no
 * checks of its own; the internal calls are function-local statics, so each is set up once, on
 * first use.
 */
#include "Runtime/Export/Core/ScriptableObject.h"

#include "Platform/Orrery/InternalCall.h"

namespace FenraEngine
{
void ScriptableObject::Construct()
{
    // The object already exists here, so native code completes this one.
    Internal_CreateScriptableObject(this);
}

ScriptableObject* ScriptableObject::CreateInstance(orrery::ReflectionType* type)
{
    static orrery::InternalCall<ScriptableObject*(orrery::ReflectionType*)> s_Call(
        "FenraEngine.ScriptableObject::CreateInstanceFromType(System.Type)");
    return s_Call(type);
}

void ScriptableObject::Internal_CreateScriptableObject(ScriptableObject* self)
{
    static orrery::InternalCall<void(ScriptableObject*)> s_Call(
        "FenraEngine.ScriptableObject::Internal_CreateScriptableObject(FenraEngine.ScriptableObject)");
    s_Call(self);
}
}
