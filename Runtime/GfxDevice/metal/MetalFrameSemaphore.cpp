#include "Runtime/GfxDevice/metal/MetalFrameSemaphore.h"

namespace
{
constinit std::atomic<uint32_t> s_CurrentFrameNumber{1};
constinit std::atomic<uint32_t> s_CompletedFrameNumber{0};
}

void MetalFrameSemaphore::Acquire()
{
    // A count at or below 0 before the decrement means this caller waits for a release.
    if (m_Count.fetch_sub(1, std::memory_order_acq_rel) <= 0)
        m_Waiters.acquire();
}

void MetalFrameSemaphore::Release()
{
    int count = m_Count.load(std::memory_order_acquire);
    do
    {
        if (count >= m_Maximum)
            return;
    } while (!m_Count.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel));
    if (count < 0)
        m_Waiters.release();
}

uint32_t GetMetalCurrentFrameNumber()
{
    return s_CurrentFrameNumber.load(std::memory_order_relaxed);
}

uint32_t AdvanceMetalCurrentFrameNumber()
{
    return s_CurrentFrameNumber.fetch_add(1, std::memory_order_seq_cst) + 1;
}

uint32_t GetMetalCompletedFrameNumber()
{
    return s_CompletedFrameNumber.load(std::memory_order_acquire);
}

void SetMetalCompletedFrameNumber(uint32_t frame)
{
    s_CompletedFrameNumber.store(frame, std::memory_order_release);
}

void ResetMetalFrameNumbers()
{
    s_CurrentFrameNumber = 1;
    s_CompletedFrameNumber = 0;
}
