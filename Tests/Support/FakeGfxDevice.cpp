/*
 * Implements a graphics device that draws nothing: state setters store their values, the matching
 * getters return them, and the remaining operations count the call and give a fixed or
 * configurable answer. Count tallies an operation by name, while Record also appends a step to the
 * ordered list, which is how a test checks the sequence of a frame. Some overrides log first and
 * then hand over to GfxThreadableDevice, so the base's own bookkeeping still happens. The
 * constructor installs the device globally, and the destructor must release what depends on it
 * before uninstalling it.
 */
#include "Tests/Support/FakeGfxDevice.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"

namespace
{
// The one state object every description maps to.
char s_StateToken;

// The address serves as a non-null handle only and must not be dereferenced, as no state object
// lies behind it. The four state kinds share it, so equal pointers say nothing about equal
// descriptions.
template<typename State>
const State* StateToken()
{
    return reinterpret_cast<const State*>(&s_StateToken);
}
}

FakeGfxDevice::FakeGfxDevice() : GfxThreadableDevice(kMemGfxDevice)
{
    // The back-buffer surfaces are set up before the device is installed, so code reaching it
    // through the global finds them in place.
    RenderSurfaceBase* color = AllocRenderSurface(true);
    RenderSurfaceBase* depth = AllocRenderSurface(false);
    color->isBackBuffer = 1;
    depth->isBackBuffer = 1;
    SetBackBufferSurfaces(color, depth);
    SetGfxDevice(this);
    SetRealGfxDevice(this);
}

FakeGfxDevice::~FakeGfxDevice()
{
    // The dynamic vertex buffer, immediate geometry and default vertex
    // buffers are deleted through this device.
    ReleaseDynamicVBO();
    ReleaseDeviceResources();
    // Uninstalled only after the releases above, which still need the device.
    SetGfxDevice(nullptr);
    SetRealGfxDevice(nullptr);
    // The constructor allocated these two descriptors, so they are freed here, after the
    // resources.
    DeallocRenderSurface(GetBackBufferColorSurface());
    DeallocRenderSurface(GetBackBufferDepthSurface());
}

// Takes the exact text passed to Count, such as "PresentFrameImpl". An operation not called yet
// gives 0 and adds no entry; a misspelled name gives 0 as well.
int FakeGfxDevice::GetCallCount(const std::string& operation) const
{
    auto found = m_CallCounts.find(operation);
    return found != m_CallCounts.end() ? found->second : 0;
}

// Const so that the const getters can count too; a new name starts at 0, so its first call makes
// it 1.
void FakeGfxDevice::Count(const char* operation) const
{
    ++m_CallCounts[operation];
}

// The counter and the step use different words: BeginFrame is counted as "BeginFrame" but listed
// as "begin".
void FakeGfxDevice::Record(const char* operation, std::string step)
{
    Count(operation);
    calls.push_back(std::move(step));
}

void FakeGfxDevice::Clear(uint32_t flags, const float color[4], float depth, uint32_t stencil)
{
    Count("Clear");
    lastClearFlags = flags;
    // The four components are copied because the array belongs to the caller; the next Clear
    // overwrites them.
    for (int i = 0; i < 4; ++i)
        lastClearColor[i] = color[i];
    lastClearDepth = depth;
    lastClearStencil = stencil;
}

// The description is ignored and the result is non-null, so callers see a successful creation. The
// other three state creators work alike.
const DeviceBlendState* FakeGfxDevice::CreateBlendState(const GfxBlendState&)
{
    Count("CreateBlendState");
    return StateToken<DeviceBlendState>();
}

const DeviceDepthState* FakeGfxDevice::CreateDepthState(const GfxDepthState&)
{
    Count("CreateDepthState");
    return StateToken<DeviceDepthState>();
}

const DeviceStencilState* FakeGfxDevice::CreateStencilState(const GfxStencilState&)
{
    Count("CreateStencilState");
    return StateToken<DeviceStencilState>();
}

