/*
 * Creates, drives and tears down the OpenGL device, reaching the window system only through
 * GLESPlatformService. Init makes the master context, loads the entry points, registers the
 * context and sizes the back buffer, in that order, since each step needs the one before.
 * ContextMapGLES keeps a vertex array and a framebuffer object for each context handle, and
 * SetActiveContext switches between them and drops the cached state. Frames run from BeginFrame to
 * EndFrame, while the buffer methods forward to BufferGLES and keep the upload statistics. The
 * destructor releases GL objects while the main context is current and only then lets the contexts
 * and surfaces go.
 */
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"

#include <cinttypes>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/DisplaySurfacesGLES.h"
#include "Runtime/GfxDevice/opengles/DrawStateKeyGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GLESTranslation.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/TransformFeedbackSkinningGLES.h"
#include "Runtime/GfxDevice/opengles/GLESPlatformService.h"
#include "Runtime/Misc/NativePluginCallbacks.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/CommandLine.h"

namespace
{
// Both pointers are set by Init and refer to the device or to a member of it. The destructor
// clears them only while they still refer to the device being destroyed, so it does not wipe those
// of another one.
DeviceStateGLES* gDeviceStateGLES = nullptr;
GfxDeviceGLES* gGfxDeviceGLES = nullptr;
int gGLESLevel = kGfxLevelUninitialized;

// SetActiveContext's value for the context current on the thread.
constexpr uint64_t kCurrentContextKey = 1;

// Shared dynamic buffers start at 1 MB of vertices and 64 KB of indices.
constexpr uint32_t kSharedDynamicVertexBufferSize = 1024 * 1024;
constexpr uint32_t kSharedDynamicIndexBufferSize = 64 * 1024;

// Gives the native context as an integer key, with kGLESNoContext standing for no current context.
uint64_t CurrentNativeContext()
{
    void* context = GetGLESPlatform().CurrentContext();
    return context ? uint64_t(reinterpret_cast<uintptr_t>(context)) : kGLESNoContext;
}

// Indexed by context level, in the same order as kClampedLevelNames. The leading space is part of
// each name.
const char* const kLevelNames[13] = {" <OpenGL>",       " <OpenGL ES 2.0>", " <OpenGL ES 3.0>", " <OpenGL ES 3.1>",
                                     " <OpenGL ES 3.1 AEP>", " <OpenGL 3.2>", " <OpenGL 3.3>",     " <OpenGL 4.0>",
                                     " <OpenGL 4.1>",   " <OpenGL 4.2>",    " <OpenGL 4.3>",    " <OpenGL 4.4>",
                                     " <OpenGL 4.5>"};
const char* const kClampedLevelNames[13] = {
    " <OpenGL>",
    " <OpenGL ES 2.0 (no extensions)>",
    " <OpenGL ES 3.0 (no extensions)>",
    " <OpenGL ES 3.1 (no extensions)>",
    " <OpenGL ES 3.1 AEP (no extensions)>",
    " <OpenGL 3.2 (no extensions)>",
    " <OpenGL 3.3 (no extensions)>",
    " <OpenGL 4.0 (no extensions)>",
    " <OpenGL 4.1 (no extensions)>",
    " <OpenGL 4.2 (no extensions)>",
    " <OpenGL 4.3 (no extensions)>",
    " <OpenGL 4.4 (no extensions)>",
    " <OpenGL 4.5 (no extensions)>"};

// A level that belongs to none of the three families leaves the renderer as it was.
GfxDeviceRenderer RendererForLevel(int level, GfxDeviceRenderer current)
{
    if (level == kGfxLevelES2)
        return kGfxRendererOpenGLES20;
    if (IsGfxLevelES3(level))
        return kGfxRendererOpenGLES3x;
    if (IsGfxLevelDesktop(level))
        return kGfxRendererOpenGLCore;
    return current;
}

// The entry points no GL context of any level lacks; without them nothing can run.
bool HasCoreEntryPoints(const GLESEntryPoints& gl)
{
    return gl.glGetError && gl.glGetString && gl.glGetIntegerv && gl.glEnable && gl.glDisable && gl.glClear &&
           gl.glClearColor && gl.glViewport && gl.glBindFramebuffer && gl.glUseProgram && gl.glFlush && gl.glFinish;
}
} // namespace

