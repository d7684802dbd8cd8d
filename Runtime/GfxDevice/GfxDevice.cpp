/*
 * Keeps the state that graphics devices share in memory (matrices, render flags, statistics, the
 * list of buffers) and gives the default behaviour that back ends build on. State setters write
 * into m_State and mark what changed through stateDirty, builtins.changed or m_MatricesChanged;
 * the back end consumes those marks later, and the getters answer from the same memory.
 * Projections are held twice, as given and as adjusted for the device's clip space. The file also
 * holds the process-wide pointers to the main thread's device and to the real device, with the
 * latter's thread. Callbacks registered with the runtime's initialization fill in the starting
 * thread, the deferred release function and the plug-in event dispatch, and the last two are
 * cleared again at cleanup.
 */
#include "Runtime/GfxDevice/GfxDevice.h"

#include <atomic>
#include <cstring>

#include "Platform/Host/Clock.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/Core/Initialization/RuntimeStatic.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/GfxDevice/AsyncUploadService.h"
#include "Runtime/GfxDevice/DeviceGeometryState.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/ImmediateModeState.h"
#include "Runtime/GfxDevice/GfxDeferredRelease.h"
#include "Runtime/Misc/DeferredRelease.h"
#include "Runtime/Misc/NativePluginCallbacks.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/SinglePassStereoImpl.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

GfxDevice* gMainThreadGfxDevice = nullptr;

namespace
{
GfxDevice* s_RealGfxDevice = nullptr;
// Relaxed order is enough here: only the id itself is compared, and no other data is published
// through it.
std::atomic<CurrentThread::ThreadID> s_RealGfxDeviceThread{0};

// Process-wide id counters: the first texture id is 11, the first buffer id 1.
constinit std::atomic<TextureID> s_TextureIDCounter{10};
// Both counters hold the last id handed out, so the allocators add one to what fetch_add returns.
constinit std::atomic<int> s_BufferIDCounter{0};

// Guards the first creation of a device's dynamic vertex buffer.
RuntimeStatic<Mutex> s_DeviceMutex(kMemGfxDevice, "GfxDevice", "DeviceMutex", kRuntimeStaticCreateOnRuntimeInitialize);

// Null outside the span between runtime initialization and cleanup.
GfxDeferredReleaseFunction s_DeferredRelease = nullptr;

GfxRenderEventCallback s_RenderPluginEvent = nullptr;

// One stereo implementation serves all devices: the constructor hands this same object to each
// device's m_Stereo.
DefaultGfxDeviceImpl s_DefaultStereoImpl;

// Until a device thread is recorded, the thread that starts the runtime owns the device.
void RecordStartingThread(void*)
{
    s_RealGfxDeviceThread.store(CurrentThread::GetID(), std::memory_order_relaxed);
}
RegisterRuntimeInitializeAndCleanup s_RecordStartingThread(&RecordStartingThread, nullptr);

// The event kind under which a plug-in's render-event callback is invoked.
constexpr int kRenderEventCallbackKind = 6;

// Carries a plug-in callback and its event id through the single userData pointer of
// InvokeRenderCallback. It lives on the stack of InvokeRenderCallbackEvent, so the pointer is
// valid only until that call returns.
struct RenderEventCall
{
    GfxRenderEventCallback callback;
    int eventID;
};

// The second argument is the event kind, which is ignored; the id that the plug-in expects travels
// in the record.
void CallRenderEvent(void* userData, int)
{
    const RenderEventCall* call = static_cast<const RenderEventCall*>(userData);
    call->callback(call->eventID);
}

// Takes a node out of its ring and links it to itself. A self-linked node can be unlinked again
// without effect, which lets RegisterBuffer unlink first without asking whether the buffer is
// listed.
void Unlink(GfxBuffer::ListNode& node)
{
    node.previous->next = node.next;
    node.next->previous = node.previous;
    node.previous = &node;
    node.next = &node;
}

void ResetCounters(GfxDeviceStats& stats)
{
    // All-zero bytes are also 0.0 for the float and double members, so one memset clears counters
    // and times alike.
    std::memset(static_cast<void*>(&stats), 0, sizeof(stats));
}
}

