/*
 * Runs the life of the Metal device and its frames: start-up, command buffer turnover, presenting
 * and tear-down. Work is recorded into the one command buffer in m_CommandState, which
 * CommitCommandBuffer gives up and EnsureCommandBuffer replaces. PresentFrameImpl closes a frame,
 * with a semaphore released from the GPU's completion handler limiting how far the CPU runs ahead.
 * It then advances the frame number before the back buffer, constant buffers and shared scratch
 * memory are readied for the next frame. SelectTargetFormatSet describes the active targets'
 * formats to the state caches.
 */
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"

#include "Platform/MetalKit/MTLCommandEncoders.h"
#include "Platform/MetalKit/MTLCommandQueue.h"
#include "Platform/MetalKit/MTLDevice.h"
#include "Platform/MetalKit/MTLPipeline.h"
#include "Platform/MetalKit/MTLResources.h"
#include "Platform/MetalKit/MTLTexture.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/GfxDevice/DisplaySurfaces.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/GraphicsCapsMetalDetection.h"
#include "Runtime/GfxDevice/metal/MetalPlatformService.h"
#include "Runtime/GfxDevice/metal/MetalPluginInterface.h"
#include "Runtime/Misc/NativePluginCallbacks.h"

namespace
{
// 4 MiB.
constexpr uint32_t kSharedScratchChunkSize = 4194304;
constexpr uint32_t kSharedScratchMaxChunks = 16;
constexpr uint32_t kSharedScratchMinKeep = 4;

// Plug-ins find the Metal interface from the runtime's start, after the registry (order -1).
RegisterRuntimeInitializeAndCleanup s_MetalPluginInterfaces(&RegisterMetalPluginInterfaces, nullptr, 1);

void ResetBackBufferRecord(RenderSurfaceMetal& surface, bool isColor)
{
    surface.samples = 1;
    surface.dimension = 2;
    surface.isBackBuffer = 1;
    surface.isColor = isColor ? 1 : 0;
}
}

std::shared_ptr<MTLDevice> MetalPlatformService::MetalDevice()
{
    return MTLDevice::CreateSystemDefaultDevice();
}

// Returns null when the platform has no Metal device, before the graphics caps are touched. The
// caps are filled from the device's facts before the constructor runs, so code called from there
// already sees them.
GfxDevice* CreateGfxDeviceMetal(GfxDeviceRenderer /*renderer*/)
{
    MetalPlatformService& platform = ServiceRegistry::Get<MetalPlatformService>();
    platform.InitializeRendering();
    std::shared_ptr<MTLDevice> device = platform.MetalDevice();
    if (device == nullptr)
        return nullptr;
    InitGraphicsCapsMetal(GetGraphicsCaps(), ReadMetalDeviceFacts(*device));
    return FENRA_NEW_ALIGNED(GfxDeviceMetal, kMemGfxDevice, 16)(std::move(device));
}

void RegisterGfxDeviceMetal()
{
    RegisterRealGfxDeviceFactory(kGfxRendererMetal, &CreateGfxDeviceMetal);
    SetGpuProgramFactory(kGpuProgramFamilyMetal, &CreateGpuProgramMetal);
}

