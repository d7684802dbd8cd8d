#include "Runtime/Core/Jobs/JobSystem.h"

#include <new>

#include "Platform/Host/PlatformSemaphore.h"
#include "Platform/Host/ProcessInfo.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/CpuYield.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Threads/LockFreeQueue.h"
#include "Runtime/Core/Threads/LockFreeStack.h"
#include "Runtime/Core/Threads/Thread.h"

// One queued call, or (group null) a wait record: a thread asleep on the
// semaphore in userData until the group whose list holds it finishes.
struct JobInfo : LockFreeNode
{
    void* function;
    void* userData;
    // Bit 30: call function(userData, bits 0-29). Parallel jobs set bits 31 and 30.
    uint32_t indexWord;
    JobGroup* group;
};

// Before it starts, the header holds the group's job list; once started, it
// holds what waits for the group: jobs of dependent groups and wait records.
struct alignas(16) JobGroup
{
    AtomicTaggedPointer header;
    // Jobs not finished yet (the completion counts as one); bit 31 is set
    // while the group sits in the pending-group queue and its taker has not
    // cleared it.
    uint32_t pending;
    JobInfo* lastJob;
    JobCompletionFunction completion;
    void* completionUserData;
    // Carries the group on the free stack and the pending-group queue.
    LockFreeQueueNode* node;
    JobGroup* dependency;
    uint32_t dependencyVersion;
    JobSystem* owner;
};

namespace
{
constexpr uint32_t kQueuedFlag = 0x80000000u;
constexpr uint32_t kPendingCountMask = 0x7FFFFFFFu;
constexpr uint32_t kIndexedCall = 0x40000000u;
constexpr uint32_t kParallelIndexWord = 0xC0000000u;
constexpr uint32_t kIndexMask = 0x3FFFFFFFu;
constexpr int kMaxParallelJobs = static_cast<int>(kIndexMask);

constexpr int kEmptyPassesBeforeSleep = 10;
// Before an idle worker parks on the wake semaphore it watches briefly (a few
// microseconds) for the next job of a burst; one worker watches at a time, the
// others park at once, so that idle workers leave the processors to the
// threads that have work (the main thread, the renderer's).
constexpr int kWorkerSpinPasses = 128;
constexpr int kMaxSpinningWorkers = 1;
// Before the main thread sleeps in a wait it watches for the end of the wait
// about as long as sleeping and being woken would cost it (a few
// microseconds): a longer watch costs more processor time than it saves.
constexpr int kWaitSpinPasses = 128;

// What each thread sleeps on while it waits for a group on the main thread.
struct ThreadWaitSemaphore
{
    ThreadWaitSemaphore() { semaphore.Create(); }
    ~ThreadWaitSemaphore() { semaphore.Destroy(); }
    PlatformSemaphore semaphore;
};
thread_local ThreadWaitSemaphore t_WaitSemaphore;
thread_local int t_ThreadSlot = 0;

uint32_t Version(uint64_t tag)
{
    return static_cast<uint32_t>(tag);
}

bool IsWaitingToStart(uint64_t tag, uint32_t version)
{
    return Version(tag) == version - 2;
}

bool IsRunning(uint64_t tag, uint32_t version)
{
    return Version(tag) == version - 1;
}

JobInfo* NextJob(const JobInfo* job)
{
    return static_cast<JobInfo*>(LoadNext(job));
}

int Min(int a, int b)
{
    return a < b ? a : b;
}
}

int WorkerProcessorMask(int processorBase, int workerIndex)
{
    if (processorBase < 0)
        return -1;
    int processor = processorBase + workerIndex - 1;
    if (processor < 0 || processor > 31)
        return -1;
    return static_cast<int>(1u << processor);
}

