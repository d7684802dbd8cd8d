#pragma once

#include <cstdint>

// Identity of the calling thread, and of the main thread recorded at start-up.
namespace CurrentThread
{
using ThreadID = uint64_t;

ThreadID GetID();
// Records the calling thread as the main thread.
void SetAsMainThread();
ThreadID GetMainThreadID();
bool IsMainThread();
}
