#pragma once

// Start and stop of the managed runtime. The platform layer starts it once
// during launch, before the engine itself is initialised; player shutdown
// stops it after the global managers are destroyed.

// The deep-profiling switch, made when the runtime starts.
struct ScriptingProfiler
{
    // The process arguments hold "-deepprofiling".
    bool deepProfiling;
};

// Registers every internal call, then configures and starts the runtime with
// its root domain "Orrery Root Domain", which attaches the calling (main)
// thread. The platform layer passes the data folder's "Managed" folder as
// both directories. False (the runtime logs why) when the runtime did not
// start: it was running already, or this is not the process's first thread.
bool ScriptingRuntimeInitialize(const char* configDirectory, const char* dataDirectory, int argumentCount,
                                const char* const* arguments);
// Removes the log's managed stack-trace provider and stops the runtime.
void ScriptingRuntimeCleanup();
// Null while the runtime is stopped.
ScriptingProfiler* GetScriptingProfiler();

// A full collection of the managed heap.
void ScriptingGCCollect();
// Runs the finalizers of the managed objects that collections found
// unreachable; the player loop calls it once per frame on the main thread.
// Nothing while the runtime is stopped. Returns how many ran.
int ScriptingGCRunPendingFinalizers();
// Runs the finalizer of every managed object that has one, reachable or not,
// so that the native objects live wrappers hold are released before the
// domain goes away. Nothing while the runtime is stopped.
void ScriptingGCFinalizeAllObjects();
