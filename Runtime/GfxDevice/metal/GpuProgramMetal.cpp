#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"

#include "Platform/MetalKit/MTLResources.h"

GpuProgramMetal::GpuProgramMetal(std::shared_ptr<MTLFunction> function, std::string name)
    : m_Function(std::move(function)), m_Name(std::move(name))
{
}

GpuProgramMetal::~GpuProgramMetal() = default;

std::shared_ptr<MTLFunction> GpuProgramMetal::GetFunction(uint64_t /*remapKey*/) const
{
    // Output remaps are made by the programs' own part; every key reads the program's function until then.
    return m_Function;
}
