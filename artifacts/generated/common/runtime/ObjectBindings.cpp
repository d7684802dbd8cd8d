// Internal calls of FenraEngine.Object and FenraEngine.Resources.

#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingObjectHelpers.h"

namespace
{
// Managed code reads an object's instance id straight from native memory, at this offset.
constexpr int32_t kInstanceIDOffsetInNativeObject = 8;

int32_t Object_GetOffsetOfInstanceIDInCPlusPlusObject()
{
    return kInstanceIDOffsetInNativeObject;
}

ScriptingArrayPtr Object_FindObjectsOfType(ScriptingObjectPtr type)
{
    return FindObjectsOfTypeForScript(type, kFindSceneObjects);
}

ScriptingArrayPtr Resources_FindObjectsOfTypeAll(ScriptingObjectPtr type)
{
    return FindObjectsOfTypeForScript(type, kFindAllObjects);
}
}

void RegisterInternalCall_Object_GetOffsetOfInstanceIDInCPlusPlusObject()
{
    ScriptingAddInternalCall("FenraEngine.Object::GetOffsetOfInstanceIDInCPlusPlusObject",
                             reinterpret_cast<const void*>(&Object_GetOffsetOfInstanceIDInCPlusPlusObject));
}

void RegisterInternalCall_Object_FindObjectsOfType()
{
    ScriptingAddInternalCall("FenraEngine.Object::FindObjectsOfType", reinterpret_cast<const void*>(&Object_FindObjectsOfType));
}

void RegisterInternalCall_Resources_FindObjectsOfTypeAll()
{
    ScriptingAddInternalCall("FenraEngine.Resources::FindObjectsOfTypeAll",
                             reinterpret_cast<const void*>(&Resources_FindObjectsOfTypeAll));
}
