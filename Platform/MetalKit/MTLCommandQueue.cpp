/*
 * Turns recorded Vulkan commands into queue submissions and reports when the GPU has finished
 * them. A command buffer takes a recording from a shared pool, encoders fill it, and commit
 * submits it with the recording's fence and hands the buffer to its queue. One completion thread
 * per queue waits on those fences in the order they were queued, then runs the handlers and wakes
 * waiters. The queue's in-flight list shares ownership, so a committed buffer and what it keeps
 * outlive the GPU's use even if the caller lets go.
 */
#include "Platform/MetalKit/MTLCommandQueue.h"

#include <cstdint>

#include "Platform/MetalKit/MTLCommandEncoders.h"
#include "Platform/MetalKit/MTLDevice.h"

namespace
{
// Enough for the frames in flight and the buffers between them.
constexpr size_t kMaxSpareRecordings = 8;
}

// The queue and its command buffers share this pool, so it goes with the last of them and needs no
// lock here.
MTLSpareRecordings::~MTLSpareRecordings()
{
    for (MTLVulkanRecording& recording : m_Spare)
        recording.Destroy(m_Device->vkDevice());
}

// Reuses the spare given back last. With no spare, or one that fails to restart, the recording is
// destroyed and begun afresh; the Vulkan calls stay outside the lock.
MTLVulkanRecording MTLSpareRecordings::Take()
{
    MTLVulkanRecording recording;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_Spare.empty())
        {
            recording = std::move(m_Spare.back());
            m_Spare.pop_back();
        }
    }
    if (recording.pool != VK_NULL_HANDLE && recording.Restart(m_Device->vkDevice()))
        return recording;
    recording.Destroy(m_Device->vkDevice());
    recording.Begin(m_Device->vkDevice(), m_Device->queueFamily());
    return recording;
}

// Keeps at most kMaxSpareRecordings: with 8 already held, a ninth is destroyed, after the lock is
// released.
void MTLSpareRecordings::Give(MTLVulkanRecording recording)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Spare.size() < kMaxSpareRecordings)
        {
            m_Spare.push_back(std::move(recording));
            return;
        }
    }
    recording.Destroy(m_Device->vkDevice());
}

// The recording comes from the member m_Spares because the parameter has been moved from by then,
// so m_Spares must be declared before m_Recording.
MTLCommandBuffer::MTLCommandBuffer(std::shared_ptr<MTLDevice> device, MTLCommandQueue& queue,
                                   std::shared_ptr<MTLSpareRecordings> spares)
    : m_Device(std::move(device)), m_Queue(queue), m_Spares(std::move(spares)), m_Recording(m_Spares->Take())
{
}

MTLCommandBuffer::~MTLCommandBuffer()
{
    const VkDevice vkDevice = m_Device->vkDevice();
    for (VkImageView view : m_ImageViews)
        vkDestroyImageView(vkDevice, view, nullptr);
    // Only a completed submission leaves its recording free to use again.
    if (m_Status == MTLCommandBufferStatusCompleted)
        m_Spares->Give(std::move(m_Recording));
    else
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

// Null is ignored; anything else stays referenced for the commands that use it.
void MTLCommandBuffer::Keep(std::shared_ptr<const void> object)
{
    if (object != nullptr)
        m_Kept.push_back(std::move(object));
}

// Takes ownership and passes the view through, null included, so a creation call can be wrapped
// directly.
VkImageView MTLCommandBuffer::KeepImageView(VkImageView view)
{
    if (view != VK_NULL_HANDLE)
        m_ImageViews.push_back(view);
    return view;
}

VkDescriptorSet MTLCommandBuffer::AllocateDescriptorSet(VkDescriptorSetLayout layout)
{
    return m_Recording.commands != VK_NULL_HANDLE ? m_Recording.AllocateDescriptorSet(m_Device->vkDevice(), layout)
                                                   : VK_NULL_HANDLE;
}

// Handlers count only before commit; later ones are dropped without being called.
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
        // Changing the status under the lock lets only the first commit go on to submit.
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
    // A failed submission has no fence to wait for, so its handlers run on the calling thread
    // before commit returns.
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
        // Swapped out so that handlers run unlocked and may call status(), which takes the same
        // mutex.
        handlers.swap(m_Handlers);
    }
    for (CompletedHandler& handler : handlers)
        handler(*this);
    {
        // The status changes only after every handler has returned, so a woken waiter knows they
        // are done. A handler must therefore not wait on its own buffer.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Status = failed ? MTLCommandBufferStatusError : MTLCommandBufferStatusCompleted;
    }
    m_Completed.notify_all();
}

void MTLCommandBuffer::waitUntilCompleted()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    // An uncommitted buffer returns at once, as nothing would wake the wait.
    if (m_Status == MTLCommandBufferStatusNotEnqueued)
        return;
    m_Completed.wait(lock, [this] { return m_Status >= MTLCommandBufferStatusCompleted; });
}

MTLCommandBufferStatus MTLCommandBuffer::status() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Status;
}

MTLCommandQueue::MTLCommandQueue(std::shared_ptr<MTLDevice> device)
    : m_Device(std::move(device)), m_Spares(std::make_shared<MTLSpareRecordings>(m_Device))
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

// The buffer holds the queue by reference, so the queue must still exist at commit; the device and
// spares are shared.
std::shared_ptr<MTLCommandBuffer> MTLCommandQueue::commandBuffer()
{
    return std::make_shared<MTLCommandBuffer>(m_Device, *this, m_Spares);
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
            // Taken out under the lock, so commits can keep queueing during the fence wait. If
            // this is the last reference, the buffer is destroyed on this thread at the end of the
            // round.
            buffer = std::move(m_InFlight.front());
            m_InFlight.pop_front();
        }
        const VkResult result = vkWaitForFences(m_Device->vkDevice(), 1, &buffer->m_Recording.fence, VK_TRUE, UINT64_MAX);
        buffer->Complete(result != VK_SUCCESS);
    }
}
