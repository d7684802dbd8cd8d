#include "Runtime/Misc/RuntimeSetup.h"

#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Files/FileSystem.h"

void InitializeRuntime()
{
    CurrentThread::SetAsMainThread();
    GetMemoryManager().InitializeMainThread();
    CreateFileSystem();
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
}

void CleanupRuntime()
{
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    DestroyFileSystem();
    GetMemoryManager().FrameMaintenance(true);
    GetMemoryManager().ThreadCleanup();
}
