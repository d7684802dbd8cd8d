#pragma once

// The Metal implementation of the graphics device, over MetalKit. It is
// created on the thread that owns it (the render thread when rendering is
// threaded) and records every frame's work into one command buffer, of
// which at most four are in flight on the GPU.

#include <map>
#include <memory>

#include "Platform/MetalKit/MTLCommandEncoders.h"
#include "Runtime/GfxDevice/GfxThreadableDevice.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/SinglePassStereoImpl.h"
#include "Runtime/GfxDevice/metal/MetalBuiltinShaders.h"
#include "Runtime/GfxDevice/metal/MetalConstantBuffers.h"
#include "Runtime/GfxDevice/metal/MetalFrameCaptures.h"
#include "Runtime/GfxDevice/metal/MetalFrameSemaphore.h"
#include "Runtime/GfxDevice/metal/MetalStateCaches.h"
#include "Runtime/GfxDevice/metal/MetalTextureBindings.h"
#include "Runtime/GfxDevice/metal/MetalTextures.h"

class BufferMetal;
class GpuProgramMetal;
class MTLRenderPipelineState;
class VertexDeclarationCacheMetal;
class MTLBlitCommandEncoder;
class MTLBuffer;
class MTLCommandBuffer;
class MTLCommandQueue;
class MTLComputeCommandEncoder;
class MTLComputePipelineState;
class MTLFunction;
class MTLDevice;
class MTLRenderCommandEncoder;
class MTLTexture;

// Null when no Metal device exists; registered for renderer 16.
GfxDevice* CreateGfxDeviceMetal(GfxDeviceRenderer renderer);
void RegisterGfxDeviceMetal();

// A compute program: its pipeline (made with its threadgroup size) and that size.
struct ComputeProgramMetal
{
    std::shared_ptr<MTLComputePipelineState> pipeline;
    std::shared_ptr<MTLFunction> function;
    uint32_t threadsPerGroup[3] = {1, 1, 1};
};

// The command buffer of the frame, the queue it comes from and the open render and compute encoders.
struct MetalCommandState
{
    std::shared_ptr<MTLCommandQueue> queue;
    std::shared_ptr<MTLCommandBuffer> commandBuffer;
    std::unique_ptr<MTLRenderCommandEncoder> renderEncoder;
    std::unique_ptr<MTLComputeCommandEncoder> computeEncoder;
    // The descriptor the open render encoder began with.
    MTLRenderPassDescriptor passDescriptor;
    // Colour attachment 0 of the open pass is the frame's drawable.
    bool drawingToBackBuffer = false;
};

// How long CommitCommandBuffer waits.
enum MetalCommitWait
{
    kMetalCommitNoWait = 0,
    kMetalCommitUntilScheduled = 1,
    kMetalCommitUntilCompleted = 2,
};

// Clear flags of StartRenderPass and DrawClear.
enum MetalClearFlags : uint32_t
{
    kMetalClearColor = 1,
    kMetalClearDepth = 2,
    kMetalClearStencil = 4,
};

// A built-in matrix's place in the programs' constant buffers, per stage 1..5.
struct MetalBuiltinMatrixBinding
{
    uint32_t stageMask = 0;
    int32_t offset[6] = {-1, -1, -1, -1, -1, -1};
    int32_t binding[6] = {-1, -1, -1, -1, -1, -1};
};

class GfxDeviceMetal : public GfxThreadableDevice, public ISinglePassStereoImpl
{
public:
    explicit GfxDeviceMetal(std::shared_ptr<MTLDevice> device);
    ~GfxDeviceMetal() override;

