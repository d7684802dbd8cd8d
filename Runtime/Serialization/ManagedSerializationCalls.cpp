/*
 * Keeps a never-null pointer to the installed call table, which is not copied and so must outlive
 * its use.
 */
#include "Runtime/Serialization/ManagedSerializationCalls.h"

namespace
{
constinit const ManagedSerializationCalls kNoCalls{};
constinit const ManagedSerializationCalls* s_Calls = &kNoCalls;
}

const ManagedSerializationCalls& GetManagedSerializationCalls()
{
    return *s_Calls;
}

void SetManagedSerializationCalls(const ManagedSerializationCalls* calls)
{
    s_Calls = calls != nullptr ? calls : &kNoCalls;
}
