#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>

#include "Platform/Host/Clock.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Containers/StlAllocator.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/GfxDevice/RenderSurfaceScaleManager.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
constexpr size_t kClientAlignment = 32;

// Written by the main thread only.
std::atomic<int64_t> s_StreamStallTicks{0};
// Start time of the stall in progress. It has a meaning only between the entering and the leaving
// call of RecordStreamStall, and needs no atomic because a single thread uses it.
double s_StallStart = 0;

void RecordStreamStall(bool entering)
{
    double now = PlatformHost::GetTimeSinceStartup();
    if (entering)
        s_StallStart = now;
    else
        s_StreamStallTicks.fetch_add(static_cast<int64_t>((now - s_StallStart) * 1e9), std::memory_order_relaxed);
}

// Decides whether CreateGfxDeviceClient starts the worker's thread. The test is narrower than the
// constructor's m_Threaded, which holds for all modes but kGfxThreadingModeNonThreadedClient, so a
// new mode has to be considered in both places.
bool RunsWorkerThread(GfxThreadingMode mode)
{
    return mode == kGfxThreadingModeThreaded || mode == 3;
}

// The label must be the one the record is later deleted with: kMemGfxThread for ordinary surfaces
// and the two back buffers, kMemGfxDevice for the out records that ClearOutPointer frees.
ClientRenderSurface* NewSurfaceRecord(MemLabelId label, bool isColor)
{
    ClientRenderSurface* record = FENRA_NEW_ALIGNED(ClientRenderSurface, label, 16)();
    record->samples = 1;
    record->dimension = 2;
    record->isColor = isColor ? 1 : 0;
    return record;
}

// A program of this kind serves the vertex and fragment stages at once.
constexpr int kCombinedProgramKind = 6;

// The descriptor is the map key and is held a second time in the record's desc, which is the copy
// the device state is created from. The key type follows the record, so a new state kind needs
// only a record with a desc and a deviceState.
template<typename Record>
using StateMap = std::map<decltype(Record::desc), Record, BytewiseLess<decltype(Record::desc)>,
                          stl_allocator<std::pair<const decltype(Record::desc), Record>, kMemGfxDeviceId>>;
}

// Records keep their addresses for the client's life: map nodes never move.
struct ClientStateMaps
{
    // One map per state kind. InternState adds entries and nothing here erases a single one; they
    // go together when the destructor deletes the maps, after the worker that may hold their
    // addresses.
    StateMap<ClientBlendState> blendStates;
    StateMap<ClientDepthState> depthStates;
    StateMap<ClientStencilState> stencilStates;
    StateMap<ClientRasterState> rasterStates;
};

// Returns the stall time summed since the last reset. A stall still in progress is not included,
// because RecordStreamStall adds it only on leaving.
int64_t GetGfxStreamStallTicks()
{
    return s_StreamStallTicks.load(std::memory_order_relaxed);
}

// Clears the sum but not the start time, so a stall that spans the reset is later added with its
// whole length.
void ResetGfxStreamStallTicks()
{
    s_StreamStallTicks.store(0, std::memory_order_relaxed);
}

// Builds the client first, then the device it stands for, and returns null if that device can't be
// made. The worker and the client must both know the device before the thread starts, since the
// thread may run commands on it from its first moment.
GfxDevice* CreateGfxDeviceClient(GfxDeviceRenderer renderer, GfxThreadingMode mode)
{
    ConsolePrintf("GfxDevice: creating device client; threaded=%i\n", RunsWorkerThread(mode) ? 1 : 0);
    GfxDeviceClient* client = FENRA_NEW_ALIGNED(GfxDeviceClient, kMemGfxDevice, kClientAlignment)(
        kMemGfxDevice, 0, kGfxCommandRingSize, mode);
    GfxDevice* real = CreateRealGfxDevice(renderer);
    if (real == nullptr)
    {
        // The destructor sends no quit command on this path: the worker has no thread yet and no
        // real device is set.
        FENRA_DELETE(client, kMemGfxDevice);
        return nullptr;
    }
    client->GetWorker()->SetDevice(real);
    client->SetRealDevice(real);
    SetRealGfxDevice(real);
    // Last step before the thread may touch the device. From here on the main thread reaches the
    // device directly only between AcquireThreadOwnership and ReleaseThreadOwnership.
    if (RunsWorkerThread(mode))
        client->StartWorkerThread();
    // The main thread takes the device once and gives it back, which leaves
    // its state consistent on the render thread.
    client->AcquireThreadOwnership();
    // Not each device implements the threadable interface. For one that doesn't, the cast gives
    // null and only the acquire and release take place.
    if (GfxThreadableDevice* threadable = dynamic_cast<GfxThreadableDevice*>(real))
        threadable->OnDeviceCreated(false);
    client->ReleaseThreadOwnership();
    return client;
}

// Sets up the streams, the recording contexts, the state maps, the worker and the back buffer
// records; the real device arrives later through SetRealDevice. m_Serialize is initialised from
// m_Threaded, so m_Threaded must stay declared before it in the class, as members are initialised
// in declaration order.
GfxDeviceClient::GfxDeviceClient(MemLabelId label, uint32_t flags, uint32_t streamSize, GfxThreadingMode mode)
    : GfxDevice(label),
      m_Threaded(mode != kGfxThreadingModeNonThreadedClient),
      m_Serialize(m_Threaded),
      m_NoWorker((flags & kGfxClientNoWorker) != 0)
{
    if (m_Threaded)
    {
        m_RingStream = FENRA_NEW_ALIGNED(ThreadedStreamBuffer, kMemGfxThread, 64)(
            ThreadedStreamBuffer::kModeThreaded, streamSize, kMemGfxThread);
        // Stalls are counted only for a client with its own worker; one created with
        // kGfxClientNoWorker leaves the ring without the hook.
        if (!m_NoWorker)
            m_RingStream->SetProducerWaitHook(&RecordStreamStall);
        m_RingStream->SetConsumerEvictsReadLines(true);
    }
    // Stays null for the non-threaded client, which has no ring. PublishWrites tests for that, and
    // Forward avoids the stream because m_Serialize is false there.
    m_CurrentStream = m_RingStream;
    m_RecordingContexts[0].stream = m_RingStream;
    // Context 0 borrows the ring, while context 1 owns a growable stream. It is created in each
    // mode, so recording has a stream to write to even when the client is not threaded.
    m_RecordingContexts[1].stream = FENRA_NEW_ALIGNED(ThreadedStreamBuffer, kMemGfxThread, 64)(
        ThreadedStreamBuffer::kModeGrowable, 0, kMemGfxThread);
    for (RecordingContext& context : m_RecordingContexts)
        context.patches = FENRA_NEW(GpuProgramPatchSet, kMemGfxDevice)();
    m_States = FENRA_NEW(ClientStateMaps, kMemGfxDevice)();
    // The class name is needed: the client's own InvalidateState would go through Forward, and no
    // real device has been set at this point.
    GfxDevice::InvalidateState();
    // With kGfxClientNoWorker the worker stays null, so the methods that use m_Worker test it or
    // ask HasRenderThread first.
    if (!m_NoWorker)
        m_Worker = FENRA_NEW(GfxDeviceWorker, kMemGfxDevice)(m_RingStream);
    m_VertexDeclarations = &ThreadedVertexDeclarationCache::Acquire();
    m_BackBufferColorRecord = NewSurfaceRecord(kMemGfxThread, true);
    m_BackBufferDepthRecord = NewSurfaceRecord(kMemGfxThread, false);
    m_BackBufferColorRecord->isBackBuffer = 1;
    m_BackBufferDepthRecord->isBackBuffer = 1;
    SetBackBufferSurfaces(m_BackBufferColorRecord, m_BackBufferDepthRecord);
}

