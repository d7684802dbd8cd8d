// The device's program entries: binding a pass's programs with their
// parameter values, applying a property sheet to them, and the per-draw
// variant selection and uniform upload.

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"

namespace
{
// Keeps one GLSL program and its parameter table as the device's current pair and feeds the
// program values from a ready constant block, from live property sheets or from a later sheet
// override. The two entries that set shaders read the vertex stage slot of the arrays they get and
// bind the pair through BindPassProgram before any value is applied. Each apply passes
// m_ProgramApplyCounter and then raises it. The pair is set and cleared together, also when one
// half is destroyed, so one null test covers both.
constexpr int kVertexStage = 1;

GlslGpuProgramGLES* AsGlslProgram(GpuProgram* program)
{
    // The kind is checked before the cast, so a null program and a program of another
    // implementation both come back as null and are handled as no program.
    return program != nullptr && program->GetImplementationKind() == kGlslImplementationKind
               ? static_cast<GlslGpuProgramGLES*>(program)
               : nullptr;
}
}  // namespace

// Makes the pair current. If either half is null both become null, which lets callers test the
// program alone before they use m_CurrentParams.
inline void GfxDeviceGLES::BindPassProgram(GlslGpuProgramGLES* program, const GpuProgramParamTable* params)
{
    if (program == nullptr || params == nullptr)
    {
        program = nullptr;
        params = nullptr;
    }
    const bool sameProgram = program == m_CurrentProgram && params == m_CurrentParams;
    m_CurrentProgram = program;
    m_CurrentParams = params;
    if (program != nullptr)
    {
        // Bind indices belong to the program bound before, so each buffer goes back to -1. The
        // flag spares the walk when no index has been set since the last bind.
        if (m_DeviceState.anyBufferBound)
            for (auto& entry : m_DeviceState.constantBuffers)
                entry.second->bindIndex = -1;
        m_DeviceState.anyBufferBound = false;
        program->MarkVariantDirty();
    }
    // The program applied again holds the built-in matrices it was given.
    if (!sameProgram || program == nullptr)
        FindBuiltinMatrixUniforms(params);
}

void GfxDeviceGLES::FindBuiltinMatrixUniforms(const GpuProgramParamTable* params)
{
    // Set even when the slots come out the same, so the matrices count as changed after this call.
    m_DeviceState.builtinMatricesDirty = true;
    // The built-in matrix uniforms follow from the table alone.
    for (int i = 0; i < kBuiltinMatrixSlotCount; ++i)
    {
        // With a null table each slot becomes {false, -1, false}, so no index of an earlier
        // program is left behind.
        const BuiltinMatrixSlot* slot = params != nullptr ? &params->builtinMatrices[i] : nullptr;
        m_BuiltinMatrixUniforms[i] = {slot != nullptr && slot->index >= 0, slot != nullptr ? slot->index : -1,
                                      slot != nullptr && slot->vectorized != 0};
    }
}

void GfxDeviceGLES::SetShadersThreadable(GpuProgram* const (&programs)[kShaderStageCount],
                                         const GpuProgramParamTable* const (&parameters)[kShaderStageCount],
                                         const uint8_t* const (&constantData)[kShaderStageCount])
{
    BindPassProgram(AsGlslProgram(programs[kVertexStage]), parameters[kVertexStage]);
    if (m_CurrentProgram == nullptr)
        return;
    m_CurrentProgram->ApplyGpuProgramParameters(m_ProgramApplyCounter, *m_CurrentParams, constantData[kVertexStage],
                                                true);
    ++m_ProgramApplyCounter;
}

