#pragma once

// The managed runtime of the scripting benchmarks, started once per process
// after every benchmark assembly was registered (registration before the
// start loads them with it).

#include "Runtime/Scripting/ScriptingRuntime.h"

inline void StartBenchmarkRuntime()
{
    static const bool s_Started = [] {
        const char* const arguments[] = {"FenraBench"};
        return ScriptingRuntimeInitialize("Data/Managed", "Data/Managed", 1, arguments);
    }();
    (void)s_Started;
}
