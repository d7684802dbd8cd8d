#pragma once

// The graphics device: the one interface through which the engine reaches
// the GPU. The back ends (and the recording client) implement its pure
// operations; the base keeps the state every device shares and answers
// every query about it from memory: the built-in shader values with the
// matrices, the stereo state, the render flags and the frame statistics.
// The calls that travel as commands of their own are declared from their list
// (GfxDeviceCalls.def); the others follow.

#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/SinglePassStereoSupport.h"
#include "Runtime/Core/Allocator/MemoryLabels.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceCalls.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GfxGeometryJobs.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/ComputeKernel.h"

class DynamicVBO;
class GpuProgram;
struct GpuProgramCreateInfo;
class ImageReference;
class ShaderPropertySheet;
struct ComputeProgram;
struct DeviceBlendState;
struct DeviceDepthState;
struct DeviceRasterState;
struct DeviceStencilState;
struct GfxBlendState;
struct GfxDepthState;
struct GfxRasterState;
struct GfxStencilState;
struct GfxSamplerBinding;
struct GfxTextureBinding;
struct GfxTextureSamplingParams;
class GpuProgramParamTable;
struct VertexChannelsLayout;
struct VertexDeclaration;
struct VertexStreamSource;
struct DrawBuffersRange;
struct GeometryJobInstruction;
struct DynamicVBOJobInstruction;
struct DynamicVBOChunkHandle;
struct DynamicBatchVertices;
struct GfxSharedRecord;
struct SharedRenderData;
struct SharedTextureData;
struct AsyncCommandArg;
struct AsyncUploadRequest;
struct AsyncCommandScratch;
struct GPUSkinPoseBuffer;
struct GPUSkinningInfo;
struct GPUSkinBoneData;
class GPUSkinningComputeShader;
class HandleAllocator;
class ImmediateModeState;
struct GeometryJobSlot;
struct DeviceGeometryState;
struct GPUSkinningRequest;

inline constexpr int kShaderStageCount = 6;

// One shader stage of a pass: its program and the program's parameter table.
struct GpuProgramStageRecord
{
    GpuProgram* program;
    const GpuProgramParamTable* params;
};
using GpuProgramStages = GpuProgramStageRecord[kShaderStageCount];

// The two eyes' scissor rectangles, left first.
using StereoEyeScissors = RectInt[2];

// The draw, batching and memory counters of a frame, with its time.
struct GfxDeviceStats
{
    int32_t drawCalls;
    int32_t batches;
    int32_t triangles;
    int32_t vertices;
    int32_t primitives;
    int32_t renderTargetChanges;
    int32_t dynamicBatchedDrawCalls;
    int32_t dynamicBatchedTriangles;
    int32_t dynamicBatchedVertices;
    // Dynamic batches drawn and the seconds spent building them.
    int32_t dynamicBatches;
    float dynamicBatchingTime;
    int32_t vertexBufferUploads;
    int64_t vertexBufferUploadBytes;
    int32_t indexBufferUploads;
    int64_t indexBufferUploadBytes;
    int32_t dynamicChunks;
    int64_t dynamicChunkBytes;
    // Device memory of the render textures' surfaces, and the grabs into them.
    int64_t renderTextureBytes;
    int32_t grabs;
    // Seconds the cameras spent clearing their targets.
    float clearTime;
    // Renderers skinned on the GPU and their vertices.
    int32_t skinnedRenderers;
    int32_t skinnedVertices;
    // Shadow caster draws sorted into the shadow maps.
    int32_t shadowCasters;

    // The time at BeginFrameStats and the seconds accumulated by EndFrameStats.
    double statsStartTime;
    float statsFrameTime;
    uint8_t statsCollecting;
};