// Ends the worker, then frees what its commands could still refer to. The quit handshake runs only
// when a thread exists and a device was set, since otherwise nobody would answer WaitDone.
GfxDeviceClient::~GfxDeviceClient()
{
    ThreadedVertexDeclarationCache::Release();
    ReleaseDefaultBufferProxies();
    if (m_Threaded && m_Worker != nullptr && m_Worker->HasThread() && m_RealDevice != nullptr)
    {
        // Ownership taken by the main thread is given back in full first, one level per round, so
        // the render thread has the device again when it reaches the quit command.
        while (m_OwnershipDepth > 0)
            ReleaseThreadOwnership();
        // Written to the ring itself rather than m_CurrentStream, which may be a recording
        // context's stream that the worker does not read.
        WriteGfxCommand(*m_RingStream, GfxCmdQuit{});
        m_Worker->WaitDone();
    }
    // Placed after the wait, so that with a running worker the queued commands are finished before
    // these resources are released.
    ReleaseDynamicVBO();
    ReleaseComputeConstantBuffers();
    // The worker's thread still reads the stream until it ends: the worker goes first.
    if (m_Worker != nullptr)
        FENRA_DELETE(m_Worker, kMemGfxDevice);
    if (m_RingStream != nullptr)
        FENRA_DELETE(m_RingStream, kMemGfxThread);
    // Only context 1's stream is freed here. Context 0's is the ring, deleted just above, and
    // freeing it through the context would free it twice.
    FENRA_DELETE(m_RecordingContexts[1].stream, kMemGfxThread);
    for (RecordingContext& context : m_RecordingContexts)
        FENRA_DELETE(context.patches, kMemGfxDevice);
    FENRA_DELETE(m_States, kMemGfxDevice);
    FENRA_DELETE(m_BackBufferColorRecord, kMemGfxThread);
    FENRA_DELETE(m_BackBufferDepthRecord, kMemGfxThread);
}

// Attaches the client to a device, copying the values that its getters answer from, or detaches it
// when given null. Detaching clears the back buffer links and drops the default buffer proxies, so
// no record points into the departed device.
void GfxDeviceClient::SetRealDevice(GfxDevice* device)
{
    m_RealDevice = device;
    if (device == nullptr)
    {
        SetRenderer(kGfxRendererNull);
        GfxDevice::SetDeviceField(1);
        m_BackBufferColorRecord->realSurface = nullptr;
        m_BackBufferDepthRecord->realSurface = nullptr;
        m_DeviceExtraValue = 0;
        // They stood for the buffers of the device that went.
        ReleaseDefaultBufferProxies();
        return;
    }
    SetRenderer(device->GetRenderer());
    GfxDevice::SetDeviceField(device->GetDeviceField());
    m_DeviceExtraValue = device->GetDeviceExtraValue();
    ReadRealBackBuffers();
    // Only devices with this capability have their default vertex buffers wrapped; for the others
    // the proxies of an earlier device, if present, are left as they are by this step.
    if (GetGraphicsCaps().fixedSizeDefaultVertexBuffers)
        WrapDefaultVertexBuffers(*device);
}

// Gives the client proxies for the device's two default vertex buffers. The methods below cast a
// GfxBuffer pointer to ThreadedBuffer without a check, so a raw device buffer must not be handed
// out in its place.
void GfxDeviceClient::WrapDefaultVertexBuffers(GfxDevice& device)
{
    ReleaseDefaultBufferProxies();
    for (int kind = 0; kind < 2; ++kind)
    {
        GfxBuffer* real = device.GetDefaultVertexBuffer(kind, 1, nullptr);
        // A device may lack a buffer of this kind. Its slot then stays null, and
        // ReleaseDefaultBufferProxies skips it.
        if (real == nullptr)
            continue;
        ThreadedBuffer* proxy = FENRA_NEW_ALIGNED(ThreadedBuffer, kMemGfxThread, 16)(real->GetDesc());
        proxy->deviceBuffer = real;
        m_DefaultBufferProxies[kind] = proxy;
        SetDefaultVertexBuffer(kind, proxy);
    }
}

// May be called repeatedly: each released slot is set to null and skipped the next time. The
// destructor, a detach and a fresh wrap all rely on that.
void GfxDeviceClient::ReleaseDefaultBufferProxies()
{
    // Only the proxies go: the buffers are the real device's.
    for (int kind = 0; kind < 2; ++kind)
    {
        if (m_DefaultBufferProxies[kind] == nullptr)
            continue;
        // The base class forgets the proxy before it is deleted, so its default buffer never
        // points to freed memory.
        SetDefaultVertexBuffer(kind, nullptr);
        FENRA_DELETE(m_DefaultBufferProxies[kind], kMemGfxThread);
        m_DefaultBufferProxies[kind] = nullptr;
    }
}

void GfxDeviceClient::StartWorkerThread()
{
    if (m_Worker != nullptr)
        m_Worker->StartThread();
}

// Tells whether someone will answer a WaitDone. SetActiveContext and CreateSparseTexture ask this
// before they wait, because without a thread the wait would have nobody to end it.
bool GfxDeviceClient::HasRenderThread() const
{
    return m_Worker != nullptr && m_Worker->HasThread();
}

// Submits what has been written to the current stream so far. Does nothing in the non-threaded
// client while no stream is current.
void GfxDeviceClient::PublishWrites()
{
    if (m_CurrentStream != nullptr)
        m_CurrentStream->WriteSubmitData();
}

// The usual path of a call: written to the current stream while m_Serialize holds, otherwise run
// at once on the real device. The command is built by the caller in both cases, so building it
// must have no side effects. The direct function runs before this returns, which is why callers
// may capture their parameters by reference.
template<typename Command, typename Direct>
void GfxDeviceClient::Forward(const Command& command, Direct direct)
{
    if (m_Serialize)
        WriteGfxCommand(*m_CurrentStream, command);
    else
        direct(*m_RealDevice);
}