GfxDevice::GfxDevice(MemLabelId label) : m_MemLabel(label)
{
    m_State.worldMatrix = Matrix4x4f::identity;
    m_State.projectionMatrix = Matrix4x4f::identity;
    m_State.worldViewMatrix = Matrix4x4f::identity;
    m_State.worldViewDirty = 0;
    // The whole block is zeroed first; the lines after it then set the flags whose neutral value
    // is not zero.
    std::memset(static_cast<void*>(&m_State.flags), 0, sizeof(m_State.flags));
    m_State.flags.activeCubemapFace = -1;
    // Both eyes: bit 0 (left) plus bit 1 (right) gives 3.
    m_State.flags.stereoActiveEyes = 3;
    m_State.flags.forceCullMode = -1;
    // Starts dirty so that the back end applies the full state the first time it looks.
    m_State.flags.stateDirty = 1;
    ResetCounters(m_Stats);
    ResetCounters(m_SavedStats);

    char name[] = "_FenraFBInput0";
    for (int i = 0; i < kMaxColorRenderTargets; ++i)
    {
        // The array has 15 bytes with its terminator, so index 15 - 2 = 13 is the digit. Replacing
        // one character only works while there are at most ten targets.
        name[sizeof(name) - 2] = static_cast<char>('0' + i);
        m_FramebufferInputNames[i] = FastPropertyName::GetID(name);
    }
    m_Geometry = FENRA_NEW(DeviceGeometryState, m_MemLabel)(m_MemLabel);
    m_Immediate = FENRA_NEW(ImmediateModeState, m_MemLabel)(*this);
    m_BufferList = FENRA_NEW(GfxBuffer::ListNode, m_MemLabel)();
    m_Stereo.Init(s_DefaultStereoImpl, *this);
    m_Stereo.SetMirrorFlag(false);
}

GfxDevice::~GfxDevice()
{
    // The derived device has gone with its buffers: it ended the frame's jobs
    // itself (EndGeometryJobFrame); here no job may still be running.
    WaitForGeometryJobs();
    // Follows the wait above, because a running job may still be writing into a chunk of the
    // dynamic buffer.
    ReleaseDynamicVBO();
    // Buffers that are still listed stay linked to each other in a ring without this node. With
    // one buffer left, both its links end up pointing to itself, so unlinking it later does not
    // touch the freed list head.
    Unlink(*m_BufferList);
    FENRA_DELETE(m_BufferList, m_MemLabel);
    // Devices that never released their resources still free the state (not the buffers).
    if (m_Immediate != nullptr)
        FENRA_DELETE(m_Immediate, m_MemLabel);
    // Holds the geometry jobs' bookkeeping, so it must outlive the wait at the top.
    FENRA_DELETE(m_Geometry, m_MemLabel);
}

// Forgets what the device assumes about state that foreign code may have changed; the default
// BeforePluginEvent and AfterPluginEvent both call it. The immediate-mode state is tested because
// ReleaseDeviceResources may already have removed it.
void GfxDevice::InvalidateState()
{
    m_State.flags.invertCulling = 0;
    m_State.flags.forceCullMode = -1;
    m_State.flags.stateDirty = 1;
    if (m_Immediate != nullptr)
        m_Immediate->ResetCurrentVertex();
}

void GfxDevice::ResetTransformMatrices()
{
    BuiltinParamValues& builtins = m_State.builtins;
    m_State.worldViewMatrix = m_State.worldMatrix = m_State.projectionMatrix = Matrix4x4f::identity;
    builtins.matrices[kShaderMatView] = builtins.matrices[kShaderMatProj] = builtins.matrices[kShaderMatViewProj] =
        Matrix4x4f::identity;
    builtins.changed = 1;
    // The cached product is already right, since identity times identity is identity, so no
    // recomputation is needed.
    m_State.worldViewDirty = 0;
}

void GfxDevice::SetCapsFlag(int32_t value)
{
    GetGraphicsCaps().deviceCapsFlag = value;
}

void GfxDevice::SetDeviceField(int32_t value)
{
    m_DeviceField = value;
}