const char* GetContextLevelName(int level, bool clamped)
{
    // An unknown level uses entry 0, the bare OpenGL name, in either table.
    if (level < 0 || level > 12)
        level = 0;
    return clamped ? kClampedLevelNames[level] : kLevelNames[level];
}

DeviceStateGLES* GetDeviceStateGLES()
{
    return gDeviceStateGLES;
}

GfxDeviceGLES* GetGfxDeviceGLES()
{
    return gGfxDeviceGLES;
}

// Contexts -------------------------------------------------------------------

ContextMapGLES::~ContextMapGLES()
{
    for (auto& entry : m_Contexts)
    {
        ContextGLES* context = entry.second;
        // Vertex arrays are not shared between contexts, so a name may be deleted only while its
        // own context is current. Deleting the others here could hit an unrelated array with the
        // same number in the current context.
        if (context->vertexArray && m_Api.gl.glDeleteVertexArrays && entry.first == m_CurrentKey)
            m_Api.gl.glDeleteVertexArrays(1, &context->vertexArray);
        FENRA_DELETE(context->framebuffer, kMemGfxDevice);
        FENRA_DELETE(context, kMemGfxDevice);
    }
}

// Selects the record for a handle, making it on first use, and finishes each path with ResetState
// on that record's vertex array. The special key 1 stands for whatever context is current on the
// thread.
void ContextMapGLES::MakeCurrent(uint64_t handle)
{
    uint64_t key = handle;
    if (handle == kCurrentContextKey)
    {
        m_Api.SetContext(CurrentNativeContext());
        // Once a record exists, key 1 means the master, whichever native context is current. On
        // the very first call the map is empty, so execution goes on below and stores the new
        // record under key 1 itself; Init relies on this to create the master record.
        if (!m_Contexts.empty())
        {
            m_CurrentKey = m_MasterKey;
            m_Current = m_Master;
            m_Api.ResetState(m_Current->vertexArray);
            return;
        }
    }
    else
    {
        m_Api.SetContext(handle);
        // Selecting the same handle again skips the lookup but still resets the state, since GL
        // calls made elsewhere may have changed it.
        if (handle == m_CurrentKey && m_Current)
        {
            m_Api.ResetState(m_Current->vertexArray);
            return;
        }
    }
    auto found = m_Contexts.find(key);
    if (found != m_Contexts.end())
    {
        m_CurrentKey = key;
        m_Current = found->second;
    }
    else
    {
        ContextGLES* context = FENRA_NEW(ContextGLES, kMemGfxDevice)();
        context->handle = key;
        context->api = &m_Api;
        context->framebuffer = FENRA_NEW(FramebufferGLES, kMemGfxDevice)(m_Device, m_Api);
        // Vertex arrays belong to the context that is current when they are generated, so the
        // context for this handle has to be current already.
        if (GetGraphicsCaps().gles.hasVertexArrayObjects && m_Api.gl.glGenVertexArrays)
            m_Api.gl.glGenVertexArrays(1, &context->vertexArray);
        // Has to be read before the insertion below; afterwards the map is never empty and no
        // record would become the master.
        const bool first = m_Contexts.empty();
        m_Contexts[key] = context;
        m_CurrentKey = key;
        m_Current = context;
        if (first)
        {
            m_MasterKey = key;
            m_Master = context;
        }
    }
    m_Api.ResetState(m_Current->vertexArray);
}

