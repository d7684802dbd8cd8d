/*
 * Sets up the process's one Vulkan device and gives the rest of the code its buffers, its command
 * queues and its access to the Vulkan queue. Init runs as a chain of steps that stops at the first
 * failure, and the destructor then releases whatever had been made, going by which handles are
 * still null. Recordings go through a cycle of Begin, submit, wait for the fence, then either
 * Restart for another use or Destroy. Submit and Present share one mutex, because Vulkan wants a
 * queue used by one thread at a time.
 */
#include "Platform/MetalKit/MTLDevice.h"

#include <cstring>
#include <vector>

#include "Platform/MetalKit/MTLBindingLayouts.h"
#include "Platform/MetalKit/MTLCommandQueue.h"
#include "Platform/MetalKit/MTLResources.h"

namespace
{
// Goes to the instance as the requested version and to plug-ins through the bundle. The device
// check in Init names its version separately, so the two have to be raised together.
constexpr uint32_t kVulkanApiVersion = VK_API_VERSION_1_3;
}

// Makes no Vulkan call, so it answers even when there is no device. The reference stays valid for
// the whole process.
const MTLFrameworkBundle& MTLGetFrameworkBundle()
{
    static constexpr MTLFrameworkBundle kBundle = {"fenra.MetalKit", kVulkanApiVersion};
    return kBundle;
}

std::shared_ptr<MTLDevice> MTLDevice::CreateSystemDefaultDevice()
{
    // The system's device is one object for the whole process, asked for once
    // and never destroyed, so the Vulkan driver stays loaded until exit.
    static const std::shared_ptr<MTLDevice>* const s_Device = []
    {
        // The constructor is private, so make_shared cannot reach it. The object must be owned by
        // a shared pointer all the same, because the creation methods call shared_from_this.
        std::shared_ptr<MTLDevice> device(new MTLDevice());
        // Dropping the half-made device runs its destructor, which frees what Init got done. The
        // null is kept like a success would be: later calls return it again and Init is not
        // retried.
        if (!device->Init())
            device = nullptr;
        return new std::shared_ptr<MTLDevice>(std::move(device));
    }();
    return *s_Device;
}