void GfxDevice::SetInvertProjectionMatrix(bool enable)
{
    uint8_t flag = enable ? 1 : 0;
    // The code below negates entries in place, so a repeated call with the same value must stop
    // here; a second negation would undo the first.
    if (flag == m_State.flags.invertProjection)
        return;
    m_State.flags.invertProjection = flag;
    m_State.flags.stateDirty = 1;

    BuiltinParamValues& builtins = m_State.builtins;
    builtins.vectors[kShaderVecProjectionParams].x = enable ? -1.0f : 1.0f;
    // Only the adjusted projection is flipped. m_State.projectionMatrix keeps the matrix as the
    // caller gave it.
    Matrix4x4f& projection = builtins.matrices[kShaderMatProj];
    projection.Get(1, 1) = -projection.Get(1, 1);
    projection.Get(1, 3) = -projection.Get(1, 3);
    m_MatricesChanged |= kGfxProjectionMatrixChanged;
    builtins.changed = 1;
    // The combined matrix is a stored product and would keep the old orientation if it were not
    // rebuilt after the flip.
    MultiplyMatrices4x4(&projection, &builtins.matrices[kShaderMatView], &builtins.matrices[kShaderMatViewProj]);
}

// Matrices ---------------------------------------------------------------

void GfxDevice::SetWorldMatrixAndType(const Matrix4x4f& matrix, int transformType)
{
    SetWorldMatrix(matrix);
    // An odd number of negative scale axes mirrors the mesh and reverses its winding: a scale of
    // (-1, 1, 1) needs the flip, while (-1, -1, 1) does not.
    SetFrontFaceFlip((transformType & kTransformOddNegativeScale) != 0);
}

void GfxDevice::SetWorldMatrix(const Matrix4x4f& matrix)
{
    CopyMatrix4x4f(matrix.GetPtr(), m_State.worldMatrix.GetPtr());
    // The product with the view is left to GetWorldViewMatrix, so setting several world matrices
    // in a row costs no multiplications.
    m_State.worldViewDirty = 1;
}

// Also resets the world matrix to identity, so callers must set the view first and the world
// matrix after it.
void GfxDevice::SetViewMatrix(const Matrix4x4f& matrix)
{
    BuiltinParamValues& builtins = m_State.builtins;
    m_State.worldViewDirty = 1;
    builtins.changed = 1;
    builtins.matrices[kShaderMatView] = matrix;
    // The affine inverse assumes a last row of 0, 0, 0, 1, so a view matrix must not contain a
    // projective part.
    InvertAffineMatrix4x4(matrix, builtins.matrices[kShaderMatInvView]);
    m_State.worldMatrix = Matrix4x4f::identity;
    MultiplyMatrices4x4(&builtins.matrices[kShaderMatProj], &builtins.matrices[kShaderMatView],
                        &builtins.matrices[kShaderMatViewProj]);
    m_MatricesChanged |= kGfxViewMatrixChanged;
    // With stereo on, both eyes receive the same matrix; eye-specific matrices must therefore be
    // set after this call or they are overwritten.
    if (IsStereoEnabled())
    {
        SetStereoMatrix(0, kStereoMatrixView, matrix);
        SetStereoMatrix(1, kStereoMatrixView, matrix);
    }
}

// Does not rebuild the view-projection product, unlike SetViewMatrix. After a projection change
// alone, UpdateViewProjectionMatrix has to be called before the product is read.
void GfxDevice::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    BuiltinParamValues& builtins = m_State.builtins;
    builtins.changed = 1;
    Matrix4x4f& deviceProjection = builtins.matrices[kShaderMatProj];
    // The matrix is copied first because the adjustment below works in place.
    deviceProjection = matrix;
    // The adjustment is the back end's, also when this device is the client.
    const GfxDevice& real = IsRealGfxDeviceCreated() ? GetRealGfxDevice() : *this;
    real.CalculateDeviceProjectionMatrix(deviceProjection, GetGraphicsCaps().usesMinusOneToOneClipDepth,
                                         m_State.flags.invertProjection != 0);
    m_State.projectionMatrix = matrix;
    m_MatricesChanged |= kGfxProjectionMatrixChanged;
    if (IsStereoEnabled())
    {
        SetStereoMatrix(0, kStereoMatrixProjection, matrix);
        SetStereoMatrix(1, kStereoMatrixProjection, matrix);
    }
}

