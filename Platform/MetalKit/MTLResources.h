#pragma once

// The Metal buffer, library, function and depth-stencil objects over Vulkan.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <vulkan/vulkan.h>

class MTLDevice;

// A buffer in shared memory: Vulkan host-visible, coherent memory mapped for its life.
class MTLBuffer : public std::enable_shared_from_this<MTLBuffer>
{
public:
    MTLBuffer(std::shared_ptr<MTLDevice> device, VkBuffer buffer, VkDeviceMemory memory, void* contents, size_t length);
    ~MTLBuffer();
    MTLBuffer(const MTLBuffer&) = delete;
    MTLBuffer& operator=(const MTLBuffer&) = delete;

    void* contents() const { return m_Contents; }
    size_t length() const { return m_Length; }
    VkBuffer vkBuffer() const { return m_Buffer; }
    const std::string& label() const { return m_Label; }
    void setLabel(std::string label) { m_Label = std::move(label); }

private:
    std::shared_ptr<MTLDevice> m_Device;
    std::string m_Label;
    VkBuffer m_Buffer;
    VkDeviceMemory m_Memory;
    void* m_Contents;
    size_t m_Length;
};

enum MTLFunctionType
{
    MTLFunctionTypeVertex = 1,
    MTLFunctionTypeFragment = 2,
    MTLFunctionTypeKernel = 3,
};

// The resources one stage declares: bit n of a set's mask for binding n
// (below 32) of that descriptor set, and, among the texture set's bindings,
// the depth images sampled with a sampler (GLSL's shadow samplers).
struct MTLStageBindings
{
    static constexpr int kSetCount = 5;
    uint32_t declared[kSetCount] = {};
    uint32_t depthCompared = 0;
    // A resource in a later set or at a binding past 31, which no pipeline of this layer can bind.
    bool outsideTheSets = false;
};

// One compiled stage: its SPIR-V module, entry point "main".
class MTLFunction
{
public:
    MTLFunction(std::shared_ptr<MTLDevice> device, MTLFunctionType type, VkShaderModule module,
                const MTLStageBindings& bindings = {});
    ~MTLFunction();
    MTLFunction(const MTLFunction&) = delete;
    MTLFunction& operator=(const MTLFunction&) = delete;

    MTLFunctionType functionType() const { return m_Type; }
    VkShaderModule vkShaderModule() const { return m_Module; }
    const MTLStageBindings& bindings() const { return m_Bindings; }
    // Bit n: the texture at index n is sampled with a depth comparison (a shadow
    // sampler), which takes its sampler's compare function.
    uint32_t depthComparedTextures() const { return m_Bindings.depthCompared; }

private:
    std::shared_ptr<MTLDevice> m_Device;
    MTLFunctionType m_Type;
    VkShaderModule m_Module;
    MTLStageBindings m_Bindings;
};

// The stages of one source: "vertex", "fragment" and the compute kernel
// "computeMain", the ones the source has.
class MTLLibrary
{
public:
    MTLLibrary(std::shared_ptr<MTLFunction> vertex, std::shared_ptr<MTLFunction> fragment,
               std::shared_ptr<MTLFunction> kernel = nullptr)
        : m_Vertex(std::move(vertex)), m_Fragment(std::move(fragment)), m_Kernel(std::move(kernel))
    {
    }
    // Null for another name or a stage the source lacks.
    std::shared_ptr<MTLFunction> newFunctionWithName(const std::string& name) const;

private:
    std::shared_ptr<MTLFunction> m_Vertex;
    std::shared_ptr<MTLFunction> m_Fragment;
    std::shared_ptr<MTLFunction> m_Kernel;
};

// Metal compare functions (0 never ... 7 always) and stencil operations (0 keep ... 7 decrement-wrap).
struct MTLStencilDescriptor
{
    int stencilCompareFunction = 7;
    int stencilFailureOperation = 0;
    int depthFailureOperation = 0;
    int depthStencilPassOperation = 0;
    uint32_t readMask = 0xFF;
    uint32_t writeMask = 0xFF;
};

struct MTLDepthStencilDescriptor
{
    int depthCompareFunction = 7;
    bool depthWriteEnabled = false;
    std::optional<MTLStencilDescriptor> frontFaceStencil;
    std::optional<MTLStencilDescriptor> backFaceStencil;
    std::string label;
};

// Vulkan keeps depth and stencil tests in the pipeline's dynamic state: the
// render encoder sets them from this state's description.
class MTLDepthStencilState
{
public:
    explicit MTLDepthStencilState(const MTLDepthStencilDescriptor& descriptor) : m_Descriptor(descriptor) {}
    const MTLDepthStencilDescriptor& descriptor() const { return m_Descriptor; }
    const std::string& label() const { return m_Descriptor.label; }

private:
    MTLDepthStencilDescriptor m_Descriptor;
};

// Compiles one stage of GLSL to SPIR-V with the stage's macro defined; false with the error text.
bool CompileGLSLToSPIRV(const std::string& source, MTLFunctionType stage, std::vector<uint32_t>& spirv,
                        std::string& error);
// Makes the stage's uniform blocks read-only storage buffers, their layouts kept. Vulkan drivers may fold the
// values of a uniform block that a branch tests into the shader and compile it again whenever the bound values
// change (Mesa's lavapipe does, at every draw that binds new constants); they fold nothing from storage buffers.
void ReadUniformBlocksAsStorageBuffers(std::vector<uint32_t>& spirv);
// The bindings the stage's SPIR-V declares, used or not; depth-compared ones of the texture set.
MTLStageBindings ReflectStageBindings(const std::vector<uint32_t>& spirv, uint32_t textureSet);
