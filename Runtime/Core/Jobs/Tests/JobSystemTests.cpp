/*
 * Runs the job system with 1, 2 and 7 workers, then the engine's global interface with three, and
 * checks that work runs once, in dependency order, and before its handle counts as done. Gates
 * hold workers at a known point, so a test can look at the state while a job is still running.
 * JobSystemTest builds a job system of its own for each case, while EngineJobsTest creates and
 * cleans up the global one. Work data mostly lives on the test's stack, so tests wait for their
 * jobs before returning.
 */
#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

#include "Platform/Host/ProcessInfo.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Jobs/BackgroundJobQueue.h"
#include "Runtime/Core/Jobs/JobBatch.h"
#include "Runtime/Core/Jobs/JobRanges.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Threads/Thread.h"

namespace
{
// A job that holds its worker until the test opens the gate.
struct Gate
{
    // Set by the worker, then open by the test, then finished by the worker again; a test that
    // sees finished knows the job got past the gate.
    std::atomic<bool> started{false};
    std::atomic<bool> open{false};
    std::atomic<bool> finished{false};

    static void Run(void* data)
    {
        Gate* gate = static_cast<Gate*>(data);
        gate->started = true;
        while (!gate->open)
            Thread::Sleep(0);
        gate->finished = true;
    }
    void WaitUntilStarted() const
    {
        while (!started)
            Thread::Sleep(0);
    }
};

// Opens a gate from another thread after a short delay, so that the main
// thread is already waiting when the gated job finishes.
class DelayedOpener
{
public:
    explicit DelayedOpener(Gate& gate)
    {
        m_Thread.Run([](void* data) -> void* {
            Thread::Sleep(0.02);
            static_cast<Gate*>(data)->open = true;
            return nullptr;
        }, &gate);
    }
    // Joining here keeps the gate, declared before the opener, alive until the thread has written
    // to it.
    ~DelayedOpener() { m_Thread.WaitForExit(false); }

private:
    Thread m_Thread;
};

struct Counter
{
    std::atomic<int> count{0};
    static void Increment(void* data) { static_cast<Counter*>(data)->count.fetch_add(1); }
};

// Records the order in which jobs ran.
struct OrderLog
{
    // Hands out places: the first job to finish its pause gets slot 0, so slots[0] is the id that
    // ran first. Slots not reached stay -1.
    std::atomic<int> next{0};
    int slots[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int value[8] = {};
};
struct OrderedJob
{
    OrderLog* log;
    int id;
    static void Run(void* data)
    {
        OrderedJob* job = static_cast<OrderedJob*>(data);
        // Give later jobs every chance to overtake if the order were not enforced.
        Thread::Sleep(0.002);
        job->log->slots[job->log->next.fetch_add(1)] = job->id;
    }
};

// Each case gets a fresh job system with GetParam() workers, apart from the global one. TearDown
// deletes it, so gates must be open by then, or a worker would never leave its job.
class JobSystemTest : public testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        m_System = FENRA_NEW(JobSystem, kMemThread)(GetParam(), 64 * 1024, -1, "Test Job System", "Test Worker");
    }
    void TearDown() override { FENRA_DELETE(m_System, kMemThread); }

    JobSystem* m_System = nullptr;
};

// With 1 worker, a held worker leaves just the waiting thread to run jobs; 7 gives idle workers
// that could run something too early.
INSTANTIATE_TEST_SUITE_P(WorkerCounts, JobSystemTest, testing::Values(1, 2, 7),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "Workers"; });

struct ParallelWork
{
    std::atomic<int> jobsRun{0};
    std::atomic<int> completions{0};
    // -1 tells a completion that never ran from one that ran before the jobs did.
    std::atomic<int> jobsSeenByCompletion{-1};
    // Indexes must stay below 64; the largest count used here is 40.
    std::atomic<int> perIndex[64] = {};

    static void Job(void* data, unsigned index)
    {
        ParallelWork* work = static_cast<ParallelWork*>(data);
        work->perIndex[index].fetch_add(1);
        work->jobsRun.fetch_add(1);
    }
    static void Completion(void* data)
    {
        ParallelWork* work = static_cast<ParallelWork*>(data);
        // A copy of the count at this moment: less than the number of jobs would mean the
        // completion ran too early.
        work->jobsSeenByCompletion = work->jobsRun.load();
        work->completions.fetch_add(1);
    }
};