void GfxDevice::UpdateViewProjectionMatrix()
{
    BuiltinParamValues& builtins = m_State.builtins;
    builtins.changed = 1;
    MultiplyMatrices4x4(&builtins.matrices[kShaderMatProj], &builtins.matrices[kShaderMatView],
                        &builtins.matrices[kShaderMatViewProj]);
}

const Matrix4x4f& GfxDevice::GetWorldViewMatrix() const
{
    // Recomputes view times world only when one of them changed since the last call. The getter is
    // const but writes the cache, so two threads must not call it on one device at the same time.
    // A reference obtained earlier shows the new product only after another call.
    if (m_State.worldViewDirty)
    {
        GfxDeviceState& state = const_cast<GfxDeviceState&>(m_State);
        MultiplyMatrices4x4(&state.builtins.matrices[kShaderMatView], &state.worldMatrix, &state.worldViewMatrix);
        state.worldViewDirty = 0;
    }
    return m_State.worldViewMatrix;
}

const Matrix4x4f& GfxDevice::GetWorldMatrix() const
{
    return m_State.worldMatrix;
}

const Matrix4x4f& GfxDevice::GetViewMatrix() const
{
    return m_State.builtins.matrices[kShaderMatView];
}

const Matrix4x4f& GfxDevice::GetProjectionMatrix() const
{
    return m_State.projectionMatrix;
}

const Matrix4x4f& GfxDevice::GetDeviceProjectionMatrix() const
{
    return m_State.builtins.matrices[kShaderMatProj];
}

// Converts a projection with clip depth from -w to w into the form the device expects, changing
// the matrix in place.
void GfxDevice::CalculateDeviceProjectionMatrix(Matrix4x4f& matrix, bool clipDepthMinusOneToOne, bool invertY) const
{
    bool reversedDepth = GetGraphicsCaps().usesReverseZ;
    if (clipDepthMinusOneToOne)
    {
        // The range stays -w to w here, so reversing depth is a plain negation: near goes from -1
        // to 1 and far from 1 to -1. invertY has no effect in this branch.
        if (reversedDepth)
        {
            for (int column = 0; column < 4; ++column)
                matrix.Get(2, column) = -matrix.Get(2, column);
        }
        return;
    }
    if (invertY)
    {
        for (int column = 0; column < 4; ++column)
            matrix.Get(1, column) = -matrix.Get(1, column);
    }
    // Maps depth to the range 0 to w by z' = scale * z + 0.5 * w. With w = 1 and scale 0.5, near
    // -1 becomes 0 and far 1 becomes 1; with -0.5, near becomes 1 and far 0.
    float scale = reversedDepth ? -0.5f : 0.5f;
    for (int column = 0; column < 4; ++column)
        matrix.Get(2, column) = scale * matrix.Get(2, column) + 0.5f * matrix.Get(3, column);
}

// Stereo -----------------------------------------------------------------

const Matrix4x4f& GfxDevice::GetStereoMatrix(int eye, int kind) const
{
    return m_Stereo.GetStereoMatrix(eye, kind);
}

void GfxDevice::SetStereoMatrix(int eye, int kind, const Matrix4x4f& matrix)
{
    m_Stereo.SetStereoMatrix(eye, kind, matrix);
}

void GfxDevice::SetStereoMatrixRaw(int eye, int kind, const Matrix4x4f& matrix)
{
    m_Stereo.SetStereoMatrixRaw(eye, kind, matrix);
}

void GfxDevice::SetStereoViewport(int eye, const RectInt& rect)
{
    m_Stereo.SetEyeViewport(eye, rect, true);
}

void GfxDevice::ApplyStereoParams(const RectInt (&eyeScissors)[2])
{
    m_Stereo.SetEyeScissors(eyeScissors);
}

void GfxDevice::SetStereoActiveEyes(int eyeMask)
{
    m_State.flags.stereoActiveEyes = eyeMask;
    m_State.flags.stateDirty = 1;
}

void GfxDevice::StereoUpdate()
{
    m_Stereo.SaveSideBySideBlock();
}

void GfxDevice::StereoSetup()
{
    m_Stereo.RestoreSideBySideBlock();
}