const DeviceRasterState* FakeGfxDevice::CreateRasterState(const GfxRasterState&)
{
    Count("CreateRasterState");
    return StateToken<DeviceRasterState>();
}

// These four keep nothing of the state they receive; a test can see only that they were called.
void FakeGfxDevice::SetBlendState(const DeviceBlendState*) { Count("SetBlendState"); }
void FakeGfxDevice::SetRasterState(const DeviceRasterState*) { Count("SetRasterState"); }
void FakeGfxDevice::SetDepthState(const DeviceDepthState*) { Count("SetDepthState"); }
void FakeGfxDevice::SetStencilState(const DeviceStencilState*, int) { Count("SetStencilState"); }

void FakeGfxDevice::SetSRGBWrite(bool enable)
{
    Count("SetSRGBWrite");
    sRGBWrite = enable;
}

bool FakeGfxDevice::GetSRGBWrite() const
{
    // Reading through a getter counts as a call, so a test that checks counts should read the
    // field instead.
    Count("GetSRGBWrite");
    return sRGBWrite;
}

void FakeGfxDevice::SetInvertCulling(bool invert)
{
    Count("SetInvertCulling");
    // The value lives in the base class, not in a field here; SetForceCullMode does the same.
    SetInvertCullingFlag(invert);
}

void FakeGfxDevice::SetForceCullMode(int cullMode)
{
    Count("SetForceCullMode");
    SetForceCullModeValue(cullMode);
}

void FakeGfxDevice::SetWireframe(bool enable)
{
    Count("SetWireframe");
    wireframe = enable;
}

bool FakeGfxDevice::GetWireframe() const
{
    Count("GetWireframe");
    return wireframe;
}

void FakeGfxDevice::SetFrontFaceFlip(bool flip)
{
    Count("SetFrontFaceFlip");
    frontFaceFlip = flip;
}

void FakeGfxDevice::SetViewport(const RectInt& rect)
{
    Count("SetViewport");
    viewport = rect;
}

RectInt FakeGfxDevice::GetViewport() const
{
    Count("GetViewport");
    return viewport;
}

void FakeGfxDevice::SetScissorRect(const RectInt& rect)
{
    Count("SetScissorRect");
    scissorRect = rect;
    // Setting a rectangle also switches the scissor on, so no separate enable exists.
    scissorEnabled = true;
}

void FakeGfxDevice::DisableScissor()
{
    Count("DisableScissor");
    // The rectangle is kept, so GetScissorRect still returns the last one while the scissor is
    // off.
    scissorEnabled = false;
}

bool FakeGfxDevice::IsScissorEnabled() const
{
    Count("IsScissorEnabled");
    return scissorEnabled;
}

RectInt FakeGfxDevice::GetScissorRect() const
{
    Count("GetScissorRect");
    return scissorRect;
}

void FakeGfxDevice::SetTextures(int, int, const GfxTextureBinding*) { Count("SetTextures"); }
void FakeGfxDevice::SetTextureParams(TextureID, const GfxTextureSamplingParams&) { Count("SetTextureParams"); }
void FakeGfxDevice::ApplyShaderPrograms(const ShaderPropertySheet*) { Count("ApplyShaderPrograms"); }

bool FakeGfxDevice::IsShaderStageActive(int) const
{
    Count("IsShaderStageActive");
    // No stage is ever active, whichever index is asked for.
    return false;
}

// Frees the table as the real devices do.
void FakeGfxDevice::DestroyGpuProgramParameters(GpuProgramParamTable* parameters)
{
    Count("DestroyGpuProgramParameters");
    FENRA_DELETE(parameters, kMemGfxDevice);
}

// Makes a descriptor without contents: the initial data and flags are ignored. The base is told of
// the buffer, which DeleteBuffer undoes, so buffers made here must be released there.
GfxBuffer* FakeGfxDevice::CreateBuffer(const GfxBufferDesc& desc, const void*, uint32_t)
{
    Count("CreateBuffer");
    GfxBuffer* buffer = FENRA_NEW(GfxBuffer, kMemGfxDevice)(desc);
    RegisterBuffer(buffer);
    return buffer;
}

