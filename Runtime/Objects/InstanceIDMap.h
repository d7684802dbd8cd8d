#pragma once

// The process's instance-id map: every live object by its instance id. It is
// made by the object system's start-up and takes 65,536 buckets with its first
// object, so that loading a large scene does not rehash.
//
// One mutex guards the map and serialises object creation and destruction
// between the main thread and the loading thread. Every read of the map from
// either thread happens under it; the "NoLock" operations are for callers
// that already hold it.

#include "Runtime/Core/Containers/IntHashMap.h"

class Object;

using ObjectInstanceIDMap = IntHashMap<Object*>;

inline constexpr uint32_t kInstanceIDMapInitialBuckets = 65536;

// The map; it exists between the object system's start-up and shutdown.
ObjectInstanceIDMap& GetObjectInstanceIDMap();

// The mutex is recursive.
void LockObjectInstanceIDMap();
void UnlockObjectInstanceIDMap();

class ObjectInstanceIDMapLock
{
public:
    ObjectInstanceIDMapLock() { LockObjectInstanceIDMap(); }
    ~ObjectInstanceIDMapLock() { UnlockObjectInstanceIDMap(); }
    ObjectInstanceIDMapLock(const ObjectInstanceIDMapLock&) = delete;
    ObjectInstanceIDMapLock& operator=(const ObjectInstanceIDMapLock&) = delete;
};