TEST_P(JobSystemTest, ParallelGroupRunsEveryIndexThenTheCompletionOnce)
{
    for (JobKickMode mode : {kJobKickQueued, kJobKickNow})
    {
        ParallelWork work;
        JobWaitHandle handle = m_System->ScheduleParallelJobs(ParallelWork::Job, &work, 4, ParallelWork::Completion, {}, mode);
        EXPECT_FALSE(handle.IsEmpty());
        JobSystem::WaitForGroup(handle);

        EXPECT_TRUE(JobSystem::IsGroupDone(handle));
        EXPECT_EQ(1, work.completions.load());
        EXPECT_EQ(4, work.jobsSeenByCompletion.load());
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(1, work.perIndex[i].load()) << i;
    }
}

// The caller takes part until the work is done: when the call returns every
// index has run, once, whichever threads ran them.
TEST_P(JobSystemTest, RunningParallelJobsReturnsOnceEveryIndexHasRun)
{
    // 0 must return without running anything, and 40 is more than the largest case has workers, so
    // threads have to take several jobs.
    for (int count : {0, 1, 8, 40})
    {
        ParallelWork work;
        m_System->RunParallelJobs(ParallelWork::Job, &work, count);
        EXPECT_EQ(count, work.jobsRun.load());
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(1, work.perIndex[i].load()) << count << " jobs, index " << i;
    }
}

TEST_P(JobSystemTest, GroupsWithoutJobsGiveEmptyHandles)
{
    // With a count of 0 the null job array must not be read, and there is no work to wait for.
    EXPECT_TRUE(m_System->ScheduleDifferentJobs(nullptr, 0, {}, kJobKickQueued).IsEmpty());
    EXPECT_TRUE(m_System->ScheduleParallelJobs(ParallelWork::Job, nullptr, 0, nullptr, {}, kJobKickQueued).IsEmpty());
    EXPECT_TRUE(JobSystem::IsGroupDone({}));
    JobSystem::WaitForGroup({});

    // No items, but a completion: it still runs, once.
    ParallelWork work;
    JobWaitHandle handle = m_System->ScheduleParallelJobs(ParallelWork::Job, &work, 0, ParallelWork::Completion, {}, kJobKickQueued);
    JobSystem::WaitForGroup(handle);
    EXPECT_EQ(1, work.completions.load());
    EXPECT_EQ(0, work.jobsRun.load());
}

TEST_P(JobSystemTest, DifferentJobsEachRunOnce)
{
    Counter counters[3];
    JobDescription jobs[3] = {{Counter::Increment, &counters[0]}, {Counter::Increment, &counters[1]}, {Counter::Increment, &counters[2]}};
    JobSystem::WaitForGroup(m_System->ScheduleDifferentJobs(jobs, 3, {}, kJobKickNow));
    for (Counter& counter : counters)
        EXPECT_EQ(1, counter.count.load());
}

TEST_P(JobSystemTest, DependenciesOrderJobs)
{
    for (JobKickMode mode : {kJobKickQueued, kJobKickNow})
    {
        OrderLog log;
        OrderedJob jobs[4] = {{&log, 0}, {&log, 1}, {&log, 2}, {&log, 3}};
        JobWaitHandle previous;
        JobWaitHandle handles[4];
        // Each job depends on the one before, so waiting for the last must be enough for all four.
        for (int i = 0; i < 4; ++i)
            previous = handles[i] = m_System->ScheduleSingleJob(OrderedJob::Run, &jobs[i], previous, mode);
        JobSystem::WaitForGroup(handles[3]);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(i, log.slots[i]) << "mode " << mode;
            EXPECT_TRUE(JobSystem::IsGroupDone(handles[i]));
        }
    }
}

TEST_P(JobSystemTest, AGroupKickedNowWaitsForItsDependencysLastJob)
{
    Gate gate;
    JobWaitHandle dependency = m_System->ScheduleSingleJob(Gate::Run, &gate, {}, kJobKickNow);
    // Makes sure a worker is inside the dependency, so the dependent group meets a running one
    // rather than a queued one.
    gate.WaitUntilStarted();

    ParallelWork work;
    JobWaitHandle dependent = m_System->ScheduleParallelJobs(ParallelWork::Job, &work, 8, ParallelWork::Completion, dependency, kJobKickNow);
    // Every other worker is idle and could run the dependent jobs now.
    Thread::Sleep(0.01);
    EXPECT_EQ(0, work.jobsRun.load());
    EXPECT_FALSE(JobSystem::IsGroupDone(dependent));

    gate.open = true;
    JobSystem::WaitForGroup(dependent);
    EXPECT_TRUE(gate.finished.load());
    EXPECT_EQ(8, work.jobsRun.load());
    EXPECT_EQ(1, work.completions.load());
}