JobSystem::JobSystem(int workerCount, size_t temporaryBlockSize, int processorBase, const char* name, const char* workerName)
    : m_Name(name), m_WorkerName(workerName)
{
    m_ReadyJobs = LockFreeStack::Create();
    m_PendingGroups = LockFreeQueue::Create(kMemThread);
    m_FreeGroups = LockFreeStack::Create();
    m_FreeJobs = LockFreeStack::Create();
    m_WorkerCount = workerCount < 1 ? 1 : (workerCount > kMaxWorkers ? kMaxWorkers : workerCount);
    m_WakeSemaphore.Create(m_WorkerCount);
    m_ProcessorCount = PlatformHost::GetProcessorCount();
    // On one processor the thread watched for cannot run while the watcher spins.
    const bool spinningCanPayOff = m_ProcessorCount > 1;
    m_WorkerSpinPasses = spinningCanPayOff ? kWorkerSpinPasses : 0;
    m_WaitSpinPasses = spinningCanPayOff ? kWaitSpinPasses : 0;

    m_Workers = static_cast<Thread*>(FENRA_MALLOC(kMemThread, sizeof(Thread) * m_WorkerCount));
    for (int i = 0; i < m_WorkerCount; ++i)
    {
        Thread* worker = new (&m_Workers[i]) Thread();
        worker->SetName(m_WorkerName);
        worker->SetStackAllocatorSize(temporaryBlockSize);
        worker->Run(WorkerLoop, this, 0, WorkerProcessorMask(processorBase, i));
    }
}

JobSystem::~JobSystem()
{
    Shutdown(kQuitNow);

    // No worker runs any more. Groups still queued have finished (their
    // waiters ran them) or were dropped by quitting now: recycle them all.
    while (LockFreeQueueNode* node = m_PendingGroups->Dequeue())
    {
        JobGroup* group = static_cast<JobGroup*>(node->GetPayload(0));
        group->node = node;
        TaggedPointer header = group->header.Load();
        if ((header.tag & 1) == 0)
        {
            for (JobInfo* job = static_cast<JobInfo*>(header.pointer); job != nullptr;)
            {
                JobInfo* next = NextJob(job);
                FreeJob(job);
                job = next;
            }
        }
        FreeGroup(group);
    }
    while (LockFreeNode* job = m_ReadyJobs->Pop())
        FreeJob(static_cast<JobInfo*>(job));

    while (LockFreeNode* node = m_FreeGroups->Pop())
    {
        LockFreeQueueNode* groupNode = static_cast<LockFreeQueueNode*>(node);
        FENRA_DELETE(static_cast<JobGroup*>(groupNode->GetPayload(0)), kMemThread);
        FENRA_DELETE(groupNode, kMemThread);
    }
    while (LockFreeNode* node = m_FreeJobs->Pop())
        FENRA_DELETE(static_cast<JobInfo*>(node), kMemThread);
    LockFreeQueue::Destroy(m_PendingGroups, kMemThread);
    LockFreeStack::Destroy(m_ReadyJobs);
    LockFreeStack::Destroy(m_FreeGroups);
    LockFreeStack::Destroy(m_FreeJobs);
    m_WakeSemaphore.Destroy();
}

void JobSystem::Shutdown(QuitMode mode)
{
    int32_t running = kRun;
    if (!__atomic_compare_exchange_n(&m_QuitMode, &running, mode, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST))
        return;
    AtomicAddClamped(m_WakeSemaphore, m_WorkerCount);
    for (int i = 0; i < m_WorkerCount; ++i)
    {
        m_Workers[i].WaitForExit(true);
        m_Workers[i].~Thread();
    }
    FENRA_FREE(kMemThread, m_Workers);
    m_Workers = nullptr;
}

void JobSystem::SetWorkerPriority(int priority)
{
    for (int i = 0; m_Workers != nullptr && i < m_WorkerCount; ++i)
        m_Workers[i].SetPriority(priority);
}

// Records -----------------------------------------------------------------

JobGroup* JobSystem::AllocateGroup()
{
    if (LockFreeNode* node = m_FreeGroups->Pop())
        return static_cast<JobGroup*>(static_cast<LockFreeQueueNode*>(node)->GetPayload(0));
    JobGroup* group = FENRA_NEW_ALIGNED(JobGroup, kMemThread, 16)();
    group->node = FENRA_NEW_ALIGNED(LockFreeQueueNode, kMemThread, 16)();
    group->node->SetPayload(0, group);
    group->owner = this;
    return group;
}

