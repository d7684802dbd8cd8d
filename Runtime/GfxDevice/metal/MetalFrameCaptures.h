#pragma once

// The presented frames on their way to frame capture: each frame's command
// buffer ends with a copy of the drawable into a buffer of its own, and the
// frame is handed to the capture once that command buffer has completed, so
// that a captured run keeps its frames in flight instead of waiting for the
// GPU at every present. Frames are handed over in the order they were
// presented. The device's thread queues them; any thread may hand them over.

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

class MTLBuffer;
class MTLCommandBuffer;
class MTLTexture;

class MetalFrameCaptures
{
public:
    // Before the frame's commit: its command buffer copies the drawable's pixels at its end.
    void Queue(const std::shared_ptr<MTLCommandBuffer>& frame, MTLTexture& drawable);
    // Hands over the queued frames, oldest first, up to the first whose command buffer has not completed; with
    // waitForTheGPU, waits for each committed one first.
    void Deliver(bool waitForTheGPU);

private:
    struct Frame
    {
        std::shared_ptr<MTLCommandBuffer> commands;
        std::shared_ptr<MTLBuffer> pixels;  // BGRA8 rows, top down
        uint32_t width = 0, height = 0;
    };

    std::mutex m_Mutex;
    std::deque<Frame> m_Queued;
    // Buffers of frames handed over, for the next frames of their size.
    std::vector<std::shared_ptr<MTLBuffer>> m_Spare;
};
