#include "Tests/Support/RecordingGfxDevice.h"

#include <cstring>

#include "Platform/Host/PlatformSemaphore.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/GpuProgram.h"

namespace
{
std::string Text(const RectInt& rect)
{
    std::ostringstream text;
    text << '[' << rect.x << ' ' << rect.y << ' ' << rect.width << ' ' << rect.height << ']';
    return text.str();
}

std::string Text(const Matrix4x4f& matrix)
{
    std::ostringstream text;
    text << '[';
    for (int i = 0; i < 16; ++i)
        text << (i ? " " : "") << matrix.m_Data[i];
    text << ']';
    return text.str();
}

std::string Bytes(const void* data, size_t size)
{
    if (data == nullptr)
        return "null";
    std::ostringstream text;
    text << size << ':';
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 16777619u;
    text << std::hex << hash;
    return text.str();
}

std::string Name(const GfxBuffer* buffer)
{
    return buffer != nullptr ? "b" + std::to_string(buffer->GetDesc().id) : "null";
}

class RecordedProgram : public GpuProgram
{
};
}

RecordingGfxDevice::~RecordingGfxDevice()
{
    m_Log.push_back("~device");
}

void RecordingGfxDevice::InvalidateState()
{
    Write("InvalidateState");
    FakeGfxDevice::InvalidateState();
}

void RecordingGfxDevice::SetDeviceField(int32_t value)
{
    Write("SetDeviceField", value);
    FakeGfxDevice::SetDeviceField(value);
}

void RecordingGfxDevice::Clear(uint32_t flags, const float color[4], float depth, uint32_t stencil)
{
    Write("Clear", flags, color[0], color[1], color[2], color[3], depth, stencil);
}

void RecordingGfxDevice::SetInvertProjectionMatrix(bool enable) { Write("SetInvertProjectionMatrix", enable); }
void RecordingGfxDevice::SetSRGBWrite(bool enable) { Write("SetSRGBWrite", enable); }
void RecordingGfxDevice::SetInvertCulling(bool invert) { Write("SetInvertCulling", invert); }
void RecordingGfxDevice::SetForceCullMode(int cullMode) { Write("SetForceCullMode", cullMode); }
void RecordingGfxDevice::SetWireframe(bool wireframe) { Write("SetWireframe", wireframe); }
void RecordingGfxDevice::SetWorldMatrix(const Matrix4x4f& matrix) { Write("SetWorldMatrix", Text(matrix)); }
void RecordingGfxDevice::SetViewMatrix(const Matrix4x4f& matrix) { Write("SetViewMatrix", Text(matrix)); }
void RecordingGfxDevice::SetProjectionMatrix(const Matrix4x4f& matrix) { Write("SetProjectionMatrix", Text(matrix)); }
void RecordingGfxDevice::UpdateViewProjectionMatrix() { Write("UpdateViewProjectionMatrix"); }

void RecordingGfxDevice::SetStereoMatrix(int eye, int kind, const Matrix4x4f& matrix)
{
    Write("SetStereoMatrix", eye, kind, Text(matrix));
}

void RecordingGfxDevice::SetStereoViewport(int eye, const RectInt& rect) { Write("SetStereoViewport", eye, Text(rect)); }

void RecordingGfxDevice::ApplyStereoParams(const RectInt (&eyeScissors)[2])
{
    Write("ApplyStereoParams", Text(eyeScissors[0]), Text(eyeScissors[1]));
}

void RecordingGfxDevice::SetStereoActiveEyes(int eyeMask) { Write("SetStereoActiveEyes", eyeMask); }
void RecordingGfxDevice::SetFrontFaceFlip(bool flip) { Write("SetFrontFaceFlip", flip); }
void RecordingGfxDevice::SetViewport(const RectInt& rect) { Write("SetViewport", Text(rect)); }
void RecordingGfxDevice::SetScissorRect(const RectInt& rect) { Write("SetScissorRect", Text(rect)); }
void RecordingGfxDevice::DisableScissor() { Write("DisableScissor"); }
void RecordingGfxDevice::SetUserDepthBias(float bias, float slopeBias) { Write("SetUserDepthBias", bias, slopeBias); }
void RecordingGfxDevice::NotifyRenderPlugins(int eventID) { Write("NotifyRenderPlugins", eventID); }
void RecordingGfxDevice::SetSinglePassStereo(int mode) { Write("SetSinglePassStereo", mode); }
void RecordingGfxDevice::SetCommandBufferMode(int mode) { Write("SetCommandBufferMode", mode); }

GpuProgram* RecordingGfxDevice::CreateGpuProgram(int programType, const uint8_t* data, size_t size,
                                                 GpuProgramCreateInfo&)
{
    Write("CreateGpuProgram", programType, Bytes(data, size));
    return FENRA_NEW(RecordedProgram, kMemGfxDevice)();
}

void RecordingGfxDevice::SetShadersThreadable(GpuProgram* const (&programs)[kShaderStageCount],
                                              const GpuProgramParamTable* const (&parameters)[kShaderStageCount],
                                              const uint8_t* const (&constantData)[kShaderStageCount])
{
    std::ostringstream stages;
    for (int stage = 0; stage < kShaderStageCount; ++stage)
        stages << (programs[stage] != nullptr) << (parameters[stage] != nullptr) << (constantData[stage] != nullptr);
    Write("SetShadersThreadable", stages.str());
}

