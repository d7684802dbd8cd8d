/*
 * Runs the render thread's side of the command stream. ThreadEntry takes the real device and
 * enters Run, which calls RunCommand until a command reports a stop; ReplayBuffer drives the same
 * RunCommand over recorded bytes. RunCommand picks the command type by its id, and Decode reads
 * the fields, runs the command and gives back the stream space. A main thread that blocks on a
 * command is woken by a semaphore, so such a command must signal after its work is finished.
 * Device ownership moves between the threads by commands too, while requests for GPU programs
 * arrive through a queue of their own.
 */
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"

#include <cinttypes>

#include "Platform/Host/Clock.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Threads/LockFreeQueue.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/ThreadedDynamicVBO.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
constexpr const char* kThreadName = "FenraGfxDeviceWorker";

// One pointer per thread: the constructor sets it for the constructing thread and ThreadEntry for
// the render thread. Other threads see null from GetCurrent.
thread_local GfxDeviceWorker* t_CurrentWorker = nullptr;

// A running sum that guards no other data, so relaxed ordering is enough for its accesses.
std::atomic<int64_t> s_WaitTicks{0};
// Written and read by the worker thread only.
double s_WaitStart = 0;

// Ticks are nanoseconds: 0.0025 seconds become 2,500,000.
int64_t SecondsToTicks(double seconds)
{
    return static_cast<int64_t>(seconds * 1e9);
}

// Works in pairs: the call before sleeping notes the time, and the call after waking adds the
// difference. Sleeping from 10.0 to 10.5 seconds adds 500,000,000 ticks.
void AccountWaitTime(bool aboutToSleep)
{
    double now = PlatformHost::GetTimeSinceStartup();
    if (aboutToSleep)
        s_WaitStart = now;
    else
        s_WaitTicks.fetch_add(SecondsToTicks(now - s_WaitStart), std::memory_order_relaxed);
}

template<typename Command>
bool Decode(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    Command command;
    GfxCommandReader reader(stream, worker);
    command.Transfer(reader);
    constexpr uint32_t flags = kGfxCommandFlags<Command>;
    // A command that could not be read in full is not run. True stops the caller's loop, because
    // the start of the next command is unknown.
    if (!reader.ok)
    {
        ErrorString(FormatString("Gfx command %u is cut short", static_cast<unsigned>(Command::kId)));
        return true;
    }
    command.Run(worker);
    // The block is released after Run, since the command's data may point into the stream or the
    // temporary buffer until then.
    if constexpr ((flags & kGfxCmdDataBlock) != 0)
        worker.ReleaseDataBlock(stream);
    if constexpr ((flags & kGfxCmdRelease) != 0)
        stream.ReadReleaseData();
    return (flags & kGfxCmdStop) != 0;
}
}

int64_t GetGfxWorkerWaitTicks()
{
    return s_WaitTicks.load(std::memory_order_relaxed);
}

void ResetGfxWorkerWaitTicks()
{
    s_WaitTicks.store(0, std::memory_order_relaxed);
}

GfxDeviceWorker::GfxDeviceWorker(ThreadedStreamBuffer* mainStream)
    : m_TemporaryBuffer(kMemTempAlloc), m_MainStream(mainStream)
{
    m_PresentSemaphore.Create();
    m_FenceSemaphore.Create();
    m_DoneSemaphore.Create();
    m_DeviceBackSemaphore.Create();
    // Lets GetCurrent find the worker on the constructing thread as well, before or without a
    // render thread.
    t_CurrentWorker = this;
    m_ProgramRequests = LockFreeQueue::Create(kMemGfxThread);
}