void GfxDeviceGLES::SetShadersFromSheets(GpuProgram* const (&programs)[kShaderStageCount],
                                         const GpuProgramParamTable* const (&parameters)[kShaderStageCount],
                                         const ShaderPropertySheet* localSheet, const ShaderPropertySheet* contextSheet)
{
    GlslGpuProgramGLES* program = AsGlslProgram(programs[kVertexStage]);
    const GpuProgramParamTable* params = parameters[kVertexStage];
    const uint8_t* blocks[kGpuValueBlockNone];
    // Sources are looked up before anything is bound, so the fallback to the base class below
    // starts with the current pair untouched.
    const GpuValueSources* sources =
        program != nullptr && params != nullptr ? FindValueSources(*params, localSheet, contextSheet, blocks) : nullptr;
    if (sources == nullptr)
    {
        GfxThreadableDevice::SetShadersFromSheets(programs, parameters, localSheet, contextSheet);
        return;
    }
    BindPassProgram(program, params);
    program->ApplyValueSources(m_ProgramApplyCounter, *params, *sources, blocks);
    if (!params->textures.empty())
    {
        constexpr size_t kStackTextureBytes = 512;
        // Declared before the array that borrows it, so the storage outlives the array.
        alignas(16) uint8_t stackSection[kStackTextureBytes];
        dynamic_array<uint8_t> section(kMemTempAlloc);
        section.assign_external(stackSection, sizeof(stackSection));
        section.clear();
        WriteTextureSection(*params, localSheet, contextSheet, section);
        ApplyTextureSection(section.data(), *this, kVertexStage);
    }
    ++m_ProgramApplyCounter;
}

void GfxDeviceGLES::ApplyShaderPrograms(const ShaderPropertySheet* sheet)
{
    if (m_CurrentProgram == nullptr || m_CurrentParams == nullptr || sheet == nullptr)
        return;
    // The member array is reused between calls, so values of the previous sheet have to go first.
    m_ProgramValues.clear();
    WriteSheetOverrides(*m_CurrentParams, *sheet, m_ProgramValues);
    m_CurrentProgram->ApplyGpuProgramParameters(m_ProgramApplyCounter, *m_CurrentParams, m_ProgramValues.data(),
                                                false);
    ++m_ProgramApplyCounter;
}

bool GfxDeviceGLES::IsShaderStageActive(int shaderStage) const
{
    return m_CurrentProgram != nullptr && m_CurrentProgram->IsStageActive(shaderStage);
}

void GfxDeviceGLES::DestroyGpuProgramParameters(GpuProgramParamTable* parameters)
{
    // Both pointers are dropped before the table is freed, as a program without its table would
    // break the pair rule.
    if (parameters == m_CurrentParams)
    {
        m_CurrentProgram = nullptr;
        m_CurrentParams = nullptr;
    }
    FENRA_DELETE(parameters, kMemGfxDevice);
}

void GfxDeviceGLES::DestroyGpuProgram(GpuProgram* program)
{
    if (program != nullptr && program == m_CurrentProgram)
    {
        m_CurrentProgram = nullptr;
        m_CurrentParams = nullptr;
    }
    GfxThreadableDevice::DestroyGpuProgram(program);
}

void GfxDeviceGLES::SetGpuProgramName(GpuProgram* program, const char* name)
{
    if (GlslGpuProgramGLES* glsl = AsGlslProgram(program); glsl != nullptr && glsl->IsSupported() && name != nullptr)
        glsl->SetDebugName(name);
}

// Linear search that gives a position, or -1. Positions stay good while the table lives, since
// UpdateConstantBufferEntry appends and ReleaseConstantBuffers empties it as a whole.
int GfxDeviceGLES::FindConstantBuffer(uint64_t key) const
{
    const auto& table = m_DeviceState.constantBuffers;
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].first == key)
            return int(i);
    return -1;
}

void GfxDeviceGLES::SetConstantBufferBindIndex(int index, int bindIndex)
{
    auto& table = m_DeviceState.constantBuffers;
    if (index >= 0 && size_t(index) < table.size())
    {
        table[index].second->bindIndex = int16_t(bindIndex);
        // The flag is only raised here. Passing -1 unbinds one buffer but leaves the flag set, as
        // others may still be bound; BindPassProgram lowers it.
        m_DeviceState.anyBufferBound = m_DeviceState.anyBufferBound || bindIndex >= 0;
    }
}