// Goes from instance to physical device, logical device and the layouts for compute. It can return
// false at several points without cleaning up, which relies on each handle being either valid or
// null for the destructor.
bool MTLDevice::Init()
{
    VkApplicationInfo application{};
    application.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO;
    application.pApplicationName = "FenraPlayer";
    application.apiVersion = kVulkanApiVersion;
    // Windows are presented to through X11 surfaces, where the loader offers them.
    uint32_t extensionCount = 0;
    // The first call only asks for the count, the second fills the array. The same pair of calls
    // is used for devices, queue families and device extensions below.
    vkEnumerateInstanceExtensionProperties(nullptr, &extensionCount, nullptr);
    std::vector<VkExtensionProperties> available(extensionCount);
    vkEnumerateInstanceExtensionProperties(nullptr, &extensionCount, available.data());
    std::vector<const char*> extensions;
    for (const char* wanted : {"VK_KHR_surface", "VK_KHR_xlib_surface"})
        for (const VkExtensionProperties& extension : available)
            if (std::strcmp(extension.extensionName, wanted) == 0)
                extensions.push_back(wanted);
    // Both extensions or neither: if the loader offers only VK_KHR_surface, the list has one
    // entry, the flag is false and the count passed below is 0, so the name list is not read.
    m_HasWindowSurfaces = extensions.size() == 2;
    VkInstanceCreateInfo instanceInfo{};
    instanceInfo.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO;
    instanceInfo.pApplicationInfo = &application;
    instanceInfo.enabledExtensionCount = m_HasWindowSurfaces ? 2u : 0u;
    instanceInfo.ppEnabledExtensionNames = extensions.data();
    if (vkCreateInstance(&instanceInfo, nullptr, &m_Instance) != VK_SUCCESS)
    {
        // The handle is not to be relied on after a failed call, and the destructor destroys any
        // instance that is not null.
        m_Instance = VK_NULL_HANDLE;
        return false;
    }

    uint32_t count = 0;
    vkEnumeratePhysicalDevices(m_Instance, &count, nullptr);
    std::vector<VkPhysicalDevice> physicalDevices(count);
    vkEnumeratePhysicalDevices(m_Instance, &count, physicalDevices.data());
    for (VkPhysicalDevice candidate : physicalDevices)
    {
        VkPhysicalDeviceProperties properties;
        vkGetPhysicalDeviceProperties(candidate, &properties);
        // Version 1.3 guarantees dynamic rendering and synchronization2, which is why they are
        // switched on below without asking whether the device has them.
        if (properties.apiVersion < VK_API_VERSION_1_3)
            continue;
        uint32_t familyCount = 0;
        vkGetPhysicalDeviceQueueFamilyProperties(candidate, &familyCount, nullptr);
        std::vector<VkQueueFamilyProperties> families(familyCount);
        vkGetPhysicalDeviceQueueFamilyProperties(candidate, &familyCount, families.data());
        for (uint32_t i = 0; i < familyCount; ++i)
        {
            // One family must do both, since only one queue is made. Transfers need no flag of
            // their own: Vulkan lets any graphics or compute family do them.
            const VkQueueFlags wanted = VK_QUEUE_GRAPHICS_BIT | VK_QUEUE_COMPUTE_BIT;
            if ((families[i].queueFlags & wanted) == wanted)
            {
                m_PhysicalDevice = candidate;
                m_QueueFamily = i;
                m_Properties = properties;
                break;
            }
        }
        // The break above leaves only the loop over families; this one ends the search, so the
        // first suitable device in the loader's order wins.
        if (m_PhysicalDevice != VK_NULL_HANDLE)
            break;
    }
    if (m_PhysicalDevice == VK_NULL_HANDLE)
        return false;
    m_Name = m_Properties.deviceName;
    vkGetPhysicalDeviceMemoryProperties(m_PhysicalDevice, &m_Memory);

    VkPhysicalDeviceVulkan12Properties properties12{};
    properties12.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_PROPERTIES;
    VkPhysicalDeviceProperties2 properties2{};
    properties2.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2;
    // Vulkan fills the chained structure along with the outer one, which is how the depth resolve
    // modes get here.
    properties2.pNext = &properties12;
    vkGetPhysicalDeviceProperties2(m_PhysicalDevice, &properties2);
    m_HasDepthResolve = (properties12.supportedDepthResolveModes & VK_RESOLVE_MODE_SAMPLE_ZERO_BIT) != 0;

    // Optional features are copied from what the device supports. Requesting one it lacks would
    // make vkCreateDevice fail, so a new optional feature should be passed through in the same
    // way.
    VkPhysicalDeviceFeatures supported;
    vkGetPhysicalDeviceFeatures(m_PhysicalDevice, &supported);
    m_HasIndirectFirstInstance = supported.drawIndirectFirstInstance == VK_TRUE;

    VkPhysicalDeviceVulkan13Features features13{};
    features13.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES;
    features13.dynamicRendering = VK_TRUE;
    features13.synchronization2 = VK_TRUE;
    VkPhysicalDeviceFeatures2 features{};
    features.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2;
    // The features travel through the pNext chain of the device info, so its pEnabledFeatures has
    // to stay null: Vulkan does not allow both.
    features.pNext = &features13;
    features.features.drawIndirectFirstInstance = supported.drawIndirectFirstInstance;
    features.features.fillModeNonSolid = supported.fillModeNonSolid;
    features.features.independentBlend = supported.independentBlend;
    features.features.imageCubeArray = supported.imageCubeArray;
    features.features.samplerAnisotropy = supported.samplerAnisotropy;
    m_HasAnisotropy = supported.samplerAnisotropy == VK_TRUE;
    features.features.fragmentStoresAndAtomics = supported.fragmentStoresAndAtomics;
    m_HasFragmentStores = supported.fragmentStoresAndAtomics == VK_TRUE;

    const float priority = 1.0f;
    VkDeviceQueueCreateInfo queueInfo{};
    queueInfo.sType = VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO;
    queueInfo.queueFamilyIndex = m_QueueFamily;
    queueInfo.queueCount = 1;
    queueInfo.pQueuePriorities = &priority;
    uint32_t deviceExtensionCount = 0;
    vkEnumerateDeviceExtensionProperties(m_PhysicalDevice, nullptr, &deviceExtensionCount, nullptr);
    std::vector<VkExtensionProperties> deviceExtensions(deviceExtensionCount);
    vkEnumerateDeviceExtensionProperties(m_PhysicalDevice, nullptr, &deviceExtensionCount, deviceExtensions.data());
    const char* swapchain = VK_KHR_SWAPCHAIN_EXTENSION_NAME;
    bool hasSwapchain = false;
    for (const VkExtensionProperties& extension : deviceExtensions)
        hasSwapchain = hasSwapchain || std::strcmp(extension.extensionName, swapchain) == 0;
    // Presenting needs the instance's surface extensions and the device's swapchain extension
    // together, so the flag is final only from here on.
    m_HasWindowSurfaces = m_HasWindowSurfaces && hasSwapchain;
    VkDeviceCreateInfo deviceInfo{};
    deviceInfo.sType = VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO;
    deviceInfo.pNext = &features;
    deviceInfo.queueCreateInfoCount = 1;
    deviceInfo.pQueueCreateInfos = &queueInfo;
    deviceInfo.enabledExtensionCount = m_HasWindowSurfaces ? 1u : 0u;
    deviceInfo.ppEnabledExtensionNames = &swapchain;
    if (vkCreateDevice(m_PhysicalDevice, &deviceInfo, nullptr, &m_Device) != VK_SUCCESS)
    {
        m_Device = VK_NULL_HANDLE;
        return false;
    }
    // The queue belongs to the VkDevice and goes with it; there is nothing to destroy for it.
    vkGetDeviceQueue(m_Device, m_QueueFamily, 0, &m_Queue);

    // A set of `count` bindings of one descriptor type, binding n for index n.
    const auto makeSetLayout = [this](VkDescriptorType type, uint32_t count, VkShaderStageFlags stages,
                                      VkDescriptorSetLayout* layout) {
        // Sized for 31 bindings, the most any caller below asks for (31, 31 and 8). A larger count
        // would write past the array.
        VkDescriptorSetLayoutBinding bindings[kMTLMaxBufferBindings];
        for (uint32_t i = 0; i < count; ++i)
            bindings[i] = {i, type, 1, stages, nullptr};
        VkDescriptorSetLayoutCreateInfo setInfo{};
        setInfo.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO;
        setInfo.bindingCount = count;
        setInfo.pBindings = bindings;
        return vkCreateDescriptorSetLayout(m_Device, &setInfo, nullptr, layout) == VK_SUCCESS;
    };
    m_BindingLayouts = std::make_unique<MTLBindingLayouts>(m_Device);
    if (!makeSetLayout(VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, kMTLMaxBufferBindings, VK_SHADER_STAGE_COMPUTE_BIT,
                       &m_ComputeBufferSetLayout) ||
        !makeSetLayout(VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, kMTLMaxTextureBindings, VK_SHADER_STAGE_COMPUTE_BIT,
                       &m_ComputeTextureSetLayout) ||
        !makeSetLayout(VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, kMTLMaxRandomWriteBindings, VK_SHADER_STAGE_COMPUTE_BIT,
                       &m_ComputeStorageTextureSetLayout))
        return false;
    // The position in this array is the set number shaders use: 0 buffers, 1 sampled textures, 2
    // storage images. Reordering it breaks every compute shader written to those numbers.
    const VkDescriptorSetLayout computeLayouts[] = {m_ComputeBufferSetLayout, m_ComputeTextureSetLayout,
                                                    m_ComputeStorageTextureSetLayout};
    VkPipelineLayoutCreateInfo layoutInfo{};
    layoutInfo.sType = VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO;
    layoutInfo.setLayoutCount = 3;
    layoutInfo.pSetLayouts = computeLayouts;
    return vkCreatePipelineLayout(m_Device, &layoutInfo, nullptr, &m_ComputePipelineLayout) == VK_SUCCESS;
}