// Returns 0 when the context has no vertex array objects. The context passed in has to be the
// current one, because glIsVertexArray answers only for that.
uint32_t ContextMapGLES::GetVertexArray(ContextGLES& context)
{
    if (!GetGraphicsCaps().gles.hasVertexArrayObjects || !m_Api.gl.glIsVertexArray)
        return 0;
    // If the current context does not know the stored name, a new one is generated and written
    // back into the record, so later calls find it.
    if (!m_Api.gl.glIsVertexArray(context.vertexArray))
        m_Api.gl.glGenVertexArrays(1, &context.vertexArray);
    return context.vertexArray;
}

// The install function has to leave a service in the registry, because Get follows without another
// check.
GLESPlatformService& GetGLESPlatform()
{
    if (!ServiceRegistry::IsInstalled<GLESPlatformService>()) [[unlikely]]
        InstallGLESPlatformService();
    return ServiceRegistry::Get<GLESPlatformService>();
}

// Creation -------------------------------------------------------------------

int GetRequestedGLESLevel(GfxDeviceRenderer renderer, int renderingAPI)
{
    switch (renderer)
    {
    case kGfxRendererOpenGLES20: return kGfxLevelES2;
    case kGfxRendererOpenGLES3x:
        // Rendering APIs 2 to 5 map to the level one below their number: API 3 gives level 2,
        // which kLevelNames calls OpenGL ES 3.0. Another value, such as 0, asks for the highest ES
        // level.
        return renderingAPI >= 2 && renderingAPI <= 5 ? renderingAPI - 1 : kGfxLevelES31AEP;
    case kGfxRendererOpenGLCore: return kGfxLevelCore45;
    default: return kGfxLevelUninitialized;
    }
}

// The factory for all three renderers. It returns null when Init fails, so the caller gets either
// a working device or none.
GfxDevice* CreateGfxDeviceGLES(GfxDeviceRenderer renderer)
{
    const int level = GetRequestedGLESLevel(renderer, GetGLESPlatform().SelectedRenderingAPI());
    GfxDeviceGLES* device = FENRA_NEW_ALIGNED(GfxDeviceGLES, kMemGfxDevice, 16)();
    if (!device->Init(level))
    {
        // The destructor also has to cope with a half-initialised device: m_Initialized is still
        // false here, and the steps that release GL resources are skipped.
        FENRA_DELETE(device, kMemGfxDevice);
        return nullptr;
    }
    return device;
}

void RegisterGfxDeviceGLES()
{
    // One function serves the three renderers, as the renderer passed to it selects the level.
    for (GfxDeviceRenderer renderer : {kGfxRendererOpenGLES20, kGfxRendererOpenGLES3x, kGfxRendererOpenGLCore})
        RegisterRealGfxDeviceFactory(renderer, &CreateGfxDeviceGLES);
    RegisterGlslGpuProgramFactory();
}

GfxDeviceGLES::GfxDeviceGLES() : GfxThreadableDevice(kMemGfxDevice)
{
}