GfxDeviceMetal::GfxDeviceMetal(std::shared_ptr<MTLDevice> device)
    : GfxThreadableDevice(kMemGfxDevice), m_Device(std::move(device)), m_Caches(m_Device), m_TextureBindings(m_Device),
      m_RemapKey(kDefaultRemapKey)
{
    SetRenderer(kGfxRendererMetal);
    // The frame numbers are global rather than members, so a new device has to restart them before
    // it records anything.
    ResetMetalFrameNumbers();
    m_CommandState.queue = m_Device->newCommandQueue();
    SetUserDepthBias(0.0f, 0.0f);
    MarkStateDirty();
    // The semaphore starts empty and is released once per frame in flight.
    for (int frame = 0; frame < kMetalFramesInFlight; ++frame)
        m_FrameSemaphore.Release();
    SetInvertCullingFlag(false);

    ResetBackBufferRecord(m_BackBufferColor, true);
    ResetBackBufferRecord(m_BackBufferDepth, false);
    m_BackBufferColor.displaySurface = 1;
    // Zero stands until the platform reports a size; SetBackBufferSize makes no depth texture for
    // an empty size.
    int width = 0, height = 0;
    ServiceRegistry::Get<MetalPlatformService>().MainSurfaceSize(width, height);
    SetBackBufferSize(width, height);
    // Hands out the addresses of members, so both records must stay in place for the device's
    // whole life.
    SetBackBufferSurfaces(&m_BackBufferColor, &m_BackBufferDepth);

    m_SharedScratchBuffer = std::make_unique<MetalScratchBuffer>(m_Device, kMetalScratchShared, kSharedScratchChunkSize,
                                                                  kSharedScratchMaxChunks, kSharedScratchMinKeep);
    m_VertexDeclarations = std::make_unique<VertexDeclarationCacheMetal>();
    // The manager gets a raw pointer to memory this device owns, so the scratch buffer is made
    // first and the destructor takes the pointer back before freeing it. FrameStart follows once
    // the pointer is set.
    m_ConstantBuffers.SetScratchBuffer(m_SharedScratchBuffer.get());
    m_ConstantBuffers.FrameStart();

    ClearRandomWriteTargets();
    InvalidateState();
    ResetFrameStats();

    const float ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    m_OnesBuffer = m_Device->newBufferWithBytes(ones, sizeof(ones));

    BindBackBuffer();
    EnsureCommandBuffer();
    // The frames still on their way reach the capture callback they were presented for.
    SetPendingScreenCapturesDelivery(
        [](void* captures) { static_cast<MetalFrameCaptures*>(captures)->Deliver(true); }, &m_FrameCaptures);

    GetStereoSupport().Init(*this, *this);
    // Sent last, so plug-ins meet a device whose command buffer, targets and scratch memory exist.
    InvokePluginDeviceEvent(m_Device.get(), kGfxRendererMetal, kGfxDeviceEventInitialize);
}

GfxDeviceMetal::~GfxDeviceMetal()
{
    // Plug-ins hear of the shutdown first, while the device and its resources are still whole.
    InvokePluginDeviceEvent(m_Device.get(), kGfxRendererMetal, kGfxDeviceEventShutdown);
    EndGeometryJobFrame();
    ReleaseDynamicVBO();
    ReleaseDeviceResources();
    // The last frame's work finishes before its memory goes; its frames reach the capture.
    CommitCommandBuffer(kMetalCommitUntilCompleted);
    m_FrameCaptures.Deliver(true);
    // The registration holds a pointer to m_FrameCaptures, which must not outlive this object.
    SetPendingScreenCapturesDelivery(nullptr, nullptr);
    m_CommandState = {};
    m_ClearResources.Release();
    m_TextureBindings.ReleaseSamplers();
    RemoveAllTextureIDs();
    ReleaseSurfaceTextures(&m_BackBufferColor);
    ReleaseSurfaceTextures(&m_BackBufferDepth);
    m_ConstantBuffers.SetScratchBuffer(nullptr);
    m_SharedScratchBuffer.reset();
    m_VertexDeclarations.reset();
    // Comes after the commit that waited for the GPU and after the shared scratch buffer is gone,
    // so chunks that its destruction retires are there to be swept.
    SweepRetiredScratchChunks(true);
}

void GfxDeviceMetal::SetBackBufferSize(int width, int height)
{
    // Compared before the loop below overwrites the recorded size. An unchanged size keeps the
    // existing depth textures, which matters because PresentFrameImpl calls this every frame.
    const bool resized = width != m_BackBufferDepth.width || height != m_BackBufferDepth.height;
    // The casts give both pointers one type, which the braced list needs for its element type to
    // be deduced.
    for (RenderSurfaceMetal* surface : {static_cast<RenderSurfaceMetal*>(&m_BackBufferColor),
                                        static_cast<RenderSurfaceMetal*>(&m_BackBufferDepth)})
    {
        surface->width = width;
        surface->height = height;
    }
    // The back buffer's depth and stencil follow the drawable's size.
    if ((resized || m_BackBufferDepth.texture == nullptr) && width > 0 && height > 0)
    {
        ReleaseSurfaceTextures(&m_BackBufferDepth);
        CreateDepthSurfaceTextures(*m_Device, m_BackBufferDepth, 2);
    }
}