// Also runs after an Init that stopped halfway, hence the null checks.
MTLDevice::~MTLDevice()
{
    if (m_Device != VK_NULL_HANDLE)
    {
        // Nothing the GPU is still using may be destroyed, so all submitted work has to finish
        // first.
        vkDeviceWaitIdle(m_Device);
        // Released by hand, because members are otherwise destroyed after this body, when the
        // VkDevice it was given is already gone.
        m_BindingLayouts = nullptr;
        if (m_ComputePipelineLayout != VK_NULL_HANDLE)
            vkDestroyPipelineLayout(m_Device, m_ComputePipelineLayout, nullptr);
        for (VkDescriptorSetLayout layout : {m_ComputeBufferSetLayout, m_ComputeTextureSetLayout,
                                             m_ComputeStorageTextureSetLayout})
            if (layout != VK_NULL_HANDLE)
                vkDestroyDescriptorSetLayout(m_Device, layout, nullptr);
        vkDestroyDevice(m_Device, nullptr);
    }
    if (m_Instance != VK_NULL_HANDLE)
        vkDestroyInstance(m_Instance, nullptr);
}

// Answers from the limits and features read in Init. Values outside the three cases, such as 2 or
// 3, count as unsupported.
bool MTLDevice::supportsFeatureSet(int featureSet) const
{
    switch (featureSet)
    {
    // Family 2: eight colour targets and the ASTC-era formats.
    case MTLFeatureSet_GPUFamily2_v1: return m_Properties.limits.maxColorAttachments >= 8;
    // Family 3: depth resolve and indirect draws with a first instance.
    case MTLFeatureSet_GPUFamily3_v1: return m_HasDepthResolve && m_HasIndirectFirstInstance;
    case MTLFeatureSet_GPUFamily3_v2:
        return m_HasDepthResolve && m_HasIndirectFirstInstance && m_Properties.limits.maxColorAttachments >= 8;
    default: return false;
    }
}

