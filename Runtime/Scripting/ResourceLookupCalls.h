#pragma once

// What Resources.Load needs of the resource manager, which installs this
// table when it starts (null removes it). Until then no resource is found.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"

struct ResourceLookupCalls
{
    // The instance ids of the entries registered under the path, in the
    // manager's order; the manager normalises the path.
    void (*getPathRange)(const core::string& path, dynamic_array<int32_t>& instanceIDs);
    // Loads what the resource with the instance id depends on.
    void (*preloadDependencies)(int32_t instanceID);
};

// The table must outlive its installation.
void SetResourceLookupCalls(const ResourceLookupCalls* calls);
const ResourceLookupCalls* GetResourceLookupCalls();
