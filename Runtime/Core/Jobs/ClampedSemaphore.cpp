/*
 * Implements the semaphore with two words: count decides by compare-and-swap who may pass and who
 * must sleep, and releasedSleepers is the futex word that sleepers wait on. Wait touches the
 * second word only when no wake-up was banked, and AtomicAddClamped only when the count was
 * negative.
 */
#include "Runtime/Core/Jobs/ClampedSemaphore.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
void SleepWhileEqual(uint32_t* word, uint32_t value)
{
    syscall(SYS_futex, word, FUTEX_WAIT_PRIVATE, value, nullptr, nullptr, 0);
}

void WakeSleepers(uint32_t* word, int32_t count)
{
    syscall(SYS_futex, word, FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0);
}

// Takes one released wake-up, sleeping until there is one.
void TakeRelease(uint32_t* released)
{
    uint32_t seen = __atomic_load_n(released, __ATOMIC_ACQUIRE);
    for (;;)
    {
        if (seen == 0)
        {
            // Returns at once if a release came in after the load; spurious wake-ups only loop.
            SleepWhileEqual(released, 0);
            seen = __atomic_load_n(released, __ATOMIC_ACQUIRE);
            continue;
        }
        // A failed exchange reloads seen, so the loop goes back to sleep if other sleepers took
        // the last release.
        if (__atomic_compare_exchange_n(released, &seen, seen - 1, true, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
            return;
    }
}
}

void ClampedSemaphore::Create(int32_t maximumCount)
{
    count = 0;
    maximum = maximumCount;
    releasedSleepers = 0;
}

void ClampedSemaphore::Destroy()
{
}

void ClampedSemaphore::Wait()
{
    int32_t before = __atomic_load_n(&count, __ATOMIC_RELAXED);
    for (;;)
    {
        if (before == kStopValue)
            return;
        if (__atomic_compare_exchange_n(&count, &before, before - 1, true, __ATOMIC_SEQ_CST, __ATOMIC_RELAXED))
            break;
    }
    // From 2 the count drops to 1 and the caller goes on; from 0 it drops to -1 and the caller
    // sleeps.
    if (before <= 0)
        TakeRelease(&releasedSleepers);
}

void AtomicAddClamped(ClampedSemaphore& counter, int32_t n)
{
    if (n <= 0)
        return;
    int32_t before = __atomic_load_n(&counter.count, __ATOMIC_RELAXED);
    int32_t after;
    do
    {
        if (before >= counter.maximum)
            return;
        // The room is computed in 64 bits, as the maximum minus a very negative count doesn't fit
        // in 32.
        after = static_cast<int64_t>(counter.maximum) - before < n ? counter.maximum : before + n;
    } while (!__atomic_compare_exchange_n(&counter.count, &before, after, true, __ATOMIC_SEQ_CST, __ATOMIC_RELAXED));

    if (before < 0)
    {
        // Only the part of the rise below zero frees sleepers: from -3 with n = 5 the count
        // becomes 2, which releases 3 and banks 2.
        int32_t sleepersReleased = (after < 0 ? after : 0) - before;
        // Must come before the wake call, or a woken sleeper would find zero and sleep again.
        __atomic_add_fetch(&counter.releasedSleepers, static_cast<uint32_t>(sleepersReleased), __ATOMIC_RELEASE);
        WakeSleepers(&counter.releasedSleepers, sleepersReleased);
    }
}
