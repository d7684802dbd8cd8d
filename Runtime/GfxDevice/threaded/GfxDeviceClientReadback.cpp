// The client's readback, frame statistics and plug-in callbacks, and the worker's side of their commands.

#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/threaded/GfxClientSend.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedProxies.h"

// Picks the way for calls that need an answer: the ring stream when the render thread has to give
// it, or null when the caller may ask the real device directly. It is not the current stream,
// because a command put into a recording would not run now and the wait would not end.
ThreadedStreamBuffer* GfxDeviceClient::SynchronousStream()
{
    // A result delivered once cannot be replayed, so the recording is marked as failed.
    if (IsRecording())
        MarkRecordFailed();
    return m_Serialize && HasRenderThread() ? m_RingStream : nullptr;
}

// Readback ----------------------------------------------------------------------

// Waits for the render thread's answer: false when the device failed.
bool GfxDeviceClient::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height,
                                    int destinationX, int destinationY)
{
    ThreadedStreamBuffer* stream = SynchronousStream();
    if (stream == nullptr)
        return m_RealDevice->ReadbackImage(image, left, bottom, width, height, destinationX, destinationY);
    // The command holds the address of this local. It stays valid because the function does not
    // return before the worker has signalled.
    uint8_t result = 0;
    WriteGfxCommand(*stream, GfxCmdReadbackImage{{left, bottom, width, height, destinationX, destinationY, &image,
                                                  &result}});
    // Pairs with the one SignalDone in GfxCmdReadbackImage::Run.
    m_Worker->WaitDone();
    return result != 0;
}

// Waits for the render thread's answer: false when the device failed.
bool GfxDeviceClient::ReadPixels(const RectInt& rect, int format, void* destination)
{
    ThreadedStreamBuffer* stream = SynchronousStream();
    if (stream == nullptr)
        return m_RealDevice->ReadPixels(rect, format, destination);
    uint8_t result = 0;
    WriteGfxCommand(*stream, GfxCmdReadPixels{{destination, rect, format, &result}});
    // Blocking here also keeps the caller's destination memory in use no longer than this call.
    m_Worker->WaitDone();
    return result != 0;
}

// Frame statistics --------------------------------------------------------------

void GfxDeviceClient::BeginFrameStats()
{
    GfxDevice::BeginFrameStats();
    // The stall counter starts from zero together with the frame, so EndFrameStats subtracts just
    // this frame's stalls.
    if (m_Serialize)
        ResetGfxStreamStallTicks();
    Send(*this, GfxCmdBeginFrameStats{}, [](GfxDevice& device) { device.BeginFrameStats(); });
}

// With commands, the time blocked on a full stream is not counted.
void GfxDeviceClient::EndFrameStats()
{
    // The base class ends its statistics before the stall time is taken off. Stall ticks are
    // nanoseconds: 2,500,000 of them take 0.0025 seconds from statsFrameTime.
    GfxDevice::EndFrameStats();
    // Time blocked on a full stream is not the main thread's work.
    if (m_Serialize)
        GetFrameStats().statsFrameTime -= static_cast<float>(static_cast<double>(GetGfxStreamStallTicks()) * 1e-9);
    Send(*this, GfxCmdEndFrameStats{}, [](GfxDevice& device) { device.EndFrameStats(); });
}

// With a render thread: the statistics of the previous request.
void GfxDeviceClient::SyncFrameStats()
{
    // With no worker to ask, the statistics are the real device's current ones.
    if (!m_Threaded || m_Worker == nullptr)
    {
        GetFrameStats() = m_RealDevice->GetFrameStats();
        return;
    }
    // One request behind: the snapshot the worker made at the previous command.
    GetFrameStats() = m_Worker->LoadStatsSnapshot();
    // Asks for the snapshot that a later call will read. Nothing waits for it, so when the render
    // thread lags behind, the next call may get an even older one.
    WriteGfxCommand(*m_CurrentStream, GfxCmdSyncFrameStats{});
}

int GfxDeviceClient::GetDefaultRenderTextureFormat() const
{
    return m_RealDevice->GetDefaultRenderTextureFormat();
}

int GfxDeviceClient::GetDefaultHDRRenderTextureFormat() const
{
    return m_RealDevice->GetDefaultHDRRenderTextureFormat();
}

// Plug-in callbacks -----------------------------------------------------------------

