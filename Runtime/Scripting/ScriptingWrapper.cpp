/*
 * Pairs native objects with their managed wrappers: the wrapper holds the native address in its
 * cached pointer, and the native object reaches the wrapper through its scripting handle. Creation
 * picks the managed class from the native type, allocates a wrapper and binds the two under the
 * instance ID map's lock. The same lookups are offered to managed serialization through an
 * installable service.
 */
#include "Runtime/Scripting/ScriptingWrapper.h"

#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Serialization/ManagedSerializationService.h"

int32_t ScriptingWrapperGetInstanceID(ScriptingObjectPtr wrapper)
{
    Object* native = ScriptingObjectGetNative<Object>(wrapper);
    return native != nullptr ? native->GetInstanceID() : 0;
}

ScriptingObjectPtr BindScriptingObjectToNative(ScriptingObjectPtr wrapper, Object& native)
{
    // The lock covers the check and both writes, so two threads wrapping one object cannot both
    // bind. The later one gets the wrapper already bound, and its own stays unbound.
    ObjectInstanceIDMapLock lock;
    if (ScriptingObjectPtr existing = native.GetScriptingHandle().GetTarget())
        return existing;
    ScriptingObjectSetCachedPtr(wrapper, &native);
    native.SetCachedScriptingObject(wrapper);
    return wrapper;
}

ScriptingObjectPtr ScriptingObjectNewForNative(ScriptingClassPtr klass, Object& native)
{
    ScriptingObjectPtr wrapper = ScriptingObjectNew(klass);
    // The result can differ from the wrapper allocated here when another was bound first, so
    // callers must use the returned one.
    return wrapper != nullptr ? BindScriptingObjectToNative(wrapper, native) : nullptr;
}

ScriptingObjectPtr ScriptingObjectNewForNativeAndConstruct(ScriptingClassPtr klass, Object& native,
                                                           ScriptingExceptionPtr* exception)
{
    ScriptingObjectPtr wrapper = ScriptingObjectNewForNative(klass, native);
    if (wrapper != nullptr)
        orrery_api_run_default_constructor(wrapper, exception);
    return wrapper;
}

namespace
{
// The class of the wrapper that CreateScriptingObject makes for the object, or null when it makes none.
ScriptingClassPtr ClassOfNewWrapper(const Object& native)
{
    // An object whose managed instance belongs to its script gets no plain wrapper here, even
    // while it has no instance.
    if (native.HasScriptOwnedManagedObject())
        return nullptr;
    // The table already holds each class's nearest mapped base.
    const ClassTypeRecord* record = native.GetType();
    if (record == nullptr || record == &Object::s_ClassTypeRecord)
        return nullptr;
    return GetManagedClassOfNativeType(*record);
}
}

ScriptingObjectPtr CreateScriptingObject(Object& native)
{
    ScriptingClassPtr klass = ClassOfNewWrapper(native);
    return klass != nullptr ? ScriptingObjectNewForNative(klass, native) : nullptr;
}

ScriptingClassPtr GetScriptingClassOfWrapper(const Object& native)
{
    // A live wrapper's own class is preferred, as it can be more derived than the class mapped to
    // the native type. Nothing is allocated on either path.
    if (ScriptingObjectPtr existing = native.GetScriptingHandle().GetTarget())
        return ScriptingObjectGetClass(existing);
    return ClassOfNewWrapper(native);
}

ScriptingObjectPtr InstanceIDToScriptingObject(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    // ID 0 stands for no object and was answered above; other IDs are resolved first, then
    // wrapped.
    return GetOrCreateScriptingObject(ResolvePPtr(instanceID));
}

ScriptingObjectPtr GetOrCreateScriptingWrapperForHandle(void* holder, ScriptingObjectHandle& handle,
                                                        ScriptingClassPtr klass)
{
    if (holder == nullptr)
        return nullptr;
    if (handle.HasHandle())
    {
        if (ScriptingObjectPtr existing = handle.GetTarget())
            return existing;
        // The handle exists but its target is gone, so the old handle is released before a new one
        // is acquired.
        handle.Release();
    }
    ScriptingObjectPtr wrapper = ScriptingObjectNew(klass);
    if (wrapper == nullptr)
        return nullptr;
    // The strong handle keeps the wrapper alive until the handle is released, so later calls
    // return the same instance.
    handle.AcquireStrong(wrapper);
    ScriptingObjectSetCachedPtr(wrapper, holder);
    return wrapper;
}

// Managed serialization's object references ------------------------------------

namespace
{
class ManagedObjectReferences final : public ManagedSerializationService
{
public:
    ScriptingObjectPtr InstanceIDToScriptingObject(int32_t instanceID) override
    {
        // The leading :: selects the free function; without it the method would call itself.
        return ::InstanceIDToScriptingObject(instanceID);
    }

    // On the loading thread: an object stored later in the file is produced, as a reference read does.
    ScriptingObjectPtr InstanceIDToScriptingObjectThreaded(int32_t instanceID) override
    {
        return GetOrCreateScriptingObject(FindObjectForReferenceRead(instanceID, true));
    }

    int32_t ScriptingWrapperGetInstanceID(ScriptingObjectPtr wrapper) override
    {
        return ::ScriptingWrapperGetInstanceID(wrapper);
    }

    int32_t ScriptAssetInstanceIDForClass(ScriptingClassPtr klass) override
    {
        ScriptAsset* script = FindScriptByClass(klass);
        // A class without a script asset gives 0, the same ID that stands for no object.
        return script != nullptr ? script->GetInstanceID() : 0;
    }
};

ManagedObjectReferences s_ManagedObjectReferences;
}

void InstallManagedSerializationService(bool install)
{
    // Installing and uninstalling name the same static object, so the service holds no state that
    // needs freeing.
    if (install)
        ServiceRegistry::Install<ManagedSerializationService>(s_ManagedObjectReferences);
    else
        ServiceRegistry::Uninstall<ManagedSerializationService>(s_ManagedObjectReferences);
}
