#pragma once

// What the objects and serialization ask of the scripting bridge above them
// (ScriptingBridge, Runtime/Scripting/ScriptingBridge.cpp). Installed in the
// service registry when the runtime is set up and removed at its clean-up;
// absent before (the lower layers' tests and tools run without it), when
// there is no script domain: lookups in assemblies find nothing, the class
// tables are null, no wrappers are made and a managed exception is logged
// with the runtime's own text of it.

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Services/ServiceRegistry.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

class Object;
struct ClassTypeRecord;
struct CommonScriptingClasses;
struct CoreScriptingClasses;
struct ScriptClassCache;
struct SerializationCommandCache;

class ScriptingBridgeService
{
public:
    static constexpr const char* kServiceName = "ScriptingBridgeService";
    static constexpr bool kMayBeAbsent = true;

    virtual ~ScriptingBridgeService() = default;

    // Lookup: a top-level class of the script domain's assembly; null when missing.
    virtual ScriptingClassPtr FindClassInAssembly(const char* /*assemblyName*/, const char* /*namespaceName*/,
                                                  const char* /*className*/)
    {
        return nullptr;
    }
    // Whether the image is one of the script domain's assemblies.
    virtual bool IsDomainAssemblyImage(ScriptingImagePtr /*image*/) { return false; }

    // Invocation: one exception log entry with the managed message and stack
    // trace; false when the bridge cannot trace it (the caller logs it then).
    virtual bool LogExceptionWithManagedTrace(ScriptingExceptionPtr /*exception*/, int32_t /*instanceID*/,
                                              const char* /*prefix*/, bool /*forwardToListeners*/)
    {
        return false;
    }

    // Class tables: the core library's, null while there is no script domain,
    // and the core module's.
    virtual const CommonScriptingClasses* CommonClasses() { return nullptr; }
    virtual const CoreScriptingClasses* CoreClasses() { return nullptr; }
    // The managed class of an engine class; null without one or while there is no scripting manager.
    virtual ScriptingClassPtr ManagedClassOfNativeType(const ClassTypeRecord& /*record*/) { return nullptr; }
    // The managed attributes of a script class: the base class marked to
    // appear once on a game object (or null), and the required component types.
    virtual ScriptingClassPtr ParentTypeDisallowingMultipleInclusion(ScriptingClassPtr /*klass*/) { return nullptr; }
    virtual ScriptingArrayPtr RequiredComponents(ScriptingClassPtr /*klass*/) { return nullptr; }
    // A script class's cache: its class (null without a bridge) and its serialization command lists.
    virtual ScriptingClassPtr ScriptCacheClass(ScriptClassCache* /*cache*/) { return nullptr; }
    virtual std::atomic<SerializationCommandCache*>* ScriptCacheSerializationCommands(ScriptClassCache* /*cache*/)
    {
        return nullptr;
    }

    // Wrappers: the object's managed wrapper, made when it has none; null for null.
    virtual ScriptingObjectPtr GetOrCreateWrapper(Object* /*object*/) { return nullptr; }
};
