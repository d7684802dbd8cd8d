#pragma once

// A benchmark pair: the project's operation and its anchor (the system heap or
// a standard container) run alternately in every iteration of one benchmark,
// so both see the same machine load. Each side is timed in the calling
// thread's processor time, which a loaded machine's preemptions do not touch
// (or, for work that waits on other threads, by the wall clock);
// the cost of reading that clock is measured once and taken off. Reports
// nanoseconds per item of each and their ratio (project / anchor); run with
// repetitions, the aggregates give their medians.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <type_traits>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Threads/CurrentThread.h"

namespace BenchmarkPairClock
{
template<clockid_t Clock>
inline int64_t Now()
{
    timespec time;
    clock_gettime(Clock, &time);
    return static_cast<int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

template<clockid_t Clock>
inline int64_t ReadingCost()
{
    static const int64_t cost = [] {
        constexpr int kReadings = 1000;
        int64_t start = Now<Clock>();
        for (int i = 0; i < kReadings; ++i)
            benchmark::DoNotOptimize(Now<Clock>());
        return (Now<Clock>() - start) / (kReadings + 1);
    }();
    return cost;
}

// No untimed step between the sides.
struct NoStep
{
    void operator()(bool) const {}
};

// enterSide(true) runs untimed before each call of project, enterSide(false) before each call of anchor.
template<clockid_t Clock, typename Project, typename Anchor, typename EnterSide = NoStep>
void Run(benchmark::State& state, int64_t itemsPerCall, Project& project, Anchor& anchor, EnterSide enterSide = {})
{
    constexpr bool kHasSteps = !std::is_same_v<EnterSide, NoStep>;
    int64_t readingCost = ReadingCost<Clock>();
    int64_t projectTime = 0, anchorTime = 0;
    for (auto _ : state)
    {
        if constexpr (kHasSteps)
            enterSide(true);
        int64_t start = Now<Clock>();
        project();
        int64_t middle = Now<Clock>();
        int64_t anchorStart = middle;
        if constexpr (kHasSteps)
        {
            enterSide(false);
            anchorStart = Now<Clock>();
        }
        anchor();
        anchorTime += Now<Clock>() - anchorStart - readingCost;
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
}

// Each call of project and anchor should take some microseconds, so that the
// clock's cost stays small beside it.
template<typename Project, typename Anchor>
void RunBenchmarkPair(benchmark::State& state, int64_t itemsPerCall, Project project, Anchor anchor)
{
    BenchmarkPairClock::Run<CLOCK_THREAD_CPUTIME_ID>(state, itemsPerCall, project, anchor);
}

// The same pair timed by the wall clock, for work that waits on other threads
// (a wake-up costs the waiting thread no processor time).
template<typename Project, typename Anchor>
void RunBenchmarkPairInRealTime(benchmark::State& state, int64_t itemsPerCall, Project project, Anchor anchor)
{
    BenchmarkPairClock::Run<CLOCK_MONOTONIC>(state, itemsPerCall, project, anchor);
}

// The same pair timed by the processor time of every thread of the process,
// for work that job workers share: what the work costs, not how soon it ends.
template<typename Project, typename Anchor>
void RunBenchmarkPairInProcessTime(benchmark::State& state, int64_t itemsPerCall, Project project, Anchor anchor)
{
    BenchmarkPairClock::Run<CLOCK_PROCESS_CPUTIME_ID>(state, itemsPerCall, project, anchor);
}

// The pair whose sides take turns with one resource (a device that only one
// thread may use): enterSide(true) hands it to the project's side before each
// call of project, enterSide(false) back before each call of anchor, untimed.
template<typename Project, typename Anchor, typename EnterSide>
void RunBenchmarkPair(benchmark::State& state, int64_t itemsPerCall, Project project, Anchor anchor, EnterSide enterSide)
{
    BenchmarkPairClock::Run<CLOCK_THREAD_CPUTIME_ID>(state, itemsPerCall, project, anchor, enterSide);
}

template<typename Project, typename Anchor, typename EnterSide>
void RunBenchmarkPairInRealTime(benchmark::State& state, int64_t itemsPerCall, Project project, Anchor anchor, EnterSide enterSide)
{
    BenchmarkPairClock::Run<CLOCK_MONOTONIC>(state, itemsPerCall, project, anchor, enterSide);
}

// The time that parts of a side take on several clocks at once, summed over
// the run: for sides that each run more than one kind of work.
template<clockid_t... Clocks>
class ClockTotals
{
public:
    template<typename Work>
    void Run(Work work)
    {
        const int64_t starts[] = {BenchmarkPairClock::Now<Clocks>()...};
        work();
        size_t i = 0;
        ((m_Totals[i] += BenchmarkPairClock::Now<Clocks>() - starts[i], ++i), ...);
        ++m_Runs;
    }
    // Nanoseconds per Run on the clock; 0 before the first.
    template<clockid_t Clock>
    double PerRun() const
    {
        constexpr clockid_t kClocks[] = {Clocks...};
        for (size_t i = 0; i < sizeof...(Clocks); ++i)
            if (kClocks[i] == Clock && m_Runs > 0)
                return double(m_Totals[i]) / double(m_Runs);
        return 0;
    }

private:
    int64_t m_Totals[sizeof...(Clocks)] = {};
    int64_t m_Runs = 0;
};

// Runs work once at each of kStackPlacements places across a page: its
// frame starts at the same offsets within a page whichever side calls it.
// A load waits on an earlier store to an address with the same low 12 bits,
// so one placement can tax one side by a quarter and spare the other; a
// side whose frames fall where a caller's happens to leave them weighs that
// luck, not its work. Each call of work should do 1/kStackPlacements of the
// side's work.
constexpr int kStackPlacements = 16;

template<typename Work>
[[gnu::noinline]] void RunAtStackPlacement(int placement, Work& work)
{
    constexpr uintptr_t kPageBytes = 4096;
    char here;
    uintptr_t offset = reinterpret_cast<uintptr_t>(&here) % kPageBytes;
    // Down to the page's start, then placement sixteenths of a page further.
    size_t shift = offset + static_cast<size_t>(placement) * (kPageBytes / kStackPlacements) + 1;
    char* moved = static_cast<char*>(__builtin_alloca(shift));
    benchmark::DoNotOptimize(moved);
    work();
}

template<typename Work>
void RunAcrossStackPlacements(Work work)
{
    for (int placement = 0; placement < kStackPlacements; ++placement)
        RunAtStackPlacement(placement, work);
}

// A figure whose goal is a fixed time rather than an anchor's: reported
// beside that goal with their ratio (figure / goal; at most 1 meets it).
inline void ReportBesideGoal(benchmark::State& state, const std::string& figure, double figureNs, double goalNs)
{
    state.counters[figure] = benchmark::Counter(figureNs, benchmark::Counter::kAvgThreads);
    state.counters[figure + "_goal"] = benchmark::Counter(goalNs, benchmark::Counter::kAvgThreads);
    state.counters[figure + "_of_goal"] = benchmark::Counter(figureNs / goalNs, benchmark::Counter::kAvgThreads);
}

// Medians over repetitions; the goal of each pair is in its name's comment.
#define FENRA_BENCHMARK_PAIR(function) BENCHMARK(function)->Repetitions(5)->ReportAggregatesOnly(true)->DisplayAggregatesOnly(true)
#define FENRA_BENCHMARK_PAIR_CAPTURE(function, name, ...) \
    BENCHMARK_CAPTURE(function, name, __VA_ARGS__)->Repetitions(5)->ReportAggregatesOnly(true)->DisplayAggregatesOnly(true)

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

// The allocator of a standard container that anchors an engine container
// whose cost is its blocks: the engine's label, so that both sides take
// their blocks from the same heap (a label keeps an exact record of its
// blocks, which malloc does not; the allocator pairs hold that cost).
template<typename T, int32_t LabelId>
struct LabelAllocator
{
    using value_type = T;
    template<typename U>
    struct rebind
    {
        using other = LabelAllocator<U, LabelId>;
    };
    LabelAllocator() = default;
    template<typename U>
    LabelAllocator(const LabelAllocator<U, LabelId>&) noexcept
    {
    }
    T* allocate(size_t count)
    {
        void* ptr = FENRA_MALLOC(MemLabelId{LabelId}, count * sizeof(T));
        if (ptr == nullptr)
            abort();
        return static_cast<T*>(ptr);
    }
    void deallocate(T* ptr, size_t) noexcept { FENRA_FREE(MemLabelId{LabelId}, ptr); }
    template<typename U>
    bool operator==(const LabelAllocator<U, LabelId>&) const noexcept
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
