#include "Platform/MetalKit/MTLCommandQueue.h"

#include <cstdint>

#include "Platform/MetalKit/MTLCommandEncoders.h"
#include "Platform/MetalKit/MTLDevice.h"

MTLCommandBuffer::MTLCommandBuffer(std::shared_ptr<MTLDevice> device, MTLCommandQueue& queue)
    : m_Device(std::move(device)), m_Queue(queue)
{
    m_Recording.Begin(m_Device->vkDevice(), m_Device->queueFamily());
}

MTLCommandBuffer::~MTLCommandBuffer()
{
    const VkDevice vkDevice = m_Device->vkDevice();
    for (VkImageView view : m_ImageViews)
        vkDestroyImageView(vkDevice, view, nullptr);
    for (VkDescriptorPool pool : m_DescriptorPools)
        vkDestroyDescriptorPool(vkDevice, pool, nullptr);
    m_Recording.Destroy(vkDevice);
}

std::unique_ptr<MTLRenderCommandEncoder> MTLCommandBuffer::renderCommandEncoderWithDescriptor(
    const MTLRenderPassDescriptor& descriptor)
{
    return std::make_unique<MTLRenderCommandEncoder>(*this, descriptor);
}

std::unique_ptr<MTLBlitCommandEncoder> MTLCommandBuffer::blitCommandEncoder()
{
    return std::make_unique<MTLBlitCommandEncoder>(*this);
}

std::unique_ptr<MTLComputeCommandEncoder> MTLCommandBuffer::computeCommandEncoder()
{
    return std::make_unique<MTLComputeCommandEncoder>(*this);
}

void MTLCommandBuffer::Keep(std::shared_ptr<const void> object)
{
    if (object != nullptr)
        m_Kept.push_back(std::move(object));
}

VkImageView MTLCommandBuffer::KeepImageView(VkImageView view)
{
    if (view != VK_NULL_HANDLE)
        m_ImageViews.push_back(view);
    return view;
}

VkDescriptorSet MTLCommandBuffer::AllocateDescriptorSet(VkDescriptorSetLayout layout)
{
    // Pools of 64 sets, each with room for a full buffer or texture set.
    constexpr uint32_t kSetsPerPool = 64;
    const VkDevice vkDevice = m_Device->vkDevice();
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        if (!m_DescriptorPools.empty())
        {
            VkDescriptorSetAllocateInfo allocation{};
            allocation.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO;
            allocation.descriptorPool = m_DescriptorPools.back();
            allocation.descriptorSetCount = 1;
            allocation.pSetLayouts = &layout;
            VkDescriptorSet set;
            if (vkAllocateDescriptorSets(vkDevice, &allocation, &set) == VK_SUCCESS)
                return set;
        }
        const VkDescriptorPoolSize sizes[] = {
            {VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, kSetsPerPool * kMTLMaxConstantBufferBindings},
            {VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, kSetsPerPool * kMTLMaxTextureBindings},
            {VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, kSetsPerPool * kMTLMaxBufferBindings},
            {VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, kSetsPerPool * kMTLMaxRandomWriteBindings},
        };
        VkDescriptorPoolCreateInfo info{};
        info.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO;
        info.maxSets = kSetsPerPool;
        info.poolSizeCount = 4;
        info.pPoolSizes = sizes;
        VkDescriptorPool pool;
        if (vkCreateDescriptorPool(vkDevice, &info, nullptr, &pool) != VK_SUCCESS)
            return VK_NULL_HANDLE;
        m_DescriptorPools.push_back(pool);
    }
    return VK_NULL_HANDLE;
}

void MTLCommandBuffer::addCompletedHandler(CompletedHandler handler)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Status == MTLCommandBufferStatusNotEnqueued)
        m_Handlers.push_back(std::move(handler));
}

void MTLCommandBuffer::commit()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Status != MTLCommandBufferStatusNotEnqueued)
            return;
        m_Status = MTLCommandBufferStatusCommitted;
    }
    bool submitted = false;
    if (m_Recording.commands != VK_NULL_HANDLE && vkEndCommandBuffer(m_Recording.commands) == VK_SUCCESS)
    {
        VkSubmitInfo submit{};
        submit.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
        submit.commandBufferCount = 1;
        submit.pCommandBuffers = &m_Recording.commands;
        submitted = m_Device->Submit(submit, m_Recording.fence) == VK_SUCCESS;
    }
    if (submitted)
        m_Queue.Submit(shared_from_this());
    else
        Complete(true);
}

void MTLCommandBuffer::Complete(bool failed)
{
    std::vector<CompletedHandler> handlers;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        handlers.swap(m_Handlers);
    }
    for (CompletedHandler& handler : handlers)
        handler(*this);
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Status = failed ? MTLCommandBufferStatusError : MTLCommandBufferStatusCompleted;
    }
    m_Completed.notify_all();
}

void MTLCommandBuffer::waitUntilCompleted()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (m_Status == MTLCommandBufferStatusNotEnqueued)
        return;
    m_Completed.wait(lock, [this] { return m_Status >= MTLCommandBufferStatusCompleted; });
}

MTLCommandBufferStatus MTLCommandBuffer::status() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Status;
}

MTLCommandQueue::MTLCommandQueue(std::shared_ptr<MTLDevice> device) : m_Device(std::move(device))
{
    m_CompletionThread = std::thread([this] { CompletionLoop(); });
}

MTLCommandQueue::~MTLCommandQueue()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stopping = true;
    }
    m_Pending.notify_all();
    m_CompletionThread.join();
}

std::shared_ptr<MTLCommandBuffer> MTLCommandQueue::commandBuffer()
{
    return std::make_shared<MTLCommandBuffer>(m_Device, *this);
}

void MTLCommandQueue::Submit(std::shared_ptr<MTLCommandBuffer> buffer)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_InFlight.push_back(std::move(buffer));
    }
    m_Pending.notify_one();
}

void MTLCommandQueue::CompletionLoop()
{
    for (;;)
    {
        std::shared_ptr<MTLCommandBuffer> buffer;
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            // Stopping still drains what was committed.
            m_Pending.wait(lock, [this] { return m_Stopping || !m_InFlight.empty(); });
            if (m_InFlight.empty())
                return;
            buffer = std::move(m_InFlight.front());
            m_InFlight.pop_front();
        }
        const VkResult result = vkWaitForFences(m_Device->vkDevice(), 1, &buffer->m_Recording.fence, VK_TRUE, UINT64_MAX);
        buffer->Complete(result != VK_SUCCESS);
    }
}
