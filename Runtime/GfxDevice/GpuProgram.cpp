/*
 * Decides by program type number whether the current device can run a GPU program, and passes
 * creation to the factory its back end registered. Factories sit in one table indexed by family,
 * so a back end must register before its first program is created. CheckGpuProgramType asks the
 * device from GetGfxDevice, while creation asks the real one.
 */
#include "Runtime/GfxDevice/GpuProgram.h"

#include <algorithm>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
GpuProgramFactory s_Factories[kGpuProgramFamilyCount] = {};

bool IsGlslRenderer(GfxDeviceRenderer renderer)
{
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
           renderer == kGfxRendererOpenGLCore;
}

bool CapsListProgramType(int programType)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int32_t* end = caps.supportedProgramKinds + caps.supportedProgramKindCount;
    return std::find(caps.supportedProgramKinds, end, programType) != end;
}

GfxDeviceRenderer CurrentRenderer(bool renderThread)
{
    if (!IsGfxDeviceCreated())
        return kGfxRendererNull;
    return renderThread ? GetRealGfxDevice().GetRenderer() : GetGfxDevice().GetRenderer();
}

bool IsGlslType(int programType)
{
    return programType >= 2 && programType <= 8;
}

bool IsMetalType(int programType)
{
    return programType == 23 || programType == 24;
}

bool IsUnrunType(int programType)
{
    // With the GLSL and Metal ranges this covers types 1 to 25; 0, negative and higher numbers are
    // unrecognised.
    return programType == 1 || (programType >= 9 && programType <= 22) || programType == 25;
}
}  // namespace

GpuProgram::GpuProgram()
{
    // -1 marks a channel as unset, matching the default in GpuProgramCreateInfo.
    std::fill(std::begin(m_InputChannels), std::end(m_InputChannels), -1);
}

void GpuProgram::SetInputChannels(const int32_t (&channels)[kGpuProgramInputChannelCount])
{
    std::copy(std::begin(channels), std::end(channels), m_InputChannels);
}

GpuProgramCreateInfo::~GpuProgramCreateInfo()
{
    FENRA_DELETE(reflected, kMemGfxDevice);
}

GpuProgramParamTable* GpuProgramCreateInfo::CreateReflectedTable()
{
    // A second call destroys the first table, so pointers to it must not be kept across calls.
    FENRA_DELETE(reflected, kMemGfxDevice);
    reflected = FENRA_NEW(GpuProgramParamTable, kMemGfxDevice)();
    return reflected;
}

int CheckGpuProgramType(int programType)
{
    const GfxDeviceRenderer renderer = CurrentRenderer(false);
    // Without a device, or on the null one, every type passes, though creation still returns null
    // for it.
    if (renderer == kGfxRendererNull)
        return 0;
    if (IsGlslType(programType))
        return IsGlslRenderer(renderer) && CapsListProgramType(programType) ? 0 : 1;
    if (IsMetalType(programType))
        return renderer == kGfxRendererMetal ? 0 : 1;
    // Unrecognised types pass here too; the warning comes from CreateGpuProgramForType.
    return IsUnrunType(programType) ? 1 : 0;
}

GpuProgram* CreateGpuProgramForType(int programType, const uint8_t* data, size_t size, GpuProgramCreateInfo& info)
{
    const GfxDeviceRenderer renderer = CurrentRenderer(true);
    if (IsGlslType(programType))
    {
        const GpuProgramFactory factory = s_Factories[kGpuProgramFamilyGLSL];
        if (factory == nullptr || !IsGlslRenderer(renderer) || !CapsListProgramType(programType))
            return nullptr;
        return factory(programType, data, size, info);
    }
    if (IsMetalType(programType))
    {
        const GpuProgramFactory factory = s_Factories[kGpuProgramFamilyMetal];
        if (factory == nullptr || renderer != kGfxRendererMetal)
            return nullptr;
        GpuProgram* program = factory(programType, data, size, info);
        // Copied after the factory returns, so channels it wrote into info reach the program. The
        // GLSL path does no such copy here.
        if (program != nullptr)
            program->SetInputChannels(info.inputChannels);
        return program;
    }
    if (IsUnrunType(programType))
        return nullptr;
    WarningString("GpuProgram creation error: shader program type is unrecognised. You might have a precompiled "
                  "shader asset from an old Fenra version.");
    return nullptr;
}

void SetGpuProgramFactory(GpuProgramFamily family, GpuProgramFactory factory)
{
    // Replaces any earlier factory, and null turns the family off. The family is used as an index
    // unchecked, so it must be below kGpuProgramFamilyCount.
    s_Factories[family] = factory;
}