JobInfo* JobSystem::AllocateJob()
{
    if (LockFreeNode* node = m_FreeJobs->Pop())
        return static_cast<JobInfo*>(node);
    return FENRA_NEW_ALIGNED(JobInfo, kMemThread, 16)();
}

void JobSystem::FreeGroup(JobGroup* group)
{
    m_FreeGroups->Push(group->node);
}

void JobSystem::FreeJob(JobInfo* job)
{
    m_FreeJobs->Push(job);
}

// Creation ----------------------------------------------------------------

JobGroup* JobSystem::CreateJobGroup(int jobCount, JobWaitHandle dependency)
{
    JobGroup* group = AllocateGroup();
    JobInfo* first = nullptr;
    JobInfo* last = nullptr;
    for (int i = 0; i < jobCount; ++i)
    {
        JobInfo* job = AllocateJob();
        job->function = nullptr;
        job->userData = nullptr;
        job->indexWord = 0;
        job->group = group;
        if (last != nullptr)
            StoreNext(last, job);
        else
            first = job;
        last = job;
    }
    if (last != nullptr)
        StoreNext(last, nullptr);
    group->lastJob = last;
    group->pending = static_cast<uint32_t>(jobCount);
    group->completion = nullptr;
    group->completionUserData = nullptr;
    group->dependency = dependency.group;
    group->dependencyVersion = dependency.version;
    group->header.Store(first, group->header.LoadTag());
    return group;
}

JobGroup* JobSystem::CreateParallelJobGroup(ParallelJobFunction function, void* userData, int count, JobCompletionFunction completion,
                                            JobWaitHandle dependency)
{
    if (count > kMaxParallelJobs)
    {
        ErrorString("Too many jobs in one parallel job group");
        return nullptr;
    }
    if (count <= 0)
    {
        // Nothing to run in parallel: the completion alone, in its place.
        if (completion == nullptr)
            return nullptr;
        JobGroup* group = CreateJobGroup(1, dependency);
        JobInfo* job = static_cast<JobInfo*>(group->header.LoadPointer());
        job->function = reinterpret_cast<void*>(completion);
        job->userData = userData;
        return group;
    }

    JobGroup* group = CreateJobGroup(count, dependency);
    JobInfo* job = static_cast<JobInfo*>(group->header.LoadPointer());
    for (int i = 0; i < count; ++i, job = NextJob(job))
    {
        job->function = reinterpret_cast<void*>(function);
        job->userData = userData;
        job->indexWord = kParallelIndexWord + static_cast<uint32_t>(i);
    }
    if (completion != nullptr)
    {
        group->completion = completion;
        group->completionUserData = userData;
        group->pending += 1;
    }
    return group;
}

void JobSystem::LinkIntoBatch(JobGroup* group, JobGroup* previous)
{
    group->pending |= kQueuedFlag;
    StoreNext(group->node, nullptr);
    if (previous != nullptr)
        StoreNext(previous->node, group->node);
}

JobGroup* JobSystem::CreateBatchedJobGroup(JobFunction function, void* userData, JobWaitHandle dependency, JobGroup* previous)
{
    JobGroup* group = CreateJobGroup(1, dependency);
    JobInfo* job = static_cast<JobInfo*>(group->header.LoadPointer());
    job->function = reinterpret_cast<void*>(function);
    job->userData = userData;
    LinkIntoBatch(group, previous);
    return group;
}

JobGroup* JobSystem::CreateBatchedParallelJobGroup(ParallelJobFunction function, void* userData, int count,
                                                   JobCompletionFunction completion, JobWaitHandle dependency, JobGroup* previous)
{
    JobGroup* group = CreateParallelJobGroup(function, userData, count, completion, dependency);
    if (group != nullptr)
        LinkIntoBatch(group, previous);
    return group;
}

// Scheduling --------------------------------------------------------------

void JobSystem::Wake(int jobCount)
{
    // Spinning workers take new work without a wake-up. (A worker that stops
    // spinning looks at the available jobs once more before it sleeps.)
    int sleepersToRelease = Min(m_WorkerCount, jobCount) - __atomic_load_n(&m_SpinningWorkers, __ATOMIC_SEQ_CST);
    AtomicAddClamped(m_WakeSemaphore, sleepersToRelease);
}

