#include "Runtime/Misc/RuntimeSetup.h"

#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Threads/CurrentThread.h"

void InitializeRuntime()
{
    CurrentThread::SetAsMainThread();
    GetMemoryManager().InitializeMainThread();
}

void CleanupRuntime()
{
    GetMemoryManager().FrameMaintenance(true);
    GetMemoryManager().ThreadCleanup();
}
