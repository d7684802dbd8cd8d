#pragma once

// One compiled variant of one pass stage: its keyword set, its program code
// until the device program exists, its parameter table and its vertex
// channel table. The device program is made on first use
// (EnsureGpuProgram); the variant is destroyed through the device
// (Destroy), so that its program outlives the draws recorded with it.

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/ShaderKeywordSet.h"

class GloamtexSubProgram final : public GfxDeviceSubProgram
{
public:
    // `passProperties` is the owning pass's set of used property ids (may be null).
    GloamtexSubProgram(const char* name, int programType, const dynamic_array<uint8_t>& code,
                       PropertyIdSet* passProperties, const ShaderKeywordSet& keywords);
    GloamtexSubProgram(const GloamtexSubProgram&) = delete;
    GloamtexSubProgram& operator=(const GloamtexSubProgram&) = delete;

    // Through the current device; directly when no device exists.
    static void Destroy(GloamtexSubProgram* subProgram);
    void DestroyWith(GfxDevice& device) override;

    // Makes the device program when it does not exist yet; a concurrent
    // creation wins and the later program is destroyed.
    void EnsureGpuProgram();

    GpuProgram* GetGpuProgram() const { return m_GpuProgram.load(std::memory_order_acquire); }
    // Without a program, or with one the device does not support.
    bool HasUsableGpuProgram() const
    {
        const GpuProgram* program = GetGpuProgram();
        return program != nullptr && program->IsSupported();
    }
    const ShaderKeywordSet& GetKeywords() const { return m_Keywords; }
    int GetProgramType() const { return m_ProgramType; }
    // The variant's parameter table: filled by CreateSubProgram, replaced by
    // the device's when the device reflects the program.
    GpuProgramParamTable& GetParams() { return *m_Params; }
    const GpuProgramParamTable& GetParams() const { return *m_Params; }
    // What program creation reported of the vertex inputs; 0 before.
    int GetVertexInput() const { return m_VertexInput; }

    // Texture coordinate n of the program reads vertex channel entry n (-1: none).
    int32_t m_TexcoordSources[kGpuProgramInputChannelCount] = {-1, -1, -1, -1, -1, -1, -1, -1};
    // Vertex channels the variant binds (bit n: channel n).
    uint32_t m_ChannelMask = 1;

    // Only through Destroy.
    ~GloamtexSubProgram() = default;

private:
    GpuProgramParamTable* m_Params;
    std::atomic<GpuProgram*> m_GpuProgram{nullptr};
    int32_t m_VertexInput = 0;
    int32_t m_ProgramType;
    ShaderKeywordSet m_Keywords;
    // Released once the program exists.
    dynamic_array<uint8_t> m_ProgramCode{kMemShader};
    core::string m_Name{kMemShader};
    PropertyIdSet* m_PassProperties;
};