bool JobSystem::SpinForWork()
{
    // Counted as spinning while it looks, also when another worker watches
    // already and it only takes the last look below.
    const bool watches = __atomic_add_fetch(&m_SpinningWorkers, 1, __ATOMIC_SEQ_CST) <= kMaxSpinningWorkers;
    bool found = false;
    for (int pass = 0; watches && pass < m_WorkerSpinPasses && !found; ++pass)
    {
        CpuYield();
        found = __atomic_load_n(&m_AvailableJobs, __ATOMIC_RELAXED) > 0 || __atomic_load_n(&m_QuitMode, __ATOMIC_RELAXED) != kRun;
    }
    __atomic_sub_fetch(&m_SpinningWorkers, 1, __ATOMIC_SEQ_CST);
    return found || __atomic_load_n(&m_AvailableJobs, __ATOMIC_SEQ_CST) > 0;
}

void JobSystem::WakeForJobsLeftBySpinner()
{
    int left = __atomic_load_n(&m_AvailableJobs, __ATOMIC_SEQ_CST) - 1;
    if (left > 0)
        Wake(left);
}

void JobSystem::PushReadyJobs(JobInfo* first, JobInfo* last, int wakeCount)
{
    JobSystem* owner = first->group->owner;
    owner->m_ReadyJobs->PushRange(first, last);
    if (wakeCount > 0)
        owner->Wake(wakeCount);
}

int WorkersBesideACaller(int jobCount, int workerCount, int processorCount)
{
    int threads = Min(workerCount + 1, processorCount);
    if (jobCount <= 0 || threads <= 1)
        return 0;
    const int share = (jobCount + threads - 1) / threads;
    return (jobCount + share - 1) / share - 1;
}

int JobSystem::WorkersBesideTheCaller(int jobCount) const
{
    return WorkersBesideACaller(jobCount, m_WorkerCount, m_ProcessorCount);
}

JobWaitHandle JobSystem::ScheduleGroup(JobGroup* group, JobKickMode kickMode)
{
    return HandOutGroup(group, kickMode, false);
}

void JobSystem::RunParallelJobs(ParallelJobFunction function, void* userData, int count)
{
    WaitForGroup(HandOutGroup(CreateParallelJobGroup(function, userData, count, nullptr, {}), kJobKickNow, true));
}

JobWaitHandle JobSystem::HandOutGroup(JobGroup* group, JobKickMode kickMode, bool callerTakesPart)
{
    if (group == nullptr)
        return {};
    uint32_t pending = group->pending & kPendingCountMask;
    if (pending == 0)
    {
        FreeGroup(group);
        return {};
    }
    uint64_t tag = group->header.LoadTag();
    int jobCount = static_cast<int>(pending) - (group->completion != nullptr ? 1 : 0);
    __atomic_add_fetch(&m_AvailableJobs, jobCount, __ATOMIC_SEQ_CST);

    // Once its jobs are out, the group may finish and be recycled at any
    // moment: read what is needed first.
    if (kickMode == kJobKickNow)
    {
        JobGroup* dependency = group->dependency;
        uint32_t dependencyVersion = group->dependencyVersion;
        JobInfo* last = group->lastJob;
        JobInfo* first = static_cast<JobInfo*>(group->header.ExchangeWithNull(tag + 1).pointer);
        HandToDependency(first, last, dependency, dependencyVersion);
    }
    else
    {
        __atomic_or_fetch(&group->pending, kQueuedFlag, __ATOMIC_SEQ_CST);
        m_PendingGroups->Enqueue(group->node);
    }
    Wake(callerTakesPart ? WorkersBesideACaller(jobCount, m_WorkerCount, m_ProcessorCount) : jobCount);
    return {group, Version(tag + 2)};
}

JobWaitHandle JobSystem::HandleOfHeldBackGroup(JobGroup* group)
{
    return {group, Version(group->header.LoadTag() + 2)};
}