// The listed calls whose client is not Hand (GfxDeviceCalls.def): Base ones run the base device's step first.
#define FENRA_GFX_CLIENT_BASE_STEP_Plain(Call, ...)
// Calls the base class by name, so the base step runs without re-entering the client's override.
// The Plain variant above expands to nothing.
#define FENRA_GFX_CLIENT_BASE_STEP_Base(Call, ...) GfxDevice::Call(FENRA_GFX_ARGUMENTS(__VA_ARGS__));
// Defines one client method from a row of the call list: base step, recording check, then Forward.
// The flag test is made at compile time, so commands allowed in display lists carry no check.
// Marking the record as failed does not stop the command; it is still written.
#define FENRA_GFX_CLIENT_DEFINITION_Plain(Command, Client, Call, ...)                                  \
    void GfxDeviceClient::Call(FENRA_GFX_PARAMETERS(__VA_ARGS__))                                      \
    {                                                                                                  \
        FENRA_GFX_CLIENT_BASE_STEP_##Client(Call, __VA_ARGS__)                                         \
        if constexpr ((kGfxCommandFlags<GfxCmd##Command> & kGfxCmdNotInDisplayList) != 0)              \
            if (IsRecording())                                                                         \
                MarkRecordFailed();                                                                    \
        const GfxCmd##Command command{FENRA_GFX_ARGUMENTS(__VA_ARGS__)};                               \
        Forward(command, [&](GfxDevice& device) { command.RunOn(device); });                           \
    }
// Shares the Plain body. The pasted Client token alone decides whether the base step is present.
#define FENRA_GFX_CLIENT_DEFINITION_Base FENRA_GFX_CLIENT_DEFINITION_Plain
// Tests m_Threaded, not m_Serialize, so these calls are queued even while the main thread owns the
// device and keep their order with other queued work.
#define FENRA_GFX_CLIENT_DEFINITION_Threaded(Command, Client, Call, ...)                               \
    void GfxDeviceClient::Call(FENRA_GFX_PARAMETERS(__VA_ARGS__))                                      \
    {                                                                                                  \
        const GfxCmd##Command command{FENRA_GFX_ARGUMENTS(__VA_ARGS__)};                               \
        if (m_Threaded)                                                                                \
            WriteGfxCommand(*m_CurrentStream, command);                                                \
        else                                                                                           \
            command.RunOn(*m_RealDevice);                                                              \
    }
// Goes through ForwardTextureData, which marks the current context's record as failed whenever it
// queues the call.
#define FENRA_GFX_CLIENT_DEFINITION_Texture(Command, Client, Call, ...)                                \
    void GfxDeviceClient::Call(FENRA_GFX_PARAMETERS(__VA_ARGS__))                                      \
    {                                                                                                  \
        const GfxCmd##Command command{FENRA_GFX_ARGUMENTS(__VA_ARGS__)};                               \
        ForwardTextureData(command, [&](GfxDevice& device) { command.RunOn(device); });                \
    }
// Expands to nothing: rows marked Hand have their methods written out in the rest of the code,
// because they need more than a plain forward.
#define FENRA_GFX_CLIENT_DEFINITION_Hand(Command, Client, Call, ...)
// Of a row's columns only Command, Client, Call and the parameter list are used here. Client
// selects the macro above, so a new kind of client needs a definition macro of its own before the
// list is included.
#define FENRA_GFX_CALL(Command, Id, Flags, Payload, Device, Client, Recording, Return, Call, ...) \
    FENRA_GFX_CLIENT_DEFINITION_##Client(Command, Client, Call, __VA_ARGS__)
#include "Runtime/GfxDevice/GfxDeviceCalls.def"
#undef FENRA_GFX_CALL
#undef FENRA_GFX_CLIENT_DEFINITION_Hand
#undef FENRA_GFX_CLIENT_DEFINITION_Texture
#undef FENRA_GFX_CLIENT_DEFINITION_Threaded
#undef FENRA_GFX_CLIENT_DEFINITION_Base
#undef FENRA_GFX_CLIENT_DEFINITION_Plain
#undef FENRA_GFX_CLIENT_BASE_STEP_Base
#undef FENRA_GFX_CLIENT_BASE_STEP_Plain

// Device state and transforms ---------------------------------------------------

void GfxDeviceClient::InvalidateState()
{
    GfxDevice::InvalidateState();
    // The getters answer from the client's copies: they start again from identity.
    ResetTransformMatrices();
    Forward(GfxCmdInvalidateState{}, [](GfxDevice& device) { device.InvalidateState(); });
}

// Asked of the real device directly on the calling thread, with no command and no wait, and 0
// while no device is set. The next two getters work the same way.
int GfxDeviceClient::GetContextLevel() const
{
    return m_RealDevice != nullptr ? m_RealDevice->GetContextLevel() : 0;
}

int GfxDeviceClient::GetRenderJobCount() const
{
    return m_RealDevice != nullptr ? m_RealDevice->GetRenderJobCount() : 0;
}

int GfxDeviceClient::GetMinRenderNodesPerJob() const
{
    return m_RealDevice != nullptr ? m_RealDevice->GetMinRenderNodesPerJob() : 0;
}

void GfxDeviceClient::SetInvertProjectionMatrix(bool enable)
{
    // Compared with the client's own copy, so a repeated value costs no command. The copy is
    // updated before forwarding, which keeps the getter right although the render thread may be
    // behind.
    if (enable == GetInvertProjectionMatrix())
        return;
    GfxDevice::SetInvertProjectionMatrix(enable);
    Forward(GfxCmdSetInvertProjectionMatrix{enable},
            [enable](GfxDevice& device) { device.SetInvertProjectionMatrix(enable); });
}

// Returns the one record for a descriptor. The first call with a given descriptor inserts a record
// and creates the device state, by command or directly; a second call with the same descriptor
// finds the entry, writes nothing and returns the same pointer. With a stream, deviceState is
// filled in later, so the caller must treat the result as an opaque handle.
template<typename Command, typename Map, typename Desc, typename Create>
static auto* InternState(Map& map, const Desc& desc, ThreadedStreamBuffer* stream, Create create)
{
    auto [entry, inserted] = map.try_emplace(desc);
    auto& record = entry->second;
    if (inserted)
    {
        // The command carries just the record's address, so the descriptor has to be in the record
        // before the command is written.
        record.desc = desc;
        // Published at once: the render thread makes the state before anything selects it.
        if (stream != nullptr)
            WriteGfxCommand(*stream, Command{&record});
        else
            record.deviceState = create(record.desc);
    }
    return &record;
}

// The returned pointer is really the client's record under the device type. It must come back
// through this client, which knows it as a record, and never be read as a DeviceBlendState. The
// same holds for the depth, stencil and raster states below.
const DeviceBlendState* GfxDeviceClient::CreateBlendState(const GfxBlendState& state)
{
    const ClientBlendState* record =
        InternState<GfxCmdCreateBlendState>(m_States->blendStates, state, m_Serialize ? m_CurrentStream : nullptr,
                                            [this](const GfxBlendState& desc) { return m_RealDevice->CreateBlendState(desc); });
    return reinterpret_cast<const DeviceBlendState*>(record);
}

const DeviceDepthState* GfxDeviceClient::CreateDepthState(const GfxDepthState& state)
{
    const ClientDepthState* record =
        InternState<GfxCmdCreateDepthState>(m_States->depthStates, state, m_Serialize ? m_CurrentStream : nullptr,
                                            [this](const GfxDepthState& desc) { return m_RealDevice->CreateDepthState(desc); });
    return reinterpret_cast<const DeviceDepthState*>(record);
}

const DeviceStencilState* GfxDeviceClient::CreateStencilState(const GfxStencilState& state)
{
    const ClientStencilState* record =
        InternState<GfxCmdCreateStencilState>(m_States->stencilStates, state, m_Serialize ? m_CurrentStream : nullptr,
                                            [this](const GfxStencilState& desc) { return m_RealDevice->CreateStencilState(desc); });
    return reinterpret_cast<const DeviceStencilState*>(record);
}

const DeviceRasterState* GfxDeviceClient::CreateRasterState(const GfxRasterState& state)
{
    const ClientRasterState* record =
        InternState<GfxCmdCreateRasterState>(m_States->rasterStates, state, m_Serialize ? m_CurrentStream : nullptr,
                                            [this](const GfxRasterState& desc) { return m_RealDevice->CreateRasterState(desc); });
    return reinterpret_cast<const DeviceRasterState*>(record);
}

// Keeps a copy for the getter, which AdoptStateFromClient reads from another client. Repeated
// values are forwarded too; there is no early return as in SetInvertProjectionMatrix.
void GfxDeviceClient::SetSRGBWrite(bool enable)
{
    m_SRGBWrite = enable;
    Forward(GfxCmdSetSRGBWrite{enable}, [enable](GfxDevice& device) { device.SetSRGBWrite(enable); });
}

void GfxDeviceClient::SetInvertCulling(bool invert)
{
    SetInvertCullingFlag(invert);
    Forward(GfxCmdSetInvertCulling{invert}, [invert](GfxDevice& device) { device.SetInvertCulling(invert); });
}

void GfxDeviceClient::SetForceCullMode(int cullMode)
{
    SetForceCullModeValue(cullMode);
    Forward(GfxCmdSetForceCullMode{cullMode}, [cullMode](GfxDevice& device) { device.SetForceCullMode(cullMode); });
}

void GfxDeviceClient::SetWireframe(bool wireframe)
{
    m_Wireframe = wireframe;
    Forward(GfxCmdSetWireframe{wireframe}, [wireframe](GfxDevice& device) { device.SetWireframe(wireframe); });
}

// An unchanged mask returns early; a changed one is stored in the base class first, which is what
// the next comparison is made against.
void GfxDeviceClient::SetStereoActiveEyes(int eyeMask)
{
    if (eyeMask == GetStereoActiveEyes())
        return;
    GfxDevice::SetStereoActiveEyes(eyeMask);
    Forward(GfxCmdSetStereoActiveEyes{eyeMask}, [eyeMask](GfxDevice& device) { device.SetStereoActiveEyes(eyeMask); });
}

void GfxDeviceClient::SetViewport(const RectInt& rect)
{
    m_Viewport = rect;
    Forward(GfxCmdSetViewport{rect}, [&](GfxDevice& device) { device.SetViewport(rect); });
}

void GfxDeviceClient::SetScissorRect(const RectInt& rect)
{
    // Setting a rectangle also turns the scissor on. DisableScissor clears only this flag and
    // leaves the last rectangle in place.
    m_ScissorEnabled = 1;
    m_ScissorRect = rect;
    Forward(GfxCmdSetScissorRect{rect}, [&](GfxDevice& device) { device.SetScissorRect(rect); });
}

void GfxDeviceClient::DisableScissor()
{
    m_ScissorEnabled = 0;
    Forward(GfxCmdDisableScissor{}, [](GfxDevice& device) { device.DisableScissor(); });
}

// A change of mode also marks the state as dirty, after the base class holds the new mode. An
// unchanged mode leaves the dirty mark alone.
void GfxDeviceClient::SetSinglePassStereo(int mode)
{
    if (mode == GetSinglePassStereo())
        return;
    GfxDevice::SetSinglePassStereo(mode);
    MarkStateDirty();
    Forward(GfxCmdSetSinglePassStereo{mode}, [mode](GfxDevice& device) { device.SetSinglePassStereo(mode); });
}

// Takes over another client's base state and sRGB setting, but not its render targets. With those
// cleared, the active width and height read 0 until SetRenderTargetsImpl runs. Adopting from
// itself must return early, or it would lose its own targets.
void GfxDeviceClient::AdoptStateFromClient(GfxDevice& client)
{
    if (&client == this)
        return;
    GfxDevice::AdoptStateFromClient(client);
    for (RenderSurfaceHandle& surface : m_ActiveColorSurfaces)
        surface = nullptr;
    m_ActiveDepthSurface = nullptr;
    m_ActiveRenderTargetCount = 0;
    m_SRGBWrite = client.GetSRGBWrite();
}

// Textures, programs and constant buffers -----------------------------------------

void GfxDeviceClient::SetTextureParams(TextureID texture, const GfxTextureSamplingParams& params)
{
    // Threaded but not serializing is the state in which the main thread owns the device.
    // ForwardTextureData picks the ring then as well, so parameters and uploads of one texture
    // stay in call order.
    if (m_Threaded && !m_Serialize)
    {
        // Owned by the main thread just now: still queued, like the uploads.
        WriteGfxCommand(*m_RingStream, GfxCmdSetTextureParams{texture, params});
        return;
    }
    Forward(GfxCmdSetTextureParams{texture, params},
            [&](GfxDevice& device) { device.SetTextureParams(texture, params); });
}

// A null or empty sheet is ignored. Otherwise the command takes the sheet's flat size along with
// the sheet, where ApplyShaderProgramsForward sends just the pointer.
void GfxDeviceClient::ApplyShaderPrograms(const ShaderPropertySheet* sheet)
{
    if (sheet == nullptr || sheet->IsEmpty())
        return;
    if (!m_Serialize)
    {
        m_RealDevice->ApplyShaderPrograms(sheet);
        return;
    }
    WriteGfxCommand(*m_CurrentStream, GfxCmdApplyShaderPrograms{sheet->GetFlatSize(), nullptr, sheet});
}

// The sheet travels as a pointer and not as flattened bytes, so its contents must not change until
// the render thread has used it.
void GfxDeviceClient::ApplyShaderProgramsForward(const ShaderPropertySheet* sheet)
{
    if (sheet == nullptr || sheet->IsEmpty())
        return;
    if (!m_Serialize)
    {
        m_RealDevice->ApplyShaderProgramsForward(sheet);
        return;
    }
    // The render thread drops this reference once it has used the sheet.
    WriteGfxCommand(*m_CurrentStream, GfxCmdApplyShaderProgramsForward{sheet});
    sheet->AddRef();
}

// Creates a program and returns it, waiting for the render thread if that thread has the device.
// The result stays null if the worker stores nothing.
GpuProgram* GfxDeviceClient::CreateGpuProgram(int programType, const uint8_t* data, size_t size, GpuProgramCreateInfo& info)
{
    // Cases in which the device may be called right here: no threading, the main thread owns the
    // device, no running worker, or this already is the device's thread. In the last case a
    // request would wait for the very thread that has to serve it.
    if (!m_Threaded || m_OwnershipDepth > 0 || m_Worker == nullptr || !m_Worker->HasThread() ||
        IsRealGfxDeviceThread())
        return m_RealDevice->CreateGpuProgram(programType, data, size, info);
    GpuProgram* result = nullptr;
    GpuProgramRequest request;
    request.programType = programType;
    // The source bytes are copied into the request, but info and result are pointers into the
    // caller's and this frame. They stay valid only because the function waits before returning.
    request.source.assign(data, data + size);
    request.info = &info;
    request.result = &result;
    request.done.Create();
    // The request must be queued before the command: GfxCmdCreateGpuProgram has no payload, so
    // when the worker reaches it the request has to be there to pick up.
    m_Worker->PushProgramRequest(request);
    // Always on the ring, also while a display list records.
    WriteGfxCommand(*m_RingStream, GfxCmdCreateGpuProgram{});
    request.done.WaitForSignal();
    request.done.Destroy();
    return result;
}

// Selects the programs of all stages, and also tracks which stages are active so that
// IsShaderStageActive can answer without the device. It then takes one of three paths: a plain
// direct call, a threadable direct call with value buffers built here, or a command into the
// current stream.
void GfxDeviceClient::SetShadersMainThread(const GpuProgramStageRecord (&stages)[kShaderStageCount],
                                           const ShaderPropertySheet* localSheet,
                                           const ShaderPropertySheet* contextSheet)
{
    // The mask belongs to the recording context, so a display list being recorded does not disturb
    // the mask of the immediate context.
    uint32_t& active = m_CurrentContext->activeShaderStages;
    active = 0;
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        if (stages[stage].program == nullptr)
            continue;
        int kind = stages[stage].program->GetImplementationKind();
        // A later stage can clear a flag an earlier one set.
        active = (active & ~(1u << stage)) | (kind == stage ? 1u << stage : 0u);
        // Example: a program of kind 6 in stage 1 sets bits 1 and 2, giving 6. If stage 2 then has
        // a program whose kind is neither 2 nor 6, its own step clears bit 2 and leaves 2. With no
        // program in stage 2 the loop skips it and the mask stays 6.
        if (kind == kCombinedProgramKind)
            active |= (1u << 1) | (1u << 2);
    }
    m_CurrentContext->shadersSet = true;
    // Null has two meanings here, serializing or a device without the interface, which is why the
    // next test checks m_Serialize again.
    GfxThreadableDevice* threadable = m_Serialize ? nullptr : dynamic_cast<GfxThreadableDevice*>(m_RealDevice);
    if (!m_Serialize && threadable == nullptr)
    {
        m_RealDevice->SetShadersMainThread(stages, localSheet, contextSheet);
        m_RealDevice->ClearStateDirty();
        return;
    }
    if (threadable != nullptr)
    {
        // Each stage with a program gets the values buffer of its table.
        GpuProgram* programs[kShaderStageCount];
        const GpuProgramParamTable* parameters[kShaderStageCount];
        // These arrays own the bytes that data points to, so they must live until
        // SetShadersThreadable has returned.
        dynamic_array<uint8_t> values[kShaderStageCount];
        const uint8_t* data[kShaderStageCount];
        for (int stage = 0; stage < kShaderStageCount; ++stage)
        {
            programs[stage] = stages[stage].program;
            parameters[stage] = stages[stage].params;
            // Both a program and a table are needed to fill values. A stage with only one of them
            // gets an empty array, matching the size of 0 that the command path gives it.
            if (stages[stage].program != nullptr && stages[stage].params != nullptr)
            {
                // The same bytes the stream carries.
                values[stage].resize_uninitialized(stages[stage].params->valuesSize);
                WriteValueBuffer(*stages[stage].params, localSheet, contextSheet, values[stage].data());
            }
            data[stage] = values[stage].data();
        }
        threadable->SetShadersThreadable(programs, parameters, data);
        m_RealDevice->ClearStateDirty();
        return;
    }
    // The values buffers are written straight into the stream.
    GfxCmdSetShadersMainThread command = {};
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        command.record.programs[stage] = stages[stage].program;
        command.record.parameters[stage] = stages[stage].params;
        // The size written here is how many value bytes the command carries for the stage, so it
        // has to follow the same rule as the direct path above.
        bool hasValues = stages[stage].program != nullptr && stages[stage].params != nullptr;
        command.dataSizes[stage] = hasValues ? stages[stage].params->valuesSize : 0;
    }
    command.localSheet = localSheet;
    command.contextSheet = contextSheet;
    bool unpatchable = false;
    if (IsRecording())
    {
        // The list's calls patch the values that did not come from the local sheet.
        command.patches = m_CurrentContext->patches;
        command.stream = m_CurrentStream;
        // Points to a local variable: the flag is set while WriteGfxCommand runs and read right
        // after it, so the write must not be deferred past this function.
        command.unpatchable = &unpatchable;
    }
    WriteGfxCommand(*m_CurrentStream, command);
    if (unpatchable)
        m_CurrentContext->recordFailed = true;
}