// The render flags that SaveDeviceState copies as one block.
struct GfxDeviceFlags
{
    // Set by the back ends between BeginFrame and EndFrame.
    uint8_t insideFrame;
    // The target of the last SetRenderTargets.
    int32_t activeCubemapFace;
    int32_t activeMipLevel;
    int32_t activeDepthSlice;
    // 0 off; 1 side by side (the mode in which ShouldRenderStereoEye tests the eye mask).
    int32_t singlePassStereo;
    // Bit 0 left eye, bit 1 right eye.
    int32_t stereoActiveEyes;
    uint8_t invertProjection;
    uint8_t invertCulling;
    // -1 when no cull mode is forced.
    int32_t forceCullMode;
    float userDepthBias;
    float userSlopeDepthBias;
    // Set by every base operation that changes state the back end must re-apply.
    uint8_t stateDirty;
};

// The unit of SaveDeviceState and RestoreDeviceState.
struct GfxDeviceState
{
    BuiltinParamValues builtins;
    Matrix4x4f worldMatrix;
    // The projection exactly as last given.
    Matrix4x4f projectionMatrix;
    // View times world, recomputed on demand while worldViewDirty is set.
    Matrix4x4f worldViewMatrix;
    uint8_t worldViewDirty;
    GfxDeviceFlags flags;
};

// Bits of the device's matricesChanged set.
enum GfxMatricesChanged : uint32_t
{
    kGfxViewMatrixChanged = 1u << 0,
    kGfxProjectionMatrixChanged = 1u << 1,
};

// Stereo matrix kinds of SetStereoMatrix.
enum StereoMatrixKind
{
    kStereoMatrixProjection = 0,
    kStereoMatrixView = 1,
};

struct SparseTextureInfo
{
    int32_t tileWidth;
    int32_t tileHeight;
};

// A render callback: (user data, event).
using GfxRenderCallback = void (*)(void* userData, int event);
// A render-event callback of a native plug-in: (event id).
using GfxRenderEventCallback = void (*)(int eventID);
using GfxDeviceThreadFunction = void (*)(void* userData);
using GfxTextureUpdateCallback = void (*)(int event, void* data);

// A shader variant that holds device objects (its program and parameters),
// destroyed through GfxDevice::DestroySubProgram.
class GfxDeviceSubProgram
{
public:
    // Destroys the device objects through the device, then the variant itself.
    virtual void DestroyWith(GfxDevice& device) = 0;

protected:
    ~GfxDeviceSubProgram() = default;
};

class GfxDevice
{
public:
    explicit GfxDevice(MemLabelId label);
    virtual ~GfxDevice();
    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;

    // The calls the command stream carries: each line of GfxDeviceCalls.def says what the call does.
#define FENRA_GFX_DEVICE_DECLARATION_Pure(Return, Call, ...) virtual Return Call(FENRA_GFX_PARAMETERS(__VA_ARGS__)) = 0;
#define FENRA_GFX_DEVICE_DECLARATION_Base(Return, Call, ...) virtual Return Call(FENRA_GFX_PARAMETERS(__VA_ARGS__));
#define FENRA_GFX_DEVICE_DECLARATION_Empty(Return, Call, ...) \
    virtual Return Call(FENRA_GFX_PARAMETER_TYPES(__VA_ARGS__)) { return GfxNoAnswer<Return>(); }
#define FENRA_GFX_CALL(Command, Id, Flags, Payload, Device, Client, Recording, Return, Call, ...) \
    FENRA_GFX_DEVICE_DECLARATION_##Device(Return, Call, __VA_ARGS__)
#include "Runtime/GfxDevice/GfxDeviceCalls.def"
#undef FENRA_GFX_CALL
#undef FENRA_GFX_DEVICE_DECLARATION_Empty
#undef FENRA_GFX_DEVICE_DECLARATION_Base
#undef FENRA_GFX_DEVICE_DECLARATION_Pure

    virtual void BeforePluginEvent() { InvalidateState(); }
    virtual void AfterPluginEvent() { InvalidateState(); }
    // The OpenGL ES context level (1 ES 2.0, 2 ES 3.0, 3 or 4 ES 3.1 and later); 0 elsewhere.
    virtual int GetContextLevel() const { return 0; }
    // Stores a value into the capabilities' device flag.
    virtual void SetCapsFlag(int32_t value);
    // The render loops split their node queues into at most this many jobs of at least this many nodes.
    virtual int GetRenderJobCount() const { return 1; }
    virtual int GetMinRenderNodesPerJob() const { return 128; }