GfxDeviceWorker::~GfxDeviceWorker()
{
    if (m_Thread != nullptr)
    {
        // Waits for the thread to leave Run before anything it uses is torn down, so its stop
        // command must have been sent by then.
        m_Thread->WaitForExit(false);
        FENRA_DELETE(m_Thread, kMemGfxThread);
        m_Thread = nullptr;
    }
    if (t_CurrentWorker == this)
        t_CurrentWorker = nullptr;
    if (m_Device != nullptr)
    {
        // The one place the real device behind a client ends.
        SetRealGfxDeviceThread(CurrentThread::GetID());
        m_Device->AcquireThreadOwnership();
        // The global pointer is cleared only if it names this device; another device registered
        // there stays.
        if (IsRealGfxDeviceCreated() && &GetRealGfxDevice() == m_Device)
            SetRealGfxDevice(nullptr);
        FENRA_DELETE(m_Device, kMemGfxDevice);
        SetDevice(nullptr);
    }
    // Runs after the device is gone, so a leftover request gets a null program and its signal, and
    // its caller is not left waiting.
    DrainProgramRequests();
    LockFreeQueue::Destroy(m_ProgramRequests, kMemGfxThread);
    if (m_DynamicChunks != nullptr)
        FENRA_DELETE(m_DynamicChunks, kMemGfxThread);
    m_DeviceBackSemaphore.Destroy();
    m_DoneSemaphore.Destroy();
    m_FenceSemaphore.Destroy();
    m_PresentSemaphore.Destroy();
}

void GfxDeviceWorker::SetDevice(GfxDevice* device)
{
    // A null device is allowed and makes both pointers null. A device without the threadable
    // interface leaves just the second one null, which the program commands have to check.
    m_Device = device;
    // Cast once: the program commands need it on every pass.
    m_ThreadableDevice = dynamic_cast<GfxThreadableDevice*>(device);
}

GfxDeviceWorker* GfxDeviceWorker::GetCurrent()
{
    return t_CurrentWorker;
}

void GfxDeviceWorker::StartThread()
{
    // A second call, or a worker without a main stream, starts nothing.
    if (m_Thread != nullptr || m_MainStream == nullptr)
        return;
    m_Thread = FENRA_NEW(Thread, kMemGfxThread)();
    m_Thread->SetName(kThreadName);
    m_Thread->SetStackAllocatorSize(kTemporaryAllocatorSize);
    // The calling thread gives the device up before the new thread runs, because ThreadEntry
    // acquires it first thing.
    m_Device->ReleaseThreadOwnership();
    m_Thread->SetPriority(GetThreadPriority());
    m_Thread->Run(&GfxDeviceWorker::ThreadEntry, this, 0, GetThreadProcessor());
}

void* GfxDeviceWorker::ThreadEntry(void* userData)
{
    GfxDeviceWorker& worker = *static_cast<GfxDeviceWorker*>(userData);
    worker.m_Device->AcquireThreadOwnership();
    SetRealGfxDeviceThread(CurrentThread::GetID());
    t_CurrentWorker = &worker;
    // OnDeviceCreated is called on the render thread, after ownership has been taken, and just for
    // devices with the threadable interface.
    if (GfxThreadableDevice* threadable = worker.GetThreadableDevice())
        threadable->OnDeviceCreated(true);
    // Installed here so that the waits of the main stream's reader are counted by the thread that
    // owns s_WaitStart.
    worker.m_MainStream->SetConsumerWaitHook(&AccountWaitTime);
    worker.Run(*worker.m_MainStream);
    return nullptr;
}

void GfxDeviceWorker::Run(ThreadedStreamBuffer& stream)
{
    // Kept and restored because a replay can run inside a command and has a current stream of its
    // own.
    ThreadedStreamBuffer* previous = m_CurrentStream;
    m_CurrentStream = &stream;
    for (int count = 1;; ++count)
    {
        stream.PrefetchReadAhead(kReadAheadBytes, kReadAheadBytes);
        if (RunCommand(stream))
            break;
        // Returns the space already read to the writer at intervals. Releasing after every command
        // would cost more, and not releasing at all would leave the writer waiting on a full
        // stream.
        if (count % kCommandsPerRelease == 0)
            stream.ReadReleaseData();
    }
    stream.ReadReleaseData();
    m_CurrentStream = previous;
}