// The range check comes first because shifting by a negative or too large count is undefined. A
// stage outside the range counts as inactive.
bool GfxDeviceClient::IsShaderStageActive(int shaderStage) const
{
    return shaderStage >= 0 && shaderStage < kShaderStageCount &&
           (m_CurrentContext->activeShaderStages >> shaderStage & 1u) != 0;
}

// A negative size becomes 0 in the command, since converting it to an unsigned 64-bit value would
// give a huge one. The direct call passes the size on as it came.
void GfxDeviceClient::UpdateConstantBuffer(uint64_t key, const void* data, int size)
{
    uint64_t byteSize = size > 0 ? static_cast<uint64_t>(size) : 0;
    Forward(GfxCmdUpdateConstantBuffer{key, byteSize, data},
            [&](GfxDevice& device) { device.UpdateConstantBuffer(key, data, size); });
}

void GfxDeviceClient::SetConstantBuffers(const uint64_t* oldKeys, const uint64_t* newKeys, int count,
                                         int instancingArraySize)
{
    if (!m_Serialize)
    {
        m_RealDevice->SetConstantBuffers(oldKeys, newKeys, count, instancingArraySize);
        return;
    }
    uint32_t items = count > 0 ? static_cast<uint32_t>(count) : 0;
    WriteGfxCommand(*m_CurrentStream, GfxCmdSetConstantBuffers{items, oldKeys, newKeys, instancingArraySize});
}

