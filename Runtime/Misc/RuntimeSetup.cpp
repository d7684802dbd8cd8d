#include "Runtime/Misc/RuntimeSetup.h"

#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/Core/Threads/CurrentThread.h"

void InitializeRuntime()
{
    CurrentThread::SetAsMainThread();
    GetMemoryManager().InitializeMainThread();
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
}

void CleanupRuntime()
{
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    GetMemoryManager().FrameMaintenance(true);
    GetMemoryManager().ThreadCleanup();
}