    virtual void StoreStencilRef(int stencilRef) { m_StencilRefValue = stencilRef; }
    // A draw's four state objects at once; without applyStencil only the stencil reference is stored.
    virtual void SetStateObjects(const DeviceBlendState* blend, const DeviceDepthState* depth,
                                 const DeviceRasterState* raster, const DeviceStencilState* stencil, int stencilRef,
                                 bool applyStencil);
    virtual bool GetSRGBWrite() const = 0;
    virtual bool GetWireframe() const = 0;

    // transformType: kTransformOddNegativeScale flips the front face.
    virtual void SetWorldMatrixAndType(const Matrix4x4f& matrix, int transformType);
    virtual const Matrix4x4f& GetStereoMatrix(int eye, int kind) const;
    virtual const Matrix4x4f& GetWorldViewMatrix() const;
    virtual const Matrix4x4f& GetWorldMatrix() const;
    virtual const Matrix4x4f& GetViewMatrix() const;
    // The projection as it was given.
    virtual const Matrix4x4f& GetProjectionMatrix() const;
    // The projection after the device adjustment.
    virtual const Matrix4x4f& GetDeviceProjectionMatrix() const;
    virtual void CalculateDeviceProjectionMatrix(Matrix4x4f& matrix, bool clipDepthMinusOneToOne,
                                                 bool invertY) const;
    virtual RectInt GetViewport() const = 0;
    virtual RectInt GetViewportForStereo() const { return GetViewport(); }
    virtual bool IsScissorEnabled() const = 0;
    virtual RectInt GetScissorRect() const = 0;

    virtual bool IsShaderStageActive(int shaderStage) const = 0;
    // Null is allowed. Its program and parameters go through DestroyGpuProgram
    // and DestroyGpuProgramParameters, so the threaded client frees them after
    // the draws recorded before.
    virtual void DestroySubProgram(GfxDeviceSubProgram* subProgram);
    // Temporary, 16-byte aligned blocks that jobs fill and SubmitConstantBufferUpdates consumes.
    virtual void AllocateConstantBufferUpdates(void** outData, int unused, const int* sizes, int count);

