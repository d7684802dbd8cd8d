#pragma once

// The device the main thread calls when rendering goes through a client. Each
// operation either calls the real device directly or writes a command for the
// worker to perform on the render thread. Only lost-device handling and the
// native pointers take the device from the render thread for the call.

#include <cstdint>
#include <map>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceCalls.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDeviceWorker;
class GfxDisplayList;
struct GpuProgramPatchSet;
class ThreadedBuffer;
struct ClientRenderSurface;
struct ClientComputeConstantBuffer;
class ThreadedStreamBuffer;
class ThreadedVertexDeclarationCache;
struct ClientStateMaps;

inline constexpr uint32_t kGfxCommandRingSize = 8388608;

// Bit 0 of the client's flags: no worker is made.
inline constexpr uint32_t kGfxClientNoWorker = 1;

// Host-clock nanoseconds the main thread spent blocked on a full command stream.
int64_t GetGfxStreamStallTicks();
void ResetGfxStreamStallTicks();

// A scalable target's size at a dynamic-resolution scale: rounded up.
int ScaleRenderTargetSize(int size, float scale);

// The client over a new real device for the renderer (the registered client
// factory); null when the real device cannot be made.
GfxDevice* CreateGfxDeviceClient(GfxDeviceRenderer renderer, GfxThreadingMode mode);

class GfxDeviceClient : public GfxDevice
{
public:
    GfxDeviceClient(MemLabelId label, uint32_t flags, uint32_t streamSize, GfxThreadingMode mode);
    // Sends Quit and waits for the worker, whose end destroys the real device.
    ~GfxDeviceClient() override;

    void SetRealDevice(GfxDevice* device);
    GfxDevice* GetRealDevice() const { return m_RealDevice; }
    GfxDeviceWorker* GetWorker() const { return m_Worker; }
    void StartWorkerThread();
    void PublishWrites();
    bool IsThreaded() const { return m_Threaded; }
    bool IsSerializing() const { return m_Serialize; }
    ThreadedStreamBuffer* GetCurrentStream() const { return m_CurrentStream; }

    // The recorded calls, declared from their list (GfxDeviceCalls.def).
#define FENRA_GFX_CALL(Command, Id, Flags, Payload, Device, Client, Recording, Return, Call, ...) \
    Return Call(FENRA_GFX_PARAMETERS(__VA_ARGS__)) override;
#include "Runtime/GfxDevice/GfxDeviceCalls.def"
#undef FENRA_GFX_CALL

    // Device state and transforms.
    void BeforePluginEvent() override {}
    void AfterPluginEvent() override {}
    int GetContextLevel() const override;
    int GetRenderJobCount() const override;
    int GetMinRenderNodesPerJob() const override;
    void Clear(uint32_t flags, const float color[4], float depth, uint32_t stencil) override;
    const DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    const DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    const DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    bool GetSRGBWrite() const override { return m_SRGBWrite; }
    bool GetWireframe() const override { return m_Wireframe; }
    void ApplyStereoParams(const RectInt (&eyeScissors)[2]) override;
    void SetStereoTarget(int first, int second, int third) override;
    RectInt GetViewport() const override { return m_Viewport; }
    bool IsScissorEnabled() const override { return m_ScissorEnabled == 1; }
    RectInt GetScissorRect() const override { return m_ScissorRect; }
    void AdoptStateFromClient(GfxDevice& client) override;

    // Textures, programs and constant buffers.
    void ApplyShaderPrograms(const ShaderPropertySheet* sheet) override;
    void ApplyShaderProgramsForward(const ShaderPropertySheet* sheet) override;
    GpuProgram* CreateGpuProgram(int programType, const uint8_t* data, size_t size, GpuProgramCreateInfo& info) override;
    void SetShadersMainThread(const GpuProgramStageRecord (&stages)[kShaderStageCount],
                              const ShaderPropertySheet* localSheet, const ShaderPropertySheet* contextSheet) override;
    bool IsShaderStageActive(int shaderStage) const override;
    void UpdateConstantBuffer(uint64_t key, const void* data, int size) override;
    void SetConstantBuffers(const uint64_t* oldKeys, const uint64_t* newKeys, int count, int instancingArraySize) override;
    void AllocateConstantBufferUpdates(void** outData, int unused, const int* sizes, int count) override;
    void SubmitConstantBufferUpdates(JobFence& fence, void* const* data, const uint64_t* keys, const int* sizes,
                                     int count) override;