void JobSystem::ScheduleGroupChain(JobGroup* first, JobGroup* last, int jobCount)
{
    if (first == nullptr)
        return;
    __atomic_add_fetch(&m_AvailableJobs, jobCount, __ATOMIC_SEQ_CST);
    m_PendingGroups->EnqueueRange(first->node, last->node);
    Wake(jobCount);
}

JobWaitHandle JobSystem::ScheduleSingleJob(JobFunction function, void* userData, JobWaitHandle dependency, JobKickMode kickMode)
{
    JobGroup* group = CreateJobGroup(1, dependency);
    JobInfo* job = static_cast<JobInfo*>(group->header.LoadPointer());
    job->function = reinterpret_cast<void*>(function);
    job->userData = userData;
    return ScheduleGroup(group, kickMode);
}

JobWaitHandle JobSystem::ScheduleParallelJobs(ParallelJobFunction function, void* userData, int count, JobCompletionFunction completion,
                                              JobWaitHandle dependency, JobKickMode kickMode)
{
    return ScheduleGroup(CreateParallelJobGroup(function, userData, count, completion, dependency), kickMode);
}

JobWaitHandle JobSystem::ScheduleDifferentJobs(const JobDescription* jobs, int count, JobWaitHandle dependency, JobKickMode kickMode)
{
    if (count <= 0)
        return {};
    JobGroup* group = CreateJobGroup(count, dependency);
    JobInfo* job = static_cast<JobInfo*>(group->header.LoadPointer());
    for (int i = 0; i < count; ++i, job = NextJob(job))
    {
        job->function = reinterpret_cast<void*>(jobs[i].function);
        job->userData = jobs[i].userData;
    }
    return ScheduleGroup(group, kickMode);
}

// Dependencies ------------------------------------------------------------

void JobSystem::HandToDependency(JobInfo* first, JobInfo* last, JobGroup* dependency, uint32_t version)
{
    for (;;)
    {
        if (dependency == nullptr)
        {
            PushReadyJobs(first, last, 0);
            return;
        }
        TaggedPointer current = dependency->header.Load();
        if (IsRunning(current.tag, version))
        {
            // The dependency's finishing job pushes what its list holds.
            StoreNext(last, static_cast<JobInfo*>(current.pointer));
            if (dependency->header.CompareExchange(current, {first, current.tag}))
                return;
        }
        else if (IsWaitingToStart(current.tag, version))
        {
            // Start the dependency here: its own jobs go on to its own
            // dependency, ours wait in its list.
            StoreNext(last, nullptr);
            if (dependency->header.CompareExchange(current, {first, current.tag + 1}))
            {
                first = static_cast<JobInfo*>(current.pointer);
                if (first == nullptr)
                    return;
                last = dependency->lastJob;
                version = dependency->dependencyVersion;
                dependency = dependency->dependency;
            }
        }
        else
        {
            dependency = nullptr;
        }
    }
}

void JobSystem::WaitForDependency(JobGroup* dependency, uint32_t version)
{
    for (;;)
    {
        uint64_t tag = dependency->header.LoadTag();
        if (IsWaitingToStart(tag, version))
            dependency->owner->StartGroup(dependency, false);
        else if (!IsRunning(tag, version))
            return;
        else if (!dependency->owner->RunOneReadyJob())
            Thread::Sleep(0);
    }
}

// Execution ---------------------------------------------------------------

JobInfo* JobSystem::PopReadyJob()
{
    // Popping swaps the stack's top word; reading it first leaves the line
    // shared while the stack is empty, as it mostly is for a watching thread.
    if (m_ReadyJobs->IsEmpty())
        return nullptr;
    return static_cast<JobInfo*>(m_ReadyJobs->Pop());
}

bool JobSystem::RunOneReadyJob()
{
    JobInfo* job = PopReadyJob();
    if (job == nullptr)
        return false;
    ExecuteJob(job, job->group->header.LoadTag() + 1, 1);
    return true;
}

