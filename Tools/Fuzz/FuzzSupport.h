#pragma once

// Shared start of the fuzz targets: the runtime as the player sets it up,
// with the console muted, since every refused input logs an error. Every
// target registered with fenra_fuzz_target links FuzzTargetStart.cpp, whose
// LLVMFuzzerInitialize does this and then calls the target's own
// FuzzTargetInitialize.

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

// Defined by each target: its own set-up, once, after the runtime is up and muted.
void FuzzTargetInitialize();
