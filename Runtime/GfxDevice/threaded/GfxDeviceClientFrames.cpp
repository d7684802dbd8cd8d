// The device client's frame flow against the render thread: frames and their
// pacing, CPU fences, the main thread's ownership of the real device, and the
// recording of display lists.

#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"

// With threading on the answer is 1 without asking the device: the pacing then happens in
// BeginFrame, which waits for the pending present.
int GfxDeviceClient::CanBeginFrame()
{
    if (m_Threaded)
        return 1;
    return m_RealDevice->CanBeginFrame();
}

void GfxDeviceClient::BeginFrame()
{
    SetInsideFrame(true);
    MarkStateDirty();
    if (m_Serialize)
    {
        // At most one presented frame ahead of the render thread.
        if (m_PresentPending)
        {
            // The wait needs a render thread, but the flag is cleared either way, so that the next
            // present opens a new pending state.
            if (HasRenderThread())
                m_Worker->WaitPresent();
            m_PresentPending = false;
        }
        WriteGfxCommand(*m_CurrentStream, GfxCmdBeginFrame{});
    }
    else
    {
        m_RealDevice->BeginFrame();
    }
    // Read straight from the real device, without waiting for the BeginFrame command that was just
    // queued.
    m_DeviceExtraValue = m_RealDevice->GetDeviceExtraValue();
}

void GfxDeviceClient::EndFrame()
{
    // A call outside a frame does nothing, so a frame that HandleInvalidState closed and did not
    // reopen is not ended twice.
    if (!IsInsideFrame())
        return;
    SetInsideFrame(false);
    MarkStateDirty();
    if (m_Serialize)
        WriteGfxCommand(*m_CurrentStream, GfxCmdEndFrame{});
    else
        m_RealDevice->EndFrame();
    CommitVertexDeclarations();
}

void GfxDeviceClient::PresentFrameImpl()
{
    PresentFrameForward(-1);
}

// A display of -1 stands for the plain present. The worker's GfxCmdPresentFrame::Run makes the
// same distinction, so the value can travel in the command as it is.
void GfxDeviceClient::PresentFrameForward(int display)
{
    if (!m_Serialize)
    {
        if (display == -1)
            m_RealDevice->PresentFrameImpl();
        else
            m_RealDevice->PresentFrameForward(display);
        return;
    }
    // Only the present that opens a pending state signals: BeginFrame waits for it once.
    const uint32_t opensPending = m_PresentPending ? 0 : 1;
    // Two presents with no BeginFrame between them send opensPending 1, then 0. The worker signals
    // once and the next BeginFrame waits once, so the semaphore stays balanced.
    m_PresentPending = true;
    ++m_PresentCount;
    WriteGfxCommand(*m_CurrentStream, GfxCmdPresentFrame{{opensPending, display, m_PresentCount}});
}

// A client without a real device counts as valid, which also lets HandleInvalidState return before
// it touches the null pointer.
bool GfxDeviceClient::IsValidState()
{
    return m_RealDevice == nullptr || m_RealDevice->IsValidState();
}

bool GfxDeviceClient::HandleInvalidState()
{
    if (IsValidState())
        return true;
    // Geometry jobs and an open frame are ended before the device changes hands, while their
    // commands still go ahead of the ownership command.
    EndGeometryJobFrame();
    const bool frameWasOpen = IsInsideFrame();
    if (frameWasOpen)
        EndFrame();
    AcquireThreadOwnership();
    const bool usable = m_RealDevice->HandleInvalidState();
    ReleaseThreadOwnership();
    // The frame is reopened only on a usable device. Otherwise it stays closed, and the caller's
    // own EndFrame finds no open frame and returns.
    if (frameWasOpen && usable)
        BeginFrame();
    return usable;
}

void GfxDeviceClient::FinishCommands()
{
    if (!m_Serialize)
    {
        m_RealDevice->FinishCommands();
        return;
    }
    // The worker runs the device's FinishCommands first and signals afterwards, so the wait below
    // covers the earlier commands in the stream too.
    WriteGfxCommand(*m_CurrentStream, GfxCmdFinishCommands{});
    if (HasRenderThread())
        m_Worker->WaitDone();
}

uint32_t GfxDeviceClient::InsertCPUFence()
{
    if (!m_Threaded)
        return 0;
    // The command carries no number. The worker advances its own counter with the same
    // NextCPUFence, so both sides agree as long as every step of m_CPUFence goes with one written
    // command.
    WriteGfxCommand(*m_CurrentStream, GfxCmdInsertCPUFence{});
    m_CPUFence = NextCPUFence(m_CPUFence);
    return m_CPUFence;
}

// Tells the number the next InsertCPUFence will return, without inserting anything. WaitOnCPUFence
// refuses that number until the insertion has happened.
uint32_t GfxDeviceClient::GetNextCPUFence()
{
    return m_Threaded ? NextCPUFence(m_CPUFence) : 0;
}

void GfxDeviceClient::WaitOnCPUFence(uint32_t fence)
{
    if (!m_Threaded)
        return;
    // Fences count up and wrap: they compare by their signed difference.
    if (static_cast<int32_t>(fence - m_CPUFence) > 0)
    {
        ErrorString("CPU fence is invalid or very old!");
        return;
    }
    if (!HasRenderThread())
        return;
    // The worker signals once per passed fence, so one wake-up may belong to an older fence.
    // Waiting for 7 with 4 completed can take three rounds, hence the counter is checked again
    // each time.
    while (static_cast<int32_t>(fence - m_Worker->GetCompletedCPUFence()) > 0)
        m_Worker->WaitFence();
}