    // Frames (GfxDeviceMetal.cpp).
    void InvalidateState() override;
    int CanBeginFrame() override { return 1; }
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrameImpl() override;
    void FlushCommands() override;
    void FinishCommands() override;
    bool IsValidState() override { return true; }
    bool HandleInvalidState() override { return true; }
    void* GetNativeCommandObject();
    MTLCommandBuffer* GetCurrentCommandBuffer() const { return m_CommandState.commandBuffer.get(); }
    // Starts a command buffer when none is open.
    void EnsureCommandBuffer();
    // Ends an open render encoder and commits; the constant-buffer groups take new memory afterwards.
    void CommitCommandBuffer(MetalCommitWait wait = kMetalCommitNoWait);
    // Encoders of the current command buffer (GfxDeviceMetalRenderPasses.cpp).
    void BeginRenderEncoder(const MTLRenderPassDescriptor& descriptor);
    void EndRenderEncoder();
    // The caller encodes and ends it; an open render pass is ended first by the callers.
    std::unique_ptr<MTLBlitCommandEncoder> GetBlitEncoder();
    MTLRenderCommandEncoder* GetRenderEncoder() const { return m_CommandState.renderEncoder.get(); }
    const MTLRenderPassDescriptor& GetRenderPassDescriptor() const { return m_CommandState.passDescriptor; }
    // A colour back buffer still waiting for the frame's drawable takes it (as its resolve
    // texture when it has one).
    void AcquirePendingDrawable(RenderSurfaceMetal& surface);
    // The copy of the current pass a plug-in asked for; kept until it asks again.
    const MTLRenderPassDescriptor& CopyRenderPassDescriptorForPlugin();
    bool IsDrawingToBackBuffer() const { return m_CommandState.drawingToBackBuffer; }
    MetalFrameSemaphore& GetFrameSemaphore() { return m_FrameSemaphore; }
    MetalConstantBufferManager& GetConstantBuffers() { return m_ConstantBuffers; }
    MetalStateCaches& GetStateCaches() { return m_Caches; }
    MTLDevice& GetMetalDevice() const { return *m_Device; }
    const std::shared_ptr<MTLDevice>& GetMetalDeviceShared() const { return m_Device; }
    MTLBuffer* GetOnesBuffer() const { return m_OnesBuffer.get(); }
    // The back buffer's pixel size (the display's drawable).
    void SetBackBufferSize(int width, int height);

