#include "Runtime/GfxDevice/metal/MetalFrameCaptures.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "Platform/MetalKit/MTLCommandEncoders.h"
#include "Platform/MetalKit/MTLCommandQueue.h"
#include "Platform/MetalKit/MTLResources.h"
#include "Runtime/GfxDevice/DisplaySurfaces.h"
#include "Runtime/GfxDevice/metal/MetalFrameSemaphore.h"

namespace
{
// The capture takes RGBA: red and blue change places, a pixel at a time.
void SwapRedAndBlue(uint8_t* pixels, size_t count)
{
    for (size_t i = 0; i < count; ++i, pixels += 4)
    {
        uint32_t pixel;
        std::memcpy(&pixel, pixels, 4);
        pixel = (pixel & 0xFF00FF00u) | ((pixel & 0xFFu) << 16) | ((pixel >> 16) & 0xFFu);
        std::memcpy(pixels, &pixel, 4);
    }
}
}

void MetalFrameCaptures::Queue(const std::shared_ptr<MTLCommandBuffer>& frame, MTLTexture& drawable)
{
    const uint32_t width = drawable.width(), height = drawable.height();
    const size_t bytes = size_t(width) * height * 4;
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::shared_ptr<MTLBuffer> pixels;
    const auto spare = std::find_if(m_Spare.begin(), m_Spare.end(),
                                    [bytes](const std::shared_ptr<MTLBuffer>& buffer) { return buffer->length() == bytes; });
    if (spare != m_Spare.end())
    {
        pixels = std::move(*spare);
        m_Spare.erase(spare);
    }
    else
        pixels = frame->device().newBufferWithLength(bytes);
    std::unique_ptr<MTLBlitCommandEncoder> blit = frame->blitCommandEncoder();
    if (pixels == nullptr || blit == nullptr)
        return;
    blit->copyFromTexture(drawable, 0, 0, {0, 0, 0}, {width, height, 1}, *pixels, 0, size_t(width) * 4);
    blit->endEncoding();
    m_Queued.push_back({frame, std::move(pixels), width, height});
}

void MetalFrameCaptures::Deliver(bool waitForTheGPU)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    while (!m_Queued.empty())
    {
        Frame& frame = m_Queued.front();
        // A command buffer not yet committed is not waited for: its frame goes at a later call.
        if (waitForTheGPU)
            frame.commands->waitUntilCompleted();
        const MTLCommandBufferStatus status = frame.commands->status();
        if (status != MTLCommandBufferStatusCompleted && status != MTLCommandBufferStatusError)
            return;
        // A frame whose commands failed has no pixels to show.
        if (status == MTLCommandBufferStatusCompleted)
        {
            uint8_t* rgba = static_cast<uint8_t*>(frame.pixels->contents());
            SwapRedAndBlue(rgba, size_t(frame.width) * frame.height);
            DeliverScreenCapture(rgba, static_cast<int>(frame.width), static_cast<int>(frame.height), false);
        }
        m_Spare.push_back(std::move(frame.pixels));
        m_Queued.pop_front();
    }
    // No more spares than frames can be in flight.
    if (m_Spare.size() > size_t(kMetalFramesInFlight))
        m_Spare.erase(m_Spare.begin(), m_Spare.end() - kMetalFramesInFlight);
}
