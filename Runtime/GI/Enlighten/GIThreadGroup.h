#pragma once

// The engine's thread group of the realtime GI solver: engine threads named
// "EnlightenWorker" at priority 1, each handed one task per run through its
// start semaphore while the calling thread waits on every done semaphore.
// The solver kit starts and stops the threads; the main thread creates and
// deletes the group.

#include <cstdint>

#include "Platform/GISolver/UpdateManager.h"
#include "Platform/Host/PlatformSemaphore.h"
#include "Runtime/Core/Containers/DynamicArray.h"

class Thread;

class GIThreadGroup : public gisolver::IThreadGroup
{
public:
    // At least one thread.
    explicit GIThreadGroup(int threadCount);
    ~GIThreadGroup() override;
    GIThreadGroup(const GIThreadGroup&) = delete;
    GIThreadGroup& operator=(const GIThreadGroup&) = delete;

    int GetNumThreads() const override { return m_ThreadCount; }
    // Without started threads the caller runs the tasks.
    void RunTasks(gisolver::Task* tasks) override;
    // Stops any running threads first; prints the set-up line.
    void StartThreads() override;
    // Wakes each thread to quit and joins it.
    void StopThreads() override;
    bool AreThreadsRunning() const { return !m_Workers.empty(); }

private:
    struct Worker
    {
        Thread* thread = nullptr;
        // Read by the worker after its start semaphore, written by the caller before it.
        gisolver::Task* task = nullptr;
        PlatformSemaphore start;
        PlatformSemaphore done;
    };
    static void* WorkerEntry(void* userData);

    int m_ThreadCount;
    dynamic_array<Worker*> m_Workers{kMemGI};
};

// The solver's threads for n processors at the graphics tier's "realtimeGICPUUsage" percentage: n x clamp(p / 100, 0, 1)
// truncated, at least 1 and at most n.
int CalculateGIWorkerThreadCount(int processorCount, int cpuUsagePercent);
