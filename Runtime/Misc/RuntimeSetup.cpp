#include "Runtime/Misc/RuntimeSetup.h"

#include "Runtime/Core/Threads/CurrentThread.h"

void InitializeRuntime()
{
    CurrentThread::SetAsMainThread();
}

void CleanupRuntime()
{
}
