#pragma once

// A fake graphics device that writes every call the command stream can carry,
// with its arguments, as one line into a log the test owns (so that the log
// outlives the device, which a client's worker destroys). A stream replayed
// onto it gives the same lines as the same calls made on it directly.
// Buffers keep their bytes; they are named by their descriptor id.

#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceCalls.h"
#include "Tests/Support/FakeGfxDevice.h"

class PlatformSemaphore;

class RecordingGfxDevice : public FakeGfxDevice
{
public:
    explicit RecordingGfxDevice(std::vector<std::string>& log);
    ~RecordingGfxDevice() override;

    // While set, BeginFrame waits for one signal of it first.
    PlatformSemaphore* beginFrameGate = nullptr;
    // While set, SetShadersThreadable also logs each stage's values as its table sizes them.
    bool logValueBytes = false;
    // Buffer contents by descriptor id.
    std::map<int, std::vector<uint8_t>> bufferBytes;
    // A buffer's contents; buffers with id 0 keep theirs apart, by buffer.
    std::vector<uint8_t>& BytesOf(const GfxBuffer* buffer);

    // The recorded calls it overrides, declared from their list (Runtime/GfxDevice/GfxDeviceCalls.def).
#define FENRA_RECORDING_DECLARATION_Plain(Return, Call, ...) Return Call(FENRA_GFX_PARAMETERS(__VA_ARGS__)) override;
#define FENRA_RECORDING_DECLARATION_Base FENRA_RECORDING_DECLARATION_Plain
#define FENRA_RECORDING_DECLARATION_Hand FENRA_RECORDING_DECLARATION_Plain
#define FENRA_RECORDING_DECLARATION_Unlogged(Return, Call, ...)
#define FENRA_GFX_CALL(Command, Id, Flags, Payload, Device, Client, Recording, Return, Call, ...) \
    FENRA_RECORDING_DECLARATION_##Recording(Return, Call, __VA_ARGS__)
#include "Runtime/GfxDevice/GfxDeviceCalls.def"
#undef FENRA_GFX_CALL
#undef FENRA_RECORDING_DECLARATION_Unlogged
#undef FENRA_RECORDING_DECLARATION_Hand
#undef FENRA_RECORDING_DECLARATION_Base
#undef FENRA_RECORDING_DECLARATION_Plain

