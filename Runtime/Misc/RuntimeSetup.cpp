/*
 * Brings up the process-wide services and takes them down in reverse order; one flag makes a
 * repeated call of either function do nothing and lets the runtime start again after a clean-up.
 */
#include "Runtime/Misc/RuntimeSetup.h"

#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Files/FileSystem.h"

namespace
{
constinit bool s_RuntimeInitialized = false;
}

void InitializeRuntime()
{
    if (s_RuntimeInitialized)
        return;
    CurrentThread::SetAsMainThread();
    s_RuntimeInitialized = true;
    GetMemoryManager().InitializeMainThread();
    CreateFileSystem();
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
}

void CleanupRuntime()
{
    if (!s_RuntimeInitialized)
        return;
    s_RuntimeInitialized = false;
    // Runs first, while the file system still exists.
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    DestroyFileSystem();
    GetMemoryManager().FrameMaintenance(true);
    GetMemoryManager().ThreadCleanup();
}
