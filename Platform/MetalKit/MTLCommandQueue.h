#pragma once

// Command queues and command buffers over the device's Vulkan queue. A
// command buffer records into its own Vulkan command pool; commit submits it
// with a fence that the queue's completion thread waits on, in commit order,
// before it runs the buffer's completed handlers on that thread.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <vulkan/vulkan.h>

class MTLDevice;
class MTLCommandQueue;

enum MTLCommandBufferStatus
{
    MTLCommandBufferStatusNotEnqueued = 0,
    MTLCommandBufferStatusCommitted = 2,
    MTLCommandBufferStatusCompleted = 4,
    MTLCommandBufferStatusError = 5,
};

class MTLCommandBuffer : public std::enable_shared_from_this<MTLCommandBuffer>
{
public:
    using CompletedHandler = std::function<void(MTLCommandBuffer&)>;

    MTLCommandBuffer(std::shared_ptr<MTLDevice> device, MTLCommandQueue& queue);
    ~MTLCommandBuffer();
    MTLCommandBuffer(const MTLCommandBuffer&) = delete;
    MTLCommandBuffer& operator=(const MTLCommandBuffer&) = delete;

    // Before commit; the handlers run once, in the order added, whatever the GPU reported.
    void addCompletedHandler(CompletedHandler handler);
    // Ends recording and submits; a second commit is ignored.
    void commit();
    void waitUntilCompleted();
    MTLCommandBufferStatus status() const;

    // Null when the buffer could not be made (commit then completes it at once).
    VkCommandBuffer vkCommandBuffer() const { return m_CommandBuffer; }

private:
    friend class MTLCommandQueue;
    void Complete(bool failed);

    std::shared_ptr<MTLDevice> m_Device;
    MTLCommandQueue& m_Queue;
    VkCommandPool m_Pool = VK_NULL_HANDLE;
    VkCommandBuffer m_CommandBuffer = VK_NULL_HANDLE;
    VkFence m_Fence = VK_NULL_HANDLE;
    std::vector<CompletedHandler> m_Handlers;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Completed;
    MTLCommandBufferStatus m_Status = MTLCommandBufferStatusNotEnqueued;
};

class MTLCommandQueue
{
public:
    explicit MTLCommandQueue(std::shared_ptr<MTLDevice> device);
    // Waits for every committed buffer.
    ~MTLCommandQueue();
    MTLCommandQueue(const MTLCommandQueue&) = delete;
    MTLCommandQueue& operator=(const MTLCommandQueue&) = delete;

    std::shared_ptr<MTLCommandBuffer> commandBuffer();

private:
    friend class MTLCommandBuffer;
    void Submit(std::shared_ptr<MTLCommandBuffer> buffer);
    void CompletionLoop();

    std::shared_ptr<MTLDevice> m_Device;
    std::mutex m_Mutex;
    std::condition_variable m_Pending;
    std::deque<std::shared_ptr<MTLCommandBuffer>> m_InFlight;
    bool m_Stopping = false;
    std::thread m_CompletionThread;
};
