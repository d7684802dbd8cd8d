/*
 * Logs an error and returns null unless a source overrides the address query.
 */
#include "Runtime/Serialization/CacheReaderBase.h"

#include "Runtime/Core/Logging/LogAssert.h"

const void* CacheReaderBase::GetAddressOfMemory() const
{
    ErrorString("GetAddressOfMemory called on CacheReaderBase which does not support it");
    return nullptr;
}