bool GfxDeviceWorker::RunCommand(ThreadedStreamBuffer& stream)
{
    uint32_t id = 0;
    // No further id means the end of the data, which is reported as a stop.
    if (!stream.ReadValue(id))
        return true;
    bool stop = false;
    switch (id)
    {
#define FENRA_GFX_DECODE(Command, flags) \
    case Command::kId: stop = Decode<Command>(*this, stream); break;
        FENRA_GFX_COMMANDS(FENRA_GFX_DECODE)
#define FENRA_GFX_CALL(Command, Id, Flags, ...) FENRA_GFX_DECODE(GfxCmd##Command, Flags)
#include "Runtime/GfxDevice/GfxDeviceCalls.def"
#undef FENRA_GFX_CALL
#undef FENRA_GFX_DECODE
        default:
            // Reading goes on at the next 4 bytes; the last command stays the one that ran.
            ReportUnhandledCommand(id);
            return false;
    }
    // Set after the command has run, so an error about an unknown id names the last one that was
    // handled.
    m_LastCommand = id;
    return stop;
}

void GfxDeviceWorker::ReportUnhandledCommand(uint32_t id)
{
    ErrorString(FormatString("Gfx command not handled: %d (Last command: %d)", static_cast<int>(id),
                       static_cast<int>(m_LastCommand)));
}

void GfxDeviceWorker::ReplayBuffer(const void* data, uint32_t size)
{
    // Wraps the recorded bytes for reading. The same list can be replayed again, because each
    // replay starts with a fresh stream at the first byte.
    ThreadedStreamBuffer replay(data, size);
    ThreadedStreamBuffer* previous = m_CurrentStream;
    m_CurrentStream = &replay;
    // Ends at a command that reports a stop or when the bytes run out.
    while (!RunCommand(replay))
    {
    }
    m_CurrentStream = previous;
}

const void* GfxDeviceWorker::ReadDataBlock(ThreadedStreamBuffer& stream, uint32_t size, bool byReference)
{
    // By reference the stream holds just a pointer, and the data stays in the sender's memory. It
    // must live there until this command has run.
    if (byReference)
    {
        const void* data = nullptr;
        stream.ReadValue(data);
        stream.ReadReleaseData();
        return data;
    }
    // A block larger than one chunk cannot lie in the stream in one piece, so it is gathered in
    // the temporary buffer. A block of exactly the largest chunk is still read in place. The
    // pointer holds until the next large block or ReleaseDataBlock.
    if (size > stream.GetMaxChunk())
    {
        m_TemporaryBuffer.resize_uninitialized(size);
        if (!stream.ReadStreamingData(m_TemporaryBuffer.data(), size, 4, kGfxDataBlockChunk))
            return nullptr;
        return m_TemporaryBuffer.data();
    }
    // Space read so far goes back to the writer first, so that there is room for the whole block.
    // The block itself is held until ReleaseDataBlock.
    stream.ReadReleaseData();
    return stream.GetReadDataPointer(size, 4);
}

void GfxDeviceWorker::ReleaseDataBlock(ThreadedStreamBuffer& stream)
{
    stream.ReadReleaseData();
    // Frees the memory rather than just emptying the buffer, so one huge upload does not keep its
    // size reserved.
    m_TemporaryBuffer.clear_dealloc();
}

void GfxCommandReader::Block(const void*& data, uint32_t size, bool byReference)
{
    data = m_Worker.ReadDataBlock(m_Stream, size, byReference);
    // Once false, ok stays false for the rest of the command. A null pointer is a legal value by
    // reference, but for a block in the stream it means the read failed.
    ok = ok && (data != nullptr || byReference);
}

void GfxDeviceWorker::PushProgramRequest(GpuProgramRequest& request)
{
    LockFreeQueueNode* node = FENRA_NEW_ALIGNED(LockFreeQueueNode, kMemGfxThread, 16)();
    // The queue holds just the request's address. The requester must keep it alive until done is
    // signalled; the node belongs to DrainProgramRequests.
    node->SetPayload(0, &request);
    m_ProgramRequests->Enqueue(node);
}