void GfxDevice::SetSinglePassStereo(int mode)
{
    if (mode != m_State.flags.singlePassStereo)
        m_Stereo.SetSinglePassMode(mode);
}

bool GfxDevice::ShouldRenderStereoEye(int eye, int eyeMask, bool otherEye) const
{
    // Outside side-by-side mode the mask is not consulted and each eye is rendered.
    if (m_State.flags.singlePassStereo != 1)
        return true;
    // The inequality acts as an exclusive or: eye 0 with otherEye set tests the right eye. With
    // eyeMask 1 that gives bit 2, 1 & 2 is 0, and the result is false.
    bool testsRightEye = (eye != 0) != otherEye;
    int bit = testsRightEye ? 2 : 1;
    return (eyeMask & bit) != 0;
}

void GfxDevice::SetStereoEnabled(int enabled)
{
    // A value such as 0x100 counts as off, since its low byte is 0. IsStereoEnabled reads this
    // flag back, and it decides whether the view and projection setters write the eye matrices
    // too.
    m_Stereo.SetMirrorFlag((enabled & 0xFF) != 0);
}

// Programs ---------------------------------------------------------------

GpuProgram* GfxDevice::CreateGpuProgram(int programType, const uint8_t* data, size_t size, GpuProgramCreateInfo& info)
{
    return CreateGpuProgramForType(programType, data, size, info);
}

void GfxDevice::DestroyGpuProgram(GpuProgram* program)
{
    // Frees under kMemGfxDevice, not under the device's own m_MemLabel, so programs must be
    // allocated with that label.
    FENRA_DELETE(program, kMemGfxDevice);
}

void GfxDevice::ApplyShaderProgramsForward(const ShaderPropertySheet* sheet)
{
    ApplyShaderPrograms(sheet);
}

void GfxDevice::DestroyComputeProgram(ComputeProgram*& program)
{
    // Frees nothing here; only the caller's pointer is cleared.
    program = nullptr;
}

void GfxDevice::DestroySubProgram(GfxDeviceSubProgram* subProgram)
{
    if (subProgram != nullptr)
        subProgram->DestroyWith(*this);
}

// Ids --------------------------------------------------------------------

TextureID GfxDevice::AllocateTextureID()
{
    // fetch_add returns the value before the addition: the first call gets 10 and returns 11.
    // Relaxed order suffices because ids only have to be unique.
    return s_TextureIDCounter.fetch_add(1, std::memory_order_relaxed) + 1;
}

void GfxDevice::RegisterNativeTexture(TextureID texture, intptr_t nativeTexture)
{
    TextureIdMap::Update(texture, nativeTexture);
}

void GfxDevice::UnregisterNativeTexture(TextureID texture)
{
    TextureIdMap::Remove(texture);
}

SparseTextureInfo GfxDevice::CreateSparseTexture(TextureID, int, int, int, int)
{
    // Creates nothing and reports a tile of one by one texel.
    return {1, 1};
}

int GfxDevice::AllocateBufferID()
{
    return s_BufferIDCounter.fetch_add(1, std::memory_order_relaxed) + 1;
}

// Frame statistics ---------------------------------------------------------

void GfxDevice::ResetFrameStats()
{
    // The render-texture memory is a running total, not a frame's count.
    const int64_t renderTextureBytes = m_Stats.renderTextureBytes;
    // Also clears the start time and the collecting flag, so a reset belongs before
    // BeginFrameStats and not between it and EndFrameStats.
    ResetCounters(m_Stats);
    m_Stats.renderTextureBytes = renderTextureBytes;
}

void GfxDevice::BeginFrameStats()
{
    m_Stats.statsCollecting = 1;
    m_Stats.statsStartTime = PlatformHost::GetTimeSinceStartup();
}

void GfxDevice::EndFrameStats()
{
    m_Stats.statsCollecting = 0;
    // Adds to the total instead of replacing it, so several begin and end pairs in a frame sum up:
    // 2 ms and 3 ms give 5 ms.
    m_Stats.statsFrameTime += static_cast<float>(PlatformHost::GetTimeSinceStartup() - m_Stats.statsStartTime);
}