    virtual void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) = 0;
    virtual VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& /*layout*/) { return nullptr; }
    // The buffer and stride for channels a mesh lacks.
    virtual GfxBuffer* GetDefaultVertexBuffer(int kind, int vertexCount, int* outStride);
    // The draw of mesh ranges: sub-meshes, static-batch runs, instanced runs.
    // Each range carries the topology it is drawn with (vertex declarations
    // are shared by every topology of a layout), so this adds none of its own.
    void DrawBuffersWithTopology(GfxBuffer* indexBuffer, uint32_t indexStride, const VertexStreamSource* streams,
                                 int streamCount, const DrawBuffersRange* ranges, int rangeCount,
                                 VertexDeclaration* declaration, uint32_t channelMask)
    {
        DrawBuffers(indexBuffer, indexStride, streams, streamCount, ranges, rangeCount, declaration, channelMask);
    }
    virtual void ReleaseGeometryJobFences();
    // Waits for every geometry job this device started and drops its fences, none kept for a later frame.
    void WaitForGeometryJobs();
    // Appends one mesh transformed by its world matrix (16-bit indices);
    // flags and colour as TransformBatchVertices takes them.
    virtual void DynamicBatchMesh(const Matrix4x4f& matrix, const DynamicBatchVertices& vertices,
                                  uint32_t firstVertex, uint32_t vertexCount, const uint16_t* indices,
                                  uint32_t indexCount, uint32_t flags = 0, uint32_t color = 0);
    // Skins position (with normal and tangent) through the built-in skinning compute shader.
    virtual void SkinOnGPUCompute(const GPUSkinningInfo& info);

    virtual RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int width, int height, int samples,
                                                         int depth, int dimension, int format, uint32_t flags);
    virtual RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
                                                         int depth, int dimension, int depthFormat, uint32_t flags);
    // Clears the handle; null and back-buffer surfaces are left alone.
    virtual void DestroyRenderSurface(RenderSurfaceHandle& surface);
    // Forget the marks a recording device keeps of the active surfaces (colour
    // and depth), or of one surface; no device here keeps such marks.
    virtual void ClearActiveSurfaceMarks() {}
    virtual void ClearSurfaceMark(RenderSurfaceHandle /*surface*/) {}
    virtual RenderSurfaceHandle GetActiveRenderColorSurface(int index) const = 0;
    virtual RenderSurfaceHandle GetActiveRenderDepthSurface() const = 0;
    virtual int GetActiveRenderTargetCount() const = 0;
    // Fills colors with the active colour surfaces and returns the active depth surface.
    virtual RenderSurfaceHandle GetActiveRenderSurfaces(RenderSurfaceHandle (&colors)[kMaxColorRenderTargets]) const;
    virtual int GetActiveRenderTargetWidth() const;
    virtual int GetActiveRenderTargetHeight() const;
    virtual bool IsActiveRenderTargetBackBuffer() const;
    virtual RenderSurfaceHandle GetBackBufferColorSurface() const { return m_BackBufferColor; }
    virtual RenderSurfaceHandle GetBackBufferDepthSurface() const { return m_BackBufferDepth; }
    // Bytes of the back end's surface descriptor.
    virtual int GetRenderSurfaceSize(bool isColor) const = 0;
    // Whether a render texture of this size fits the capabilities.
    virtual bool SupportsCapsCount(int width, int height) const;

    // Any thread: 11, 12, ... from one process-wide counter.
    virtual TextureID AllocateTextureID();
    virtual void FreeTextureID(TextureID /*texture*/) {}

    // The presentation mode (GfxPresentationMode): whether a frame presents at its
    // own end (1, true) or at the start of the next (0). Both back ends answer 1.
    virtual int CanBeginFrame() = 0;
    // The client's end-of-frame commit of the shared vertex declarations.
    virtual void CommitVertexDeclarations() {}
    virtual void PresentFrameImpl() = 0;
    virtual void PresentFrameForward(int /*value*/) { PresentFrameImpl(); }
    // False while the device is lost; HandleInvalidState answers whether it is usable again.
    virtual bool IsValidState() { return true; }
    virtual bool HandleInvalidState() { return true; }
    virtual uint32_t GetNextCPUFence() { return 0; }
    virtual void WaitOnCPUFence(uint32_t /*fence*/) {}
    // Whether the render side has passed the fence; any thread may ask.
    virtual bool HasCPUFencePassed(uint32_t /*fence*/) const { return true; }

    // Called by the back ends before and after each draw.
    virtual void BeforeDrawCall() = 0;
    virtual void AfterDrawCall() {}

    virtual void GetUserDepthBias(float& bias, float& slopeBias) const;
    virtual void ReservedHookC() {}
    virtual void ReservedHookD() {}
    virtual void ReservedHookE() {}
    virtual int ReservedQueryA() const { return 0; }
    virtual void ReservedHookF() {}
    virtual void ReservedHookG() {}
    virtual void ReservedHookH() {}
    virtual int ReservedQueryB() const { return 0; }
    virtual void ReservedHookI() {}
    virtual int GetDefaultRenderTextureFormat() const { return 0; }
    virtual int GetDefaultHDRRenderTextureFormat() const { return 2; }
    virtual void* GetNativeCommandObject() { return nullptr; }
    virtual void* GetNativeTexturePointer(TextureID /*texture*/) { return nullptr; }
    virtual void* GetNativeBufferPointer(GfxBuffer* /*buffer*/) { return nullptr; }
    // The back end's own descriptor of a surface handle.
    virtual RenderSurfaceBase* GetRealRenderSurface(RenderSurfaceHandle surface) { return surface; }
    // Any thread: 1, 2, ... from one process-wide counter.
    virtual int AllocateBufferID();
    virtual void FreeBufferID(int /*id*/) {}
    // The compute buffer whose descriptor id commands name it by; null when none has it.
    virtual GfxBuffer* GetComputeBufferByID(int /*id*/) const { return nullptr; }

    virtual bool HasRandomWriteTargets() const { return false; }
    // For an optional engine module interface; none is registered in this system.
    virtual void ModuleInterfaceHook(void* /*pointer*/, int /*value*/) {}
    virtual bool ReservedQueryD() const { return true; }
    virtual int GetDeviceExtraValue() const { return 0; }
    virtual int ReservedQueryF() const { return 0; }
    virtual void SaveDeviceState(GfxDeviceState& state) const;
    virtual void RestoreDeviceState(const GfxDeviceState& state);
    // Continues with the state that the client device has recorded.
    virtual void AdoptStateFromClient(GfxDevice& client);
    // False: the engine's per-frame device step releases the geometry-job fences
    // and steps the dynamic vertex buffer; true: the device does it at the end of rendering.
    virtual bool StepsGeometryFramesItself() const { return true; }
    virtual void SetRenderThread(CurrentThread::ThreadID /*thread*/) {}
    // Waits for the fence, then for each scratch in order: stores this device
    // in it, runs function(scratch, argument) and completes the scratch.
    virtual void ExecuteAsyncJobs(int count, AsyncCommandFunction function, AsyncCommandScratch* const* scratches,
                                  const AsyncCommandArg* argument, JobFence& fence);
    virtual RenderSurfaceBase* AllocOutRecord() { return nullptr; }
    virtual void StoreOutPointer(void** out, void* value) { *out = value; }
    virtual void ClearOutPointer(void** pointer) { *pointer = nullptr; }
    // Allocated with the device's memory label, which also frees it.
    virtual DynamicVBO* CreateDynamicVBO() = 0;
    virtual bool IsAsyncRequestDone(const void* /*request*/) { return true; }
    virtual void RealDeviceHook(void* /*argument*/) {}

    // Not virtual ------------------------------------------------------------

    int GetStereoActiveEyes() const { return m_State.flags.stereoActiveEyes; }
    // Whether the eye renders under the given eye mask; with otherEye the opposite eye is tested.
    bool ShouldRenderStereoEye(int eye, int eyeMask, bool otherEye) const;
    // The camera code turns stereo on and off (the low byte counts).
    void SetStereoEnabled(int enabled);
    bool IsStereoEnabled() const { return m_Stereo.GetMirrorFlag(); }

    // The guarded way to the targets: refuses a wrong or missing surface and a
    // colour count outside 0 to 8, changing nothing.
    void SetRenderTargets(const RenderTargetSetup& setup);
    // Render passes: each checks its arguments and the pass state first; a
    // failed check is logged and leaves the device as it was.
    void BeginRenderPass(const RenderPassSetup& setup);
    void NextSubPass();
    void EndRenderPass();
    int GetCurrentSubPass() const { return m_CurrentSubPass; }
    // The open pass as BeginRenderPass took it.
    const dynamic_array<SubPass>& GetPassSubPasses() const { return m_PassSubPasses; }
    const dynamic_array<RenderPassAttachment>& GetPassAttachments() const { return m_PassAttachments; }
    int GetPassDepthIndex() const { return m_PassDepthIndex; }
    // A new descriptor like the source's, for another texture.
    RenderSurfaceBase* AliasRenderSurface(TextureID texture, const RenderSurfaceBase* source);
    // Whether the viewport covers the whole active target at its mip level.
    bool ViewportCoversActiveTarget() const;

    // Called by CreateBuffer and DeleteBuffer.
    void RegisterBuffer(GfxBuffer* buffer);
    void UnregisterBuffer(GfxBuffer* buffer);

    // Created through CreateDynamicVBO on first use, under the device mutex.
    DynamicVBO& GetDynamicVBO();
    // Before a dynamic chunk is acquired or drawn: the chunk that dynamic-buffer
    // geometry jobs still fill is finished and released, so that it can be drawn.
    // The device's own batching and immediate mode release theirs before they draw.
    void FlushPendingDynamicChunk() { EndDynamicVBOJob(); }
    void ReleaseDynamicVBO();
    // Makes both default vertex buffers with one element each; devices call it when they are ready.
    void CreateDefaultVertexBuffers();
    // Destroys the immediate-mode state and the default vertex buffers; devices call it before they go.
    void ReleaseDeviceResources();

    // Main thread: a fence for one geometry job, live until EndGeometryJob or the frame's end.
    uint32_t AllocateGeometryJobFence();
    // True when the fence was live; it is not afterwards.
    bool FreeGeometryJobFence(uint32_t fence);
    // Frees every live fence.
    void FreeAllGeometryJobFences();
    // Ends the job of a slot (the fence's low 24 bits): waits for it and closes its writes.
    void EndGeometryJobAt(uint32_t index);

    MemLabelId GetMemLabel() const { return m_MemLabel; }
    GfxDeviceRenderer GetRenderer() const { return m_Renderer; }
    int GetDeviceField() const { return m_DeviceField; }
    int GetStencilRefValue() const { return m_StencilRefValue; }
    bool IsInsideFrame() const { return m_State.flags.insideFrame != 0; }
    bool GetInvertProjectionMatrix() const { return m_State.flags.invertProjection != 0; }
    int GetForceCullMode() const { return m_State.flags.forceCullMode; }
    int GetSinglePassStereo() const { return m_State.flags.singlePassStereo; }
    const BuiltinParamValues& GetBuiltinParamValues() const { return m_State.builtins; }
    BuiltinParamValues& GetBuiltinParamValues() { return m_State.builtins; }
    const GfxDeviceStats& GetFrameStats() const { return m_Stats; }
    GfxDeviceStats& GetFrameStats() { return m_Stats; }
    SinglePassStereoSupport& GetStereoSupport() { return m_Stereo; }
    const SinglePassStereoSupport& GetStereoSupport() const { return m_Stereo; }
    // A flag the render loops and blits save, clear and restore around their
    // work; the back ends here keep no state behind it.
    bool GetBackendStateFlag() const { return m_BackendStateFlag; }
    void SetBackendStateFlag(bool value) { m_BackendStateFlag = value; }

    // The state the back ends consume and clear once applied.
    bool IsStateDirty() const { return m_State.flags.stateDirty != 0; }
    void ClearStateDirty() { m_State.flags.stateDirty = 0; }
    uint32_t GetMatricesChanged() const { return m_MatricesChanged; }
    void ClearMatricesChanged() { m_MatricesChanged = 0; }

