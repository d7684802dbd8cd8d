#pragma once

// What the objects and serialization need of the scripting bridge above
// them: the bridge installs this table when the runtime is set up and removes
// it at clean-up. Until then there is no script domain: lookups in assemblies
// find nothing, the class tables are null, no wrappers are made and a managed
// exception is logged with the runtime's own text of it.

#include <atomic>
#include <cstdint>

#include "Runtime/Scripting/Backend/ScriptingTypes.h"

class Object;
struct ClassTypeRecord;
struct CommonScriptingClasses;
struct CoreScriptingClasses;
struct ScriptClassCache;
struct SerializationCommandCache;

struct ScriptingBridgeCalls
{
    // Lookup: a top-level class of the script domain's assembly; null when missing.
    ScriptingClassPtr (*findClassInAssembly)(const char* assemblyName, const char* namespaceName, const char* className);
    // Whether the image is one of the script domain's assemblies.
    bool (*isDomainAssemblyImage)(ScriptingImagePtr image);

    // Invocation: one exception log entry with the managed message and stack trace.
    void (*logException)(ScriptingExceptionPtr exception, int32_t instanceID, const char* prefix,
                         bool forwardToListeners);

    // Class tables: the core library's, null while there is no script domain,
    // and the core module's.
    const CommonScriptingClasses* (*commonClasses)();
    const CoreScriptingClasses* (*coreClasses)();
    // The managed class of an engine class; null without one or while there is no scripting manager.
    ScriptingClassPtr (*managedClassOfNativeType)(const ClassTypeRecord& record);
    // The managed attributes of a script class: the base class marked to
    // appear once on a game object (or null), and the required component types.
    ScriptingClassPtr (*parentTypeDisallowingMultipleInclusion)(ScriptingClassPtr klass);
    ScriptingArrayPtr (*requiredComponents)(ScriptingClassPtr klass);
    // A script class's cache: its class and its serialization command lists.
    ScriptingClassPtr (*scriptCacheClass)(ScriptClassCache* cache);
    std::atomic<SerializationCommandCache*>* (*scriptCacheSerializationCommands)(ScriptClassCache* cache);

    // Wrappers: the object's managed wrapper, made when it has none; null for null.
    ScriptingObjectPtr (*getOrCreateWrapper)(Object* object);
};

// The table must outlive its installation; null removes it.
void InstallScriptingBridgeCalls(const ScriptingBridgeCalls* calls);
// Null while no bridge is installed.
const ScriptingBridgeCalls* GetScriptingBridgeCalls();