// Returns false if the context or the core entry points are missing. The caller then has to delete
// the device, which also undoes the global pointers when they were already set.
bool GfxDeviceGLES::Init(int level)
{
    gGLESLevel = level;
    // Comes first because GL functions need a current context. The platform is told only ES 2 or
    // ES 3, so all other levels, the desktop ones included, ask for ES 3.
    if (!GetGLESPlatform().CreateMasterContext(level == kGfxLevelES2 ? kGLESPlatformAPIOpenGLES2
                                                                        : kGLESPlatformAPIOpenGLES3))
    {
        ErrorString("OPENGL LOG: GfxDeviceGLES::Init - no OpenGL ES context could be created");
        return false;
    }
    gDeviceStateGLES = &m_DeviceState;
    gGfxDeviceGLES = this;
    SetRenderer(RendererForLevel(level, GetRenderer()));
    m_ContextMap = FENRA_NEW(ContextMapGLES, kMemGfxDevice)(*this, m_Api);

    m_Api.Init(level);
    // The entry points can be judged only after m_Api.Init has loaded them, and the first real GL
    // work starts below.
    if (!HasCoreEntryPoints(m_Api.gl))
    {
        ErrorString("OPENGL LOG: GfxDeviceGLES::Init - the OpenGL ES library lacks its core entry points");
        return false;
    }
    InitDefaultStates();
    gGLESLevel = level;
    SetRenderer(RendererForLevel(level, GetRenderer()));
    m_DeviceState.api = &m_Api;

    // The argument is the special key 1 dressed up as a pointer, not an address. It creates the
    // master record, so the context map and the loaded entry points have to exist by now.
    SetActiveContext(reinterpret_cast<void*>(uintptr_t(kCurrentContextKey)));

    const GraphicsCaps& caps = GetGraphicsCaps();
    static const char kCreateMessage[] = "OPENGL LOG: GfxDeviceGLES::Init - CreateMasterGraphicsContext\n";
    // Asks for the extension as well as the function pointer, since a driver may export an entry
    // point it does not support. The length -1 tells GL that the message ends at its null
    // character.
    if (m_Api.gl.glDebugMessageInsert && m_Api.QueryExtension("GL_KHR_debug"))
        m_Api.gl.glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_MARKER, 0,
                                      GL_DEBUG_SEVERITY_NOTIFICATION, -1, kCreateMessage);
    ConsolePrintf("OPENGL LOG: Creating OpenGL%s%d.%d graphics device ; Context level %s ; Context handle %" PRIu64
                  "\n",
                  IsGfxLevelES(level) ? " ES " : " ", caps.gles.glMajorVersion, caps.gles.glMinorVersion,
                  GetContextLevelName(level, caps.gles.forceClamped), m_Api.GetContextHandle());

    // The back buffer is framebuffer 0 of the main surface.
    int width = 0, height = 0;
    // The sizes start at 0 because the default MainSurfaceSize leaves its arguments untouched.
    GetGLESPlatform().MainSurfaceSize(width, height);
    FramebufferGLES& framebuffer = GetContextState();
    for (RenderSurfaceGLES* surface : {framebuffer.GetBackBufferColor(), framebuffer.GetBackBufferDepth()})
    {
        surface->width = width;
        surface->height = height;
    }
    // Applying the setup again after the sizes are known lets the viewport read on the next line
    // reflect the real surface.
    framebuffer.SetRenderTargets(framebuffer.GetAppliedSetup());
    m_Viewport = framebuffer.GetViewport();

    ResetStateCache();
    InvalidateState();
    m_InvertCulling = false;
    SetInvertCullingFlag(false);
    MarkStateDirty();
    GetStereoSupport().Init(*this, *this);
    CreateDefaultVertexBuffers();
    // Recording draw states happens only when the command line names a path for it.
    if (const char* path = FindCommandLineArgumentValue("record-draw-states"))
        m_DrawStateRecorder = FENRA_NEW(DrawStateRecorderGLES, kMemGfxDevice)(path);
    // From here on the destructor releases GL resources and notifies plug-ins. The plug-in event
    // comes last, so that plug-ins meet a device that is completely set up.
    m_Initialized = true;
    InstallDisplayPresentGLES();
    InvokePluginDeviceEvent(this, GetRenderer(), kGfxDeviceEventInitialize);
    return true;
}

// Works for a device whose Init failed as well: the steps that need GL objects run only when
// m_Initialized is set.
GfxDeviceGLES::~GfxDeviceGLES()
{
    if (m_Initialized)
    {
        // Deleting GL objects acts on the current context, so the main one is made current before
        // anything is released. Plug-ins get their shutdown event while the device's resources
        // still exist.
        MakeMainContextCurrent();
        InvokePluginDeviceEvent(this, GetRenderer(), kGfxDeviceEventShutdown);
    }
    EndGeometryJobFrame();
    if (m_Initialized)
        ReleaseSkinningResources(m_Api);
    ReleaseDynamicVBO();
    if (m_Initialized)
    {
        ReleaseDeviceResources();
        DestroyBlitters();
        ReleaseConstantBuffers();
        ReleaseComputeResources();
        m_VertexDeclarations.ClearAll();
        BufferManagerGLES::Destroy();
        DeleteCachedSamplers();
        ReleaseDisplayPresentGLES();
    }
    // These surfaces belong to the framebuffer objects that the context map deletes below, so the
    // device has to let go of them first.
    SetBackBufferSurfaces(nullptr, nullptr);
    // The platform's surfaces go with the contexts below, no longer through this device.
    if (gGfxDeviceGLES == this)
        gGfxDeviceGLES = nullptr;
    // The map's destructor still calls GL to delete a vertex array, so it has to run before the
    // platform releases the surfaces.
    FENRA_DELETE(m_ContextMap, kMemGfxDevice);
    GetGLESPlatform().ReleaseSurfaces();
    if (gDeviceStateGLES == &m_DeviceState)
        gDeviceStateGLES = nullptr;
    FENRA_DELETE(m_DrawStateRecorder, kMemGfxDevice);
}