bool JobSystem::ExecuteJob(JobInfo* job, uint64_t finishingTag, uint32_t share)
{
    __atomic_sub_fetch(&m_AvailableJobs, 1, __ATOMIC_SEQ_CST);
    JobGroup* group = job->group;
    if (group->dependency != nullptr)
        WaitForDependency(group->dependency, group->dependencyVersion);

    if (job->indexWord & kIndexedCall)
        reinterpret_cast<ParallelJobFunction>(job->function)(job->userData, job->indexWord & kIndexMask);
    else
        reinterpret_cast<JobFunction>(job->function)(job->userData);

    // Read before the share is given back: once it is, another job may
    // finish the group and it may be recycled.
    JobCompletionFunction completion = group->completion;
    uint32_t remaining = __atomic_sub_fetch(&group->pending, share, __ATOMIC_SEQ_CST);
    if ((remaining & kPendingCountMask) == 1 && completion != nullptr)
    {
        completion(group->completionUserData);
        remaining = __atomic_sub_fetch(&group->pending, 1, __ATOMIC_SEQ_CST);
    }
    FreeJob(job);
    if ((remaining & kPendingCountMask) != 0)
        return false;

    FinishGroup(group, finishingTag);
    // With the queued flag still set, the thread that clears it recycles the group.
    if (remaining == 0)
        FreeGroup(group);
    return true;
}

void JobSystem::FinishGroup(JobGroup* group, uint64_t finishingTag)
{
    // After this exchange the group counts as done and may be recycled.
    JobInfo* entry = static_cast<JobInfo*>(group->header.ExchangeWithNull(finishingTag).pointer);

    // Wake the waiters; hand the dependent jobs on, in chains per job system.
    JobInfo* first = nullptr;
    JobInfo* last = nullptr;
    int count = 0;
    while (entry != nullptr)
    {
        JobInfo* next = NextJob(entry);
        if (entry->group == nullptr)
        {
            PlatformSemaphore* waiter = static_cast<PlatformSemaphore*>(entry->userData);
            FreeJob(entry);
            waiter->Signal();
        }
        else
        {
            if (first != nullptr && first->group->owner != entry->group->owner)
            {
                PushReadyJobs(first, last, count);
                first = nullptr;
                count = 0;
            }
            if (first == nullptr)
                first = entry;
            else
                StoreNext(last, entry);
            last = entry;
            ++count;
        }
        entry = next;
    }
    if (first != nullptr)
        PushReadyJobs(first, last, count);
}

bool JobSystem::StartGroup(JobGroup* group, bool takenFromQueue)
{
    TaggedPointer current = group->header.Load();
    JobInfo* first = nullptr;
    if (current.pointer != nullptr && (current.tag & 1) == 0)
        first = static_cast<JobInfo*>(group->header.TakeIfEqual(current.pointer, current.tag));
    if (first == nullptr)
    {
        // Someone else started it.
        if (takenFromQueue)
            ClearQueuedFlag(group);
        return false;
    }

    JobGroup* dependency = group->dependency;
    if (dependency != nullptr && !IsGroupDone({dependency, group->dependencyVersion}))
    {
        uint32_t dependencyVersion = group->dependencyVersion;
        JobInfo* last = group->lastJob;
        if (takenFromQueue)
            ClearQueuedFlag(group);
        HandToDependency(first, last, dependency, dependencyVersion);
        return false;
    }

    if (JobInfo* second = NextJob(first))
        m_ReadyJobs->PushRange(second, group->lastJob);
    // The first job's share also clears the queued flag for the queue's taker.
    return ExecuteJob(first, current.tag + 2, takenFromQueue ? kQueuedFlag + 1 : 1);
}

void JobSystem::ClearQueuedFlag(JobGroup* group)
{
    if (__atomic_sub_fetch(&group->pending, kQueuedFlag, __ATOMIC_SEQ_CST) != 0)
        return;
    // Finished already: wait until the finishing thread has written the tag.
    while (group->header.LoadTag() & 1)
        Thread::Sleep(0);
    FreeGroup(group);
}

bool JobSystem::WorkerStep()
{
    if (RunOneReadyJob())
        return true;
    LockFreeQueueNode* node = m_PendingGroups->Dequeue();
    if (node == nullptr)
        return false;
    // The dequeued node is the queue's former dummy; it now carries the group.
    JobGroup* group = static_cast<JobGroup*>(node->GetPayload(0));
    group->node = node;
    StartGroup(group, true);
    return true;
}

