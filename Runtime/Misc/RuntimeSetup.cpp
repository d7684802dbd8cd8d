#include "Runtime/Misc/RuntimeSetup.h"

#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/Core/Threads/CurrentThread.h"

void InitializeRuntime()
{
    CurrentThread::SetAsMainThread();
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
}

void CleanupRuntime()
{
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
}
