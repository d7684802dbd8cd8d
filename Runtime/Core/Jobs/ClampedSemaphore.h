#pragma once

#include <cstdint>

// A counting semaphore whose count never exceeds a maximum. A positive count
// is wake-ups banked for later waiters; a negative count is the number of
// threads asleep on it. Job workers sleep on one sized to the worker count,
// so that a burst of signals never banks more wake-ups than there are workers.
// Every sleeper waits on one futex word, so that releasing n sleepers is one
// wake call however many there are.
struct ClampedSemaphore
{
    // A count that no wait lowers further and that never blocks.
    static constexpr int32_t kStopValue = static_cast<int32_t>(0x80000001);

    int32_t count;
    int32_t maximum;
    // Sleepers released and not yet awake: each waking sleeper takes one.
    uint32_t releasedSleepers;

    void Create(int32_t maximumCount);
    void Destroy();
    // Lowers the count by one and sleeps when no wake-up was banked.
    void Wait();
};

// Raises the count by n without passing the maximum, and wakes one sleeper
// for every unit that brings a negative count back towards zero.
void AtomicAddClamped(ClampedSemaphore& counter, int32_t n);
