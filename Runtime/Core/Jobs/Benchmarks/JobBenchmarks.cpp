#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Platform/Host/ProcessInfo.h"
#include "Runtime/Core/Allocator/Memory.h"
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

// Schedule to completion of one empty job. Goal: <= 1 us (real time, median).
void BM_EmptyJobRoundTrip(benchmark::State& state)
{
    BenchmarkJobSystem jobs;
    JobKickMode mode = static_cast<JobKickMode>(state.range(0));
    for (auto _ : state)
        JobSystem::WaitForGroup(jobs.system->ScheduleSingleJob(EmptyJob, nullptr, {}, mode));
    state.SetLabel(mode == kJobKickNow ? "kick now" : "queued");
}
BENCHMARK(BM_EmptyJobRoundTrip)->Arg(kJobKickQueued)->Arg(kJobKickNow)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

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