void GfxDevice::SaveFrameStats()
{
    m_SavedStats = m_Stats;
}

void GfxDevice::RestoreFrameStats()
{
    // Surfaces created or destroyed since SaveFrameStats stay so after the restore, hence the
    // current byte total is kept and not the saved one.
    const int64_t renderTextureBytes = m_Stats.renderTextureBytes;
    m_Stats = m_SavedStats;
    m_Stats.renderTextureBytes = renderTextureBytes;
}

void GfxDevice::SetStateObjects(const DeviceBlendState* blend, const DeviceDepthState* depth,
                                const DeviceRasterState* raster, const DeviceStencilState* stencil, int stencilRef,
                                bool applyStencil)
{
    SetBlendState(blend);
    SetDepthState(depth);
    SetRasterState(raster);
    if (applyStencil)
        SetStencilState(stencil, stencilRef);
    else
        StoreStencilRef(stencilRef);
}

void GfxDevice::SetUserDepthBias(float bias, float slopeBias)
{
    m_State.flags.userDepthBias = bias;
    m_State.flags.userSlopeDepthBias = slopeBias;
    m_State.flags.stateDirty = 1;
}

void GfxDevice::GetUserDepthBias(float& bias, float& slopeBias) const
{
    bias = m_State.flags.userDepthBias;
    slopeBias = m_State.flags.userSlopeDepthBias;
}

// Callbacks and plug-ins -----------------------------------------------------

void GfxDevice::InvokeRenderCallback(GfxRenderCallback callback, void* userData, int event, size_t /*dataSize*/)
{
    if (callback != nullptr)
        callback(userData, event);
}

void GfxDevice::InvokeRenderCallbackEvent(GfxRenderEventCallback callback, int eventID)
{
    if (callback == nullptr)
        return;
    // Wraps the plug-in's one-argument callback so that both callback types pass through the same
    // virtual InvokeRenderCallback.
    RenderEventCall call = {callback, eventID};
    InvokeRenderCallback(&CallRenderEvent, &call, kRenderEventCallbackKind, 0);
}

void GfxDevice::NotifyRenderPlugins(int eventID)
{
    if (s_RenderPluginEvent != nullptr)
        s_RenderPluginEvent(eventID);
}

void GfxDevice::RunOnDeviceThread(GfxDeviceThreadFunction function, void* userData)
{
    if (function == nullptr)
    {
        ErrorString("RunOnDeviceThread: no function to run");
        return;
    }
    // The function may change device state behind this class, so the state is invalidated both
    // before and after it. This base version runs the function at once on the calling thread.
    BeforePluginEvent();
    function(userData);
    AfterPluginEvent();
}

// Device state ---------------------------------------------------------------

void GfxDevice::SaveDeviceState(GfxDeviceState& state) const
{
    // Copies m_State only: the statistics, the stencil reference and the m_MatricesChanged bits
    // are not part of a saved state.
    state = m_State;
}

void GfxDevice::RestoreDeviceState(const GfxDeviceState& state)
{
    m_State = state;
}

void GfxDevice::AdoptStateFromClient(GfxDevice& client)
{
    GfxDeviceState state;
    // Goes through the two virtual calls, so a device that overrides saving or restoring takes
    // part in the handover.
    client.SaveDeviceState(state);
    RestoreDeviceState(state);
}

// Buffers --------------------------------------------------------------------

void GfxDevice::RegisterBuffer(GfxBuffer* buffer)
{
    GfxBuffer::ListNode& node = buffer->GetListNode();
    if (&node == m_BufferList)
        return;
    // Registering a listed buffer again moves it to the front instead of linking it twice.
    Unlink(node);
    node.next = m_BufferList->next;
    node.previous = m_BufferList;
    // Must come before the next line: the old first node is reachable only through
    // m_BufferList->next, which is then overwritten.
    m_BufferList->next->previous = &node;
    m_BufferList->next = &node;
}

void GfxDevice::UnregisterBuffer(GfxBuffer* buffer)
{
    if (buffer->IsInList())
        Unlink(buffer->GetListNode());
}