bool MTLDevice::supportsTextureSampleCount(int count) const
{
    // A power of two shares no bit with the number below it: 8 & 7 is 0 and passes, 6 & 5 is 4 and
    // is refused.
    if (count < 1 || count > 64 || (count & (count - 1)) != 0)
        return false;
    // A count must work for colour and depth alike. Vulkan's sample count bits equal the counts
    // themselves, so count serves as its own mask: if both limits are 5 (1 and 4 samples), 4 gives
    // 5 & 4 = 4 and is supported, while 2 gives 0 and is not.
    const VkSampleCountFlags flags =
        m_Properties.limits.framebufferColorSampleCounts & m_Properties.limits.framebufferDepthSampleCounts;
    return (flags & static_cast<VkSampleCountFlags>(count)) != 0;
}

VkResult MTLDevice::Submit(const VkSubmitInfo& submit, VkFence fence)
{
    // Held only while the work is handed over, not while the GPU runs it. Code that uses the
    // handle from vkQueue() directly does not take this lock.
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    return vkQueueSubmit(m_Queue, 1, &submit, fence);
}

// Expects an empty recording. On failure the parts already made stay in it, so the caller still
// has to call Destroy.
bool MTLVulkanRecording::Begin(VkDevice device, uint32_t queueFamily)
{
    VkCommandPoolCreateInfo poolInfo{};
    poolInfo.sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO;
    // Without the flag for resetting single command buffers, the buffer can be reset only through
    // its pool, as Restart does.
    poolInfo.flags = VK_COMMAND_POOL_CREATE_TRANSIENT_BIT;
    poolInfo.queueFamilyIndex = queueFamily;
    if (vkCreateCommandPool(device, &poolInfo, nullptr, &pool) != VK_SUCCESS)
    {
        pool = VK_NULL_HANDLE;
        return false;
    }
    VkCommandBufferAllocateInfo allocation{};
    allocation.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO;
    allocation.commandPool = pool;
    allocation.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    allocation.commandBufferCount = 1;
    VkFenceCreateInfo fenceInfo{};
    fenceInfo.sType = VK_STRUCTURE_TYPE_FENCE_CREATE_INFO;
    VkCommandBufferBeginInfo begin{};
    begin.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    if (vkAllocateCommandBuffers(device, &allocation, &commands) != VK_SUCCESS ||
        vkCreateFence(device, &fenceInfo, nullptr, &fence) != VK_SUCCESS ||
        vkBeginCommandBuffer(commands, &begin) != VK_SUCCESS)
    {
        // Null commands mark the recording as unusable; the pool and perhaps the fence remain for
        // Destroy.
        commands = VK_NULL_HANDLE;
        return false;
    }
    return true;
}

bool MTLVulkanRecording::Restart(VkDevice device)
{
    // Resetting a pool frees all its sets at once, so sets handed out before are invalid from here
    // on. The pools themselves are kept for the next use.
    for (VkDescriptorPool descriptorPool : descriptorPools)
        vkResetDescriptorPool(device, descriptorPool, 0);
    descriptorPoolInUse = 0;
    VkCommandBufferBeginInfo begin{};
    begin.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    // The pool reset returns the command buffer to its initial state so that it can begin again.
    // The fence is still signalled from the last submission, and without its reset it could not be
    // submitted with again.
    if (vkResetCommandPool(device, pool, 0) != VK_SUCCESS || vkResetFences(device, 1, &fence) != VK_SUCCESS ||
        vkBeginCommandBuffer(commands, &begin) != VK_SUCCESS)
    {
        commands = VK_NULL_HANDLE;
        return false;
    }
    return true;
}