protected:
    // The back ends create their back-buffer descriptors and record their
    // frame, their renderer and their state changes.
    void SetBackBufferSurfaces(RenderSurfaceHandle color, RenderSurfaceHandle depth)
    {
        m_BackBufferColor = color;
        m_BackBufferDepth = depth;
    }
    void SetInsideFrame(bool inside) { m_State.flags.insideFrame = inside ? 1 : 0; }
    // World, view, projection (as set and adjusted), view-projection and the
    // cached world-view back to identity, the built-ins marked changed.
    void ResetTransformMatrices();
    // A device standing in for another holds that one's fixed-size default vertex buffers.
    void SetDefaultVertexBuffer(int kind, GfxBuffer* buffer)
    {
        m_DefaultVertexBuffers[kind] = buffer;
        m_DefaultVertexCapacity[kind] = buffer != nullptr ? 1 : 0;
    }
    void SetRenderer(GfxDeviceRenderer renderer) { m_Renderer = renderer; }
    void MarkStateDirty() { m_State.flags.stateDirty = 1; }
    void SetInvertCullingFlag(bool invert) { m_State.flags.invertCulling = invert ? 1 : 0; }
    void SetForceCullModeValue(int cullMode) { m_State.flags.forceCullMode = cullMode; }
    // The render flags as they stand, for a back end that reads several at once.
    const GfxDeviceFlags& GetStateFlags() const { return m_State.flags; }

