#pragma once

// The description of one engine class: its base, factory, names and class
// id. Each class has one static record; the class registry numbers the class
// tree so that a class and all classes derived from it occupy one contiguous
// range of runtime type indices, which makes "is derived from" two integer
// operations.

#include <cstdint>

#include "Runtime/Core/Allocator/MemoryLabels.h"

class Object;

// How a factory-made object enters the instance-id map.
enum ObjectCreationMode : int32_t
{
    // Numbered and entered into the map under its lock.
    kCreateObjectDefault = 0,
    // Made for the loading thread: numbered, but entered into the map later by the caller.
    kCreateObjectFromNonMainThread = 1,
    // Numbered and entered into the map without the lock, which the caller holds.
    kCreateObjectDefaultNoLock = 2,
};

// Allocates an object of the class with the label (alignment 16) and constructs it.
using ObjectFactoryFunction = Object* (*)(MemLabelId label, ObjectCreationMode mode);

// One entry of a class's attribute table.
struct ClassAttribute
{
    // Identifies the attribute type (the address of its key).
    const void* type;
    const void* value;
};

inline constexpr uint32_t kUndefinedRuntimeTypeIndex = 0x80000000u;

struct ClassTypeRecord
{
    const ClassTypeRecord* base = nullptr;
    // Null for abstract classes and plain types.
    ObjectFactoryFunction factory = nullptr;
    const char* className = "";
    const char* classNamespace = "";
    const char* module = "Core";
    // The class id that serialized files store.
    int32_t persistentTypeID = 0;
    // Bytes of an instance; -1 for placeholders, 0 for plain types.
    int32_t size = 0;
    uint32_t runtimeTypeIndex = kUndefinedRuntimeTypeIndex;
    // The class itself and every class derived from it.
    uint32_t descendantCount = 0;
    bool isAbstract = false;
    // Stored with the class and never read by the engine; set for some
    // concrete component and manager classes (flagA) and for none (flagB).
    bool flagA = false;
    bool flagB = false;
    // Left out of the name index and of index assignment.
    bool isStripped = false;
    const ClassAttribute* attributes = nullptr;
    uint64_t attributeCount = 0;

    bool IsDerivedFrom(const ClassTypeRecord& ancestor) const
    {
        return IsRuntimeTypeIndexInRange(runtimeTypeIndex, ancestor);
    }

    // Whether an object whose flags word holds this index is of the class or derived from it.
    static bool IsRuntimeTypeIndexInRange(uint32_t index, const ClassTypeRecord& ancestor)
    {
        return index - ancestor.runtimeTypeIndex < ancestor.descendantCount;
    }
};

using ClassStaticCallback = void (*)();

// What a class hands to the registry when it registers: its record and the
// static callbacks that run at engine start and shutdown (each optional).
struct ClassRegistration
{
    ClassTypeRecord* record;
    ClassStaticCallback initialize = nullptr;
    ClassStaticCallback postInitialize = nullptr;
    ClassStaticCallback cleanup = nullptr;
};