void GfxDeviceWorker::DrainProgramRequests()
{
    // Takes everything that is queued, so one command may serve several requests, and a later one
    // that finds the queue empty does nothing.
    while (LockFreeQueueNode* node = m_ProgramRequests->Dequeue())
    {
        GpuProgramRequest& request = *static_cast<GpuProgramRequest*>(node->GetPayload(0));
        FENRA_DELETE(node, kMemGfxThread);
        GpuProgram* program = m_Device != nullptr ? m_Device->CreateGpuProgram(request.programType,
                                                                               request.source.data(),
                                                                               request.source.size(), *request.info)
                                                  : nullptr;
        // Programs made here carry the record's input channels whatever their kind.
        if (program != nullptr)
            program->SetInputChannels(request.info->inputChannels);
        *request.result = program;
        // The result is stored before this signal. Afterwards the requester may destroy the
        // request, so nothing here may touch it again.
        request.done.Signal();
    }
}

void GfxDeviceWorker::PassCPUFence()
{
    // The worker is the counter's single writer, so it can load it relaxed. The release store
    // comes before the signal, so a waiter that wakes finds the new number.
    m_CompletedCPUFence.store(NextCPUFence(m_CompletedCPUFence.load(std::memory_order_relaxed)),
                              std::memory_order_release);
    m_FenceSemaphore.Signal();
}

// Commands the worker answers itself ------------------------------------------

void GfxCmdFinishCommands::Run(GfxDeviceWorker& worker)
{
    worker.GetDevice().FinishCommands();
    worker.SignalDone();
}

void GfxCmdInsertCPUFence::Run(GfxDeviceWorker& worker)
{
    worker.PassCPUFence();
}

namespace
{
void TakeDevice(GfxDeviceWorker& worker)
{
    // Ownership is acquired before the thread is registered and the flag set, so OwnsDevice does
    // not claim the device too early.
    worker.GetDevice().AcquireThreadOwnership();
    SetRealGfxDeviceThread(CurrentThread::GetID());
    worker.SetOwnsDevice(true);
}
}

void GfxCmdReleaseThreadOwnership::Run(GfxDeviceWorker& worker)
{
    // After a normal handover the worker took the device back at the end of the acquire command,
    // and this one just answers.
    if (!worker.OwnsDevice())
        TakeDevice(worker);
    worker.SignalDone();
}

void GfxCmdAcquireThreadOwnership::Run(GfxDeviceWorker& worker)
{
    // Must come before the signal: the main thread acquires the device as soon as it wakes.
    worker.GetDevice().ReleaseThreadOwnership();
    worker.SetOwnsDevice(false);
    worker.SignalDone();
    // Nothing after this command may touch the device before the main thread gives it back.
    worker.WaitForDeviceBack();
    // Reached after GiveDeviceBack, which the main thread calls once it has released the device
    // itself.
    TakeDevice(worker);
}

void GfxCmdCreateGpuProgram::Run(GfxDeviceWorker& worker)
{
    // The command is just a wake-up; the requests themselves are in the queue.
    worker.DrainProgramRequests();
}

void GfxCmdQuit::Run(GfxDeviceWorker& worker)
{
    // The render thread ends: the thread that destroys the device takes it.
    if (worker.OwnsDevice())
        worker.GetDevice().ReleaseThreadOwnership();
    worker.SetOwnsDevice(false);
    // Signalled last, so that whoever waits finds the device already released.
    worker.SignalDone();
}

// Nothing to do on the device: the command marks where the recorded bytes end.
void GfxCmdDisplayListEnd::Run(GfxDeviceWorker&)
{
}

void GfxCmdPresentFrame::Run(GfxDeviceWorker& worker)
{
    GfxDevice& device = worker.GetDevice();
    if (record.eye == -1)
        device.PresentFrameImpl();
    else
        device.PresentFrameForward(record.eye);
    // Stored first: a BeginFrame woken by the signal reads it.
    worker.SetLastPresentedCount(record.frameNumber);
    // A present that did not open the pending state sends 0. Signalling for it too would leave a
    // surplus, and a later BeginFrame would pass without waiting.
    if (record.signal != 0)
        worker.SignalPresent();
}

