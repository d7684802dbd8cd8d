#include "Platform/MetalKit/MTLCommandQueue.h"

#include <cstdint>

#include "Platform/MetalKit/MTLDevice.h"

MTLCommandBuffer::MTLCommandBuffer(std::shared_ptr<MTLDevice> device, MTLCommandQueue& queue)
    : m_Device(std::move(device)), m_Queue(queue)
{
    const VkDevice vkDevice = m_Device->vkDevice();
    VkCommandPoolCreateInfo poolInfo{};
    poolInfo.sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO;
    poolInfo.flags = VK_COMMAND_POOL_CREATE_TRANSIENT_BIT;
    poolInfo.queueFamilyIndex = m_Device->queueFamily();
    if (vkCreateCommandPool(vkDevice, &poolInfo, nullptr, &m_Pool) != VK_SUCCESS)
    {
        m_Pool = VK_NULL_HANDLE;
        return;
    }
    VkCommandBufferAllocateInfo allocation{};
    allocation.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO;
    allocation.commandPool = m_Pool;
    allocation.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    allocation.commandBufferCount = 1;
    VkFenceCreateInfo fenceInfo{};
    fenceInfo.sType = VK_STRUCTURE_TYPE_FENCE_CREATE_INFO;
    VkCommandBufferBeginInfo begin{};
    begin.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    if (vkAllocateCommandBuffers(vkDevice, &allocation, &m_CommandBuffer) != VK_SUCCESS ||
        vkCreateFence(vkDevice, &fenceInfo, nullptr, &m_Fence) != VK_SUCCESS ||
        vkBeginCommandBuffer(m_CommandBuffer, &begin) != VK_SUCCESS)
        m_CommandBuffer = VK_NULL_HANDLE;
}

MTLCommandBuffer::~MTLCommandBuffer()
{
    const VkDevice vkDevice = m_Device->vkDevice();
    if (m_Fence != VK_NULL_HANDLE)
        vkDestroyFence(vkDevice, m_Fence, nullptr);
    if (m_Pool != VK_NULL_HANDLE)
        vkDestroyCommandPool(vkDevice, m_Pool, nullptr);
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
    if (m_CommandBuffer != VK_NULL_HANDLE && vkEndCommandBuffer(m_CommandBuffer) == VK_SUCCESS)
    {
        VkSubmitInfo submit{};
        submit.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
        submit.commandBufferCount = 1;
        submit.pCommandBuffers = &m_CommandBuffer;
        submitted = vkQueueSubmit(m_Device->vkQueue(), 1, &submit, m_Fence) == VK_SUCCESS;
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
        const VkResult result = vkWaitForFences(m_Device->vkDevice(), 1, &buffer->m_Fence, VK_TRUE, UINT64_MAX);
        buffer->Complete(result != VK_SUCCESS);
    }
}
