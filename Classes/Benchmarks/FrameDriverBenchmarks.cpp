// The frame driver's cost and timing: a headless tick of the display link
// around an empty player loop beside the loop called directly (goal: under
// 2 µs more), and the tick's jitter at 60 Hz on the monotonic clock beside
// clock_nanosleep alone (goal: p99 under 1 ms).
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Classes/FenraAppController.h"
#include "Platform/Host/ApplicationLoop.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/FrameTicker.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Misc/PlayerLoop.h"

namespace
{
// Measures two things: what a headless tick adds to a player loop whose callbacks are emptied, and
// how evenly ticks arrive in real time. Both benchmarks set the host's shared headless flag and
// virtual clock before creating anything that ticks, so neither relies on the mode the other left.
// The jitter run records wake times from a ticker and from a plain sleep loop, then puts both
// through the same percentile function.
void BM_HeadlessTickAroundEmptyPlayerLoop(benchmark::State& state)
{
    const PlayerLoopCallbacks saved = GetPlayerLoopCallbacks();
    GetPlayerLoopCallbacks() = {};
    PlatformHost::SetHeadless(true);
    PlatformHost::SetVirtualClock(0.0);
    {
        FenraAppController controller;
        controller.createDisplayLink();
        constexpr int kTicks = 1000;
        RunBenchmarkPair(
            state, kTicks,
            [] {
                for (int i = 0; i < kTicks; ++i)
                    PlatformHost::TickAllFrameTickers();
            },
            [] {
                for (int i = 0; i < kTicks; ++i)
                    PlayerLoop();
            });
    }
    PlatformHost::ClearVirtualClock();
    GetPlayerLoopCallbacks() = saved;
}
FENRA_BENCHMARK_PAIR(BM_HeadlessTickAroundEmptyPlayerLoop);

double MonotonicSeconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

// The 99th percentile of how far each interval strays from one frame, in milliseconds.
double P99DeviationMs(const std::vector<double>& wakeTimes)
{
    std::vector<double> deviations;
    // Early and late wakes count alike: an 18 ms interval gives about 1.33 ms. Fewer than two
    // wakes leave no interval, and the result is 0.
    for (size_t i = 1; i < wakeTimes.size(); ++i)
        deviations.push_back(std::fabs(wakeTimes[i] - wakeTimes[i - 1] - 1.0 / 60.0) * 1000.0);
    std::sort(deviations.begin(), deviations.end());
    // 120 wakes give 119 deviations, and 119 * 99 / 100 picks index 117, the second largest, so a
    // single outlier does not set the result.
    return deviations.empty() ? 0.0 : deviations[(deviations.size() * 99) / 100 == deviations.size() ? deviations.size() - 1 : (deviations.size() * 99) / 100];
}

void BM_TickJitterAt60Hz(benchmark::State& state)
{
    constexpr int kTicks = 120;
    PlatformHost::ClearVirtualClock();
    PlatformHost::SetHeadless(false);
    double tickerP99 = 0.0, sleepP99 = 0.0;
    for (auto _ : state)
    {
        std::vector<double> wakes;
        PlatformHost::FrameTicker ticker([&] { wakes.push_back(MonotonicSeconds()); });
        ticker.setPreferredFramesPerSecond(60);
        for (int i = 0; i < kTicks; ++i)
            ticker.tick();
        tickerP99 = P99DeviationMs(wakes);

        std::vector<double> anchorWakes;
        timespec deadline;
        clock_gettime(CLOCK_MONOTONIC, &deadline);
        for (int i = 0; i < kTicks; ++i)
        {
            // The deadline advances from its previous value, not from the wake time, so a late
            // wake does not push back later ones. A step of 16,666,666 ns needs at most one carry
            // into the seconds.
            deadline.tv_nsec += 1000000000L / 60;
            if (deadline.tv_nsec >= 1000000000L)
            {
                deadline.tv_nsec -= 1000000000L;
                ++deadline.tv_sec;
            }
            clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr);
            anchorWakes.push_back(MonotonicSeconds());
        }
        sleepP99 = P99DeviationMs(anchorWakes);
    }
    PlatformHost::SetHeadless(true);
    state.counters["ticker_p99_ms"] = tickerP99;
    state.counters["nanosleep_p99_ms"] = sleepP99;
}
// One iteration already waits for 120 frames on each side, about four seconds in total.
BENCHMARK(BM_TickJitterAt60Hz)->Iterations(1)->Unit(benchmark::kMillisecond);
}