// Tries the pool in use and moves on when it refuses. With one pool of 64 sets used up, the next
// request fails there, the index goes to 1, which equals the number of pools, and a second pool is
// made. After Restart the index is back at 0 and both pools are filled again before a third is
// made.
VkDescriptorSet MTLVulkanRecording::AllocateDescriptorSet(VkDevice device, VkDescriptorSetLayout layout)
{
    // Pools of 64 sets, each with room for a full buffer or texture set.
    constexpr uint32_t kSetsPerPool = 64;
    for (;; ++descriptorPoolInUse)
    {
        const bool fresh = descriptorPoolInUse == descriptorPools.size();
        if (fresh)
        {
            // Room for 64 full sets: 64 x 31 = 1984 each of textures and storage buffers, and 64 x
            // 8 = 512 storage images. A layout with another descriptor type would find no room in
            // these pools.
            const VkDescriptorPoolSize sizes[] = {
                {VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, kSetsPerPool * kMTLMaxTextureBindings},
                {VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, kSetsPerPool * kMTLMaxBufferBindings},
                {VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, kSetsPerPool * kMTLMaxRandomWriteBindings},
            };
            VkDescriptorPoolCreateInfo info{};
            info.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO;
            info.maxSets = kSetsPerPool;
            info.poolSizeCount = 3;
            info.pPoolSizes = sizes;
            VkDescriptorPool created;
            if (vkCreateDescriptorPool(device, &info, nullptr, &created) != VK_SUCCESS)
                return VK_NULL_HANDLE;
            // Added only once made, so after a failed creation the index still equals the size and
            // the next call tries again.
            descriptorPools.push_back(created);
        }
        VkDescriptorSetAllocateInfo allocation{};
        allocation.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO;
        allocation.descriptorPool = descriptorPools[descriptorPoolInUse];
        allocation.descriptorSetCount = 1;
        allocation.pSetLayouts = &layout;
        VkDescriptorSet set;
        if (vkAllocateDescriptorSets(device, &allocation, &set) == VK_SUCCESS)
            return set;
        // An empty pool that refuses the set will not be bettered by another one; without this
        // return the loop would go on making pools.
        if (fresh)
            return VK_NULL_HANDLE;
    }
}

// The GPU must be done with the recording. The command buffer and the descriptor sets go with
// their pools, and clearing the fields at the end makes a second call do nothing.
void MTLVulkanRecording::Destroy(VkDevice device)
{
    for (VkDescriptorPool descriptorPool : descriptorPools)
        vkDestroyDescriptorPool(device, descriptorPool, nullptr);
    if (fence != VK_NULL_HANDLE)
        vkDestroyFence(device, fence, nullptr);
    if (pool != VK_NULL_HANDLE)
        vkDestroyCommandPool(device, pool, nullptr);
    *this = {};
}

// The result goes back as it is, so the caller has to deal with codes such as
// VK_ERROR_OUT_OF_DATE_KHR.
VkResult MTLDevice::Present(const VkPresentInfoKHR& present)
{
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    return vkQueuePresentKHR(m_Queue, &present);
}

// Blocks the calling thread until the GPU is done, on the same Vulkan queue as the command
// buffers. The callback only records: ending and submitting happen here, and it is not called if
// the recording could not begin.
bool MTLDevice::RunImmediately(const std::function<void(VkCommandBuffer)>& record)
{
    MTLVulkanRecording recording;
    bool done = recording.Begin(m_Device, m_QueueFamily);
    if (done)
    {
        record(recording.commands);
        VkSubmitInfo submit{};
        submit.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
        submit.commandBufferCount = 1;
        submit.pCommandBuffers = &recording.commands;
        // The order matters: the fence is waited on only after a successful submit. With nothing
        // submitted it would never be signalled, and the wait has no time limit.
        done = vkEndCommandBuffer(recording.commands) == VK_SUCCESS && Submit(submit, recording.fence) == VK_SUCCESS &&
               vkWaitForFences(m_Device, 1, &recording.fence, VK_TRUE, UINT64_MAX) == VK_SUCCESS;
    }
    recording.Destroy(m_Device);
    return done;
}