// Hands out one block per update for the caller to fill, to be given back through
// SubmitConstantBufferUpdates. Both calls must happen in the same mode: blocks allocated here are
// freed by the render thread, while those of the direct path belong to the real device. Negative
// sizes are allocated as 0.
void GfxDeviceClient::AllocateConstantBufferUpdates(void** outData, int unused, const int* sizes, int count)
{
    if (!m_Serialize)
    {
        m_RealDevice->AllocateConstantBufferUpdates(outData, unused, sizes, count);
        return;
    }
    // The render thread frees them once uploaded.
    for (int i = 0; i < count; ++i)
        outData[i] = FENRA_MALLOC_ALIGNED(kMemTempJobAlloc, static_cast<size_t>(sizes[i] > 0 ? sizes[i] : 0), 16);
}

void GfxDeviceClient::SubmitConstantBufferUpdates(JobFence& fence, void* const* data, const uint64_t* keys,
                                                  const int* sizes, int count)
{
    if (!m_Serialize)
    {
        m_RealDevice->SubmitConstantBufferUpdates(fence, data, keys, sizes, count);
        return;
    }
    // Counts and sizes are brought to unsigned form, with negative values as 0: sizes {64, -1}
    // become {64, 0}. The widened array is a local, so its contents must be in the stream when
    // WriteGfxCommand returns.
    uint32_t items = count > 0 ? static_cast<uint32_t>(count) : 0;
    dynamic_array<uint64_t> wideSizes(kMemTempAlloc);
    wideSizes.resize_uninitialized(items);
    for (uint32_t i = 0; i < items; ++i)
        wideSizes[i] = static_cast<uint64_t>(sizes[i] > 0 ? sizes[i] : 0);
    WriteGfxCommand(*m_CurrentStream,
                    GfxCmdSubmitConstantBufferUpdates{{fence, items}, data, keys, wideSizes.data()});
    // The render thread waits for the filling job now.
    fence.Reset();
}

// Buffers and draws ---------------------------------------------------------------

GfxBuffer* GfxDeviceClient::CreateBuffer(const GfxBufferDesc& desc, const void* initialData, uint32_t flags)
{
    // The caller gets the proxy at once. When serializing, its deviceBuffer is set only once the
    // worker has run the create command, so main-thread code must not count on it.
    ThreadedBuffer* proxy = FENRA_NEW_ALIGNED(ThreadedBuffer, kMemGfxThread, 16)(desc);
    RegisterBuffer(proxy);
    // Only compute buffers with a non-zero id are entered by id. A later buffer with the same id
    // replaces the entry, which DeleteBuffer allows for.
    if ((desc.target & kGfxBufferTargetComputeMask) != 0 && desc.id != 0)
        m_ComputeBuffers[desc.id] = proxy;
    if (!m_Serialize)
        proxy->deviceBuffer = m_RealDevice->CreateBuffer(desc, initialData, flags);
    else
        WriteGfxCommand(*m_CurrentStream,
                        GfxCmdCreateBuffer{proxy, initialData != nullptr ? 1u : 0u, flags, initialData});
    return proxy;
}

// The command says with 1 or 0 whether data follows, so the reader can tell an update without data
// from one with it.
void GfxDeviceClient::UpdateBuffer(GfxBuffer* buffer, const void* data, uint32_t flags)
{
    if (!m_Serialize)
    {
        m_RealDevice->UpdateBuffer(DeviceBufferOf(buffer), data, flags);
        return;
    }
    WriteGfxCommand(*m_CurrentStream, GfxCmdUpdateBuffer{{static_cast<ThreadedBuffer*>(buffer), flags,
                                                          data != nullptr ? 1u : 0u},
                                                         data});
}

// Returns memory to write into. Directly this is the device's own pointer; when serializing it is
// a staging block kept in the proxy until EndBufferWrite sends it. A proxy has room for one open
// write at a time.
void* GfxDeviceClient::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    if (buffer == nullptr)
        return nullptr;
    if (!m_Serialize)
        return m_RealDevice->BeginBufferWrite(DeviceBufferOf(buffer), offset, size);
    auto* proxy = static_cast<ThreadedBuffer*>(buffer);
    // A write begun but never ended is dropped here: its block is freed and its bytes are not
    // sent.
    if (proxy->stagingMemory != nullptr)
        FENRA_FREE(kMemGfxThread, proxy->stagingMemory);
    // Offset 0 with size 0 stands for the whole buffer: for a buffer of 1024 bytes the size
    // becomes 1024. A size of 0 at another offset is kept as 0.
    if (offset == 0 && size == 0)
        size = proxy->GetDesc().size;
    proxy->stagingMemory = FENRA_MALLOC_ALIGNED(kMemGfxThread, size, 32);
    proxy->stagingOffset = offset;
    proxy->stagingSize = size;
    return proxy->stagingMemory;
}

// Sends the first bytesWritten bytes of the staging block to the offset given at the start. After
// a begin at 256 for 128 bytes, ending with 64 updates bytes 256 to 319. The staging block, not
// m_Serialize, decides the path, since ownership may have changed between the two calls.
void GfxDeviceClient::EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten)
{
    if (buffer == nullptr)
        return;
    auto* proxy = static_cast<ThreadedBuffer*>(buffer);
    if (proxy->stagingMemory == nullptr)
    {
        // Direct, or owned by the main thread since BeginBufferWrite.
        if (!m_Serialize)
            m_RealDevice->EndBufferWrite(proxy->deviceBuffer, bytesWritten);
        else
            ErrorString("EndBufferWrite without a matching BeginBufferWrite");
        return;
    }
    // Too large a count would read past the staging block, so it is reported and treated as 0.
    // Nothing is sent then, but the block is still freed below.
    if (bytesWritten > proxy->stagingSize)
    {
        ErrorString("EndBufferWrite: more bytes written than BeginBufferWrite handed out");
        bytesWritten = 0;
    }
    if (bytesWritten != 0)
        WriteGfxCommand(*m_CurrentStream, GfxCmdEndBufferWrite{{proxy, proxy->stagingOffset, bytesWritten},
                                                               proxy->stagingMemory});
    // The block is freed right after the command is written, so its bytes must already be in the
    // stream and may not be referred to by address.
    FENRA_FREE(kMemGfxThread, proxy->stagingMemory);
    proxy->stagingMemory = nullptr;
    proxy->stagingOffset = 0;
    proxy->stagingSize = 0;
}

void GfxDeviceClient::DeleteBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    auto* proxy = static_cast<ThreadedBuffer*>(buffer);
    UnregisterBuffer(proxy);
    auto mapped = m_ComputeBuffers.find(proxy->GetDesc().id);
    // The entry is erased only if it still names this proxy. Suppose buffers A and B were created
    // with the same id: the map holds B, and deleting A must not remove it.
    if (mapped != m_ComputeBuffers.end() && mapped->second == proxy)
        m_ComputeBuffers.erase(mapped);
    if (proxy->stagingMemory != nullptr)
    {
        FENRA_FREE(kMemGfxThread, proxy->stagingMemory);
        proxy->stagingMemory = nullptr;
    }
    // Once the command is written the proxy belongs to the worker, and this function must not
    // touch it again.
    if (m_Serialize)
    {
        // The worker deletes the device buffer, then frees the proxy.
        WriteGfxCommand(*m_CurrentStream, GfxCmdDeleteBuffer{proxy});
        return;
    }
    // The device buffer can be null if its creation gave nothing; the proxy is freed all the same.
    if (proxy->deviceBuffer != nullptr)
        m_RealDevice->DeleteBuffer(proxy->deviceBuffer);
    FENRA_DELETE(proxy, kMemGfxThread);
}

// Declarations come from the shared cache in both modes, not from the real device. The direct
// draws turn them into the device's own with ResolveVertexDeclaration.
VertexDeclaration* GfxDeviceClient::GetVertexDeclaration(const VertexChannelsLayout& layout)
{
    return m_VertexDeclarations->GetVertexDeclaration(layout);
}

// Merges the cache's pending declarations in both modes. The real device is told only on the
// direct path; when serializing, no command is written.
void GfxDeviceClient::CommitVertexDeclarations()
{
    m_VertexDeclarations->MergePending();
    if (!m_Serialize)
        m_RealDevice->CommitVertexDeclarations();
}

