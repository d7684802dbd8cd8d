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

    // The calls the command stream carries, declared from their list (GfxDeviceCalls.def).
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
    bool GetSRGBWrite() const override { return m_SRGBWrite; }
    bool GetWireframe() const override { return m_Wireframe; }
    RectInt GetViewport() const override { return m_Viewport; }
    bool IsScissorEnabled() const override { return m_ScissorEnabled == 1; }
    RectInt GetScissorRect() const override { return m_ScissorRect; }
    void AdoptStateFromClient(GfxDevice& client) override;

    // Textures, programs and constant buffers.
    bool IsShaderStageActive(int shaderStage) const override;
    void AllocateConstantBufferUpdates(void** outData, int unused, const int* sizes, int count) override;

    // Buffers and draws: in every mode buffers are ThreadedBuffer proxies and
    // declarations ThreadedVertexDeclaration proxies of the shared cache.
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override;
    void CommitVertexDeclarations() override;
    void BeforeDrawCall() override {}

    // Render surfaces: the engine holds ClientRenderSurface records.
    int GetRenderSurfaceSize(bool isColor) const override;
    RenderSurfaceBase* GetRealRenderSurface(RenderSurfaceHandle surface) override;
    RenderSurfaceBase* AllocOutRecord() override;
    // Out records take the real surface's descriptor and the surface itself.
    void StoreOutPointer(void** out, void* value) override;
    void ClearOutPointer(void** pointer) override;

    // Render targets and passes, answered on the main thread.
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override;
    int GetActiveRenderTargetCount() const override;
    int GetActiveRenderTargetWidth() const override;
    int GetActiveRenderTargetHeight() const override;
    bool IsActiveRenderTargetBackBuffer() const override;
    // The real device's back buffer (its link and size) into the client's back-buffer records: called on the main
    // thread while the render thread leaves the real device alone, as after it took new display surfaces.
    void ReadRealBackBuffers();

    // Textures: uploads and copies are queued whenever a render thread exists.
    bool SupportsCapsCount(int width, int height) const override;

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
    uint32_t GetNextCPUFence() override;
    void WaitOnCPUFence(uint32_t fence) override;
    bool HasCPUFencePassed(uint32_t fence) const override;
    DynamicVBO* CreateDynamicVBO() override;

    // Readback, frame statistics, names and plug-in callbacks (GfxDeviceClientReadback.cpp).
    int GetDefaultRenderTextureFormat() const override;
    int GetDefaultHDRRenderTextureFormat() const override;

    // Geometry jobs, dynamic batching, shared records and GPU skinning
    // (GfxDeviceClientGeometry.cpp): commands whenever a render thread exists.
    // Job fences come from the client's own pool; only their slot index travels.
    void ReleaseGeometryJobFences() override;
    void DynamicBatchMesh(const Matrix4x4f& matrix, const DynamicBatchVertices& vertices, uint32_t firstVertex,
                          uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount, uint32_t flags = 0,
                          uint32_t color = 0) override;

    // Compute, the stereo back buffer, asynchronous upload and pooled objects
    // (GfxDeviceClientCompute.cpp). Programs are ClientComputeProgram records;
    // constant-buffer ids are the client's own.
    // The proxy of a compute buffer by its descriptor id, from the client's own map.
    GfxBuffer* GetComputeBufferByID(int id) const override;
    bool HasRandomWriteTargets() const override;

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