void GfxCmdSetShadersMainThread::FillValues(int stage, uint8_t* target) const
{
    // A stage without a parameter table has no values, and its target is left untouched.
    const GpuProgramParamTable* table = record.parameters[stage];
    if (table == nullptr)
        return;
    // Without a patch set the values are written once and no offsets are noted.
    if (patches == nullptr)
    {
        WriteValueBuffer(*table, localSheet, contextSheet, target);
        return;
    }
    // Patch offsets count from the start of the recorded bytes.
    const uint64_t baseOffset = static_cast<uint64_t>(target - static_cast<const uint8_t*>(stream->GetBuffer()));
    // With target 256 bytes after the start of the buffer, baseOffset is 256. Offsets stay right
    // even if the growing buffer moves, which pointers would not.
    bool usedDefaultTexture = false;
    WriteValueBuffer(*table, localSheet, contextSheet, target, patches, baseOffset, &usedDefaultTexture);
    // A default texture leaves no patch: a later call could not bind the sheet's texture.
    if (usedDefaultTexture)
        *unpatchable = true;
}

void GfxCmdSetShadersMainThread::Run(GfxDeviceWorker& worker)
{
    GfxThreadableDevice* threadable = worker.GetThreadableDevice();
    if (threadable == nullptr)
    {
        ErrorString("SetShadersMainThread: the device does not bind programs on its own thread");
        return;
    }
    // Binds to the command's array by reference, which adds const to the pointers without copying
    // them.
    const uint8_t* const(&constants)[kShaderStageCount] = data;
    threadable->SetShadersThreadable(record.programs, record.parameters, constants);
    worker.GetDevice().ClearStateDirty();
}

void GfxCmdSetConstantBuffers::Run(GfxDeviceWorker& worker)
{
    constexpr uint64_t kMaxBuffers = 64;
    // 64 buffers pass; 65 are refused as a whole, with nothing bound.
    if (count > kMaxBuffers)
    {
        ErrorString(FormatString("SetConstantBuffers: %" PRIu64 " buffers, at most %" PRIu64, count, kMaxBuffers));
        return;
    }
    worker.GetDevice().SetConstantBuffers(oldKeys, newKeys, static_cast<int>(count), instancingArraySize);
}

void GfxCmdDeleteBuffer::Run(GfxDeviceWorker& worker)
{
    if (buffer == nullptr)
        return;
    // The device's buffer is deleted before the proxy that points to it. As this runs in stream
    // order, commands written earlier could still use both.
    if (buffer->deviceBuffer != nullptr)
        worker.GetDevice().DeleteBuffer(buffer->deviceBuffer);
    FENRA_DELETE(buffer, kMemGfxThread);
}

void GfxCmdEndBufferWrite::Run(GfxDeviceWorker& worker)
{
    GfxBuffer* device = record.buffer != nullptr ? record.buffer->deviceBuffer : nullptr;
    uint64_t capacity = device != nullptr ? device->GetDesc().size : 0;
    // Compared by subtraction so that offset plus size cannot overflow. With a capacity of 256 and
    // an offset of 200, a size of 100 exceeds the remaining 56 and is refused. The offset is
    // tested first, so the subtraction cannot go below zero.
    if (device == nullptr || record.offset > capacity || record.size > capacity - record.offset)
    {
        ErrorString("Illegal offset/size in BeginBufferWrite()");
        return;
    }
    void* target = worker.GetDevice().BeginBufferWrite(device, record.offset, record.size);
    if (target == nullptr)
        return;
    // Without data nothing is copied, but the write that was begun must still be ended.
    if (data != nullptr)
        std::memcpy(target, data, record.size);
    worker.GetDevice().EndBufferWrite(device, record.size);
}