DynamicVBO& GfxDevice::GetDynamicVBO()
{
    // The acquire pairs with the release store below, so a thread that sees the pointer also sees
    // the fully constructed object. Once the buffer exists, no lock is taken.
    DynamicVBO* vbo = std::atomic_ref<DynamicVBO*>(m_DynamicVBO).load(std::memory_order_acquire);
    if (vbo == nullptr)
    {
        Mutex::AutoLock lock(s_DeviceMutex.Get());
        // Read again under the lock, since another thread may have created the buffer between the
        // first check and the lock. The mutex is shared by all devices and is created at runtime
        // initialization, so the first call must come after that.
        vbo = m_DynamicVBO;
        if (vbo == nullptr)
        {
            vbo = CreateDynamicVBO();
            std::atomic_ref<DynamicVBO*>(m_DynamicVBO).store(vbo, std::memory_order_release);
        }
    }
    return *vbo;
}

void GfxDevice::ReleaseDynamicVBO()
{
    if (m_DynamicVBO != nullptr)
    {
        FENRA_DELETE(m_DynamicVBO, m_MemLabel);
        // With the pointer cleared, the next GetDynamicVBO creates a fresh buffer. References
        // returned earlier are dangling, and since no lock is taken, no other thread may be using
        // the buffer.
        m_DynamicVBO = nullptr;
    }
}

// The asynchronous texture upload (AsyncUploadService.h) runs on the device that executes the commands.

void GfxDevice::AsyncUploadStep(int timeSliceMs, int bufferSizeMB, int32_t stopAtTexture)
{
    ServiceRegistry::Get<AsyncUploadService>().Step(*this, timeSliceMs, bufferSizeMB, stopAtTexture);
}

void GfxDevice::AsyncUploadWait(int32_t texture, const AsyncUploadRequest* request, uint32_t ticket, int bufferSizeMB)
{
    ServiceRegistry::Get<AsyncUploadService>().Wait(*this, texture, request, ticket, bufferSizeMB);
}

// Immediate mode ---------------------------------------------------------------

void GfxDevice::ImmediateVertex(float x, float y, float z)
{
    // The immediate-mode calls use m_Immediate without a test, so they are valid only until
    // ReleaseDeviceResources.
    m_Immediate->Vertex(x, y, z);
}

void GfxDevice::ImmediateNormal(float x, float y, float z)
{
    m_Immediate->Normal(x, y, z);
}

void GfxDevice::ImmediateColor(float r, float g, float b, float a)
{
    m_Immediate->Color(r, g, b, a);
}

void GfxDevice::ImmediateTexCoordAll(float x, float y, float z)
{
    m_Immediate->TexCoordAll(x, y, z);
}

void GfxDevice::ImmediateTexCoord(int unit, float x, float y, float z)
{
    m_Immediate->TexCoord(unit, x, y, z);
}

void GfxDevice::ImmediateBegin(int primitive, int channelMask)
{
    m_Immediate->Begin(primitive, channelMask, false);
}

void GfxDevice::ImmediateEnd()
{
    m_Immediate->End();
}

void GfxDevice::ReleaseDeviceResources()
{
    if (m_Immediate != nullptr)
    {
        FENRA_DELETE(m_Immediate, m_MemLabel);
        // Clearing the pointers makes a second call harmless and tells the destructor and
        // InvalidateState that this state is gone.
        m_Immediate = nullptr;
    }
    for (int kind = 0; kind < 2; ++kind)
    {
        if (m_DefaultVertexBuffers[kind])
            DeleteBuffer(m_DefaultVertexBuffers[kind]);
        m_DefaultVertexBuffers[kind] = nullptr;
        // The capacity goes back to 0 together with the pointer, so that it never describes a
        // deleted buffer.
        m_DefaultVertexCapacity[kind] = 0;
    }
}

// Getters ------------------------------------------------------------------

GfxDevice& GetCurrentGfxDevice()
{
    return *gMainThreadGfxDevice;
}

void SetGfxDevice(GfxDevice* device)
{
    gMainThreadGfxDevice = device;
}

void ReleaseGeometryJobFencesNow()
{
    if (gMainThreadGfxDevice != nullptr)
        gMainThreadGfxDevice->ReleaseGeometryJobFences();
}