TEST_P(JobSystemTest, AQueuedDependencyThatHasNotStartedIsStartedByItsDependent)
{
    // Hold every worker so that nothing takes the queued dependency.
    std::vector<Gate> blockers(GetParam());
    std::vector<JobWaitHandle> blocked;
    for (Gate& blocker : blockers)
        blocked.push_back(m_System->ScheduleSingleJob(Gate::Run, &blocker, {}, kJobKickNow));
    for (Gate& blocker : blockers)
        blocker.WaitUntilStarted();

    OrderLog log;
    OrderedJob first = {&log, 0};
    OrderedJob second = {&log, 1};
    JobWaitHandle queued = m_System->ScheduleSingleJob(OrderedJob::Run, &first, {}, kJobKickQueued);
    // Kicked now, yet its dependency still sits in the pending queue, which the held workers
    // cannot take from.
    JobWaitHandle after = m_System->ScheduleSingleJob(OrderedJob::Run, &second, queued, kJobKickNow);
    // The main thread runs both while the workers are held.
    JobSystem::WaitForGroup(after);
    EXPECT_EQ(0, log.slots[0]);
    EXPECT_EQ(1, log.slots[1]);
    EXPECT_TRUE(JobSystem::IsGroupDone(queued));
    // Opened after the checks, so that no worker could have run the two jobs; the blockers are
    // then waited for before their vector goes away.
    for (Gate& blocker : blockers)
        blocker.open = true;
    for (JobWaitHandle handle : blocked)
        JobSystem::WaitForGroup(handle);
}

TEST_P(JobSystemTest, TheMainThreadSleepsUntilTheLastJobFinishes)
{
    ASSERT_TRUE(CurrentThread::IsMainThread());
    Gate gate;
    JobWaitHandle handle = m_System->ScheduleSingleJob(Gate::Run, &gate, {}, kJobKickQueued);
    // Without this the waiting main thread could take the queued job itself and never sleep.
    gate.WaitUntilStarted();
    {
        // Nothing is left for the main thread to run: it sleeps on its
        // semaphore until the worker finishes the job.
        DelayedOpener opener(gate);
        JobSystem::WaitForGroup(handle);
        // Checked before the opener's destructor joins its thread, so the wait alone must have
        // seen the job through.
        EXPECT_TRUE(gate.finished.load());
    }
    EXPECT_TRUE(JobSystem::IsGroupDone(handle));
}

// Jobs that each hold their worker until every one of them has started.
struct Rendezvous
{
    std::atomic<int> arrived{0};
    // The number of arrivals the jobs wait for. Setting it to 0 releases those already waiting.
    std::atomic<int> parties{0};
    static void Job(void* data, unsigned)
    {
        Rendezvous* rendezvous = static_cast<Rendezvous*>(data);
        rendezvous->arrived.fetch_add(1);
        while (rendezvous->arrived.load() < rendezvous->parties.load())
            Thread::Sleep(0);
    }
    // Whether every party arrived before the deadline; when not, the ones that did are let go.
    bool AllArrive(double sleepSeconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (arrived.load() < parties.load() && std::chrono::steady_clock::now() < deadline)
            Thread::Sleep(sleepSeconds);
        if (arrived.load() == parties.load())
            return true;
        // Any arrived count now reaches the target, so the jobs end and the caller can wait for
        // the group.
        parties = 0;
        return false;
    }
};