bool GfxDeviceClient::HasCPUFencePassed(uint32_t fence) const
{
    if (!m_Threaded || !HasRenderThread())
        return true;
    return static_cast<int32_t>(fence - m_Worker->GetCompletedCPUFence()) <= 0;
}

void GfxDeviceClient::AcquireThreadOwnership()
{
    if (!m_Threaded)
        return;
    // Ownership nests: the first of two calls does the handover and the second just raises the
    // depth to 2. It then takes two releases to give the device back.
    if (m_OwnershipDepth++ > 0)
        return;
    // Written to the ring stream and not to the current one, because a command that lands in a
    // recording would not reach the render thread now.
    WriteGfxCommand(*m_RingStream, GfxCmdAcquireThreadOwnership{});
    // The worker gives the device up, then answers.
    if (HasRenderThread())
        m_Worker->WaitDone();
    // Taken after the worker has answered, since by then it has released the device on its side.
    // The worker then sleeps until GiveDeviceBack.
    m_RealDevice->AcquireThreadOwnership();
    SetRealGfxDeviceThread(CurrentThread::GetID());
    // From here on calls that test m_Serialize go directly to the real device.
    m_Serialize = false;
}

void GfxDeviceClient::ReleaseThreadOwnership()
{
    if (!m_Threaded || m_OwnershipDepth == 0)
        return;
    if (--m_OwnershipDepth > 0)
        return;
    // This thread lets go before the worker is woken, because the worker takes the device as soon
    // as it wakes.
    m_RealDevice->ReleaseThreadOwnership();
    m_Serialize = true;
    const bool waits = HasRenderThread();
    // The worker is still parked inside the acquire command and reads nothing from the stream, so
    // it must be woken before the release command can be answered.
    if (waits)
        m_Worker->GiveDeviceBack();
    WriteGfxCommand(*m_RingStream, GfxCmdReleaseThreadOwnership{});
    if (waits)
        m_Worker->WaitDone();
}

void* GfxDeviceClient::GetNativeCommandObject()
{
    // The handover makes the render thread run what the ring already holds before the device is
    // asked. That stalls both threads, so this is not a call for every draw.
    AcquireThreadOwnership();
    void* object = m_RealDevice->GetNativeCommandObject();
    ReleaseThreadOwnership();
    return object;
}

void* GfxDeviceClient::GetNativeTexturePointer(TextureID texture)
{
    AcquireThreadOwnership();
    void* pointer = m_RealDevice->GetNativeTexturePointer(texture);
    ReleaseThreadOwnership();
    return pointer;
}

void* GfxDeviceClient::GetNativeBufferPointer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return nullptr;
    AcquireThreadOwnership();
    // The caller's buffer is the client's proxy; the real device needs the buffer behind it.
    void* pointer = m_RealDevice->GetNativeBufferPointer(DeviceBufferOf(buffer));
    ReleaseThreadOwnership();
    return pointer;
}

void GfxDeviceClient::StoreStencilRef(int stencilRef)
{
    // Kept in the recording context as well, because EndRecording hands the value on to the
    // finished list.
    m_CurrentContext->stencilRef = stencilRef;
    GfxDevice::StoreStencilRef(stencilRef);
}

// Display lists -------------------------------------------------------------------

bool GfxDeviceClient::BeginRecording()
{
    if (m_RecordingDepth > 0)
    {
        ErrorString("BeginRecording: a display list is being recorded already");
        return false;
    }
    // Taken before m_CurrentContext moves, so the new context can inherit the active shader stages
    // from the one around it.
    const RecordingContext& outer = *m_CurrentContext;
    ++m_RecordingDepth;
    RecordingContext& context = m_RecordingContexts[m_RecordingDepth];
    context.activeShaderStages = outer.activeShaderStages;
    context.stencilRef = 0;
    context.shadersSet = false;
    m_CurrentContext = &context;
    m_CurrentStream = context.stream;
    // Even without a render thread, calls must turn into commands now, or there would be nothing
    // to record.
    m_Serialize = true;
    return true;
}

bool GfxDeviceClient::EndRecording(GfxDisplayList** outList, const ShaderPropertySheet* argument)
{
    if (m_RecordingDepth == 0)
    {
        ErrorString("EndRecording: no display list is being recorded");
        *outList = nullptr;
        return false;
    }
    RecordingContext& context = *m_CurrentContext;
    ThreadedStreamBuffer& stream = *context.stream;
    // The end command goes in before the list is given the buffer and its size, so it is part of
    // the recorded bytes.
    WriteGfxCommand(stream, GfxCmdDisplayListEnd{});
    const bool failed = context.recordFailed;
    // Built before the patches, the flags and the stream are reset below for the next recording.
    auto* list = FENRA_NEW(ThreadedDisplayList, kMemGfxDevice)(*this, stream.GetBuffer(), stream.GetCurrentSize(),
                                                                *context.patches, context.shadersSet,
                                                                context.activeShaderStages, context.stencilRef);

    *context.patches = GpuProgramPatchSet();
    context.recordFailed = false;
    context.shadersSet = false;
    stream.Create(ThreadedStreamBuffer::kModeGrowable, 0);

    --m_RecordingDepth;
    m_CurrentContext = &m_RecordingContexts[m_RecordingDepth];
    m_CurrentStream = m_CurrentContext->stream;
    // The main thread may hold the device just now: then calls stay direct.
    m_Serialize = m_RecordingDepth > 0 || (m_Threaded && m_OwnershipDepth == 0);

    // What was recorded happens in this frame too.
    list->Call(argument);
    // A failed recording has still been played once above, so this frame shows it, but the caller
    // gets no list to call again.
    if (failed)
    {
        list->Release();
        *outList = nullptr;
        return false;
    }
    *outList = list;
    return true;
}