// Runs a draw on the real device with the proxies replaced by device buffers. The strides are
// kept, and draw must not hold on to the array, which ends with this call.
template<typename Draw>
void GfxDeviceClient::DrawDirect(const VertexStreamSource* streams, int streamCount, Draw draw)
{
    // The array below has kMaxVertexStreams entries, so a count outside 0 to that limit is
    // reported and the draw is skipped.
    if (streamCount < 0 || streamCount > kMaxVertexStreams)
    {
        ErrorString(FormatString("DrawBuffers: %d vertex streams, the device takes at most %d", streamCount,
                                 kMaxVertexStreams));
        return;
    }
    VertexStreamSource deviceStreams[kMaxVertexStreams];
    for (int i = 0; i < streamCount; ++i)
        deviceStreams[i] = {DeviceBufferOf(streams[i].buffer), streams[i].stride};
    draw(deviceStreams);
}

void GfxDeviceClient::DrawBuffers(GfxBuffer* indexBuffer, uint32_t indexStride, const VertexStreamSource* streams,
                                  int streamCount, const DrawBuffersRange* ranges, int rangeCount,
                                  VertexDeclaration* declaration, uint32_t channelMask)
{
    // Direct only if the client is neither threaded nor recording. The test reads m_Threaded
    // rather than m_Serialize, so owning the device does not by itself make a draw direct.
    if (!m_Threaded && !IsRecording())
    {
        DrawDirect(streams, streamCount, [&](const VertexStreamSource* deviceStreams) {
            m_RealDevice->DrawBuffers(DeviceBufferOf(indexBuffer), indexStride, deviceStreams, streamCount, ranges,
                                      rangeCount, ResolveVertexDeclaration(*m_RealDevice, declaration), channelMask);
        });
        return;
    }
    // Queued also while the main thread owns the device, and part of a list being recorded.
    uint32_t topology = rangeCount > 0 ? ranges[0].topology : 0;
    // One topology travels in the command's header, taken from the first range, or 0 without
    // ranges. The ranges themselves go along as well.
    GfxCmdDrawBuffers command{{static_cast<ThreadedBuffer*>(indexBuffer), topology, static_cast<uint32_t>(streamCount),
                               static_cast<uint32_t>(rangeCount), indexStride,
                               static_cast<ThreadedVertexDeclaration*>(declaration), channelMask, 0},
                              streams,
                              ranges};
    WriteGfxCommand(*m_CurrentStream, command);
}

void GfxDeviceClient::DrawBuffersEx(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                                    VertexDeclaration* declaration, uint32_t channelMask, uint32_t topology,
                                    uint32_t argumentsBufferID, uint32_t byteOffset)
{
    // The same choice of path as in DrawBuffers. The arguments buffer is named by its ID and not
    // by a proxy, so it needs no translation on the direct path.
    if (!m_Threaded && !IsRecording())
    {
        DrawDirect(streams, streamCount, [&](const VertexStreamSource* deviceStreams) {
            m_RealDevice->DrawBuffersEx(DeviceBufferOf(indexBuffer), deviceStreams, streamCount,
                                        ResolveVertexDeclaration(*m_RealDevice, declaration), channelMask, topology,
                                        argumentsBufferID, byteOffset);
        });
        return;
    }
    GfxCmdDrawBuffersIndirect command{{static_cast<ThreadedBuffer*>(indexBuffer), static_cast<uint32_t>(streamCount),
                                       static_cast<ThreadedVertexDeclaration*>(declaration), channelMask, topology,
                                       argumentsBufferID, byteOffset},
                                      streams};
    WriteGfxCommand(*m_CurrentStream, command);
}

// Render surfaces -----------------------------------------------------------------

namespace
{
// An unchecked cast: the surface must be one of this client's records. A surface of the real
// device has no realSurface or tag to read.
ClientRenderSurface* RecordOf(RenderSurfaceBase* surface)
{
    return static_cast<ClientRenderSurface*>(surface);
}

// The descriptor and tag; the record keeps its real surface.
void CopyDescriptorAndTag(RenderSurfaceBase* destination, const RenderSurfaceBase* source)
{
    *destination = *source;
    // The assignment above copies only the base part. The tag lies in the derived record, so it
    // has to be copied on its own.
    RecordOf(destination)->tag = static_cast<const ClientRenderSurface*>(source)->tag;
}

// Keeps a command from announcing bytes it has no pointer for: null data with a size of 4096 gives
// 0, and so does a negative size.
uint32_t PixelBytes(const void* data, int dataSize)
{
    return data != nullptr && dataSize > 0 ? static_cast<uint32_t>(dataSize) : 0;
}
}

// Rounds up, so a non-zero size with a positive scale never shrinks to 0: 1001 at 0.5 is 500.5 and
// gives 501, and 1 at 0.25 gives 1.
int ScaleRenderTargetSize(int size, float scale)
{
    return static_cast<int>(std::ceil(static_cast<double>(size) * scale));
}

// The size of the client's record, the same for color and depth, and larger than the base
// descriptor by the link and the tag.
int GfxDeviceClient::GetRenderSurfaceSize(bool) const
{
    return static_cast<int>(sizeof(ClientRenderSurface));
}

// The record is returned at once. When serializing, its realSurface stays unset until the worker
// has run the command, so later calls that need the real surface are queued behind it.
RenderSurfaceBase* GfxDeviceClient::AllocRenderSurface(bool isColor)
{
    ClientRenderSurface* record = NewSurfaceRecord(kMemGfxThread, isColor);
    Forward(GfxCmdAllocRenderSurface{record, isColor ? 1u : 0u},
            [&](GfxDevice& device) { record->realSurface = device.AllocRenderSurface(isColor); });
    return record;
}

void GfxDeviceClient::DeallocRenderSurface(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    if (m_Serialize)
    {
        // The worker frees the real surface, then the record.
        WriteGfxCommand(*m_CurrentStream, GfxCmdDeallocRenderSurface{surface});
        return;
    }
    // A record may have no real surface; it is freed either way.
    if (RenderSurfaceBase* real = RealSurfaceOf(surface))
        m_RealDevice->DeallocRenderSurface(real);
    FENRA_DELETE(RecordOf(surface), kMemGfxThread);
}

bool GfxDeviceClient::CreateColorSurfaceImpl(RenderSurfaceBase* surface, int format)
{
    // When serializing, true means only that the request was queued. The descriptor is passed with
    // the command because the main thread may go on changing the record.
    if (m_Serialize)
    {
        // A failure shows later in the record's flags.
        WriteGfxCommand(*m_CurrentStream, GfxCmdCreateColorSurfaceImpl{surface, format, DescriptorOf(surface)});
        return true;
    }
    // The device reads the descriptor from its own surface, so that one is brought up to date
    // before the creation call. Without a real surface the result is false.
    CopyDescriptorToRealSurface(surface);
    RenderSurfaceBase* real = RealSurfaceOf(surface);
    return real != nullptr && m_RealDevice->CreateColorSurfaceImpl(real, format);
}

bool GfxDeviceClient::CreateDepthSurfaceImpl(RenderSurfaceBase* surface, int depthFormat)
{
    if (m_Serialize)
    {
        WriteGfxCommand(*m_CurrentStream, GfxCmdCreateDepthSurfaceImpl{surface, depthFormat, DescriptorOf(surface)});
        return true;
    }
    CopyDescriptorToRealSurface(surface);
    RenderSurfaceBase* real = RealSurfaceOf(surface);
    return real != nullptr && m_RealDevice->CreateDepthSurfaceImpl(real, depthFormat);
}

// Destroys what the real surface holds, while the record and its link remain until
// DeallocRenderSurface. A record without a real surface is skipped.
void GfxDeviceClient::DestroyRenderSurfaceImpl(RenderSurfaceBase* surface)
{
    Forward(GfxCmdDestroyRenderSurfaceImpl{surface}, [&](GfxDevice& device) {
        if (RenderSurfaceBase* real = RealSurfaceOf(surface))
            device.DestroyRenderSurfaceImpl(real);
    });
}

// Updates the client's record first, so main-thread readers see the new descriptor at once, then
// has the real surfaces follow by command or directly. Null arguments or a copy onto itself do
// nothing.
void GfxDeviceClient::CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source)
{
    if (destination == nullptr || source == nullptr || destination == source)
        return;
    CopyDescriptorAndTag(destination, source);
    const GfxCmdAliasRenderSurface command{destination, source};
    Forward(command, [&](GfxDevice& device) { command.RunOn(device); });
}

