#pragma once

// What managed serialization asks of the scripting bridge's wrapper layer
// above it (ManagedObjectReferences, Runtime/Scripting/ScriptingWrapper.cpp).
// Installed in the service registry while the script domain is set up; absent
// before (the serialization tests and tools run without it), when object
// references read as null and write as no object, and the depth warning has
// no context object.

#include <cstdint>

#include "Runtime/Core/Services/ServiceRegistry.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

class ManagedSerializationService
{
public:
    static constexpr const char* kServiceName = "ManagedSerializationService";
    static constexpr bool kMayBeAbsent = true;

    virtual ~ManagedSerializationService() = default;

    // The managed wrapper of the object of that id, loading it when needed; null for 0 or a missing object.
    virtual ScriptingObjectPtr InstanceIDToScriptingObject(int32_t /*instanceID*/) { return nullptr; }
    // The same from the loading thread: the instance-id map under its lock, then the threaded load.
    virtual ScriptingObjectPtr InstanceIDToScriptingObjectThreaded(int32_t /*instanceID*/) { return nullptr; }
    // The instance id of the native object behind a wrapper; 0 for null or a gone object.
    virtual int32_t ScriptingWrapperGetInstanceID(ScriptingObjectPtr /*wrapper*/) { return 0; }
    // The instance id of the script asset of a class (main thread), 0 when none.
    virtual int32_t ScriptAssetInstanceIDForClass(ScriptingClassPtr /*klass*/) { return 0; }
};
