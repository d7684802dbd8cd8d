/*
 * Turns GLSL source into a library of Vulkan shader modules and owns the handles behind buffers
 * and functions. For each stage whose macro name occurs in the source, newLibraryWithSource takes
 * SPIR-V from the cache or compiles it, rewrites its uniform blocks as storage buffers, creates
 * the module and records the bindings the words declare. The rewrite and the reflection both walk
 * the raw instruction stream and keep no state between calls. The one thing the compiles share is
 * the process-wide compiler.
 */
#include "Platform/MetalKit/MTLResources.h"

#include <unordered_map>
#include <unordered_set>

#include <shaderc/shaderc.h>

#include "Platform/MetalKit/MTLDevice.h"
#include "Platform/MetalKit/SpirvCache.h"

MTLBuffer::MTLBuffer(std::shared_ptr<MTLDevice> device, VkBuffer buffer, VkDeviceMemory memory, void* contents,
                     size_t length)
    : m_Device(std::move(device)), m_Buffer(buffer), m_Memory(memory), m_Contents(contents), m_Length(length)
{
}

MTLBuffer::~MTLBuffer()
{
    // The buffer goes before the memory it is bound to. m_Device is a member, so the device
    // outlives both calls.
    vkDestroyBuffer(m_Device->vkDevice(), m_Buffer, nullptr);
    vkFreeMemory(m_Device->vkDevice(), m_Memory, nullptr);
}

MTLFunction::MTLFunction(std::shared_ptr<MTLDevice> device, MTLFunctionType type, VkShaderModule module,
                         const MTLStageBindings& bindings)
    : m_Device(std::move(device)), m_Type(type), m_Module(module), m_Bindings(bindings)
{
}

MTLFunction::~MTLFunction()
{
    vkDestroyShaderModule(m_Device->vkDevice(), m_Module, nullptr);
}

std::shared_ptr<MTLFunction> MTLLibrary::newFunctionWithName(const std::string& name) const
{
    // These names only choose the stage: each module's entry point is "main" whatever name was
    // asked for.
    if (name == "vertex")
        return m_Vertex;
    if (name == "fragment")
        return m_Fragment;
    if (name == "computeMain")
        return m_Kernel;
    return nullptr;
}

namespace
{
// glslang sets up its built-in declarations when the process's first compiler is made and drops them with the
// last one: a compiler kept for the process spares each compile that set-up, which costs many times the compile.
// Several threads may compile on it at once.
shaderc_compiler_t ProcessCompiler()
{
    // A function-local static is initialised once even when threads race here. If initialisation
    // yields null, the null is kept and each later compile reports the same failure.
    static const std::unique_ptr<shaderc_compiler, decltype(&shaderc_compiler_release)> compiler(
        shaderc_compiler_initialize(), &shaderc_compiler_release);
    return compiler.get();
}
}

bool CompileGLSLToSPIRV(const std::string& source, MTLFunctionType stage, std::vector<uint32_t>& spirv,
                        std::string& error)
{
    shaderc_compiler_t compiler = ProcessCompiler();
    if (compiler == nullptr)
    {
        error = "the GLSL compiler could not be initialised";
        return false;
    }
    shaderc_compile_options_t options = shaderc_compile_options_initialize();
    // The macro switches on the stage's block in the shared source. It is also passed as the input
    // file name, so error messages start with the stage, as in "VERTEX:12: error".
    const char* macro = stage == MTLFunctionTypeVertex ? "VERTEX" : stage == MTLFunctionTypeKernel ? "COMPUTE" : "FRAGMENT";
    shaderc_compile_options_add_macro_definition(options, macro, std::char_traits<char>::length(macro), "1", 1);
    // The Vulkan 1.3 target gives a SPIR-V version in which the StorageBuffer class is core, so
    // ReadUniformBlocksAsStorageBuffers can write it without declaring an extension.
    shaderc_compile_options_set_target_env(options, shaderc_target_env_vulkan, shaderc_env_version_vulkan_1_3);
    const shaderc_shader_kind kind = stage == MTLFunctionTypeVertex   ? shaderc_glsl_vertex_shader
                                     : stage == MTLFunctionTypeKernel ? shaderc_glsl_compute_shader
                                                                      : shaderc_glsl_fragment_shader;
    shaderc_compilation_result_t result = shaderc_compile_into_spv(compiler, source.data(), source.size(), kind,
                                                                   macro, "main", options);
    const bool compiled = shaderc_result_get_compilation_status(result) == shaderc_compilation_status_success;
    if (compiled)
    {
        // The length is in bytes: 2000 bytes become 500 words. The words belong to the result and
        // must be copied before it is released, as must the error text.
        const uint32_t* words = reinterpret_cast<const uint32_t*>(shaderc_result_get_bytes(result));
        spirv.assign(words, words + shaderc_result_get_length(result) / sizeof(uint32_t));
    }
    else
        error = shaderc_result_get_error_message(result);
    shaderc_result_release(result);
    shaderc_compile_options_release(options);
    return compiled;
}

