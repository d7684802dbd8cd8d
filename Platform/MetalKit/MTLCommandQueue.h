#pragma once

// Command queues and command buffers over the device's Vulkan queue. A
// command buffer records into its own Vulkan command pool; commit submits it
// with a fence that the queue's completion thread waits on, in commit order,
// before it runs the buffer's completed handlers on that thread. A completed
// buffer hands its pools back to the queue's spares as it goes, and a later
// buffer resets them instead of making new ones.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <vulkan/vulkan.h>

#include "Platform/MetalKit/MTLDevice.h"

class MTLBlitCommandEncoder;
class MTLCommandQueue;
class MTLComputeCommandEncoder;
class MTLRenderCommandEncoder;
struct MTLRenderPassDescriptor;

enum MTLCommandBufferStatus
{
    MTLCommandBufferStatusNotEnqueued = 0,
    MTLCommandBufferStatusCommitted = 2,
    MTLCommandBufferStatusCompleted = 4,
    MTLCommandBufferStatusError = 5,
};

// Recordings of completed command buffers for the queue's later ones. The
// queue and its buffers share it, so a buffer outliving its queue still hands
// its recording back. Any thread.
class MTLSpareRecordings
{
public:
    explicit MTLSpareRecordings(std::shared_ptr<MTLDevice> device) : m_Device(std::move(device)) {}
    ~MTLSpareRecordings();
    MTLSpareRecordings(const MTLSpareRecordings&) = delete;
    MTLSpareRecordings& operator=(const MTLSpareRecordings&) = delete;

    // A begun recording: a spare one reset, else a new one (commands null when neither could be had).
    MTLVulkanRecording Take();
    // Only once its submission has completed; past a few spares it is destroyed.
    void Give(MTLVulkanRecording recording);

private:
    std::shared_ptr<MTLDevice> m_Device;
    std::mutex m_Mutex;
    std::vector<MTLVulkanRecording> m_Spare;
};

class MTLCommandBuffer : public std::enable_shared_from_this<MTLCommandBuffer>
{
public:
    using CompletedHandler = std::function<void(MTLCommandBuffer&)>;

    MTLCommandBuffer(std::shared_ptr<MTLDevice> device, MTLCommandQueue& queue,
                     std::shared_ptr<MTLSpareRecordings> spares);
    ~MTLCommandBuffer();
    MTLCommandBuffer(const MTLCommandBuffer&) = delete;
    MTLCommandBuffer& operator=(const MTLCommandBuffer&) = delete;

    // Before commit; the handlers run once, in the order added, whatever the GPU reported.
    void addCompletedHandler(CompletedHandler handler);
    // Ends recording and submits; a second commit is ignored.
    void commit();
    // Command buffers run in commit order here, so commit already orders them.
    void enqueue() {}
    void waitUntilScheduled() {}
    void waitUntilCompleted();
    MTLCommandBufferStatus status() const;

    // Encoders record in the order they are made; one is ended before the next begins.
    std::unique_ptr<MTLRenderCommandEncoder> renderCommandEncoderWithDescriptor(
        const MTLRenderPassDescriptor& descriptor);
    std::unique_ptr<MTLBlitCommandEncoder> blitCommandEncoder();
    std::unique_ptr<MTLComputeCommandEncoder> computeCommandEncoder();

    // Null when the buffer could not be made (commit then completes it at once).
    VkCommandBuffer vkCommandBuffer() const { return m_Recording.commands; }
    MTLDevice& device() const { return *m_Device; }
    // What the recorded commands use stays alive until the buffer is done.
    void Keep(std::shared_ptr<const void> object);
    VkImageView KeepImageView(VkImageView view);
    // A set of the layout from the buffer's own descriptor pools; null when none can be made.
    VkDescriptorSet AllocateDescriptorSet(VkDescriptorSetLayout layout);

private:
    friend class MTLCommandQueue;
    void Complete(bool failed);

    std::shared_ptr<MTLDevice> m_Device;
    MTLCommandQueue& m_Queue;
    std::shared_ptr<MTLSpareRecordings> m_Spares;
    MTLVulkanRecording m_Recording;
    std::vector<CompletedHandler> m_Handlers;
    std::vector<std::shared_ptr<const void>> m_Kept;
    std::vector<VkImageView> m_ImageViews;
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
    std::shared_ptr<MTLSpareRecordings> m_Spares;
    std::mutex m_Mutex;
    std::condition_variable m_Pending;
    std::deque<std::shared_ptr<MTLCommandBuffer>> m_InFlight;
    bool m_Stopping = false;
    std::thread m_CompletionThread;
};
