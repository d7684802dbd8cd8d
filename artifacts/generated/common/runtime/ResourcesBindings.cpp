// Internal calls of FenraEngine.Resources: resources by path and type, the
// built-in resources, unloading and finding every object of a type.

#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/PreloadManager.h"
#include "Runtime/Scripting/ResourceLookupCalls.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectHelpers.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "artifacts/generated/common/runtime/AsyncOperationWrapper.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
// The resource itself when it is of the class, else a game object's first component of it.
ScriptingObjectPtr MatchResource(Object& object, ScriptingObjectPtr type, ScriptingClassPtr klass)
{
    ScriptingObjectPtr wrapper = GetOrCreateScriptingObject(&object);
    if (wrapper != nullptr && ScriptingClassIsSubclassOf(ScriptingObjectGetClass(wrapper), klass))
        return wrapper;
    if (!object.IsDerivedFrom(GameObject::s_ClassTypeRecord))
        return nullptr;
    return GetComponentFastPath(static_cast<GameObject&>(object), type);
}

ScriptingObjectPtr Resources_Load(ScriptingStringPtr path, ScriptingObjectPtr type)
{
    ScriptingClassPtr klass = ScriptingClassFromSystemType(ScriptingNullCheck(type));
    core::string resourcePath = ScriptingStringToCoreString(path);
    ReplaceBackslashesWithSlashes(resourcePath);
    const ResourceLookupCalls* resources = GetResourceLookupCalls();
    if (resources == nullptr || klass == nullptr)
        return nullptr;
    dynamic_array<int32_t> entries(kMemTempAlloc);
    resources->getPathRange(resourcePath, entries);
    for (int32_t instanceID : entries)
    {
        if (ResolvePPtr(instanceID) == nullptr)
            continue;
        resources->preloadDependencies(instanceID);
        Object* object = ResolvePPtr(instanceID);
        if (ScriptingObjectPtr found = object != nullptr ? MatchResource(*object, type, klass) : nullptr)
            return found;
    }
    return nullptr;
}

ScriptingArrayPtr Resources_FindObjectsOfTypeAll(ScriptingObjectPtr type)
{
    return FindObjectsOfTypeForScript(type, kFindAllObjects);
}

ScriptingObjectPtr Resources_GetBuiltinResource(ScriptingObjectPtr type, ScriptingStringPtr path)
{
    ScriptingClassPtr klass = ScriptingClassFromSystemType(ScriptingNullCheck(type));
    const ClassTypeRecord* nativeClass = klass != nullptr ? FindNativeClassOfScriptingClass(klass) : nullptr;
    BuiltinResourceManager* builtins = GetBuiltinResourceManager();
    if (nativeClass == nullptr || builtins == nullptr)
        return nullptr;
    return GetOrCreateScriptingObject(builtins->GetResource(*nativeClass, ScriptingStringToCoreString(path).c_str()));
}

void Resources_UnloadAsset(ScriptingObjectPtr asset)
{
    UnloadAssetForScript(ScriptingObjectArgument<Object>(asset));
}

ScriptingObjectPtr Resources_UnloadUnusedAssets()
{
    if (GetPreloadManagerPtr() == nullptr)
        return nullptr;
    return WrapAsyncOperation(CreateUnloadUnusedAssetsOperation(1));
}
}

FENRA_INTERNAL_CALL(Resources, Load)
FENRA_INTERNAL_CALL(Resources, FindObjectsOfTypeAll)
FENRA_INTERNAL_CALL(Resources, GetBuiltinResource)
FENRA_INTERNAL_CALL(Resources, UnloadAsset)
FENRA_INTERNAL_CALL(Resources, UnloadUnusedAssets)
