/*
 * Declares a device whose public fields are both the controls a test sets and the places where it
 * reads results. A test constructs it, adjusts the answers, runs the code under test against the
 * installed device, then checks the fields, the ordered steps or GetCallCount. State written
 * through a setter comes back through its getter, while resource operations produce placeholders
 * with no GPU storage.
 */
#pragma once

// A graphics device for tests: every pure operation is answered from plain
// fields, every call of an operation it implements is counted by name, and
// the frame's steps are recorded in order ("begin", "end", "present",
// "stats", "buffers", "display <n>"). It owns its back-buffer descriptors
// and is installed as the device and the real device while it lives.

#include <map>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxThreadableDevice.h"

// Construction and destruction change the global device pointers, and destruction leaves them null
// rather than restoring an earlier device. Lifetimes must therefore not overlap, and buffers
// created through it should be deleted while it lives.
class FakeGfxDevice : public GfxThreadableDevice
{
public:
    FakeGfxDevice();
    ~FakeGfxDevice() override;

    // How often the named operation was called.
    int GetCallCount(const std::string& operation) const;

    void Clear(uint32_t flags, const float color[4], float depth, uint32_t stencil) override;
    // The four create operations return one shared placeholder, which may be passed back to the
    // setters but not read.
    const DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    const DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    const DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() const override;
    void SetInvertCulling(bool invert) override;
    void SetForceCullMode(int cullMode) override;
    void SetWireframe(bool wireframe) override;
    bool GetWireframe() const override;
    void SetFrontFaceFlip(bool flip) override;
    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override;
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override;
    RectInt GetScissorRect() const override;
    void SetTextures(int shaderStage, int count, const GfxTextureBinding* bindings) override;
    void SetTextureParams(TextureID texture, const GfxTextureSamplingParams& params) override;
    void ApplyShaderPrograms(const ShaderPropertySheet* sheet) override;
    bool IsShaderStageActive(int shaderStage) const override;
    void DestroyGpuProgramParameters(GpuProgramParamTable* parameters) override;
    // The caller holds the result until it passes it to DeleteBuffer.
    GfxBuffer* CreateBuffer(const GfxBufferDesc& desc, const void* initialData, uint32_t flags) override;
    void UpdateBuffer(GfxBuffer* buffer, const void* data, uint32_t flags) override;
    // Answers null, since buffers have no contents here.
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void DiscardContents(RenderSurfaceHandle surface) override;
    void ReleaseColorSurfaceToPool(RenderSurfaceBase* surface, bool flag) override;
    void ReleaseDepthSurfaceToPool(RenderSurfaceBase* surface, bool flag) override;
    void ReuseColorSurfaceFromPool(RenderSurfaceBase* surface, int first, int second, bool flag, float scale) override;
    void ReuseDepthSurfaceFromPool(RenderSurfaceBase* surface, bool stencil, int first, int second, bool flag,
                                   float scale) override;
    // Answers from activeTargets, so a test can also assign that field directly without a
    // SetRenderTargetsImpl call.
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override;
    int GetActiveRenderTargetCount() const override;
    int GetRenderSurfaceSize(bool isColor) const override;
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
    void DeleteTexture(TextureID texture) override;
    // Returns presentationMode as it stands, and does not consult valid.
    int CanBeginFrame() override;
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrameImpl() override;
    void FinishCommands() override;
    // Both readback operations return false and write nothing, so pixel results cannot be tested
    // with this device.
    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destinationX,
                       int destinationY) override;
    bool ReadPixels(const RectInt& rect, int format, void* destination) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, const RectInt& rect) override;
    void BeforeDrawCall() override;
    DynamicVBO* CreateDynamicVBO() override;
    void SetRenderTargetsImpl(const RenderTargetSetup& setup) override;

    // Base operations the frame uses, recorded and then run as the base runs them.
    bool IsValidState() override;
    // Answered from recovers and valid alone, without the base; on recovery it sets valid back to
    // true.
    bool HandleInvalidState() override;
    void ResetFrameStats() override;
    void DynamicVBOFrameStep(uint32_t frameNumber) override;
    void EndGeometryJobFrame() override;
    void ReleaseGeometryJobFences() override;
    bool SetActiveDisplay(int displayIndex) override;
    // Like the two validity operations, answered from its field and not by the base.
    bool StepsGeometryFramesItself() const override;

    // The frame's steps in call order.
    std::vector<std::string> calls;

    // Answers.
    int presentationMode = kGfxPresentAtEndOfFrame;
    // Set to false to play a lost device; it stays false until HandleInvalidState runs with
    // recovers set, or the test resets it.
    bool valid = true;
    // Whether HandleInvalidState succeeds. False by default, so a test of recovery has to switch
    // it on.
    bool recovers = false;
    bool stepsGeometryFramesItself = true;
    // Starts as true, unlike the other switches of render state below, so a test that expects it
    // off must set it.
    bool sRGBWrite = true;
    bool wireframe = false;
    bool frontFaceFlip = false;
    // Follows SetScissorRect and DisableScissor; scissorRect keeps its value when this turns
    // false.
    bool scissorEnabled = false;
    RectInt viewport = {0, 0, 0, 0};
    RectInt scissorRect = {0, 0, 0, 0};
    // The last setup passed to SetRenderTargetsImpl, copied whole; the surfaces it names are not
    // owned.
    RenderTargetSetup activeTargets = {};
    // Whether the surface create operations make storage.
    bool createsSurfaceStorage = true;
    // The last Clear.
    uint32_t lastClearFlags = 0;
    // Meaningful only after a Clear; before that it is zero like its neighbours, so check the
    // "Clear" count to tell a clear to zero from none.
    float lastClearColor[4] = {};
    float lastClearDepth = 0;
    uint32_t lastClearStencil = 0;

private:
    // Tallies only; operations that belong to the frame's order go through Record, which calls
    // this too.
    void Count(const char* operation) const;
    void Record(const char* operation, std::string step);

    // Mutable because const getters are counted as well. The map has no lock, so calls must not
    // come from several threads at once.
    mutable std::map<std::string, int> m_CallCounts;
};