// Idle workers park (one watches for work briefly first): a burst that needs
// every worker at once, the waiting thread running none of it, still wakes
// them all, whether they were parked, watching or about to park.
TEST_P(JobSystemTest, ABurstWakesEveryParkedWorker)
{
    // Even and odd rounds poll at different speeds, and every fifth round is followed by a pause,
    // so bursts can meet workers in different states.
    for (int round = 0; round < 50; ++round)
    {
        Rendezvous rendezvous;
        const int workers = m_System->GetWorkerCount();
        rendezvous.parties = workers;
        // One job per worker, and each keeps its thread until all have arrived: with 7 workers, 7
        // separate threads are needed, and the main thread only polls.
        JobWaitHandle handle =
            m_System->ScheduleParallelJobs(Rendezvous::Job, &rendezvous, workers, nullptr, {}, kJobKickNow);
        // A lost wake-up leaves a worker parked and the others waiting for it: the deadline turns that into a
        // failure rather than a hang (a passing run never comes near it).
        const bool allArrived = rendezvous.AllArrive(round % 2 == 0 ? 0.0 : 0.001);
        // Comes before the assertion, which leaves the test on failure while jobs might still use
        // rendezvous on this stack.
        JobSystem::WaitForGroup(handle);
        ASSERT_TRUE(allArrived) << "round " << round << ": " << rendezvous.arrived.load() << " of " << workers
                                << " workers ran the burst";
        EXPECT_TRUE(JobSystem::IsGroupDone(handle));
        if (round % 5 == 0)
            Thread::Sleep(0.002);
    }
}

TEST_P(JobSystemTest, AHandleToARecycledGroupIsDone)
{
    Counter counter;
    JobWaitHandle old = m_System->ScheduleSingleJob(Counter::Increment, &counter, {}, kJobKickNow);
    JobSystem::WaitForGroup(old);

    // Schedule until the finished group's record is reused; the job holding
    // it stays gated, so the new group is running.
    std::vector<std::unique_ptr<Gate>> gates;
    JobWaitHandle reused;
    for (int attempt = 0; attempt < 1000; ++attempt)
    {
        gates.push_back(std::make_unique<Gate>());
        reused = m_System->ScheduleSingleJob(Gate::Run, gates.back().get(), {}, kJobKickNow);
        // Stops with the gate closed, so the record belongs to a group that is still running when
        // the old handle is tested.
        if (reused.group == old.group)
            break;
        gates.back()->open = true;
        JobSystem::WaitForGroup(reused);
    }
    ASSERT_EQ(old.group, reused.group);
    // Same record, different version: that is all that tells the two handles apart. With versions
    // ignored, the wait on old below would not return, as the gate is still closed.
    EXPECT_NE(old.version, reused.version);
    EXPECT_TRUE(JobSystem::IsGroupDone(old));
    JobSystem::WaitForGroup(old);
    EXPECT_FALSE(gates.back()->finished.load());
    gates.back()->open = true;
    JobSystem::WaitForGroup(reused);
}

struct NestedWork
{
    JobSystem* system;
    Counter inner;
    static void Outer(void* data)
    {
        NestedWork* work = static_cast<NestedWork*>(data);
        // A worker waiting for other work runs jobs meanwhile.
        JobWaitHandle handle = work->system->ScheduleParallelJobs(
            [](void* counter, unsigned) { Counter::Increment(counter); }, &work->inner, 16, nullptr, {}, kJobKickQueued);
        // With 1 worker, an outer job can hold the only one, so this wait has to run the inner
        // jobs itself unless the waiting main thread does.
        JobSystem::WaitForGroup(handle);
    }
};

TEST_P(JobSystemTest, JobsMayScheduleAndWaitForJobs)
{
    NestedWork work{m_System, {}};
    JobDescription outer[4] = {{NestedWork::Outer, &work}, {NestedWork::Outer, &work}, {NestedWork::Outer, &work}, {NestedWork::Outer, &work}};
    JobSystem::WaitForGroup(m_System->ScheduleDifferentJobs(outer, 4, {}, kJobKickQueued));
    EXPECT_EQ(64, work.inner.count.load());
}

struct ChainStress
{
    JobSystem* system;
    std::atomic<long> sum{0};
    // Indexes 0 to 9 add 1 to 10, which is 55 for a whole group, so a job lost or run twice shows
    // in the sum.
    static void Add(void* data, unsigned index) { static_cast<ChainStress*>(data)->sum.fetch_add(index + 1); }
};

TEST_P(JobSystemTest, ManyThreadsScheduleChainsAtOnce)
{
    constexpr int kRounds = 200;
    ChainStress stress{m_System};
    Thread schedulers[3];
    for (Thread& scheduler : schedulers)
    {
        scheduler.Run([](void* data) -> void* {
            ChainStress* s = static_cast<ChainStress*>(data);
            JobWaitHandle previous;
            // Each round depends on the one before and alternates between the two kick modes,
            // beginning with the queue. Waiting for the last round therefore covers all 200.
            for (int i = 0; i < kRounds; ++i)
                previous = s->system->ScheduleParallelJobs(ChainStress::Add, s, 10, nullptr, previous,
                                                           (i & 1) ? kJobKickNow : kJobKickQueued);
            JobSystem::WaitForGroup(previous);
            return nullptr;
        }, &stress);
    }
    for (Thread& scheduler : schedulers)
        scheduler.WaitForExit(false);
    // 3 threads x 200 rounds x 55 = 33000.
    EXPECT_EQ(3L * kRounds * 55, stress.sum.load());
}