namespace
{
// On the device's thread.
void WaitForRealDeviceGeometryJobs(void*)
{
    // Looks the real device up when the function runs and does nothing when there is none.
    if (IsRealGfxDeviceCreated())
        GetRealGfxDevice().WaitForGeometryJobs();
}
}

void ReleaseGeometryJobFencesBeforeJobSystemsGo()
{
    // The main thread's device lets go of its fences first; only then is the real device asked, on
    // its own thread, to wait for its jobs.
    ReleaseGeometryJobFencesNow();
    if (gMainThreadGfxDevice != nullptr)
        gMainThreadGfxDevice->RunOnDeviceThread(&WaitForRealDeviceGeometryJobs, nullptr);
}

GfxDevice& GetRealGfxDevice()
{
    // Dereferences without a test, so callers must check IsRealGfxDeviceCreated first.
    return *s_RealGfxDevice;
}

GfxDevice& GetRenderThreadGfxDevice()
{
    return *s_RealGfxDevice;
}

bool IsRealGfxDeviceCreated()
{
    return s_RealGfxDevice != nullptr;
}

void SetRealGfxDevice(GfxDevice* device)
{
    s_RealGfxDevice = device;
}

void SetRealGfxDeviceThread(CurrentThread::ThreadID thread)
{
    s_RealGfxDeviceThread.store(thread, std::memory_order_relaxed);
    // Only a device that is already installed is told its thread. SetRealGfxDevice does not pass
    // the thread on, so the device should be installed before this call.
    if (s_RealGfxDevice != nullptr)
        s_RealGfxDevice->SetRenderThread(thread);
}

bool IsRealGfxDeviceThread()
{
    return s_RealGfxDeviceThread.load(std::memory_order_relaxed) == CurrentThread::GetID();
}

void SetGfxDeferredReleaseFunction(GfxDeferredReleaseFunction function)
{
    s_DeferredRelease = function;
}

namespace
{
// Retired device objects go through the player's deferred release queue.
class GfxRetiredObjectRelease final : public DelayedDeletor
{
public:
    explicit GfxRetiredObjectRelease(GfxRetiredObject* object) : m_Object(object) {}
    void Destroy() override
    {
        // The retired object ends first, then the adapter deletes itself; no member may be touched
        // after that. The memory label must match the one used in ScheduleGfxRetiredObject.
        m_Object->Destroy();
        FENRA_DELETE(this, kMemDefault);
    }

private:
    GfxRetiredObject* m_Object;
};

void ScheduleGfxRetiredObject(GfxRetiredObject* object, bool nextFrame)
{
    // The queue takes DelayedDeletor objects, which a GfxRetiredObject is not, so each retirement
    // allocates a small adapter that frees itself when it runs.
    ScheduleDeferredRelease(FENRA_NEW(GfxRetiredObjectRelease, kMemDefault)(object), nextFrame);
}

void InstallGfxDeferredRelease(void*)
{
    SetGfxDeferredReleaseFunction(&ScheduleGfxRetiredObject);
}

void RemoveGfxDeferredRelease(void*)
{
    // After cleanup the getter returns null again, so code that retires objects must check the
    // function before calling it.
    SetGfxDeferredReleaseFunction(nullptr);
}

RegisterRuntimeInitializeAndCleanup s_GfxDeferredRelease(&InstallGfxDeferredRelease, &RemoveGfxDeferredRelease);
}

GfxDeferredReleaseFunction GetGfxDeferredReleaseFunction()
{
    return s_DeferredRelease;
}

void SetRenderPluginEventFunction(GfxRenderEventCallback function)
{
    s_RenderPluginEvent = function;
}

namespace
{
// The native plug-ins' render events reach their callbacks.
void InstallRenderPluginEvent(void*)
{
    SetRenderPluginEventFunction(&InvokePluginRenderEvent);
}

void RemoveRenderPluginEvent(void*)
{
    // From here on NotifyRenderPlugins does nothing, so no event reaches the plug-in layer after
    // cleanup.
    SetRenderPluginEventFunction(nullptr);
}

RegisterRuntimeInitializeAndCleanup s_RenderPluginEventInstall(&InstallRenderPluginEvent, &RemoveRenderPluginEvent);
}
