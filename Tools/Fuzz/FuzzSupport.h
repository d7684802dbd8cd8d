#pragma once

// Shared start of the fuzz targets: the runtime as the player sets it up,
// with the console muted, since every refused input logs an error.

#include <cstdarg>

#include "Runtime/Core/Logging/LogOutput.h"
#include "Runtime/Misc/RuntimeSetup.h"

inline int SwallowConsoleLine(int, const char*, va_list)
{
    return 0;  // the standard output does not get the line
}

inline void InitializeQuietRuntime()
{
    InitializeRuntime();
    SetConsoleWriterHook(&SwallowConsoleLine);
}
