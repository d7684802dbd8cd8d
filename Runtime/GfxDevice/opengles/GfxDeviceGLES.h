#pragma once

// The OpenGL ES implementation of the graphics device. It is always called
// directly on the thread that owns its context; every GL call goes through
// its GL layer, which caches the context's state.

#include <map>
#include <vector>

#include "Runtime/GfxDevice/GfxThreadableDevice.h"
#include "Runtime/GfxDevice/SinglePassStereoImpl.h"
#include "Runtime/GfxDevice/opengles/GLESApi.h"
#include "Runtime/GfxDevice/opengles/DrawStateKeyGLES.h"
#include "Runtime/GfxDevice/opengles/GLESBlitter.h"
#include "Runtime/GfxDevice/opengles/RenderStateGLES.h"
#include "Runtime/GfxDevice/opengles/VertexDeclarationGLES.h"

class BufferGLES;
class DataBufferGLES;
class FramebufferGLES;
class GfxDeviceGLES;
class GlslGpuProgramGLES;
struct RenderSurfaceGLES;

// One GL context the device has seen; contexts share neither framebuffers nor vertex arrays.
struct ContextGLES
{
    uint64_t handle = 0;
    GLESApi* api = nullptr;
    // The render targets of the context, with its viewport and scissor (owned).
    FramebufferGLES* framebuffer = nullptr;
    // 0 when vertex array objects are not used.
    uint32_t vertexArray = 0;
};

class ContextMapGLES
{
public:
    ContextMapGLES(GfxDeviceGLES& device, GLESApi& api) : m_Device(device), m_Api(api) {}
    ~ContextMapGLES();

    // Makes the context current, filing a new record on first sight; the value
    // 1 stands for the context current on the thread (the master once any exists).
    void MakeCurrent(uint64_t handle);
    ContextGLES* GetCurrent() const { return m_Current; }
    ContextGLES* GetMaster() const { return m_Master; }
    uint64_t GetCurrentKey() const { return m_CurrentKey; }
    uint64_t GetMasterKey() const { return m_MasterKey; }
    size_t GetCount() const { return m_Contexts.size(); }
    // The context's vertex array, remade when GL no longer knows it.
    uint32_t GetVertexArray(ContextGLES& context);
    template<typename Visit>
    void ForEach(Visit visit) const
    {
        for (const auto& entry : m_Contexts)
            visit(*entry.second);
    }

private:
    GfxDeviceGLES& m_Device;
    GLESApi& m_Api;
    std::map<uint64_t, ContextGLES*> m_Contexts;
    uint64_t m_CurrentKey = kGLESNoContext;
    ContextGLES* m_Current = nullptr;
    uint64_t m_MasterKey = kGLESNoContext;
    ContextGLES* m_Master = nullptr;
};

// Device type 8 asks for level 1, 11 for level 4 (lowered by the selected API), 17 for level 12.
GfxDevice* CreateGfxDeviceGLES(GfxDeviceRenderer renderer);
// Registers CreateGfxDeviceGLES as the factory of the three OpenGL ES renderers.
void RegisterGfxDeviceGLES();
// The level a device type asks for with the selected rendering API.
int GetRequestedGLESLevel(GfxDeviceRenderer renderer, int renderingAPI);

class GfxDeviceGLES : public GfxThreadableDevice, public ISinglePassStereoImpl
{
public:
    GfxDeviceGLES();
    ~GfxDeviceGLES() override;

    // False (logged) when no context can be made or GL lacks its core entry points.
    virtual bool Init(int level);
    // The render targets of the current context.
    FramebufferGLES& GetContextState() { return *m_ContextMap->GetCurrent()->framebuffer; }
    GLESApi& GetApi() { return m_Api; }
    ContextMapGLES* GetContextMap() { return m_ContextMap; }
    bool MakeMainContextCurrent();