    // Buffers and draws: in every mode buffers are ThreadedBuffer proxies and
    // declarations ThreadedVertexDeclaration proxies of the shared cache.
    GfxBuffer* CreateBuffer(const GfxBufferDesc& desc, const void* initialData, uint32_t flags) override;
    void UpdateBuffer(GfxBuffer* buffer, const void* data, uint32_t flags) override;
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override;
    void CommitVertexDeclarations() override;
    void DrawBuffers(GfxBuffer* indexBuffer, uint32_t indexStride, const VertexStreamSource* streams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     uint32_t channelMask) override;
    void DrawBuffersEx(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                       VertexDeclaration* declaration, uint32_t channelMask, uint32_t topology,
                       uint32_t argumentsBufferID, uint32_t byteOffset) override;
    void BeforeDrawCall() override {}

    // Render surfaces: the engine holds ClientRenderSurface records.
    int GetRenderSurfaceSize(bool isColor) const override;
    RenderSurfaceBase* AllocRenderSurface(bool isColor) override;
    void DeallocRenderSurface(RenderSurfaceBase* surface) override;
    bool CreateColorSurfaceImpl(RenderSurfaceBase* surface, int format) override;
    bool CreateDepthSurfaceImpl(RenderSurfaceBase* surface, int depthFormat) override;
    void ReleaseColorSurfaceToPool(RenderSurfaceBase* surface, bool flag) override;
    void ReleaseDepthSurfaceToPool(RenderSurfaceBase* surface, bool flag) override;
    void ReuseColorSurfaceFromPool(RenderSurfaceBase* surface, int first, int second, bool flag, float scale) override;
    void ReuseDepthSurfaceFromPool(RenderSurfaceBase* surface, bool stencil, int first, int second, bool flag,
                                   float scale) override;
    void ResizeScalableSurface(RenderSurfaceBase* surface, float widthScale, float heightScale) override;
    void DestroyRenderSurfaceImpl(RenderSurfaceBase* surface) override;
    void CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source) override;
    void RenderSurfaceChangedTexture(RenderSurfaceBase* surface, TextureID previousTexture) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void DiscardContents(RenderSurfaceHandle surface) override;
    RenderSurfaceBase* GetRealRenderSurface(RenderSurfaceHandle surface) override;
    RenderSurfaceBase* AllocOutRecord() override;
    // Out records take the real surface's descriptor and the surface itself.
    void StoreOutPointer(void** out, void* value) override;
    void ClearOutPointer(void** pointer) override;

    // Render targets and passes, answered on the main thread.
    void SetRenderTargetsImpl(const RenderTargetSetup& setup) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override;
    int GetActiveRenderTargetCount() const override;
    int GetActiveRenderTargetWidth() const override;
    int GetActiveRenderTargetHeight() const override;
    bool IsActiveRenderTargetBackBuffer() const override;
    void SetBackBufferColorDepthSurface(RenderSurfaceHandle color, RenderSurfaceHandle depth) override;
    // The real device's back buffer (its link and size) into the client's back-buffer records: called on the main
    // thread while the render thread leaves the real device alone, as after it took new display surfaces.
    void ReadRealBackBuffers();
    // Waits until the render thread has switched.
    void SetActiveContext(void* context) override;
    bool SetActiveDisplay(int displayIndex) override;
    // Without native render passes the client runs the base emulation itself.
    void BeginRenderPassImpl(const RenderPassSetup& setup) override;
    void NextSubPassImpl() override;
    void EndRenderPassImpl() override;

    // Textures: uploads and copies are queued whenever a render thread exists.
    bool SupportsCapsCount(int width, int height) const override;
    void SetSurfaceResolveFlags(RenderSurfaceBase* surface, uint32_t flags) override;
    void RegisterNativeTexture(TextureID texture, intptr_t nativeTexture) override;
    void UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int dataSize, int width, int height,
                         int format, int mipCount, uint32_t flags) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x, int y,
                                int width, int height, int format) override;
    void UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize, int size,
                           int format, int mipCount, uint32_t flags) override;
    void UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height, int depth,
                         int format, int mipCount, uint32_t flags) override;
    void UploadTexture2DArray(TextureID texture, const uint8_t* data, int dataSize, int width, int height, int depth,
                              int format, int mipCount, uint32_t flags) override;
    void UploadTextureCubeArray(TextureID texture, const uint8_t* data, int dataSize, int size, int cubeCount,
                                int format, int mipCount, uint32_t flags) override;
    // Waits for the render thread's answer.
    SparseTextureInfo CreateSparseTexture(TextureID texture, int width, int height, int format, int mipCount) override;
    void UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip, const uint8_t* data, int dataSize,
                                 int dataPitch) override;

    // One per recording depth: 0 writes to the ring, 1 records a display list.
    struct RecordingContext
    {
        // Depth 0: the ring (threaded clients only); depth 1: a growable stream.
        ThreadedStreamBuffer* stream = nullptr;
        // Where recorded shader values lie, to be patched at each call of the list.
        GpuProgramPatchSet* patches = nullptr;
        // Set by operations a display list cannot hold.
        bool recordFailed = false;
        // Set by SetShadersMainThread: a list then hands its stages on to its caller.
        bool shadersSet = false;
        // Bit n: shader stage n has a program, as the last SetShadersMainThread left it.
        uint32_t activeShaderStages = 0;
        int stencilRef = 0;
    };
    const RecordingContext& GetCurrentContext() const { return *m_CurrentContext; }

    // Frames and synchronisation.
    int CanBeginFrame() override;
    // The real device's answer, read when it is attached and at every BeginFrame.
    int GetDeviceExtraValue() const override { return m_DeviceExtraValue; }
    void PresentFrameImpl() override;
    void FinishCommands() override;
    uint32_t InsertCPUFence() override;
    uint32_t GetNextCPUFence() override;
    void WaitOnCPUFence(uint32_t fence) override;
    bool HasCPUFencePassed(uint32_t fence) const override;
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;
    DynamicVBO* CreateDynamicVBO() override;

    // Readback, frame statistics, names and plug-in callbacks (GfxDeviceClientReadback.cpp).
    // Wait for the render thread's answer: false when the device failed.
    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destinationX,
                       int destinationY) override;
    bool ReadPixels(const RectInt& rect, int format, void* destination) override;
    void BeginFrameStats() override;
    // With commands, the time blocked on a full stream is not counted.
    void EndFrameStats() override;
    // With a render thread: the statistics of the previous request.
    void SyncFrameStats() override;
    int GetDefaultRenderTextureFormat() const override;
    int GetDefaultHDRRenderTextureFormat() const override;
    void InvokeRenderCallback(GfxRenderCallback callback, void* userData, int event, size_t dataSize) override;
    void InvokeRenderCallbackEvent(GfxRenderEventCallback callback, int eventID) override;
    // Waits until the callback ran: its user data is the caller's.
    void UpdateTextureFromCallback(GfxTextureUpdateCallback callback, TextureID texture, void* userData) override;

    // Geometry jobs, dynamic batching, shared records and GPU skinning
    // (GfxDeviceClientGeometry.cpp): commands whenever a render thread exists.
    // Job fences come from the client's own pool; only their slot index travels.
    void ScheduleGeometryJobs(JobFunction function, const GeometryJobInstruction* instructions, int count) override;
    // With a render thread the chunk handle is the client's, in outChunk before the command goes.
    void ScheduleDynamicVBOGeometryJobs(ParallelJobFunction function, DynamicVBOJobCompletion completion,
                                        DynamicVBOJobInstruction* instructions, int count, int topology,
                                        DynamicVBOChunkHandle* outChunk, JobFence dependency) override;
    void EndGeometryJob(uint32_t fence) override;
    void EndGeometryJobFrame() override;
    void ReleaseGeometryJobFences() override;
    // Always true with a render thread: the render thread's batch may still fail and then draws nothing.
    bool BeginDynamicBatching(uint32_t channels, uint32_t copyMask, uint32_t vertexStride,
                              VertexDeclaration* declaration, uint32_t maxVertices, uint32_t maxIndices,
                              int topology) override;
    void DynamicBatchMesh(const Matrix4x4f& matrix, const DynamicBatchVertices& vertices, uint32_t firstVertex,
                          uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount, uint32_t flags = 0,
                          uint32_t color = 0) override;
    // A ThreadedGPUSkinPoseBuffer in every mode.
    GPUSkinPoseBuffer* CreateGPUSkinningPoseBuffer() override;
    void DeleteGPUSkinningPoseBuffer(GPUSkinPoseBuffer* buffer) override;
    void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* buffer, const Matrix4x4f* poses, int boneCount) override;
    void SkinOnGPU(const GPUSkinningRequest& request) override;

    // Compute, the stereo back buffer, asynchronous upload and pooled objects
    // (GfxDeviceClientCompute.cpp). Programs are ClientComputeProgram records;
    // constant-buffer ids are the client's own.
    void UpdateComputeBuffer(GfxBuffer* buffer, const void* data, size_t offset, size_t size) override;
    // Waits for the render thread's answer.
    void GetComputeBufferData(GfxBuffer* buffer, void* destination, size_t offset, size_t size) override;
    // The proxy of a compute buffer by its descriptor id, from the client's own map.
    GfxBuffer* GetComputeBufferByID(int id) const override;
    bool HasRandomWriteTargets() const override;
    ComputeProgram* CreateComputeProgram(const uint8_t* code, size_t size) override;
    void DestroyComputeProgram(ComputeProgram*& program) override;
    // Waits for the render thread's answer.
    void ResolveComputeProgramResources(ComputeProgram* program, ComputeKernelDescription& kernel,
                                        dynamic_array<ComputeConstantBuffer>& constantBuffers, bool resolved) override;
    // More than 16 buffers in one call are refused.
    void CreateComputeConstantBuffers(int count, const uint32_t* sizes, int* outIDs) override;
    void DestroyComputeConstantBuffers(int count, const int* ids) override;
    void SetComputeUniform(ComputeProgram* program, const ComputeUniformParam& param, size_t size,
                           const void* data) override;
    void UpdateComputeConstantBuffers(int count, const int* ids, uint32_t dirtyMask, const uint8_t* data,
                                      const uint32_t* sizes, const uint32_t* offsets, const int* bindPoints) override;
    void UpdateComputeResources(const ComputeKernelDescription& kernel) override;
    void BeginComputeDispatch() override;
    void DispatchComputeProgram(ComputeProgram* program, int x, int y, int z) override;
    void DispatchComputeProgramIndirect(ComputeProgram* program, GfxBuffer* arguments, uint32_t offset) override;
    // Returns at once with a render thread, which steps the upload until the request is done.
    void AsyncUploadWait(int32_t texture, const AsyncUploadRequest* request, uint32_t ticket,
                         int bufferSizeMB) override;
    void PooledObjectOperationA(GfxSharedRecord* object, int value) override;
    void PooledObjectOperationB(GfxSharedRecord* object, int value) override;

    // Dynamic geometry publishes in blocks of this many bytes, so that a
    // chunk costs no wake-up of the render thread of its own.
    static constexpr uint32_t kPublishBatchBytes = 65536;
    void PublishBatched();
    // Frames, fences, ownership and display lists (GfxDeviceClientFrames.cpp).
    void PresentFrameForward(int display) override;
    bool IsValidState() override;
    bool HandleInvalidState() override;
    void StoreStencilRef(int stencilRef) override;
    void* GetNativeCommandObject() override;
    void* GetNativeTexturePointer(TextureID texture) override;
    void* GetNativeBufferPointer(GfxBuffer* buffer) override;
    // Starts a display list: what follows is recorded until EndRecording.
    virtual bool BeginRecording();
    // Ends it and plays it once with the argument; false with a null list
    // when something recorded cannot be replayed.
    virtual bool EndRecording(GfxDisplayList** outList, const ShaderPropertySheet* argument);
    bool IsRecording() const { return m_RecordingDepth > 0; }
    void MarkRecordFailed() { m_CurrentContext->recordFailed = true; }
    // A display list's replay hands on the stages it set.
    void AdoptActiveShaderStages(uint32_t stages) { m_CurrentContext->activeShaderStages = stages; }

