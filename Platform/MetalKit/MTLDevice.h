#pragma once

// The Metal device over Vulkan: one logical device on the first physical
// device the loader offers (Mesa's lavapipe without a GPU), with one queue
// that does graphics, compute and transfers. Objects are shared pointers;
// a null pointer is the nil of a failed creation.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <vulkan/vulkan.h>

class MTLBindingLayouts;
class MTLBuffer;
class MTLCommandQueue;
class MTLComputePipelineState;
class MTLDepthStencilState;
class MTLLibrary;
class MTLRenderPipelineState;
class MTLSamplerState;
class MTLTexture;
struct MTLComputePipelineDescriptor;
struct MTLDepthStencilDescriptor;
struct MTLRenderPipelineDescriptor;
struct MTLSamplerDescriptor;
struct MTLTextureDescriptor;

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

// A one-time Vulkan command buffer in a pool of its own, begun, with the fence
// its submission signals and the descriptor pools its sets come from.
struct MTLVulkanRecording
{
    VkCommandPool pool = VK_NULL_HANDLE;
    VkCommandBuffer commands = VK_NULL_HANDLE;
    VkFence fence = VK_NULL_HANDLE;
    std::vector<VkDescriptorPool> descriptorPools;
    // The pool sets come from now; the earlier ones are full.
    size_t descriptorPoolInUse = 0;

    // False (with commands null) when any part could not be made.
    bool Begin(VkDevice device, uint32_t queueFamily);
    // After its submission completed: everything reset and begun again; false (with commands null) when that failed.
    bool Restart(VkDevice device);
    // A set of the layout, from a further pool when the ones so far are full; null when none can be made.
    VkDescriptorSet AllocateDescriptorSet(VkDevice device, VkDescriptorSetLayout layout);
    void Destroy(VkDevice device);
};

// The framework itself, as native plug-ins are handed it: its identifier and
// the Vulkan version it runs on.
struct MTLFrameworkBundle
{
    const char* bundleIdentifier;
    uint32_t vulkanApiVersion;
};
const MTLFrameworkBundle& MTLGetFrameworkBundle();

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
    // Null with the error filled (MTLPipeline.cpp).
    std::shared_ptr<MTLComputePipelineState> newComputePipelineStateWithDescriptor(
        const MTLComputePipelineDescriptor& descriptor, MTLError* error);
    // Null for an unknown format, an empty size or an unsupported sample count (MTLTexture.cpp).
    std::shared_ptr<MTLTexture> newTextureWithDescriptor(const MTLTextureDescriptor& descriptor);
    std::shared_ptr<MTLSamplerState> newSamplerStateWithDescriptor(const MTLSamplerDescriptor& descriptor);

    VkInstance vkInstance() const { return m_Instance; }
    // Whether windows can be presented to (X11 surfaces and swapchains).
    bool hasWindowSurfaces() const { return m_HasWindowSurfaces; }
    VkDevice vkDevice() const { return m_Device; }
    VkPhysicalDevice vkPhysicalDevice() const { return m_PhysicalDevice; }
    VkQueue vkQueue() const { return m_Queue; }
    uint32_t queueFamily() const { return m_QueueFamily; }
    // The memory type of the properties among the allowed bits; UINT32_MAX when none.
    uint32_t FindMemoryType(uint32_t allowedTypes, VkMemoryPropertyFlags properties) const;
    // Submits to the queue; the queue is used by one thread at a time.
    VkResult Submit(const VkSubmitInfo& submit, VkFence fence);
    // Shows swapchain images on the queue, under the same rule.
    VkResult Present(const VkPresentInfoKHR& present);
    // Records the commands into a one-time buffer, submits it and waits for it; false when that failed.
    bool RunImmediately(const std::function<void(VkCommandBuffer)>& record);
    // The layouts of render pipelines, by the bindings their stages declare (MTLBindingLayouts.h).
    MTLBindingLayouts& bindingLayouts() { return *m_BindingLayouts; }
    VkDeviceSize minStorageBufferOffsetAlignment() const { return m_Properties.limits.minStorageBufferOffsetAlignment; }
    VkDeviceSize maxStorageBufferRange() const { return m_Properties.limits.maxStorageBufferRange; }
    // Whether fragment shaders may write storage buffers (random-write targets during draws).
    bool hasFragmentStores() const { return m_HasFragmentStores; }
    // The most threads one compute threadgroup may have.
    uint32_t maxTotalThreadsPerThreadgroup() const { return m_Properties.limits.maxComputeWorkGroupInvocations; }
    // What a draw's unbound buffer and texture indices hold (the driver reads every binding of a set).
    const MTLBuffer* placeholderBuffer();
    const MTLTexture& placeholderTexture();
    const MTLSamplerState& placeholderSampler();
    // A writable 1 x 1 RGBA8 texture for the storage images no target is bound at.
    const MTLTexture& placeholderStorageTexture();
    // Compute pipelines: set 0 storage buffers, set 1 textures with their
    // samplers, set 2 the textures as storage images.
    VkDescriptorSetLayout computeBufferSetLayout() const { return m_ComputeBufferSetLayout; }
    VkDescriptorSetLayout computeTextureSetLayout() const { return m_ComputeTextureSetLayout; }
    VkDescriptorSetLayout computeStorageTextureSetLayout() const { return m_ComputeStorageTextureSetLayout; }
    VkPipelineLayout computePipelineLayout() const { return m_ComputePipelineLayout; }