TEST_P(JobSystemTest, ABatchRunsNothingUntilKicked)
{
    Counter counter;
    JobWaitHandle handles[3];
    {
        // The threshold -1 leaves kicking to the test: the three jobs stay pending until Kick.
        JobBatch batch(0, -1, m_System);
        for (JobWaitHandle& handle : handles)
            batch.ScheduleJob(handle, Counter::Increment, &counter);
        EXPECT_EQ(3, batch.GetPendingJobCount());
        Thread::Sleep(0.01);
        EXPECT_EQ(0, counter.count.load());
        EXPECT_FALSE(JobSystem::IsGroupDone(handles[0]));
        batch.Kick();
        EXPECT_EQ(0, batch.GetPendingJobCount());
        for (JobWaitHandle& handle : handles)
            JobSystem::WaitForGroup(handle);
        EXPECT_EQ(3, counter.count.load());

        batch.ScheduleJob(handles[0], Counter::Increment, &counter);
    }
    // Destroying the batch kicked the last job.
    JobSystem::WaitForGroup(handles[0]);
    EXPECT_EQ(4, counter.count.load());
}

TEST_P(JobSystemTest, ABatchKicksAtItsThresholdAndHeldBackWorkCanBeWaitedFor)
{
    Counter counter;
    JobBatch batch(0, 3, m_System);
    JobWaitHandle a, b, c;
    batch.ScheduleJob(a, Counter::Increment, &counter);
    // Waiting for a held-back job runs it here.
    JobSystem::WaitForGroup(a);
    EXPECT_EQ(1, counter.count.load());

    ParallelWork work;
    // The handle a already counts as done, so it does not hold this group back. With its two jobs
    // in the batch the threshold 3 is reached and nothing stays pending, without a call to Kick.
    batch.ScheduleParallelJob(b, ParallelWork::Job, &work, 2, a, ParallelWork::Completion);
    EXPECT_EQ(0, batch.GetPendingJobCount());
    JobSystem::WaitForGroup(b);
    EXPECT_EQ(2, work.jobsRun.load());
    EXPECT_EQ(1, work.completions.load());
    // The job run early is not run again.
    EXPECT_EQ(1, counter.count.load());

    JobBatch byWorkers(0, -2, m_System);
    // Scheduling as many jobs as there are workers, for instance 7 for 7, is enough to empty a
    // batch made with -2.
    for (int i = 0; i < GetParam(); ++i)
        byWorkers.ScheduleJob(c, Counter::Increment, &counter);
    EXPECT_EQ(0, byWorkers.GetPendingJobCount());
    JobSystem::WaitForGroup(c);
}

TEST(JobSystem, WorkerProcessorMasksStayWithinThirtyTwoBits)
{
    // The expected values match bit first + second - 1: (0, 3) gives bit 2, which is 4, and (1,
    // 31) gives bit 31. A bit outside 0 to 31 gives -1, as for (1, 32), which would be bit 32.
    EXPECT_EQ(-1, WorkerProcessorMask(-1, 0));
    EXPECT_EQ(-1, WorkerProcessorMask(0, 0));
    EXPECT_EQ(1, WorkerProcessorMask(1, 0));
    EXPECT_EQ(4, WorkerProcessorMask(0, 3));
    EXPECT_EQ(static_cast<int>(0x80000000u), WorkerProcessorMask(1, 31));
    EXPECT_EQ(-1, WorkerProcessorMask(1, 32));
    EXPECT_EQ(-1, WorkerProcessorMask(20, 100));
}

