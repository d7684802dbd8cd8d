#pragma once

// The shared resolution of one script class: the managed class and the cell
// that holds its serialization command lists once they are built.

#include <atomic>

#include "Runtime/Scripting/ScriptingTypes.h"

struct SerializationCommandCache;

struct ScriptClassCache
{
    ScriptingClassPtr klass = nullptr;
    // Null until the first transfer of the class publishes it (compare-and-swap);
    // its owner frees it with DestroySerializationCommandCache.
    std::atomic<SerializationCommandCache*> serializationCommands{nullptr};
};