private:
    friend class SinglePassStereoSupport;

    // The load and store actions of one subpass, resolved when the pass begins.
    struct SubPassActions
    {
        dynamic_array<int32_t> colorLoad{kMemGfxDevice};
        dynamic_array<int32_t> colorStore{kMemGfxDevice};
        int32_t depthLoad = 0;
        int32_t depthStore = 0;
    };

    void EndGeometryJobSlot(GeometryJobSlot& slot);
    void EndDynamicVBOJob();

    RenderSurfaceBase* CreateRenderSurface(bool isColor, TextureID texture, int width, int height, int samples,
                                           int depth, int dimension, int format, uint32_t flags);
    bool CheckRenderPass(const RenderPassSetup& setup) const;

    SinglePassStereoSupport m_Stereo;
    MemLabelId m_MemLabel;
    GfxDeviceState m_State;
    GfxDeviceStats m_Stats;
    GfxDeviceStats m_SavedStats;
    int32_t m_StencilRefValue = 0;
    bool m_BackendStateFlag = false;
    uint32_t m_MatricesChanged = 0;
    GfxDeviceRenderer m_Renderer = kGfxRendererNull;
    int32_t m_DeviceField = 0;
    RenderSurfaceHandle m_BackBufferColor = nullptr;
    RenderSurfaceHandle m_BackBufferDepth = nullptr;
    // The framebuffer-fetch inputs' property ids ("_FenraFBInput0" to "_FenraFBInput7").
    int m_FramebufferInputNames[kMaxColorRenderTargets] = {};
    // The current subpass index, -1 outside a render pass, and the pass's copies.
    int m_CurrentSubPass = -1;
    dynamic_array<SubPass> m_PassSubPasses{kMemGfxDevice};
    dynamic_array<RenderPassAttachment> m_PassAttachments{kMemGfxDevice};
    int m_PassDepthIndex = -1;
    dynamic_array<SubPassActions> m_SubPassActions{kMemGfxDevice};
    DynamicVBO* m_DynamicVBO = nullptr;
    // Kind 0 (16-byte vertices) and kind 1 (28-byte vertices), with their vertex capacities.
    GfxBuffer* m_DefaultVertexBuffers[2] = {};
    int m_DefaultVertexCapacity[2] = {};
    GfxBuffer::ListNode* m_BufferList = nullptr;
    ImmediateModeState* m_Immediate = nullptr;
    // Geometry jobs, dynamic-buffer jobs, dynamic batching and compute skinning.
    DeviceGeometryState* m_Geometry = nullptr;
};