void GfxDeviceClient::InvokeRenderCallback(GfxRenderCallback callback, void* userData, int event, size_t dataSize)
{
    // A size of exactly UINT32_MAX still passes; anything larger is logged and the callback is not
    // invoked.
    if (dataSize > UINT32_MAX)
    {
        ErrorString("InvokeRenderCallback: the callback's data is larger than 4 GB");
        return;
    }
    Send(*this, GfxCmdInvokeRenderCallback{callback, event, dataSize, userData},
         [&](GfxDevice& device) { device.InvokeRenderCallback(callback, userData, event, dataSize); });
}

void GfxDeviceClient::UpdateTextureFromCallback(GfxTextureUpdateCallback callback, TextureID texture, void* userData)
{
    GfxCmdUpdateTextureFromCallback command{callback, texture, {}};
    // The parameters are copied into the command, so userData need not outlive this call when it
    // is queued. It must point to at least sizeof(command.parameters) bytes; for null the block
    // stays zeroed.
    if (userData != nullptr)
        std::memcpy(command.parameters.bytes, userData, sizeof(command.parameters));
    Send(*this, command, [&](GfxDevice& device) { device.UpdateTextureFromCallback(callback, texture, userData); });
}

// The worker's side -------------------------------------------------------------------

void GfxCmdReadbackImage::Run(GfxDeviceWorker& worker)
{
    // A null image counts as a failed read and does not reach the device.
    const bool read = record.image != nullptr &&
                      worker.GetDevice().ReadbackImage(*record.image, record.left, record.bottom, record.width,
                                                       record.height, record.destinationX, record.destinationY);
    if (record.result != nullptr)
        *record.result = read ? 1 : 0;
    // Signalled on failure too, since the main thread is blocked until this arrives. The result is
    // written first because the local behind it is gone once the caller wakes.
    worker.SignalDone();
}

void GfxCmdReadPixels::Run(GfxDeviceWorker& worker)
{
    const bool read = worker.GetDevice().ReadPixels(record.rect, record.format, record.destination);
    if (record.result != nullptr)
        *record.result = read ? 1 : 0;
    // Comes last for the same reason as in the image readback: result and destination belong to
    // the waiting caller.
    worker.SignalDone();
}

void GfxCmdBeginFrameStats::Run(GfxDeviceWorker& worker)
{
    worker.GetDevice().BeginFrameStats();
    // Waiting from before this frame must not be taken off its time in GfxCmdEndFrameStats.
    ResetGfxWorkerWaitTicks();
}

void GfxCmdEndFrameStats::Run(GfxDeviceWorker& worker)
{
    GfxDevice& device = worker.GetDevice();
    device.EndFrameStats();
    // Time waiting for commands is not the render thread's work.
    device.GetFrameStats().statsFrameTime -= static_cast<float>(static_cast<double>(GetGfxWorkerWaitTicks()) * 1e-9);
}

void GfxCmdSyncFrameStats::Run(GfxDeviceWorker& worker)
{
    // Publishes a copy under the mutex, so the main thread does not read the device's statistics
    // while they change.
    worker.StoreStatsSnapshot(worker.GetDevice().GetFrameStats());
}

void GfxDeviceWorker::StoreStatsSnapshot(const GfxDeviceStats& stats)
{
    std::lock_guard<std::mutex> lock(m_StatsMutex);
    m_StatsSnapshot = stats;
}

// Returns a copy made under the lock, as the worker may store the next snapshot right after.
GfxDeviceStats GfxDeviceWorker::LoadStatsSnapshot()
{
    std::lock_guard<std::mutex> lock(m_StatsMutex);
    return m_StatsSnapshot;
}

void GfxCmdInvokeRenderCallback::Run(GfxDeviceWorker& worker)
{
    worker.GetDevice().InvokeRenderCallback(callback, const_cast<void*>(data), event, 0);
}

void GfxCmdInvokeRenderCallbackEvent::Run(GfxDeviceWorker& worker)
{
    RunOn(worker.GetDevice());
}

void GfxCmdUpdateTextureFromCallback::Run(GfxDeviceWorker& worker)
{
    // The pointer leads to the command's own copy of the parameters, which lives until this
    // command has been run; a callback must not keep it.
    worker.GetDevice().UpdateTextureFromCallback(callback, texture, &parameters);
}