    // State objects and render state (GfxDeviceMetalState.cpp).
    const DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    const DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    const DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetSRGBWrite(bool enable) override { m_SRGBWrite = enable; }
    bool GetSRGBWrite() const override { return m_SRGBWrite; }
    void SetInvertProjectionMatrix(bool enable) override;
    void SetInvertCulling(bool invert) override;
    void SetForceCullMode(int cullMode) override;
    void SetWireframe(bool wireframe) override;
    bool GetWireframe() const override { return m_FillMode != 0; }
    void SetUserDepthBias(float bias, float slopeBias) override;
    void SetFrontFaceFlip(bool flip) override;
    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_ScissorEnabled; }
    RectInt GetScissorRect() const override { return m_Scissor; }
    void MarkScissorEnabled() { m_ScissorEnabled = true; }
    void SetStereoViewportRect(const RectInt& rect);
    void SetStereoScissorRect(const RectInt& rect);
    // The rectangles as they reach Metal (target pixels, y down).
    const RectInt& GetAppliedViewport() const { return m_ViewportRect; }
    const RectInt& GetAppliedScissor() const { return m_ScissorRect; }
    bool IsRasterDirty() const { return m_RasterDirty; }
    bool IsDepthStencilDirty() const { return m_DepthStencilDirty; }
    void ClearStateDirtyFlags() { m_RasterDirty = m_DepthStencilDirty = false; }
    const DeviceBlendState* GetBlendState() const { return m_BlendState; }
    int GetMetalStencilRef() const { return m_StencilRef; }

    // Programs, constants and the per-draw set-up (GfxDeviceMetalState.cpp).
    void SetShadersThreadable(GpuProgram* const (&programs)[kShaderStageCount],
                              const GpuProgramParamTable* const (&parameters)[kShaderStageCount],
                              const uint8_t* const (&constantData)[kShaderStageCount]) override;
    void ApplyShaderPrograms(const ShaderPropertySheet* sheet) override;
    bool IsShaderStageActive(int shaderStage) const override;
    void DestroyGpuProgramParameters(GpuProgramParamTable* parameters) override;
    void DestroyGpuProgram(GpuProgram* program) override;
    void UpdateConstantBuffer(uint64_t key, const void* data, int size) override;
    void SetConstantBuffers(const uint64_t* keys, const uint64_t* pairs, int count, int unused) override;
    void BeforeDrawCall() override;
    void AfterDrawCall() override;
    void BindStereoConstantBuffers(int eye, bool perDrawOnly);
    // Issued every time: the encoder's binding of a buffer to a stage (0 compute, 1 vertex, 2 fragment).
    void BindBuffer(int stage, MTLBuffer* buffer, uint32_t offset, int index);
    // BindBuffer for the constant-buffer manager's binder callbacks (device is the GfxDeviceMetal).
    static void BindBufferOn(void* device, int stage, MTLBuffer* buffer, uint32_t offset, int index);
    // The buffer last bound at the stage's index, null when none.
    MTLBuffer* GetBoundBuffer(int stage, int index, uint32_t* offset) const;
    const MetalBuiltinMatrixBinding& GetBuiltinMatrixBinding(int matrix) const { return m_BuiltinMatrices[matrix]; }

    // Render targets and passes (GfxDeviceMetalRenderPasses.cpp): a target change
    // records the targets; the first draw or clear opens the pass.
    void SetRenderTargetsImpl(const RenderTargetSetup& setup) override;
    using GfxDevice::SetRenderTargets;
    // The clear colours (one per colour target) and the depth-stencil pair may be null.
    void SetRenderTargets(const RenderTargetSetup& setup, const float (*clearColors)[4],
                          const std::pair<float, uint32_t>* clearDepthStencil);
    void BeginRenderPassIfNeeded();
    void StartRenderPass(uint32_t clearFlags, const float color[4], uint32_t stencil, float depth);
    void EndRenderPassAndResetTargets(bool keepTargets);
    bool IsPassOpen() const { return m_PassOpen; }
    void BeginRenderPassImpl(const RenderPassSetup& setup) override;
    void NextSubPassImpl() override;
    void EndRenderPassImpl() override;
    uint64_t GetRemapKey() const { return m_RemapKey; }
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override;
    int GetActiveRenderTargetCount() const override;
    int GetRenderSurfaceSize(bool isColor) const override;
    void SetBackBufferColorDepthSurface(RenderSurfaceHandle color, RenderSurfaceHandle depth) override;
    void DeallocRenderSurface(RenderSurfaceBase* surface) override;
    void CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source) override;
    void SetSurfaceResolveFlags(RenderSurfaceBase* surface, uint32_t flags) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    // The format set of the active targets, through the caches.
    int SelectTargetFormatSet();
    void Clear(uint32_t flags, const float color[4], float depth, uint32_t stencil) override;
    // The built-in clear of an open pass (flags as StartRenderPass's).
    void DrawClear(uint32_t flags, const float color[4]);

    // The built-in blit (GfxDeviceMetalTextures.cpp): PrepareBlit once per destination,
    // then BlitTexture for each slice and level; fit keeps the source's aspect.
    bool PrepareBlit(MTLTexture& destination);
    void BlitTexture(MTLTexture* source, int sourceSlice, int sourceLevel, int destinationSlice, int destinationLevel,
                     bool fit);
    void BlitTextureByID(TextureID texture, bool fit);

    // Texture copies, mipmaps and names (GfxDeviceMetalTextures.cpp).
    void CopyTexture(TextureID source, TextureID destination) override;
    void CopyTextureSlice(TextureID source, int sourceElement, int sourceMip, TextureID destination,
                          int destinationElement, int destinationMip) override;
    void CopyTextureRegion(TextureID source, int sourceElement, int sourceMip, const RectInt& sourceRect,
                           TextureID destination, int destinationElement, int destinationMip, int destinationX,
                           int destinationY) override;
    void GenerateMips(RenderSurfaceHandle surface) override;
    void SetTextureName(TextureID texture, const char* name) override;
    void SetRenderSurfaceName(RenderSurfaceHandle surface, const char* name) override;
    void* GetNativeTexturePointer(TextureID texture) override;
    // The frame's drawable: the back buffer's texture, headless, read by frame capture at present.
    MTLTexture* GetDrawableTexture() const { return m_Drawable.get(); }

    // Textures and samplers of the program stages (GfxDeviceMetalState.cpp).
    void SetTextures(int shaderStage, int count, const GfxTextureBinding* bindings) override;
    void SetTextureParams(TextureID texture, const GfxTextureSamplingParams& params) override;
    // A negative sampler slot binds no sampler.
    void SetTexture(int stage, int textureSlot, int samplerSlot, TextureID texture);
    MetalTextureBindings& GetTextureBindings() { return m_TextureBindings; }
    // A compute buffer a program stage reads, or writes (a random-write target).
    void BindComputeBuffer(int stage, GfxBuffer& buffer, int index, bool written = false);
    void SetGpuProgramName(GpuProgram* program, const char* name) override;

    // Operations whose Metal forms come with the textures and readback.
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void DiscardContents(RenderSurfaceHandle surface) override;
    bool CreateColorSurfaceImpl(RenderSurfaceBase* surface, int format) override;
    bool CreateDepthSurfaceImpl(RenderSurfaceBase* surface, int depthFormat) override;
    void DestroyRenderSurfaceImpl(RenderSurfaceBase* surface) override;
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
    void RegisterNativeTexture(TextureID texture, intptr_t nativeTexture) override;
    // Event 7 asks the callback for level 0's pixels, event 8 tells it they were taken.
    void UpdateTextureFromCallback(GfxTextureUpdateCallback callback, TextureID texture, void* userData) override;
    void UnregisterNativeTexture(TextureID texture) override;
    void DeleteTexture(TextureID texture) override;
    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destinationX,
                       int destinationY) override;
    bool ReadPixels(const RectInt& rect, int format, void* destination) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, const RectInt& rect) override;

    // Buffers (GfxDeviceMetalBuffers.cpp).
    GfxBuffer* CreateBuffer(const GfxBufferDesc& desc, const void* initialData, uint32_t flags) override;
    void UpdateBuffer(GfxBuffer* buffer, const void* data, uint32_t flags) override;
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    void SetBufferName(GfxBuffer* buffer, const char* name) override;
    void* GetNativeBufferPointer(GfxBuffer* buffer) override;
    GfxBuffer* GetComputeBufferByID(int id) const override;
    void UpdateComputeBuffer(GfxBuffer* buffer, const void* data, size_t offset, size_t size) override;
    void GetComputeBufferData(GfxBuffer* buffer, void* destination, size_t offset, size_t size) override;
    void SetComputeBufferCounter(GfxBuffer* buffer, uint32_t value) override;
    void CopyComputeBufferCount(GfxBuffer* source, GfxBuffer* destination, uint32_t destinationOffset) override;
    // Waits until the GPU has written the buffer's data (or its counter), committing what is recorded first.
    void WaitForGpuWriter(BufferMetal& buffer, bool counter);
    // Binds the buffer as written by the GPU in the current command buffer.
    void MarkGpuWritten(BufferMetal& buffer);
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override;
    DynamicVBO* CreateDynamicVBO() override;
    MetalScratchBuffer& GetSharedScratchBuffer() { return *m_SharedScratchBuffer; }

    // Compute (GfxDeviceMetalCompute.cpp).
    void SetRandomWriteTargetTexture(int index, TextureID texture) override;
    void SetRandomWriteTargetBuffer(int index, GfxBuffer* buffer) override;
    void ClearRandomWriteTargets() override;
    bool HasRandomWriteTargets() const override { return m_MaxRandomWriteIndex != -1; }
    int GetMaxRandomWriteIndex() const { return m_MaxRandomWriteIndex; }
    ComputeProgram* CreateComputeProgram(const uint8_t* code, size_t size) override;
    void DestroyComputeProgram(ComputeProgram*& program) override;
    void UpdateComputeConstantBuffers(int count, const int* ids, uint32_t dirtyMask, const uint8_t* data,
                                      const uint32_t* sizes, const uint32_t* offsets, const int* bindPoints) override;
    void UpdateComputeResources(const ComputeKernelDescription& kernel) override;
    void BeginComputeDispatch() override;
    void DispatchComputeProgram(ComputeProgram* program, int x, int y, int z) override;
    void DispatchComputeProgramIndirect(ComputeProgram* program, GfxBuffer* arguments, uint32_t offset) override;
    void EndComputeEncoder();
    MTLComputeCommandEncoder* GetComputeEncoder() const { return m_CommandState.computeEncoder.get(); }
    // Cached by function; a failed creation is cached too.
    std::shared_ptr<MTLComputePipelineState> GetComputePipelineState(const std::shared_ptr<MTLFunction>& function,
                                                                     const uint32_t (&threads)[3]);
    size_t GetComputePipelineCount() const { return m_ComputePipelineCache.size(); }

    // Draws (GfxDeviceMetalDraws.cpp).
    void DrawBuffers(GfxBuffer* indexBuffer, uint32_t indexStride, const VertexStreamSource* streams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     uint32_t channelMask) override;
    void DrawNullGeometry(int topology, int vertexCount, int instanceCount) override;
    void DrawNullGeometryIndirect(int topology, GfxBuffer* arguments, uint32_t offset) override;
    void DrawIndexedNullGeometryIndirect(int topology, GfxBuffer* indexBuffer, GfxBuffer* arguments,
                                         uint32_t offset) override;
    void DrawIndexedNullGeometry(int topology, GfxBuffer* indexBuffer, int indexCount, int instanceCount,
                                 int firstIndex) override;

    // ISinglePassStereoImpl: Metal renders one eye at a time.
    void StereoSetViewport(const RectInt& rect) override { SetStereoViewportRect(rect); }
    void StereoApplyScissorRects(const RectInt (&eyeRects)[2]) override { SetStereoScissorRect(eyeRects[0]); }
    void StereoSetScissor(const RectInt& rect) override { SetStereoScissorRect(rect); }
    void StereoSetEyeIndex(int eye, bool) override { BindStereoConstantBuffers(eye, true); }
    void StereoCreateConstantBuffer(int, int, int, const void*, const Vector4f&, const Vector4f&) override {}
    void StereoUploadBlock(int, const void*) override {}
    void StereoUpdateMatrix(int, int, const Matrix4x4f&) override {}
    void StereoUpdateVector(int, int, const Vector4f&) override {}
    // One draw of DrawBuffers (or, without a declaration, of the null geometry its one range describes)
    // for the current eye; instanced doubles its instances for both eyes.
    void StereoDraw(const StereoDrawCall& draw, bool instanced) override;