private:
    // Writes the command (serializing) or calls the real device.
    template<typename Command, typename Direct>
    void Forward(const Command& command, Direct direct);
    // The ring while the render thread has the device, else null (the real
    // device answers); a display list cannot hold a synchronous operation.
    ThreadedStreamBuffer* SynchronousStream();

    // Uploads and copies: written to the stream while serializing, to the ring
    // while the main thread owns the device; they cannot be part of a display list.
    template<typename Command, typename Direct>
    void ForwardTextureData(const Command& command, Direct direct);
    bool HasRenderThread() const;
    // The active target's size from its record (its real surface when the record has none).
    int ActiveTargetSize(bool width) const;

    // The stream that direct draws give the real device: proxies replaced by device buffers.
    template<typename Draw>
    void DrawDirect(const VertexStreamSource* streams, int streamCount, Draw draw);

    // Proxies of the real device's fixed-size default vertex buffers.
    void WrapDefaultVertexBuffers(GfxDevice& device);
    void ReleaseDefaultBufferProxies();

    GfxDevice* m_RealDevice = nullptr;
    ThreadedBuffer* m_DefaultBufferProxies[2] = {};
    ClientStateMaps* m_States = nullptr;
    ThreadedVertexDeclarationCache* m_VertexDeclarations = nullptr;
    GfxDeviceWorker* m_Worker = nullptr;
    ThreadedStreamBuffer* m_RingStream = nullptr;
    ThreadedStreamBuffer* m_CurrentStream = nullptr;
    RecordingContext m_RecordingContexts[2];
    RecordingContext* m_CurrentContext = &m_RecordingContexts[0];
    int m_RecordingDepth = 0;
    // The back buffer as the engine holds it: records of the real device's back-buffer surfaces.
    ClientRenderSurface* m_BackBufferColorRecord = nullptr;
    ClientRenderSurface* m_BackBufferDepthRecord = nullptr;
    // Kept by SetRenderTargetsImpl; entries past the count are null.
    RenderSurfaceHandle m_ActiveColorSurfaces[kMaxColorRenderTargets] = {};
    RenderSurfaceHandle m_ActiveDepthSurface = nullptr;
    int m_ActiveRenderTargetCount = 1;
    bool m_Threaded;
    bool m_Serialize;
    bool m_NoWorker;
    int m_OwnershipDepth = 0;
    bool m_SRGBWrite = false;
    bool m_Wireframe = false;
    RectInt m_Viewport = {};
    RectInt m_ScissorRect = {};
    // -1 until the first scissor call.
    int m_ScissorEnabled = -1;
    int m_DeviceExtraValue = 0;
    uint32_t m_PresentCount = 0;
    bool m_PresentPending = false;
    // The last fence handed out.
    uint32_t m_CPUFence = 0;

    // Compute constant buffers by the client's id (GfxDeviceClientCompute.cpp).
    ClientComputeConstantBuffer* FindComputeConstantBuffer(int id) const;
    // The records left at the client's end (their device buffers go with the device).
    void ReleaseComputeConstantBuffers();
    struct ComputeConstantBufferTable* m_ComputeConstantBuffers = nullptr;
    // The compute buffer proxies by descriptor id (CreateBuffer adds, DeleteBuffer removes).
    std::map<int, ThreadedBuffer*> m_ComputeBuffers;
    bool m_RandomWriteTargetsSet = false;
};