void FakeGfxDevice::UpdateBuffer(GfxBuffer*, const void*, uint32_t) { Count("UpdateBuffer"); }

void* FakeGfxDevice::BeginBufferWrite(GfxBuffer*, size_t, size_t)
{
    Count("BeginBufferWrite");
    // There is no memory behind a buffer, so callers must cope with a null write pointer.
    return nullptr;
}

void FakeGfxDevice::EndBufferWrite(GfxBuffer*, size_t) { Count("EndBufferWrite"); }

void FakeGfxDevice::DeleteBuffer(GfxBuffer* buffer)
{
    Count("DeleteBuffer");
    // A null buffer is counted and otherwise ignored.
    if (buffer == nullptr)
        return;
    // Unregistered first, so the base does not hold a pointer to freed memory.
    UnregisterBuffer(buffer);
    FENRA_DELETE(buffer, kMemGfxDevice);
}

void FakeGfxDevice::ResolveColorSurface(RenderSurfaceHandle, RenderSurfaceHandle) { Count("ResolveColorSurface"); }
void FakeGfxDevice::DiscardContents(RenderSurfaceHandle) { Count("DiscardContents"); }

void FakeGfxDevice::ReleaseColorSurfaceToPool(RenderSurfaceBase*, bool) { Count("ReleaseColorSurfaceToPool"); }

void FakeGfxDevice::ReleaseDepthSurfaceToPool(RenderSurfaceBase*, bool) { Count("ReleaseDepthSurfaceToPool"); }

void FakeGfxDevice::ReuseColorSurfaceFromPool(RenderSurfaceBase*, int, int, bool, float)
{
    Count("ReuseColorSurfaceFromPool");
}

void FakeGfxDevice::ReuseDepthSurfaceFromPool(RenderSurfaceBase*, bool, int, int, bool, float)
{
    Count("ReuseDepthSurfaceFromPool");
}

RenderSurfaceHandle FakeGfxDevice::GetActiveRenderColorSurface(int index) const
{
    Count("GetActiveRenderColorSurface");
    // An index outside 0 to kMaxColorRenderTargets - 1 answers null. One inside returns the slot
    // as it was set, without a look at colorCount.
    return index >= 0 && index < kMaxColorRenderTargets ? activeTargets.color[index] : nullptr;
}

RenderSurfaceHandle FakeGfxDevice::GetActiveRenderDepthSurface() const
{
    Count("GetActiveRenderDepthSurface");
    return activeTargets.depth;
}

int FakeGfxDevice::GetActiveRenderTargetCount() const
{
    Count("GetActiveRenderTargetCount");
    return activeTargets.colorCount;
}

int FakeGfxDevice::GetRenderSurfaceSize(bool) const
{
    Count("GetRenderSurfaceSize");
    // The fake adds nothing to the base descriptor, so colour and depth surfaces have the same
    // size.
    return sizeof(RenderSurfaceBase);
}

bool FakeGfxDevice::CreateColorSurfaceImpl(RenderSurfaceBase*, int)
{
    Count("CreateColorSurfaceImpl");
    // Nothing is allocated; a test sets the field to false to play a failed creation, for depth
    // surfaces as well.
    return createsSurfaceStorage;
}

bool FakeGfxDevice::CreateDepthSurfaceImpl(RenderSurfaceBase*, int)
{
    Count("CreateDepthSurfaceImpl");
    return createsSurfaceStorage;
}

void FakeGfxDevice::DestroyRenderSurfaceImpl(RenderSurfaceBase*) { Count("DestroyRenderSurfaceImpl"); }

void FakeGfxDevice::UploadTexture2D(TextureID, int, const uint8_t*, int, int, int, int, int, uint32_t)
{
    Count("UploadTexture2D");
}

void FakeGfxDevice::UploadTextureSubData2D(TextureID, const uint8_t*, int, int, int, int, int, int, int)
{
    Count("UploadTextureSubData2D");
}

void FakeGfxDevice::UploadTextureCube(TextureID, const uint8_t*, int, int, int, int, int, uint32_t)
{
    Count("UploadTextureCube");
}

