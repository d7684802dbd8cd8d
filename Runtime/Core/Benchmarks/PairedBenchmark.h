#pragma once

// A benchmark pair: the project's operation and its anchor (the system heap or
// a standard container) run alternately in every iteration of one benchmark,
// so both see the same machine load. Each side is timed in the calling
// thread's processor time, which a loaded machine's preemptions do not touch;
// the cost of reading that clock is measured once and taken off. Reports
// nanoseconds per item of each and their ratio (project / anchor); run with
// repetitions, the aggregates give their medians.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>

#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Threads/CurrentThread.h"

namespace BenchmarkPairClock
{
inline int64_t Now()
{
    timespec time;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

inline int64_t ReadingCost()
{
    static const int64_t cost = [] {
        constexpr int kReadings = 1000;
        int64_t start = Now();
        for (int i = 0; i < kReadings; ++i)
            benchmark::DoNotOptimize(Now());
        return (Now() - start) / (kReadings + 1);
    }();
    return cost;
}
}

// Each call of project and anchor should take some microseconds, so that the
// clock's cost stays small beside it.
template<typename Project, typename Anchor>
void RunBenchmarkPair(benchmark::State& state, int64_t itemsPerCall, Project project, Anchor anchor)
{
    int64_t readingCost = BenchmarkPairClock::ReadingCost();
    int64_t projectTime = 0, anchorTime = 0;
    for (auto _ : state)
    {
        int64_t start = BenchmarkPairClock::Now();
        project();
        int64_t middle = BenchmarkPairClock::Now();
        anchor();
        anchorTime += BenchmarkPairClock::Now() - middle - readingCost;
        projectTime += middle - start - readingCost;
    }
    double items = static_cast<double>(state.iterations() * itemsPerCall);
    double projectNs = static_cast<double>(projectTime);
    double anchorNs = static_cast<double>(anchorTime);
    state.counters["project_ns"] = benchmark::Counter(projectNs / items, benchmark::Counter::kAvgThreads);
    state.counters["anchor_ns"] = benchmark::Counter(anchorNs / items, benchmark::Counter::kAvgThreads);
    state.counters["ratio"] = benchmark::Counter(anchorNs > 0 ? projectNs / anchorNs : 0, benchmark::Counter::kAvgThreads);
    state.SetItemsProcessed(state.iterations() * itemsPerCall);
}

// Medians over repetitions; the goal of each pair is in its name's comment.
#define FENRA_BENCHMARK_PAIR(function) BENCHMARK(function)->Repetitions(5)->ReportAggregatesOnly(true)->DisplayAggregatesOnly(true)

// The allocator of the standard containers that anchor the engine's own: the
// system heap directly, not the engine's global operator new.
template<typename T>
struct SystemHeapAllocator
{
    using value_type = T;
    SystemHeapAllocator() = default;
    template<typename U>
    SystemHeapAllocator(const SystemHeapAllocator<U>&) noexcept
    {
    }
    T* allocate(size_t count)
    {
        void* ptr = malloc(count * sizeof(T));
        if (ptr == nullptr)
            abort();
        return static_cast<T*>(ptr);
    }
    void deallocate(T* ptr, size_t) noexcept { free(ptr); }
    template<typename U>
    bool operator==(const SystemHeapAllocator<U>&) const noexcept
    {
        return true;
    }
};

// The process-wide memory manager with its allocators installed, and a
// temporary block for the calling thread, released again as the thread leaves.
struct BenchmarkThreadMemory
{
    BenchmarkThreadMemory()
    {
        static bool installed = [] {
            CurrentThread::SetAsMainThread();
            GetMemoryManager().InitializeMainThread();
            return true;
        }();
        (void)installed;
        GetMemoryManager().ThreadInitialize(256 * 1024);
    }
    ~BenchmarkThreadMemory()
    {
        if (!CurrentThread::IsMainThread())
            GetMemoryManager().ThreadCleanup();
    }
};