// Workers a caller that runs its own share wakes: the jobs spread evenly over
// min(workers + 1, processors) threads, and each thread but the caller that
// gets some is woken.
TEST(JobSystem, ACallerTakingPartWakesOnlyTheWorkersBeyondItsShare)
{
    struct Row
    {
        int jobs;
        int workers;
        int processors;
        int woken;
    };
    // 5 jobs on 4 threads come to 2 per thread rounded up, so 3 threads have work and 2 are woken.
    // For 16 jobs and 7 workers the 4 processors are the limit, so 3 are woken; on one processor
    // the caller does it all.
    for (Row row : {Row{8, 3, 4, 3}, Row{5, 3, 4, 2}, Row{2, 3, 4, 1}, Row{1, 3, 4, 0}, Row{0, 3, 4, 0}, Row{4, 1, 2, 1},
                    Row{4, 1, 1, 0}, Row{16, 7, 4, 3}, Row{3, 7, 8, 2}})
        EXPECT_EQ(row.woken, WorkersBesideACaller(row.jobs, row.workers, row.processors))
            << row.jobs << " jobs, " << row.workers << " workers, " << row.processors << " processors";
}

TEST(JobSystem, WorkerCountIsClampedToOneThroughTheMaximum)
{
    JobSystem none(0, 16 * 1024, -1, "Clamp", "Clamp Worker");
    EXPECT_EQ(1, none.GetWorkerCount());
    Counter counter;
    JobSystem::WaitForGroup(none.ScheduleSingleJob(Counter::Increment, &counter, {}, kJobKickQueued));
    EXPECT_EQ(1, counter.count.load());
}

// A global because ProcessorCountSource is a plain function pointer and cannot carry a value.
int s_InjectedProcessorCount = 0;
int InjectedProcessorCount()
{
    return s_InjectedProcessorCount;
}

// The engine interface over the global job system, with three workers
// whatever the machine has: some tests hold up to three jobs at once.
class EngineJobsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Must be set before InitializeJobSystems, which asks for the count once when it creates
        // the job system. 4 processors give 3 workers.
        s_InjectedProcessorCount = 4;
        SetJobProcessorCountSource(InjectedProcessorCount);
        InitializeJobSystems();
    }
    void TearDown() override
    {
        // Leaves no global job system behind, which the tests without this fixture rely on.
        CleanupJobSystems();
        SetJobProcessorCountSource(nullptr);
    }
};

TEST_F(EngineJobsTest, WorkerCountFollowsTheProcessorCount)
{
    EXPECT_EQ(3, GetJobWorkerCount());
    EXPECT_TRUE(JobSystemExists());
    EXPECT_NE(nullptr, GetDefaultJobBatch());
}

TEST(EngineJobs, WorkerCountIsOneFewerThanTheProcessorsWithinOneAndTheMaximum)
{
    struct Row
    {
        int processors;
        int workers;
    };
    SetJobProcessorCountSource(InjectedProcessorCount);
    // 1 processor gives 0 workers, raised to 1; 200 give 199, cut to 128.
    for (Row row : {Row{1, 1}, Row{2, 1}, Row{4, 3}, Row{8, 7}, Row{200, 128}})
    {
        s_InjectedProcessorCount = row.processors;
        CreateJobSystem();
        EXPECT_EQ(row.workers, GetJobWorkerCount()) << row.processors << " processors";
        Counter counter;
        JobWaitHandle handle;
        ScheduleJob(handle, Counter::Increment, &counter);
        WaitForJob(handle);
        EXPECT_EQ(1, counter.count.load());
        // CreateJobSystem keeps a job system that exists, so without this the next row would see
        // the old worker count.
        DestroyJobSystem();
    }
    // null brings back the platform's count, so the expected value is worked out from this
    // machine.
    SetJobProcessorCountSource(nullptr);
    CreateJobSystem();
    EXPECT_EQ(JobWorkerCountForProcessors(PlatformHost::GetProcessorCount()), GetJobWorkerCount());
    DestroyJobSystem();
}

TEST(EngineJobs, ThePlatformCountsTheProcessorsThisProcessMayRunOn)
{
    cpu_set_t usable;
    CPU_ZERO(&usable);
    // A process id of 0 asks for the calling thread's own processor set, which can be smaller than
    // the machine's.
    ASSERT_EQ(0, sched_getaffinity(0, sizeof(usable), &usable));
    EXPECT_EQ(CPU_COUNT(&usable), PlatformHost::GetProcessorCount());
}

TEST_F(EngineJobsTest, SchedulingOnABusyHandleWaitsForItsWorkFirst)
{
    Gate gate;
    JobWaitHandle handle;
    ScheduleJob(handle, Gate::Run, &gate);
    gate.WaitUntilStarted();
    Counter counter;
    {
        DelayedOpener opener(gate);
        // Blocks until the gated job ends, which is why another thread must open the gate; the
        // main thread is stuck here.
        ScheduleJob(handle, Counter::Increment, &counter);
        EXPECT_TRUE(gate.finished.load());
    }
    WaitForJob(handle);
    EXPECT_TRUE(handle.IsEmpty());
    EXPECT_EQ(1, counter.count.load());
}