bool GfxDeviceGLES::MakeMainContextCurrent()
{
    return GetGLESPlatform().MakeMainContextCurrent();
}

// Contexts and state ----------------------------------------------------------

void GfxDeviceGLES::SetActiveContext(void* context)
{
    m_ContextMap->MakeCurrent(uint64_t(reinterpret_cast<uintptr_t>(context)));
    // The cached values describe the context that was current before and would wrongly suppress
    // state changes in the new one.
    ResetStateCache();
    RegeneratePendingMips();
    FramebufferGLES& framebuffer = GetContextState();
    framebuffer.ResetForContext();
    // Each context record has its own framebuffer object with its own back buffer surfaces, so the
    // device has to be pointed at the new pair after a switch.
    SetBackBufferSurfaces(framebuffer.GetBackBufferColor(), framebuffer.GetBackBufferDepth());
}

// Forgets what is known about the GL state, so that later work sets it afresh. It tolerates a
// device without loaded entry points or without a current context record.
void GfxDeviceGLES::InvalidateState()
{
    GfxThreadableDevice::InvalidateState();
    ResetStateCache();
    if (m_Api.gl.glFrontFace)
        ApplyFrontFace();
    // The framebuffer binding is tracked outside the state cache and has to be marked separately.
    if (ContextGLES* context = m_ContextMap ? m_ContextMap->GetCurrent() : nullptr)
        context->framebuffer->MarkForReapply();
}

void GfxDeviceGLES::DeleteCachedSamplers()
{
    if (!GetGraphicsCaps().gles.hasSamplerObjects)
        return;
    // Each slot is zeroed after the deletion, so the cache keeps no dead names and a second call
    // finds nothing to delete.
    for (uint32_t& sampler : m_DeviceState.samplerCache)
    {
        if (sampler != 0)
            m_Api.DeleteSampler(sampler);
        sampler = 0;
    }
}

void GfxDeviceGLES::BeforePluginEvent()
{
    // Render target changes may still be pending; they are applied now so that the plug-in draws
    // into the target the engine has selected.
    GetContextState().ApplyPending();
    m_Api.CheckError("OPENGL NATIVE PLUG-IN ERROR", __FILE__, __LINE__);
}

void GfxDeviceGLES::AfterPluginEvent()
{
    m_Api.CheckError("OPENGL NATIVE PLUG-IN ERROR", __FILE__, __LINE__);
    // A plug-in may change GL state behind the device's back, so nothing cached before the event
    // can be relied on.
    InvalidateState();
}

int GfxDeviceGLES::GetContextLevel() const
{
    return GetGraphicsCaps().gles.glesLevel;
}

void GfxDeviceGLES::InvokeOptionalGLCall(uint32_t /*argument*/)
{
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    // Advanced blend equations without the coherent extension need a barrier between overlapping
    // draws. With coherent blending the GL orders them itself, and without advanced blending there
    // is nothing to order.
    if (gles.hasAdvancedBlend && !gles.hasAdvancedBlendCoherent && m_Api.gl.glBlendBarrier)
        m_Api.gl.glBlendBarrier();
}

// Frames -----------------------------------------------------------------------

int GfxDeviceGLES::CanBeginFrame()
{
    return 1;
}

