/*
 * Hands one solver task to each worker thread and blocks the caller until the last one is done.
 * Tasks travel through each worker's task pointer, and its two semaphores order the access: start
 * gives the task to the worker, done gives control back. StartThreads must come before RunTasks
 * for the work to leave the calling thread.
 */
#include "Runtime/GI/Enlighten/GIThreadGroup.h"

#include <algorithm>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/Thread.h"

namespace
{
// One below the engine's default priority.
constexpr int kGIWorkerPriority = 1;
}

GIThreadGroup::GIThreadGroup(int threadCount) : m_ThreadCount(std::max(1, threadCount)) {}

GIThreadGroup::~GIThreadGroup()
{
    StopThreads();
}

void GIThreadGroup::StartThreads()
{
    StopThreads();
    m_Workers.resize_fill(size_t(m_ThreadCount), nullptr);
    for (Worker*& worker : m_Workers)
    {
        worker = FENRA_NEW(Worker, kMemGI)();
        worker->thread = FENRA_NEW(Thread, kMemGI)();
        worker->start.Create();
        worker->done.Create();
    }
    ConsolePrintf("Setting up %d worker threads for Enlighten.\n", m_ThreadCount);
    // Started in a second pass, when the semaphores exist, because WorkerEntry waits on them at
    // once.
    for (Worker* worker : m_Workers)
    {
        worker->task = nullptr;
        worker->start.Reset();
        worker->thread->SetName("EnlightenWorker");
        worker->thread->Run(&GIThreadGroup::WorkerEntry, worker, 0, -1);
    }
}

void* GIThreadGroup::WorkerEntry(void* userData)
{
    Worker& worker = *static_cast<Worker*>(userData);
    worker.thread->SetPriority(kGIWorkerPriority);
    ConsolePrintf("  Thread -> id: %llx -> priority: %d \n", static_cast<unsigned long long>(Thread::GetCurrentThreadID()),
                  worker.thread->GetPriority());
    while (!worker.thread->IsQuitSignaled())
    {
        worker.start.WaitForSignal();
        // StopThreads wakes the worker with no new task, so the quit flag is read again after the
        // wait.
        if (worker.thread->IsQuitSignaled())
            break;
        if (worker.task != nullptr)
        {
            gisolver::Task& task = *worker.task;
            while (task.process(task))
            {
            }
            // Cleared before done is signalled; afterwards the caller may already be storing the
            // next task.
            worker.task = nullptr;
            // Extra signals of this run are dropped.
            worker.start.Reset();
            worker.done.Signal();
        }
    }
    return nullptr;
}

void GIThreadGroup::RunTasks(gisolver::Task* tasks)
{
    if (m_Workers.empty())
    {
        // Not started: the caller runs the tasks itself.
        for (int i = 0; i < m_ThreadCount; ++i)
            while (tasks[i].process(tasks[i]))
            {
            }
        return;
    }
    for (size_t i = 0; i < m_Workers.size(); ++i)
    {
        // The task is stored and done reset before start is signalled; a later reset could wipe
        // out the completion, and the caller would wait forever.
        m_Workers[i]->task = &tasks[i];
        m_Workers[i]->done.Reset();
        m_Workers[i]->start.Signal();
    }
    for (Worker* worker : m_Workers)
        worker->done.WaitForSignal();
}

void GIThreadGroup::StopThreads()
{
    for (Worker* worker : m_Workers)
    {
        // The flag goes first, so the woken worker sees it.
        worker->thread->SignalQuit();
        worker->start.Signal();
        worker->thread->WaitForExit(true);
    }
    for (Worker* worker : m_Workers)
    {
        FENRA_DELETE(worker->thread, kMemGI);
        worker->start.Destroy();
        worker->done.Destroy();
        FENRA_DELETE(worker, kMemGI);
    }
    m_Workers.clear();
}

int CalculateGIWorkerThreadCount(int processorCount, int cpuUsagePercent)
{
    const float fraction = std::min(std::max(float(cpuUsagePercent) / 100.0f, 0.0f), 1.0f);
    // 8 processors at 25 percent give 2 threads; 4 at 10 percent truncate to 0, which becomes 1.
    const int threads = std::min(int(float(processorCount) * fraction), processorCount);
    return threads > 1 ? threads : 1;
}
