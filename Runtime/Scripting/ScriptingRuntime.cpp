/*
 * Brings the managed runtime up and down and forwards garbage collection requests to it.
 * Initialisation registers the internal calls, passes the settings, starts the runtime and then
 * installs the handle service through which the engine makes and resolves GC handles. Cleanup
 * withdraws those hooks before it stops the runtime.
 */
#include "Runtime/Scripting/ScriptingRuntime.h"

#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogOutput.h"
#include "Runtime/Scripting/Backend/ScriptingObjectHandle.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Utilities/CommandLine.h"

namespace
{
constinit ScriptingProfiler* s_Profiler = nullptr;

// The managed runtime's own handles.
class RuntimeGCHandles final : public ScriptingGCHandleService
{
public:
    ScriptingGCHandle MakeWeakHandle(ScriptingObjectPtr object) override
    {
        return orrery_api_make_weak_handle(object, false);
    }
    ScriptingGCHandle MakeStrongPinnedHandle(ScriptingObjectPtr object) override
    {
        return orrery_api_make_strong_handle(object, true);
    }
    void ReleaseHandle(ScriptingGCHandle handle) override { orrery_api_release_handle(handle); }
    ScriptingObjectPtr HandleTarget(ScriptingGCHandle handle) override { return orrery_api_handle_target(handle); }
};

RuntimeGCHandles s_RuntimeGCHandles;
}

bool ScriptingRuntimeInitialize(const char* configDirectory, const char* dataDirectory, int argumentCount,
                                const char* const* arguments)
{
    RegisterAllInternalCalls();
    orrery_api_store_setting(0);
    orrery_api_set_command_line(argumentCount, arguments);
    orrery_api_set_config_directory(configDirectory);
    orrery_api_set_data_directory(dataDirectory);
    const bool started = orrery_api_start_runtime("Orrery Root Domain") != nullptr;
    orrery_api_set_configuration_file("unused_application_configuration");
    // The handle service forwards straight to the runtime, so it is installed only once the
    // runtime has started.
    if (started)
        InstallScriptingGCHandles(&s_RuntimeGCHandles);
    // An existing profiler is kept, so initialising twice without a cleanup between neither leaks
    // it nor reads the switch again.
    if (s_Profiler == nullptr)
        s_Profiler = FENRA_NEW(ScriptingProfiler, kMemProfiler){HasCommandLineArgument("deepprofiling")};
    return started;
}

void ScriptingRuntimeCleanup()
{
    // The stack-trace provider and handle service go first, so that neither is called through
    // these hooks once the runtime has stopped.
    SetStackTraceProvider(nullptr);
    InstallScriptingGCHandles(nullptr);
    orrery_api_stop_runtime();
    FENRA_DELETE(s_Profiler, kMemProfiler);
    s_Profiler = nullptr;
}

ScriptingProfiler* GetScriptingProfiler()
{
    return s_Profiler;
}

void ScriptingGCCollect()
{
    orrery_api_collect_garbage();
}

int ScriptingGCRunPendingFinalizers()
{
    // With the runtime stopped the result is 0, the same as when no finalizer was pending.
    return orrery_api_is_running() ? orrery_api_run_pending_finalizers() : 0;
}

void ScriptingGCFinalizeAllObjects()
{
    if (orrery_api_is_running())
        orrery_api_finalize_all_objects();
}
