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

    // The listed calls it overrides, declared from their list (Runtime/GfxDevice/GfxDeviceCalls.def).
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

    // Its log names states by their description's bytes (each made per call);
    // the surfaces it makes s1, s2, ... in allocation order, its back buffer
    // bbc and bbd, other surfaces (a client's records) "foreign"; pose buffers
    // pb1, pb2, ... (none while skinsOnGPU is clear); compute programs p1, p2,
    // ... and compute constant buffers 101, 102, ... in creation order. Compute
    // buffers keep their bytes like other buffers. It answers sparseTileSize
    // for a sparse texture and a thread-group size of (8, 4, 1) for a kernel.
    SparseTextureInfo sparseTileSize = {64, 32};
    bool skinsOnGPU = true;

    void SetShadersThreadable(GpuProgram* const (&programs)[kShaderStageCount],
                              const GpuProgramParamTable* const (&parameters)[kShaderStageCount],
                              const uint8_t* const (&constantData)[kShaderStageCount]) override;
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    // One declaration per layout, made on the first request (logged).
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override;
    void PresentFrameImpl() override;
    void PresentFrameForward(int eye) override;
    // Batched meshes and compute skinning also run the fake device's step.
    void DynamicBatchMesh(const Matrix4x4f& matrix, const DynamicBatchVertices& vertices, uint32_t firstVertex,
                          uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount, uint32_t flags = 0,
                          uint32_t color = 0) override;
    void SkinOnGPUCompute(const GPUSkinningInfo& info) override;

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
    std::string Shown(ComputeProgram* program) const { return NameOf(program); }
    std::string Shown(RenderSurfaceBase* surface) const { return NameOf(surface); }
    std::string Shown(const RenderSurfaceBase* surface) const { return NameOf(surface); }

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
