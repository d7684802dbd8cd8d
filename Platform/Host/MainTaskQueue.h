#pragma once

// The main thread's task queue: tasks queued now run in the next pass of the
// application loop (after the current event), delayed ones once the clock
// reaches their time, each in the order queued. Main thread.

#include <functional>

namespace PlatformHost
{
using MainTask = std::function<void()>;

void DispatchOnMainQueue(MainTask task);
void DispatchOnMainQueueAfter(double delaySeconds, MainTask task);
// Runs the tasks due at the time of the call; tasks they queue wait for the next call.
int RunDueMainQueueTasks();
// The time of the earliest queued task, or a negative value when none is queued.
double NextMainQueueTaskTime();
void ClearMainQueue();
}