void FakeGfxDevice::UploadTexture3D(TextureID, const uint8_t*, int, int, int, int, int, int, uint32_t)
{
    Count("UploadTexture3D");
}

void FakeGfxDevice::DeleteTexture(TextureID) { Count("DeleteTexture"); }

int FakeGfxDevice::CanBeginFrame()
{
    Count("CanBeginFrame");
    return presentationMode;
}

void FakeGfxDevice::BeginFrame()
{
    Record("BeginFrame", "begin");
    // The base's inside-frame flag is raised here and lowered in EndFrame, so the two calls must
    // be paired.
    SetInsideFrame(true);
}

void FakeGfxDevice::EndFrame()
{
    Record("EndFrame", "end");
    SetInsideFrame(false);
}

void FakeGfxDevice::PresentFrameImpl() { Record("PresentFrameImpl", "present"); }
void FakeGfxDevice::FinishCommands() { Count("FinishCommands"); }

bool FakeGfxDevice::ReadbackImage(ImageReference&, int, int, int, int, int, int)
{
    Count("ReadbackImage");
    // Reports failure and leaves the image untouched; ReadPixels does likewise with its
    // destination.
    return false;
}

bool FakeGfxDevice::ReadPixels(const RectInt&, int, void*)
{
    Count("ReadPixels");
    return false;
}

void FakeGfxDevice::GrabIntoRenderTexture(RenderSurfaceHandle, RenderSurfaceHandle, const RectInt&)
{
    Count("GrabIntoRenderTexture");
}

void FakeGfxDevice::BeforeDrawCall() { Count("BeforeDrawCall"); }

DynamicVBO* FakeGfxDevice::CreateDynamicVBO()
{
    Count("CreateDynamicVBO");
    // A real GenericDynamicVBO working on this device, not a fake one, which is why the destructor
    // releases it while the device is still whole.
    return FENRA_NEW(GenericDynamicVBO, GetMemLabel())(*this, kDynamicVBOBufferPerChunk, 0, 0);
}

void FakeGfxDevice::SetRenderTargetsImpl(const RenderTargetSetup& setup)
{
    Count("SetRenderTargetsImpl");
    // Copies the whole setup, from which the active-surface getters answer until the next change.
    activeTargets = setup;
}

bool FakeGfxDevice::IsValidState()
{
    Count("IsValidState");
    return valid;
}

bool FakeGfxDevice::HandleInvalidState()
{
    Count("HandleInvalidState");
    // With valid false and recovers true, this returns true and the next IsValidState answers
    // true. With recovers false, the device stays as it was.
    if (recovers)
        valid = true;
    return recovers;
}

void FakeGfxDevice::ResetFrameStats()
{
    // Logged before the base runs, so steps the base might cause would come after this one.
    Record("ResetFrameStats", "stats");
    GfxThreadableDevice::ResetFrameStats();
}

void FakeGfxDevice::DynamicVBOFrameStep(uint32_t frameNumber)
{
    Record("DynamicVBOFrameStep", "buffers");
    GfxThreadableDevice::DynamicVBOFrameStep(frameNumber);
}

void FakeGfxDevice::EndGeometryJobFrame()
{
    Count("EndGeometryJobFrame");
    GfxThreadableDevice::EndGeometryJobFrame();
}

void FakeGfxDevice::ReleaseGeometryJobFences()
{
    Count("ReleaseGeometryJobFences");
    GfxThreadableDevice::ReleaseGeometryJobFences();
}

bool FakeGfxDevice::SetActiveDisplay(int displayIndex)
{
    // Display 1 is listed as "display 1". The step is logged before the base decides, so it
    // appears whatever the result.
    Record("SetActiveDisplay", "display " + std::to_string(displayIndex));
    return GfxThreadableDevice::SetActiveDisplay(displayIndex);
}

bool FakeGfxDevice::StepsGeometryFramesItself() const
{
    Count("StepsGeometryFramesItself");
    return stepsGeometryFramesItself;
}
