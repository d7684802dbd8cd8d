/*
 * Starts, prioritizes and joins one pthread on behalf of a Thread. Create fills in the record
 * (handle flag, processor mask, initial scheduling priority) before the new thread can run, then
 * adjusts the priority if it is not 2. UpdatePriority and Join do nothing while no thread is
 * recorded, and Join clears the record so that the object can be used for another Create.
 */
#include "Runtime/Core/Threads/PlatformThread.h"

#include <dlfcn.h>
#include <sched.h>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
enum QualityOfServiceClass
{
    kQualityOfServiceBackground = 9,
    kQualityOfServiceUtility = 17,
    kQualityOfServiceDefault = 21,
    kQualityOfServiceUserInitiated = 25,
    kQualityOfServiceUserInteractive = 33,
};

using SetQualityOfServiceFunction = int (*)(pthread_attr_t* attributes, int qualityOfServiceClass, int relativePriority);

// The platform's quality-of-service call, looked up once; null where the
// system has none (then no class is set).
SetQualityOfServiceFunction GetSetQualityOfServiceFunction()
{
    // A function-local static: the lookup runs on the first call only, and C++ makes concurrent
    // first calls wait for it.
    static const SetQualityOfServiceFunction function =
        reinterpret_cast<SetQualityOfServiceFunction>(dlsym(RTLD_DEFAULT, "pthread_attr_set_qos_class_np"));
    return function;
}

void* PlatformEntry(void* thread)
{
    return Thread::RunThreadWrapper(thread);
}
}

int PlatformThread::QualityOfServiceClassForPriority(int priority)
{
    switch (priority)
    {
        case 0: return kQualityOfServiceBackground;
        case 1: return kQualityOfServiceUtility;
        case 4: return kQualityOfServiceUserInitiated;
        case 5: return kQualityOfServiceUserInteractive;
        default: return kQualityOfServiceDefault;
    }
}

int PlatformThread::SchedulingPriorityFor(int priority, int minimum, int maximum, int initial)
{
    // Priorities 0, 3 and those outside 0 to 5 get the minimum. Priority 1 lies halfway between
    // minimum and initial: with a range of 10 to 50 and an initial 30 it gives 10 + (30 - 10) / 2
    // = 20.
    switch (priority)
    {
        case 4:
        case 5: return maximum;
        case 2: return initial;
        case 1: return minimum + (initial - minimum) / 2;
        default: return minimum;
    }
}

bool PlatformThread::Create(Thread* thread, size_t stackSize, int processorMask)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    m_RequestedQualityOfServiceClass = 0;
    if (stackSize != 0)
    {
        pthread_attr_setstacksize(&attributes, stackSize);
    }
    else
    {
        // Recorded even when the system lacks the call, so the getter tells what was wanted, not
        // what was applied. With an explicit stack size it stays 0.
        m_RequestedQualityOfServiceClass = QualityOfServiceClassForPriority(thread->GetPriority());
        if (SetQualityOfServiceFunction setClass = GetSetQualityOfServiceFunction())
            setClass(&attributes, m_RequestedQualityOfServiceClass, 0);
    }

    // Set before the thread starts: it may read them at once (a join from
    // within, its own priority change). It inherits its creator's scheduling.
    m_HasThread = true;
    m_ProcessorMask = processorMask;
    int policy;
    sched_param parameters;
    if (pthread_getschedparam(pthread_self(), &policy, &parameters) == 0)
        m_InitialSchedulingPriority = parameters.sched_priority;
    int error = pthread_create(&m_Handle, &attributes, PlatformEntry, thread);
    pthread_attr_destroy(&attributes);
    if (error != 0)
    {
        // Undoes the early flag, so that a later Join or UpdatePriority does not use a handle that
        // names no thread.
        m_HasThread = false;
        ErrorString(FormatString("Error creating thread '%s': %d", thread->GetName() ? thread->GetName() : "", error));
        return false;
    }

    // Priority 2 maps to the inherited scheduling priority, which the new thread already has.
    if (thread->GetPriority() != 2)
        UpdatePriority(thread);
    return true;
}

void PlatformThread::UpdatePriority(const Thread* thread)
{
    int policy;
    sched_param parameters;
    if (!m_HasThread || pthread_getschedparam(m_Handle, &policy, &parameters) != 0)
        return;
    int wanted = SchedulingPriorityFor(thread->GetPriority(), sched_get_priority_min(policy), sched_get_priority_max(policy),
                                       m_InitialSchedulingPriority);
    // Where the policy's range is a single value, each engine priority gives the same number and
    // the call is skipped.
    if (wanted == parameters.sched_priority)
        return;
    parameters.sched_priority = wanted;
    pthread_setschedparam(m_Handle, policy, &parameters);
}

void PlatformThread::Join(const Thread* thread)
{
    if (!m_HasThread)
        return;
    const char* name = thread->GetName() ? thread->GetName() : "";
    // The flag and handle stay set on this path, so another thread can still join this one
    // afterwards.
    if (pthread_equal(m_Handle, pthread_self()))
    {
        ErrorString(FormatString("***Thread '%s' tried to join itself!***", name));
        return;
    }
    // The entry's return value is discarded.
    int error = pthread_join(m_Handle, nullptr);
    if (error != 0)
    {
        ErrorString(FormatString("Error joining threads: %d", error));
    }
    m_HasThread = false;
    m_Handle = pthread_t{};
}
