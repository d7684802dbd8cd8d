#pragma once

// The managed heap's collector as the rest of the engine meets it. The heap
// is bdwgc in thread mode: every thread that holds managed references or
// allocates managed objects must be registered with it, and must leave
// before it ends. Engine threads call RegisterCurrentThreadWithCollector when
// they start and UnregisterCurrentThreadFromCollector before they return; a
// registered thread that forgets is unregistered as it exits.

#include <cstddef>

namespace orrery
{
// Starts the collector. Only the process's first thread may do it; the
// runtime's start does it when nothing did before. False on another thread.
bool InitializeCollector();
bool IsCollectorInitialized();
// False before the collector is initialized. The main thread is always registered.
bool RegisterCurrentThreadWithCollector();
void UnregisterCurrentThreadFromCollector();

// A full collection.
void CollectGarbage();
// Bytes allocated on the managed heap since the collector started.
size_t GetManagedBytesAllocated();
// Runs the finalizers of objects found unreachable; only on the thread that
// started the runtime (elsewhere it logs an error and runs none). The number run.
int RunPendingFinalizers();
// Runs the finalizer of every object that still has one, reachable or not.
void FinalizeAllObjects();
// Runs wait, which must not touch the managed heap, with the calling thread
// parked: a collection meanwhile scans the thread's stack as it was when it
// parked and does not stop it. A registered thread that sleeps in a wait
// takes this, so that collections never depend on signalling a sleeper.
void RunBlockedWait(void (*wait)(void* context), void* context);
}
