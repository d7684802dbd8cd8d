/*
 * Holds the installed resource lookup table as a bare pointer, null until one is set.
 */
#include "Runtime/Scripting/ResourceLookupCalls.h"

namespace
{
constinit const ResourceLookupCalls* s_Calls = nullptr;
}

void SetResourceLookupCalls(const ResourceLookupCalls* calls)
{
    s_Calls = calls;
}

const ResourceLookupCalls* GetResourceLookupCalls()
{
    return s_Calls;
}