    void InvalidateState() override;
    void BeforePluginEvent() override;
    void AfterPluginEvent() override;
    int GetContextLevel() const override;
    void InvokeOptionalGLCall(uint32_t argument) override;

    void Clear(uint32_t flags, const float color[4], float depth, uint32_t stencil) override;
    const DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    const DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    const DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetStateObjects(const DeviceBlendState* blend, const DeviceDepthState* depth, const DeviceRasterState* raster,
                         const DeviceStencilState* stencil, int stencilRef, bool applyStencil) override;
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() const override;
    void SetInvertCulling(bool invert) override;
    void SetForceCullMode(int cullMode) override;
    void SetWireframe(bool wireframe) override;
    // OpenGL ES keeps the projection as the engine sets it.
    void SetInvertProjectionMatrix(bool) override {}
    bool GetWireframe() const override;
    void SetFrontFaceFlip(bool flip) override;
    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override;
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override;
    RectInt GetScissorRect() const override;
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    // Also resets the world matrix.
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    // Links the mono constant buffer (third id) to its left and right eye buffers.
    void SetStereoTarget(int left, int right, int mono) override;
    void SetTextures(int shaderStage, int count, const GfxTextureBinding* bindings) override;
    void SetTextureParams(TextureID texture, const GfxTextureSamplingParams& params) override;
    void ApplyShaderPrograms(const ShaderPropertySheet* sheet) override;
    bool IsShaderStageActive(int shaderStage) const override;
    void DestroyGpuProgramParameters(GpuProgramParamTable* parameters) override;
    void DestroyGpuProgram(GpuProgram* program) override;
    void SetShadersThreadable(GpuProgram* const (&programs)[kShaderStageCount],
                              const GpuProgramParamTable* const (&parameters)[kShaderStageCount],
                              const uint8_t* const (&constantData)[kShaderStageCount]) override;
    // Reads the values straight from the sheets into the program's uniform cache.
    void SetShadersFromSheets(GpuProgram* const (&programs)[kShaderStageCount],
                              const GpuProgramParamTable* const (&parameters)[kShaderStageCount],
                              const ShaderPropertySheet* localSheet, const ShaderPropertySheet* contextSheet) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;
    void UpdateConstantBuffer(uint64_t key, const void* data, int size) override;
    void SetConstantBuffers(const uint64_t* oldKeys, const uint64_t* newKeys, int count, int layoutValue) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override;
    GfxBuffer* CreateBuffer(const GfxBufferDesc& desc, const void* initialData, uint32_t flags) override;
    void UpdateBuffer(GfxBuffer* buffer, const void* data, uint32_t flags) override;
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    void DrawBuffers(GfxBuffer* indexBuffer, uint32_t indexStride, const VertexStreamSource* streams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     uint32_t channelMask) override;
    void DrawBuffersEx(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                       VertexDeclaration* declaration, uint32_t channelMask, uint32_t topology,
                       uint32_t argumentsBufferID, uint32_t byteOffset) override;
    void DrawNullGeometry(int topology, int vertexCount, int instanceCount) override;
    void DrawNullGeometryIndirect(int topology, GfxBuffer* arguments, uint32_t offset) override;
    void DrawIndexedNullGeometry(int topology, GfxBuffer* indexBuffer, int indexCount, int instanceCount,
                                 int startIndex) override;
    void DrawIndexedNullGeometryIndirect(int topology, GfxBuffer* indexBuffer, GfxBuffer* arguments,
                                         uint32_t offset) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void DiscardContents(RenderSurfaceHandle surface) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override;
    int GetActiveRenderTargetCount() const override;
    void SetBackBufferColorDepthSurface(RenderSurfaceHandle color, RenderSurfaceHandle depth) override;
    int GetRenderSurfaceSize(bool isColor) const override;
    bool CreateColorSurfaceImpl(RenderSurfaceBase* surface, int format) override;
    bool CreateDepthSurfaceImpl(RenderSurfaceBase* surface, int depthFormat) override;
    void DestroyRenderSurfaceImpl(RenderSurfaceBase* surface) override;
    // An alias shares the surface's storage under its own texture id.
    void RenderSurfaceChangedTexture(RenderSurfaceBase* surface, TextureID previousTexture) override;
    void UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int dataSize, int width, int height,
                         int format, int mipCount, uint32_t flags) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x, int y,
                                int width, int height, int format) override;
    void UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize, int size,
                           int format, int mipCount, uint32_t flags) override;
    void UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height, int depth,
                         int format, int mipCount, uint32_t flags) override;
    void DeleteTexture(TextureID texture) override;
    int CanBeginFrame() override;
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrameImpl() override;
    bool IsValidState() override;
    bool HandleInvalidState() override;
    void FlushCommands() override;
    void FinishCommands() override;
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;
    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destinationX,
                       int destinationY) override;
    bool ReadPixels(const RectInt& rect, int format, void* destination) override;
    // Texture operations (GfxDeviceGLESTextures.cpp).
    void RegisterNativeTexture(TextureID texture, intptr_t nativeTexture) override;
    void UnregisterNativeTexture(TextureID texture) override;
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
    SparseTextureInfo CreateSparseTexture(TextureID texture, int width, int height, int format,
                                          int mipCount) override;
    void UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip, const uint8_t* data, int dataSize,
                                 int dataPitch) override;
    void SetTextureName(TextureID texture, const char* name) override;
    void SetRenderSurfaceName(RenderSurfaceHandle surface, const char* name) override;
    void SetBufferName(GfxBuffer* buffer, const char* name) override;
    int GetDefaultHDRRenderTextureFormat() const override;
    void* GetNativeTexturePointer(TextureID texture) override;
    void* GetNativeBufferPointer(GfxBuffer* buffer) override;
    void UpdateTextureFromCallback(GfxTextureUpdateCallback callback, TextureID texture, void* userData) override;
    // Reads a rectangle of the current colour target into an image of a graphics
    // format at (destinationX, destinationY); false (logged) when the rectangle
    // does not fit the image or GL reports an error.
    bool ReadPixelsGLES(GfxFormat imageFormat, uint8_t* imageData, int imagePitch, int imageWidth, int imageHeight,
                        const RectInt& rect, int destinationX, int destinationY);
    // Whether the source must be resolved before copying from it (into destination when given).
    bool NeedsResolve(const RenderSurfaceGLES& source, const RenderSurfaceGLES* destination);
    // Resolves the source's multisampled colour into the destination.
    void ResolveColorInto(RenderSurfaceGLES& destination, RenderSurfaceGLES& source);
    // A single-sampled copy of the source, bound for reading, when it needs a
    // resolve; null otherwise. Releasing it binds savedRead for reading again.
    RenderSurfaceGLES* CreateResolveSurface(RenderSurfaceGLES& source, RenderSurfaceGLES* destination);
    void ReleaseResolveSurface(RenderSurfaceGLES* surface, GLESContextName savedRead);
    // Copies the depth of the current target into the destination; nothing without framebuffer blits.
    void ResolveDepthGLES(RenderSurfaceGLES& destination);
    // Copies a rectangle of the current colour target into level 0 of the destination's texture.
    void GrabIntoTexture(RenderSurfaceGLES& destination, const RectInt& rect);
    // The record of a texture id, made when missing; a record without a GL name gets one of the target.
    TextureGLES* FindOrCreateTextureRecord(TextureID texture, GLenum target);
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, const RectInt& rect) override;
    void BeforeDrawCall() override;
    void AfterDrawCall() override;
    void SetActiveContext(void* context) override;
    void SetBackBufferStereoEye(int eye) override;
    void InvalidateDepthStencil(int value) override;
    bool SetActiveDisplay(int displayIndex) override;
    DynamicVBO* CreateDynamicVBO() override;
    // Transform-feedback skinning; pose buffers only when the capabilities allow GPU skinning.
    GPUSkinPoseBuffer* CreateGPUSkinningPoseBuffer() override;
    void DeleteGPUSkinningPoseBuffer(GPUSkinPoseBuffer* buffer) override;
    void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* buffer, const Matrix4x4f* poses, int boneCount) override;
    void SkinOnGPU(const GPUSkinningRequest& request) override;
    void SetRenderTargetsImpl(const RenderTargetSetup& setup) override;
    void OnDeviceCreated(bool onRenderThread) override;

    // ISinglePassStereoImpl: viewport and scissor on the current framebuffer
    // record, per-eye constant buffers; the per-eye draw waits for the draw calls.
    void StereoSetViewport(const RectInt& rect) override;
    void StereoApplyScissorRects(const RectInt (&eyeRects)[2]) override;
    void StereoSetScissor(const RectInt& rect) override;
    void StereoSetEyeIndex(int eye, bool changed) override;
    void StereoCreateConstantBuffer(int slot, int id, int size, const void* data, const Vector4f&,
                                    const Vector4f&) override;
    void StereoUploadBlock(int slot, const void* data) override;
    void StereoUpdateMatrix(int slot, int byteOffset, const Matrix4x4f& matrix) override;
    void StereoUpdateVector(int slot, int byteOffset, const Vector4f& vector) override;
    // DrawBuffersStereo: the sub-draws of one DrawBuffers, instanced for both eyes when asked.
    void StereoDraw(const StereoDrawCall& draw, bool instanced) override;
    // Compute (GfxDeviceGLESCompute.cpp).
    ComputeProgram* CreateComputeProgram(const uint8_t* code, size_t size) override;
    void DestroyComputeProgram(ComputeProgram*& program) override;
    void SetComputeUniform(ComputeProgram* program, const ComputeUniformParam& param, size_t size,
                           const void* data) override;
    void ResolveComputeProgramResources(ComputeProgram* program, ComputeKernelDescription& kernel,
                                        dynamic_array<ComputeConstantBuffer>& constantBuffers,
                                        bool resolved) override;
    void CreateComputeConstantBuffers(int count, const uint32_t* sizes, int* outIDs) override;
    void DestroyComputeConstantBuffers(int count, const int* ids) override;
    void UpdateComputeConstantBuffers(int count, const int* ids, uint32_t dirtyMask, const uint8_t* data,
                                      const uint32_t* sizes, const uint32_t* offsets, const int* bindPoints) override;
    void UpdateComputeResources(const ComputeKernelDescription& kernel) override;
    void DispatchComputeProgram(ComputeProgram* program, int x, int y, int z) override;
    void DispatchComputeProgramIndirect(ComputeProgram* program, GfxBuffer* arguments, uint32_t offset) override;
    void UpdateComputeBuffer(GfxBuffer* buffer, const void* data, size_t offset, size_t size) override;
    void GetComputeBufferData(GfxBuffer* buffer, void* destination, size_t offset, size_t size) override;
    void SetComputeBufferCounter(GfxBuffer* buffer, uint32_t value) override;
    void CopyComputeBufferCount(GfxBuffer* source, GfxBuffer* destination, uint32_t destinationOffset) override;
    GfxBuffer* GetComputeBufferByID(int id) const override;
    void SetRandomWriteTargetTexture(int index, TextureID texture) override;
    void SetRandomWriteTargetBuffer(int index, GfxBuffer* buffer) override;
    void ClearRandomWriteTargets() override;
    bool HasRandomWriteTargets() const override { return m_HighestRandomWriteTarget >= 0; }
    static constexpr int kMaxRandomWriteTargets = 8;
    TextureID GetRandomWriteTexture(int index) const { return m_RandomWriteTextures[index]; }
    GfxBuffer* GetRandomWriteBuffer(int index) const { return m_RandomWriteBuffers[index]; }
    // Append and counter buffers keep their counters in one shared atomic-counter
    // buffer of this many 4-byte slots while bound; null until first needed.
    static constexpr int kCounterSlotCount = 256;
    DataBufferGLES* GetSharedCounterBuffer() const { return m_CounterBuffer; }
    // The compute constant buffer of an id, or null.
    DataBufferGLES* FindComputeConstantBuffer(int id) const;

    // Sets the scissor-enabled flag without a GL call.
    void MarkScissorEnabled() { m_ScissorEnabled = true; }

    // Texture units: the sampler object of the key (keys 0..511; any other binds
    // none) when compute is supported, then the texture when its name differs.
    void BindTextureUnit(int unit, uint32_t name, GLenum target, int samplerKey);
    // Makes a unit active for operations on the texture bound there.
    void ActivateTextureUnit(int unit);
    void SetCurrentProgram(uint32_t program, bool usesPatches, int patchVertices, uint32_t clipDistanceMask);

    // Constant buffers: creates or updates the entry of the key; returns its index.
    int UpdateConstantBufferEntry(uint64_t key, const void* data);
    // Writes bytes that differ into an entry, marking it dirty; indices outside the table do nothing.
    void WriteConstantBufferBytes(int index, int byteOffset, const void* data, int size);
    // Uploads dirty buffers (replacing those still in flight) and binds the bound
    // ones; eye 0 or 1 picks the eye variants, 2 is mono.
    void UploadAndBindConstantBuffers(int eye, bool skipSameEyes);
    // Stamps the GPU use of every bound constant buffer after a draw.
    void RecordConstantBufferUse();
    const ConstantBufferGLES* GetConstantBuffer(int index) const;
    // The index of the constant buffer with that key, or -1.
    int FindConstantBuffer(uint64_t key) const;
    void SetConstantBufferBindIndex(int index, int bindIndex);

    // The program state: the current GLSL program (or null), its parameters
    // and the counter of parameter applications its uniform cache is stamped with.
    struct BuiltinMatrixUniformGLES
    {
        bool present;
        int32_t location;
        bool vectorized;
    };
    GlslGpuProgramGLES* GetCurrentProgram() const { return m_CurrentProgram; }
    uint32_t GetProgramApplyCounter() const { return m_ProgramApplyCounter; }
    const BuiltinMatrixUniformGLES* GetBuiltinMatrixUniforms() const { return m_BuiltinMatrixUniforms; }

    // Clears the bound framebuffer with write-enabled variants of the current
    // states, which stay selected (the next state selection restores the caller's).
    void ClearWithState(uint32_t flags, const float color[4], float depth, uint32_t stencil);
    // Surfaces whose mips are regenerated before their next use.
    void AddPendingMipSurface(RenderSurfaceGLES* surface);
    void RemovePendingMipSurface(const RenderSurfaceGLES* surface);
    void RegeneratePendingMips();
    // Issues the barrier of a kind when the resource was written after its last issue.
    void IssueBarrierIfNeeded(int kind, uint64_t lastWrite);

    // Programs by the hash of their text, for the draw state warm-up.
    void RegisterProgram(GlslGpuProgramGLES& program);
    void UnregisterProgram(GlslGpuProgramGLES& program);
    // The draw state warm-up (GfxDeviceGLESDrawStates.cpp): the data folder's list is read at the first
    // call; each call draws once, into a small target of its formats, every key not drawn yet whose
    // program has been made.
    void WarmUpDrawStates() override;
    // Adds a list's keys to those waiting; false (logged) when a line is not a key.
    bool AddDrawStates(const char* list);
    // Draws the waiting keys whose programs exist; false (logged) on a GL error.
    bool DrawPendingDrawStates();
    size_t GetPendingDrawStateCount() const { return m_PendingDrawStates.size(); }

    // The built-in blit program of a variant (GLESBlitter::ColorExpression, sRGB conversion),
    // made in the current context on first use; null when it cannot be made.
    GLESBlitter* GetBlitter(int colorExpression, bool convertToSRGB);

    DeviceStateGLES& GetDeviceState() { return m_DeviceState; }
    VertexDeclarationCacheGLES& GetVertexDeclarationCache() { return m_VertexDeclarations; }
    // Called by SetRenderTargetsImpl: no active colour surface is sRGB and the first is not the back buffer.
    void SetLinearTarget(bool linear);