namespace
{
// The streams with each proxy replaced by its device buffer; false (logged) past the device's limit.
bool TranslateStreams(const VertexStreamSource* streams, uint32_t count, VertexStreamSource (&out)[kMaxVertexStreams])
{
    // Checked before the loop, because out has exactly kMaxVertexStreams places.
    if (count > static_cast<uint32_t>(kMaxVertexStreams))
    {
        ErrorString(FormatString("DrawBuffers: %u vertex streams, the device takes at most %d",
                                 static_cast<unsigned>(count), kMaxVertexStreams));
        return false;
    }
    for (uint32_t i = 0; i < count; ++i)
        out[i] = {DeviceBufferOf(streams[i].buffer), streams[i].stride};
    return true;
}
}

void GfxCmdDrawBuffers::Run(GfxDeviceWorker& worker)
{
    VertexStreamSource deviceStreams[kMaxVertexStreams];
    // Too many streams drop the whole draw instead of drawing with some of them.
    if (!TranslateStreams(streams, header.streamCount, deviceStreams))
        return;
    GfxDevice& device = worker.GetDevice();
    // Index buffer, streams and declaration are all translated here, so the device sees none of
    // the client's proxies.
    device.DrawBuffers(DeviceBufferOf(header.indexBuffer), header.indexStride, deviceStreams,
                       static_cast<int>(header.streamCount), ranges, static_cast<int>(header.rangeCount),
                       ResolveVertexDeclaration(device, header.declaration), header.channelMask);
}

void GfxCmdDrawBuffersIndirect::Run(GfxDeviceWorker& worker)
{
    VertexStreamSource deviceStreams[kMaxVertexStreams];
    if (!TranslateStreams(streams, header.streamCount, deviceStreams))
        return;
    GfxDevice& device = worker.GetDevice();
    // The same translation as in DrawBuffers, but instead of ranges the device gets a buffer ID
    // and a byte offset for the draw's arguments.
    device.DrawBuffersEx(DeviceBufferOf(header.indexBuffer), deviceStreams, static_cast<int>(header.streamCount),
                         ResolveVertexDeclaration(device, header.declaration), header.channelMask, header.topology,
                         header.argumentsBufferID, header.byteOffset);
}

void GfxCmdApplyShaderPrograms::Flatten(const ShaderPropertySheet& sheet, uint8_t* target)
{
    sheet.WriteFlat(target);
}

void GfxCmdApplyShaderPrograms::Run(GfxDeviceWorker& worker)
{
    // The sheet's arrays point into the stream without owning it.
    ShaderPropertySheet sheet(kMemTempAlloc);
    // Rebuilds the sheet that Flatten wrote. If the bytes do not parse, the programs are not
    // applied and the device keeps its present state.
    if (!sheet.ReadFlat(flat, static_cast<size_t>(size)))
    {
        ErrorString("ApplyShaderPrograms: the flattened property sheet is damaged");
        return;
    }
    // The sheet is valid for this call alone, as the stream space behind its arrays is released
    // afterwards.
    worker.GetDevice().ApplyShaderPrograms(&sheet);
}

void GfxCmdApplyShaderProgramsForward::Run(GfxDeviceWorker& worker)
{
    worker.GetDevice().ApplyShaderProgramsForward(sheet);
    // The command carries a reference to the sheet, which is dropped after the device has used it.
    // A null sheet is passed on as it is.
    if (sheet != nullptr)
        sheet->Release();
}

void GfxCmdSubmitConstantBufferUpdates::Run(GfxDeviceWorker& worker)
{
    // The job behind the fence has to finish before the keys, sizes and data are read below.
    if (!record.fence.IsEmpty())
        WaitForJob(record.fence);
    GfxDevice& device = worker.GetDevice();
    for (uint64_t i = 0; i < record.count; ++i)
    {
        device.UpdateConstantBuffer(keys[i], data[i], static_cast<int>(sizes[i]));
        // The command owns the data blocks: each is freed once its update has been made, so it
        // must come from kMemTempJobAlloc and may not be used by the sender again.
        FENRA_FREE(kMemTempJobAlloc, data[i]);
    }
}
