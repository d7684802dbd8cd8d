/*
 * Gives sinks that do not override the address query an error and null.
 */
#include "Runtime/Serialization/CacheWriterBase.h"

#include "Runtime/Core/Logging/LogAssert.h"

void* CacheWriterBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheWriterBase which does not support it");
    return nullptr;
}