private:
    // Makes a pass's program and its table (or none) the device's.
    void BindPassProgram(GlslGpuProgramGLES* program, const GpuProgramParamTable* params);
    // Which built-in matrices the table's program reads; they are written again before the next draw.
    [[gnu::noinline]] void FindBuiltinMatrixUniforms(const GpuProgramParamTable* params);
    void InitDefaultStates();
    void DeleteCachedSamplers();
    void ResetStateCache();
    void ApplyBlendState(const BlendStateGLES* state);
    void ApplyDepthState(const DepthStateGLES* state);
    // The placeholder targets and forced cull mode that blend, depth and raster requests resolve by.
    uint32_t StateResolveInputs() const;
    // SetStateObjects' blend, depth and raster states set through their setters, and the request kept.
    [[gnu::noinline]] void SetBlendDepthRasterStates(const DeviceBlendState* blend, const DeviceDepthState* depth,
                                                     const DeviceRasterState* raster, uint32_t inputs);
    void IssuePendingBarriers();
    // Vertex attributes of a draw's streams for a base vertex; false without a GLES declaration.
    bool BindVertexStreams(const VertexStreamSource* streams, int streamCount, VertexDeclaration* declaration,
                           uint32_t channelMask, int baseVertex, int vertexCount);
    void RecordStreamUse(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount);
    // The compute buffer of an id, or null.
    BufferGLES* FindComputeBuffer(int id) const;
    // Compute bindings (GfxDeviceGLESCompute.cpp). A binding with bit 31 set samples
    // the buffer as a buffer texture on the unit in its low 16 bits, bit 30 binds that
    // texture as an image; otherwise it is a shader-storage binding.
    void BindRandomWriteBuffer(GfxBuffer* buffer, int binding, int counterBinding, int counterOffset, bool stampUse,
                               bool written);
    void BindImageTexture(TextureID texture, int unit);
    // Moves the buffer's counter into the shared counter buffer's slot of the offset.
    void BindCounter(BufferGLES& buffer, int counterBinding, int counterOffset);
    TextureGLES* EnsureBufferTexture(BufferGLES& buffer);
    // The random-write targets of a draw, bound for the current program.
    void BindRandomWriteTargets();
    // Frees what compute bindings keep of a buffer that is being deleted.
    void ForgetComputeBuffer(BufferGLES& buffer);
    void ReleaseComputeResources();
    void CheckGeometryTopology(uint32_t topology);
    void CountDraw(uint32_t topology, int count, int vertexCount, int instances);
    void ApplyRasterState(const RasterStateGLES* state);
    void ApplySRGBWrite();
    const BlendStateGLES* InternBlendState(const GfxBlendState& state);
    const RasterStateGLES* InternRasterState(const GfxRasterState& state);
    const DepthStateGLES* InternDepthState(const GfxDepthState& state);
    const StencilStateGLES* InternStencilState(const GfxStencilState& state);
    void ApplyFrontFace();
    int ActiveColorTargetCount() const;
    void ReleaseConstantBuffers();
    TextureGLES* PrepareTextureUpload(TextureID texture, GLenum target);
    // Uploads every face or slice with its levels, converting formats the GPU cannot sample.
    void UploadTextureGLES(TextureGLES& record, GfxFormat format, const uint8_t* data, size_t dataSize,
                           size_t sliceStride, int width, int height, int depth, int mipCount);
    bool CheckCopyTextures(const TextureGLES* source, const TextureGLES* destination) const;
    void DestroyBlitters();
    void ForgetSparseTexture(TextureID texture) { sparseTextureMap.erase(texture); }
    // The GL work of UploadTextureSubData2D: the region into level of the named 2D texture, converted
    // when the GPU cannot sample the format.
    void UploadTextureSubData2DGLES(uint32_t name, GfxFormat format, const uint8_t* data, int level, int x, int y,
                                    int width, int height);
    // The GL work of CreateSparseTexture; the page size with its width in the low 32 bits.
    uint64_t CreateSparseTextureGLES(TextureID texture, int width, int height, GfxFormat format, int mipCount);
    // The GL work of UploadSparseTextureTile for a texture of sparseTextureMap: commits the tile's
    // page (and uploads data) or, with no data, decommits it.
    void UploadSparseTileGLES(TextureID texture, int tileX, int tileY, int level, const uint8_t* data);

    GLESApi m_Api;
    ContextMapGLES* m_ContextMap = nullptr;
    DeviceStateGLES m_DeviceState;
    VertexDeclarationCacheGLES m_VertexDeclarations;
    TextureID m_RandomWriteTextures[kMaxRandomWriteTargets] = {};
    GfxBuffer* m_RandomWriteBuffers[kMaxRandomWriteTargets] = {};
    int m_HighestRandomWriteTarget = -1;
    // Compute buffers by buffer id.
    std::map<int, BufferGLES*> m_ComputeBuffers;
    std::map<int, DataBufferGLES*> m_ComputeConstantBuffers;
    DataBufferGLES* m_CounterBuffer = nullptr;
    // The buffer whose counter each slot of the shared counter buffer holds.
    BufferGLES* m_CounterOwners[kCounterSlotCount] = {};
    std::map<TextureID, SparseTextureGLES> sparseTextureMap;
    GLESBlitter m_Blitters[2][2];
    const RasterStateGLES* m_RequestedRaster = nullptr;
    // What the last SetStateObjects was asked for, what decided how it resolved and the states it left set.
    struct StateObjectsRequest
    {
        const DeviceBlendState* blend = nullptr;
        const DeviceDepthState* depth = nullptr;
        const DeviceRasterState* raster = nullptr;
        uint32_t inputs = 0;
        float userBias = 0;
        float userSlopeBias = 0;
        const BlendStateGLES* setBlend = nullptr;
        const DepthStateGLES* setDepth = nullptr;
        const RasterStateGLES* setRaster = nullptr;
    };
    StateObjectsRequest m_LastStateObjects;
    bool m_SRGBWriteApplied = false;
    bool m_LinearTarget = false;
    RectInt m_Viewport = {0, 0, 0, 0};
    RectInt m_Scissor = {0, 0, 0, 0};
    dynamic_array<RenderSurfaceGLES*> pendingMipSurfaces{kMemGfxDevice};
    // The geometry-stage topology message is reported once.
    bool m_ReportedTopologyMismatch = false;
    bool m_ScissorEnabled = false;
    bool m_FrontFaceFlip = false;
    bool m_InvertCulling = false;
    bool m_SRGBWrite = false;
    bool m_Wireframe = false;
    bool m_Initialized = false;
    // Draws one key with each program of its text; false when no program has that text.
    bool DrawWarmUpState(const DrawStateKeyGLES& key, GLESContextName restoredFramebuffer);

    std::multimap<uint64_t, GlslGpuProgramGLES*> m_ProgramsByText;
    // Made when the player records the draw states it meets ("-record-draw-states FILE").
    DrawStateRecorderGLES* m_DrawStateRecorder = nullptr;
    std::vector<DrawStateKeyGLES> m_PendingDrawStates;
    bool m_DrawStateListRead = false;
    GlslGpuProgramGLES* m_CurrentProgram = nullptr;
    const GpuProgramParamTable* m_CurrentParams = nullptr;
    uint32_t m_ProgramApplyCounter = 1;
    BuiltinMatrixUniformGLES m_BuiltinMatrixUniforms[6] = {};
    dynamic_array<uint8_t> m_ProgramValues{kMemGfxDevice};
};