void GfxDeviceClient::RenderSurfaceChangedTexture(RenderSurfaceBase* surface, TextureID previousTexture)
{
    // The real surface receives the new descriptor before the device is told, so at that call it
    // describes the new texture while previousTexture names the old one.
    Forward(GfxCmdAliasRenderSurfaceStorage{surface, previousTexture, DescriptorOf(surface)}, [&](GfxDevice& device) {
        CopyDescriptorToRealSurface(surface);
        device.RenderSurfaceChangedTexture(RealSurfaceOf(surface), previousTexture);
    });
}

void GfxDeviceClient::DiscardContents(RenderSurfaceHandle surface)
{
    if (surface == nullptr)
        return;
    // Set on the client's record in both modes, so it applies to the next use of the record even
    // if there is no real surface to discard.
    surface->loadAction = kGfxLoadActionDontCare;
    Forward(GfxCmdDiscardContents{surface}, [&](GfxDevice& device) {
        if (RenderSurfaceBase* real = RealSurfaceOf(surface))
            device.DiscardContents(real);
    });
}

// May be null while the command that creates the real surface is still waiting in the stream.
RenderSurfaceBase* GfxDeviceClient::GetRealRenderSurface(RenderSurfaceHandle surface)
{
    return RealSurfaceOf(surface);
}

// Made with kMemGfxDevice, the label ClearOutPointer deletes with. The color flag given here is
// provisional, as StoreOutPointer overwrites the whole base descriptor when there is a real
// surface.
RenderSurfaceBase* GfxDeviceClient::AllocOutRecord()
{
    return NewSurfaceRecord(kMemGfxDevice, false);
}

// Fills a record from AllocOutRecord with a real surface, copying its descriptor and linking to
// it. A null value clears the link and leaves the descriptor as it was; a null record is ignored.
void GfxDeviceClient::StoreOutPointer(void** out, void* value)
{
    ClientRenderSurface* record = static_cast<ClientRenderSurface*>(*out);
    auto* real = static_cast<RenderSurfaceBase*>(value);
    if (record == nullptr)
        return;
    if (real != nullptr)
    {
        *static_cast<RenderSurfaceBase*>(record) = *real;
        // The real surface's link names a real surface, not a record.
        record->resolveSurface = nullptr;
    }
    record->realSurface = real;
}

// Frees only the record; the real surface it links to is left alone. The pointer is set to null,
// so a second call does nothing.
void GfxDeviceClient::ClearOutPointer(void** pointer)
{
    if (*pointer != nullptr)
        FENRA_DELETE(static_cast<ClientRenderSurface*>(*pointer), kMemGfxDevice);
    *pointer = nullptr;
}

// Render targets and passes ---------------------------------------------------------

void GfxDeviceClient::SetRenderTargetsImpl(const RenderTargetSetup& setup)
{
    // The count is brought into range before it is used for the slots. With a count of 2, slots 0
    // and 1 come from the setup and the rest become null, so no surface of an earlier setup stays
    // visible through the getters.
    const int count = std::clamp(setup.colorCount, 0, kMaxColorRenderTargets);
    for (int i = 0; i < kMaxColorRenderTargets; ++i)
        m_ActiveColorSurfaces[i] = i < count ? setup.color[i] : nullptr;
    m_ActiveDepthSurface = setup.depth;
    m_ActiveRenderTargetCount = count;
    const RenderSurfaceBase* color = m_ActiveColorSurfaces[0];
    const RenderSurfaceBase* depth = setup.depth;
    // A mismatch is only reported; the targets are set all the same. Back buffers are exempt,
    // since their records can hold a size of 0 that ActiveTargetSize resolves through the real
    // surface.
    if (color != nullptr && !color->isBackBuffer && depth != nullptr &&
        (color->width != depth->width || color->height != depth->height))
        ErrorString("Dimensions of color surface does not match dimensions of depth surface");
    if (m_Serialize)
    {
        WriteGfxCommand(*m_CurrentStream, GfxCmdSetRenderTargetsImpl{setup});
        return;
    }
    // The setup names client records, so they are exchanged for real surfaces before the device
    // sees them.
    m_RealDevice->SetRenderTargets(TranslateRenderTargets(*m_RealDevice, setup));
}

// Inside a render pass the index goes through the current sub-pass: if its colors are {2, 0},
// index 0 gives the surface of attachment 2. Outside a pass it reads the targets last set. An
// index out of range gives null in both cases.
RenderSurfaceHandle GfxDeviceClient::GetActiveRenderColorSurface(int index) const
{
    const int subPass = GetCurrentSubPass();
    if (subPass < 0)
        return index >= 0 && index < kMaxColorRenderTargets ? m_ActiveColorSurfaces[index] : nullptr;
    if (index < 0 || index >= GetActiveRenderTargetCount())
        return nullptr;
    return GetPassAttachments()[GetPassSubPasses()[subPass].colors[index]].surface;
}

RenderSurfaceHandle GfxDeviceClient::GetActiveRenderDepthSurface() const
{
    if (GetCurrentSubPass() < 0)
        return m_ActiveDepthSurface;
    // The pass has one depth attachment shared by its sub-passes, and -1 means it has none.
    return GetPassDepthIndex() != -1 ? GetPassAttachments()[GetPassDepthIndex()].surface : nullptr;
}

int GfxDeviceClient::GetActiveRenderTargetCount() const
{
    const int subPass = GetCurrentSubPass();
    if (subPass < 0)
        return m_ActiveRenderTargetCount;
    return static_cast<int>(GetPassSubPasses()[subPass].colors.size());
}

// Size of the first color target as set by SetRenderTargetsImpl, regardless of the sub-pass, and 0
// without one. A scalable surface has the current scale applied: 1920 wide at 0.75 gives 1440.
int GfxDeviceClient::ActiveTargetSize(bool width) const
{
    RenderSurfaceBase* color = m_ActiveColorSurfaces[0];
    if (color == nullptr)
        return 0;
    int size = width ? color->width : color->height;
    if (size == 0)
    {
        // A back buffer's link, which the worker may publish meanwhile.
        const RenderSurfaceBase* real =
            std::atomic_ref(static_cast<ClientRenderSurface*>(color)->realSurface).load(std::memory_order_acquire);
        // The acquire load makes the fields written before the link was published visible here.
        // Until there is a link the size counts as 0.
        size = real == nullptr ? 0 : (width ? real->width : real->height);
    }
    if ((color->flags & kSurfaceScalable) == 0)
        return size;
    const RenderSurfaceScaleManager& scales = GetRenderSurfaceScaleManager();
    return ScaleRenderTargetSize(size, width ? scales.GetWidthScale() : scales.GetHeightScale());
}

int GfxDeviceClient::GetActiveRenderTargetWidth() const
{
    return ActiveTargetSize(true);
}

int GfxDeviceClient::GetActiveRenderTargetHeight() const
{
    return ActiveTargetSize(false);
}

bool GfxDeviceClient::IsActiveRenderTargetBackBuffer() const
{
    return m_ActiveColorSurfaces[0] != nullptr && m_ActiveColorSurfaces[0]->isBackBuffer != 0;
}

// Hands the new surfaces to the device and copies their descriptors into the client's fixed back
// buffer records, which keep their addresses. A null surface leaves its record unchanged.
void GfxDeviceClient::SetBackBufferColorDepthSurface(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    const GfxCmdSetBackBufferColorDepthSurface command{color, depth};
    Forward(command, [&](GfxDevice& device) { command.RunOn(device); });
    if (color != nullptr)
    {
        CopyDescriptorAndTag(m_BackBufferColorRecord, color);
        // The copy also overwrote the back buffer flag with that of the source, which may be 0, so
        // it is set again.
        m_BackBufferColorRecord->isBackBuffer = 1;
    }
    if (depth != nullptr)
    {
        CopyDescriptorAndTag(m_BackBufferDepthRecord, depth);
        m_BackBufferDepthRecord->isBackBuffer = 1;
    }
}

// Takes the link and the size from the device's current back buffers, or 0 without one; the other
// descriptor fields stay. It reads the device directly, so the render thread must not be switching
// back buffers meanwhile.
void GfxDeviceClient::ReadRealBackBuffers()
{
    for (auto [record, real] : {std::pair{m_BackBufferColorRecord, m_RealDevice->GetBackBufferColorSurface()},
                                std::pair{m_BackBufferDepthRecord, m_RealDevice->GetBackBufferDepthSurface()}})
    {
        record->realSurface = real;
        // Read on the main thread from the record, as from the direct device's surface.
        record->width = real != nullptr ? real->width : 0;
        record->height = real != nullptr ? real->height : 0;
    }
}

