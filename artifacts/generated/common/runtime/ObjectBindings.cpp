// Internal calls of FenraEngine.Object: cloning, destroying, finding, names,
// hide flags and the text form of engine objects.

#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/CloneObject.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/RuntimeSceneManager.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingObjectHelpers.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
// Managed code reads an object's instance id straight from native memory, at this offset.
constexpr int32_t kInstanceIDOffsetInNativeObject = 8;

// The three cloning calls differ only in which native clone function they use; each returns the
// managed object of the clone.
ScriptingObjectPtr Object_Internal_CloneSingle(ScriptingObjectPtr data)
{
    return GetOrCreateScriptingObject(CloneObject(*ScriptingGetSelf<Object>(data)));
}

// The parent arrives as a component, and both it and the source are resolved before any cloning
// starts.
ScriptingObjectPtr Object_Internal_CloneSingleWithParent(ScriptingObjectPtr data, ScriptingObjectPtr parent,
                                                         ScriptingBool worldPositionStays)
{
    Object& source = *ScriptingGetSelf<Object>(data);
    Component& parentTransform = *ScriptingGetSelf<Component>(parent);
    return GetOrCreateScriptingObject(CloneObjectWithParent(source, parentTransform, worldPositionStays != 0));
}

// Position and rotation are read through their pointers without a test, so both must be valid.
ScriptingObjectPtr Object_INTERNAL_CALL_Internal_InstantiateSingle(ScriptingObjectPtr data, const Vector3f* position,
                                                                   const Quaternionf* rotation)
{
    return GetOrCreateScriptingObject(CloneObjectAtPose(*ScriptingGetSelf<Object>(data), *position, *rotation));
}

// The offset is a contract with the layout of the native Object: if the id moves within that
// class, the constant must follow, or managed code reads the wrong four bytes.
int32_t Object_GetOffsetOfInstanceIDInCPlusPlusObject()
{
    return kInstanceIDOffsetInNativeObject;
}

// Passes the instance id, not a native pointer, together with the delay. DestroyImmediate below
// hands over the object itself.
void Object_Destroy(ScriptingObjectPtr object, float delay)
{
    DestroyObjectForScript(ScriptingWrapperGetInstanceID(object), delay);
}

// A second script name for Destroy, kept identical by forwarding to it.
void Object_DestroyObject(ScriptingObjectPtr object, float delay)
{
    Object_Destroy(object, delay);
}

void Object_DestroyImmediate(ScriptingObjectPtr object, ScriptingBool allowDestroyingAssets)
{
    DestroyObjectImmediateForScript(ScriptingObjectArgument<Object>(object), allowDestroyingAssets != 0);
}

// The search is limited by kFindSceneObjects; the single-object form below passes no such option.
ScriptingArrayPtr Object_FindObjectsOfType(ScriptingObjectPtr type)
{
    return FindObjectsOfTypeForScript(type, kFindSceneObjects);
}

ScriptingObjectPtr Object_Internal_FindObjectOfType(ScriptingObjectPtr type)
{
    return FindObjectOfTypeForScript(type);
}

ScriptingStringPtr Object_get_name(ScriptingObjectPtr self)
{
    return ScriptingStringNew(ScriptingGetSelf<Object>(self)->GetName());
}

void Object_set_name(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Object& object = *ScriptingGetSelf<Object>(self);
    // The converted string is a temporary that lives until the end of this statement, so its
    // c_str() is valid for the whole SetName call.
    object.SetName(ScriptingStringToCoreString(name).c_str());
}

void Object_DontDestroyOnLoad(ScriptingObjectPtr target)
{
    // A null target, or no scene manager, makes the call do nothing, without an error to the
    // script.
    Object* object = ScriptingObjectArgument<Object>(target);
    RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr();
    if (object != nullptr && scenes != nullptr)
        scenes->DontDestroyOnLoad(*object);
}

int32_t Object_get_hideFlags(ScriptingObjectPtr self)
{
    return static_cast<int32_t>(ScriptingGetSelf<Object>(self)->GetHideFlags());
}

// The flags cross as a signed integer but are bits: -1 becomes 0xFFFFFFFF here, and the getter's
// cast turns it back into -1.
void Object_set_hideFlags(ScriptingObjectPtr self, int32_t flags)
{
    ScriptingGetSelf<Object>(self)->SetHideFlags(static_cast<uint32_t>(flags));
}

// Uses the argument lookup instead of the self lookup, so the pointer may be null and
// ObjectToString receives it as it is. The text is a temporary that lasts until ScriptingStringNew
// returns.
ScriptingStringPtr Object_ToString(ScriptingObjectPtr target)
{
    return ScriptingStringNew(ObjectToString(ScriptingObjectArgument<Object>(target)).c_str());
}
}

// Entries pair with the functions above by name, so renaming either side means changing both.
FENRA_INTERNAL_CALL(Object, Internal_CloneSingle)
FENRA_INTERNAL_CALL(Object, Internal_CloneSingleWithParent)
FENRA_INTERNAL_CALL(Object, INTERNAL_CALL_Internal_InstantiateSingle)
FENRA_INTERNAL_CALL(Object, GetOffsetOfInstanceIDInCPlusPlusObject)
FENRA_INTERNAL_CALL(Object, Destroy)
FENRA_INTERNAL_CALL(Object, DestroyObject)
FENRA_INTERNAL_CALL(Object, DestroyImmediate)
FENRA_INTERNAL_CALL(Object, FindObjectsOfType)
FENRA_INTERNAL_CALL(Object, Internal_FindObjectOfType)
FENRA_INTERNAL_CALL(Object, get_name)
FENRA_INTERNAL_CALL(Object, set_name)
FENRA_INTERNAL_CALL(Object, DontDestroyOnLoad)
FENRA_INTERNAL_CALL(Object, get_hideFlags)
FENRA_INTERNAL_CALL(Object, set_hideFlags)
FENRA_INTERNAL_CALL(Object, ToString)