// Forgets what the encoder was last given, so later comparisons with this record find no match.
// Bindings are cleared for stages 1 and 2, vertex and fragment; stage 0, compute, is left as it
// is. The stencil reference becomes -1, which no 8-bit stencil value equals.
void GfxDeviceMetal::InvalidateState()
{
    m_RasterDirty = true;
    m_DepthStencilDirty = true;
    for (int stage = 1; stage <= 2; ++stage)
        for (BoundBuffer& bound : m_BoundBuffers[stage])
            bound = {};
    m_ConstantBuffers.MarkRebind();
    m_StencilRef = -1;
    m_LastRenderPipeline = nullptr;
}

void GfxDeviceMetal::BeginFrame()
{
    SetInsideFrame(true);
    MarkStateDirty();
}

void GfxDeviceMetal::EndFrame()
{
    SetInsideFrame(false);
    MarkStateDirty();
}

// Returns the device itself, not the open command buffer; m_Device keeps ownership.
void* GfxDeviceMetal::GetNativeCommandObject()
{
    return m_Device.get();
}

// Does nothing while a command buffer is open, so it can be called repeatedly without losing
// recorded work.
void GfxDeviceMetal::EnsureCommandBuffer()
{
    if (m_CommandState.commandBuffer == nullptr && m_CommandState.queue != nullptr)
        m_CommandState.commandBuffer = m_CommandState.queue->commandBuffer();
}

void GfxDeviceMetal::BindBackBuffer()
{
    RenderTargetSetup backBuffer = {};
    backBuffer.color[0] = &m_BackBufferColor;
    backBuffer.depth = &m_BackBufferDepth;
    backBuffer.colorCount = 1;
    backBuffer.cubemapFace = -1;
    SetRenderTargetsImpl(backBuffer);
}

// Submits the open command buffer and leaves none open; a caller that goes on recording needs
// EnsureCommandBuffer. With none open it returns at once, without waiting for work committed
// earlier and without telling the constant buffers.
void GfxDeviceMetal::CommitCommandBuffer(MetalCommitWait wait)
{
    if (m_CommandState.commandBuffer == nullptr)
        return;
    // Metal requires every encoder to have ended before its command buffer is committed.
    EndRenderEncoder();
    EndComputeEncoder();
    // The local reference keeps the buffer alive for the waits below after the member has let go
    // of it.
    std::shared_ptr<MTLCommandBuffer> committed = std::move(m_CommandState.commandBuffer);
    m_CommandState.commandBuffer = nullptr;
    committed->commit();
    if (wait == kMetalCommitUntilScheduled)
        committed->waitUntilScheduled();
    else if (wait == kMetalCommitUntilCompleted)
        committed->waitUntilCompleted();
    m_ConstantBuffers.OnCommit();
}

void GfxDeviceMetal::FlushCommands()
{
    EndRenderPassAndResetTargets(true);
    CommitCommandBuffer();
}

// Blocks until the GPU has completed the open command buffer, then starts a new one so that
// recording can continue.
void GfxDeviceMetal::FinishCommands()
{
    EndRenderPassAndResetTargets(true);
    CommitCommandBuffer(kMetalCommitUntilCompleted);
    EnsureCommandBuffer();
}

