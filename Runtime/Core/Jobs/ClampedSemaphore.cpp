#include "Runtime/Core/Jobs/ClampedSemaphore.h"

void ClampedSemaphore::Create(int32_t maximumCount)
{
    count = 0;
    maximum = maximumCount;
    semaphore.Create();
}

void ClampedSemaphore::Destroy()
{
    semaphore.Destroy();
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
    if (before <= 0)
        semaphore.WaitForSignal();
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
        after = static_cast<int64_t>(counter.maximum) - before < n ? counter.maximum : before + n;
    } while (!__atomic_compare_exchange_n(&counter.count, &before, after, true, __ATOMIC_SEQ_CST, __ATOMIC_RELAXED));

    if (before < 0)
    {
        int32_t sleepersReleased = (after < 0 ? after : 0) - before;
        for (int32_t i = 0; i < sleepersReleased; ++i)
            counter.semaphore.Signal();
    }
}