// Set through SetGfxDevice only.
extern GfxDevice* gMainThreadGfxDevice;
// The device the main thread uses (the client when rendering goes through one);
// only while IsGfxDeviceCreated.
inline GfxDevice& GetGfxDevice()
{
    return *gMainThreadGfxDevice;
}
GfxDevice& GetCurrentGfxDevice();
inline bool IsGfxDeviceCreated()
{
    return gMainThreadGfxDevice != nullptr;
}
// The platform layer installs its device (not owned), and null when it destroys it.
void SetGfxDevice(GfxDevice* device);

// Waits for the pending geometry jobs of the main thread's device (when there
// is one) before something they may read goes away.
void ReleaseGeometryJobFencesNow();
// The same for the engine's shutdown, before the job systems go: the real device behind a threaded client, which
// started its geometry jobs on the render thread, waits for them there (done once the device has finished its
// commands), so that no fence outlives its job system.
void ReleaseGeometryJobFencesBeforeJobSystemsGo();

// The back-end device that drives the GPU; only while IsRealGfxDeviceCreated.
GfxDevice& GetRealGfxDevice();
GfxDevice& GetRenderThreadGfxDevice();
bool IsRealGfxDeviceCreated();
void SetRealGfxDevice(GfxDevice* device);
// The thread that drives the real device, and whether the caller is it.
void SetRealGfxDeviceThread(CurrentThread::ThreadID thread);
bool IsRealGfxDeviceThread();

// The plug-in layer's render-event dispatch, which NotifyRenderPlugins calls
// (none until that layer installs it).
void SetRenderPluginEventFunction(GfxRenderEventCallback function);

// Mirrors a rectangle vertically inside a back-buffer surface (or one flagged
// kSurfaceFlippedLikeBackBuffer), clipped at its edge; other surfaces keep it.
void FlipRectToSurface(const RenderSurfaceBase* surface, RectInt& rect);
