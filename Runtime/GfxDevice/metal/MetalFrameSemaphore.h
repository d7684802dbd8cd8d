#pragma once

// The frame pacing of the Metal device: a counting semaphore of frames in
// flight, and the process-wide frame numbers that stamp CPU-written GPU memory.

#include <atomic>
#include <cstdint>
#include <semaphore>

// Acquire takes one unit, waiting while none is left; release (from any
// thread) gives one back and wakes a waiter. The count never exceeds the maximum.
class MetalFrameSemaphore
{
public:
    explicit MetalFrameSemaphore(int maximum) : m_Maximum(maximum) {}
    void Acquire();
    void Release();
    int GetCount() const { return m_Count.load(std::memory_order_acquire); }

private:
    std::atomic<int> m_Count{0};
    int m_Maximum;
    std::counting_semaphore<> m_Waiters{0};
};

inline constexpr int kMetalFramesInFlight = 4;

// Starts at 1 and grows by one at every present.
uint32_t GetMetalCurrentFrameNumber();
uint32_t AdvanceMetalCurrentFrameNumber();
// The frame number that was current when the last completed command buffer was committed.
uint32_t GetMetalCompletedFrameNumber();
void SetMetalCompletedFrameNumber(uint32_t frame);
// Back to 1 and 0, when a device is created.
void ResetMetalFrameNumbers();
