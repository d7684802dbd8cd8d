/*
 * Stores one shared string that is created on first use; reads return it by value and writes
 * replace it.
 */
#include "Runtime/Utilities/CopyBuffer.h"

#include "Runtime/Core/Initialization/RuntimeStatic.h"

namespace
{
RuntimeStatic<core::string> gCopyBuffer(kMemString, "Utilities", "CopyBuffer", kRuntimeStaticCreateOnFirstUse);
}

core::string GetCopyBuffer()
{
    return gCopyBuffer.Get();
}

void SetCopyBuffer(const core::string& text)
{
    gCopyBuffer.Get() = text;
}