    void Clear(uint32_t flags, const float color[4], float depth, uint32_t stencil) override;
    // States are made per call and named by their description's bytes.
    const DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    const DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    const DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void ApplyStereoParams(const RectInt (&eyeScissors)[2]) override;
    void SetStereoTarget(int first, int second, int third) override;
    void ApplyShaderPrograms(const ShaderPropertySheet* sheet) override;
    void ApplyShaderProgramsForward(const ShaderPropertySheet* sheet) override;
    GpuProgram* CreateGpuProgram(int programType, const uint8_t* data, size_t size, GpuProgramCreateInfo& info) override;
    void SetShadersThreadable(GpuProgram* const (&programs)[kShaderStageCount],
                              const GpuProgramParamTable* const (&parameters)[kShaderStageCount],
                              const uint8_t* const (&constantData)[kShaderStageCount]) override;
    void UpdateConstantBuffer(uint64_t key, const void* data, int size) override;
    void SetConstantBuffers(const uint64_t* oldKeys, const uint64_t* newKeys, int count, int instancingArraySize) override;
    GfxBuffer* CreateBuffer(const GfxBufferDesc& desc, const void* initialData, uint32_t flags) override;
    void UpdateBuffer(GfxBuffer* buffer, const void* data, uint32_t flags) override;
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    // One declaration per layout, made on the first request (logged).
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override;
    void DrawBuffers(GfxBuffer* indexBuffer, uint32_t indexStride, const VertexStreamSource* streams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     uint32_t channelMask) override;
    void DrawBuffersEx(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                       VertexDeclaration* declaration, uint32_t channelMask, uint32_t topology,
                       uint32_t argumentsBufferID, uint32_t byteOffset) override;
    // Surfaces it makes are named s1, s2, ... in allocation order; its back
    // buffer bbc and bbd; other surfaces (a client's records) are foreign.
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
    void SetRenderTargetsImpl(const RenderTargetSetup& setup) override;
    void SetBackBufferColorDepthSurface(RenderSurfaceHandle color, RenderSurfaceHandle depth) override;
    void SetSurfaceResolveFlags(RenderSurfaceBase* surface, uint32_t flags) override;
    void SetActiveContext(void* context) override;
    bool SetActiveDisplay(int displayIndex) override;
    void BeginRenderPassImpl(const RenderPassSetup& setup) override;
    void NextSubPassImpl() override;
    void EndRenderPassImpl() override;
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
    // Answers sparseTileSize.
    SparseTextureInfo CreateSparseTexture(TextureID texture, int width, int height, int format, int mipCount) override;
    void UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip, const uint8_t* data, int dataSize,
                                 int dataPitch) override;
    SparseTextureInfo sparseTileSize = {64, 32};

    void PresentFrameImpl() override;
    void PresentFrameForward(int eye) override;
    void FinishCommands() override;

    // Geometry jobs, batching, shared records, skinning, compute and the
    // auxiliary operations; each also runs the base's behaviour where it has one.
    void ScheduleGeometryJobs(JobFunction function, const GeometryJobInstruction* instructions, int count) override;
    void EndGeometryJobFrame() override;
    bool BeginDynamicBatching(uint32_t channels, uint32_t copyMask, uint32_t vertexStride,
                              VertexDeclaration* declaration, uint32_t maxVertices, uint32_t maxIndices,
                              int topology) override;
    void DynamicBatchMesh(const Matrix4x4f& matrix, const DynamicBatchVertices& vertices, uint32_t firstVertex,
                          uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount, uint32_t flags = 0,
                          uint32_t color = 0) override;
    // Pose buffers are named pb1, pb2, ...; none while skinsOnGPU is clear.
    GPUSkinPoseBuffer* CreateGPUSkinningPoseBuffer() override;
    void DeleteGPUSkinningPoseBuffer(GPUSkinPoseBuffer* buffer) override;
    void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* buffer, const Matrix4x4f* poses, int boneCount) override;
    void SkinOnGPU(const GPUSkinningRequest& request) override;
    void SkinOnGPUCompute(const GPUSkinningInfo& info) override;
    bool skinsOnGPU = true;
    // Compute buffers keep their bytes like other buffers; programs are named p1, p2, ...
    void UpdateComputeBuffer(GfxBuffer* buffer, const void* data, size_t offset, size_t size) override;
    void GetComputeBufferData(GfxBuffer* buffer, void* destination, size_t offset, size_t size) override;
    ComputeProgram* CreateComputeProgram(const uint8_t* code, size_t size) override;
    void DestroyComputeProgram(ComputeProgram*& program) override;
    // Answers a thread-group size of (8, 4, 1).
    void ResolveComputeProgramResources(ComputeProgram* program, ComputeKernelDescription& kernel,
                                        dynamic_array<ComputeConstantBuffer>& constantBuffers, bool resolved) override;
    // Ids 101, 102, ... in creation order.
    void CreateComputeConstantBuffers(int count, const uint32_t* sizes, int* outIDs) override;
    void DestroyComputeConstantBuffers(int count, const int* ids) override;
    void UpdateComputeConstantBuffers(int count, const int* ids, uint32_t dirtyMask, const uint8_t* data,
                                      const uint32_t* sizes, const uint32_t* offsets, const int* bindPoints) override;
    void UpdateComputeResources(const ComputeKernelDescription& kernel) override;
    void BeginComputeDispatch() override;
    void DispatchComputeProgram(ComputeProgram* program, int x, int y, int z) override;
    void DispatchComputeProgramIndirect(ComputeProgram* program, GfxBuffer* arguments, uint32_t offset) override;
    void AsyncUploadWait(int32_t texture, const AsyncUploadRequest* request, uint32_t ticket,
                         int bufferSizeMB) override;
    void PooledObjectOperationA(GfxSharedRecord* object, int value) override;
    void PooledObjectOperationB(GfxSharedRecord* object, int value) override;

private:
    // A recorded call's argument as its log line shows it.
    template<typename Value>
    static const Value& Shown(const Value& value)
    {
        return value;
    }
    static std::string Shown(const Matrix4x4f& matrix);
    static std::string Shown(const RectInt& rect);
    static std::string Shown(const DeviceBlendState* state);
    static std::string Shown(const DeviceDepthState* state);
    static std::string Shown(const DeviceStencilState* state);
    static std::string Shown(const DeviceRasterState* state);
    static std::string Shown(const GfxTextureSamplingParams& params);
    // Whether there is one: programs differ between a direct and a replayed run.
    static bool Shown(GpuProgram* program) { return program != nullptr; }
    std::string Shown(GfxBuffer* buffer) const { return NameOf(buffer); }

    std::string NameOf(const GPUSkinPoseBuffer* buffer) const;
    std::string NameOf(const ComputeProgram* program) const;
    // "b" and the descriptor id for its own buffers.
    std::string NameOf(const GfxBuffer* buffer) const;
    std::string NameOf(const RenderSurfaceBase* surface) const;

    template<typename... Arguments>
    void Write(const char* operation, const Arguments&... arguments)
    {
        std::ostringstream line;
        line << operation << '(';
        // Unused by an operation without arguments.
        [[maybe_unused]] const char* separator = "";
        ((line << separator << arguments, separator = ","), ...);
        line << ')';
        m_Log.push_back(line.str());
    }

    std::vector<std::string>& m_Log;
    std::map<const GfxBuffer*, std::vector<uint8_t>> m_UnnamedBufferBytes;
    std::set<const GfxBuffer*> m_Buffers;
    std::map<const RenderSurfaceBase*, std::string> m_SurfaceNames;
    int m_SurfacesMade = 0;
    std::vector<std::shared_ptr<void>> m_States;
    std::vector<std::shared_ptr<VertexDeclaration>> m_Declarations;
    std::map<const GPUSkinPoseBuffer*, int> m_PoseBuffers;
    std::map<const ComputeProgram*, int> m_ComputePrograms;
    int m_PoseBuffersMade = 0;
    int m_ComputeProgramsMade = 0;
    int m_ConstantBuffersMade = 0;
};