void GfxDeviceGLES::BeginFrame()
{
    SetInsideFrame(true);
    MarkStateDirty();
    FramebufferGLES& framebuffer = GetContextState();
    // The last frame's colour and depth are not loaded, so a frame has to clear or cover what it
    // shows. The actions are set before SetRenderTargets, which applies the default setup with
    // them.
    framebuffer.GetBackBufferColor()->loadAction = kGfxLoadActionDontCare;
    framebuffer.GetBackBufferDepth()->loadAction = kGfxLoadActionDontCare;
    framebuffer.SetRenderTargets(framebuffer.GetDefaultSetup());
}

void GfxDeviceGLES::EndFrame()
{
    // Name 0 at the draw binding is the back buffer. If the frame ends with another framebuffer
    // bound, its attachments are left alone.
    if (m_Api.framebufferBinding[0].name == 0)
    {
        // The back buffer's depth and stencil need not reach memory; its colour does.
        const bool noColor[kMaxColorRenderTargets] = {};
        GetContextState().InvalidateAttachments(noColor, true);
    }
    // No lookup runs here: the device is called on its own thread only.
    m_VertexDeclarations.MergePending();
    BufferManagerGLES::Get().AdvanceFrame();
    SetInsideFrame(false);
    MarkStateDirty();
}

void GfxDeviceGLES::PresentFrameImpl()
{
    GetGLESPlatform().PresentFrame();
}

bool GfxDeviceGLES::IsValidState()
{
    return true;
}

// IsValidState reports true in all cases, so this only drops the cached state and reports success.
bool GfxDeviceGLES::HandleInvalidState()
{
    InvalidateState();
    return true;
}

void GfxDeviceGLES::FlushCommands()
{
    m_Api.Submit(0);
}

void GfxDeviceGLES::FinishCommands()
{
    m_Api.Submit(1);
}

// A GL context can be current on one thread at a time, so the thread that had it must have called
// ReleaseThreadOwnership before this one takes it.
void GfxDeviceGLES::AcquireThreadOwnership()
{
    MakeMainContextCurrent();
}

void GfxDeviceGLES::ReleaseThreadOwnership()
{
    // The recorded commands are submitted while the context is still current; once it is cleared,
    // this thread can no longer issue GL calls for it.
    if (IsValidState())
        m_Api.Submit(0);
    GetGLESPlatform().ClearCurrentContext();
}

bool GfxDeviceGLES::SetActiveDisplay(int /*displayIndex*/)
{
    // This device does not switch displays through this call, and false tells the caller so.
    return false;
}

void GfxDeviceGLES::OnDeviceCreated(bool /*onRenderThread*/)
{
}

// Clears, viewport and scissor -------------------------------------------------

void GfxDeviceGLES::Clear(uint32_t flags, const float color[4], float depth, uint32_t stencil)
{
    GetContextState().Clear(flags, color, depth, stencil);
}

RectInt GfxDeviceGLES::GetViewport() const
{
    // Returns the device's own record and does not ask GL, which could stall.
    return m_Viewport;
}

bool GfxDeviceGLES::IsScissorEnabled() const
{
    return m_ScissorEnabled;
}

RectInt GfxDeviceGLES::GetScissorRect() const
{
    return m_Scissor;
}

// Programs wait for the GLSL programs; buffers and surfaces -----------------------------

// Buffers ----------------------------------------------------------------------------

namespace
{
// The target is a set of bits, so a 256-byte upload to a buffer with both the vertex and the index
// bit adds 256 bytes to both totals. Buffers with neither bit are not counted.
void CountBufferUpload(GfxDeviceStats& stats, uint32_t target, size_t bytes)
{
    if (target & kGfxBufferTargetVertex)
    {
        ++stats.vertexBufferUploads;
        stats.vertexBufferUploadBytes += int64_t(bytes);
    }
    if (target & kGfxBufferTargetIndex)
    {
        ++stats.indexBufferUploads;
        stats.indexBufferUploadBytes += int64_t(bytes);
    }
}
} // namespace

