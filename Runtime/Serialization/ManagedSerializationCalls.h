#pragma once

// What managed serialization asks of the scripting bridge's wrapper layer,
// installed by that layer once it exists. While an entry is null, object
// references read as null and write as no object, and the depth warning has
// no context object.

#include <cstdint>

#include "Runtime/Scripting/Backend/ScriptingTypes.h"

struct ManagedSerializationCalls
{
    // The managed wrapper of the object of that id, loading it when needed; null for 0 or a missing object.
    ScriptingObjectPtr (*instanceIDToScriptingObject)(int32_t instanceID) = nullptr;
    // The same from the loading thread: the instance-id map under its lock, then the threaded load.
    ScriptingObjectPtr (*instanceIDToScriptingObjectThreaded)(int32_t instanceID) = nullptr;
    // The instance id of the native object behind a wrapper; 0 for null or a gone object.
    int32_t (*scriptingWrapperGetInstanceID)(ScriptingObjectPtr wrapper) = nullptr;
    // The instance id of the script asset of a class (main thread), 0 when none.
    int32_t (*scriptAssetInstanceIDForClass)(ScriptingClassPtr klass) = nullptr;
};

const ManagedSerializationCalls& GetManagedSerializationCalls();
// Null restores the empty table.
void SetManagedSerializationCalls(const ManagedSerializationCalls* calls);