// Collects decorations, types and variables in one walk, then joins them by id: variable to set
// and binding, and variable to pointer, pointee, sampled image and depth image.
MTLStageBindings ReflectStageBindings(const std::vector<uint32_t>& spirv, uint32_t textureSet)
{
    // SPIR-V opcodes and decorations read here.
    constexpr uint32_t kOpTypeImage = 25, kOpTypeSampledImage = 27, kOpTypePointer = 32, kOpVariable = 59,
                       kOpDecorate = 71;
    constexpr uint32_t kDecorationBinding = 33, kDecorationDescriptorSet = 34;
    constexpr size_t kHeaderWords = 5;
    std::unordered_map<uint32_t, uint32_t> bindings, sets, pointees, sampledImages;
    std::unordered_set<uint32_t> depthImages;
    std::vector<std::pair<uint32_t, uint32_t>> variables;  // (pointer type, id)
    for (size_t at = kHeaderWords; at < spirv.size();)
    {
        // An instruction's first word holds its length in words above its opcode: 0x00040047 is
        // four words of opcode 71, a decoration with target, kind and value.
        const uint32_t count = spirv[at] >> 16;
        const uint32_t opcode = spirv[at] & 0xFFFF;
        // A zero length would keep the loop in place, and one past the end would read outside the
        // vector. What was gathered up to there is still reflected.
        if (count == 0 || at + count > spirv.size())
            break;
        const uint32_t* operands = &spirv[at + 1];
        if (opcode == kOpDecorate && count >= 4 && operands[1] == kDecorationBinding)
            bindings[operands[0]] = operands[2];
        else if (opcode == kOpDecorate && count >= 4 && operands[1] == kDecorationDescriptorSet)
            sets[operands[0]] = operands[2];
        else if (opcode == kOpTypeImage && count >= 9 && operands[3] == 1)
            depthImages.insert(operands[0]);
        else if (opcode == kOpTypeSampledImage && count >= 3)
            sampledImages[operands[0]] = operands[1];
        else if (opcode == kOpTypePointer && count >= 4)
            pointees[operands[0]] = operands[2];
        else if (opcode == kOpVariable && count >= 4)
            variables.emplace_back(operands[0], operands[1]);
        at += count;
    }
    MTLStageBindings reflected;
    for (const auto& [pointerType, id] : variables)
    {
        const auto set = sets.find(id);
        const auto binding = bindings.find(id);
        // Stage inputs, outputs and push constants carry no set and binding, so they drop out
        // here.
        if (set == sets.end() || binding == bindings.end())
            continue;
        // Set 5 would index past the masks and binding 32 would shift a 32-bit value by its full
        // width, so neither may reach the lines below.
        if (set->second >= MTLStageBindings::kSetCount || binding->second >= 32)
        {
            reflected.outsideTheSets = true;
            continue;
        }
        // Binding 3 gives bit value 8. Two variables that share a set and binding share the bit.
        const uint32_t bit = 1u << binding->second;
        reflected.declared[set->second] |= bit;
        const auto pointee = pointees.find(pointerType);
        if (pointee == pointees.end())
            continue;
        const auto image = sampledImages.find(pointee->second);
        // Depth comparison is tracked for the texture set alone, because depthCompared is a single
        // mask without a set index.
        if (image != sampledImages.end() && depthImages.count(image->second) != 0 && set->second == textureSet)
            reflected.depthCompared |= bit;
    }
    return reflected;
}

