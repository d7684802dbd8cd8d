#include "Platform/Host/Clock.h"

#include <atomic>
#include <ctime>

namespace PlatformHost
{
namespace
{
// Readings of the monotonic clock are kept as nanoseconds so that the first
// reading can be stored with one compare-and-swap (0: not read yet).
std::atomic<long long> s_StartNanoseconds{0};
std::atomic<bool> s_VirtualClockSet{false};
std::atomic<double> s_VirtualSeconds{0.0};

long long ReadMonotonicNanoseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Never 0, which marks the start as unread.
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec + 1;
}
}

double GetTimeSinceStartup()
{
    if (s_VirtualClockSet.load(std::memory_order_acquire))
        return s_VirtualSeconds.load(std::memory_order_relaxed);
    long long now = ReadMonotonicNanoseconds();
    long long start = 0;
    if (s_StartNanoseconds.compare_exchange_strong(start, now))
        return 0.0;
    return static_cast<double>(now - start) * 1e-9;
}

void SetVirtualClock(double seconds)
{
    s_VirtualSeconds.store(seconds, std::memory_order_relaxed);
    s_VirtualClockSet.store(true, std::memory_order_release);
}

void AdvanceVirtualClock(double seconds)
{
    if (!s_VirtualClockSet.load(std::memory_order_acquire))
    {
        SetVirtualClock(seconds);
        return;
    }
    double current = s_VirtualSeconds.load(std::memory_order_relaxed);
    while (!s_VirtualSeconds.compare_exchange_weak(current, current + seconds, std::memory_order_relaxed))
    {
    }
}

void ClearVirtualClock()
{
    s_VirtualClockSet.store(false, std::memory_order_release);
}

bool IsVirtualClockSet()
{
    return s_VirtualClockSet.load(std::memory_order_acquire);
}
}
