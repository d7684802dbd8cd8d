#pragma once

// The Metal device over Vulkan: one logical device on the first physical
// device the loader offers (Mesa's lavapipe without a GPU), with one queue
// that does graphics, compute and transfers. Objects are shared pointers;
// a null pointer is the nil of a failed creation.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <vulkan/vulkan.h>

class MTLBuffer;
class MTLCommandQueue;
class MTLDepthStencilState;
class MTLLibrary;
class MTLRenderPipelineState;
struct MTLDepthStencilDescriptor;
struct MTLRenderPipelineDescriptor;

// Feature sets the device answers: 1 GPU family 2 v1, 4 GPU family 3 v1, 7 GPU family 3 v2.
enum MTLFeatureSet
{
    MTLFeatureSet_GPUFamily2_v1 = 1,
    MTLFeatureSet_GPUFamily3_v1 = 4,
    MTLFeatureSet_GPUFamily3_v2 = 7,
};

// A creation failure's text.
struct MTLError
{
    std::string localizedDescription;
    std::string localizedFailureReason;
};

class MTLDevice : public std::enable_shared_from_this<MTLDevice>
{
public:
    // The one device of the process, the same object at every call; null when
    // Vulkan offers no device (no loader, no driver, no queue).
    static std::shared_ptr<MTLDevice> CreateSystemDefaultDevice();
    ~MTLDevice();
    MTLDevice(const MTLDevice&) = delete;
    MTLDevice& operator=(const MTLDevice&) = delete;

    const std::string& name() const { return m_Name; }
    bool supportsFeatureSet(int featureSet) const;
    bool supportsTextureSampleCount(int count) const;

    std::shared_ptr<MTLCommandQueue> newCommandQueue();
    // Shared (CPU-visible, coherent) memory; null when it cannot be allocated.
    std::shared_ptr<MTLBuffer> newBufferWithLength(size_t length);
    std::shared_ptr<MTLBuffer> newBufferWithBytes(const void* bytes, size_t length);
    // Compiles GLSL with "#ifdef VERTEX" and "#ifdef FRAGMENT" blocks; null with the error filled.
    std::shared_ptr<MTLLibrary> newLibraryWithSource(const std::string& source, MTLError* error);
    std::shared_ptr<MTLDepthStencilState> newDepthStencilStateWithDescriptor(const MTLDepthStencilDescriptor& descriptor);
    std::shared_ptr<MTLRenderPipelineState> newRenderPipelineStateWithDescriptor(
        const MTLRenderPipelineDescriptor& descriptor, MTLError* error);

    VkDevice vkDevice() const { return m_Device; }
    VkPhysicalDevice vkPhysicalDevice() const { return m_PhysicalDevice; }
    VkQueue vkQueue() const { return m_Queue; }
    uint32_t queueFamily() const { return m_QueueFamily; }
    // The memory type of the properties among the allowed bits; UINT32_MAX when none.
    uint32_t FindMemoryType(uint32_t allowedTypes, VkMemoryPropertyFlags properties) const;
    // The layout every pipeline of this device uses: set 0 holds the buffers a stage binds.
    VkDescriptorSetLayout bufferSetLayout() const { return m_BufferSetLayout; }
    VkPipelineLayout pipelineLayout() const { return m_PipelineLayout; }

private:
    MTLDevice() = default;
    bool Init();

    VkInstance m_Instance = VK_NULL_HANDLE;
    VkPhysicalDevice m_PhysicalDevice = VK_NULL_HANDLE;
    VkDevice m_Device = VK_NULL_HANDLE;
    VkQueue m_Queue = VK_NULL_HANDLE;
    uint32_t m_QueueFamily = 0;
    VkPhysicalDeviceProperties m_Properties = {};
    VkPhysicalDeviceMemoryProperties m_Memory = {};
    bool m_HasDepthResolve = false;
    bool m_HasIndirectFirstInstance = false;
    VkDescriptorSetLayout m_BufferSetLayout = VK_NULL_HANDLE;
    VkPipelineLayout m_PipelineLayout = VK_NULL_HANDLE;
    std::string m_Name;
};

// The buffer indices a stage can bind (bindings 0 to 30 of set 0).
inline constexpr uint32_t kMTLMaxBufferBindings = 31;