void GfxDeviceMetal::PresentFrameImpl()
{
    MetalPlatformService& platform = ServiceRegistry::Get<MetalPlatformService>();
    // The frame's passes end first: the present callback and the display's end
    // of frame see the finished frame; the drawable is presented with the
    // command buffer.
    EndRenderPassAndResetTargets(false);
    platform.PresentCallback(GetFrameStats());
    platform.EndFrameRendering();
    // Blocks while the allowed number of frames is still on the GPU. Each acquire is paired with
    // one release: from the completion handler when there is a command buffer, or directly below
    // when there is none.
    m_FrameSemaphore.Acquire();
    if (m_CommandState.commandBuffer != nullptr)
    {
        // Copied by value, because the current number has moved on by the time the handler runs.
        // Metal accepts completion handlers only before the commit, so this precedes
        // CommitCommandBuffer.
        const uint32_t frame = GetMetalCurrentFrameNumber();
        MetalFrameSemaphore* semaphore = &m_FrameSemaphore;
        // Runs on the queue's completion thread: it touches only the frame number and the semaphore.
        m_CommandState.commandBuffer->addCompletedHandler([frame, semaphore](MTLCommandBuffer&) {
            SetMetalCompletedFrameNumber(frame);
            semaphore->Release();
        });
        EndComputeEncoder();
        if (m_Drawable != nullptr && IsScreenshotRequested())
            m_FrameCaptures.Queue(m_CommandState.commandBuffer, *m_Drawable);
    }
    else
        m_FrameSemaphore.Release();
    CommitCommandBuffer();
    if (m_Drawable != nullptr)
        platform.PresentDrawable(*m_Drawable);
    m_FrameCaptures.Deliver(false);

    platform.StartFrameRendering();

    // Advanced only after the commit, so the finished frame's work keeps the old number and what
    // is recorded from here on belongs to the new one.
    AdvanceMetalCurrentFrameNumber();
    EnsureCommandBuffer();
    // Starts from the present size, so the back buffer keeps it if the platform writes nothing.
    int width = m_BackBufferColor.width, height = m_BackBufferColor.height;
    platform.MainSurfaceSize(width, height);
    SetBackBufferSize(width, height);
    m_BackBufferColor.loadAction = m_BackBufferDepth.loadAction = 1;
    // The next frame's first pass on the back buffer takes the next drawable.
    m_BackBufferColor.displaySurface = 1;
    BindBackBuffer();
    m_ConstantBuffers.FrameStart();
    m_SharedScratchBuffer->FrameStep();
    SweepRetiredScratchChunks(false);
}

// Returns the index of the selected format set, building the set only when the caches hold none (a
// negative index). Whatever changes the targets must therefore reset that index, or the old set is
// returned.
int GfxDeviceMetal::SelectTargetFormatSet()
{
    if (m_Caches.GetCurrentTargetFormatSet() >= 0)
        return m_Caches.GetCurrentTargetFormatSet();
    TargetFormatSet set = {};
    set.colorCount = static_cast<uint8_t>(m_ActiveTargets.colorCount);
    set.sampleCount = 1;
    for (int i = 0; i < m_ActiveTargets.colorCount && i < 8; ++i)
    {
        const RenderSurfaceMetal* color = m_ActiveTargets.color[i] != nullptr ? AsMetal(m_ActiveTargets.color[i]) : nullptr;
        // The back buffer before its pass has taken the drawable renders in the drawable's format.
        const MTLTexture* texture = color != nullptr && color->displaySurface ? m_Drawable.get()
                                    : color != nullptr                       ? color->texture
                                                                             : nullptr;
        // Until the drawable is taken there is no texture to ask, so its format is stated here and
        // the sample count is left unchanged.
        if (color != nullptr && color->displaySurface && texture == nullptr)
            set.colorFormats[i] = MTLPixelFormatBGRA8Unorm;
        if (texture == nullptr)
            continue;
        // A surface flagged single-sample that has a secondary texture counts as 1 sample even if
        // its main texture has 4; without the flag the set would get 4. The last colour target
        // with a texture decides the count for the whole set.
        const bool single = (color->resolveState & kMetalResolveSingleSample) != 0 && color->secondaryTexture != nullptr;
        set.colorFormats[i] = texture->pixelFormat();
        set.sampleCount = static_cast<uint8_t>(single ? 1 : texture->sampleCount());
    }
    if (const RenderSurfaceMetalDepth* depth = AsMetalDepth(m_ActiveTargets.depth))
    {
        if (depth->texture != nullptr)
        {
            set.depthFormat = depth->texture->pixelFormat();
            // Depth decides the sample count only in a pass without colour: a 4-sample depth
            // target alone gives 4, but beside a colour target the count found above stands.
            if (set.colorCount == 0)
                set.sampleCount = static_cast<uint8_t>(depth->texture->sampleCount());
        }
        // Stencil lives in a texture of its own, so its format is set apart from depth's and stays
        // zero when there is none.
        if (depth->secondaryTexture != nullptr)
            set.stencilFormat = depth->secondaryTexture->pixelFormat();
    }
    return m_Caches.SelectTargetFormatSet(set);
}

