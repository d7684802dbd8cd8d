#pragma once

// The device the main thread calls when rendering goes through a client. Each
// operation either calls the real device directly or writes a command for the
// worker to perform on the render thread. Operations whose commands do not
// exist yet take the device from the render thread for the call.

#include <cstdint>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDeviceWorker;
class GfxDisplayList;
struct GpuProgramPatchSet;
class ThreadedBuffer;
struct ClientRenderSurface;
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

    // Device state and transforms.
    void InvalidateState() override;
    void BeforePluginEvent() override {}
    void AfterPluginEvent() override {}
    int GetContextLevel() const override;
    int GetRenderJobCount() const override;
    int GetMinRenderNodesPerJob() const override;
    void SetDeviceField(int32_t value) override;
    void Clear(uint32_t flags, const float color[4], float depth, uint32_t stencil) override;
    void SetInvertProjectionMatrix(bool enable) override;
    void InvokeOptionalGLCall(uint32_t argument) override;
    const DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    const DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    const DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() const override { return m_SRGBWrite; }
    void SetInvertCulling(bool invert) override;
    void SetForceCullMode(int cullMode) override;
    void SetWireframe(bool wireframe) override;
    bool GetWireframe() const override { return m_Wireframe; }
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    void UpdateViewProjectionMatrix() override;
    void SetStereoMatrix(int eye, int kind, const Matrix4x4f& matrix) override;
    void SetStereoMatrixRaw(int eye, int kind, const Matrix4x4f& matrix) override;
    void SetStereoViewport(int eye, const RectInt& rect) override;
    void ApplyStereoParams(const RectInt (&eyeScissors)[2]) override;
    void SetStereoTarget(int first, int second, int third) override;
    void SetStereoActiveEyes(int eyeMask) override;
    void StereoUpdate() override;
    void StereoSetup() override;
    void SetFrontFaceFlip(bool flip) override;
    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_ScissorEnabled == 1; }
    RectInt GetScissorRect() const override { return m_ScissorRect; }
    void SetUserDepthBias(float bias, float slopeBias) override;
    void NotifyRenderPlugins(int eventID) override;
    void SetSinglePassStereo(int mode) override;
    void SetCommandBufferMode(int mode) override;
    void AdoptStateFromClient(GfxDevice& client) override;

    // Textures, programs and constant buffers.
    void SetTextures(int shaderStage, int count, const GfxTextureBinding* bindings) override;
    void SetSamplers(int shaderStage, int count, const GfxSamplerBinding* samplers) override;
    void SetTextureParams(TextureID texture, const GfxTextureSamplingParams& params) override;
    void ApplyShaderPrograms(const ShaderPropertySheet* sheet) override;
    void ApplyShaderProgramsForward(const ShaderPropertySheet* sheet) override;
    GpuProgram* CreateGpuProgram(int programType, const uint8_t* data, size_t size, GpuProgramCreateInfo& info) override;
    void SetShadersMainThread(const GpuProgramStageRecord (&stages)[kShaderStageCount],
                              const ShaderPropertySheet* localSheet, const ShaderPropertySheet* contextSheet) override;
    bool IsShaderStageActive(int shaderStage) const override;
    void DestroyGpuProgramParameters(GpuProgramParamTable* parameters) override;
    void DestroyGpuProgram(GpuProgram* program) override;
    void UpdateConstantBuffer(int id, const void* data, int size) override;
    void SetConstantBuffers(const int* oldIDs, const int* newIDs, int count, int instancingArraySize) override;
    void AllocateConstantBufferUpdates(void** outData, int unused, const int* sizes, int count) override;
    void SubmitConstantBufferUpdates(JobFence& fence, void* const* data, const int* ids, const int* sizes,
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
    void DrawNullGeometry(int topology, int vertexCount, int instanceCount) override;
    void DrawNullGeometryIndirect(int topology, GfxBuffer* arguments, uint32_t offset) override;
    void DrawIndexedNullGeometry(int topology, GfxBuffer* indexBuffer, int indexCount, int instanceCount,
                                 int baseVertex) override;
    void DrawIndexedNullGeometryIndirect(int topology, GfxBuffer* indexBuffer, GfxBuffer* arguments,
                                         uint32_t offset) override;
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
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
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
    void UnregisterNativeTexture(TextureID texture) override;
    void UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int dataSize, int width, int height,
                         int format, int mipCount, uint32_t flags) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x, int y,
                                int width, int height, int format) override;
    void UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize, int size,
                           int format, int mipCount, uint32_t flags) override;
    void UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height, int depth,
                         int format, int mipCount, uint32_t flags) override;
    void DeleteTexture(TextureID texture) override;
    void UploadTexture2DArray(TextureID texture, const uint8_t* data, int dataSize, int width, int height, int depth,
                              int format, int mipCount, uint32_t flags) override;
    void UploadTextureCubeArray(TextureID texture, const uint8_t* data, int dataSize, int size, int cubeCount,
                                int format, int mipCount, uint32_t flags) override;
    void GenerateMips(RenderSurfaceHandle surface) override;
    void CopyTexture(TextureID source, TextureID destination) override;
    void CopyTextureSlice(TextureID source, int sourceElement, int sourceMip, TextureID destination,
                          int destinationElement, int destinationMip) override;
    void CopyTextureRegion(TextureID source, int sourceElement, int sourceMip, const RectInt& sourceRect,
                           TextureID destination, int destinationElement, int destinationMip, int destinationX,
                           int destinationY) override;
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
    void BeginFrame() override;
    void EndFrame() override;
    // The real device's answer, read when it is attached and at every BeginFrame.
    int GetDeviceExtraValue() const override { return m_DeviceExtraValue; }
    void PresentFrameImpl() override;
    void DynamicVBOFrameStep(uint32_t frameNumber) override;
    void FlushCommands() override;
    void FinishCommands() override;
    uint32_t InsertCPUFence() override;
    uint32_t GetNextCPUFence() override;
    void WaitOnCPUFence(uint32_t fence) override;
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;
    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destinationX,
                       int destinationY) override;
    bool ReadPixels(const RectInt& rect, int format, void* destination) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, const RectInt& rect) override;
    DynamicVBO* CreateDynamicVBO() override;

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
    // The call on the real device, taking it from the render thread when it has it.
    template<typename Call>
    auto OnRealDevice(Call call) const;

    // Uploads and copies: written to the stream while serializing, to the ring
    // while the main thread owns the device; they cannot be part of a display list.
    template<typename Command, typename Direct>
    void ForwardTextureData(const Command& command, Direct direct);
    bool HasRenderThread() const;
    // The active target's size from its record (its real surface when the record has none).
    int ActiveTargetSize(bool width) const;
    // The real device's back buffer into the client's back-buffer records.
    void ReadRealBackBuffers();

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
};
