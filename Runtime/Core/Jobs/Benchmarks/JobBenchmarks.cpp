#include <benchmark/benchmark.h>

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "Platform/Host/ProcessInfo.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Core/Jobs/JobRanges.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Threads/CurrentThread.h"

namespace
{
int EngineWorkerCount()
{
    return JobWorkerCountForProcessors(PlatformHost::GetProcessorCount());
}

// One job system per benchmark, the size the engine gives it.
struct BenchmarkJobSystem
{
    BenchmarkJobSystem()
    {
        CurrentThread::SetAsMainThread();
        system = FENRA_NEW(JobSystem, kMemThread)(EngineWorkerCount(), 256 * 1024, -1, "Benchmark Job System", "Worker Thread");
    }
    ~BenchmarkJobSystem() { FENRA_DELETE(system, kMemThread); }
    JobSystem* system;
};

void EmptyJob(void*)
{
}

// Schedule to completion of one empty job. The waiting thread mostly runs the
// job itself, so this is the job system's own overhead, not a wake-up.
// Goal: <= 1 us (real time, median).
void BM_EmptyJobRoundTrip(benchmark::State& state)
{
    BenchmarkJobSystem jobs;
    JobKickMode mode = static_cast<JobKickMode>(state.range(0));
    for (auto _ : state)
        JobSystem::WaitForGroup(jobs.system->ScheduleSingleJob(EmptyJob, nullptr, {}, mode));
    state.SetLabel(mode == kJobKickNow ? "kick now" : "queued");
}
BENCHMARK(BM_EmptyJobRoundTrip)->Arg(kJobKickQueued)->Arg(kJobKickNow)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

// A flag one thread sleeps on and another raises: the bare futex wake-up.
struct WakeFlag
{
    std::atomic<uint32_t> raised{0};

    void Wait()
    {
        while (raised.exchange(0, std::memory_order_acquire) == 0)
            syscall(SYS_futex, &raised, FUTEX_WAIT_PRIVATE, 0, nullptr, nullptr, 0);
    }
    void Raise()
    {
        raised.store(1, std::memory_order_release);
        syscall(SYS_futex, &raised, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
    }
};

void RaiseFlag(void* flag)
{
    static_cast<WakeFlag*>(flag)->Raise();
}

// A thread that answers every wake-up with one of its own.
struct EchoThread
{
    WakeFlag request, reply;
    std::atomic<bool> quit{false};
    std::thread thread{[this] {
        for (;;)
        {
            request.Wait();
            if (quit.load(std::memory_order_acquire))
                return;
            reply.Raise();
        }
    }};
    ~EchoThread()
    {
        quit.store(true, std::memory_order_release);
        request.Raise();
        thread.join();
    }
};

// One empty job that a sleeping worker wakes for and runs, the job raising
// the waiting thread's flag, against a sleeping thread woken through a futex
// that wakes the waiting thread back: two wake-ups a side. Wall clock, since
// waiting costs the waiting thread no processor time. Goal: <= 1.5x.
void BM_WorkerWakeForJobVsFutexWake(benchmark::State& state)
{
    BenchmarkJobSystem jobs;
    EchoThread echo;
    WakeFlag jobDone;
    RunBenchmarkPairInRealTime(
        state, 1,
        [&] {
            jobs.system->ScheduleSingleJob(RaiseFlag, &jobDone, {}, kJobKickNow);
            jobDone.Wait();
        },
        [&] {
            echo.request.Raise();
            echo.reply.Wait();
        });
}
FENRA_BENCHMARK_PAIR(BM_WorkerWakeForJobVsFutexWake)->UseRealTime();

// Many empty jobs in flight: the cost per job when nobody waits on each.
// Goal: >= 2M jobs per second (median).
void BM_EmptyJobThroughput(benchmark::State& state)
{
    BenchmarkJobSystem jobs;
    constexpr int kBatch = 256;
    for (auto _ : state)
    {
        JobWaitHandle handles[kBatch];
        for (JobWaitHandle& handle : handles)
            handle = jobs.system->ScheduleSingleJob(EmptyJob, nullptr, {}, kJobKickNow);
        for (JobWaitHandle& handle : handles)
            JobSystem::WaitForGroup(handle);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_EmptyJobThroughput)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

constexpr int kItemCount = 1 << 20;

struct ParallelFor
{
    const float* input;
    float* output;
    JobRange ranges[16];
};

void ProcessItems(const float* input, float* output, int start, int count)
{
    for (int i = start; i < start + count; ++i)
        output[i] = std::sqrt(input[i]) * 0.5f + std::sin(input[i]);
}

void ProcessRange(void* data, unsigned index)
{
    ParallelFor* work = static_cast<ParallelFor*>(data);
    ProcessItems(work->input, work->output, work->ranges[index].start, work->ranges[index].count);
}

std::vector<float> MakeInput()
{
    std::vector<float> input(kItemCount);
    for (int i = 0; i < kItemCount; ++i)
        input[i] = static_cast<float>(i % 1000) * 0.01f;
    return input;
}

// One thread over 1M items: the base line of the parallel version.
void BM_ParallelFor1M_Serial(benchmark::State& state)
{
    std::vector<float> input = MakeInput();
    std::vector<float> output(kItemCount);
    for (auto _ : state)
    {
        ProcessItems(input.data(), output.data(), 0, kItemCount);
        benchmark::DoNotOptimize(output.data());
    }
    state.SetItemsProcessed(state.iterations() * kItemCount);
}
BENCHMARK(BM_ParallelFor1M_Serial)->UseRealTime();

// The same items over the workers and the main thread, sized as the engine does.
void BM_ParallelFor1M_Jobs(benchmark::State& state)
{
    BenchmarkJobSystem jobs;
    std::vector<float> input = MakeInput();
    std::vector<float> output(kItemCount);
    ParallelFor work{input.data(), output.data(), {}};
    int jobCount = ComputeJobCount(kItemCount, 1024, jobs.system->GetWorkerCount());
    int rangeCount = ComputeJobRanges(work.ranges, kItemCount, jobCount);
    for (auto _ : state)
    {
        JobSystem::WaitForGroup(jobs.system->ScheduleParallelJobs(ProcessRange, &work, rangeCount, nullptr, {}, kJobKickNow));
        benchmark::DoNotOptimize(output.data());
    }
    state.SetItemsProcessed(state.iterations() * kItemCount);
    state.SetLabel(std::to_string(jobs.system->GetWorkerCount()) + " workers, " + std::to_string(rangeCount) + " jobs");
}
BENCHMARK(BM_ParallelFor1M_Jobs)->UseRealTime();
}
