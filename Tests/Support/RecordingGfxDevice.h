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

#include "Tests/Support/FakeGfxDevice.h"

class PlatformSemaphore;

class RecordingGfxDevice : public FakeGfxDevice
{
public:
    explicit RecordingGfxDevice(std::vector<std::string>& log) : m_Log(log) {}
    ~RecordingGfxDevice() override;

    // While set, BeginFrame waits for one signal of it first.
    PlatformSemaphore* beginFrameGate = nullptr;
    // Buffer contents by descriptor id.
    std::map<int, std::vector<uint8_t>> bufferBytes;
    // A buffer's contents; buffers with id 0 keep theirs apart, by buffer.
    std::vector<uint8_t>& BytesOf(const GfxBuffer* buffer);

    void InvalidateState() override;
    void SetDeviceField(int32_t value) override;
    void Clear(uint32_t flags, const float color[4], float depth, uint32_t stencil) override;
    void SetInvertProjectionMatrix(bool enable) override;
    void InvokeOptionalGLCall(uint32_t argument) override;
    // States are made per call and named by their description's bytes.
    const DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    const DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    const DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetSRGBWrite(bool enable) override;
    void SetInvertCulling(bool invert) override;
    void SetForceCullMode(int cullMode) override;
    void SetWireframe(bool wireframe) override;
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    void UpdateViewProjectionMatrix() override;
    void SetStereoMatrix(int eye, int kind, const Matrix4x4f& matrix) override;
    void SetStereoMatrixRaw(int eye, int kind, const Matrix4x4f& matrix) override;
    void SetStereoViewport(int eye, const RectInt& rect) override;
    void ApplyStereoParams(const RectInt (&eyeScissors)[2]) override;
    void SetStereoTarget(int first, int second, int third) override;
    void StereoUpdate() override;
    void StereoSetup() override;
    void SetStereoActiveEyes(int eyeMask) override;
    void SetFrontFaceFlip(bool flip) override;
    void SetViewport(const RectInt& rect) override;
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    void SetUserDepthBias(float bias, float slopeBias) override;
    void NotifyRenderPlugins(int eventID) override;
    void SetSinglePassStereo(int mode) override;
    void SetCommandBufferMode(int mode) override;
    void SetTextures(int shaderStage, int count, const GfxTextureBinding* bindings) override;
    void SetSamplers(int shaderStage, int count, const GfxSamplerBinding* samplers) override;
    void SetTextureParams(TextureID texture, const GfxTextureSamplingParams& params) override;
    void ApplyShaderPrograms(const ShaderPropertySheet* sheet) override;
    void ApplyShaderProgramsForward(const ShaderPropertySheet* sheet) override;
    GpuProgram* CreateGpuProgram(int programType, const uint8_t* data, size_t size, GpuProgramCreateInfo& info) override;
    void SetShadersThreadable(GpuProgram* const (&programs)[kShaderStageCount],
                              const GpuProgramParamTable* const (&parameters)[kShaderStageCount],
                              const uint8_t* const (&constantData)[kShaderStageCount]) override;
    void DestroyGpuProgramParameters(GpuProgramParamTable* parameters) override;
    void DestroyGpuProgram(GpuProgram* program) override;
    void UpdateConstantBuffer(int id, const void* data, int size) override;
    void SetConstantBuffers(const int* oldIDs, const int* newIDs, int count, int instancingArraySize) override;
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
    void DrawNullGeometry(int topology, int vertexCount, int instanceCount) override;
    void DrawNullGeometryIndirect(int topology, GfxBuffer* arguments, uint32_t offset) override;
    void DrawIndexedNullGeometry(int topology, GfxBuffer* indexBuffer, int indexCount, int instanceCount,
                                 int baseVertex) override;
    void DrawIndexedNullGeometryIndirect(int topology, GfxBuffer* indexBuffer, GfxBuffer* arguments,
                                         uint32_t offset) override;
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrameImpl() override;
    void PresentFrameForward(int eye) override;
    void DynamicVBOFrameStep(uint32_t frameNumber) override;
    void FlushCommands() override;
    void FinishCommands() override;

private:
    // "b" and the descriptor id for its own buffers.
    std::string NameOf(const GfxBuffer* buffer) const;

    template<typename... Arguments>
    void Write(const char* operation, const Arguments&... arguments)
    {
        std::ostringstream line;
        line << operation << '(';
        const char* separator = "";
        ((line << separator << arguments, separator = ","), ...);
        line << ')';
        m_Log.push_back(line.str());
    }

    std::vector<std::string>& m_Log;
    std::map<const GfxBuffer*, std::vector<uint8_t>> m_UnnamedBufferBytes;
    std::set<const GfxBuffer*> m_Buffers;
    std::vector<std::shared_ptr<void>> m_States;
    std::vector<std::shared_ptr<VertexDeclaration>> m_Declarations;
};