// Storage classes are overwritten in place, which keeps instruction lengths and ids. Only the
// read-only decorations lengthen the module, so they are inserted after the walk, when no pointer
// or index into the words is still in use.
void ReadUniformBlocksAsStorageBuffers(std::vector<uint32_t>& spirv)
{
    // SPIR-V opcodes, storage classes and the decoration written here.
    constexpr uint32_t kOpTypeForwardPointer = 39, kOpTypePointer = 32, kOpVariable = 59, kOpDecorate = 71;
    constexpr uint32_t kStorageClassUniform = 2, kStorageClassStorageBuffer = 12, kDecorationNonWritable = 24;
    constexpr size_t kHeaderWords = 5;
    std::vector<uint32_t> blocks;
    // Zero can mean "none found" because the five header words come before the first instruction.
    size_t firstDecoration = 0;
    for (size_t at = kHeaderWords; at < spirv.size();)
    {
        const uint32_t count = spirv[at] >> 16;
        const uint32_t opcode = spirv[at] & 0xFFFF;
        if (count == 0 || at + count > spirv.size())
            return;
        uint32_t* operands = &spirv[at + 1];
        if (opcode == kOpDecorate && firstDecoration == 0)
            firstDecoration = at;
        // Pointer types change along with the variables: an access into a block has a pointer type
        // of its own, whose storage class must match the variable's.
        if ((opcode == kOpTypePointer || opcode == kOpTypeForwardPointer) && count >= 3 &&
            operands[1] == kStorageClassUniform)
            operands[1] = kStorageClassStorageBuffer;
        else if (opcode == kOpVariable && count >= 4 && operands[2] == kStorageClassUniform)
        {
            operands[2] = kStorageClassStorageBuffer;
            blocks.push_back(operands[1]);
        }
        at += count;
    }
    if (blocks.empty() || firstDecoration == 0)
        return;
    // Stages may not write storage buffers without a device feature: the blocks are declared read-only.
    std::vector<uint32_t> decorations;
    // Each decoration is three words: the length and opcode (3 << 16 | 71 = 0x00030047), the
    // variable's id and the decoration, which takes no value.
    for (uint32_t block : blocks)
        decorations.insert(decorations.end(), {3u << 16 | kOpDecorate, block, kDecorationNonWritable});
    // SPIR-V requires annotations to stand together ahead of the types, so the new ones join the
    // existing block at its start.
    spirv.insert(spirv.begin() + static_cast<std::ptrdiff_t>(firstDecoration), decorations.begin(), decorations.end());
}

std::shared_ptr<MTLLibrary> MTLDevice::newLibraryWithSource(const std::string& source, MTLError* error)
{
    std::shared_ptr<MTLFunction> functions[3];
    // The three arrays run in step, and their order is the vertex, fragment, kernel order of the
    // MTLLibrary constructor. On an early return, functions already made destroy their modules.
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
        if (!ReadCachedSpirv(source, blocks[i], spirv))
        {
            if (!CompileGLSLToSPIRV(source, stages[i], spirv, message))
            {
                if (error != nullptr)
                    *error = {"Compilation failed", message};
                return nullptr;
            }
            // The words are stored as compiled, before the rewrite below, so that rewrite has to
            // run on cached and freshly compiled words alike.
            WriteCachedSpirv(source, blocks[i], spirv);
        }
        ReadUniformBlocksAsStorageBuffers(spirv);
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
        // Vertex and fragment stages read their textures from set 2, kernels from set 1.
        const uint32_t textureSet = stages[i] == MTLFunctionTypeKernel ? 1 : 2;
        // The function takes ownership of the module. Reflection sees the rewritten words, but
        // sets and bindings are the same as before the rewrite.
        functions[i] = std::make_shared<MTLFunction>(shared_from_this(), stages[i], module,
                                                     ReflectStageBindings(spirv, textureSet));
    }
    if (!any)
    {
        if (error != nullptr)
            *error = {"Compilation failed", "the source has no VERTEX, FRAGMENT or COMPUTE block"};
        return nullptr;
    }
    return std::make_shared<MTLLibrary>(functions[0], functions[1], functions[2]);
}