TEST_F(EngineJobsTest, ParallelJobsAndDependenciesThroughHandles)
{
    ParallelWork first;
    ParallelWork second;
    JobWaitHandle a, b;
    ScheduleParallelJob(a, ParallelWork::Job, &first, 32, ParallelWork::Completion);
    ScheduleParallelJobAfter(b, ParallelWork::Job, &second, 8, a, ParallelWork::Completion, kJobScheduleKickNow);
    WaitForJob(b);
    EXPECT_TRUE(IsJobCompleted(a));
    EXPECT_EQ(32, first.jobsRun.load());
    EXPECT_EQ(8, second.jobsRun.load());
    EXPECT_EQ(1, second.completions.load());
    WaitForJob(a);

    ParallelWork run;
    RunParallelJob(ParallelWork::Job, &run, 16);
    EXPECT_EQ(16, run.jobsRun.load());

    Counter counter;
    JobDescription jobs[2] = {{Counter::Increment, &counter}, {Counter::Increment, &counter}};
    ScheduleDifferentJobs(a, jobs, 2, {});
    WaitForJob(a);
    EXPECT_EQ(2, counter.count.load());
}

// Counts each item of the runs it is handed.
struct RunItems
{
    // Built with 1000 elements at once, because atomics cannot be copied in later; runs must stay
    // within 1000 items.
    std::vector<std::atomic<int>> taken = std::vector<std::atomic<int>>(1000);
    std::atomic<int> runs{0};

    static void Run(void* userData, const JobRange& run)
    {
        auto* items = static_cast<RunItems*>(userData);
        for (int i = run.start; i < run.start + run.count; ++i)
            items->taken[size_t(i)].fetch_add(1);
        items->runs.fetch_add(1);
    }

    bool EachTakenOnce(int itemCount) const
    {
        // Also looks past itemCount, where items must be untouched, so a run that is too long is
        // noticed.
        for (int i = 0; i < int(taken.size()); ++i)
            if (taken[size_t(i)].load() != (i < itemCount ? 1 : 0))
                return false;
        return true;
    }
};

TEST_F(EngineJobsTest, RunningJobRunsHandsEachRunToOneThreadOnce)
{
    // 2 x 3 workers + 2 runs of at least 10 items; then runs of at least 400 items.
    const struct
    {
        int items, minimum, runs;
    } cases[] = {{1000, 10, 8}, {1000, 400, 3}, {1, 10, 1}};
    for (const auto& c : cases)
    {
        RunItems items;
        JobRuns runs;
        PrepareJobRuns(runs, c.items, c.minimum);
        ASSERT_EQ(c.runs, runs.count) << c.items << "/" << c.minimum;
        RunJobRuns(runs, RunItems::Run, &items);
        EXPECT_EQ(c.runs, items.runs.load()) << c.items << "/" << c.minimum;
        EXPECT_TRUE(items.EachTakenOnce(c.items)) << c.items << "/" << c.minimum;
        EXPECT_EQ(c.runs, runs.claimedCount);
    }
}

TEST_F(EngineJobsTest, ACombinedFenceIsDoneOnlyAfterEveryAddedJob)
{
    Gate gates[3];
    JobWaitHandle combined;
    JobFenceRecord* record = JobFenceCombiner::Begin(combined, 3);
    for (Gate& gate : gates)
        JobFenceCombiner::AddParallelJob(record, [](void* data, unsigned) { Gate::Run(data); }, &gate, 1, {}, nullptr);
    // Until here combined is empty; End gives it its job and hands over the record, which must not
    // be used afterwards.
    JobFenceCombiner::End(record);
    EXPECT_FALSE(combined.IsEmpty());

    // The combined job depends on the first work alone and waits for the rest itself, so opening
    // gate 0 lets it start, and gate 1 must still hold it.
    gates[0].open = true;
    gates[2].open = true;
    while (!gates[0].finished || !gates[2].finished)
        Thread::Sleep(0);
    Thread::Sleep(0.005);
    EXPECT_FALSE(IsJobCompleted(combined));

    gates[1].open = true;
    WaitForJob(combined);
    for (Gate& gate : gates)
        EXPECT_TRUE(gate.finished.load());
}