private:
    bool PrepareComputeDispatch(ComputeProgramMetal& program);
    // A buffer on the compute encoder; written ones are recorded as written by this command buffer.
    void BindComputeResource(GfxBuffer* buffer, int index, bool written);
    // The draw items of one DrawBuffers call, instances shifted left by instanceShift.
    void DrawBuffersStereo(const StereoDrawCall& draw, int instanceShift);
    void DrawNullGeometryStereo(const StereoDrawCall& draw, int instanceShift);
    // The pipeline, constants and state of the draw; false when it cannot be drawn.
    bool PrepareDraw(const VertexDeclaration* declaration, const VertexStreamSource* streams, int streamCount,
                     uint32_t channelMask, MetalPipelineKey& key);
    // Applies the viewport and the scissor to the open render encoder.
    void ApplyViewportAndScissor();
    // The next drawable of the display at the back buffer's size.
    std::shared_ptr<MTLTexture> AcquireDrawable();
    // Draws every slice and level of a copy whose formats a blit encoder cannot convert.
    // Makes the id's texture of the dimension and fills its slices (sliceStride apart) and levels.
    void UploadTexture(TextureID texture, int dimension, int format, const uint8_t* data, size_t dataSize,
                       size_t sliceStride, int width, int height, int depth, int mipCount);
    void BlitTextureLevels(MTLTexture* source, MTLTexture* destination, int sourceSlice, int destinationSlice,
                           int sliceCount, int levelCount);
    void CopyTextureImpl(MTLTexture* source, int sourceSlice, int sourceLevel, int sourceX, int sourceY,
                         MTLTexture* destination, int destinationSlice, int destinationLevel, int destinationX,
                         int destinationY, int sliceCount, int levelCount, int width, int height,
                         uint32_t blockSize);
    void WriteBuiltinMatrix(int matrix, const Matrix4x4f& value);
    RectInt FlipToActiveTarget(const RectInt& rect) const;
    // The Metal buffer of an indirect draw's compute buffer and the arguments' place in it
    // (after the counter word); null, with an error when they lie past its end.
    const MTLBuffer* IndirectArguments(GfxBuffer* arguments, uint32_t offset, uint32_t size, uint32_t& at);
    // Runs an indirect draw once, or once per enabled eye in the side-by-side and instanced stereo modes.
    template <typename Draw>
    void DrawIndirectForEachEye(Draw&& draw);
    // The texture reads of the current colour target come from: its resolve texture when multisampled.
    MTLTexture* ActiveColorReadTexture() const;
    // Ends the pass, waits for the GPU and converts the rectangle of the current colour
    // target into destination rows, bottom row first. False with an error when it cannot.
    bool ReadActiveColorPixels(const RectInt& rect, GfxFormat destinationFormat, uint8_t* destination,
                               int destinationRowBytes);
    // Makes the back buffer's colour and depth the current targets.
    void BindBackBuffer();

    std::shared_ptr<MTLDevice> m_Device;
    MetalCommandState m_CommandState;
    MetalConstantBufferManager m_ConstantBuffers;
    MetalBuiltinMatrixBinding m_BuiltinMatrices[6];
    GpuProgram* m_StagePrograms[kShaderStageCount] = {};
    const GpuProgramParamTable* m_StageParams[kShaderStageCount] = {};
    MetalStateCaches m_Caches;
    MetalTextureBindings m_TextureBindings;
    const DeviceBlendState* m_BlendState = nullptr;
    const DeviceRasterState* m_RasterState = nullptr;
    const DeviceDepthState* m_DepthState = nullptr;
    const DeviceStencilState* m_StencilState = nullptr;
    bool m_RasterDirty = true;
    bool m_DepthStencilDirty = true;
    int32_t m_StencilRef = 0;
    uint64_t m_RemapKey;
    struct BoundBuffer
    {
        MTLBuffer* buffer = nullptr;
        int64_t offset = -1;
    };
    BoundBuffer m_BoundBuffers[3][31];
    std::shared_ptr<MTLBuffer> m_OnesBuffer;
    MTLRenderPipelineState* m_LastRenderPipeline = nullptr;
    std::unique_ptr<VertexDeclarationCacheMetal> m_VertexDeclarations;
    // Compute buffers by their descriptor id.
    std::map<int, BufferMetal*> m_ComputeBuffers;
    std::map<const MTLFunction*, std::shared_ptr<MTLComputePipelineState>> m_ComputePipelineCache;
    ComputeProgramMetal* m_CurrentComputeProgram = nullptr;
    const MTLComputePipelineState* m_LastComputePipeline = nullptr;
    int m_MaxRandomWriteIndex = -1;
    TextureID m_RandomWriteTextures[8] = {};
    GfxBuffer* m_RandomWriteBuffers[8] = {};
    bool m_FrontFaceFlip = false;
    uint8_t m_FillMode = 0;
    bool m_ScissorEnabled = false;
    bool m_SRGBWrite = false;
    RectInt m_Viewport = {};
    RectInt m_Scissor = {};
    RectInt m_ViewportRect = {};
    RectInt m_ScissorRect = {};
    std::unique_ptr<MetalScratchBuffer> m_SharedScratchBuffer;
    MetalFrameSemaphore m_FrameSemaphore{kMetalFramesInFlight};
    RenderSurfaceMetal m_BackBufferColor = {};
    RenderSurfaceMetalDepth m_BackBufferDepth = {};
    std::shared_ptr<MTLTexture> m_Drawable;
    MetalFrameCaptures m_FrameCaptures;
    MTLRenderPassDescriptor m_PluginPassCopy;
    // The texture the blit draws into.
    std::shared_ptr<MTLTexture> m_BlitDestination;
    MetalClearResources m_ClearResources;
    RenderTargetSetup m_ActiveTargets = {};
    float m_ClearColors[kMaxColorRenderTargets][4] = {};
    float m_ClearDepth = 0.0f;
    uint32_t m_ClearStencil = 0;
    bool m_PassOpen = false;
    int m_DepthAttachmentIndex = -1;
};
