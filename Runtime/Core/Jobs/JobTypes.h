#pragma once

#include <cstdint>

struct JobGroup;

using JobFunction = void (*)(void* userData);
using ParallelJobFunction = void (*)(void* userData, unsigned index);
using JobCompletionFunction = void (*)(void* userData);

// Identifies scheduled work: a job group and the version it had when it was
// scheduled. An empty handle counts as done.
struct JobWaitHandle
{
    JobGroup* group = nullptr;
    uint32_t version = 0;

    bool IsEmpty() const { return group == nullptr; }
    void Reset()
    {
        group = nullptr;
        version = 0;
    }
};

// The name under which graphics and rendering code hold job handles.
using JobFence = JobWaitHandle;

// One job of a group of different jobs.
struct JobDescription
{
    JobFunction function;
    void* userData;
};

// How ScheduleGroup hands a group to the workers.
enum JobKickMode : int32_t
{
    // Through the pending-group queue; the first worker to take it starts it.
    kJobKickQueued = 0,
    // Its jobs go onto the ready-job stack at once.
    kJobKickNow = 1,
};

// Scheduling flags of the engine interface.
enum JobScheduleFlags : int32_t
{
    kJobScheduleQueued = 0,
    // Bit 0: run at once instead of going through the pending-group queue.
    kJobScheduleKickNow = 1 << 0,
    // Bit 1: do not add the job system's default dependency.
    kJobScheduleNoDefaultDependency = 1 << 1,
};