private:
    MTLDevice() = default;
    bool Init();

    VkInstance m_Instance = VK_NULL_HANDLE;
    bool m_HasWindowSurfaces = false;
    VkPhysicalDevice m_PhysicalDevice = VK_NULL_HANDLE;
    VkDevice m_Device = VK_NULL_HANDLE;
    VkQueue m_Queue = VK_NULL_HANDLE;
    uint32_t m_QueueFamily = 0;
    VkPhysicalDeviceProperties m_Properties = {};
    VkPhysicalDeviceMemoryProperties m_Memory = {};
    bool m_HasDepthResolve = false;
    bool m_HasIndirectFirstInstance = false;
    bool m_HasAnisotropy = false;
    bool m_HasFragmentStores = false;
    std::mutex m_QueueMutex;
    std::once_flag m_PlaceholdersMade;
    std::shared_ptr<MTLBuffer> m_PlaceholderBuffer;
    std::shared_ptr<MTLTexture> m_PlaceholderTexture;
    std::shared_ptr<MTLSamplerState> m_PlaceholderSampler;
    std::shared_ptr<MTLTexture> m_PlaceholderStorageTexture;
    void MakePlaceholders();
    std::unique_ptr<MTLBindingLayouts> m_BindingLayouts;
    VkDescriptorSetLayout m_ComputeStorageTextureSetLayout = VK_NULL_HANDLE;
    VkDescriptorSetLayout m_ComputeBufferSetLayout = VK_NULL_HANDLE;
    VkDescriptorSetLayout m_ComputeTextureSetLayout = VK_NULL_HANDLE;
    VkPipelineLayout m_ComputePipelineLayout = VK_NULL_HANDLE;
    std::string m_Name;
};

// The buffer indices a stage can bind (0 to 30: each a vertex buffer binding),
// of which the first 15 are also its constant buffers (the bindings of its
// buffer set, read as storage buffers: ReadUniformBlocksAsStorageBuffers), and
// the texture indices (bindings 0 to 30 of the texture set, each a texture with its sampler).
inline constexpr uint32_t kMTLMaxBufferBindings = 31;
inline constexpr uint32_t kMTLMaxConstantBufferBindings = 15;
inline constexpr uint32_t kMTLMaxTextureBindings = 31;
// Random-write targets: the fragment stage's first buffer indices are also
// its storage buffers, and the first texture indices of either stage also
// storage images (of the textures made for shader writes).
inline constexpr uint32_t kMTLMaxRandomWriteBindings = 8;
