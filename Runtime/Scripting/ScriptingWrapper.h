#pragma once

// Managed wrappers of engine objects. An engine object has at most one
// wrapper, a managed object of the managed class mapped to its engine class
// whose first field points back to it; from binding on the object holds the
// wrapper through a strong pinned handle. Destroying the object cuts the
// wrapper's pointer, so managed code sees it as destroyed.

#include <cstdint>

#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

// The native object's instance id; 0 for a null wrapper or a cut pointer.
int32_t ScriptingWrapperGetInstanceID(ScriptingObjectPtr wrapper);

// Under the instance-id map lock: the object's live managed object when it
// has one (the given wrapper then stays unbound), else the wrapper, bound.
ScriptingObjectPtr BindScriptingObjectToNative(ScriptingObjectPtr wrapper, Object& native);
// A new object of the class, no constructor run, bound to the native object.
ScriptingObjectPtr ScriptingObjectNewForNative(ScriptingClassPtr klass, Object& native);
// The same, then the parameterless constructor; its exception goes to *exception.
ScriptingObjectPtr ScriptingObjectNewForNativeAndConstruct(ScriptingClassPtr klass, Object& native,
                                                           ScriptingExceptionPtr* exception);
// A new wrapper for an object that has none alive; null for objects whose
// managed object only their script machinery makes, and for classes with no
// managed class up to Object.
ScriptingObjectPtr CreateScriptingObject(Object& native);
// The class of the object's live wrapper, else of the one CreateScriptingObject
// would make (null when it makes none); makes nothing and takes no lock.
ScriptingClassPtr GetScriptingClassOfWrapper(const Object& native);
// The object's live wrapper, else a new one as above; null for null.
inline ScriptingObjectPtr GetOrCreateScriptingObject(Object* native)
{
    if (native == nullptr)
        return nullptr;
    if (ScriptingObjectPtr existing = native->GetScriptingHandle().GetTarget())
        return existing;
    return CreateScriptingObject(*native);
}
// Null for 0; else the wrapper of the object the id resolves to (loading it when needed).
ScriptingObjectPtr InstanceIDToScriptingObject(int32_t instanceID);
// The managed object of a native holder that is not an engine object (its
// handle is embedded in it), made of the class when it has none alive.
ScriptingObjectPtr GetOrCreateScriptingWrapperForHandle(void* holder, ScriptingObjectHandle& handle,
                                                        ScriptingClassPtr klass);

// Installs (or, with false, removes) the ManagedSerializationService through
// which managed serialization resolves object references in managed fields.
void InstallManagedSerializationService(bool install);

// The cached native pointer of an engine-object wrapper, as its class.
template<typename T>
T* ScriptingObjectGetNative(ScriptingObjectPtr wrapper)
{
    return static_cast<T*>(static_cast<Object*>(ScriptingObjectGetCachedPtr(wrapper)));
}
