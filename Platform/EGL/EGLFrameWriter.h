#pragma once

// The frames of a run written as numbered PNG files: <folder>/frame-0001.png
// for the first frame handed over, then frame-0002.png and so on. The folder
// (and its parents) is made at the first frame when it does not exist. The
// files are encoded and written on the writer's own threads (a frame each,
// taken in order), so that the frame that hands one over goes on at once.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace egl
{
class FrameWriter
{
public:
    explicit FrameWriter(std::string folder) : m_Folder(std::move(folder)) {}
    // Writes every frame still queued first.
    ~FrameWriter();
    FrameWriter(const FrameWriter&) = delete;
    FrameWriter& operator=(const FrameWriter&) = delete;

    // Copies RGBA8 rows (top-down, or bottom-up when bottomUp: turned as they
    // are copied) and queues them as the next frame's file; waits while
    // kMaxQueuedFrames wait to be written. False, queueing nothing, once a
    // frame has failed (the reason is Finish's): the frames after a failed one
    // are not written.
    bool QueueFrame(const uint8_t* rgba, int width, int height, bool bottomUp = false);
    // Waits until every queued frame is written; false with the reason of the failed frame.
    bool Finish(std::string& reason);
    const std::string& GetFolder() const { return m_Folder; }

    // Threads encoding frames side by side: deflate, not the frame, bounds a writer.
    static constexpr int kWriterThreads = 2;
    // Frames handed over and not yet written at most: one a writer and one
    // more, enough to ride out one slow write without holding many frames in memory.
    static constexpr size_t kMaxQueuedFrames = kWriterThreads + 1;

private:
    struct Frame
    {
        std::vector<uint8_t> rgba;
        int width = 0, height = 0;
        int number = 0;
        bool taken = false;     // a writer encodes it
        bool finished = false;  // its writer is done with it
        bool written = false;   // its file is whole and stays
    };

    void WriteQueuedFrames();
    // Under the lock: the failed frame number ends the capture, and no frame after it stays written.
    void EndCaptureAt(int number, const std::string& reason);
    void RemoveFrameFile(int number) const;
    std::string FramePath(int number) const;

    std::string m_Folder;
    int m_Queued = 0;  // frames handed over, the calling thread's count
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::deque<Frame> m_Pending;          // oldest first, each until it and those before it are finished
    std::vector<std::vector<uint8_t>> m_SpareBuffers;
    std::string m_Failure;                // the first failed frame's reason, empty while none
    int m_FailedNumber = 0;               // that frame's number
    bool m_Stopping = false;
    std::vector<std::thread> m_Threads;   // started with the first frame
};
} // namespace egl