// Counts an upload only when initial data is given, as an empty buffer transfers nothing.
GfxBuffer* GfxDeviceGLES::CreateBuffer(const GfxBufferDesc& desc, const void* initialData, uint32_t)
{
    BufferGLES* buffer = FENRA_NEW(BufferGLES, kMemGfxDevice)(desc, initialData);
    if (initialData)
        CountBufferUpload(GetFrameStats(), desc.target, desc.size);
    // Only buffers with compute state can be found by their id, and a later buffer with the same
    // id replaces the entry.
    if (buffer->GetComputeState())
        m_ComputeBuffers[desc.id] = buffer;
    RegisterBuffer(buffer);
    return buffer;
}

void GfxDeviceGLES::UpdateBuffer(GfxBuffer* buffer, const void* data, uint32_t)
{
    if (!buffer)
        return;
    static_cast<BufferGLES*>(buffer)->Update(data);
    // An update counts with the full size of the buffer; partial writes go through
    // BeginBufferWrite and EndBufferWrite.
    CountBufferUpload(GetFrameStats(), buffer->GetDesc().target, buffer->GetDesc().size);
}

// Gives null for a null buffer, so callers have to check before writing. A write is closed with
// EndBufferWrite, where the statistics are kept.
void* GfxDeviceGLES::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    return buffer ? static_cast<BufferGLES*>(buffer)->BeginWrite(offset, size) : nullptr;
}

void GfxDeviceGLES::EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten)
{
    if (!buffer)
        return;
    static_cast<BufferGLES*>(buffer)->EndWrite(bytesWritten);
    // Counts the bytes the caller reports as written, not the size asked for in BeginBufferWrite.
    CountBufferUpload(GetFrameStats(), buffer->GetDesc().target, bytesWritten);
}

// Removes the buffer from the places that refer to it before its memory is freed. A null buffer is
// ignored.
void GfxDeviceGLES::DeleteBuffer(GfxBuffer* buffer)
{
    if (!buffer)
        return;
    BufferGLES* gles = static_cast<BufferGLES*>(buffer);
    UnregisterBuffer(buffer);
    const int id = buffer->GetDesc().id;
    if (id != 0)
    {
        auto found = m_ComputeBuffers.find(id);
        // The pointer is compared too, because another buffer may have taken over the entry for
        // this id, and that one has to stay.
        if (found != m_ComputeBuffers.end() && found->second == gles)
            m_ComputeBuffers.erase(found);
        // The id is given back only after its map entry is gone, so a new buffer that receives it
        // does not meet the old one. Id 0 is never given back.
        FreeBufferID(id);
    }
    ForgetComputeBuffer(*gles);
    FENRA_DELETE(gles, kMemGfxDevice);
}

VertexDeclaration* GfxDeviceGLES::GetVertexDeclaration(const VertexChannelsLayout& layout)
{
    return m_VertexDeclarations.GetVertexDeclaration(layout);
}

void GfxDeviceGLES::RenderSurfaceChangedTexture(RenderSurfaceBase* surface, TextureID previousTexture)
{
    if (surface)
        AliasRenderSurfaceStorageGLES(*static_cast<RenderSurfaceGLES*>(surface), previousTexture);
}
DynamicVBO* GfxDeviceGLES::CreateDynamicVBO()
{
    // Shared mode starts with one buffer of 1,048,576 bytes for vertices and one of 65,536 bytes
    // for indices. In the other mode each chunk has its own buffer, so both starting sizes are 0.
    if (GetGraphicsCaps().gles.useSharedDynamicBuffers)
        return FENRA_NEW(GenericDynamicVBO, GetMemLabel())(*this, kDynamicVBOSharedBuffers,
                                                           kSharedDynamicVertexBufferSize, kSharedDynamicIndexBufferSize);
    return FENRA_NEW(GenericDynamicVBO, GetMemLabel())(*this, kDynamicVBOBufferPerChunk, 0, 0);
}