// Returns the lowest matching index. With allowed bits 0b110, type 0 is skipped; if type 1 lacks
// one of the properties and type 2 has them all, the result is 2. Callers must check for
// UINT32_MAX before using it as an index.
uint32_t MTLDevice::FindMemoryType(uint32_t allowedTypes, VkMemoryPropertyFlags properties) const
{
    for (uint32_t i = 0; i < m_Memory.memoryTypeCount; ++i)
        if ((allowedTypes & (1u << i)) && (m_Memory.memoryTypes[i].propertyFlags & properties) == properties)
            return i;
    return UINT32_MAX;
}

std::shared_ptr<MTLCommandQueue> MTLDevice::newCommandQueue()
{
    return std::make_shared<MTLCommandQueue>(shared_from_this());
}

std::shared_ptr<MTLBuffer> MTLDevice::newBufferWithLength(size_t length)
{
    VkBufferCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO;
    // Vulkan refuses a buffer of size 0, so an empty one gets a single byte, while the MTLBuffer
    // is still given the length of 0 that was asked for.
    info.size = length > 0 ? length : 1;
    // A Metal buffer does not say at creation what it will be bound as, so the uses it can be put
    // to are all declared up front.
    info.usage = VK_BUFFER_USAGE_VERTEX_BUFFER_BIT | VK_BUFFER_USAGE_INDEX_BUFFER_BIT |
                 VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT | VK_BUFFER_USAGE_STORAGE_BUFFER_BIT |
                 VK_BUFFER_USAGE_INDIRECT_BUFFER_BIT | VK_BUFFER_USAGE_TRANSFER_SRC_BIT |
                 VK_BUFFER_USAGE_TRANSFER_DST_BIT;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    VkBuffer buffer;
    if (vkCreateBuffer(m_Device, &info, nullptr, &buffer) != VK_SUCCESS)
        return nullptr;
    VkMemoryRequirements requirements;
    vkGetBufferMemoryRequirements(m_Device, buffer, &requirements);
    // Coherent memory lets CPU writes reach the GPU without explicit flushes, which suits the
    // mapping made below and left in place.
    const uint32_t type = FindMemoryType(requirements.memoryTypeBits, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT |
                                                                          VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
    VkMemoryAllocateInfo allocation{};
    allocation.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO;
    // The size Vulkan reports may be larger than the length because of alignment, so the
    // allocation has to go by it.
    allocation.allocationSize = requirements.size;
    allocation.memoryTypeIndex = type;
    VkDeviceMemory memory;
    void* contents = nullptr;
    // The type is tested first, so that UINT32_MAX never reaches vkAllocateMemory as an index.
    if (type == UINT32_MAX || vkAllocateMemory(m_Device, &allocation, nullptr, &memory) != VK_SUCCESS)
    {
        vkDestroyBuffer(m_Device, buffer, nullptr);
        return nullptr;
    }
    // From here on a failure has two objects to release. Freeing the memory also ends any mapping
    // of it.
    if (vkBindBufferMemory(m_Device, buffer, memory, 0) != VK_SUCCESS ||
        vkMapMemory(m_Device, memory, 0, VK_WHOLE_SIZE, 0, &contents) != VK_SUCCESS)
    {
        vkDestroyBuffer(m_Device, buffer, nullptr);
        vkFreeMemory(m_Device, memory, nullptr);
        return nullptr;
    }
    return std::make_shared<MTLBuffer>(shared_from_this(), buffer, memory, contents, length);
}

// Null bytes are accepted and give a buffer whose contents are undefined. The copy needs no
// staging buffer or GPU command, since the memory is mapped.
std::shared_ptr<MTLBuffer> MTLDevice::newBufferWithBytes(const void* bytes, size_t length)
{
    std::shared_ptr<MTLBuffer> buffer = newBufferWithLength(length);
    if (buffer != nullptr && bytes != nullptr && length > 0)
        std::memcpy(buffer->contents(), bytes, length);
    return buffer;
}

std::shared_ptr<MTLDepthStencilState> MTLDevice::newDepthStencilStateWithDescriptor(
    const MTLDepthStencilDescriptor& descriptor)
{
    return std::make_shared<MTLDepthStencilState>(descriptor);
}