void RecordingGfxDevice::DestroyGpuProgramParameters(GpuProgramParamTable* parameters)
{
    Write("DestroyGpuProgramParameters", parameters);
}

void RecordingGfxDevice::DestroyGpuProgram(GpuProgram* program)
{
    Write("DestroyGpuProgram", program != nullptr);
    FakeGfxDevice::DestroyGpuProgram(program);
}

void RecordingGfxDevice::UpdateConstantBuffer(int id, const void* data, int size)
{
    Write("UpdateConstantBuffer", id, Bytes(data, static_cast<size_t>(size)));
}

void RecordingGfxDevice::SetConstantBuffers(const int* oldIDs, const int* newIDs, int count, int instancingArraySize)
{
    std::ostringstream ids;
    for (int i = 0; i < count; ++i)
        ids << oldIDs[i] << '>' << newIDs[i] << ' ';
    Write("SetConstantBuffers", ids.str(), count, instancingArraySize);
}

GfxBuffer* RecordingGfxDevice::CreateBuffer(const GfxBufferDesc& desc, const void* initialData, uint32_t flags)
{
    Write("CreateBuffer", desc.id, desc.size, Bytes(initialData, desc.size), flags);
    GfxBuffer* buffer = FakeGfxDevice::CreateBuffer(desc, initialData, flags);
    std::vector<uint8_t>& bytes = BytesOf(buffer);
    bytes.assign(desc.size, 0);
    if (initialData != nullptr)
        std::memcpy(bytes.data(), initialData, desc.size);
    return buffer;
}

std::vector<uint8_t>& RecordingGfxDevice::BytesOf(const GfxBuffer* buffer)
{
    const int id = buffer->GetDesc().id;
    return id != 0 ? bufferBytes[id] : m_UnnamedBufferBytes[buffer];
}

void RecordingGfxDevice::UpdateBuffer(GfxBuffer* buffer, const void* data, uint32_t flags)
{
    Write("UpdateBuffer", Name(buffer), Bytes(data, buffer != nullptr ? buffer->GetDesc().size : 0), flags);
}

void* RecordingGfxDevice::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    Write("BeginBufferWrite", Name(buffer), offset, size);
    if (buffer == nullptr)
        return nullptr;
    std::vector<uint8_t>& bytes = BytesOf(buffer);
    return offset + size <= bytes.size() ? bytes.data() + offset : nullptr;
}

void RecordingGfxDevice::EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten)
{
    Write("EndBufferWrite", Name(buffer), bytesWritten);
}

void RecordingGfxDevice::DeleteBuffer(GfxBuffer* buffer)
{
    Write("DeleteBuffer", Name(buffer));
    m_UnnamedBufferBytes.erase(buffer);
    FakeGfxDevice::DeleteBuffer(buffer);
}

void RecordingGfxDevice::DrawBuffers(GfxBuffer* indexBuffer, uint32_t indexStride, const VertexStreamSource* streams,
                                     int streamCount, const DrawBuffersRange* ranges, int rangeCount,
                                     VertexDeclaration* declaration, uint32_t channelMask)
{
    std::ostringstream text;
    for (int i = 0; i < streamCount; ++i)
        text << Name(streams[i].buffer) << '/' << streams[i].stride << ' ';
    Write("DrawBuffers", Name(indexBuffer), text.str(), rangeCount, Bytes(ranges, rangeCount * sizeof(DrawBuffersRange)),
          declaration != nullptr, indexStride, channelMask);
}

void RecordingGfxDevice::DrawNullGeometry(int topology, int vertexCount, int instanceCount)
{
    Write("DrawNullGeometry", topology, vertexCount, instanceCount);
}

void RecordingGfxDevice::DrawNullGeometryIndirect(int topology, GfxBuffer* arguments, uint32_t offset)
{
    Write("DrawNullGeometryIndirect", topology, Name(arguments), offset);
}

void RecordingGfxDevice::DrawIndexedNullGeometry(int topology, GfxBuffer* indexBuffer, int indexCount,
                                                 int instanceCount, int baseVertex)
{
    Write("DrawIndexedNullGeometry", topology, Name(indexBuffer), indexCount, instanceCount, baseVertex);
}

void RecordingGfxDevice::DrawIndexedNullGeometryIndirect(int topology, GfxBuffer* indexBuffer, GfxBuffer* arguments,
                                                         uint32_t offset)
{
    Write("DrawIndexedNullGeometryIndirect", topology, Name(indexBuffer), Name(arguments), offset);
}

void RecordingGfxDevice::BeginFrame()
{
    if (beginFrameGate != nullptr)
        beginFrameGate->WaitForSignal();
    Write("BeginFrame");
    FakeGfxDevice::BeginFrame();
}

void RecordingGfxDevice::EndFrame()
{
    Write("EndFrame");
    FakeGfxDevice::EndFrame();
}

void RecordingGfxDevice::PresentFrameImpl() { Write("PresentFrame"); }
void RecordingGfxDevice::PresentFrameForward(int eye) { Write("PresentFrameForward", eye); }
void RecordingGfxDevice::DynamicVBOFrameStep(uint32_t frameNumber) { Write("DynamicVBOFrameStep", frameNumber); }
void RecordingGfxDevice::FlushCommands() { Write("FlushCommands"); }
void RecordingGfxDevice::FinishCommands() { Write("FinishCommands"); }
