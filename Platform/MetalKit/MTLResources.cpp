#include "Platform/MetalKit/MTLResources.h"

#include <shaderc/shaderc.h>

#include "Platform/MetalKit/MTLDevice.h"

MTLBuffer::MTLBuffer(std::shared_ptr<MTLDevice> device, VkBuffer buffer, VkDeviceMemory memory, void* contents,
                     size_t length)
    : m_Device(std::move(device)), m_Buffer(buffer), m_Memory(memory), m_Contents(contents), m_Length(length)
{
}

MTLBuffer::~MTLBuffer()
{
    vkDestroyBuffer(m_Device->vkDevice(), m_Buffer, nullptr);
    vkFreeMemory(m_Device->vkDevice(), m_Memory, nullptr);
}

MTLFunction::MTLFunction(std::shared_ptr<MTLDevice> device, MTLFunctionType type, VkShaderModule module)
    : m_Device(std::move(device)), m_Type(type), m_Module(module)
{
}

MTLFunction::~MTLFunction()
{
    vkDestroyShaderModule(m_Device->vkDevice(), m_Module, nullptr);
}

std::shared_ptr<MTLFunction> MTLLibrary::newFunctionWithName(const std::string& name) const
{
    if (name == "vertex")
        return m_Vertex;
    if (name == "fragment")
        return m_Fragment;
    if (name == "computeMain")
        return m_Kernel;
    return nullptr;
}

bool CompileGLSLToSPIRV(const std::string& source, MTLFunctionType stage, std::vector<uint32_t>& spirv,
                        std::string& error)
{
    shaderc_compiler_t compiler = shaderc_compiler_initialize();
    shaderc_compile_options_t options = shaderc_compile_options_initialize();
    const char* macro = stage == MTLFunctionTypeVertex ? "VERTEX" : stage == MTLFunctionTypeKernel ? "COMPUTE" : "FRAGMENT";
    shaderc_compile_options_add_macro_definition(options, macro, std::char_traits<char>::length(macro), "1", 1);
    shaderc_compile_options_set_target_env(options, shaderc_target_env_vulkan, shaderc_env_version_vulkan_1_3);
    const shaderc_shader_kind kind = stage == MTLFunctionTypeVertex   ? shaderc_glsl_vertex_shader
                                     : stage == MTLFunctionTypeKernel ? shaderc_glsl_compute_shader
                                                                      : shaderc_glsl_fragment_shader;
    shaderc_compilation_result_t result = shaderc_compile_into_spv(compiler, source.data(), source.size(), kind,
                                                                   macro, "main", options);
    const bool compiled = shaderc_result_get_compilation_status(result) == shaderc_compilation_status_success;
    if (compiled)
    {
        const uint32_t* words = reinterpret_cast<const uint32_t*>(shaderc_result_get_bytes(result));
        spirv.assign(words, words + shaderc_result_get_length(result) / sizeof(uint32_t));
    }
    else
        error = shaderc_result_get_error_message(result);
    shaderc_result_release(result);
    shaderc_compile_options_release(options);
    shaderc_compiler_release(compiler);
    return compiled;
}

std::shared_ptr<MTLLibrary> MTLDevice::newLibraryWithSource(const std::string& source, MTLError* error)
{
    std::shared_ptr<MTLFunction> functions[3];
    const MTLFunctionType stages[3] = {MTLFunctionTypeVertex, MTLFunctionTypeFragment, MTLFunctionTypeKernel};
    const char* blocks[3] = {"VERTEX", "FRAGMENT", "COMPUTE"};
    bool any = false;
    for (int i = 0; i < 3; ++i)
    {
        if (source.find(blocks[i]) == std::string::npos)
            continue;
        any = true;
        std::vector<uint32_t> spirv;
        std::string message;
        if (!CompileGLSLToSPIRV(source, stages[i], spirv, message))
        {
            if (error != nullptr)
                *error = {"Compilation failed", message};
            return nullptr;
        }
        VkShaderModuleCreateInfo info{};
        info.sType = VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO;
        info.codeSize = spirv.size() * sizeof(uint32_t);
        info.pCode = spirv.data();
        VkShaderModule module;
        if (vkCreateShaderModule(m_Device, &info, nullptr, &module) != VK_SUCCESS)
        {
            if (error != nullptr)
                *error = {"Compilation failed", "the driver refused the SPIR-V module"};
            return nullptr;
        }
        functions[i] = std::make_shared<MTLFunction>(shared_from_this(), stages[i], module);
    }
    if (!any)
    {
        if (error != nullptr)
            *error = {"Compilation failed", "the source has no VERTEX, FRAGMENT or COMPUTE block"};
        return nullptr;
    }
    return std::make_shared<MTLLibrary>(functions[0], functions[1], functions[2]);
}
