/*
 * Keeps callables with a due time in an unlocked list and runs them when RunDueMainQueueTasks is
 * called. Both dispatch functions append through Queue, so the list stays in queueing order
 * whatever the due times are.
 */
#include "Platform/Host/MainTaskQueue.h"

#include <utility>
#include <vector>

#include "Platform/Host/Clock.h"

namespace PlatformHost
{
namespace
{
struct QueuedTask
{
    double dueTime;
    unsigned long sequence;
    MainTask task;
};

std::vector<QueuedTask> s_Tasks;
unsigned long s_NextSequence = 0;

void Queue(double dueTime, MainTask task)
{
    s_Tasks.push_back(QueuedTask{dueTime, s_NextSequence++, std::move(task)});
}
}

void DispatchOnMainQueue(MainTask task)
{
    Queue(GetTimeSinceStartup(), std::move(task));
}

void DispatchOnMainQueueAfter(double delaySeconds, MainTask task)
{
    // A negative delay counts as zero, so a due time never lies before the moment of queueing.
    Queue(GetTimeSinceStartup() + (delaySeconds > 0.0 ? delaySeconds : 0.0), std::move(task));
}

int RunDueMainQueueTasks()
{
    const double now = GetTimeSinceStartup();
    const unsigned long lastSequence = s_NextSequence;
    // Take the due tasks out first: a task may queue more or clear the queue.
    std::vector<QueuedTask> due;
    for (size_t i = 0; i < s_Tasks.size();)
    {
        if (s_Tasks[i].dueTime <= now && s_Tasks[i].sequence < lastSequence)
        {
            // Order follows the list, not the due time: at 10.0, a task queued first for 9.0 runs
            // before one queued second for 8.0.
            due.push_back(std::move(s_Tasks[i]));
            s_Tasks.erase(s_Tasks.begin() + static_cast<long>(i));
        }
        else
            ++i;
    }
    // A task that calls ClearMainQueue does not stop the rest of this batch, which has already
    // left s_Tasks.
    for (QueuedTask& task : due)
        task.task();
    return static_cast<int>(due.size());
}

double NextMainQueueTaskTime()
{
    double next = -1.0;
    for (const QueuedTask& task : s_Tasks)
        if (next < 0.0 || task.dueTime < next)
            next = task.dueTime;
    return next;
}

void ClearMainQueue()
{
    s_Tasks.clear();
}
}