struct MainThreadCallbacks
{
    BackgroundJobQueue* queue = nullptr;
    std::atomic<int> backgroundRuns{0};
    Thread::ThreadID backgroundThread = 0;
    // Plain vectors, since the callbacks append to them on the one thread that calls
    // ExecuteMainThreadJobs.
    std::vector<int> order;
    std::vector<Thread::ThreadID> threads;
};
struct Callback
{
    MainThreadCallbacks* callbacks;
    int id;
    static void Run(void* data)
    {
        Callback* callback = static_cast<Callback*>(data);
        callback->callbacks->order.push_back(callback->id);
        callback->callbacks->threads.push_back(Thread::GetCurrentThreadID());
    }
};

TEST_F(EngineJobsTest, BackgroundResultsArriveOnTheMainThreadInOrder)
{
    MainThreadCallbacks callbacks;
    callbacks.queue = &GetBackgroundJobQueue();
    Callback items[3] = {{&callbacks, 0}, {&callbacks, 1}, {&callbacks, 2}};
    struct Work
    {
        MainThreadCallbacks* callbacks;
        Callback* items;
    } work = {&callbacks, items};

    // Finishing this job only queues the three callbacks; they run when the test calls
    // ExecuteMainThreadJobs.
    JobWaitHandle handle = GetBackgroundJobQueue().ScheduleJob([](void* data) {
        Work* w = static_cast<Work*>(data);
        w->callbacks->backgroundThread = Thread::GetCurrentThreadID();
        for (int i = 0; i < 3; ++i)
            w->callbacks->queue->ScheduleMainThreadJob(Callback::Run, &w->items[i]);
    }, &work);
    // Polled, not waited for: a waiting main thread would run the job itself.
    while (!IsJobCompleted(handle))
        Thread::Sleep(0.001);
    EXPECT_TRUE(callbacks.order.empty());

    GetBackgroundJobQueue().ExecuteMainThreadJobs();
    ASSERT_EQ(3u, callbacks.order.size());
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(i, callbacks.order[i]);
        EXPECT_EQ(Thread::GetCurrentThreadID(), callbacks.threads[i]);
    }
    EXPECT_NE(Thread::GetCurrentThreadID(), callbacks.backgroundThread);

    // Nodes are recycled: a second round works the same.
    GetBackgroundJobQueue().ScheduleMainThreadJob(Callback::Run, &items[0]);
    GetBackgroundJobQueue().ExecuteMainThreadJobs();
    EXPECT_EQ(4u, callbacks.order.size());
}

TEST_F(EngineJobsTest, CallbacksQueuedWhileTheCallbacksRunWaitForTheNextFrame)
{
    struct Requeue
    {
        int runs = 0;
        static void Run(void* data)
        {
            Requeue* self = static_cast<Requeue*>(data);
            ++self->runs;
            // If a call to ExecuteMainThreadJobs also ran what is queued during it, this would
            // keep it going without end.
            GetBackgroundJobQueue().ScheduleMainThreadJob(Run, self);
        }
    } requeue;
    GetBackgroundJobQueue().ScheduleMainThreadJob(Requeue::Run, &requeue);
    GetBackgroundJobQueue().ExecuteMainThreadJobs();
    EXPECT_EQ(1, requeue.runs);
    GetBackgroundJobQueue().ExecuteMainThreadJobs();
    EXPECT_EQ(2, requeue.runs);
}

TEST(EngineJobs, WithoutAJobSystemWorkRunsOnTheCallingThread)
{
    ASSERT_FALSE(JobSystemExists());
    ParallelWork work;
    JobWaitHandle handle;
    ScheduleParallelJob(handle, ParallelWork::Job, &work, 3, ParallelWork::Completion);
    EXPECT_TRUE(handle.IsEmpty());
    EXPECT_EQ(3, work.jobsRun.load());
    EXPECT_EQ(1, work.completions.load());
    RunParallelJob(ParallelWork::Job, &work, 2);
    EXPECT_EQ(5, work.jobsRun.load());
    EXPECT_EQ(1, ComputeJobCount(1000, 10));
    RunItems items;
    JobRuns runs;
    // With no workers there is one job, as the check above shows, so all 1000 items form a single
    // run on the calling thread.
    PrepareJobRuns(runs, 1000);
    RunJobRuns(runs, RunItems::Run, &items);
    EXPECT_EQ(1, items.runs.load());
    EXPECT_TRUE(items.EachTakenOnce(1000));
}
}