void* JobSystem::WorkerLoop(void* argument)
{
    JobSystem* system = static_cast<JobSystem*>(argument);
    t_ThreadSlot = __atomic_add_fetch(&system->m_StartedWorkers, 1, __ATOMIC_SEQ_CST);
    __atomic_add_fetch(&system->m_AwakeWorkers, 1, __ATOMIC_SEQ_CST);
    int emptyPasses = 0;
    while (__atomic_load_n(&system->m_QuitMode, __ATOMIC_SEQ_CST) != kQuitNow)
    {
        if (system->WorkerStep())
        {
            emptyPasses = 0;
            continue;
        }
        if (__atomic_load_n(&system->m_QuitMode, __ATOMIC_SEQ_CST) == kQuitWhenIdle)
            break;
        if (emptyPasses < kEmptyPassesBeforeSleep &&
            __atomic_load_n(&system->m_AvailableJobs, __ATOMIC_SEQ_CST) >= __atomic_load_n(&system->m_AwakeWorkers, __ATOMIC_SEQ_CST))
        {
            ++emptyPasses;
            Thread::Sleep(0);
            continue;
        }
        if (system->SpinForWork())
        {
            system->WakeForJobsLeftBySpinner();
            emptyPasses = 0;
            continue;
        }
        __atomic_sub_fetch(&system->m_AwakeWorkers, 1, __ATOMIC_SEQ_CST);
        system->m_WakeSemaphore.Wait();
        __atomic_add_fetch(&system->m_AwakeWorkers, 1, __ATOMIC_SEQ_CST);
        emptyPasses = 0;
    }
    __atomic_sub_fetch(&system->m_AwakeWorkers, 1, __ATOMIC_SEQ_CST);
    return nullptr;
}

int JobSystem::CurrentThreadSlot()
{
    return t_ThreadSlot;
}

// Waiting -----------------------------------------------------------------

bool JobSystem::IsGroupDone(JobWaitHandle handle)
{
    if (handle.group == nullptr)
        return true;
    uint64_t tag = handle.group->header.LoadTag();
    return !IsWaitingToStart(tag, handle.version) && !IsRunning(tag, handle.version);
}

void JobSystem::WaitForGroup(JobWaitHandle handle)
{
    JobGroup* group = handle.group;
    if (group == nullptr)
        return;
    JobSystem* owner = group->owner;
    const bool onMainThread = CurrentThread::IsMainThread();
    int spinPasses = 0;
    for (;;)
    {
        uint64_t tag = group->header.LoadTag();
        if (IsWaitingToStart(tag, handle.version))
        {
            if (owner->StartGroup(group, false))
                return;
            continue;
        }
        if (!IsRunning(tag, handle.version))
            return;

        if (JobInfo* job = owner->PopReadyJob())
        {
            JobGroup* jobGroup = job->group;
            if (owner->ExecuteJob(job, jobGroup->header.LoadTag() + 1, 1) && jobGroup == group)
                return;
        }
        else if (onMainThread && spinPasses < owner->m_WaitSpinPasses)
        {
            ++spinPasses;
            CpuYield();
        }
        else if (onMainThread)
        {
            owner->WaitWithSemaphore(group, handle.version);
        }
        else
        {
            Thread::Sleep(0);
        }
    }
}

void JobSystem::WaitWithSemaphore(JobGroup* group, uint32_t version)
{
    JobInfo* record = AllocateJob();
    record->function = nullptr;
    record->userData = &t_WaitSemaphore.semaphore;
    record->indexWord = 0;
    record->group = nullptr;
    TaggedPointer current = group->header.Load();
    while (IsRunning(current.tag, version))
    {
        StoreNext(record, static_cast<JobInfo*>(current.pointer));
        if (group->header.CompareExchange(current, {record, current.tag}))
        {
            // The finishing job signals and recycles the record.
            t_WaitSemaphore.semaphore.WaitForSignal();
            return;
        }
    }
    FreeJob(record);
}
