/*
 * Makes a variant's device program on first use and takes the variant apart at the end. The
 * constructor stores code, keywords and an empty-handed parameter table; EnsureGpuProgram turns
 * the code into a program, publishes it atomically and then drops the code. Destroy hands the
 * variant to the device when there is one, and DestroyWith frees the pieces through the device
 * passed to it.
 */
#include "Runtime/Shaders/Runtime/GloamtexSubProgram.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Shaders/Runtime/GloamtexProgramSet.h"

GloamtexSubProgram::GloamtexSubProgram(const char* name, int programType, const dynamic_array<uint8_t>& code,
                                       PropertyIdSet* passProperties, const ShaderKeywordSet& keywords)
    : m_Params(FENRA_NEW(GpuProgramParamTable, kMemGfxDevice)()),
      m_ProgramType(programType),
      m_Keywords(keywords),
      m_PassProperties(passProperties)
{
    m_ProgramCode = code;
    m_Name = name;
}

void GloamtexSubProgram::Destroy(GloamtexSubProgram* subProgram)
{
    if (subProgram == nullptr)
        return;
    if (IsGfxDeviceCreated())
    {
        GetGfxDevice().DestroySubProgram(subProgram);
        return;
    }
    // Without a device no program was made.
    FENRA_DELETE(subProgram->m_Params, kMemGfxDevice);
    FENRA_DELETE(subProgram, kMemShader);
}

void GloamtexSubProgram::DestroyWith(GfxDevice& device)
{
    device.DestroyGpuProgram(m_GpuProgram.exchange(nullptr));
    device.DestroyGpuProgramParameters(m_Params);
    FENRA_DELETE(this, kMemShader);
}

void GloamtexSubProgram::EnsureGpuProgram()
{
    if (GetGpuProgram() != nullptr || IsNullRendererRunning())
        return;
    GfxDevice& device = GetGfxDevice();
    PropertyIdSet usedProperties;
    GpuProgramCreateInfo info;
    info.params = *m_Params;
    info.usedProperties = &usedProperties;
    info.shaderName = m_Name.c_str();
    std::copy(std::begin(m_TexcoordSources), std::end(m_TexcoordSources), info.inputChannels);
    GpuProgram* program = device.CreateGpuProgram(m_ProgramType, m_ProgramCode.data(), m_ProgramCode.size(), info);
    // Code and name are still held at this point, so a later call can try again.
    if (program == nullptr)
        return;
    // An unsupported program is published below all the same, which keeps later calls from
    // creating it again.
    if (program->IsSupported())
        device.SetGpuProgramName(program, m_Name.c_str());

    GpuProgram* expected = nullptr;
    // Only the thread that swaps out the null goes on to update the variant.
    if (!m_GpuProgram.compare_exchange_strong(expected, program, std::memory_order_acq_rel))
    {
        device.DestroyGpuProgram(program);
        return;
    }
    if (m_PassProperties != nullptr)
        m_PassProperties->insert(usedProperties.begin(), usedProperties.end());
    if (info.reflected != nullptr)
    {
        FENRA_DELETE(m_Params, kMemGfxDevice);
        m_Params = info.reflected;
        info.reflected = nullptr;
    }
    if (info.vertexInputMask != -1)
        m_VertexInput = info.vertexInputMask;
    // Cleared last, because info.shaderName points into m_Name.
    m_ProgramCode.clear_dealloc();
    m_Name.clear();
}