// Waits until the render thread has switched.
void GfxDeviceClient::SetActiveContext(void* context)
{
    if (!m_Serialize)
    {
        m_RealDevice->SetActiveContext(context);
        ReadRealBackBuffers();
        return;
    }
    WriteGfxCommand(*m_CurrentStream,
                    GfxCmdSetActiveContext{context, m_BackBufferColorRecord, m_BackBufferDepthRecord});
    if (HasRenderThread())
    {
        // Without this wait the read below could still find the previous context's back buffers.
        m_Worker->WaitDone();
        ReadRealBackBuffers();
    }
}

// The result is always true and says nothing about the device's success. When serializing there is
// no wait: the command carries both records so that the worker can update them.
bool GfxDeviceClient::SetActiveDisplay(int displayIndex)
{
    Forward(GfxCmdSetActiveDisplay{displayIndex, m_BackBufferColorRecord, m_BackBufferDepthRecord},
            [&](GfxDevice& device) {
                device.SetActiveDisplay(displayIndex);
                ReadRealBackBuffers();
            });
    return true;
}

// Without native render passes the client runs the base emulation itself.
void GfxDeviceClient::BeginRenderPassImpl(const RenderPassSetup& setup)
{
    // The three render pass methods test the same capability, and it must not change within a
    // pass, or the emulation would begin a pass that the device is asked to end.
    if (!GetGraphicsCaps().hasNativeRenderPass)
    {
        // Expressed through this client's own targets and clears.
        GfxDevice::BeginRenderPassImpl(setup);
        return;
    }
    if (m_Serialize)
    {
        GfxCmdBeginRenderPass command;
        // Points to the caller's setup, so the command must have written its contents to the
        // stream by the time WriteGfxCommand returns.
        command.source = &setup;
        WriteGfxCommand(*m_CurrentStream, std::move(command));
        return;
    }
    // Translation replaces the records by real surfaces in place, so it works on a copy and leaves
    // the caller's setup with client records.
    RenderPassSetup translated = setup;
    TranslateRenderPass(translated);
    m_RealDevice->BeginRenderPass(translated);
}

void GfxDeviceClient::NextSubPassImpl()
{
    if (!GetGraphicsCaps().hasNativeRenderPass)
    {
        GfxDevice::NextSubPassImpl();
        return;
    }
    Forward(GfxCmdNextSubPass{}, [](GfxDevice& device) { device.NextSubPass(); });
}

void GfxDeviceClient::EndRenderPassImpl()
{
    if (!GetGraphicsCaps().hasNativeRenderPass)
    {
        GfxDevice::EndRenderPassImpl();
        return;
    }
    Forward(GfxCmdEndRenderPass{}, [](GfxDevice& device) { device.EndRenderPass(); });
}

// Textures ----------------------------------------------------------------------------

template<typename Command, typename Direct>
void GfxDeviceClient::ForwardTextureData(const Command& command, Direct direct)
{
    // Direct only in the non-threaded client. While the main thread owns the device the call is
    // queued on the ring, otherwise on the current stream, so uploads keep their order with the
    // commands around them.
    if (!m_Threaded && !m_Serialize)
    {
        direct(*m_RealDevice);
        return;
    }
    // Set for each queued call, without asking whether a list is being recorded: a display list
    // that meets texture data is not usable.
    m_CurrentContext->recordFailed = true;
    WriteGfxCommand(m_Serialize ? *m_CurrentStream : *m_RingStream, command);
}

// Asks the real device on the calling thread in each mode, so a device must have been set.
bool GfxDeviceClient::SupportsCapsCount(int width, int height) const
{
    return m_RealDevice->SupportsCapsCount(width, height);
}

// The command takes its byte count from PixelBytes, so null data travels as an upload of 0 bytes,
// while the direct call passes data and size on unchanged. The other uploads below follow the same
// pattern.
void GfxDeviceClient::UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int dataSize, int width,
                                      int height, int format, int mipCount, uint32_t flags)
{
    GfxCmdUploadTexture2D command{{texture, dimension, PixelBytes(data, dataSize), width, height, format, mipCount, flags, 0},
                                  data};
    ForwardTextureData(command, [&](GfxDevice& device) {
        device.UploadTexture2D(texture, dimension, data, dataSize, width, height, format, mipCount, flags);
    });
}

void GfxDeviceClient::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x,
                                             int y, int width, int height, int format)
{
    GfxCmdUploadTextureSubData2D command{{texture, PixelBytes(data, dataSize), mipLevel, x, y, width, height, format},
                                         data};
    ForwardTextureData(command, [&](GfxDevice& device) {
        device.UploadTextureSubData2D(texture, data, dataSize, mipLevel, x, y, width, height, format);
    });
}

void GfxDeviceClient::UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize,
                                        int size, int format, int mipCount, uint32_t flags)
{
    GfxCmdUploadTextureCube command{{texture, PixelBytes(data, dataSize), faceDataSize, size, format, mipCount, flags},
                                    data};
    ForwardTextureData(command, [&](GfxDevice& device) {
        device.UploadTextureCube(texture, data, dataSize, faceDataSize, size, format, mipCount, flags);
    });
}

void GfxDeviceClient::UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height,
                                      int depth, int format, int mipCount, uint32_t flags)
{
    GfxCmdUploadTexture3D command{{texture, PixelBytes(data, dataSize), width, height, depth, format, mipCount, flags},
                                  data};
    ForwardTextureData(command, [&](GfxDevice& device) {
        device.UploadTexture3D(texture, data, dataSize, width, height, depth, format, mipCount, flags);
    });
}

void GfxDeviceClient::UploadTexture2DArray(TextureID texture, const uint8_t* data, int dataSize, int width, int height,
                                           int depth, int format, int mipCount, uint32_t flags)
{
    GfxCmdUploadTexture2DArray command{{texture, PixelBytes(data, dataSize), width, height, depth, format, mipCount,
                                        flags},
                                       data};
    ForwardTextureData(command, [&](GfxDevice& device) {
        device.UploadTexture2DArray(texture, data, dataSize, width, height, depth, format, mipCount, flags);
    });
}

void GfxDeviceClient::UploadTextureCubeArray(TextureID texture, const uint8_t* data, int dataSize, int size,
                                             int cubeCount, int format, int mipCount, uint32_t flags)
{
    GfxCmdUploadTextureCubeArray command{{texture, PixelBytes(data, dataSize), size, cubeCount, format, mipCount, flags},
                                         data};
    ForwardTextureData(command, [&](GfxDevice& device) {
        device.UploadTextureCubeArray(texture, data, dataSize, size, cubeCount, format, mipCount, flags);
    });
}

void GfxDeviceClient::UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip, const uint8_t* data,
                                              int dataSize, int dataPitch)
{
    GfxCmdUploadSparseTextureTile command{{texture, tileX, tileY, mip, PixelBytes(data, dataSize), dataPitch}, data};
    ForwardTextureData(command, [&](GfxDevice& device) {
        device.UploadSparseTextureTile(texture, tileX, tileY, mip, data, dataSize, dataPitch);
    });
}

// Waits for the render thread's answer.
SparseTextureInfo GfxDeviceClient::CreateSparseTexture(TextureID texture, int width, int height, int format,
                                                       int mipCount)
{
    // Without a render thread there would be no one to store the result, so the device is called
    // here even for a client that has a stream.
    if (!m_Serialize || !HasRenderThread())
        return m_RealDevice->CreateSparseTexture(texture, width, height, format, mipCount);
    // The command holds the address of a local variable, so replaying it from a display list later
    // would write into a frame that is gone. The recording is therefore marked as failed.
    m_CurrentContext->recordFailed = true;
    // What the caller gets if the render thread stores nothing.
    SparseTextureInfo result = {1, 1};
    WriteGfxCommand(*m_CurrentStream, GfxCmdCreateSparseTexture{{texture, width, height, format, mipCount, &result}});
    // The wait must come before the return, since the worker writes into result through the
    // pointer in the command.
    m_Worker->WaitDone();
    return result;
}

void GfxDeviceClient::DeleteTexture(TextureID texture)
{
    // No pending geometry job may still read the texture's data.
    ReleaseGeometryJobFencesNow();
    // Queued like other calls when serializing, so commands written earlier that use the texture
    // still run before it is deleted.
    Forward(GfxCmdDeleteTexture{texture}, [&](GfxDevice& device) { device.DeleteTexture(texture); });
}

