// Internal calls of FenraEngine.Resources: resources by path and type, the
// built-in resources, unloading and finding every object of a type.

#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/PreloadManager.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingObjectHelpers.h"
#include "artifacts/generated/common/runtime/AsyncOperationWrapper.h"
#include "Runtime/Shaders/Procedural/SubstanceSystem.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
// Turns a managed type and path into a native class and string, passes them to the loaders and
// returns managed objects. A type with no scripting class gives null from both the load and the
// built-in lookup. A load also waits for the substance system, when there is one, before it
// returns. Unloading unused assets hands back an operation object instead of a finished result.
ScriptingObjectPtr Resources_Load(ScriptingStringPtr path, ScriptingObjectPtr type)
{
    ScriptingClassPtr klass = ScriptingClassFromSystemType(ScriptingNullCheck(type));
    ScriptingObjectPtr loaded = klass != nullptr ? LoadResourceOfManagedType(ScriptingStringToCoreString(path), klass)
                                                 : nullptr;
    // Procedural materials loaded with it have generated their textures.
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->WaitUntilIdle();
    return loaded;
}

ScriptingArrayPtr Resources_FindObjectsOfTypeAll(ScriptingObjectPtr type)
{
    // The managed type object is passed on as it is, without the class lookup that the two loading
    // calls make.
    return FindObjectsOfTypeForScript(ScriptingNullCheck(type), kFindAllObjects);
}

ScriptingObjectPtr Resources_GetBuiltinResource(ScriptingObjectPtr type, ScriptingStringPtr path)
{
    ScriptingClassPtr klass = ScriptingClassFromSystemType(ScriptingNullCheck(type));
    return klass != nullptr ? GetBuiltinResourceForType(klass, ScriptingStringToCoreString(path)) : nullptr;
}

void Resources_UnloadAsset(ScriptingObjectPtr asset)
{
    UnloadAssetForScript(ScriptingObjectArgument<Object>(asset));
}

ScriptingObjectPtr Resources_UnloadUnusedAssets()
{
    // Without a preload manager no operation is created, and the script gets null in place of an
    // operation to wait on.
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
