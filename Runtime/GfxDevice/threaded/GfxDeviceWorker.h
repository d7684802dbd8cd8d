#pragma once

// The render-thread half of threaded rendering: reads the command stream the
// client writes and performs each command on the real device, which it owns
// while its thread runs and destroys when it is destroyed. Results go back
// through pointers that came with a command and through semaphores the
// client waits on; GPU programs are requested through a queue beside the stream.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "Platform/Host/PlatformSemaphore.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/GfxDevice/GfxDevice.h"

class DynamicVBOChunkMap;
class GfxDevice;
class GfxThreadableDevice;
class GpuProgram;
struct GpuProgramCreateInfo;
class LockFreeQueue;
class Thread;
class ThreadedStreamBuffer;

// One call of CreateGpuProgram made off the render thread.
struct GpuProgramRequest
{
    int32_t programType;
    dynamic_array<uint8_t> source{kMemGfxThread};
    GpuProgramCreateInfo* info;
    GpuProgram** result;
    PlatformSemaphore done;
};

// The fence after the given one: 1, 2, ..., 2^32 - 1, then 1 again (0 means none).
inline uint32_t NextCPUFence(uint32_t fence)
{
    return fence + 1 != 0 ? fence + 1 : 1;
}

// Host-clock nanoseconds the worker spent waiting on an empty stream.
int64_t GetGfxWorkerWaitTicks();
void ResetGfxWorkerWaitTicks();

class GfxDeviceWorker
{
public:
    static constexpr int kThreadPriority = 5;
    static constexpr int kThreadProcessor = -1;
    static constexpr size_t kTemporaryAllocatorSize = 262144;
    // The worker releases its read position at least this often.
    static constexpr int kCommandsPerRelease = 64;
    // How far ahead of each command the worker asks for the stream's lines
    // (the producer's core holds them until then), and how much.
    static constexpr uint32_t kReadAheadBytes = 512;

    // The main stream is the client's ring, or null without a render thread.
    explicit GfxDeviceWorker(ThreadedStreamBuffer* mainStream);
    // Ends a running thread (the client has sent Quit), then destroys the real device.
    virtual ~GfxDeviceWorker();
    GfxDeviceWorker(const GfxDeviceWorker&) = delete;
    GfxDeviceWorker& operator=(const GfxDeviceWorker&) = delete;

    // Not owned until the worker's destruction, which destroys it and clears
    // the engine's real device.
    void SetDevice(GfxDevice* device);
    GfxDevice& GetDevice() { return *m_Device; }
    // The device as one that binds programs from values buffers; null when it does not.
    GfxThreadableDevice* GetThreadableDevice() const { return m_ThreadableDevice; }
    bool HasDevice() const { return m_Device != nullptr; }

    // Starts "FenraGfxDeviceWorker" on the main stream.
    void StartThread();
    bool HasThread() const { return m_Thread != nullptr; }
    virtual int GetThreadProcessor() const { return kThreadProcessor; }
    virtual int GetThreadPriority() const { return kThreadPriority; }

    // Runs commands until one ends the loop.
    virtual void Run(ThreadedStreamBuffer& stream);
    // Reads and performs one command; true when the loop must stop.
    bool RunCommand(ThreadedStreamBuffer& stream);
    virtual void ReportUnhandledCommand(uint32_t id);
    // Runs recorded bytes up to their DisplayListEnd.
    void ReplayBuffer(const void* data, uint32_t size);

    // The bytes of a data block: in the stream, in the temporary buffer or the caller's.
    const void* ReadDataBlock(ThreadedStreamBuffer& stream, uint32_t size, bool byReference);
    void ReleaseDataBlock(ThreadedStreamBuffer& stream);

    // Program requests: any thread pushes, the worker drains at kGfxCmd_CreateGpuProgram.
    void PushProgramRequest(GpuProgramRequest& request);
    void DrainProgramRequests();

    // Semaphores the client waits on.
    void WaitDone() { m_DoneSemaphore.WaitForSignal(); }
    void SignalDone() { m_DoneSemaphore.Signal(); }
    void WaitPresent() { m_PresentSemaphore.WaitForSignal(); }
    void SignalPresent() { m_PresentSemaphore.Signal(); }
    void WaitFence() { m_FenceSemaphore.WaitForSignal(); }
    // While the main thread owns the device the worker waits here, so that
    // commands queued meanwhile (draws) run only once it has the device back.
    void WaitForDeviceBack() { m_DeviceBackSemaphore.WaitForSignal(); }
    void GiveDeviceBack() { m_DeviceBackSemaphore.Signal(); }

    void PassCPUFence();
    uint32_t GetCompletedCPUFence() const { return m_CompletedCPUFence.load(std::memory_order_acquire); }
    void SetLastPresentedCount(uint32_t count) { m_LastPresentedCount.store(count, std::memory_order_seq_cst); }
    uint32_t GetLastPresentedCount() const { return m_LastPresentedCount.load(std::memory_order_seq_cst); }
    void SetOwnsDevice(bool owns) { m_OwnsDevice = owns; }
    bool OwnsDevice() const { return m_OwnsDevice; }
    uint32_t GetLastCommand() const { return m_LastCommand; }
    // The device's statistics as the last SyncFrameStats command left them.
    void StoreStatsSnapshot(const GfxDeviceStats& stats);
    GfxDeviceStats LoadStatsSnapshot();

    // The worker of the calling thread, or null.
    static GfxDeviceWorker* GetCurrent();

    // The stream whose command runs now.
    ThreadedStreamBuffer& GetCurrentStream() { return *m_CurrentStream; }
    // The device's chunks behind the client's dynamic-buffer chunks.
    DynamicVBOChunkMap& GetDynamicChunks();

private:
    static void* ThreadEntry(void* worker);

    dynamic_array<uint8_t> m_TemporaryBuffer;
    PlatformSemaphore m_PresentSemaphore;
    PlatformSemaphore m_FenceSemaphore;
    PlatformSemaphore m_DoneSemaphore;
    PlatformSemaphore m_DeviceBackSemaphore;
    uint32_t m_LastCommand = 0;
    GfxDevice* m_Device = nullptr;
    GfxThreadableDevice* m_ThreadableDevice = nullptr;
    Thread* m_Thread = nullptr;
    ThreadedStreamBuffer* m_MainStream;
    ThreadedStreamBuffer* m_CurrentStream = nullptr;
    std::atomic<uint32_t> m_CompletedCPUFence{0};
    std::atomic<uint32_t> m_LastPresentedCount{0};
    bool m_OwnsDevice = true;
    LockFreeQueue* m_ProgramRequests;
    DynamicVBOChunkMap* m_DynamicChunks = nullptr;
    std::mutex m_StatsMutex;
    GfxDeviceStats m_StatsSnapshot = {};
};
